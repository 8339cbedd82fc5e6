// The action interpreter running the game's compiled Nemra parts: block
// containers holding "#" + a module of the parts' blocks, compiled and
// linked as at the game's start, then the actions run frame by frame with
// the runtime's real hooks and guard.
#include "ActionTestSupport.h"
#include "nemra/codegen/TreeStream.h"
#include "nemra/runtime/LoggedLines.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/RuntimeFixture.h"
#include "nemra/runtime/frontend/Modules.h"

namespace action_test {
namespace {

class CompiledActionPartsTest : public TActionTest {
 protected:
  CompiledActionPartsTest() { trace = NewValue(0, "trace"); }

  // A part of the command whose block container holds the block's module.
  TCorObjRef AddScriptPart(TCorObjRef& action, int command, const std::string& block) {
    TCorObjRef part = AddPart(action, {command});
    ScopeContext errors;
    blocks.push_back(ParseBlock(block, errors));
    EXPECT_TRUE(blocks.back()) << block;
    std::string payload;
    const std::vector<const INode*> nodes{blocks.back().get()};
    EXPECT_TRUE(WriteTreeStream(nodes, payload));
    TCorObjRef container = game.CreateObject(T::BlockContainers, part, -1, false);
    container.SetStringBuffer(F::BlockContainerCode, TUtf8Buffer(("#" + WriteModuleEnvelope(payload)).c_str()));
    containers.push_back(container);
    return part;
  }
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  int Marks() { return ValueOfInt(trace); }

  TTestScriptRuntime runtime;
  TLogCapture log{LOG_INFO};
  TCorObjRef trace;
  std::vector<std::unique_ptr<BlockNode>> blocks;
  std::vector<TCorObjRef> containers;
};

TEST_F(CompiledActionPartsTest, ConditionsAndStatementsRunAsCompiled) {
  struct TCase {
    const char* condition;
    int marks;  // 1: the if branch, 2: the else branch
  };
  const TCase cases[] = {
      {"return 2 > 1;", 1},
      {"int n = 3; return n * 2 == 7;", 2},
  };
  std::vector<TCorObjRef> actions;
  for (const TCase& c : cases) {
    TCorObjRef action = NewAction(c.condition);
    AddScriptPart(action, 171, c.condition);
    AddPart(action, Mark(1));
    AddPart(action, {5});
    AddPart(action, Mark(2));
    AddPart(action, {6});
    AddScriptPart(action, 172, std::string("Out.Text(\"after ") + (c.marks == 1 ? "if" : "else") + "\");");
    actions.push_back(action);
  }
  CompileAndLinkScripts(containers, std::string());
  for (size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(cases[i].condition);
    trace.SetInt(F::ValueInt, 0);
    TGAction* entry = AddRunningAction(actions[i]);
    Frame();
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(Marks(), cases[i].marks);
    EXPECT_EQ(TakeOutput(), std::string("after ") + (cases[i].marks == 1 ? "if" : "else") + "\n");
    Removal();
  }
}

TEST_F(CompiledActionPartsTest, AFailingPartLogsItsFailureAndTheActionGoesOn) {
  TCorObjRef action = NewAction();
  AddScriptPart(action, 172, "int[] list = [1]; Out.Int(list[3]);");
  AddPart(action, Mark(1));
  TCorObjRef condition = NewAction("condition");
  AddScriptPart(condition, 171, "int[] list = [1]; return list[3] > 0;");
  AddPart(condition, Mark(1));
  AddPart(condition, {5});
  AddPart(condition, Mark(2));
  AddPart(condition, {6});
  CompileAndLinkScripts(containers, std::string());

  TGAction* entry = AddRunningAction(action);
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(Marks(), 1);
  EXPECT_TRUE(HasLoggedLine(log, "fail: rangecheck fail")) << log.Text();
  Removal();

  // A condition whose call fails is false; the next run calls it again.
  for (int round = 0; round < 2; ++round) {
    trace.SetInt(F::ValueInt, 0);
    entry = AddRunningAction(condition);
    Frame();
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_EQ(Marks(), 2);
    Removal();
  }
  EXPECT_EQ(log.Count("fail: rangecheck fail"), 3);
}

TEST_F(CompiledActionPartsTest, PartsWithoutCompiledCodeAreSkipped) {
  // A part whose code did not compile: the condition holds, the statement
  // does nothing.
  TCorObjRef action = NewAction();
  AddScriptPart(action, 171, "return missing > 0;");
  AddPart(action, Mark(1));
  AddPart(action, {6});
  AddScriptPart(action, 172, "Out.Text(missing);");
  AddPart(action, Mark(2));
  CompileAndLinkScripts(containers, std::string());
  EXPECT_TRUE(log.Contains("Can't resolve missing")) << log.Text();
  TGAction* entry = AddRunningAction(action);
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(Marks(), 3);
  EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
}  // namespace action_test
