// The call guard's state, the failure routines, the script stack trace and
// the call variants (see the header), and the function table they read.

#include "nemra/runtime/frontend/CallGuard.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "base/Log.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/runtime/frontend/FunctionTable.h"

// [SECTION] Function table
std::vector<TFunctionRecord>& FunctionTable() {
  // Built on the first call, so code that runs during static initialisation can use the table too.
  static std::vector<TFunctionRecord> table;
  return table;
}

// Merges freshly generated code into the table. Pointers handed out earlier by FindFunctionRecord
// do not survive this call, since the vector may grow and is sorted again.
void AddFunctionRecords(std::span<const TGeneratedCode> generated) {
  std::vector<TFunctionRecord>& table = FunctionTable();
  std::unordered_set<const INode*> present;
  for (const TFunctionRecord& record : table) present.insert(record.function);
  for (const TGeneratedCode& code : generated) {
    // The order of the tests matters: an entry without code is skipped before its function enters
    // the set, so a later entry with code for the same function still gets in. A function already
    // listed keeps its first record.
    if (!code.function || code.codeStart == 0 || !present.insert(code.function).second) continue;
    table.push_back({nullptr, code.cls, code.function, code.codeSize, code.codeStart});
  }
  // FindFunctionRecord does a binary search, which needs ascending start addresses.
  std::sort(table.begin(), table.end(),
            [](const TFunctionRecord& a, const TFunctionRecord& b) { return a.codeStart < b.codeStart; });
}

// Maps a return address to the function whose code holds it, or null. The result points into the
// table and is good only until records are added or cleared.
const TFunctionRecord* FindFunctionRecord(uint64_t address) {
  const std::vector<TFunctionRecord>& table = FunctionTable();
  if (table.empty()) return nullptr;
  // The last record whose start is not above the address; the first one
  // when the address lies before every record.
  auto after = std::upper_bound(table.begin(), table.end(), address,
                                [](uint64_t a, const TFunctionRecord& record) { return a < record.codeStart; });
  const TFunctionRecord& record = after == table.begin() ? table.front() : *(after - 1);
  // Both ends are excluded. With start 0x1000 and size 0x40, 0x1001 to 0x103F match. A return
  // address follows a call instruction, so it cannot be the first byte of a function.
  if (address > record.codeStart && address < record.codeStart + static_cast<uint64_t>(record.codeSize)) {
    return &record;
  }
  return nullptr;
}

void ClearFunctionTable() { FunctionTable().clear(); }

// [SECTION] Guard state
TScriptGuardState& ScriptGuardState() {
  static TScriptGuardState state;
  return state;
}

namespace script_guard_detail {

// On success the caller owes one Leave with the same saved value. On refusal nothing has changed
// and saved is left as it was, so Leave must not be called.
bool Enter(sigjmp_buf* buffer, void*& saved) {
  TScriptGuardState& state = ScriptGuardState();
  if (state.depth >= kMaxGuardDepth) {
    LOG_ERR(u"script call refused: more than %d nested script calls", kMaxGuardDepth);
    return false;
  }
  saved = state.stackMarker;
  // The depth is raised before the store, so the first guard uses entry 1 and the ninth entry 9,
  // the last of the array.
  state.jumpStack[++state.depth] = buffer;
  return true;
}

void SetMarker(void* marker) { ScriptGuardState().stackMarker = marker; }

// Runs after a normal return and after a jump alike. JumpToGuard leaves the depth as it is, so
// this is where a failed guard is taken off the stack.
void Leave(void* saved) {
  TScriptGuardState& state = ScriptGuardState();
  if (state.depth > 0) state.jumpStack[state.depth--] = nullptr;
  state.stackMarker = saved;
}

}  // namespace script_guard_detail

