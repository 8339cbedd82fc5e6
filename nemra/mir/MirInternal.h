// The MIR layer's own records behind mir.h: the context with its modules and
// memory, the extended item, function and module records, the table of
// instruction codes and error reporting. Shared by the files of nemra/mir/.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nemra/mir/mir.h"

namespace mir {

// [SECTION] Memory
// Bump allocation for names and instructions; everything goes with the context.
class TArena {
 public:
  void* Alloc(size_t bytes);
  const char* CopyString(const char* text);
  ~TArena();

 private:
  std::vector<char*> m_blocks;
  char* m_next = nullptr;
  size_t m_left = 0;
};

// [SECTION] Records
struct TMirModule;

struct TMirItem : MIR_item {
  bool noreturn = false;      // MIR_set_noreturn (imports)
  void* ffThunk = nullptr;    // MIR_ff_call's thunk (protos)
  bool failed = false;        // a function whose code could not be made
  void* codeStart = nullptr;  // func items: MIR_gen_code_range
  size_t codeSize = 0;
};

struct TMirFunc : MIR_func {
  std::vector<MIR_var_t> varList;  // arguments and registers; `vars` points here
  VARR(MIR_var_t) varArray{};
  bool finished = false;
};

enum class TModuleState : uint8_t { Open, Finished, Loaded, Linked, Generated };

struct TMirModule : MIR_module {
  TModuleState state = TModuleState::Open;
  bool failed = false;
  // Definitions (functions, bss, protos), imports and forwards by name.
  std::unordered_map<std::string_view, MIR_item_t> definitions;
  std::unordered_map<std::string_view, MIR_item_t> imports;
  std::unordered_map<std::string_view, MIR_item_t> forwards;
  std::vector<MIR_item_t> funcs;
  std::vector<void*> bssBlocks;
  void* code = nullptr;  // the module's block in the JIT runtime
};

inline TMirItem* Ex(MIR_item_t item) { return static_cast<TMirItem*>(item); }
inline TMirFunc* Ex(MIR_func_t func) { return static_cast<TMirFunc*>(func); }
inline TMirModule* Ex(MIR_module_t module) { return static_cast<TMirModule*>(module); }

// The item that a reference stands for: a forward's definition, else itself.
inline MIR_item_t Resolved(MIR_item_t item) {
  return item && item->item_type == MIR_forward_item && item->ref_def ? item->ref_def : item;
}

// [SECTION] Instruction codes
enum class TShape : uint8_t {
  Invalid,  // not implemented
  Unary,    // dst, src (moves, conversions, negations)
  Binary,   // dst, a, b (arithmetic, logic, shifts, comparisons)
  Jump,     // label
  Branch1,  // label, x (BT, BF)
  Branch2,  // label, a, b
  Call,
  Ret,
  Alloca,   // dst, size
  Label,
};

enum class TClass : uint8_t { Int, Float, Double };

enum class TOperation : uint8_t {
  None, Mov, I2F, I2D, F2I, D2I, F2D, D2F, Neg, Ext32,
  Add, Sub, Mul, Div, Mod, And, Or, Xor, Lsh, Rsh,
  Sqrt, Abs, Floor, Ceil, Trunc, Max, Min,  // the additions (F and D only)
  // The comparisons last (IsComparison).
  Eq, Ne, Lt, Le, Gt, Ge, Ult,
};

struct TCodeInfo {
  const char* name;
  TShape shape;
  TOperation operation;
  TClass in;      // the class of the inputs
  TClass out;     // the class of the result (comparisons: Int)
  bool narrow;    // ...S: works on the low 32 bits, result sign-extended
  bool internal;  // made by the generator's passes only (EXT32), refused from users
};

// By code; the entry at MIR_INSN_BOUND stands for every code out of range.
extern const TCodeInfo* const g_codeInfo;
inline const TCodeInfo& CodeInfo(MIR_insn_code_t code) {
  const unsigned at = static_cast<unsigned>(code);
  constexpr unsigned kBound = static_cast<unsigned>(MIR_INSN_BOUND);
  return g_codeInfo[at < kBound ? at : kBound];
}
bool IsComparison(TOperation operation);
// FFLOOR ... DTRUNC, which need SSE4.1.
bool IsRounding(MIR_insn_code_t code);
// Whether the machine has SSE4.1 (MirGen.cpp, from AsmJit's CPU detection).
bool HostHasSse41();

}  // namespace mir

// [SECTION] The context
struct MIR_context {
  mir::TArena arena;
  std::vector<std::unique_ptr<mir::TMirModule>> modules;
  std::vector<std::unique_ptr<mir::TMirItem>> items;
  std::vector<std::unique_ptr<mir::TMirFunc>> funcs;
  DLIST(MIR_module_t) moduleList{};
  mir::TMirModule* current = nullptr;
  MIR_item_t currentFunc = nullptr;
  std::vector<mir::TMirModule*> loadedUnlinked;
  unsigned optimizeLevel = 2;
  bool genInitialised = false;
  // Read by generated code at every division by zero.
  void (*divisionHandler)(void) = nullptr;
  std::vector<void*> thunks;  // MIR_ff_call's code in the JIT runtime
  uint64_t translations = 0;  // marks the labels of the function being read
  bool sse41 = false;         // the rounding additions may be used (MIR_set_sse41)
};

namespace mir {

// Logs "MIR: ..." at error level and marks `module` (the open module when
// null and a context is given) as failed: it gets no machine code.
void ReportError(MIR_context_t ctx, TMirModule* module, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The machine code of one module (MirGen.cpp); false, logged, on failure.
bool GenerateModule(MIR_context_t ctx, TMirModule* module);
// MIR_finish's release of the runtime's code (MirGen.cpp).
void ReleaseCode(MIR_context_t ctx);

}  // namespace mir
