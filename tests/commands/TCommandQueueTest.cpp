// Tests of the undo and redo queue: empty queues, pushes after undos, groups
// undone and redone as one.

#include "commands/framework/TCommandQueue.h"

#include <string>
#include <vector>

#include "CommandTestSupport.h"

using namespace command_test;

namespace {

// Every call of the queue's commands, in order ("run 1", "undo 2", ...).
std::vector<std::string> g_calls;
// Raised by the TTestCommand constructor and lowered by its destructor, so it shows whether the
// queue deletes what it discards. The fixture does not reset it, so the exact counts checked below
// also rely on earlier tests having freed their commands.
int g_liveCommands = 0;

class TTestCommand : public TCommand {
 public:
  explicit TTestCommand(int id = 0, bool succeeds = true) : m_id(id), m_succeeds(succeeds) { ++g_liveCommands; }
  ~TTestCommand() override { --g_liveCommands; }
  bool IsUndoable() const override { return true; }
  bool Run() override { return Execute(); }
  bool Execute() override { return Note("run"); }
  bool Undo() override { return Note("undo"); }
  void Discard() override { Note("discard"); }

 protected:
  int m_id;
  bool m_succeeds;

 private:
  // Logs before returning the preset result, so a command built to fail still appears in g_calls,
  // e.g. "undo 2".
  bool Note(const char* what) {
    g_calls.push_back(std::string(what) + " " + std::to_string(m_id));
    return m_succeeds;
  }
};

// undoable(id [, result]) from Lua: queued, and returns result when given.
class CmdUndoable : public TTestCommand {
 public:
  static constexpr char16_t kName[] = u"undoable";
  static void BuildSyntax(TArgSyntax& syntax) {
    syntax.AddArgument(kArgInt, true);
    syntax.AddArgument(kArgInt, false);
  }
  // Copies the arguments into members, so a later Execute() can repeat the command without the
  // parser. Without a second argument m_result stays 0.
  bool Run() override {
    m_id = m_parser.GetArgumentOrNone(0).GetInt();
    if (const TArgValue* result = m_parser.GetArgument(1)) m_result = result->GetInt();
    return Execute();
  }
  // The base result is ignored and success returned. 0 stands for no result: undoable(7, 42)
  // leaves 42 on the Lua stack, undoable(8) leaves nothing.
  bool Execute() override {
    TTestCommand::Execute();
    if (m_result != 0) {
      g_commandResult.SetInt(m_result);
      g_commandResult.PushToLua();
    }
    return true;
  }

 private:
  int m_result = 0;
};

int g_queueChanges = 0;

class TCommandQueueTest : public TCommandTest {
 protected:
  TCommandQueueTest() {
    g_calls.clear();
    g_queueChanges = 0;
    g_onCommandQueueChanged = [] { ++g_queueChanges; };
  }
  // Runs before the queue member is destroyed, so the global hook is already empty by then and
  // cannot carry over into another test.
  ~TCommandQueueTest() override { g_onCommandQueueChanged = nullptr; }

  // Queues a command without running it, so "run" shows up in g_calls only after a redo. The queue
  // owns the command: the returned pointer is good only until the queue discards it.
  TCommand* Push(int id, int marker = kGroupNone, bool succeeds = true) {
    auto* command = new TTestCommand(id, succeeds);
    command->SetGroupMarker(marker);
    queue.Push(command);
    return command;
  }

