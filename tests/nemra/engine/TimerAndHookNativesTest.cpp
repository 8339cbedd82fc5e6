// The natives that hand script functions to the engine: delays, value
// tweens, coroutine resumption, the paint stages' draw functions, the
// action-part hooks (and the runtime's calls of hooks, registered parts
// and part coroutines through the method table), the cursor position and
// the font settings; null functions and objects are never listed.

#include <SDL.h>

#include "EngineNativesFixture.h"
#include "base/Easing.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "media/fonts/TextSettings.h"
#include "nemra/ast/Definitions.h"
#include "nemra/engine/TimerNatives.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "runtime/PluginActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/Tweens.h"

using namespace engine_test;

namespace {

// Calls the natives directly with fake function objects, then looks at the engine's own lists,
// settings and queues to see what they did. ClassOf gives one fake class per C++ body, and an
// object's word steers that body: a yes or no for hooks and parts, a number of resumptions for
// coroutines. The bodies leave the objects they were given in globals, which the fixture clears
// around a test. StrongCount is the measure of ownership: the test's own THeld counts one, and
// whatever is above that is held by the engine. Hooks, parts and coroutines are called through
// TNemraRuntimeHooks, and one test lets the interpreter make the call itself.
void Ignore(void*) {}

// A hook: records the part its wrapper stands for; handled while the
// hook's word is not 0.
TCorObjRef g_hookedPart;
// Tells a hook that ran and declined from one that was not asked, since both end in false.
int g_hookCalls = 0;
uint8_t RecordingHook(void* self, void* part) {
  ++g_hookCalls;
  // The script-side wrapper is turned back into a reference, so that a test can compare it with
  // the part it added.
  g_hookedPart = WrapperReference(part);
  return WordOf(self) != 0 ? 1 : 0;
}
// Has no value to return because ScriptFail does not come back; the guard around the call turns
// the failure into false.
uint8_t FailingHook(void*, void*) { ScriptFail("hook broke"); }

// A registered part: records the two objects it was given.
TCorObjRef g_active;
// The receiver comes first, then the active action, then the part. The two objects go to separate
// globals, so a swapped order shows.
uint8_t RegisteredPart(void* self, void* active, void* part) {
  g_active = WrapperReference(active);
  g_hookedPart = WrapperReference(part);
  return WordOf(self) != 0 ? 1 : 0;
}

// A coroutine whose word counts the resumptions it still runs for.
uint8_t Resume(void* self) {
  auto* coroutine = static_cast<TFakeFunction*>(self);
  // Tested before the countdown, so that resuming an ended coroutine leaves the word at 0. From a
  // word of 2 the first call leaves 1 and returns 1, the second leaves 0 and returns 0, and later
  // calls return 0 without a change.
  if (coroutine->word == 0) return 0;
  --coroutine->word;
  return coroutine->word != 0 ? 1 : 0;
}
// The classes live for the process: an object may outlive a test's body
// in a list the fixture empties.
template <auto Invoke>
TFakeFunctionClass& ClassOf() {
  // The static belongs to one body, as the body is the template argument: calls for the same body
  // share a class, and different bodies get different ones.
  static TFakeFunctionClass functions(reinterpret_cast<void*>(Invoke));
  return functions;
}
TFakeFunctionClass& CoroutineClass() { return ClassOf<&Resume>(); }
// Has the shape of a part coroutine's entry point: no arguments, and the new object's reference
// passes to the caller.
void* MakeCoroutine() { return CoroutineClass().New(2); }

class TTimerAndHookNativesTest : public TEngineNativesTest {
 protected:
  TTimerAndHookNativesTest() {
    g_hookCalls = 0;
    g_hookedPart = TCorObjRef();
    g_active = TCorObjRef();
  }
  // Runs before the base fixture's destructor, so the recorded objects and the listed draw
  // functions are let go before the base takes down what it owns.
  ~TTimerAndHookNativesTest() override {
    g_hookedPart = TCorObjRef();
    g_active = TCorObjRef();
    ClearScriptDrawFunctions();
    g_fontShader = 0;
    g_fontShaderIndizes.clear();
  }
  // The scheduler belongs to the game control, so the tests read it only before
  // ReleaseGameControl.
  TTweenScheduler& Tweens() { return control->Tweens(); }

