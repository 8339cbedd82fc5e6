// The call guard around every call from the engine into compiled script code,
// and the failure routines that end a script call:
//
//   engine --RunScriptGuarded--> [guard d: jump buffer in the caller's frame]
//       --> compiled code --> nullcheck_fail / rangecheck_fail / ScriptFail
//             logs "fail: <message>" and the script stack trace, then jumps
//             back to guard d, whose call yields false (the call variants 0)
//
// The jump stack holds at most kMaxGuardDepth guards (entries 1 to 9; entry
// 0 stays empty): a tenth nested guard refuses its call with an error line
// and yields false, and a failure with no guard at all logs and aborts the
// process, as nothing could take the jump. A guard puts GuardStackMarker
// back to what it was when it ends, either way.
//
// Compiled frames have no unwind tables, so no C++ exception may cross one:
// a native that calls C++ code that may throw turns the exception into
// ScriptFail, raises a failure only with no destructor of its own pending,
// and calls back into script code under a guard of its own (cleaning up
// and raising again when that call failed). Main thread only, unlocked.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <string>

class ClassDef;
class FunctionDef;

inline constexpr int32_t kMaxGuardDepth = 9;

// The guards' shared state (ScriptJumpStack, GuardDepth, GuardStackMarker).
struct TScriptGuardState {
  sigjmp_buf* jumpStack[kMaxGuardDepth + 1] = {};
  int32_t depth = 0;
  void* stackMarker = nullptr;  // the frame of the most recent guard
};
TScriptGuardState& ScriptGuardState();

namespace script_guard_detail {
// Opens guard depth + 1 with the buffer; false (and an error line) when the
// stack is full. saved receives the marker to restore.
bool Enter(sigjmp_buf* buffer, void*& saved);
void SetMarker(void* marker);
void Leave(void* saved);
}  // namespace script_guard_detail

// Runs call() under a guard: true when it returned, false when a failure
// came back to the guard (or the guard was refused).
template <class F>
bool RunScriptGuarded(F&& call) {
  sigjmp_buf buffer;
  void* saved = nullptr;
  if (!script_guard_detail::Enter(&buffer, saved)) return false;
  if (sigsetjmp(buffer, 0) != 0) {
    script_guard_detail::Leave(saved);
    return false;
  }
  script_guard_detail::SetMarker(__builtin_frame_address(0));
  call();
  script_guard_detail::Leave(saved);
  return true;
}

extern "C" {
// Log "fail: <message>" (and "nullcheck fail", "rangecheck fail") with the
// stack trace at error level, then jump to the innermost guard.
[[noreturn]] void ScriptFail(const char* message);
[[noreturn]] void nullcheck_fail();
[[noreturn]] void rangecheck_fail();
}
// Jumps to the innermost guard without a log line: a failure that an inner
// guard caught (and logged) while foreign frames stood between it and the
// script call, raised again once those frames have returned.
[[noreturn]] void ScriptFailAgain();

// Jumps to the innermost guard without logging: a native that called
// script code under a guard of its own, saw it fail (the failure was
// logged then) and cleaned up passes the failure on.
[[noreturn]] void RaiseScriptFailureAgain();

// The script frames between the innermost guard and here, outermost first,
// one line each: "Class::Function+0x<offset> line <line>+<lineOffset>".
std::string ScriptStackTrace();

// "%s\n" to standard error, then exit code 1 (a growable array of the code
// generator could not be allocated).
[[noreturn]] void MirFatalExit(const char* message);

// [SECTION] Call variants: each runs one call under a guard; 0 after a failure.
// Own code: no arguments (the 64-bit result), two pointers or a pointer and
// an int (0 either way).
uint64_t CallBody(const FunctionDef& function);
uint64_t CallBodyWithPair(const FunctionDef& function, void* a, void* b);
uint64_t CallBodyWithInt(const FunctionDef& function, void* a, int32_t n);
// The call entry (a constructor's allocating entry, else the own code):
// none, a null pointer and one pointer, or the argument words laid out by
// the function's MIR prototype (integers and pointers as 64 bits, a float
// in the low 32 bits, a double as its 64 bits).
uint64_t Invoke(const FunctionDef& function);
uint64_t InvokeWithObject(const FunctionDef& function, void* object);
uint64_t InvokeWithArgs(const FunctionDef& function, int32_t count, const uint64_t* args);
// A plain native function pointer.
uint64_t CallGuarded(uint64_t (*function)());

// Enters the failure routines in the import map ("nullcheck_fail",
// "rangecheck_fail", "ScriptFail").
void RegisterFailureImports();
