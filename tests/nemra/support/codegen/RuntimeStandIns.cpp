// The runtime stand-ins of the code generator's tests (see the header).

#include "nemra/support/codegen/RuntimeStandIns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "base/Log.h"
#include "base/WString.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// Collects what generated code prints and how it fails, and counts the script memory it uses.
// Print routines and failures append lines to one string, which TakeOutput hands over and empties.
// A failure writes its line first and then jumps to the buffer in g_guard, which RunGuarded sets
// before the call and restores after it. The block set and the counter are file-level state shared
// by the allocator functions and TCountingScriptAllocator, whose constructor resets them.
sigjmp_buf* g_guard = nullptr;
int64_t g_allocated = 0;
std::unordered_set<void*> g_liveBlocks;

void* CountingAllocate(size_t size) {
  // malloc(0) may return null, which would read as a failed allocation, so a size of 0 asks for
  // one byte.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory) {
    ++g_allocated;
    g_liveBlocks.insert(memory);
  }
  return memory;
}

void CountingFree(void* memory) {
  if (!memory) return;
  // The entry goes before the block does; a stale pointer left in the set would be freed again by
  // the allocator's destructor.
  g_liveBlocks.erase(memory);
  std::free(memory);
}

void AppendLine(const std::string& text) {
  ScriptOutput() += text;
  ScriptOutput() += '\n';
}

}  // namespace

std::string& ScriptOutput() {
  static std::string output;
  return output;
}

std::string TakeOutput() {
  std::string taken;
  taken.swap(ScriptOutput());
  return taken;
}

namespace script_guard_detail {
sigjmp_buf* PushGuard(sigjmp_buf* buffer) {
  // Handing back the earlier buffer lets guards nest: the inner RunGuarded restores it through
  // PopGuard on both of its ways out.
  sigjmp_buf* previous = g_guard;
  g_guard = buffer;
  return previous;
}
void PopGuard(sigjmp_buf* previous) { g_guard = previous; }
}  // namespace script_guard_detail

extern "C" {

[[noreturn]] void StandInScriptFail(const char* message) {
  AppendLine(std::string("fail: ") + (message ? message : ""));
  if (!g_guard) {
    std::fprintf(stderr, "script failure outside a guard: %s\n", message ? message : "");
    std::abort();
  }
  // The jump runs no destructors in the frames it leaves, so blocks they held stay in
  // g_liveBlocks. RunGuarded sees sigsetjmp return 1 and reports false.
  siglongjmp(*g_guard, 1);
}

[[noreturn]] void StandInNullCheckFail() { StandInScriptFail("nullcheck fail"); }
[[noreturn]] void StandInRangeCheckFail() { StandInScriptFail("rangecheck fail"); }

void StandInPrint(const void* string) { AppendLine(std::string(ScriptStringView(string))); }
void StandInPrintInt(int32_t value) { AppendLine(std::to_string(value)); }
void StandInPrintLong(int64_t value) { AppendLine(std::to_string(value)); }
void StandInPrintBool(uint8_t value) { AppendLine(value ? "true" : "false"); }
void StandInPrintWide(const void* wide) { AppendLine(WStringToUtf8(WStringView(wide))); }

void StandInPrintFloat(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  AppendLine(text);
}

void StandInPrintDouble(double value) {
  char text[64];
  // Ten significant digits without trailing zeros: 2.0 prints as 2, and 1.0 / 3 as 0.3333333333.
  std::snprintf(text, sizeof text, "%.10g", value);
  AppendLine(text);
}

void StandInIntToString(void* result, int32_t value) { StringInitChar(result, std::to_string(value).c_str()); }

}  // extern "C"

void RegisterRuntimeStandIns() {
  RegisterNativeImport("nullcheck_fail", reinterpret_cast<void*>(&StandInNullCheckFail));
  RegisterNativeImport("rangecheck_fail", reinterpret_cast<void*>(&StandInRangeCheckFail));
  RegisterNativeImport("ScriptFail", reinterpret_cast<void*>(&StandInScriptFail));
  RegisterNativeImport("string::Init", reinterpret_cast<void*>(&StringInit));
  RegisterNativeImport("string::AddAssign", reinterpret_cast<void*>(&StringAddAssign));
  RegisterNativeImport("wstring::Init", reinterpret_cast<void*>(&WStringInitEmpty));
  RegisterNativeImport("wstring::AddAssign", reinterpret_cast<void*>(&WStringAddAssignWide));
}

TCountingScriptAllocator::TCountingScriptAllocator()
    : m_previous(SetScriptAllocator(TScriptAllocator{&CountingAllocate, &CountingFree})) {
  g_allocated = 0;
  g_liveBlocks.clear();
}

TCountingScriptAllocator::~TCountingScriptAllocator() {
  // What frames abandoned by a failure held is never released: freed here.
  for (void* memory : g_liveBlocks) std::free(memory);
  g_liveBlocks.clear();
  SetScriptAllocator(m_previous);
}

int64_t TCountingScriptAllocator::Live() const { return static_cast<int64_t>(g_liveBlocks.size()); }
int64_t TCountingScriptAllocator::Allocated() const { return g_allocated; }