// [SECTION] Stack trace
namespace {

// One line of a frame whose return address lies in the record's code.
void AppendFrame(std::string& trace, const TFunctionRecord& record, uint64_t address) {
  const uint64_t offset = address - record.codeStart;
  // These values stay when there is no line table or the offset lies before its first entry, and
  // the frame then reads "line -1+0".
  int32_t line = -1;
  uint64_t lineOffset = 0;
  if (record.lineTable) {
    for (const auto& [codeOffset, sourceLine] : *record.lineTable) {
      if (static_cast<uint64_t>(codeOffset) > offset) break;
      line = sourceLine;
      lineOffset = offset - static_cast<uint64_t>(codeOffset);
    }
  }
  const char* functionName = nullptr;
  if (record.function->kind == TNodeKind::FunctionDef) {
    functionName = GetInternedName(static_cast<const FunctionDef*>(record.function)->nameId);
  } else if (record.function->kind == TNodeKind::Function) {
    functionName = "<anonymous>";
  } else {
    // Leaves before anything is appended, so a node of another kind adds no partial line.
    return;
  }
  // Constructors have no name of their own: they are written as the class.
  if (functionName && !*functionName && record.cls) functionName = GetInternedName(record.cls->nameId);
  char suffix[96];
  std::snprintf(suffix, sizeof suffix, "+0x%" PRIx64 " line %d+%" PRIx64 "\n", offset, line, lineOffset);
  trace += record.cls ? GetInternedName(record.cls->nameId) : "";
  trace += "::";
  trace += functionName ? functionName : "";
  trace += suffix;
}

// The words of the machine stack from the marker down to this frame: a
// conservative scan that reads whatever the frames hold (redzones too).
__attribute__((no_sanitize("address"), noinline)) std::string ScanStack(const uint64_t* marker) {
  std::string trace;
  volatile uint64_t here = 0;
  const uint64_t* low = const_cast<const uint64_t*>(&here);
  // The stack grows downwards, so a marker at or below this frame leaves nothing to scan.
  if (!marker || marker <= low) return trace;
  for (const uint64_t* word = marker; word > low; --word) {
    const uint64_t value = *word;
    // Any word that falls inside known code counts as a frame, so a stale return address left in a
    // frame can add a line that is not an active call.
    if (const TFunctionRecord* record = FindFunctionRecord(value)) AppendFrame(trace, *record, value);
  }
  return trace;
}

[[noreturn]] void JumpToGuard() {
  TScriptGuardState& state = ScriptGuardState();
  if (state.depth <= 0 || !state.jumpStack[state.depth]) {
    LOG_ERR(u"script failure outside any script call: the player stops");
    std::abort();
  }
  // Lands in RunScriptGuarded, where sigsetjmp now returns 1. No destructor runs in the frames
  // jumped over, so callers must have released what they own.
  siglongjmp(*state.jumpStack[state.depth], 1);
}

[[noreturn]] void Fail(const char* text) {
  TScriptGuardState& state = ScriptGuardState();
  // The scan is done only when the error level is logged. The block also ends the life of the
  // trace string before the jump, which would otherwise skip its destructor and leak its memory.
  if (LogEnabled(LOG_ERROR)) {
    LogWithUtf8Arg(LOG_ERROR, u"fail: %s", text ? text : "");
    std::string trace = ScanStack(static_cast<const uint64_t*>(state.stackMarker));
    if (!trace.empty() && trace.back() == '\n') trace.pop_back();
    LogWithUtf8Arg(LOG_ERROR, u"%s", trace.c_str());
  }
  JumpToGuard();
}

}  // namespace

void RaiseScriptFailureAgain() { JumpToGuard(); }

std::string ScriptStackTrace() { return ScanStack(static_cast<const uint64_t*>(ScriptGuardState().stackMarker)); }

extern "C" {
void ScriptFail(const char* message) { Fail(message); }
void nullcheck_fail() { Fail("nullcheck fail"); }
void rangecheck_fail() { Fail("rangecheck fail"); }
}

void ScriptFailAgain() { JumpToGuard(); }

void MirFatalExit(const char* message) {
  std::fprintf(stderr, "%s\n", message ? message : "");
  std::exit(1);
}