  TCommandQueue queue;
};

TEST_F(TCommandQueueTest, NothingToUndoOrRedo) {
  TLogCapture log;
  EXPECT_FALSE(queue.Undo());
  EXPECT_TRUE(log.Contains("No command to undo in queue."));
  EXPECT_FALSE(queue.Redo());
  EXPECT_TRUE(log.Contains("No command to redo in queue."));
  Push(1);
  EXPECT_FALSE(queue.Redo());
  // Neither a push nor a refused undo or redo reports a change.
  EXPECT_EQ(g_queueChanges, 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(TCommandQueueTest, APushAfterUndosDropsTheRedoTail) {
  Push(1);
  Push(2);
  Push(3);
  EXPECT_TRUE(queue.Undo());
  EXPECT_TRUE(queue.Undo());
  EXPECT_EQ(queue.GetCurrentPosition(), 0);
  Push(4);
  // The redo tail goes from its end: 3 is discarded before 2. Commands 1 and 4 remain, with 4
  // current at index 1.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"undo 3", "undo 2", "discard 3", "discard 2"}));
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue.GetCurrentPosition(), 1);
  EXPECT_EQ(g_liveCommands, 2);
  EXPECT_EQ(g_queueChanges, 2);
}

TEST_F(TCommandQueueTest, GroupsAreUndoneAndRedoneAsOne) {
  Push(1, kGroupFirst);
  Push(2);
  Push(3, kGroupLast);
  EXPECT_TRUE(queue.Undo());
  // -1 means that no command is current: everything in the queue is undone.
  EXPECT_EQ(queue.GetCurrentPosition(), -1);
  EXPECT_TRUE(queue.Redo());
  EXPECT_EQ(queue.GetCurrentPosition(), 2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"undo 3", "undo 2", "undo 1", "run 1", "run 2", "run 3"}));
  EXPECT_EQ(g_queueChanges, 2);

  // One failure inside a group does not stop the walk.
  queue.Clear();
  // Must follow Clear(), which itself logs a discard for each command it drops.
  g_calls.clear();
  Push(1, kGroupFirst);
  Push(2, kGroupNone, false);
  Push(3, kGroupLast);
  // The failure of command 2 shows only in the result; commands 3 and 1 are undone all the same.
  EXPECT_FALSE(queue.Undo());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"undo 3", "undo 2", "undo 1"}));
  EXPECT_FALSE(queue.Redo());
  EXPECT_EQ(queue.GetCurrentPosition(), 2);

  // A group closed without its first command stops at the queue's ends.
  queue.Clear();
  Push(1);
  Push(2, kGroupLast);
  EXPECT_TRUE(queue.Undo());
  EXPECT_EQ(queue.GetCurrentPosition(), -1);
  queue.Clear();
  Push(1, kGroupFirst);
  Push(2);
  // The group was never closed, so 2 is undone alone and 1 needs a second step. Redo starts at the
  // group's first command and runs on to the end, so a single call brings back both.
  EXPECT_TRUE(queue.Undo());
  EXPECT_TRUE(queue.Undo());
  EXPECT_TRUE(queue.Redo());
  EXPECT_EQ(queue.GetCurrentPosition(), 1);
}

TEST_F(TCommandQueueTest, EndGroupAndOpenGroup) {
  queue.EndGroup();  // empty: nothing
  TCommand* first = Push(1, kGroupFirst);
  EXPECT_EQ(queue.GetOpenGroup(), first);
  queue.EndGroup();
  // A group holding just its first command is dissolved: the marker goes back to none instead of
  // becoming kGroupLast.
  EXPECT_EQ(first->GetGroupMarker(), kGroupNone);
  EXPECT_EQ(queue.GetOpenGroup(), nullptr);

  first->SetGroupMarker(kGroupFirst);
  Push(2);
  TCommand* last = Push(3);
  queue.EndGroup();
  EXPECT_EQ(last->GetGroupMarker(), kGroupLast);
  EXPECT_EQ(queue.GetOpenGroup(), nullptr);

  queue.Clear();
  TCommand* lone = Push(4);
  queue.EndGroup();  // no group was opened
  EXPECT_EQ(lone->GetGroupMarker(), kGroupNone);
}

