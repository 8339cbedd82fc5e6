// The action-part interpreter: if/else nesting, the part limit, script and
// Lua hooks, registered parts, compiled script parts, the end of an
// unterminated cutscene, the cutscene skip, nested calls and savegame loads
// during a pass.

#include <lua.hpp>

#include "ActionTestSupport.h"
#include "HookNameProbe.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaRun.h"
#include "runtime/ActionPartHookMap.h"
#include "runtime/ActionParts.h"
#include "runtime/PluginActionParts.h"

namespace action_test {
namespace {

// Builds small actions from lists of parts, runs them through the interpreter and judges them by a
// number they leave behind. Run starts an action and gives it its first pass, Frame gives the
// running actions another, and Removal deletes finished entries, so an entry pointer may be used
// only until then. Mark parts add their number to the shared value trace, and with powers of two
// the sum tells which parts ran. Because trace keeps its value between runs, a test either resets
// it or expects the accumulated sum. Parts are written as kind numbers followed by their
// arguments, and Index counts them from zero.
class ActionInterpreterTest : public TActionTest {
 protected:
  ActionInterpreterTest() {
    zero = NewValue(0, "zero");
    trace = NewValue(0, "trace");
  }
  // Compares zero, which these tests leave at 0, with 0 or 1, so the outcome is fixed by the
  // argument alone.
  TPart If(bool holds) { return {69, 0, holds ? 0 : 1, 0, zero}; }
  // The same kind as If; the 1 in the fourth field is what makes it an else-if.
  TPart ElseIf(bool holds) { return {69, 0, holds ? 0 : 1, 1, zero}; }
  TPart Else() { return {5}; }
  TPart EndIf() { return {6}; }
  // Adds bit to trace rather than setting it. Marks 1 and 4 leave 5, and a part that runs twice
  // also changes the sum.
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  // Takes the part by value, so the caller's part stays enabled.
  TPart Disabled(TPart part) {
    part.disabled = true;
    return part;
  }
  // Pops what it pushed to keep the Lua stack balanced. A global that is nil or not a number reads
  // as 0.
  int Global(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const int value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
  }
  // Returns void because ASSERT_TRUE requires it. A failure leaves only this helper, and the
  // calling test goes on.
  void Lua(const std::string& code) { ASSERT_TRUE(RunLuaString(code, "test")); }

