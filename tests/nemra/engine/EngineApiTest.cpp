// The engine API's registration over the real game schema: what the tables
// hold after it, and snippets compiled against it.

#include "nemra/engine/EngineApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/hooks/ScriptHooks.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "support/LogCapture.h"

namespace {

class EngineApiTest : public testing::Test {
 protected:
  EngineApiTest() {
    RegisterEngineApi(&registry);
    registrationLines = log.Lines().size();
  }
  ~EngineApiTest() override {
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }

  // The lines logged at error level so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
      if (line.find("rror") != std::string::npos || line.find("fail") != std::string::npos) errors.push_back(line);
    }
    return errors;
  }

  // The lines logged since the registration.
  std::vector<std::string> LinesSince() const {
    std::vector<std::string> lines = log.Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(std::min(registrationLines, lines.size())));
    return lines;
  }

  TLogCapture log{LOG_INFO};
  TCorvantineGame registry;
  size_t registrationLines = 0;
};

int64_t Snippet(const std::string& source) { return static_cast<int64_t>(RunNemraSnippet(source)); }

TEST_F(EngineApiTest, SnippetsCompileAgainstTheRegisteredClasses) {
  EXPECT_EQ(Snippet("return 1 + 2;"), 3);
  EXPECT_EQ(Snippet("string s = \"abc\"; return s.Len;"), 3);
  EXPECT_EQ(Snippet("string s = \"a fox\"; if (s.Contains(\"fox\")) { return 1; } return 0;"), 1);
  EXPECT_EQ(Snippet("int[] a = new int[](4); a[2] = 7; return a[2] + a.Len;"), 11);
  EXPECT_EQ(Snippet("object o = null; if (o == null) { return 5; } return 0;"), 5);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

}  // namespace