TEST_F(TCommandQueueTest, TextsAndRemoval) {
  Push(1)->SetCommandText(u"one");
  Push(2)->SetCommandText(u"two");
  Push(3)->SetCommandText(u"three");
  TLogCapture log;
  EXPECT_EQ(queue.GetCommandText(1), u"two");
  EXPECT_EQ(log.Text(), "");
  // Valid indexes are 0 to Count() - 1, here 0 to 2. Both 3 and -1 give the placeholder text and
  // log one line each.
  EXPECT_EQ(queue.GetCommandText(queue.Count()), u"NA");
  EXPECT_EQ(queue.GetCommandText(-1), u"NA");
  EXPECT_EQ(log.Count("Command-queue index out of bounds"), 2);

  queue.Undo();  // current: 1
  EXPECT_FALSE(queue.Remove(3));
  EXPECT_TRUE(queue.Remove(2));  // after the current position: it stays
  EXPECT_EQ(queue.GetCurrentPosition(), 1);
  // Removing an entry before the current one shifts the position from 1 to 0, so "two" stays
  // current. The removed command is discarded without being undone.
  EXPECT_TRUE(queue.Remove(0));
  EXPECT_EQ(queue.GetCurrentPosition(), 0);
  EXPECT_EQ(queue.GetCommandText(0), u"two");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"undo 3", "discard 3", "discard 1"}));

  g_calls.clear();
  Push(4);
  Push(5);
  queue.Undo();
  queue.DropRedo();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"undo 5", "discard 5"}));
  g_calls.clear();
  queue.Clear();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"discard 4", "discard 2"}));
  EXPECT_EQ(g_liveCommands, 0);
}

TEST_F(TCommandQueueTest, ExecuteCommandStringLabelsTheQueuedCommand) {
  RegisterCommand(L, TCommandDefinition{CmdUndoable::kName, RunCommandFromLua<CmdUndoable>, CmdUndoable::BuildSyntax});
  TArgValue* result = nullptr;
  EXPECT_TRUE(ExecuteCommandString(u"return undoable(7, 42)", &result, kGroupFirst, u"seven"));
  // The result points at the shared g_commandResult, not at a copy of its own.
  EXPECT_EQ(result, &g_commandResult);
  EXPECT_EQ(result->GetInt(), 42);
  EXPECT_EQ(lua_gettop(L), 1);  // the chunk's result stays
  lua_settop(L, 0);
  ASSERT_EQ(g_commandQueue->Count(), 1);
  TCommand* queued = g_commandQueue->GetCommand(0);
  EXPECT_EQ(queued->GetCommandText(), u"return undoable(7, 42)");
  EXPECT_EQ(queued->GetDescription(), u"seven");
  EXPECT_EQ(queued->GetGroupMarker(), kGroupFirst);
  EXPECT_EQ(g_queueChanges, 1);

  // Nothing queued: nothing labelled.
  EXPECT_TRUE(ExecuteCommandString(u"local x = 1", nullptr, kGroupLast, u"none"));
  // The chunk queued nothing, so kGroupLast must not land on the older command.
  EXPECT_EQ(queued->GetGroupMarker(), kGroupFirst);

  // A failing chunk keeps what it queued before the error, unlabelled.
  TLogCapture log;
  EXPECT_FALSE(ExecuteCommandString(u"undoable(8) error('stop')", &result, kGroupLast, u"eight"));
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("[string \"undoable(8) error('stop')\"]:1: stop"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Command string: undoable(8) error('stop')"), std::string::npos) << lines[1];
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_EQ(g_commandQueue->Count(), 2);
  EXPECT_EQ(g_commandQueue->GetCommand(1)->GetCommandText(), u"");
  // One change per ExecuteCommandString call so far, including the one that queued nothing and the
  // one that failed. The chunk below that does not compile adds another.
  EXPECT_EQ(g_queueChanges, 3);
  EXPECT_FALSE(ExecuteCommandString(u"undoable(", nullptr, kGroupNone, u""));
  EXPECT_EQ(g_queueChanges, 4);

  // Redo re-executes with the stored values; the shutdown discards the queue
  // from the last command to the first.
  EXPECT_TRUE(g_commandQueue->Undo());
  g_calls.clear();
  EXPECT_TRUE(g_commandQueue->Redo());
  // Only 8 was undone, since it carries no group marker, so only 8 runs again, with the id its
  // first Run() stored.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"run 8"}));
  lua_settop(L, 0);
  g_calls.clear();
  ShutdownCommands();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"discard 8", "discard 7"}));
  EXPECT_EQ(g_liveCommands, 0);
}

}  // namespace
