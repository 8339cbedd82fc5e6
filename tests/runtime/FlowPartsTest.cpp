// The flow, condition, value, savegame and script parts: each kind's fields,
// the state before and after, whether it waits, and its skip mode.

#include <lua.hpp>

#include <climits>

#include "ActionTestSupport.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/EngineRandom.h"
#include "lua/host/LuaRun.h"
#include "support/ScopedHooks.h"

namespace action_test {
namespace {

// Base of the tests below. A part is written as its kind, then its integers and links in a fixed
// order, and trace is the value object that the marks add to, so a test can read afterwards which
// parts ran.
class FlowPartsTest : public TActionTest {
 protected:
  FlowPartsTest() { trace = NewValue(0, "trace"); }
  // A "Set value" part with operation 1, which adds bit to trace. With the distinct bits 1, 2 and
  // 4 the sum names the parts that ran: 6 means the second and third mark ran and the first did
  // not. Loops that reuse trace set it back to 0, or the sums of two rounds would mix.
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  // Gives "nil" for whatever lua_tostring cannot convert, which includes booleans, so a script has
  // to store its boolean results as text. The text is copied before the pop because Lua may free
  // the string once it is off the stack.
  std::string Global(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string value = text ? text : "nil";
    lua_pop(L, 1);
    return value;
  }
  TCorObjRef trace;
};

TEST_F(FlowPartsTest, StopEndsTheActionAtOnce) {
  g_traceFlags = kTraceActions;
  TLogCapture log;
  TGAction* entry = Run({{16}, Mark(1)});
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 0);
  EXPECT_EQ(CountMessage(log, "Current action stopped: \"action\" (active id: " +
                                  std::to_string(entry->GetActiveObject().GetKey().objectId) +
                                  ", data id: " + std::to_string(entry->GetDataObject().GetKey().objectId) + ")"),
            1);
}

// The first call starts the clock without counting time, and the pause ends when the sum exceeds
// the limit, not when it reaches it. With a limit of 100, 60 + 40 still waits and 1 ms more ends
// it; with the linked value of 200, 150 + 51 = 201 ends it.
TEST_F(FlowPartsTest, PausesCountTheElapsedTimeOfLaterCalls) {
  TCorObjRef limit = NewValue(200);
  struct TCase {
    const char* name;
    TPart pause;
    std::vector<int> frames;  // elapsed ms of the frames after the first
    // Counts the entries of frames, not the starting call. It equals the length of the list in
    // these cases, so the last frame is the one that must end the pause.
    size_t doneAfter;         // frames until the pause is over
  };
  const TCase cases[] = {
      {"milliseconds", {30, 100}, {60, 40, 1}, 3},
      {"0 ms ends on the first later frame with time", {30, 0}, {0, 0, 1}, 3},
      {"seconds", {30, 1, 1}, {999, 1, 1}, 3},
      {"minutes", {30, 1, 2}, {59999, 1, 1}, 3},
      {"a value gives the limit", {30, 5, 0, 0, limit}, {150, 51}, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.SetInt(F::ValueInt, 0);
    TGAction* entry = Run({c.pause, Mark(1)});
    EXPECT_TRUE(entry->GetActiveObject().GetBool(F::ActionTimerStarted));
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // Checked before the frame runs: the mark behind the pause must not have run while time is
      // still missing.
      EXPECT_EQ(ValueOfInt(trace), 0) << i;
      Frame(c.frames[i]);
      EXPECT_EQ(entry->IsFinished(), i + 1 >= c.doneAfter) << i;
    }
    EXPECT_FALSE(entry->GetActiveObject().GetBool(F::ActionTimerStarted));
    EXPECT_EQ(ValueOfInt(trace), 1);
    Removal();
  }
  // In skip mode a pause is over at once and leaves no clock behind.
  TGAction* skipped = Run({{30, 1000}, {30, 500}});
  // Run has already started the 1000 ms pause. This single call in skip mode has to get through
  // the rest of it and the whole 500 ms pause, with no time passing.
  ExecuteActionParts(skipped, 0, true, nullptr);
  EXPECT_TRUE(skipped->IsFinished());
  EXPECT_FALSE(skipped->GetActiveObject().GetBool(F::ActionTimerStarted));
}

// Unlike a stop, which finishes the entry, quitting leaves it unfinished with its index still on
// the quit part, and the mark behind it does not run.
TEST_F(FlowPartsTest, QuitEndsTheCallWithoutFinishing) {
  TGAction* entry = Run({{55}, Mark(1)});
  EXPECT_FALSE(entry->IsFinished());
  EXPECT_FALSE(entry->IsExecuting());
  EXPECT_EQ(Index(entry), 0);
  EXPECT_EQ(ValueOfInt(trace), 0);
}

// The jump is at index 0. A relative jump adds to that index, so 2 lands on Mark(2) and the sum is
// 2 + 4 = 6. Part numbers count from 1, so number 4 is index 3 and gives 4. A target outside the
// list finishes the action with index -1; INT_MIN is a case of its own because one less than it
// does not fit an int.
TEST_F(FlowPartsTest, JumpsMoveRelativeOrToAPartNumber) {
  struct TCase {
    const char* name;
    TPart jump;
    int marks;
    int index;  // after the frame
  };
  const TCase cases[] = {
      {"relative", {78, 0, 2}, 6, 4},
      {"to part number 4", {78, 1, 4}, 4, 4},
      {"relative back out of the list", {78, 0, -5}, 0, -1},
      {"part number 0", {78, 1, 0}, 0, -1},
      {"beyond the list", {78, 1, 9}, 0, -1},
      {"far beyond the list", {78, 0, INT_MAX}, 0, -1},
      {"part number INT_MIN", {78, 1, INT_MIN}, 0, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.SetInt(F::ValueInt, 0);
    // The action is added by hand instead of through Run, because the field below must be set
    // before the first frame executes the jump.
    TCorObjRef action = MakeAction({c.jump, Mark(1), Mark(2), Mark(4)});
    TGAction* entry = AddRunningAction(action);
    // An arbitrary nonzero start, so that the check after the frame can tell that a jump landing
    // in the list has reset the field to 0.
    TCorObjRef(entry->GetActiveObject()).SetInt(F::ActionContinueWaitForEndIfElse, 5);
    Frame();
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(ValueOfInt(trace), c.marks);
    EXPECT_EQ(Index(entry), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(entry->GetActiveObject().GetInt(F::ActionContinueWaitForEndIfElse), 0);
    }
    Removal();
  }
}

// The pause keeps the cutscene open between its start (0) and its end (1), so both states can be
// observed. The 2000 ms frame exceeds the pause and runs the end part in the same call.
TEST_F(FlowPartsTest, CutscenesHideTheCursorAndInterfaces) {
  TGAction* entry = Run({{144, 0}, {30, 1000}, {144, 1}});
  TCorObjRef game = GameObject();
  EXPECT_TRUE(game.GetBool(F::GameHideCursor));
  EXPECT_TRUE(game.GetBool(F::GameHideInterfaces));
  // The game links to the running copy of the action, not to its data object.
  EXPECT_TRUE(game.GetLink(F::GameCutsceneAction).Equals(entry->GetActiveObject()));
  Frame(2000);
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_FALSE(game.GetBool(F::GameHideCursor));
  EXPECT_FALSE(game.GetBool(F::GameHideInterfaces));
  EXPECT_TRUE(game.GetLink(F::GameCutsceneAction).IsEmpty());
}

TEST_F(FlowPartsTest, CalledActionsRunLaterOrAtOnce) {
  // The called action sets 5; the caller doubles afterwards.
  for (bool immediately : {false, true}) {
    SCOPED_TRACE(immediately);
    // Order decides the result. A call run later lets the caller double 0 first and then sets 5;
    // an immediate call sets 5 before the caller doubles it to 10. Both happen within the one
    // frame that Run executes.
    GameObject().SetBool(F::GameExecuteCalledActionImmediately, immediately);
    trace.SetInt(F::ValueInt, 0);
    TCorObjRef called = MakeAction({{70, 0, 5, 0, trace}}, "called");
    Run({{148, 0, 0, 0, called}, {70, 3, 2, 0, trace}});
    EXPECT_EQ(ValueOfInt(trace), immediately ? 10 : 5);
    Removal();
  }
}

// The waiting part looks for the called action's entry in the running list. A finished entry stays
// there until the removal pass, so the caller is still held in the frame after the called action
// ended and goes on in the first frame after Removal.
TEST_F(FlowPartsTest, ACallThatWaitsWaitsUntilTheRemovalPass) {
  GameObject().SetBool(F::GameExecuteCalledActionImmediately, false);
  TCorObjRef called = MakeAction({{30, 100}}, "called");
  TGAction* calledEntry = AddRunningAction(called);
  // Already running: the call waits for that entry.
  TGAction* entry = Run({{148, 0, 0, 1, called}, Mark(1)});
  // The call found the entry that was already running and did not put another in its place.
  EXPECT_EQ(FindRunningEntry(called), calledEntry);
  EXPECT_TRUE(Started(entry));
  Frame(150);
  EXPECT_TRUE(calledEntry->IsFinished());
  Frame(10);
  EXPECT_EQ(ValueOfInt(trace), 0);
  Removal();
  Frame(10);
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_FALSE(Started(entry));
  EXPECT_EQ(ValueOfInt(trace), 1);
}

// The called action would still be in its 100 ms pause, so its being finished shows that a call
// with Int 1 stopped it.
TEST_F(FlowPartsTest, ACallWithIntStopsTheCalledAction) {
  TCorObjRef called = MakeAction({{30, 100}}, "called");
  TGAction* calledEntry = AddRunningAction(called);
  Run({{148, 1, 0, 0, called}});
  EXPECT_TRUE(calledEntry->IsFinished());
}

// The linked value is 3 and stands on the left. Operations 0 to 5 are equal, not equal, at most,
// less, at least and greater; another number holds. A second link replaces the integer: {0, five,
// 3} compares 3 with 5 and fails although the integer would match.
TEST_F(FlowPartsTest, IfValueComparesByInt) {
  TCorObjRef three = NewValue(3);
  TCorObjRef five = NewValue(5);
  struct TCase {
    int operation;
    TCorObjRef altLink;
    int altInt;
    bool holds;
  };
  const TCase cases[] = {
      {0, {}, 3, true},   {0, {}, 4, false}, {1, {}, 4, true},   {1, {}, 3, false}, {2, {}, 3, true},
      {2, {}, 2, false},  {3, {}, 4, true},  {3, {}, 3, false},  {4, {}, 3, true},  {4, {}, 4, false},
      {5, {}, 2, true},   {5, {}, 3, false}, {0, five, 3, false}, {3, five, 0, true}, {9, {}, 99, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << " " << c.altInt << " " << !c.altLink.IsEmpty());
    trace.SetInt(F::ValueInt, 0);
    // Part 5 starts the else branch and part 6 closes the block, so exactly one of the two marks
    // may run; 3 would mean that both did.
    Run({{69, c.operation, c.altInt, 0, three, c.altLink}, Mark(1), {5}, Mark(2), {6}});
    EXPECT_EQ(ValueOfInt(trace), c.holds ? 1 : 2);
    Removal();
  }
}

// Results are cut to their low 32 bits: 65536 * 65536 is 2 to the 32nd and leaves 0, and INT_MAX +
// 1 becomes INT_MIN. Division by zero and INT_MIN / -1 keep the old value and warn. For the
// latter, wrapping would give the same number, so the warning is what tells the two apart.
TEST_F(FlowPartsTest, SetValueComputesIn64BitsAndWrapsTo32) {
  TCorObjRef operand = NewValue(4);
  struct TCase {
    const char* name;
    int start;
    int operation;
    int altInt;
    bool useLink;
    int result;
    bool warns;
  };
  const TCase cases[] = {
      {"set", 7, 0, 3, false, 3, false},
      {"add a value", 7, 1, 0, true, 11, false},
      {"subtract", 7, 2, 10, false, -3, false},
      {"multiply", 7, 3, 6, false, 42, false},
      {"divide toward zero", -7, 4, 2, false, -3, false},
      {"division by zero", 7, 4, 0, false, 7, true},
      {"INT_MIN / -1", INT_MIN, 4, -1, false, INT_MIN, true},
      {"add wraps", INT_MAX, 1, 1, false, INT_MIN, false},
      {"multiply wraps", 65536, 3, 65536, false, 0, false},
      {"another operation", 7, 5, 1, false, 7, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCorObjRef value = NewValue(c.start, "target");
    TLogCapture log;
    Run({{70, c.operation, c.altInt, 0, value, c.useLink ? operand : TCorObjRef()}});
    EXPECT_EQ(ValueOfInt(value), c.result);
    // The float field has to follow the integer, also where the operation leaves the value as it
    // was.
    EXPECT_EQ(value.GetFloat(F::ValueFloat), static_cast<float>(c.result));
    EXPECT_EQ(log.Contains("Value 'target' in 'Set value' action part of action 'action'"), c.warns);
    Removal();
  }
  TLogCapture log;
  // A part without a value link: the warning shows an empty name. Its data id is read from the
  // first running entry, which is this action because the removal at the end of each round cleared
  // the earlier ones.
  Run({{70, 0, 1}});
  EXPECT_EQ(CountMessage(log, "Value '' in 'Set value' action part of action 'action' (data id: " +
                                  std::to_string(GetRunningActionList()[0]->GetDataObject().GetKey().objectId) +
                                  ") cannot be set because it is empty"),
            1);
}

TEST_F(FlowPartsTest, RandomValuesUseTheEngineGenerator) {
  TCorObjRef value = NewValue(0);
  EngineRandomSeed(42);
  // Takes the first number after the seed; seeding again lets the part draw the same one. Both
  // bounds are included, so 10 to 20 has 20 - 10 + 1 = 11 results. The reversed bounds 6 and 5
  // used further down give 5 - 6 + 1 = 0, which cannot be a divisor.
  const int expected = 10 + EngineRandom() % 11;
  EngineRandomSeed(42);
  Run({{83, 10, 20, 0, value}});
  EXPECT_EQ(ValueOfInt(value), expected);
  Removal();
  // A range of 0 counts as 1: min + r % 1.
  Run({{83, 6, 5, 0, value}});
  EXPECT_EQ(ValueOfInt(value), 6);
}

// Answers the language question with whatever id the test has set; it starts with -1 until then.
class TLanguage : public TTextLanguageHooks {
 public:
  int id = -1;
  int CurrentLanguageId() override { return id; }
};

TEST_F(FlowPartsTest, IfLanguageAsksForTheCurrentLanguage) {
  TCorObjRef german = game.CreateObject(T::Languages, game.GetGameObjectRef(), F::GameLanguages, false);
  TCorObjRef french = game.CreateObject(T::Languages, game.GetGameObjectRef(), F::GameLanguages, false);
  TLanguage language;
  // Declared after language, so it is destroyed first and the hooks object outlives its
  // installation.
  const TScopedHooks installed(&InstallTextLanguageHooks, &language);
  language.id = german.GetKey().objectId;
  // The empty reference stands for a part with no language chosen, which does not hold, unlike an
  // empty condition link in the condition test.
  for (const TCorObjRef& asked : {german, french, TCorObjRef()}) {
    trace.SetInt(F::ValueInt, 0);
    Run({{92, 0, 0, 0, asked}, Mark(1), {6}});
    EXPECT_EQ(ValueOfInt(trace), asked.Equals(german) ? 1 : 0);
    Removal();
  }
}

TEST_F(FlowPartsTest, SavegameTestsWithoutAGameControlFail) {
  for (int kind = 0; kind < 5; ++kind) {
    trace.SetInt(F::ValueInt, 0);
    Run({{123, kind, 3}, Mark(1), {6}});
    // Another Int holds.
    EXPECT_EQ(ValueOfInt(trace), kind == 4 ? 1 : 0) << kind;
    Removal();
  }
}

TEST_F(FlowPartsTest, ConditionsChangeAndAreTested) {
  TCorObjRef condition = NewCondition(false);
  TCorObjRef fixed = NewCondition(true);
  fixed.SetBool(F::ConditionIsVariable, false);
  // The rows build on each other and must stay in this order, starting from false: 0 sets true, 2
  // flips to false and back to true, 1 sets false, and 7 changes nothing.
  const std::pair<int, bool> changes[] = {{0, true}, {2, false}, {2, true}, {1, false}, {7, false}};
  for (const auto& [operation, after] : changes) {
    // The second part tries to clear a condition that is true but not variable; it must stay true.
    Run({{139, operation, 0, 0, condition}, {139, 1, 0, 0, fixed}});
    EXPECT_EQ(condition.GetBool(F::ConditionValue), after) << operation;
    EXPECT_TRUE(fixed.GetBool(F::ConditionValue));
    Removal();
  }
  for (bool value : {true, false}) {
    condition.SetBool(F::ConditionValue, value);
    for (int operation : {0, 1}) {
      trace.SetInt(F::ValueInt, 0);
      Run({{140, operation, 0, 0, condition}, Mark(1), {6}});
      // Operation 0 asks for true and 1 for false, so a false condition tested with 1 holds and
      // the mark runs.
      EXPECT_EQ(ValueOfInt(trace), value == (operation == 0) ? 1 : 0);
      Removal();
    }
  }
  // An empty condition is true.
  trace.SetInt(F::ValueInt, 0);
  Run({{140, 0}, Mark(1), {6}});
  EXPECT_EQ(ValueOfInt(trace), 1);
}

// Operation 0 remembers the value of the first call and waits until it differs. Operations 1 to 6
// compare with the integer at each call and wait while the comparison holds: with "while greater"
// and 5, a value of 6 waits and 5 goes on. Another operation does not wait.
TEST_F(FlowPartsTest, WaitingForAValue) {
  struct TCase {
    const char* name;
    int operation;
    int altInt;
    int start;
    int later;  // the value the next frame sees
    bool waitsAtFirst;
    bool waitsLater;
  };
  const TCase cases[] = {
      {"until it changes", 0, 0, 3, 4, true, false},
      {"while it stays", 0, 0, 3, 3, true, true},
      {"while it differs", 1, 5, 3, 5, true, false},
      {"while it equals", 2, 5, 5, 6, true, false},
      {"while greater", 3, 5, 6, 5, true, false},
      {"while at least", 4, 5, 5, 4, true, false},
      {"while less", 5, 5, 4, 5, true, false},
      {"while at most", 6, 5, 5, 6, true, false},
      {"no wait", 6, 5, 6, 6, false, false},
      {"another Int", 7, 5, 6, 6, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCorObjRef value = NewValue(c.start);
    TGAction* entry = Run({{164, c.operation, c.altInt, 0, value}});
    EXPECT_EQ(entry->IsFinished(), !c.waitsAtFirst);
    if (c.operation == 0) {
      EXPECT_EQ(entry->GetActiveObject().GetInt(F::ActionSavedValue), c.start);
    }
    value.SetInt(F::ValueInt, c.later);
    Frame();
    EXPECT_EQ(entry->IsFinished(), !c.waitsLater);
    // The end of a wait must also clear the started flag.
    if (entry->IsFinished()) {
      EXPECT_FALSE(Started(entry));
    }
    Removal();
  }
  // Skip mode never waits.
  TCorObjRef value = NewValue(1);
  TGAction* entry = Run({{164, 0, 0, 0, value}});
  ExecuteActionParts(entry, 0, true, nullptr);
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_FALSE(Started(entry));
}

TEST_F(FlowPartsTest, WaitingForACondition) {
  struct TCase {
    int operation;
    bool start;
    bool later;
    bool waitsAtFirst;
    bool waitsLater;
  };
  // Operation 0 goes on waiting while the condition stays false, 1 waits for true, 2 waits for
  // false, and 3 does not wait at all.
  const TCase cases[] = {
      {0, false, false, true, true}, {0, false, true, true, false}, {1, false, true, true, false},
      {1, true, true, false, false}, {2, true, false, true, false}, {3, true, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << c.start << c.later);
    TCorObjRef condition = NewCondition(c.start);
    TGAction* entry = Run({{165, c.operation, 0, 0, condition}});
    EXPECT_EQ(entry->IsFinished(), !c.waitsAtFirst);
    condition.SetBool(F::ConditionValue, c.later);
    Frame();
    EXPECT_EQ(entry->IsFinished(), !c.waitsLater);
    Removal();
  }
}

// The index that the savegame sees during a save, through the active copy's
// listener: advanced by one for a continue option, put back afterwards.
TEST_F(FlowPartsTest, SavegamePartsLeaveTheActionAsTheContinueOptionsSay) {
  struct TCase {
    const char* name;
    TPart part;
    // True only for a continue option with a bookmark number that is accepted. The rows set the
    // bounds: 99 still saves, while 100 and -1 do not and leave the index alone.
    bool saves;  // the index moves around the save
  };
  const TCase cases[] = {
      {"bookmark, option 0", {145, 1, 3, 0}, false},
      {"bookmark, continue", {145, 1, 3, 1}, true},
      {"bookmark 99", {145, 1, 99, 1}, true},
      {"bookmark 100 saves nothing", {145, 1, 100, 1}, false},
      {"a negative bookmark saves nothing", {145, 1, -1, 1}, false},
      {"selected savegame, option 0", {146, 1, 0}, false},
      {"selected savegame, continue", {146, 1, 1}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    trace.SetInt(F::ValueInt, 0);
    TGAction* entry = AddRunningAction(MakeAction({{170}, c.part, Mark(1)}));
    Frame();
    ASSERT_TRUE(entry->IsFinished());
    EXPECT_EQ(ValueOfInt(trace), 1);
    Removal();
    TGAction* again = AddRunningAction(MakeAction({{170}, c.part, Mark(1)}));
    std::vector<int> indexes;
    TFieldRecorder recorder;
    // Called on each field change of the active object, so the index is read at that moment and
    // moves that are undone within the same frame are caught too.
    recorder.onChange = [&](int field) {
      if (field == F::ActionActionPartIndex) indexes.push_back(Index(again));
    };
    again->GetActiveObject().Get()->AttachRuntimeObject(&recorder, false);
    Frame();
    // The recorder and the list it fills are locals of this round, so it must be detached before
    // they go out of scope.
    again->GetActiveObject().Get()->DetachRuntimeObject(&recorder);
    // The save part is at index 1. For the save the index goes to 2, the mark behind it, and back
    // to 1; then the normal advance to 2 and 3 follows. Without a save there is just the advance.
    const std::vector<int> expected = c.saves ? std::vector<int>{0, 1, 2, 1, 2, 3} : std::vector<int>{0, 1, 2, 3};
    EXPECT_EQ(indexes, expected);
    Removal();
  }
  // Loading stops the action, also for a bookmark number that loads nothing.
  for (int number : {3, 100}) {
    trace.SetInt(F::ValueInt, 0);
    // The index staying at 0 and the missing mark show that the action ended on the load part
    // itself.
    TGAction* entry = Run({{145, 0, number}, Mark(1)});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(Index(entry), 0);
    EXPECT_EQ(ValueOfInt(trace), 0);
    Removal();
  }
  TGAction* entry = Run({{146, 0}, Mark(1)});
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 0);
}

TEST_F(FlowPartsTest, ScriptsRunWithTheirActionAsCurrentAction) {
  TCorObjRef script = game.CreateObject(T::Scripts, game.GetGameObjectRef(), F::GameScriptLinks, false);
  // Without the line break the whole text would be a comment.
  script.SetString(F::ScriptScript, u"-- a comment<br/>seen = currentAction:getName()");
  // Part 137 runs the linked script and part 138 the text it carries itself; both must see the
  // action by its name "running".
  TGAction* entry = Run({{137, 0, 0, 0, script}, {138, 0, 0, 0, {}, {}, {}, u"-- x<br/>after = currentAction:getName()"}},
                        0, "running");
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(Global("seen"), "running");
  EXPECT_EQ(Global("after"), "running");
  // The action must be taken back after the run, so a later chunk finds an empty one. The result
  // is stored as 'yes' or 'no' because Global cannot show a boolean.
  ASSERT_TRUE(RunLuaString("emptyAfter = currentAction:isEmpty() and 'yes' or 'no'", "test"));
  EXPECT_EQ(Global("emptyAfter"), "yes");
  Removal();

  // Chunks are named after the key, table index first.
  script.SetString(F::ScriptScript, u"error('broken script')");
  TLogCapture log;
  TGAction* failing = Run({{137, 0, 0, 0, script}, {138, 0, 0, 0, {}, {}, {}, u"error('broken text')"}, Mark(1)});
  std::vector<TCorObjRef> parts;
  // Read in list order, so parts[1] is the part with the inline text, whose own key names its
  // chunk. The linked script's chunk uses the script's key instead.
  failing->GetDataObject().GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
  EXPECT_TRUE(log.Contains("(30," + std::to_string(script.GetKey().objectId) + ")\"]:1: broken script"));
  EXPECT_TRUE(log.Contains("(8," + std::to_string(parts[1].GetKey().objectId) + ")\"]:1: broken text"));
  // A failing chunk does not stop the action.
  EXPECT_EQ(ValueOfInt(trace), 1);
}

TEST_F(FlowPartsTest, IfLuaBooleanNeedsABooleanResult) {
  struct TCase {
    const WString code;
    int marks;
    bool complains;
  };
  // A chunk that returns a number, returns nothing or does not compile is reported and counts as
  // true, so the if branch runs. The row with the comment gives 2 only if its break becomes a new
  // line; otherwise the chunk would return nothing and give 1.
  const TCase cases[] = {
      {u"return true", 1, false},
      {u"return false", 2, false},
      {u"return currentAction:isEmpty()", 2, false},
      {u"-- x<br/>return 1 > 2", 2, false},
      {u"return 5", 1, true},
      {u"x = 1", 1, true},
      {u"return (", 1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WStringToUtf8(c.code));
    trace.SetInt(F::ValueInt, 0);
    TLogCapture log;
    Run({{163, 0, 0, 0, {}, {}, {}, c.code}, Mark(1), {5}, Mark(2), {6}});
    EXPECT_EQ(ValueOfInt(trace), c.marks);
    EXPECT_EQ(log.Contains("must return a boolean"), c.complains);
    Removal();
  }
  TLogCapture log;
  Run({{163, 0, 0, 0, {}, {}, {}, u"return 5"}});
  EXPECT_EQ(CountMessage(log, "Action part 'return 5' must return a boolean"), 1);
  // Neither results nor error messages of the chunks above may stay on the shared Lua stack, or it
  // would grow with the runs.
  EXPECT_EQ(LuaStackTop(), 0);
}

}  // namespace
}  // namespace action_test
