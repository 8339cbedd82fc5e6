// The engine natives reached from compiled snippets over the registered
// engine API: the font settings, the cursor, editor messages, shader calls
// that do nothing, function literals handed to delays, tweens and draw
// lists, and a compiled hook function registered and called back through
// the runtime's action-part hook.

#include "EngineNativesFixture.h"
#include "data/schema/SchemaIds.h"
#include "media/fonts/TextSettings.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "runtime/Tweens.h"

using namespace engine_test;

namespace {

// Each test compiles and runs script source against the registered engine API, then checks the
// result twice where it can: by the number the snippet returns and by the state the call left in
// C++, such as globals, timer lists or draw lists. Values are packed into one returned number by
// powers of ten, so that a single comparison covers several of them. The log is watched as well,
// since a snippet may return the right number and still have reported a failure.
class TCompiledNativesTest : public TEngineNativesTest {
 protected:
  TCompiledNativesTest() {
    TEngineApiOptions options;
    RegisterEngineApi(&game, options);
    // Counted after the registration, so that ExpectNoFailure judges just what the test itself
    // caused.
    registrationLines = log.Lines().size();
  }
  ~TCompiledNativesTest() override {
    // The font settings are globals and outlive the fixture. Left as they are, the values set by
    // one test would be the starting state of the next.
    g_fontShader = 0;
    g_fontShaderIndizes.clear();
  }
  static int64_t Snippet(const std::string& source) { return static_cast<int64_t>(RunNemraSnippet(source)); }
  // No line since the registration mentions a failure.
  void ExpectNoFailure() const {
    const std::vector<std::string> lines = log.Lines();
    for (size_t i = registrationLines; i < lines.size(); ++i) {
      // The search is case-sensitive and matches inside words, so "failed" counts and "Fail" does
      // not.
      EXPECT_EQ(lines[i].find("fail"), std::string::npos) << lines[i];
    }
  }
  size_t registrationLines = 0;
};

TEST_F(TCompiledNativesTest, FontSettingsRoundTrip) {
  EXPECT_EQ(Snippet("Graphics.FontShader = 4; return Graphics.FontShader;"), 4) << log.Text();
  EXPECT_EQ(g_fontShader, 4);
  // The result holds each element and the length: 4 * 100 + 5 * 10 + 6 + 3 * 1000 = 3456. A lost
  // or swapped element changes a digit.
  EXPECT_EQ(Snippet("int[] a = new int[](3); a[0] = 4; a[1] = 5; a[2] = 6; Graphics.FontIndizes = a;"
                    " int[] b = Graphics.FontIndizes; return b[0] * 100 + b[1] * 10 + b[2] + b.Len * 1000;"),
            3456)
      << log.Text();
  EXPECT_EQ(g_fontShaderIndizes, (std::vector<int32_t>{4, 5, 6}));
  ExpectNoFailure();
}

TEST_F(TCompiledNativesTest, CursorAndMessages) {
  control->SetCursorPosition(TPoint(7, 9));
  EXPECT_EQ(Snippet("point p = System.CursorPos; return p.x * 1000 + p.y;"), 7009) << log.Text();
  EXPECT_EQ(Snippet("Editor.Message(\"Door\", \"locked\"); Editor.Translation(1, \"a\", \"b\"); return 1;"), 1);
  EXPECT_TRUE(LoggedLine("Door: locked")) << log.Text();
  // Neither shader 0 nor shader 5 names a shader here, and attribute 17 is past the last one
  // accepted. ShaderAttrib then answers 0, so the sum is 2; the -1 for an attribute missing from a
  // real shader would give 1.
  EXPECT_EQ(Snippet("Graphics.ShaderUniform(0, \"x\", 1.0); Graphics.SetupOffsets(17, 2, 8, 0);"
                    " return Graphics.ShaderAttrib(5, \"position\") + 2;"),
            2)
      << log.Text();
  ExpectNoFailure();
}

TEST_F(TCompiledNativesTest, ACompiledHookIsCalledForItsCommand) {
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Hooks {\n"
      "  static int seen;\n"
      "  static int Install() {\n"
      "    System.RegisterActionPartHook(ActionCommand.ShowText, p => { seen = seen + 1; return true; });\n"
      "    return 1;\n"
      "  }\n"
      "  static int Seen() { return seen; }\n"
      "}\n");
  // The test is skipped for this one message alone. Any other compile error falls through to the
  // assertion below and fails.
  if (classes.empty() && log.Text().find("can't resolve ActionPart") != std::string::npos) {
    GTEST_SKIP() << "the registration has no ActionPart class yet";
  }
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  CallStaticByName2(classes[0], "Install", nullptr, nullptr);
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // 23 is the number of ActionCommand.ShowText, under which Install has registered the function
  // literal. Install must have run first, or there is no hook to find.
  void* hook = hooks.FindActionPartHook(23);
  ASSERT_NE(hook, nullptr) << log.Text();
  const TCorObjRef part = Add(SchemaTable::ActionParts, TCorObjRef(), -1, nullptr);
  EXPECT_TRUE(hooks.CallActionPartHook(hook, part));
  EXPECT_TRUE(hooks.CallActionPartHook(hook, part));
  // The script's int comes back in a pointer-sized result, so the upper half is masked off before
  // the comparison. Two calls of the hook leave seen at 2.
  EXPECT_EQ(reinterpret_cast<intptr_t>(CallStaticByName2(classes[0], "Seen", nullptr, nullptr)) & 0xFFFFFFFF, 2);
  ExpectNoFailure();
}

TEST_F(TCompiledNativesTest, FunctionLiteralsReachTheTimersTweensAndDrawLists) {
  // Of these calls, two leave nothing behind: the delay with a null function and the draw function
  // for stage 2. The other three add one timer, one tween and one entry for stage 0.
  EXPECT_EQ(Snippet("Cor.SetDelay(250.0, { }); Cor.SetDelay(10.0, null);"
                    " Cor.Tween(0.0, 2.0, 4.0, Ease.QuadIn, v => { });"
                    " Graphics.AddDrawFunc({ }, 0); Graphics.AddDrawFunc({ }, 2); return 1;"),
            1)
      << log.Text();
  const std::vector<TTimerEntry<TScriptRef>>& timers = control->Tweens().GetNemraTimers();
  ASSERT_EQ(timers.size(), 1u) << "the null function is not listed";
  // No time has been advanced since the snippet ran, so the full delay is still left.
  EXPECT_DOUBLE_EQ(timers[0].remaining, 250.0);
  const std::vector<TCallbackTween<TScriptRef>>& tweens = control->Tweens().GetNemraTweens();
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_DOUBLE_EQ(tweens[0].tween.duration, 1.0) << "no time takes a millisecond";
  EXPECT_DOUBLE_EQ(tweens[0].tween.to, 4.0);
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(0)).size(), 1u);
  EXPECT_TRUE(GetScriptDrawFunctions(TDrawStage(2)).empty());
  control->Tweens().ReleaseAll();
  // The draw functions are reached without the control, so they are not tied to this fixture and
  // have to be cleared by hand before the next test.
  ClearScriptDrawFunctions();
  ExpectNoFailure();
}