  TFakeFunctionClass& functions = ClassOf<&Ignore>();
};

// NemraSetDelay takes the time first and NemraDelay the function first; NemraNextFrame is a timer
// with nothing remaining. The timers are listed in the order of the calls.
TEST_F(TTimerAndHookNativesTest, DelaysAndTweensHoldTheirFunctions) {
  THeld function(functions.New());
  NemraSetDelay(250.0f, function.Get());
  NemraDelay(function.Get(), 40);
  NemraNextFrame(function.Get());
  const std::vector<TTimerEntry<TScriptRef>>& timers = Tweens().GetNemraTimers();
  ASSERT_EQ(timers.size(), 3u);
  EXPECT_DOUBLE_EQ(timers[0].remaining, 250.0);
  EXPECT_DOUBLE_EQ(timers[1].remaining, 40.0);
  EXPECT_DOUBLE_EQ(timers[2].remaining, 0.0);
  EXPECT_EQ(timers[0].target.Get(), function.Get());
  EXPECT_EQ(StrongCount(function.Get()), 4) << "one reference per timer";

  // A tween's time is given in seconds and kept in milliseconds, 2.0 becoming 2000, while the
  // delays above are kept as given.
  NemraTween(2.0f, 10.0f, 20.0f, eBounceOut, function.Get());
  const std::vector<TCallbackTween<TScriptRef>>& tweens = Tweens().GetNemraTweens();
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_DOUBLE_EQ(tweens[0].tween.duration, 2000.0);
  EXPECT_DOUBLE_EQ(tweens[0].tween.from, 10.0);
  EXPECT_DOUBLE_EQ(tweens[0].tween.to, 20.0);
  EXPECT_EQ(tweens[0].tween.easing, GetEasingFunction(eBounceOut));
  EXPECT_FALSE(tweens[0].tween.loop);
  EXPECT_FALSE(tweens[0].tween.pingPong);
  EXPECT_EQ(StrongCount(function.Get()), 5);

  // Drops the three timers and the tween, which brings the count from 5 back to the test's own 1.
  Tweens().ReleaseAll();
  EXPECT_EQ(StrongCount(function.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, ATweenOfNoTimeTakesAMillisecondAndAnUnknownEaseIsLinear) {
  THeld function(functions.New());
  // A time of 0 is raised to 1 ms, so the duration stays above 0. The eases 99 and -1 try a number
  // too high and one too low.
  NemraTween(0.0f, 0.0f, 1.0f, 99, function.Get());
  NemraTween(0.5f, 0.0f, 1.0f, -1, function.Get());
  const std::vector<TCallbackTween<TScriptRef>>& tweens = Tweens().GetNemraTweens();
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_DOUBLE_EQ(tweens[0].tween.duration, 1.0);
  EXPECT_EQ(tweens[0].tween.easing, &Easing::LinearInOut);
  EXPECT_EQ(tweens[1].tween.easing, &Easing::LinearInOut);
  // The linear curve halfway.
  TTween probe = tweens[1].tween;
  // 250 of 500 ms is half the way from 0 to 1, which is 0.5 on a straight line. The probe is a
  // copy, so the scheduler's tween does not move.
  probe.Advance(250.0f);
  EXPECT_DOUBLE_EQ(probe.value, 0.5);
}

TEST_F(TTimerAndHookNativesTest, NullFunctionsAndObjectsAreNeverListed) {
  NemraSetDelay(10.0f, nullptr);
  NemraTween(1.0f, 0.0f, 1.0f, 0, nullptr);
  NemraDelay(nullptr, 10);
  NemraNextFrame(nullptr);
  EXPECT_TRUE(Tweens().GetNemraTimers().empty());
  EXPECT_TRUE(Tweens().GetNemraTweens().empty());
  // Without a game control nothing is listed and nothing is held.
  ReleaseGameControl();
  THeld function(functions.New());
  NemraSetDelay(10.0f, function.Get());
  NemraTween(1.0f, 0.0f, 1.0f, 0, function.Get());
  NemraDelay(function.Get(), 5);
  // A native that retained the function before finding that there is no control would leave more
  // than 1 here.
  EXPECT_EQ(StrongCount(function.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, DrawFunctionsAreListedOncePerStage) {
  THeld function(functions.New());
  // The second call for stage 0 adds neither an entry nor a reference. The count of 3 below is the
  // test's own, one for stage 0 and one for stage 1.
  GraphicsAddDrawFunction(function.Get(), 0);
  GraphicsAddDrawFunction(function.Get(), 0);
  GraphicsAddDrawFunction(function.Get(), 1);
  GraphicsAddDrawFunction(function.Get(), 2);  // no such stage
  GraphicsAddDrawFunction(nullptr, -1);
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(0)).size(), 1u);
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(1)).size(), 1u);
  EXPECT_TRUE(GetScriptDrawFunctions(TDrawStage(-1)).empty());
  EXPECT_EQ(StrongCount(function.Get()), 3);

  // Takes no stage: one call removes the function from both lists and gives back both references.
  GraphicsRemoveDrawFunction(function.Get());
  EXPECT_TRUE(GetScriptDrawFunctions(TDrawStage(0)).empty());
  EXPECT_TRUE(GetScriptDrawFunctions(TDrawStage(1)).empty());
  EXPECT_EQ(StrongCount(function.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, RemovingTheCurrentDrawFunctionTakesTheOneThePainterRuns) {
  THeld running(functions.New());
  THeld other(functions.New());
  GraphicsAddDrawFunction(running.Get(), -1);
  GraphicsAddDrawFunction(running.Get(), 1);
  GraphicsAddDrawFunction(other.Get(), 1);
  // Between calls the painter's record is empty: nothing goes.
  GraphicsRemoveCurrentDrawFunction();
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(1)).size(), 2u);
  // Does what the painter does before it runs a function. The removal then takes that function out
  // of both stages, -1 and 1, and leaves the other one of stage 1 in place.
  SetCurrentScriptDrawFunction(TScriptRef::Retain(running.Get()));
  GraphicsRemoveCurrentDrawFunction();
  // The record holds a reference of its own; left filled, it would keep the final count above 1.
  SetCurrentScriptDrawFunction(TScriptRef());
  EXPECT_TRUE(GetScriptDrawFunctions(TDrawStage(-1)).empty());
  ASSERT_EQ(GetScriptDrawFunctions(TDrawStage(1)).size(), 1u);
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(1))[0].Get(), other.Get());
  EXPECT_EQ(StrongCount(running.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, AHookPerCommandTheLaterOneWins) {
  TFakeFunctionClass& hooks = ClassOf<&RecordingHook>();
  THeld first(hooks.New());
  THeld second(hooks.New());
  TNemraRuntimeHooks& runtime = GetNemraRuntimeHooks();
  SystemRegisterActionPartHook(23, first.Get());
  EXPECT_EQ(runtime.FindActionPartHook(23), first.Get());
  SystemRegisterActionPartHook(23, second.Get());
  EXPECT_EQ(runtime.FindActionPartHook(23), second.Get());
  EXPECT_EQ(StrongCount(first.Get()), 1) << "the replaced hook is released";
  EXPECT_EQ(StrongCount(second.Get()), 2);
  EXPECT_EQ(GetActionPartHookCount(), 1);
  EXPECT_EQ(runtime.FindActionPartHook(24), nullptr);
  // A null callback only unregisters.
  SystemRegisterActionPartHook(23, nullptr);
  EXPECT_EQ(runtime.FindActionPartHook(23), nullptr);
  EXPECT_EQ(StrongCount(second.Get()), 1);
  // No hook was registered for 30: removing it must be harmless and must not add an empty entry to
  // the count.
  SystemRegisterActionPartHook(30, nullptr);
  EXPECT_EQ(GetActionPartHookCount(), 0);
}

TEST_F(TTimerAndHookNativesTest, HooksGetThePartAndDecideByTheirResult) {
  TFakeFunctionClass& hooks = ClassOf<&RecordingHook>();
  THeld handles(hooks.New(1));
  THeld declines(hooks.New(0));
  const TCorObjRef action = Add(SchemaTable::Actions, game.GetGameObjectRef(), SchemaId::GameActions, "Act");
  const TCorObjRef part = Add(SchemaTable::ActionParts, action, SchemaId::ActionActionParts, nullptr);
  TNemraRuntimeHooks& runtime = GetNemraRuntimeHooks();
  SystemRegisterActionPartHook(23, handles.Get());
  EXPECT_TRUE(runtime.CallActionPartHook(runtime.FindActionPartHook(23), part));
  EXPECT_TRUE(g_hookedPart.Equals(part));
  SystemRegisterActionPartHook(23, declines.Get());
  EXPECT_FALSE(runtime.CallActionPartHook(runtime.FindActionPartHook(23), part));
  // Both calls reached the body, so the false above came from the hook's answer and not from a
  // skipped call.
  EXPECT_EQ(g_hookCalls, 2);
  // FindActionPartHook gives null for a command without a hook, so its result can be passed
  // straight on and counts as not handled.
  EXPECT_FALSE(runtime.CallActionPartHook(nullptr, part));

  // A failing hook ends at its guard and counts as not handled.
  TFakeFunctionClass& failing = ClassOf<&FailingHook>();
  THeld broken(failing.New(1));
  EXPECT_FALSE(runtime.CallActionPartHook(broken.Get(), part));
  EXPECT_TRUE(LoggedLine("fail: hook broke")) << log.Text();
  EXPECT_EQ(StrongCount(broken.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, TheInterpreterAsksTheHookOfAPartsCommand) {
  THeld handles(ClassOf<&RecordingHook>().New(1));
  SystemRegisterActionPartHook(23, handles.Get());
  const TCorObjRef action = Add(SchemaTable::Actions, game.GetGameObjectRef(), SchemaId::GameActions, "Talk");
  TCorObjRef part = Add(SchemaTable::ActionParts, action, SchemaId::ActionActionParts, nullptr);
  part.SetInt(SchemaId::ActionPartCommand, 23);  // ShowText
  ASSERT_NE(AddRunningAction(action), nullptr);
  // The interpreter reaches the part, finds the hook by the part's command and calls it once;
  // nothing in this test calls the hook itself.
  ExecuteRunningActions(0, false);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_TRUE(g_hookedPart.Equals(part));
  RemoveFinishedActions();
  EXPECT_FALSE(IsActionRunning(action)) << "the handled part ended the action";
  // EXPECT goes on after a failure, so this empties the list even if the action was still in it.
  ClearRunningActions();
}

TEST_F(TTimerAndHookNativesTest, RegisteredPartsGetTheActiveActionAndThePart) {
  TFakeFunctionClass& parts = ClassOf<&RegisteredPart>();
  THeld waits(parts.New(1));
  const TCorObjRef active = Add(SchemaTable::ActiveActions, TCorObjRef(), -1, "Running");
  const TCorObjRef part = Add(SchemaTable::ActionParts, TCorObjRef(), -1, nullptr);
  TNemraRuntimeHooks& runtime = GetNemraRuntimeHooks();
  EXPECT_TRUE(runtime.CallRegisteredActionPart(TScriptRef::Retain(waits.Get()), active, part));
  EXPECT_TRUE(g_active.Equals(active));
  EXPECT_TRUE(g_hookedPart.Equals(part));
  // An empty reference stands for no registered function, and the result is false as for a part
  // that does not wait.
  EXPECT_FALSE(runtime.CallRegisteredActionPart(TScriptRef(), active, part));
}

TEST_F(TTimerAndHookNativesTest, PlayerPartsRegisterUnderTheKindTheGameDeclares) {
  THeld part(ClassOf<&RegisteredPart>().New(1));
  g_pluginActionPartKinds["Knock"] = 1000;
  TScriptString knock("Knock");
  TScriptString unknown("Shout");
  // The name is looked up among the game's kinds and the function is filed under the number found,
  // 1000, not under the name.
  PlayerRegisterActionPart(knock.Get(), part.Get());
  PlayerRegisterActionPart(unknown.Get(), part.Get());
  const TScriptRef* registered = g_nemraActionPartFunctions.Find(1000);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->Get(), part.Get());
  EXPECT_EQ(StrongCount(part.Get()), 2) << "the unknown name holds nothing";
  EXPECT_TRUE(LoggedLine("Shout id not found")) << log.Text();
  // The registered functions and the kinds are both globals: the first step gives back the
  // reference, 2 to 1, and the next forgets the kind.
  ReleaseRegisteredActionParts();
  g_pluginActionPartKinds.clear();
  EXPECT_EQ(StrongCount(part.Get()), 1);
}

TEST_F(TTimerAndHookNativesTest, PartCoroutinesStartAndResumeThroughTheirTable) {
  FunctionDef function{TokenRange()};
  function.entryPoint = reinterpret_cast<void*>(&MakeCoroutine);
  TNemraRuntimeHooks& runtime = GetNemraRuntimeHooks();
  // Takes over the reference that the entry point returned without adding one, so the count is 1
  // and Reset below destroys the object.
  TScriptRef coroutine = runtime.StartActionPartCoroutine(&function);
  ASSERT_TRUE(coroutine);
  EXPECT_EQ(StrongCount(coroutine.Get()), 1);
  EXPECT_TRUE(runtime.ResumeCoroutine(coroutine));
  EXPECT_FALSE(runtime.ResumeCoroutine(coroutine)) << "it has ended";
  EXPECT_FALSE(runtime.ResumeCoroutine(TScriptRef()));
  // Compared as a difference, since other tests destroy fakes too.
  const int destroyed = TFakeFunction::destroyed;
  coroutine.Reset();
  EXPECT_EQ(TFakeFunction::destroyed, destroyed + 1);
  // Without an entry point there is nothing to call, and the result is an empty reference.
  FunctionDef uncompiled{TokenRange()};
  EXPECT_FALSE(runtime.StartActionPartCoroutine(&uncompiled));
}

// A cursor write is seen as a motion event in SDL's queue, so the queue is flushed before and
// after a test. The viewport is moved to (100, 50) and is twice 640 by 480, so that a missing
// offset or scale shows.
class TCursorNativesTest : public TTimerAndHookNativesTest {
 protected:
  TCursorNativesTest() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    savedViewport = g_viewport;
    g_viewport = TRect(100, 50, 1280, 960);
  }
  ~TCursorNativesTest() override {
    g_viewport = savedViewport;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  // The queued mouse motions.
  static std::vector<TPoint> Motions() {
    std::vector<TPoint> points;
    SDL_Event event;
    // SDL_GETEVENT takes the events off the queue, so a second call gives only newer motions;
    // events of other types stay.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) {
      points.emplace_back(event.motion.x, event.motion.y);
    }
    return points;
  }
  TRect savedViewport;
};

TEST_F(TCursorNativesTest, WritesMapGamePositionsIntoTheGameImage) {
  game.GetGameObjectRef().SetPoint(SchemaId::GameWindowResolution, TPoint(640, 480));
  const NrPoint corner{0, 0};
  const NrPoint middle{320, 240};
  SystemSetCursorPos(&corner);
  SystemSetCursorPos(&middle);
  const std::vector<TPoint> moves = Motions();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], TPoint(100, 50)) << "the image's corner, not the window's";
  // The scale is 1280 / 640 = 2 across and 960 / 480 = 2 down, so (320, 240) lies 640 and 480 from
  // the image's corner.
  EXPECT_EQ(moves[1], TPoint(100 + 640, 50 + 480));
}

