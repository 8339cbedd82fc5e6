// The script cases (ScriptCases.h) compiled as a module on the registered
// engine API with the library's modules and run under the call guard:
// each prints what its case lists and nothing fails, or logs the messages
// its case lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryFixture.h"
#include "ScriptCases.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/treecreator/NemraTreeCreator.h"
#include "scene/EPhysicsSystem.h"

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

class TScriptCasesTest : public TLibraryTest, public testing::WithParamInterface<TScriptCase> {
 protected:
  TScriptCasesTest() { registrationLines = Logged().size(); }
  ~TScriptCasesTest() override { GetPhysicsSystem().GetWorld().SetGravity(b2Vec2(0.0f, 9.81f)); }

  // Compiles the case and runs Main.Run; false when it did not compile.
  bool CompileAndRun(const std::string& source) {
    if (source.find("class Main") == std::string::npos) return RunNemraSnippet(source) == 1;
    TNemraCompileContext context;
    const TNemraParseResult parsed = ParseScript(source, context);
    if (!parsed.ok || !CompileNemraModule(parsed, source)) return false;
    for (const auto& cls : parsed.unit->classes) {
      if (!cls || std::string_view(GetInternedName(cls->nameId)) != "Main") continue;
      for (const auto& function : cls->functions) {
        if (!function || std::string_view(GetInternedName(function->nameId)) != "Run") continue;
        EXPECT_NE(function->entryPoint, nullptr) << "Main.Run has no code";
        if (!function->entryPoint) return false;
        RunScriptGuarded([&] { reinterpret_cast<void (*)()>(function->entryPoint)(); });
        return true;
      }
    }
    ADD_FAILURE() << "no Main.Run";
    return false;
  }
  // The lines logged since the registration.
  std::vector<std::string> Since() const {
    const std::vector<std::string> lines = Logged();
    return std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(std::min(registrationLines, lines.size())),
                                    lines.end());
  }
  size_t registrationLines = 0;
};

TEST_P(TScriptCasesTest, PrintsOrReportsWhatItShould) {
  const TScriptCase& script = GetParam();
  const bool ran = CompileAndRun(script.source);
  const std::vector<std::string> lines = Since();
  std::string logged;
  for (const std::string& line : lines) logged += line + "\n";
  const std::vector<std::string> expected = SplitLines(script.expected);
  if (script.outcome == TScriptOutcome::Output) {
    ASSERT_TRUE(ran) << logged;
    // Every line logged is printed: a failure or a warning shows as a
    // line too many.
    EXPECT_EQ(lines, expected) << logged;
    return;
  }
  // Each message as often as the case lists it, inside the lines logged.
  for (const std::string& message : expected) {
    const auto wanted = std::count(expected.begin(), expected.end(), message);
    const auto found = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(message) != std::string::npos;
    });
    EXPECT_EQ(found, wanted) << message << "\n" << logged;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TScriptCasesTest, testing::ValuesIn(kScriptCases),
                         [](const testing::TestParamInfo<TScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