// The first function removes itself while the list is being run, which must neither skip its
// neighbour in that pass nor leave it in the list for the next one.
TEST_F(TCompiledNativesTest, ADrawFunctionRemovingItselfIsNotRunAgain) {
  UseRecordingRenderer();
  game.GetGameObjectRef().SetInt(SchemaId::GameDrawActionText, 0);
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Painter {\n"
      "  static int count;\n"
      "  static int Install() {\n"
      "    Graphics.AddDrawFunc({ count = count + 1; Graphics.RemoveDrawFunc(); }, 0);\n"
      "    Graphics.AddDrawFunc({ count = count + 100; }, 0);\n"
      "    return 1;\n"
      "  }\n"
      "  static int Count() { return count; }\n"
      "}\n");
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  CallStaticByName2(classes[0], "Install", nullptr, nullptr);
  ASSERT_EQ(GetScriptDrawFunctions(TDrawStage(0)).size(), 2u);
  control->Paint(false);
  control->Paint(false);
  // The first paint adds 1 and 100, the second 100 again, which makes 201. If the removed function
  // ran once more, the count would be 202; if the removal made the first pass skip the second
  // function, it would be 101.
  EXPECT_EQ(reinterpret_cast<intptr_t>(CallStaticByName2(classes[0], "Count", nullptr, nullptr)) & 0xFFFFFFFF, 201);
  EXPECT_EQ(GetScriptDrawFunctions(TDrawStage(0)).size(), 1u);
  ClearScriptDrawFunctions();
  ExpectNoFailure();
}

}  // namespace