TEST_F(TCursorNativesTest, AGameWithoutAResolutionMovesNothing) {
  game.GetGameObjectRef().SetPoint(SchemaId::GameWindowResolution, TPoint(0, 0));
  const NrPoint point{10, 10};
  SystemSetCursorPos(&point);
  // One side of 0 is enough to drop the move, even though the width could still be scaled.
  game.GetGameObjectRef().SetPoint(SchemaId::GameWindowResolution, TPoint(640, 0));
  SystemSetCursorPos(&point);
  EXPECT_TRUE(Motions().empty());
}

TEST_F(TCursorNativesTest, ReadsGiveTheLastGamePosition) {
  control->SetCursorPosition(TPoint(7, 9));
  // Starts at -1, so that a read which writes nothing shows.
  NrPoint read{-1, -1};
  SystemGetCursorPos(&read);
  EXPECT_EQ(read.x, 7);
  EXPECT_EQ(read.y, 9);
  ReleaseGameControl();
  // Without a control the point is set to (0, 0) and does not keep the 7 and 9 of the last read.
  SystemGetCursorPos(&read);
  EXPECT_EQ(read.x, 0);
  EXPECT_EQ(read.y, 0);
}

TEST_F(TTimerAndHookNativesTest, FontSettingsAndEditorMessages) {
  GraphicsSetFontShader(3);
  EXPECT_EQ(g_fontShader, 3);
  EXPECT_EQ(GraphicsGetFontShader(), 3);
  THeld written(NewIntArray({4, 5, 6}));
  GraphicsSetFontIndices(written.Get());
  EXPECT_EQ(g_fontShaderIndizes, (std::vector<int32_t>{4, 5, 6}));
  THeld read(GraphicsGetFontIndices());
  ASSERT_NE(read.Get(), written.Get()) << "a new array";
  EXPECT_EQ(StrongCount(read.Get()), 1);
  ASSERT_EQ(ArrayLength(read.Get()), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LoadAt<int32_t>(ArrayElements(read.Get()), i * 4), 4 + i);
  // A null array empties the list.
  GraphicsSetFontIndices(nullptr);
  EXPECT_TRUE(g_fontShaderIndizes.empty());

  TScriptString title("Plug-in");
  TScriptString message("no door here");
  EditorMessage(title.Get(), message.Get());
  EXPECT_TRUE(LoggedLine("Plug-in: no door here")) << log.Text();
  // The two calls that follow are accepted but must log nothing, so the number of lines is taken
  // first.
  const size_t lines = Logged().size();
  EditorRegisterActionPart(title.Get(), nullptr);
  EditorTranslation(1, title.Get(), message.Get());
  EXPECT_EQ(Logged().size(), lines);
}

}  // namespace
