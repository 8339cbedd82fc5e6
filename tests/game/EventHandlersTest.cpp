// The event-handler registry and its savegame text: registering and
// unregistering, the text of an empty and of a full registry, reading it
// back (what comes back, what does not, malformed records), object tweens
// in the text, and handler names that are never run as code.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "base/Easing.h"
#include "data/hooks/LuaState.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/Tweens.h"
#include "support/LogCapture.h"

using namespace frame_test;
namespace F = SchemaId;

namespace {

// Fills the handler lists of the control, the four single handlers kept behind free functions and
// the object tweens, then checks the one string that stands for all of them. StoreEventHandlers
// builds that string and writes it to a field of the game object, and RestoreEventHandlers reads
// the field and fills the live registry from it. Tests therefore either store, change the registry
// and restore, or write a text of their own into the field and restore that. An entry with content
// replaces what is registered, while an empty one leaves it alone. The fixture also opens a Lua
// state, so that a test can see which handlers really ran.
constexpr char16_t kEmptyRegistry[] =
    u"mainLoop:;mouseEvent:;keyEvent:;engineEvent:;actionArea:;animationStarted:;animationStopped:;"
    u"textStarted:;textStopped:;objtweens:";

// A Lua C function carries no fixture pointer, so LuaRecord reaches the running test's `calls`
// through this global. It is null outside SetUp and TearDown, and LuaRecord then records nothing.
std::vector<std::string>* g_calls = nullptr;

// Reachable from Lua as record(text). A missing argument raises a Lua error in luaL_checkstring,
// and the 0 tells Lua that no results were pushed.
int LuaRecord(lua_State* L) {
  if (g_calls != nullptr) g_calls->push_back(luaL_checkstring(L, 1));
  return 0;
}

class EventHandlersTest : public GameControlTest {
 protected:
  // The base SetUp has to come first because the control and the temporary folder are used right
  // after it, and GetLuaState is asked for only once InitLuaState has run.
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
    lua_register(GetLuaState(), "record", LuaRecord);
    g_calls = &calls;
  }
  // The single handlers are set through free functions and not through the control, so they are
  // emptied by hand; one left set would show up in another test's text. The registry is detached
  // while `game` is still alive, since members are destroyed after TearDown.
  void TearDown() override {
    g_calls = nullptr;
    SetAnimationStartedHandler(WString());
    SetAnimationStoppedHandler(WString());
    SetTextStartedHandler(WString());
    SetTextStoppedHandler(WString());
    m_control->SetGameRegistry(nullptr);
    GameControlTest::TearDown();
  }
  // Writes the field directly, without the text builder, so a test can restore text that the
  // builder would not produce.
  void StoreText(const WString& text) { game.Game().SetString(F::GameRegisteredEventHandlers, text, kSetQuiet); }
  WString StoredText() { return game.Game().GetStringW(F::GameRegisteredEventHandlers); }
  // Both axes share duration, easing and elapsed time but have different end points (0 to 100 and
  // 5 to 50), so mixing up x and y in the text or on the way back would be noticed.
  static TFieldTween PointTween(const TCorObjRef& target, int fieldId, double elapsed,
                                TTweenFlags flags = TTweenFlags::None) {
    TFieldTween tween;
    tween.x = TTween(0, 100, 1000, GetEasingFunction(0), flags);
    tween.y = TTween(5, 50, 1000, GetEasingFunction(0), flags);
    tween.x.elapsed = elapsed;
    tween.y.elapsed = elapsed;
    tween.target = target;
    tween.fieldId = fieldId;
    return tween;
  }
  // Spells an object the way a tween record begins, as "(table index,object id)", so expected
  // texts need no fixed ids.
  static WString Key(const TCorObjRef& object) {
    return FormatWString(u"(%d,%d)", object.GetKey().tableIndex, object.GetKey().objectId);
  }

  TTestGame game;
  TScopedClock time;
  std::vector<std::string> calls;
};

