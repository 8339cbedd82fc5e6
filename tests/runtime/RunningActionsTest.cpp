// The running-action list: adding and the index, stopping, the per-frame
// pass, removal, menus, savegames, the trace messages, the console report,
// the busy test and the mouse-kind table.

#include "runtime/RunningActions.h"

#include "ActionTestSupport.h"
#include "data/TCorvantine.h"

namespace action_test {
namespace {

// Drives the list of running actions through its free functions, with actions built in code from a
// few parts each. AddRunningAction turns a data action into an entry with its own row in
// ActiveActions, Frame lets the entries work through their parts, and Removal drops the finished
// ones. Finishing and dropping are separate steps, so a finished entry can still be inspected
// until the removal pass, but not after it. The list and the trace flags are global state, which
// the tests set and read directly.
class RunningActionsTest : public TActionTest {};

TEST_F(RunningActionsTest, AStartReturnsTheRunningEntryUntilTheRemovalPass) {
  TCorObjRef action = MakeAction({{170}}, "walk");
  TGAction* entry = AddRunningAction(action);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetActiveObject().GetKey().tableIndex, T::ActiveActions);
  EXPECT_EQ(entry->GetActiveObject().GetName(), u"walk");
  EXPECT_TRUE(entry->GetActiveObject().GetLink(F::ActionSavedObject).Equals(action));
  // Adding runs nothing: the part index stays at -1 until the first pass enters part 0.
  EXPECT_EQ(Index(entry), -1);
  EXPECT_TRUE(IsActionRunning(action));
  EXPECT_TRUE(FindRunningAction(action).Equals(entry->GetActiveObject()));

  EXPECT_EQ(AddRunningAction(action), entry);
  Frame();
  ASSERT_TRUE(entry->IsFinished());
  // Finished this frame: still the same entry, not restarted.
  EXPECT_EQ(AddRunningAction(action), entry);
  // The action has one part, number 0, so an index of 1 means the entry has moved past its last
  // part.
  EXPECT_EQ(Index(entry), 1);