  TCorObjRef zero;
  TCorObjRef trace;
};

TEST_F(ActionInterpreterTest, IfElseAndEndIfNest) {
  struct TCase {
    const char* name;
    std::vector<TPart> parts;
    int marks;
  };
  // The tolerance sits in the same field that marks an else-if for kind 69, so the interpreter has
  // to look at the kind before it reads that field as a flag.
  const TPart direction{160, -1, 0, 1};  // holds: no character reads -1; tolerance 1 in AltInt2
  // Each total is the sum of the marks that must run. In the else-if chain the second else-if
  // would hold too, but a branch was already taken, so 2 + 16 = 18. Disabled parts do not count
  // for nesting: after a disabled end-if the branch stays skipped up to Else, giving 4 + 8 = 12.
  // If kind 160 were read as an else-if, its first case would skip Mark(2) and give 5 in place of
  // 7.
  const std::vector<TCase> cases = {
      {"if true", {If(true), Mark(1), Else(), Mark(2), EndIf(), Mark(4)}, 5},
      {"if false", {If(false), Mark(1), Else(), Mark(2), EndIf(), Mark(4)}, 6},
      {"if false without else", {If(false), Mark(1), EndIf(), Mark(2)}, 2},
      {"else-if chain", {If(false), Mark(1), ElseIf(true), Mark(2), ElseIf(true), Mark(4), Else(), Mark(8), EndIf(),
                         Mark(16)}, 18},
      {"no branch holds", {If(false), Mark(1), ElseIf(false), Mark(2), Else(), Mark(4), EndIf()}, 4},
      {"nested in a skipped branch",
       {If(false), If(true), Mark(1), Else(), Mark(2), EndIf(), Mark(4), Else(), Mark(8), EndIf(), Mark(16)}, 24},
      {"nested in a taken branch", {If(true), If(false), Mark(1), Else(), Mark(2), EndIf(), Mark(4), Else(), Mark(8),
                                    EndIf()}, 6},
      {"disabled end-if in a skipped branch",
       {If(false), Mark(1), Disabled(EndIf()), Mark(2), Else(), Mark(4), EndIf(), Mark(8)}, 12},
      {"disabled if in a skipped branch", {If(false), Disabled(If(true)), Mark(1), EndIf(), Mark(2)}, 2},
      {"disabled part in a taken branch", {If(true), Disabled(Mark(1)), Mark(2), EndIf()}, 2},
      {"kind 160 is no else-if", {If(true), Mark(1), direction, Mark(2), EndIf(), Mark(4), EndIf()}, 7},
      {"kind 160 opens a block", {If(false), direction, EndIf(), Mark(1), EndIf(), Mark(2)}, 2},
      {"the list ends inside the block", {If(false), Mark(1)}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.SetInt(F::ValueInt, 0);
    TGAction* entry = Run(c.parts);
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(ValueOfInt(trace), c.marks);
    Removal();
  }
}

TEST_F(ActionInterpreterTest, TheLimitStopsThe10001stPartOfOneCall) {
  // A loop of three parts a round (mark, if trace < 3333, jump back), ended
  // by the end-if: 3 * 3333 parts after the no-ops in front.
  for (int prefix : {1, 2}) {
    SCOPED_TRACE(prefix);
    trace.SetInt(F::ValueInt, 0);
    std::vector<TPart> parts(static_cast<size_t>(prefix), TPart{170});
    // Jump targets count from one: with one no-op in front the mark has index 1 and is jumped to
    // as 2.
    const int first = prefix + 1;
    // The last round has no jump, because the condition fails at 3333 and leads to the end-if.
    // That makes 3333 marks, 3333 conditions, 3332 jumps and one end-if, 9999 parts in all.
    for (const TPart& p : {Mark(1), TPart{69, 3, 3333, 0, trace}, TPart{78, 1, first}, EndIf()}) parts.push_back(p);
    TLogCapture log;
    TGAction* entry = Run(parts);
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(ValueOfInt(trace), 3333);
    // One no-op gives exactly 10000 parts, which is still allowed; two give 10001, and the end-if
    // is the part that is refused.
    const bool stopped = prefix + 3 * 3333 > kMaxActionPartsPerCall;
    EXPECT_EQ(log.Contains("has executed more than 10000 action parts without a pause. Action is probably in an "
                           "endless loop. Execution of action is stopped."),
              stopped);
    // The stopped part (the end-if) keeps its index.
    EXPECT_EQ(Index(entry), stopped ? prefix + 3 : prefix + 4);
    Removal();
  }
}

TEST_F(ActionInterpreterTest, AnEndlessLoopIsStoppedButALoopThatWaitsIsNot) {
  {
    TLogCapture log;
    // The jump returns to the no-op without a pause, so a single pass would never end without the
    // limit.
    TGAction* entry = Run({{170}, {78, 1, 1}});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_TRUE(log.Contains("Action \"action\" (active id: " +
                             std::to_string(entry->GetActiveObject().GetKey().objectId) +
                             ", data id: " + std::to_string(entry->GetDataObject().GetKey().objectId) +
                             ") has executed more than 10000 action parts"));
    Removal();
  }
  TLogCapture log;
  // A wait of zero still ends the pass, so the part count starts again in each frame. Run makes
  // one mark and the five frames one each, hence 6.
  TGAction* entry = Run({Mark(1), {30, 0}, {78, 1, 1}});
  for (int frame = 0; frame < 5; ++frame) Frame(10);
  EXPECT_FALSE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 6);
  EXPECT_FALSE(log.Contains("without a pause"));
}

TEST_F(ActionInterpreterTest, TheScriptHookDecidesBeforeTheLuaHook) {
  TFakeNemra nemra;
  RegisterHookNameProbe();
  // The Lua hook counts its calls, notes the name of the hook it runs under and returns whatever
  // luaAnswer holds, so each case can steer it from outside.
  Lua("luaCalls = 0 function hook70(part) luaCalls = luaCalls + 1 hookName = currentHookName() return luaAnswer end");
  SetLuaActionPartHook(70, "hook70");
  struct TCase {
    const char* name;
    int scriptHook;  // -1 none, else its answer
    bool luaAnswer;
    int marks;
    int luaCalls;
  };
  const TCase cases[] = {
      {"script hook takes the part", 1, true, 0, 0},
      {"script hook declines; Lua is not asked", 0, true, 1, 0},
      {"Lua hook takes the part", -1, true, 0, 1},
      {"Lua hook declines", -1, false, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    nemra.hooks.clear();
    // There are three states: no entry lets the question go on to Lua, while true or false is a
    // final answer.
    if (c.scriptHook >= 0) nemra.hooks[70] = c.scriptHook == 1;
    Lua(std::string("luaCalls = 0 luaAnswer = ") + (c.luaAnswer ? "true" : "false"));
    trace.SetInt(F::ValueInt, 0);
    TGAction* entry = Run({Mark(1), {170}});
    EXPECT_TRUE(entry->IsFinished());
    // A hook that takes the part replaces its built-in handler, so the mark is missing. If the
    // part is declined, the handler runs and adds 1.
    EXPECT_EQ(ValueOfInt(trace), c.marks);
    EXPECT_EQ(Global("luaCalls"), c.luaCalls);
    if (c.luaCalls) {
      EXPECT_EQ(LuaGlobalText("hookName"), "ActionHook");
    }
    Removal();
  }
  SetLuaActionPartHook(70, "");
}

TEST_F(ActionInterpreterTest, RegisteredPartsWaitWhileTheyAnswerTrue) {
  TFakeNemra nemra;
  lua_State* L = GetLuaState();
  // Answers true twice and false on the third run, so the action waits after Run and after the
  // first Frame and goes on in the second.
  Lua("luaRuns = 0 function part200(active, part) luaRuns = luaRuns + 1 return luaRuns < 3 end");
  lua_getglobal(L, "part200");
  // luaL_ref pops the function pushed by the line above and returns its registry key, so the stack
  // is balanced again and the map stores an integer.
  g_luaActionPartFunctions.GetOrAdd(200) = luaL_ref(L, LUA_REGISTRYINDEX);
  int nemraRuns = 1;
  // Retain is given the address of a local, and the map is cleared at the end of the test while
  // that local is still alive.
  g_nemraActionPartFunctions.GetOrAdd(201) = TScriptRef::Retain(&nemraRuns);

  TGAction* lua = Run({{200}, Mark(1)});
  EXPECT_FALSE(lua->IsFinished());
  Frame();
  EXPECT_FALSE(lua->IsFinished());
  Frame();
  EXPECT_TRUE(lua->IsFinished());
  EXPECT_EQ(Global("luaRuns"), 3);
  EXPECT_EQ(ValueOfInt(trace), 1);
  Removal();

  TGAction* script = Run({{201}, Mark(2)});
  EXPECT_FALSE(script->IsFinished());
  Frame();
  EXPECT_TRUE(script->IsFinished());
  // Two entries, one from Run, where the part asks to wait, and one from the next frame, where it
  // is done.
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"registered 201 active 25", "registered 201 active 25"}));
  Removal();