TEST_F(EventHandlersTest, AnEmptyRegistryGivesTheTenPrefixesAndReadingThemChangesNothing) {
  EXPECT_EQ(m_control->HandlerLists().BuildEventHandlerText(), kEmptyRegistry);
  m_control->HandlerLists().StoreEventHandlers();
  EXPECT_EQ(StoredText(), kEmptyRegistry);

  // Registered only after the empty text was stored: the restore now meets live handlers with
  // nothing saved for them, and must keep them instead of clearing the lists.
  m_control->HandlerLists().AddMainLoopHandler("onFrame");
  m_control->HandlerLists().AddMouseEventHandler(u"onMouse", {1});
  SetTextStartedHandler(u"onText");
  m_control->Tweens().AddObjectTween(PointTween(game.door, F::ObjectPosition, 0));
  m_control->HandlerLists().RestoreEventHandlers();  // every entry has one piece only
  EXPECT_EQ(m_control->HandlerLists().GetMainLoopHandlers(), std::vector<std::string>{"onFrame"});
  EXPECT_EQ(m_control->HandlerLists().GetMouseEventHandlers().size(), 1u);
  EXPECT_EQ(GetTextStartedHandler(), u"onText");
  EXPECT_EQ(m_control->Tweens().GetObjectTweens().size(), 1u);
}

TEST_F(EventHandlersTest, RegisteringTwiceKeepsTheFirstAndUnregisteringMovesTheRestUp) {
  m_control->HandlerLists().AddMainLoopHandler("onMainLoop");
  m_control->HandlerLists().AddMainLoopHandler("other");
  m_control->HandlerLists().AddMainLoopHandler("onMainLoop");
  EXPECT_EQ(m_control->HandlerLists().GetMainLoopHandlers(), (std::vector<std::string>{"onMainLoop", "other"}));
  m_control->HandlerLists().AddMouseEventHandler(u"mouse", {1, 4});
  // The name alone decides what a duplicate is. This second call is dropped whole, so the codes
  // stay {1, 4} and are neither replaced by nor merged with {2}.
  m_control->HandlerLists().AddMouseEventHandler(u"mouse", {2});
  ASSERT_EQ(m_control->HandlerLists().GetMouseEventHandlers().size(), 1u);
  EXPECT_EQ(m_control->HandlerLists().GetMouseEventHandlers()[0].codes, (std::vector<int>{1, 4}));
  EXPECT_TRUE(m_control->HandlerLists().RemoveMainLoopHandler("onMainLoop"));
  // False means nothing was removed, which also shows that the repeated registration above left no
  // second copy behind.
  EXPECT_FALSE(m_control->HandlerLists().RemoveMainLoopHandler("onMainLoop"));
  // Registering again after a removal appends: the list was {"other"} and the name that used to be
  // first is now last.
  m_control->HandlerLists().AddMainLoopHandler("onMainLoop");
  EXPECT_EQ(m_control->HandlerLists().GetMainLoopHandlers(), (std::vector<std::string>{"other", "onMainLoop"}));
}

TEST_F(EventHandlersTest, AFullRegistryAndItsPointTween) {
  m_control->HandlerLists().AddMainLoopHandler("a");
  m_control->HandlerLists().AddMainLoopHandler("b");
  m_control->HandlerLists().AddMouseEventHandler(u"name", {1, 4});
  // Even without codes the name is followed by a "|", giving "bare|" in the text.
  m_control->HandlerLists().AddMouseEventHandler(u"bare", {});
  m_control->HandlerLists().AddKeyEventHandler(u"k");
  m_control->HandlerLists().AddEngineEventHandler(u"e");
  m_control->HandlerLists().AddActionAreaHandler("x");
  SetAnimationStartedHandler(u"s");
  SetAnimationStoppedHandler(u"t");
  SetTextStartedHandler(u"u");
  SetTextStoppedHandler(u"v");
  m_control->Tweens().AddObjectTween(PointTween(game.door, F::ObjectPosition, 250));
  // A looping tween never ends and is not saved.
  m_control->Tweens().AddObjectTween(PointTween(game.hero, F::CharacterPosition, 0, TTweenFlags::Loop));
  // After the object key a record holds field id, x from, x to, duration, easing number, elapsed,
  // y from and y to, here 339, 0, 100, 1000, 0, 250, 5 and 50. Duration, easing and elapsed are
  // written once for both axes. The hero's looping tween leaves no trace.
  EXPECT_EQ(m_control->HandlerLists().BuildEventHandlerText(),
            u"mainLoop:a,b;mouseEvent:name|1|4,bare|;keyEvent:k;engineEvent:e;actionArea:x;animationStarted:s;"
            u"animationStopped:t;textStarted:u;textStopped:v;objtweens:" +
                Key(game.door) + u"#339#0#100#1000#0#250#5#50|");
}