  Removal();
  EXPECT_FALSE(IsActionRunning(action));
  // The active copy goes together with its entry; a row left behind here would outlive the action
  // it stands for.
  EXPECT_EQ(game.GetTableObjectCount(T::ActiveActions), 0);
  TGAction* again = AddRunningAction(action);
  ASSERT_NE(again, nullptr);
  // A new entry could lie at the old address, so the restart is shown by its state (not finished,
  // index -1) and not by comparing the two pointers.
  EXPECT_FALSE(again->IsFinished());
  EXPECT_EQ(Index(again), -1);
}

TEST_F(RunningActionsTest, AnEmptyReferenceAddsNothing) {
  EXPECT_EQ(AddRunningAction(TCorObjRef()), nullptr);
  EXPECT_TRUE(GetRunningActionList().empty());
}

TEST_F(RunningActionsTest, AnEntryAddedDuringThePassRunsInIt) {
  TCorObjRef counter = NewValue(0);
  TCorObjRef second = MakeAction({{70, 1, 5, 0, counter}}, "second");
  // Kind 148 without waiting only adds the called action.
  GameObject().SetBool(F::GameExecuteCalledActionImmediately, false);
  // The first part appends "second" behind this entry, and the same pass still reaches it: 0 + 1
  // from the first action + 5 from the second = 6. A pass that fixed its length beforehand would
  // leave the counter at 1.
  TGAction* first = Run({{148, 0, 0, 0, second}, {70, 1, 1, 0, counter}});
  EXPECT_TRUE(first->IsFinished());
  ASSERT_EQ(GetRunningActionList().size(), 2u);
  EXPECT_TRUE(GetRunningActionList()[1]->IsFinished());
  EXPECT_EQ(ValueOfInt(counter), 6);
}

TEST_F(RunningActionsTest, StopByDataOrByActiveCopyTakesTheFirstEntryThatIsNotFinished) {
  TCorObjRef a = MakeAction({{30, 1000}}, "a");
  TCorObjRef b = MakeAction({{30, 1000}}, "b");
  TGAction* ea = AddRunningAction(a);
  TGAction* eb = AddRunningAction(b);
  // The flag chooses what the reference is compared with: true for the data action, false for the
  // active copy. Stopping sets both finished and suspended, and leaves the entry in the list.
  StopRunningAction(a, true);
  EXPECT_TRUE(ea->IsFinished());
  EXPECT_TRUE(ea->IsSuspended());
  EXPECT_FALSE(eb->IsFinished());
  // The data action is not an active copy: nothing matches by copy.
  StopRunningAction(b, false);
  EXPECT_FALSE(eb->IsFinished());
  StopRunningAction(eb->GetActiveObject(), false);
  EXPECT_TRUE(eb->IsFinished());
}

TEST_F(RunningActionsTest, MenusSuspendAndContinueAllButEntriesChangingTheScene) {
  TGAction* waiting = AddRunningAction(MakeAction({{30, 1000}}, "waiting"));
  TGAction* changing = AddRunningAction(MakeAction({{30, 1000}}, "changing"));
  TGAction* finished = AddRunningAction(MakeAction({{30, 1000}}, "finished"));
  // Set by hand, since neither action really changes a scene. The three entries differ only in
  // these flags, so the flags alone decide who is suspended.
  changing->SetChangingScene(true);
  finished->SetFinished(true);
  SuspendActionsForMenu();
  EXPECT_TRUE(waiting->IsSuspended());
  EXPECT_FALSE(changing->IsSuspended());
  EXPECT_FALSE(finished->IsSuspended());

  // A suspended entry does not run.
  Frame(10);
  EXPECT_EQ(Index(waiting), -1);
  // The 10 ms frame brings this entry into its 1000 ms pause at part 0, while the suspended one
  // has not even entered its first part.
  EXPECT_EQ(Index(changing), 0);

  // The suspension is forced onto a finished entry to show that continuing passes over it instead
  // of clearing the flag everywhere.
  finished->SetSuspended(true);
  ContinueActionsAfterMenu();
  EXPECT_FALSE(waiting->IsSuspended());
  EXPECT_TRUE(finished->IsSuspended());
}

TEST_F(RunningActionsTest, TheRemovalPassKeepsTheOrderAndRebuildsTheIndex) {
  std::vector<TCorObjRef> actions;
  std::vector<TGAction*> entries;
  for (const char* name : {"a", "b", "c", "d"}) {
    actions.push_back(MakeAction({{30, 1000}}, name));
    entries.push_back(AddRunningAction(actions.back()));
  }
  // Taking out positions 0 and 2 moves both survivors, "b" from 1 to 0 and "d" from 3 to 1, so a
  // lookup still using old positions would miss them or give the wrong entry.
  entries[0]->SetFinished(true);
  entries[2]->SetFinished(true);
  Removal();
  ASSERT_EQ(GetRunningActionList().size(), 2u);
  EXPECT_EQ(GetRunningActionList()[0], entries[1]);
  EXPECT_EQ(GetRunningActionList()[1], entries[3]);
  EXPECT_FALSE(IsActionRunning(actions[0]));
  EXPECT_EQ(FindRunningEntry(actions[1]), entries[1]);
  EXPECT_EQ(FindRunningEntry(actions[3]), entries[3]);
  EXPECT_TRUE(FindRunningActionByActiveId(entries[3]->GetActiveObject().GetKey().objectId)
                  .Equals(entries[3]->GetActiveObject()));
  EXPECT_TRUE(FindRunningActionByName(u"b").Equals(entries[1]->GetActiveObject()));
  EXPECT_TRUE(FindRunningActionByName(u"a").IsEmpty());
  std::vector<TCorObjRef> active;
  GetRunningActiveObjects(active);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_TRUE(active[1].Equals(entries[3]->GetActiveObject()));
}

TEST_F(RunningActionsTest, SavingLeavesFinishedEntriesOutAndKeepsARunningPause) {
  TGAction* pausing = Run({{30, 1000}});
  Frame(300);
  ASSERT_EQ(pausing->GetPauseElapsed(), 300);
  TGAction* done = AddRunningAction(MakeAction({{30, 1000}}, "done"));
  done->SetFinished(true);
  PrepareRunningActionsForSave();
  // The elapsed time is kept in the entry while the action runs, so it has to be copied into the
  // row, or the 300 ms already waited would be lost on loading.
  EXPECT_EQ(pausing->GetActiveObject().GetInt(F::ActionPauseTime), 300);
  EXPECT_FALSE(pausing->GetActiveObject().Get()->IsTemporary());
  // The temporary mark is what keeps the row of a finished action out of the savegame.
  EXPECT_TRUE(done->GetActiveObject().Get()->IsTemporary());
}

TEST_F(RunningActionsTest, LoadingMarksThePresentEntriesAndRunsTheSavedCopies) {
  TCorObjRef counter = NewValue(0);
  TCorObjRef action = MakeAction({{30, 1000}, {70, 1, 1, 0, counter}}, "saved");
  TGAction* old = AddRunningAction(action);
  // The load replaced ActiveActions by what the savegame holds: a copy at
  // part 1 with the pause under way, and a row whose data action is gone.
  TCorObjRef(old->GetActiveObject()).RemoveObject();
  TCorObjRef copy = game.CreateActiveObject(T::ActiveActions, action);
  copy.SetInt(F::ActionActionPartIndex, 1);
  copy.SetInt(F::ActionPauseTime, 250);
  // With an empty data reference the row has nothing to run. Loading reports it by its own name
  // and active id and makes no entry that would keep the list from emptying below.
  TCorObjRef orphan = game.CreateActiveObject(T::ActiveActions, TCorObjRef());
  orphan.SetName(TUtf8Buffer("orphan"));
  g_traceFlags = kTraceActions;
  TLogCapture log;
  LoadRunningAction(game);
  // The old entry is only marked here. It stays until the removal pass, yet the lookup by data
  // action already has to give the loaded entry.
  EXPECT_TRUE(old->IsFinished());
  EXPECT_TRUE(log.Contains("Failed to load action: \"orphan\" (active id: " +
                           std::to_string(orphan.GetKey().objectId) + "). Could not find original action."));
  EXPECT_TRUE(log.Contains("Action loaded: \"saved\" (active id: " + std::to_string(copy.GetKey().objectId) +
                           ", data id: " + std::to_string(action.GetKey().objectId) + ")"));
  TGAction* loaded = FindRunningEntry(action);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, old);
  // Loading takes over the saved row itself instead of making another copy, so its active id stays
  // the same.
  EXPECT_TRUE(loaded->IsActiveObject(copy));
  EXPECT_EQ(loaded->GetPauseElapsed(), 250);
  Frame();
  Removal();
  EXPECT_EQ(ValueOfInt(counter), 1);
  EXPECT_TRUE(GetRunningActionList().empty());
}

