// The fixture of the engine natives' tests: the graphics tests' game (a
// registry built in memory, a game control over it serving the scripts,
// the recording device) with the Nemra runtime installed over the same
// registry, so that wrappers and counted references work; the log captured.
// TFakeFunction is a script function value made in the test (the objects
// tests' fake object with the test's function in its invoke slot).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptHooks.h"
#include "lua/api/GraphicsTestSupport.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/ActionPartHooks.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/ObjectsFixture.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

namespace engine_test {

// A script function value of the test: slot 1 (the invoke slot) is the
// test's function.
using TFakeFunction = TFakeScriptObject;
class TFakeFunctionClass : public TFakeClass<2> {
 public:
  explicit TFakeFunctionClass(void* invoke) { table.Set(1, invoke); }
};

inline int StrongCount(const void* object) { return static_cast<int>(CountWordOf(object) & kStrongRefMask); }
inline uint64_t WordOf(const void* object) { return static_cast<const TFakeFunction*>(object)->word; }

// Holds the caller's reference of a new object and gives it up at the end.
class THeld {
 public:
  explicit THeld(void* object) : m_ref(TScriptRef::Adopt(object)) {}
  void* Get() const { return m_ref.Get(); }
  void Reset() { m_ref.Reset(); }

 private:
  TScriptRef m_ref;
};

class TEngineNativesTest : public graphics_test::TGraphicsTest {
 protected:
  TEngineNativesTest() : log(LOG_INFO) {
    InstallNemraRuntime(&game);
    UseGameControl();
    TFakeFunction::destroyed = 0;
  }
  ~TEngineNativesTest() override {
    ReleaseGameControl();
    ClearActionPartHooks();
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }

  TCorObjRef Add(int table, const TCorObjRef& parent, int field, const char* name) {
    TCorObjRef row = game.CreateObject(table, parent, field, true);
    if (name) row.SetName(TUtf8Buffer(name));
    return row;
  }
  // The wrapper of a data object, held for the test.
  static void* Wrapper(const TCorObjRef& object) { return GetCorObjWrapper(object); }

  std::vector<std::string> Logged() const { return LinesWithoutStamps(log); }
  bool LoggedLine(const std::string& line) const { return HasLoggedLine(log, line); }

  TLogCapture log;
};

}  // namespace engine_test