  // Kind 122 is an if-kind without a built-in handler.
  TLogCapture log;
  // Parts without a handler are logged and passed over. The if-kind 122 does not start a skipped
  // branch either, so Mark(4) runs and trace, not reset since the start, reaches 1 + 2 + 4 = 7.
  TGAction* none = Run({{202}, {122}, Mark(4)});
  EXPECT_TRUE(none->IsFinished());
  EXPECT_EQ(CountMessage(log, "no plugin registered action part 202"), 1);
  EXPECT_EQ(CountMessage(log, "no plugin registered action part 122"), 1);
  EXPECT_EQ(ValueOfInt(trace), 7);

  // These maps are globals that outlive the fixture, so the registrations are taken out by hand.
  g_luaActionPartFunctions.Clear();
  g_nemraActionPartFunctions.Clear();
}

TEST_F(ActionInterpreterTest, CompiledScriptConditionsAndParts) {
  TFakeNemra nemra;
  // The script function belonging to a part is found by a name built from the part's object id.
  // The part must therefore exist before its function can be registered, which is why this test
  // builds its actions step by step and does not use Run.
  auto apName = [](const TCorObjRef& part) { return "__ap" + std::to_string(part.GetKey().objectId); };
  struct TCase {
    const char* name;
    bool hasFunction;
    int result;  // -1: the call fails
    int marks;
  };
  // A missing function and a failing one differ: without a function the condition holds and
  // Mark(1) runs, while a failed call counts as false and leads to Mark(2).
  const TCase conditions[] = {
      {"no function holds", false, 0, 1},
      {"non-zero holds", true, 5, 1},
      {"zero fails", true, 0, 2},
      {"a failed call is false", true, -1, 2},
  };
  for (const TCase& c : conditions) {
    SCOPED_TRACE(c.name);
    trace.SetInt(F::ValueInt, 0);
    TCorObjRef action = NewAction();
    TCorObjRef part = AddPart(action, {171});
    for (const TPart& p : {Mark(1), Else(), Mark(2), EndIf()}) AddPart(action, p);
    nemra.functions.clear();
    if (c.hasFunction) nemra.functions[apName(part)].result = c.result;
    AddRunningAction(action);
    Frame();
    EXPECT_EQ(ValueOfInt(trace), c.marks);
    Removal();
  }

  // A coroutine that runs for two more resumes keeps the action waiting.
  trace.SetInt(F::ValueInt, 0);
  TCorObjRef action = NewAction();
  TCorObjRef part = AddPart(action, {172});
  AddPart(action, Mark(1));
  nemra.functions.clear();
  nemra.log.clear();
  // The 2 is the number of resumes after which the coroutine is still running. The first two
  // frames leave it alive and the mark waiting; the third resume completes it, and the action goes
  // on to the mark in that same pass.
  nemra.functions[apName(part)] = {true, 0, 2, false};
  TGAction* entry = AddRunningAction(action);
  Frame();
  Frame();
  EXPECT_EQ(ValueOfInt(trace), 0);
  EXPECT_EQ(nemra.liveCoroutines, 1);
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 1);
  EXPECT_EQ(nemra.liveCoroutines, 0);
  // Exactly one release, after the last resume; together with the live count of 0 this shows that
  // the finished coroutine is not kept.
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"create", "resume", "resume", "resume", "release"}));
  Removal();

  // A coroutine that cannot be made ends the part; a plain function runs once.
  for (bool coroutine : {true, false}) {
    SCOPED_TRACE(coroutine);
    trace.SetInt(F::ValueInt, 0);
    action = NewAction();
    part = AddPart(action, {172});
    AddPart(action, Mark(1));
    nemra.log.clear();
    nemra.functions.clear();
    nemra.functions[apName(part)] = {coroutine, 0, 0, true};
    entry = AddRunningAction(action);
    Frame();
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(ValueOfInt(trace), 1);
    // A single log entry: when creation fails, neither a resume nor a release may follow.
    EXPECT_EQ(nemra.log, std::vector<std::string>{coroutine ? "create" : "call"});
    Removal();
  }
}