// Every message of the list, with the actions trace bit on, and none of them
// with it off.
TEST_F(RunningActionsTest, MessagesAreWrittenOnlyWithTheActionsTraceBit) {
  for (bool traced : {true, false}) {
    SCOPED_TRACE(traced);
    g_traceFlags = traced ? kTraceActions : 0;
    TLogCapture log;
    TCorObjRef action = MakeAction({{30, 1000}}, "door");
    const std::string dataId = std::to_string(action.GetKey().objectId);
    TGAction* entry = AddRunningAction(action);
    const std::string activeId = std::to_string(entry->GetActiveObject().GetKey().objectId);
    AddRunningAction(action);
    AddRunningAction(TCorObjRef());
    SuspendActionsForMenu();
    ContinueActionsAfterMenu();
    StopRunningAction(action, true);
    // The first stop left the entry in the list but finished, so this one finds nothing to stop
    // and gives the "not running" message.
    StopRunningAction(action, true);
    const std::vector<std::string> expected = {
        "Action added: \"door\" (active id: " + activeId + ", data id: " + dataId + ")",
        "Action not added because it is already running: \"door\" (data id: " + dataId + ")",
        "Action not added because it is empty: \"\" (data id: -1)",
        "The following actions are stopped because changing from scene to a menu:",
        "\"door\" (active id: " + activeId + ", data id: " + dataId + ")",
        "---end of stopped actions---",
        "The following actions are continued because changing from menu to a scene:",
        "---end of continued actions---",
        "Action stopped: \"door\" (active id: " + activeId + ", data id: " + dataId + ")",
        "Action was not stopped because it is not running: \"door\" (data id: " + dataId + ")",
    };
    // Lines that begin with a quote name an action inside a block, and the same line stands in
    // both the stopped and the continued block: 1 + 1 = 2. The others come once, and with the bit
    // off the count is 0.
    for (const std::string& line : expected) EXPECT_EQ(CountMessage(log, line), traced ? 1 + (line[0] == '"') : 0) << line;
    // The stopped entry is still listed, so it is cleared before the next round adds its own
    // "door".
    ClearRunningActions();
  }
}

