// What generated code needs of the parts of the program that are not built
// yet, as the tests (and the code benchmark) stand them in: the script call
// guard with its failure routines ("fail: ..." into the captured output,
// then back to the guard), a print native, a counting allocator for script
// memory, and the string and object-store natives entered in the import
// map under the names their owners will use.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <string>

#include "nemra/ast/ScriptObject.h"

// What the print natives and the failures wrote since the last TakeOutput.
std::string& ScriptOutput();
std::string TakeOutput();

extern "C" {
// Print(string), PrintInt(int), PrintLong(long), PrintFloat(float),
// PrintDouble(double), PrintBool(bool): one line each.
void StandInPrint(const void* string);
void StandInPrintInt(int32_t value);
void StandInPrintLong(int64_t value);
void StandInPrintFloat(float value);
void StandInPrintDouble(double value);
void StandInPrintBool(uint8_t value);
void StandInPrintWide(const void* wide);
// int's ToString(int): the decimal text, constructed in the result.
void StandInIntToString(void* result, int32_t value);
}

// Enters the stand-ins in the import map ("nullcheck_fail",
// "rangecheck_fail", "ScriptFail", "string::Init", "string::AddAssign",
// "wstring::Init", "wstring::AddAssign"); once a real owner registers, its
// address replaces them.
void RegisterRuntimeStandIns();

// Script memory through a counting allocator while it lives; the one before
// comes back when it goes, and what is still allocated then (what frames
// abandoned by a failure held) is freed.
class TCountingScriptAllocator {
 public:
  TCountingScriptAllocator();
  ~TCountingScriptAllocator();
  TCountingScriptAllocator(const TCountingScriptAllocator&) = delete;
  TCountingScriptAllocator& operator=(const TCountingScriptAllocator&) = delete;
  // Blocks allocated and not freed.
  int64_t Live() const;
  int64_t Allocated() const;

 private:
  TScriptAllocator m_previous;
};

// The call guard: runs the call; a failure inside it comes back here
// (false), after "fail: <message>" was written to the output.
namespace script_guard_detail {
sigjmp_buf* PushGuard(sigjmp_buf* buffer);
void PopGuard(sigjmp_buf* previous);
}  // namespace script_guard_detail

template <class F>
bool RunGuarded(F&& call) {
  sigjmp_buf buffer;
  sigjmp_buf* volatile previous = script_guard_detail::PushGuard(&buffer);
  if (sigsetjmp(buffer, 0) != 0) {
    script_guard_detail::PopGuard(previous);
    return false;
  }
  call();
  script_guard_detail::PopGuard(previous);
  return true;
}
