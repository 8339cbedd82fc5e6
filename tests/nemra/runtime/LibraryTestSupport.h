// What the native library's tests share: string and wide values that clean
// up after themselves, arrays read back into vectors, a counted test object
// whose destructions are counted, a runner for a native call under the
// script guard, and a counting allocator that shows leaks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "support/LogCapture.h"
#include "LoggedLines.h"

// A constructed string value.
struct TStr {
  alignas(8) unsigned char value[kScriptStringSize];
  TStr(std::string_view text = {}) { ConstructString(value, text); }
  ~TStr() { StringCleanUp(value); }
  TStr(const TStr&) = delete;
  TStr& operator=(const TStr&) = delete;
  void* get() { return value; }
  std::string text() const { return std::string(StringText(value)); }
};

// Raw storage a native constructs a string into.
struct TResultStr {
  alignas(8) unsigned char value[kScriptStringSize];
  bool made = false;
  TResultStr() { std::memset(value, 0, sizeof value); }
  ~TResultStr() {
    if (made) StringCleanUp(value);
  }
  void* place() {
    made = true;
    return value;
  }
  std::string text() const { return std::string(StringText(value)); }
};

struct TWide {
  alignas(8) unsigned char value[kStringSize];
  TWide(std::u16string_view text = {}) { ConstructWide(value, text); }
  ~TWide() { WStringCleanUpValue(value); }
  TWide(const TWide&) = delete;
  TWide& operator=(const TWide&) = delete;
  void* get() { return value; }
  std::u16string text() const { return WideText(value); }
};

// A strong reference to a script object, released at the end.
struct TRef {
  void* object = nullptr;
  explicit TRef(void* made = nullptr) : object(made) {}
  ~TRef() { ReleaseStrongRef(object); }
  TRef(const TRef&) = delete;
  TRef& operator=(const TRef&) = delete;
  void* get() const { return object; }
  explicit operator bool() const { return object != nullptr; }
};

inline std::vector<int32_t> IntsOf(const void* array) {
  std::vector<int32_t> values;
  for (int64_t i = 0; i < ArrayLength(array); ++i) values.push_back(LoadAt<int32_t>(ArrayElements(array), i * 4));
  return values;
}
inline std::vector<std::string> StringsOf(const void* array) {
  std::vector<std::string> texts;
  for (int64_t i = 0; i < ArrayLength(array); ++i) {
    texts.emplace_back(StringText(ArrayElements(array) + i * kScriptStringSize));
  }
  return texts;
}
inline std::vector<std::u16string> WidesOf(const void* array) {
  std::vector<std::u16string> texts;
  for (int64_t i = 0; i < ArrayLength(array); ++i) texts.push_back(WideText(ArrayElements(array) + i * kStringSize));
  return texts;
}
inline uint32_t StrongCount(const void* object) {
  return static_cast<uint32_t>(CountWordOf(object) & kStrongRefMask);
}

// Counted test objects: the header and nothing else; destructions counted.
inline int& CountedDestructions() {
  static int count = 0;
  return count;
}
inline void DestroyCounted(void* object, int32_t flag) {
  ++CountedDestructions();
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}
inline void* NewCounted() {
  static void* const table = MakeNativeTable(&DestroyCounted);
  return NewNativeObject(table, kObjectHeaderSize);
}

// The library's tests: the log captured, script memory counted (nothing
// may be left at the end), and natives run under the script guard.
class TLibraryTest : public testing::Test {
 protected:
  TLibraryTest() : log(LOG_INFO) {}
  ~TLibraryTest() override { EXPECT_EQ(allocator.Live(), 0) << "script memory left over"; }

  template <class F>
  static bool Guarded(F&& call) {
    return RunScriptGuarded(static_cast<F&&>(call));
  }
  bool LoggedLine(const std::string& line) const { return HasLoggedLine(log, line); }

  TLogCapture log;
  TCountingScriptAllocator allocator;
};