TEST_F(RunningActionsTest, TheConsoleReportNamesTheCurrentPart) {
  std::vector<WString> lines;
  DumpRunningActions(lines);
  EXPECT_EQ(lines, std::vector<WString>{u"No actions running"});

  TCorObjRef action = MakeAction({{170}, {30, 1000}}, "door");
  TGAction* entry = AddRunningAction(action);
  const int activeId = entry->GetActiveObject().GetKey().objectId;
  const int dataId = action.GetKey().objectId;
  lines.clear();
  DumpRunningActions(lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"Running Actions:");
  EXPECT_EQ(lines[1], FormatWString(u"Action \"door\" (active id: %d, data id: %d)", activeId, dataId));
  // The number shown is the part index plus one: -1 gives 0/2 before the first pass, and index 1
  // gives 2/2 after it.
  EXPECT_EQ(lines[2], u"Current action part: none (nr: 0/2)");
  EXPECT_EQ(lines[3], u"");

  Frame();
  std::vector<TCorObjRef> parts;
  action.GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
  // Named only after the action started, so the report must read the part's name when it is
  // written.
  parts[1].SetName(TUtf8Buffer("wait"));
  lines.clear();
  DumpRunningActions(lines);
  EXPECT_EQ(lines[2], FormatWString(u"Current action part: \"wait\" (id: %d, nr: 2/2)", parts[1].GetKey().objectId));
}

TEST_F(RunningActionsTest, BusyObjects) {
  TCorObjRef hero = NewCharacter();
  TCorObjRef scene = NewScene();
  TCorObjRef animation = game.CreateObject(T::Animations, NewObject(scene), F::ObjectAnimations, false);
  EXPECT_FALSE(IsObjectBusy(TCorObjRef()));
  EXPECT_FALSE(IsObjectBusy(hero));
  // State 4 makes a character busy and state 1 does not, so having some state set is not enough.
  hero.SetInt(F::CharacterAnimState, 4);
  EXPECT_TRUE(IsObjectBusy(hero));
  hero.SetInt(F::CharacterAnimState, 1);
  EXPECT_FALSE(IsObjectBusy(hero));
  // No animation runs yet.
  EXPECT_FALSE(IsObjectBusy(animation));
  EXPECT_FALSE(IsObjectBusy(scene));
}

TEST_F(RunningActionsTest, MouseKindsBecomeInteractionKinds) {
  // The position is the mouse kind and the value its interaction kind: kinds 3 and 4 both become
  // 1, kind 5 becomes 4.
  const int expected[] = {0, 0, 3, 1, 1, 4, 0, 0, 2, 2, 7, 7, 8, 9, 0, 0};
  for (int kind = 0; kind < 16; ++kind) {
    EXPECT_EQ(int32_t(MouseKindToInteraction(TMouseKind(kind))), expected[kind]) << kind;
  }
  // A negative kind must fall back to 0 and not be used as a position in a table.
  EXPECT_EQ(int32_t(MouseKindToInteraction(TMouseKind(-1))), 0);
}

}  // namespace
}  // namespace action_test