TEST_F(ActionInterpreterTest, AnUnterminatedCutsceneShowsTheCursorAndInterfacesAgain) {
  TLogCapture log;
  // Kind 144 starts a cutscene with 0 and ends it with 1. This list runs out without the ending
  // part, so the interpreter has to restore the game's state itself.
  TGAction* entry = Run({{144, 0}, {170}});
  EXPECT_TRUE(entry->IsFinished());
  TCorObjRef game = GameObject();
  EXPECT_FALSE(game.GetBool(F::GameHideCursor));
  EXPECT_FALSE(game.GetBool(F::GameHideInterfaces));
  EXPECT_TRUE(game.GetLink(F::GameCutsceneAction).IsEmpty());
  EXPECT_EQ(CountMessage(log, "A cutscene was started in action \"action\" (data id: " +
                                  std::to_string(entry->GetDataObject().GetKey().objectId) +
                                  ") but was not terminated"),
            1);
  // A cutscene that ends is not reported.
  TLogCapture quiet;
  Run({{144, 0}, {144, 1}});
  EXPECT_FALSE(quiet.Contains("was not terminated"));
}

TEST_F(ActionInterpreterTest, SkippingACutsceneUndoesWhatRanAndSkipsToItsEnd) {
  TCorObjRef scene = NewScene("first");
  TCorObjRef other = NewScene("second");
  CurrentHero(scene);
  TCorObjRef friendly = NewCharacter("friend");
  friendly.SetLink(F::CharacterScene, other, false);
  TCorObjRef called = MakeAction({{30, 1000}, Mark(64)}, "called");
  // Keeps the called action as a separate running entry with its own wait, so the skip has a
  // second action to deal with.
  GameObject().SetBool(F::GameExecuteCalledActionImmediately, false);
  // By index: 0 starts the cutscene, 1 plays a sound, 2 calls the other action, 3 waits, 4 to 6
  // change music, character and scene, 7 marks, 8 ends the cutscene and 9 lies beyond it.
  TGAction* entry = Run({{144, 0},
                         {24, 0, 0, 0, {}, {}, u"door.wav"},
                         {148, 0, 0, 0, called},
                         {30, 5000},
                         {59, 50, 0, 0, other, {}, u"theme.ogg"},
                         {12, 0, 0, 0, friendly},
                         {46, 0, 0, 0, other},
                         Mark(1),
                         {144, 1},
                         Mark(2)});
  // The action stands at the long wait, so parts 0 to 2 have run normally and parts 4 to 8 are
  // left for the skip.
  ASSERT_EQ(Index(entry), 3);
  ASSERT_TRUE(sound.IsSoundPlayingByFile(u"door.wav"));
  TGAction* calledEntry = FindRunningEntry(called);
  ASSERT_NE(calledEntry, nullptr);
  ASSERT_FALSE(calledEntry->IsFinished());

  TFieldRecorder music;
  // Counts the field changes the scene is told of during the skip. The recorder is a local, so it
  // is detached again before it goes out of scope.
  other.AttachRuntimeObject(&music, false);
  SkipCurrentCutscene(game);
  other.DetachRuntimeObject(&music);

  EXPECT_FALSE(sound.IsSoundPlayingByFile(u"door.wav"));
  // The called action ran to its end in skip mode.
  EXPECT_TRUE(calledEntry->IsFinished());
  // The skipped parts ran up to the cutscene's end, which stops the call.
  EXPECT_EQ(ValueOfInt(trace), 1 + 64);
  // Index 9 is the part right after the cutscene's end; Mark(2) there has not run yet, which is
  // why trace lacks the 2.
  EXPECT_EQ(Index(entry), 9);
  EXPECT_FALSE(entry->IsFinished());
  // No sound started in skip mode; the scene is told of its new music once.
  for (const std::string& call : sound.calls) EXPECT_EQ(call.find("theme.ogg"), std::string::npos) << call;
  EXPECT_EQ(other.GetPath(F::SceneBackgroundMusic), u"theme.ogg");
  EXPECT_EQ(music.Count(F::SceneBackgroundMusic), 1);
  EXPECT_TRUE(GameObject().GetLink(F::GameCutsceneAction).IsEmpty());
  EXPECT_FALSE(GameObject().GetBool(F::GameHideCursor));

  // The rest runs normally in the next frame.
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 1 + 2 + 64);
}