TEST_F(EventHandlersTest, TheTextComesBackAsItWasSavedSaveWhatItCannotHold) {
  m_control->HandlerLists().AddMainLoopHandler("a");
  m_control->HandlerLists().AddMainLoopHandler("b,c");  // a "," splits the name on the way back
  m_control->HandlerLists().AddMouseEventHandler(u"name", {1, 4});
  m_control->HandlerLists().AddMouseEventHandler(u"bare", {});
  m_control->HandlerLists().AddKeyEventHandler(u"k\u00e9y");
  m_control->HandlerLists().AddEngineEventHandler(u"e");
  m_control->HandlerLists().AddActionAreaHandler("x");
  SetAnimationStoppedHandler(u"t");
  TFieldTween onGame;
  // Seven digits on purpose: the text keeps six, so 1234567 returns as 1234570. The easing is
  // saved by its number, 7, and turned into the function again on restore.
  onGame.x = TTween(1234567, 2, 500, GetEasingFunction(7));
  onGame.target = game.Game();
  onGame.fieldId = F::GameQuakeForce;
  m_control->Tweens().AddObjectTween(onGame);
  m_control->Tweens().AddObjectTween(PointTween(game.door, F::ObjectPosition, 250));
  m_control->HandlerLists().StoreEventHandlers();
  const WString saved = StoredText();
  EXPECT_NE(saved.find(u"(-1,"), WString::npos) << "the game object is table -1";

  // A savegame replaced the running state.
  for (const char* name : {"a", "b,c"}) m_control->HandlerLists().RemoveMainLoopHandler(name);
  m_control->HandlerLists().RemoveMouseEventHandler(u"name");
  m_control->HandlerLists().RemoveMouseEventHandler(u"bare");
  m_control->HandlerLists().RemoveKeyEventHandler(u"k\u00e9y");
  // Not part of the saved text. It has to be gone after the restore, which shows that a list is
  // replaced and not added to.
  m_control->HandlerLists().AddEngineEventHandler(u"left over");
  SetAnimationStoppedHandler(u"other");
  // This running tween is not in the saved text either; the count of two further down proves that
  // the restore dropped it.
  m_control->Tweens().AddObjectTween(PointTween(game.hero, F::CharacterPosition, 0));
  m_control->HandlerLists().RestoreEventHandlers();

  // Two names went in and three come out: "a" is intact, while "b,c" was cut at its comma into "b"
  // and "c".
  EXPECT_EQ(m_control->HandlerLists().GetMainLoopHandlers(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(m_control->HandlerLists().GetMouseEventHandlers().size(), 1u) << "a handler without flags is not read back";
  EXPECT_EQ(m_control->HandlerLists().GetMouseEventHandlers()[0].name, u"name");
  EXPECT_EQ(m_control->HandlerLists().GetMouseEventHandlers()[0].codes, (std::vector<int>{1, 4}));
  EXPECT_EQ(m_control->HandlerLists().GetKeyEventHandlers(), std::vector<WString>{u"k\u00e9y"});
  EXPECT_EQ(m_control->HandlerLists().GetEngineEventHandlers(), std::vector<std::string>{"e"});
  EXPECT_EQ(m_control->HandlerLists().GetActionAreaHandlers(), std::vector<std::string>{"x"});
  EXPECT_EQ(GetAnimationStoppedHandler(), u"t");

  // Restored tweens keep the order of their records, so index 0 is the one on the game object and
  // index 1 the door's.
  const std::vector<TFieldTween>& tweens = m_control->Tweens().GetObjectTweens();
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_TRUE(tweens[0].target.Equals(game.Game()));
  EXPECT_EQ(tweens[0].fieldId, F::GameQuakeForce);
  EXPECT_EQ(tweens[0].x.from, 1234570.0) << "six significant digits";
  EXPECT_EQ(tweens[0].x.easing, GetEasingFunction(7));
  EXPECT_TRUE(tweens[1].target.Equals(game.door));
  EXPECT_EQ(tweens[1].x.elapsed, 250.0);
  // The record has a single elapsed value, 250, and the restore has to give it to y as well as to
  // x.
  EXPECT_EQ(tweens[1].y.elapsed, 250.0);
  EXPECT_EQ(tweens[1].y.from, 5.0);
  EXPECT_EQ(tweens[1].y.to, 50.0);
  EXPECT_EQ(tweens[1].x.duration, 1000.0);
  EXPECT_FALSE(tweens[1].x.loop);
}

TEST_F(EventHandlersTest, MalformedTweenRecordsAndUnknownEntriesAreSkipped) {
  const WString door = Key(game.door);
  // Five tween records: a good one, one with 40 in the easing place, one that stops after the x
  // end point, one whose object does not exist, and one with " 7x" as a number and 0 as duration.
  // The second and third are dropped. "bogus" is no known entry and "keyEvent" lacks its colon;
  // both are passed over without stopping the read.
  StoreText(u"mainLoop:one;bogus:x;mouseEvent:m|2|junk|-3;keyEvent;objtweens:" + door +
            u"#339#0#100#1000#0#0#5#50|" + door + u"#339#0#100#1000#40#0#5#50|" + door + u"#339#0#100|" +
            u"(9,99999)#339#0#100#1000#0#0#5#50|" + door + u"#339# 7x#100#0#0#0#5#50|");
  m_control->HandlerLists().RestoreEventHandlers();
  EXPECT_EQ(m_control->HandlerLists().GetMainLoopHandlers(), std::vector<std::string>{"one"});
  ASSERT_EQ(m_control->HandlerLists().GetMouseEventHandlers().size(), 1u);
  // A code that is no number becomes 0 and keeps its place, so "2|junk|-3" gives three codes and
  // not two.
  EXPECT_EQ(m_control->HandlerLists().GetMouseEventHandlers()[0].codes, (std::vector<int>{2, 0, -3}));
  // Kept: the first record, the one whose object is missing (dropped by the
  // next frame) and the one with a number prefix and a duration of 0 (1 ms).
  const std::vector<TFieldTween>& tweens = m_control->Tweens().GetObjectTweens();
  ASSERT_EQ(tweens.size(), 3u);
  // Index 1 is the fourth record of the text, because the two before it were skipped.
  EXPECT_TRUE(tweens[1].target.IsEmpty());
  EXPECT_EQ(tweens[2].x.from, 7.0);
  EXPECT_EQ(tweens[2].x.duration, 1.0);
  // The frame drops the tween without an object and ends the one of 1 ms.
  m_control->Tweens().UpdateTweens(1.0f);
  // One millisecond finishes the tween whose duration was raised to 1, while the first record is
  // only 1 of 1000 ms along and stays.
  ASSERT_EQ(m_control->Tweens().GetObjectTweens().size(), 1u);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens()[0].target.Equals(game.door));
}

// A name read back from a savegame is only the name of a global function:
// a text that is code is looked up, never run.
TEST_F(EventHandlersTest, NamesReadBackAreLookedUpNeverRun) {
  // Gives the list one name that does exist as a global function, so the test can tell "looked up
  // and called" from "nothing was called at all".
  ASSERT_EQ(luaL_dostring(GetLuaState(), "function onFrame() record('frame') end"), LUA_OK);
  // The comma splits the main loop entry into "record('ran')" and "onFrame". Were either piece of
  // code executed, "ran" or "event" would appear in `calls`.
  StoreText(u"mainLoop:record('ran'),onFrame;engineEvent:record('event')");
  m_control->HandlerLists().RestoreEventHandlers();
  TLogCapture log;
  m_control->MainLoop();
  m_control->HandlerLists().EngineEventHandler("Event", "data");
  EXPECT_EQ(calls, std::vector<std::string>{"frame"});
}

}  // namespace
