// The fixture of the engine natives' tests: the graphics tests' game (a
// registry built in memory, a game control over it serving the scripts,
// the recording device) with the Nemra runtime installed over the same
// registry, so that wrappers and counted references work; the log captured.
// TFakeFunction is a script function value made in the test: the header,
// a native method table whose slot 1 (the invoke slot) is the test's.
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
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

namespace engine_test {

// A script string value that cleans up after itself.
struct TScriptText {
  alignas(8) unsigned char bytes[kScriptStringSize] = {};
  explicit TScriptText(const std::string& text = std::string()) { StringInitChar(bytes, text.c_str()); }
  ~TScriptText() { StringCleanUp(bytes); }
  TScriptText(const TScriptText&) = delete;
  TScriptText& operator=(const TScriptText&) = delete;
  void* Get() { return bytes; }
};

// A script object of the test: the header and a word; slot 0 counts its
// destructions, slot 1 is the invoke function given.
struct TFakeFunction {
  void* table;
  uint64_t count;
  uint64_t word;

  static inline int destroyed = 0;
  static void Destroy(void* object, int32_t flag) {
    ++destroyed;
    if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
  }
};

class TFakeFunctionClass {
 public:
  explicit TFakeFunctionClass(void* invoke) {
    m_table.Set(0, reinterpret_cast<void*>(&TFakeFunction::Destroy));
    m_table.Set(1, invoke);
  }
  // A new object (count 1) in script memory.
  void* New(uint64_t word = 0) {
    auto* object = static_cast<TFakeFunction*>(AllocateScriptMemory(sizeof(TFakeFunction)));
    *object = {m_table.Table(), kStrongRefUnit, word};
    return object;
  }

 private:
  TNativeTable<2> m_table;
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