void RegisterFailureImports() {
  RegisterNativeImport("nullcheck_fail", reinterpret_cast<void*>(&nullcheck_fail));
  RegisterNativeImport("rangecheck_fail", reinterpret_cast<void*>(&rangecheck_fail));
  RegisterNativeImport("ScriptFail", reinterpret_cast<void*>(&ScriptFail));
}

// [SECTION] Call variants
namespace {

template <class Call>
uint64_t Guarded(Call&& call) {
  uint64_t result = 0;
  // A failed or refused call gives 0, the same as a call that returned 0, so callers of the
  // variants cannot tell the two apart.
  if (!RunScriptGuarded([&] { result = call(); })) return 0;
  return result;
}

void* CallEntry(const FunctionDef& function) {
  return function.allocatingEntry ? function.allocatingEntry : function.entryPoint;
}

}  // namespace

uint64_t CallBody(const FunctionDef& function) {
  // A null entry point means there is no code to run; the call then yields 0 without opening a
  // guard.
  auto code = reinterpret_cast<uint64_t (*)()>(function.entryPoint);
  if (!code) return 0;
  return Guarded([&] { return code(); });
}

uint64_t CallBodyWithPair(const FunctionDef& function, void* a, void* b) {
  auto code = reinterpret_cast<void (*)(void*, void*)>(function.entryPoint);
  if (!code) return 0;
  // The compiled function returns nothing, so the lambda supplies the 64-bit value that Guarded
  // expects.
  Guarded([&] {
    code(a, b);
    return uint64_t{0};
  });
  return 0;
}

uint64_t CallBodyWithInt(const FunctionDef& function, void* a, int32_t n) {
  auto code = reinterpret_cast<void (*)(void*, int32_t)>(function.entryPoint);
  if (!code) return 0;
  Guarded([&] {
    code(a, n);
    return uint64_t{0};
  });
  return 0;
}

uint64_t Invoke(const FunctionDef& function) {
  auto code = reinterpret_cast<uint64_t (*)()>(CallEntry(function));
  if (!code) return 0;
  return Guarded([&] { return code(); });
}

uint64_t InvokeWithObject(const FunctionDef& function, void* object) {
  auto code = reinterpret_cast<uint64_t (*)(void*, void*)>(CallEntry(function));
  if (!code) return 0;
  return Guarded([&] { return code(nullptr, object); });
}

uint64_t InvokeWithArgs(const FunctionDef& function, int32_t count, const uint64_t* args) {
  void* entry = CallEntry(function);
  // The item must belong to the same entry that CallEntry chose, since the argument types are read
  // from it.
  auto* item = static_cast<MIR_item_t>(function.allocatingEntry ? function.allocatingItem : function.mirItem);
  if (!entry || !item || item->item_type != MIR_func_item) return 0;
  const MIR_func_t func = item->u.func;
  // The negative test comes first: cast to unsigned, -1 would become a huge count. Only the number
  // of arguments is checked, not whether the words fit their types.
  if (count < 0 || static_cast<uint32_t>(count) != func->nargs) {
    LOG_ERR(u"script call with %d arguments, its function takes %d", count, static_cast<int>(func->nargs));
    return 0;
  }
  // This vector lives in a frame outside the guard, so a failure that jumps back still lets it be
  // destroyed normally.
  std::vector<MIR_type_t> types(func->nargs);
  for (uint32_t i = 0; i < func->nargs; ++i) types[i] = func->vars->varr[i].type;
  // A function without results is passed as MIR_T_UNDEF; of several results only the first type is
  // used.
  const MIR_type_t result = func->nres ? func->res_types[0] : MIR_T_UNDEF;
  MIR_item_t proto = GetCallProtoItem(result, types.size(), types.data());
  MIR_context_t ctx = MirState().context;
  return Guarded([&] { return MIR_ff_call(ctx, proto, entry, types.size(), args); });
}

uint64_t CallGuarded(uint64_t (*function)()) {
  if (!function) return 0;
  return Guarded([&] { return function(); });
}
