// The fixture of the library's tests: a game registry, the engine API
// registered with the library's modules that the program carries (the test
// program links them as corplayer does), the log captured at info level; the runtime
// released afterwards. Snippets run through RunNemraSnippet, classes
// compile through CompileNemraSource.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/LoggedLines.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "support/LogCapture.h"

class TLibraryTest : public testing::Test {
 protected:
  TLibraryTest() : log(LOG_INFO) { RegisterEngineApi(&registry); }
  ~TLibraryTest() override { ReleaseNemraRuntime(); }

  // The snippet's int result (0 when it does not compile or fails).
  static int32_t Run(const std::string& statements) { return static_cast<int32_t>(RunNemraSnippet(statements)); }
  // A static function of a compiled class, called under the guard; 0 and
  // a test failure when the class has none of that name.
  static int32_t CallStatic(const ClassDef& cls, std::string_view name) {
    for (const auto& function : cls.functions) {
      if (function && GetInternedName(function->nameId) == name) return static_cast<int32_t>(CallBody(*function));
    }
    ADD_FAILURE() << "no function " << name;
    return 0;
  }
  std::vector<std::string> Logged() const { return LinesWithoutStamps(log); }
  bool LoggedLine(const std::string& line) const { return HasLoggedLine(log, line); }
  int RangeCheckFailures() const {
    int n = 0;
    for (const std::string& line : Logged()) n += line == "fail: rangecheck fail" ? 1 : 0;
    return n;
  }
  // Whether any line says a script call failed.
  bool AnyFailure() const {
    for (const std::string& line : Logged()) {
      if (line.rfind("fail:", 0) == 0) return true;
    }
    return false;
  }

  TCorvantineGame registry;
  TLogCapture log;
};
