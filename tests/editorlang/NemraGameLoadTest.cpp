// What the Nemra editor stores, loaded the way the game loads its code at
// start (LinkGameScripts over the block containers), after the editor has
// used the front end's shared tables: a class and an action part's block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "NemraTestSupport.h"
#include "data/hooks/ScriptHooks.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/support/codegen/InlineOperators.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "support/LogCapture.h"

namespace nemra_lang_test {
namespace {

// The "if script" action part: its code returns bool.
constexpr int kScriptConditionPart = 171;

// The editor harness with the script runtime and the code generator
// installed, as the game has them when it loads its code.
class NemraGameLoad : public TNemraEditorTest {
 protected:
  NemraGameLoad() {
    ReleaseMirState();
    AddInlineOperators(api);
    RegisterRuntimeStandIns();
    InstallScriptRuntime();
    InstallCodeGenerator();
  }
  ~NemraGameLoad() override {
    root.reset();  // the editor's trees go first
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }
};

TEST_F(NemraGameLoad, TheGameCompilesWhatTheEditorStored) {
  TLogCapture log(LOG_INFO);
  // A class, edited into shape.
  service->SetContextObject(block.Get());
  SetText("class Greeter {\n  static int Twice(int n) { return n * 2; }\n}");
  TypeAtEnd("\n");
  TypeAtEnd("enum Mood { Calm, Angry }");
  ASSERT_TRUE(service->Scope()->diagnostics.empty());
  ASSERT_EQ(StoredCode()[0], '#');

  // An action part's block, in an editor of its own mode.
  TCorObjRef action = game.Add(SchemaTable::Actions, game.Game(), SchemaId::GameActions, "Check");
  TCorObjRef part = game.Add(SchemaTable::ActionParts, action, SchemaId::ActionActionParts, nullptr);
  part.SetInt(SchemaId::ActionPartCommand, kScriptConditionPart);
  TCorObjRef partCode = game.Add(SchemaTable::BlockContainers, part, -1, nullptr);
  Attach(TNemraServiceFlags::ActionPartBlock | TNemraServiceFlags::ReturnsBool, int32_t(part.GetKey().objectId));
  service->SetContextObject(partCode.Get());
  SetText("int x = 2 * 2;\nreturn x > 3;");
  ASSERT_TRUE(service->Scope()->diagnostics.empty()) << service->Scope()->diagnostics[0].message;

  // The game loads while the editor lives on (one thread, one after the
  // other).
  const TLinkedScripts linked = LinkGameScripts({block, partCode}, "");
  ASSERT_TRUE(linked.compiled) << log.Text();
  ClassDef* const* greeter = ScriptClassTable().Find(int16_t(InternName("Greeter")));
  ASSERT_NE(greeter, nullptr);
  EXPECT_NE(std::find(linked.classes.begin(), linked.classes.end(), *greeter), linked.classes.end());
  EXPECT_NE(EnumTable().Find(int16_t(InternName("Mood"))), nullptr);
  bool coroutine = false;
  void* function =
      GetNemraRuntimeHooks().FindActionPartFunction("__ap" + std::to_string(part.GetKey().objectId), coroutine);
  ASSERT_NE(function, nullptr);
  int64_t result = -1;
  ASSERT_TRUE(GetNemraRuntimeHooks().CallActionPartFunction(function, result));
  EXPECT_EQ(result, 1);

  // And the editor goes on.
  TypeAtEnd("\n");
  EXPECT_TRUE(service->Scope()->diagnostics.empty());
  EXPECT_EQ(RunOf("x", 1).colourClass, "knownglobal");
}

}  // namespace
}  // namespace nemra_lang_test