TEST_F(ActionInterpreterTest, SkippedPartsRecordTheSceneCharacterAndMusicInTheContext) {
  TCorObjRef scene = NewScene("first");
  TCorObjRef other = NewScene("second");
  TCorObjRef third = NewScene("third");
  CurrentHero(scene);
  TCorObjRef friendly = NewCharacter("friend");
  // The friend stands in a third scene, so taking over this character involves a scene that is
  // neither the starting one nor the one with the new music.
  friendly.SetLink(F::CharacterScene, third, false);
  TCorObjRef object = NewObject(other);
  // The parts name several scenes in turn, so the context must follow the last of them. The music
  // of one scene is changed twice in a row, to show that the scene is still listed once.
  TGAction* entry = AddRunningAction(MakeAction({{12, 0, 0, 0, friendly},
                                                 {59, 0, 0, 0, other, {}, u"a.ogg"},
                                                 {59, 0, 0, 0, other, {}, u"b.ogg"},
                                                 {59, 0, 0, 0, third, {}, u""},
                                                 {46, 0, 0, 0, third},
                                                 {10, 0, -1, 0, object}}));
  TActionContext context;
  // The context starts from the present character and scene, and the skipped parts then update it.
  context.character = GameObject().GetLink(F::GameCurrentCharacter);
  context.scene = scene;
  // Calls the interpreter directly instead of through Frame, so the context can be inspected
  // before anything acts on it.
  ExecuteActionParts(entry, 0, true, &context);
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_TRUE(context.character.Equals(friendly));
  // Kind 10 last: the object's scene.
  EXPECT_TRUE(context.scene.Equals(other));
  // Once per scene, and not for music that did not change.
  ASSERT_EQ(context.scenes.size(), 1u);
  EXPECT_TRUE(context.scenes[0].Equals(other));
  // Both music changes were recorded without a single call to the sound system.
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(ActionInterpreterTest, ACutsceneWithoutABeginningIsReexaminedFromTheFirstPart) {
  TGAction* entry = Run({{24, 0, 0, 0, {}, {}, u"early.wav"}, {30, 5000}, {144, 1}, Mark(1)});
  // The list has no part that starts a cutscene, so the link that marks one as current is set by
  // hand.
  GameObject().SetLink(F::GameCutsceneAction, entry->GetActiveObject(), false);
  ASSERT_TRUE(sound.IsSoundPlayingByFile(u"early.wav"));
  SkipCurrentCutscene(game);
  EXPECT_FALSE(sound.IsSoundPlayingByFile(u"early.wav"));
  // The skip passes the wait and the ending part at index 2 and stops before Mark(1) at index 3.
  EXPECT_EQ(Index(entry), 3);
  // No cutscene: the link is cleared all the same.
  GameObject().SetLink(F::GameCutsceneAction, NewAction(), false);
  // The linked action was never started, so there is no running entry to skip.
  SkipCurrentCutscene(game);
  EXPECT_TRUE(GameObject().GetLink(F::GameCutsceneAction).IsEmpty());
}

TEST_F(ActionInterpreterTest, DeeplyNestedCallsRunLaterInTheSamePass) {
  constexpr int kChain = 150;
  GameObject().SetBool(F::GameExecuteCalledActionImmediately, true);
  std::vector<TCorObjRef> chain(kChain);
  // Built from the last action to the first, because each call part needs a reference to the
  // action it calls. The counter is signed so that the loop can end below zero.
  for (int i = kChain - 1; i >= 0; --i) {
    std::vector<TPart> parts;
    if (i + 1 < kChain) parts.push_back({148, 0, 0, 0, chain[static_cast<size_t>(i) + 1]});
    parts.push_back(Mark(1));
    chain[static_cast<size_t>(i)] = MakeAction(parts);
  }
  TLogCapture log;
  AddRunningAction(chain[0]);
  Frame();
  // One Frame must be enough for all 150 actions, although the chain is deeper than the 64 nested
  // calls allowed: the calls beyond that are put off within the pass, not dropped.
  EXPECT_EQ(ValueOfInt(trace), kChain);
  EXPECT_TRUE(log.Contains("is called more than 64 calls deep"));
  for (TGAction* entry : GetRunningActionList()) EXPECT_TRUE(entry->IsFinished());
}

// A savegame load or a clear from inside a running part marks the running
// entry finished; the removal pass deletes it after its interpreter returned.
TCorvantineGame* g_loadGame = nullptr;
// A function registered with Lua receives nothing but the lua_State, so the game and the action to
// load reach it through these globals. The test sets both before the script runs.
TCorObjRef* g_loadedAction = nullptr;

// Imitates a savegame load from inside a running part: the active rows, including that of the
// calling action, are replaced by one for the loaded action. The rows are collected in a vector
// first, so removing them does not disturb the walk. Returning 0 tells Lua that there are no
// results.
int LoadFromScript(lua_State*) {
  std::vector<TCorObjRef> rows;
  g_loadGame->GetTableObjects(T::ActiveActions, rows, false);
  for (TCorObjRef& row : rows) row.RemoveObject();
  g_loadGame->CreateActiveObject(T::ActiveActions, *g_loadedAction);
  LoadRunningAction(*g_loadGame);
  return 0;
}

int ClearFromScript(lua_State*) {
  ClearRunningActions();
  return 0;
}

TEST_F(ActionInterpreterTest, LoadingOrClearingDuringAPassNeverDeletesTheExecutingEntry) {
  lua_State* L = GetLuaState();
  lua_register(L, "loadNow", LoadFromScript);
  lua_register(L, "clearNow", ClearFromScript);
  TCorObjRef loaded = MakeAction({Mark(2)}, "loaded");
  g_loadGame = &game;
  g_loadedAction = &loaded;
  // Kind 138 runs the Lua text. Its own entry is marked finished during the call, so Mark(1) after
  // it must not run, while the loaded action still runs in this pass and leaves 2.
  TGAction* loading = Run({{138, 0, 0, 0, {}, {}, {}, u"loadNow()"}, Mark(1)});
  EXPECT_TRUE(loading->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 2);
  Removal();
  EXPECT_TRUE(GetRunningActionList().empty());

  TGAction* other = AddRunningAction(MakeAction({{30, 1000}}, "other"));
  ASSERT_NE(other, nullptr);
  TGAction* clearing = Run({{138, 0, 0, 0, {}, {}, {}, u"clearNow()"}, Mark(4)});
  // The clear deletes the waiting entry at once, so other must not be used from here on. The entry
  // that is executing stays in the list, marked finished, until Removal.
  ASSERT_EQ(GetRunningActionList().size(), 1u);
  EXPECT_EQ(GetRunningActionList()[0], clearing);
  EXPECT_TRUE(clearing->IsFinished());
  // Still the 2 from the first half, so Mark(4) after the clear did not run.
  EXPECT_EQ(ValueOfInt(trace), 2);
  Removal();
  EXPECT_TRUE(GetRunningActionList().empty());
}

}  // namespace
}  // namespace action_test
