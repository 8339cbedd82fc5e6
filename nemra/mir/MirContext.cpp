// The building half of the MIR layer: contexts, modules and their items,
// functions, registers, instructions and operands, and the module lifecycle
// up to linking (finish: forwards bound; load: bss allocated; link: imports
// resolved). Machine code is MirGen.cpp's.
//
// [SECTION] Memory   [SECTION] Instruction codes   [SECTION] Errors
// [SECTION] Context and modules   [SECTION] Items   [SECTION] Instructions
// [SECTION] Operands   [SECTION] Lifecycle   [SECTION] Additions
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/Log.h"
#include "nemra/mir/MirInternal.h"

namespace mir {

// [SECTION] Memory
namespace {
// Builds the in-memory form of modules and hands out raw pointers to it, which stay good until
// MIR_finish. Items, functions and modules are heap objects owned by the context's vectors, while
// instructions, names and the plain C structs come from its arena. At most one module and one
// function are open at a time, and a module moves from open to finished, loaded and linked in that
// order. Errors are logged and mark a module as failed, and the builders mostly go on with a
// harmless substitute. A constant table describes each instruction code, and the builders check
// operand counts against it.
constexpr size_t kArenaBlock = 64 * 1024;
constexpr size_t kArenaAlign = 16;
}  // namespace

// Serves requests from the front of the current block. One that does not fit starts a new block,
// and what was left of the old one is not used again. Nothing is freed singly: the memory lives as
// long as the arena.
void* TArena::Alloc(size_t bytes) {
  // Rounds up to a multiple of 16, so that m_next stays aligned for the next request: 20 becomes
  // 35 & ~15 = 32.
  bytes = (bytes + kArenaAlign - 1) & ~(kArenaAlign - 1);
  if (bytes > m_left) {
    // A request above 64 KiB gets a block of just its own size. Both choices are multiples of 16,
    // as aligned_alloc wants for this alignment.
    const size_t size = bytes > kArenaBlock ? bytes : kArenaBlock;
    char* block = static_cast<char*>(std::aligned_alloc(kArenaAlign, size));
    // On failure the current block is left as it was, so smaller requests can still be served from
    // it.
    if (!block) return nullptr;
    m_blocks.push_back(block);
    m_next = block;
    m_left = size;
  }
  void* at = m_next;
  m_next += bytes;
  m_left -= bytes;
  // Callers count on zeroed memory: NewInsn sets only the code and the operand count and leaves
  // the links null.
  std::memset(at, 0, bytes);
  return at;
}

// A null text gives null, which is how nameless bss and proto items keep a null name.
const char* TArena::CopyString(const char* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(Alloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

TArena::~TArena() {
  for (char* block : m_blocks) std::free(block);
}

// [SECTION] Instruction codes
namespace {

// Indexed by instruction code, so the order must be that of the MIR enum. The assertion below
// checks only the number of names, not their order.
const char* const kCodeNames[] = {
    "mov", "fmov", "dmov", "ldmov", "ext8", "ext16", "ext32", "uext8", "uext16", "uext32", "i2f", "i2d",
    "i2ld", "ui2f", "ui2d", "ui2ld", "f2i", "d2i", "ld2i", "f2d", "f2ld", "d2f", "d2ld", "ld2f", "ld2d", "neg",
    "negs", "fneg", "dneg", "ldneg", "add", "adds", "fadd", "dadd", "ldadd", "sub", "subs", "fsub", "dsub",
    "ldsub", "mul", "muls", "fmul", "dmul", "ldmul", "div", "divs", "udiv", "udivs", "fdiv", "ddiv", "lddiv",
    "mod", "mods", "umod", "umods", "and", "ands", "or", "ors", "xor", "xors", "lsh", "lshs", "rsh", "rshs",
    "ursh", "urshs", "eq", "eqs", "feq", "deq", "ldeq", "ne", "nes", "fne", "dne", "ldne", "lt", "lts", "ult",
    "ults", "flt", "dlt", "ldlt", "le", "les", "ule", "ules", "fle", "dle", "ldle", "gt", "gts", "ugt", "ugts",
    "fgt", "dgt", "ldgt", "ge", "ges", "uge", "uges", "fge", "dge", "ldge", "jmp", "bt", "bts", "bf", "bfs",
    "beq", "beqs", "fbeq", "dbeq", "ldbeq", "bne", "bnes", "fbne", "dbne", "ldbne", "blt", "blts", "ublt",
    "ublts", "fblt", "dblt", "ldblt", "ble", "bles", "uble", "ubles", "fble", "dble", "ldble", "bgt", "bgts",
    "ubgt", "ubgts", "fbgt", "dbgt", "ldbgt", "bge", "bges", "ubge", "ubges", "fbge", "dbge", "ldbge", "call",
    "inline", "switch", "ret", "alloca", "bstart", "bend", "va_arg", "va_block_arg", "va_start", "va_end",
    "label", "unspec", "phi", "invalid", "fsqrt", "dsqrt", "fabs", "dabs", "ffloor", "dfloor", "fceil", "dceil",
    "ftrunc", "dtrunc", "fmax", "dmax", "fmin", "dmin"};
static_assert(sizeof(kCodeNames) / sizeof(kCodeNames[0]) == MIR_INSN_BOUND);

// Starts with each code as Invalid and then gives a shape to the supported ones, so a code that
// nobody sets is refused by the builders. The extra entry at MIR_INSN_BOUND has the name "bound".
struct TCodeTable {
  TCodeInfo info[MIR_INSN_BOUND + 1];

  // Overwrites the whole entry and clears `internal`, so that flag has to be set after this call.
  void Set(int code, TShape shape, TOperation operation, TClass in, TClass out, bool narrow = false) {
    info[code] = {kCodeNames[code], shape, operation, in, out, narrow, false};
  }
  // The plain, ...S, F... and D... forms of an arithmetic operation.
  void Arithmetic(int plain, TOperation operation, bool withFloat) {
    Set(plain, TShape::Binary, operation, TClass::Int, TClass::Int);
    Set(plain + 1, TShape::Binary, operation, TClass::Int, TClass::Int, true);
    // Offsets 2 and 3 are the F and D forms only where no unsigned forms come between, as in add,
    // adds, fadd, dadd. After div and divs comes udiv, so division passes false and has its float
    // forms set by name.
    if (withFloat) {
      Set(plain + 2, TShape::Binary, operation, TClass::Float, TClass::Float);
      Set(plain + 3, TShape::Binary, operation, TClass::Double, TClass::Double);
    }
  }
  // A comparison's four forms and their compare-and-branch forms; `hasUnsigned`
  // tells where the F and D forms sit (after the two unsigned ones).
  void Comparison(int plain, TOperation operation, bool hasUnsigned) {
    // For eq the order is eq, eqs, feq, deq, so floats start at 2; for lt it is lt, lts, ult,
    // ults, flt, dlt, so they start at 4. The two unsigned forms are passed over and stay Invalid.
    const int floatAt = plain + (hasUnsigned ? 4 : 2);
    // 43 is the distance from a comparison to its branch form in the code order: eq to ldge are 38
    // codes, and jmp, bt, bts, bf and bfs are 5 more. The loop runs twice, with 0 and with 43. A
    // code inserted between the two groups would change the distance.
    for (int branch = 0; branch <= 43; branch += 43) {
      const TShape shape = branch ? TShape::Branch2 : TShape::Binary;
      Set(plain + branch, shape, operation, TClass::Int, TClass::Int);
      Set(plain + 1 + branch, shape, operation, TClass::Int, TClass::Int, true);
      // The inputs are floats but the result is an integer truth value, so the two classes differ
      // here.
      Set(floatAt + branch, shape, operation, TClass::Float, TClass::Int);
      Set(floatAt + 1 + branch, shape, operation, TClass::Double, TClass::Int);
    }
  }

  TCodeTable() {
    for (int code = 0; code <= MIR_INSN_BOUND; ++code) {
      info[code] = {code < MIR_INSN_BOUND ? kCodeNames[code] : "bound", TShape::Invalid, TOperation::None,
                    TClass::Int, TClass::Int, false, false};
    }
    Set(MIR_MOV, TShape::Unary, TOperation::Mov, TClass::Int, TClass::Int);
    Set(MIR_FMOV, TShape::Unary, TOperation::Mov, TClass::Float, TClass::Float);
    Set(MIR_DMOV, TShape::Unary, TOperation::Mov, TClass::Double, TClass::Double);
    Set(MIR_I2F, TShape::Unary, TOperation::I2F, TClass::Int, TClass::Float);
    Set(MIR_I2D, TShape::Unary, TOperation::I2D, TClass::Int, TClass::Double);
    Set(MIR_F2I, TShape::Unary, TOperation::F2I, TClass::Float, TClass::Int);
    Set(MIR_D2I, TShape::Unary, TOperation::D2I, TClass::Double, TClass::Int);
    Set(MIR_F2D, TShape::Unary, TOperation::F2D, TClass::Float, TClass::Double);
    Set(MIR_D2F, TShape::Unary, TOperation::D2F, TClass::Double, TClass::Float);
    Set(MIR_NEG, TShape::Unary, TOperation::Neg, TClass::Int, TClass::Int);
    Set(MIR_NEGS, TShape::Unary, TOperation::Neg, TClass::Int, TClass::Int, true);
    Set(MIR_FNEG, TShape::Unary, TOperation::Neg, TClass::Float, TClass::Float);
    Set(MIR_DNEG, TShape::Unary, TOperation::Neg, TClass::Double, TClass::Double);
    // The additions: the F form, then the D form of each.
    const std::pair<int, TOperation> additions[] = {
        {MIR_FSQRT, TOperation::Sqrt}, {MIR_FABS, TOperation::Abs},     {MIR_FFLOOR, TOperation::Floor},
        {MIR_FCEIL, TOperation::Ceil}, {MIR_FTRUNC, TOperation::Trunc}, {MIR_FMAX, TOperation::Max},
        {MIR_FMIN, TOperation::Min}};
    for (const auto& [code, operation] : additions) {
      // Max and Min take two inputs; the other additions take one.
      const TShape shape = operation == TOperation::Max || operation == TOperation::Min ? TShape::Binary
                                                                                           : TShape::Unary;
      Set(code, shape, operation, TClass::Float, TClass::Float);
      Set(code + 1, shape, operation, TClass::Double, TClass::Double);
    }
    Arithmetic(MIR_ADD, TOperation::Add, true);
    Arithmetic(MIR_SUB, TOperation::Sub, true);
    Arithmetic(MIR_MUL, TOperation::Mul, true);
    Arithmetic(MIR_DIV, TOperation::Div, false);
    Set(MIR_FDIV, TShape::Binary, TOperation::Div, TClass::Float, TClass::Float);
    Set(MIR_DDIV, TShape::Binary, TOperation::Div, TClass::Double, TClass::Double);
    Arithmetic(MIR_MOD, TOperation::Mod, false);
    Arithmetic(MIR_AND, TOperation::And, false);
    Arithmetic(MIR_OR, TOperation::Or, false);
    Arithmetic(MIR_XOR, TOperation::Xor, false);
    Arithmetic(MIR_LSH, TOperation::Lsh, false);
    Arithmetic(MIR_RSH, TOperation::Rsh, false);
    Comparison(MIR_EQ, TOperation::Eq, false);
    Comparison(MIR_NE, TOperation::Ne, false);
    Comparison(MIR_LT, TOperation::Lt, true);
    Comparison(MIR_LE, TOperation::Le, true);
    Comparison(MIR_GT, TOperation::Gt, true);
    Comparison(MIR_GE, TOperation::Ge, true);
    // The one unsigned comparison that gets a shape. Its operation is set by hand because
    // Comparison leaves the unsigned forms out.
    Set(MIR_UBLT, TShape::Branch2, TOperation::Ult, TClass::Int, TClass::Int);
    Set(MIR_JMP, TShape::Jump, TOperation::None, TClass::Int, TClass::Int);
    // These branches have a label and a single value, so Ne and Eq mean a test of that value
    // against zero.
    Set(MIR_BT, TShape::Branch1, TOperation::Ne, TClass::Int, TClass::Int);
    Set(MIR_BF, TShape::Branch1, TOperation::Eq, TClass::Int, TClass::Int);
    Set(MIR_CALL, TShape::Call, TOperation::None, TClass::Int, TClass::Int);
    Set(MIR_RET, TShape::Ret, TOperation::None, TClass::Int, TClass::Int);
    Set(MIR_ALLOCA, TShape::Alloca, TOperation::None, TClass::Int, TClass::Int);
    Set(MIR_LABEL, TShape::Label, TOperation::None, TClass::Int, TClass::Int);
    // The sign-extended twin of a 32-bit variable (MirWidths.cpp).
    Set(MIR_EXT32, TShape::Unary, TOperation::Ext32, TClass::Int, TClass::Int);
    // The code has a shape, so its table entry is usable inside this layer, but the flag makes
    // FixedOperandCount and MIR_insn_available_p turn it down for users of the API.
    info[MIR_EXT32].internal = true;
  }
};

const TCodeTable g_codes;

}  // namespace

// Points into the table, which a constructor fills at program start. Another file's global
// constructor must not count on the entries being there yet.
const TCodeInfo* const g_codeInfo = g_codes.info;

// Holds only while TOperation keeps its comparisons together at the end, starting with Eq. An
// operation added after Eq would count as a comparison.
bool IsComparison(TOperation operation) { return operation >= TOperation::Eq; }

// A range test over six neighbouring codes: the F and D forms of floor, ceil and trunc. They are
// the codes that depend on the context's sse41 flag.
bool IsRounding(MIR_insn_code_t code) { return code >= MIR_FFLOOR && code <= MIR_DTRUNC; }

// [SECTION] Errors
void ReportError(MIR_context_t ctx, TMirModule* module, const char* format, ...) {
  // A longer message is cut to 511 characters and its terminator.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogUtf8Message(LOG_ERROR, u"MIR: %s", text);
  // With no module given, the blame goes to the open one. If none is open either, the error is
  // only logged and no module is marked.
  if (!module && ctx) module = ctx->current;
  if (module) module->failed = true;
}

}  // namespace mir

using namespace mir;

namespace {

// The types allowed for registers, arguments and results. Memory operands do not pass through this
// test.
bool IsValueType(MIR_type_t type) {
  return type == MIR_T_I8 || type == MIR_T_I32 || type == MIR_T_I64 || type == MIR_T_P || type == MIR_T_F ||
         type == MIR_T_D;
}

// For messages only: a null pointer must not reach a %s.
const char* Name(const char* name) { return name ? name : "(anonymous)"; }

// The list gives creation order, which loading and linking follow. It owns nothing; ctx->items
// does.
void AppendItem(TMirModule* module, MIR_item_t item) {
  item->item_link.prev = module->items.tail;
  item->item_link.next = nullptr;
  if (module->items.tail) {
    module->items.tail->item_link.next = item;
  } else {
    module->items.head = item;
  }
  module->items.tail = item;
}

// A new item of the open module; null (logged) when no module is open.
TMirItem* NewItem(MIR_context_t ctx, MIR_item_type_t type, const char* what, const char* name) {
  if (!ctx) return nullptr;
  if (!ctx->current) {
    ReportError(ctx, nullptr, "%s %s created with no module open", what, Name(name));
    return nullptr;
  }
  auto item = std::make_unique<TMirItem>();
  TMirItem* raw = item.get();
  // Clears the C part alone. The members that TMirItem adds are already constructed and must not
  // be overwritten.
  std::memset(static_cast<MIR_item*>(raw), 0, sizeof(MIR_item));
  raw->module = ctx->current;
  raw->item_type = type;
  // Moving the pointer into the vector does not move the item, so `raw` stays valid as the vector
  // grows.
  ctx->items.push_back(std::move(item));
  AppendItem(ctx->current, raw);
  return raw;
}

// Enters a function, bss or proto name; false (logged) when the module has it.
bool DefineName(MIR_context_t ctx, const char* name, MIR_item_t item) {
  if (!name) return true;
  // The map's key is a view of the name, not a copy, so callers pass the arena's string and not
  // the one the user gave. On a repeated name the first definition stays in the map; the second
  // item still exists, but the module is marked failed.
  auto [at, added] = ctx->current->definitions.emplace(std::string_view(name), item);
  if (!added) ReportError(ctx, nullptr, "repeated declaration of %s in module %s", name, ctx->current->name);
  return added;
}

// Tests the result count before reading the result type, and the list pointer before walking the
// arguments. When it fails, callers go on with no results and no arguments, so the user still gets
// an item to work with.
bool CheckTypes(MIR_context_t ctx, const char* what, const char* name, size_t nres, const MIR_type_t* resTypes,
                size_t nargs, const MIR_var_t* vars) {
  if (nres > 1) {
    ReportError(ctx, nullptr, "%s %s has %zu results (at most one is supported)", what, Name(name), nres);
    return false;
  }
  if (nres == 1 && (!resTypes || !IsValueType(resTypes[0]))) {
    ReportError(ctx, nullptr, "%s %s has a result of an unsupported type", what, Name(name));
    return false;
  }
  if (nargs > 0 && !vars) {
    ReportError(ctx, nullptr, "%s %s has no argument list", what, Name(name));
    return false;
  }
  for (size_t i = 0; i < nargs; ++i) {
    if (!IsValueType(vars[i].type)) {
      ReportError(ctx, nullptr, "%s %s: argument %zu has an unsupported type", what, Name(name), i + 1);
      return false;
    }
  }
  return true;
}

MIR_type_t* CopyTypes(MIR_context_t ctx, size_t count, const MIR_type_t* types) {
  // An empty list still gets one slot, so no request of zero bytes is made.
  auto* copy = static_cast<MIR_type_t*>(ctx->arena.Alloc(sizeof(MIR_type_t) * (count ? count : 1)));
  for (size_t i = 0; i < count; ++i) copy[i] = types[i];
  return copy;
}

// Lets the C view of the registers point at varList's own storage. Growth can move that storage,
// so this must run after each change to varList, or func->vars would point at freed memory.
void SyncVars(TMirFunc* func) {
  func->varArray.els_num = func->varList.size();
  func->varArray.size = func->varList.capacity();
  func->varArray.varr = func->varList.data();
  func->vars = &func->varArray;
}

// An instruction with room for `nops` operands, from the context's memory.
MIR_insn_t NewInsn(MIR_context_t ctx, MIR_insn_code_t code, size_t nops) {
  // MIR_insn already holds one operand, so only those beyond the first need extra room: three
  // operands add two, and none or one add nothing.
  const size_t bytes = sizeof(MIR_insn) + sizeof(MIR_op_t) * (nops > 1 ? nops - 1 : 0);
  auto* insn = static_cast<MIR_insn_t>(ctx->arena.Alloc(bytes));
  if (!insn) {
    ReportError(ctx, nullptr, "no memory for an instruction");
    return nullptr;
  }
  insn->code = code;
  insn->nops = static_cast<unsigned>(nops);
  return insn;
}

// The fixed operand count of a code, -1 for the variable ones, -2 for none.
int FixedOperandCount(MIR_insn_code_t code) {
  // Comes before the switch because an internal code does have a shape and would otherwise get a
  // valid count.
  if (CodeInfo(code).internal) return -2;
  switch (CodeInfo(code).shape) {
    case TShape::Unary: return 2;
    case TShape::Binary: return 3;
    case TShape::Jump: return 1;
    case TShape::Branch1: return 2;
    case TShape::Branch2: return 3;
    case TShape::Alloca: return 2;
    case TShape::Call:
    // The count of a call depends on its proto, and a ret may have a value or not;
    // MIR_new_insn_arr checks both itself.
    case TShape::Ret: return -1;
    // Labels are refused here, as MIR_new_label is the way to make them.
    case TShape::Label:
    case TShape::Invalid: return -2;
  }
  return -2;
}

// An instruction that gets no code: its module is marked failed.
MIR_insn_t InvalidInsn(MIR_context_t ctx) { return NewInsn(ctx, MIR_INVALID_INSN, 0); }

MIR_func_t FuncOf(MIR_context_t ctx, MIR_item_t item, const char* what) {
  if (!item || item->item_type != MIR_func_item) {
    // The error goes to the module of the wrong item, which need not be the open one; without an
    // item it goes to the open module.
    ReportError(ctx, item ? Ex(item->module) : nullptr, "%s: not a function item", what);
    return nullptr;
  }
  return item->u.func;
}

}  // namespace

// [SECTION] Context and modules
MIR_context_t MIR_init(void) {
  MIR_context_t ctx = new (std::nothrow) MIR_context();
  if (ctx) ctx->sse41 = HostHasSse41();
  return ctx;
}

void MIR_finish(MIR_context_t ctx) {
  if (!ctx) return;
  // Runs while the context and its modules are still whole, before anything below is freed.
  ReleaseCode(ctx);
  for (auto& module : ctx->modules) {
    // Bss blocks come from aligned_alloc and not from the arena, so they are freed by hand before
    // the modules that list them go.
    for (void* block : module->bssBlocks) std::free(block);
  }
  delete ctx;
}

MIR_module_t MIR_new_module(MIR_context_t ctx, const char* name) {
  if (!ctx) return nullptr;
  if (ctx->current) {
    ReportError(ctx, nullptr, "module %s created while module %s is open", Name(name), ctx->current->name);
    return nullptr;
  }
  auto module = std::make_unique<TMirModule>();
  TMirModule* raw = module.get();
  raw->data = nullptr;
  // A missing name becomes an empty string, so that messages can print module->name without a
  // test.
  raw->name = ctx->arena.CopyString(name ? name : "");
  raw->items = {};
  raw->module_link = {ctx->moduleList.tail, nullptr};
  raw->last_temp_item_num = 0;
  if (ctx->moduleList.tail) {
    ctx->moduleList.tail->module_link.next = raw;
  } else {
    ctx->moduleList.head = raw;
  }
  ctx->moduleList.tail = raw;
  ctx->modules.push_back(std::move(module));
  ctx->current = raw;
  return raw;
}

// [SECTION] Items
namespace {

// An import or forward of the open module: the one it has by that name, or a
// new one entered in `names`.
MIR_item_t NamedReference(MIR_context_t ctx, MIR_item_type_t type, const char* name,
                          std::unordered_map<std::string_view, MIR_item_t> TMirModule::*names) {
  // `names` is a pointer to member that picks the imports or the forwards map. The two are apart,
  // so one name can be both an import and a forward.
  const char* what = type == MIR_import_item ? "import" : "forward";
  if (!ctx) return nullptr;
  if (!name) {
    ReportError(ctx, nullptr, "%s without a name", what);
    return nullptr;
  }
  // With no module open there is no map to search; NewItem below then reports the error.
  if (ctx->current) {
    auto found = (ctx->current->*names).find(name);
    if (found != (ctx->current->*names).end()) return found->second;
  }
  TMirItem* item = NewItem(ctx, type, what, name);
  if (!item) return nullptr;
  // The map key and the item both refer to this copy, so the caller's string may go away after the
  // call.
  const char* copy = ctx->arena.CopyString(name);
  if (type == MIR_import_item) {
    item->u.import_id = copy;
  } else {
    item->u.forward_id = copy;
  }
  (ctx->current->*names).emplace(std::string_view(copy), item);
  return item;
}

}  // namespace

MIR_item_t MIR_new_import(MIR_context_t ctx, const char* name) {
  return NamedReference(ctx, MIR_import_item, name, &TMirModule::imports);
}

MIR_item_t MIR_new_forward(MIR_context_t ctx, const char* name) {
  return NamedReference(ctx, MIR_forward_item, name, &TMirModule::forwards);
}

// Records only the name and the length. The memory is allocated by MIR_load_module, and until then
// item->addr is null.
MIR_item_t MIR_new_bss(MIR_context_t ctx, const char* name, size_t len) {
  TMirItem* item = NewItem(ctx, MIR_bss_item, "bss", name);
  if (!item) return nullptr;
  auto* bss = static_cast<MIR_bss_t>(ctx->arena.Alloc(sizeof(MIR_bss)));
  bss->name = ctx->arena.CopyString(name);
  bss->len = len;
  item->u.bss = bss;
  DefineName(ctx, bss->name, item);
  return item;
}

MIR_item_t MIR_new_proto_arr(MIR_context_t ctx, const char* name, size_t nres, MIR_type_t* res_types,
                             size_t nargs, MIR_var_t* vars) {
  TMirItem* item = NewItem(ctx, MIR_proto_item, "proto", name);
  if (!item) return nullptr;
  auto* proto = static_cast<MIR_proto_t>(ctx->arena.Alloc(sizeof(MIR_proto)));
  auto* args = static_cast<VARR(MIR_var_t)*>(ctx->arena.Alloc(sizeof(VARR(MIR_var_t))));
  item->u.proto = proto;
  proto->name = ctx->arena.CopyString(name);
  proto->args = args;
  // A proto with bad types becomes one with no results and no arguments. The module is marked
  // failed, but the pointers in it stay usable.
  if (!CheckTypes(ctx, "proto", name, nres, res_types, nargs, vars)) {
    nres = 0;
    nargs = 0;
  }
  proto->nres = static_cast<uint32_t>(nres);
  proto->res_types = CopyTypes(ctx, nres, res_types);
  args->varr = static_cast<MIR_var_t*>(ctx->arena.Alloc(sizeof(MIR_var_t) * (nargs ? nargs : 1)));
  args->els_num = args->size = nargs;
  for (size_t i = 0; i < nargs; ++i) {
    args->varr[i] = {vars[i].type, ctx->arena.CopyString(vars[i].name), vars[i].size};
  }
  DefineName(ctx, proto->name, item);
  return item;
}

MIR_item_t MIR_new_func_arr(MIR_context_t ctx, const char* name, size_t nres, MIR_type_t* res_types,
                            size_t nargs, MIR_var_t* vars) {
  if (!ctx) return nullptr;
  // Forgetting to finish the previous function is an error, but that function is closed here and
  // the new one is still made.
  if (ctx->currentFunc) {
    ReportError(ctx, nullptr, "function %s created while function %s is open", Name(name),
                ctx->currentFunc->u.func->name);
    MIR_finish_func(ctx);
  }
  if (!name) {
    ReportError(ctx, nullptr, "function without a name");
    return nullptr;
  }
  TMirItem* item = NewItem(ctx, MIR_func_item, "function", name);
  if (!item) return nullptr;
  auto func = std::make_unique<TMirFunc>();
  TMirFunc* raw = func.get();
  ctx->funcs.push_back(std::move(func));
  // Must come before the fields are filled, and must cover only the C part: varList is a live
  // vector that a wider memset would destroy.
  std::memset(static_cast<MIR_func*>(raw), 0, sizeof(MIR_func));
  item->u.func = raw;
  raw->func_item = item;
  raw->name = ctx->arena.CopyString(name);
  if (!CheckTypes(ctx, "function", name, nres, res_types, nargs, vars)) {
    nres = 0;
    nargs = 0;
  }
  raw->nres = static_cast<uint32_t>(nres);
  raw->nargs = static_cast<uint32_t>(nargs);
  raw->res_types = CopyTypes(ctx, nres, res_types);
  // Room for 16 registers beyond the arguments, so that small functions do not move the storage as
  // registers are added.
  raw->varList.reserve(nargs + 16);
  for (size_t i = 0; i < nargs; ++i) {
    // Arguments go in first and so take the registers 1 to nargs, in order.
    raw->varList.push_back({vars[i].type, ctx->arena.CopyString(vars[i].name), 0});
  }
  raw->original_vars_num = nargs;
  SyncVars(raw);
  raw->internal = raw;
  DefineName(ctx, raw->name, item);
  ctx->current->funcs.push_back(item);
  ctx->currentFunc = item;
  return item;
}

// Returns the position in varList counted from 1, so a function of two arguments gets 3 for its
// first new register. 0 is no register and is returned only when there is no context or function.
MIR_reg_t MIR_new_func_reg(MIR_context_t ctx, MIR_func_t func, MIR_type_t type, const char* name) {
  if (!ctx || !func) {
    ReportError(ctx, nullptr, "register %s created without a function", Name(name));
    return 0;
  }
  TMirFunc* ex = Ex(func);
  if (!IsValueType(type)) {
    ReportError(ctx, Ex(func->func_item->module), "register %s of function %s has an unsupported type",
                Name(name), func->name);
    // Going on with an integer type keeps the returned number valid for later instructions; the
    // module is already marked failed.
    type = MIR_T_I64;
  }
  ex->varList.push_back({type, ctx->arena.CopyString(name), 0});
  SyncVars(ex);
  return static_cast<MIR_reg_t>(ex->varList.size());
}

void MIR_finish_func(MIR_context_t ctx) {
  if (!ctx) return;
  if (!ctx->currentFunc) {
    ReportError(ctx, nullptr, "MIR_finish_func with no function open");
    return;
  }
  // Only sets the flag and frees the slot for the next function; the instructions are not checked
  // here.
  Ex(ctx->currentFunc->u.func)->finished = true;
  ctx->currentFunc = nullptr;
}

// [SECTION] Instructions
MIR_insn_t MIR_new_insn_arr(MIR_context_t ctx, MIR_insn_code_t code, size_t nops, MIR_op_t* ops) {
  if (!ctx) return nullptr;
  const int fixed = FixedOperandCount(code);
  if (fixed == -2) {
    ReportError(ctx, nullptr, "instruction %s is not supported", CodeInfo(code).name);
    // The placeholder is not null unless memory ran out, so the caller can append it as usual and
    // the failure shows in the module's flag.
    return InvalidInsn(ctx);
  }
  if (nops > 0 && !ops) {
    ReportError(ctx, nullptr, "instruction %s without its operands", CodeInfo(code).name);
    return InvalidInsn(ctx);
  }
  if (fixed >= 0 && nops != static_cast<size_t>(fixed)) {
    ReportError(ctx, nullptr, "instruction %s needs %d operands, not %zu", CodeInfo(code).name, fixed, nops);
    return InvalidInsn(ctx);
  }
  if (code == MIR_CALL) {
    // The count is tested before ops[0] is read, as a call of no operands gets this far. At least
    // two are needed: the proto and what is called.
    const MIR_item_t proto = nops >= 2 && ops[0].mode == MIR_OP_REF ? ops[0].u.ref : nullptr;
    if (!proto || proto->item_type != MIR_proto_item) {
      ReportError(ctx, nullptr, "call without a proto as its first operand");
      return InvalidInsn(ctx);
    }
    // Proto, callee, results, then arguments: one result and three arguments make 2 + 1 + 3 = 6
    // operands.
    const size_t want = 2 + proto->u.proto->nres + proto->u.proto->args->els_num;
    if (nops != want) {
      ReportError(ctx, nullptr, "call through %s needs %zu operands, not %zu", proto->u.proto->name, want, nops);
      return InvalidInsn(ctx);
    }
  }
  if (code == MIR_RET && nops > 1) {
    ReportError(ctx, nullptr, "ret with %zu operands (at most one result is supported)", nops);
    return InvalidInsn(ctx);
  }
  MIR_insn_t insn = NewInsn(ctx, code, nops);
  if (!insn) return nullptr;
  // The operands are copied, so the caller may reuse its array.
  for (size_t i = 0; i < nops; ++i) insn->ops[i] = ops[i];
  return insn;
}

MIR_insn_t MIR_new_insn(MIR_context_t ctx, MIR_insn_code_t code, ...) {
  if (!ctx) return nullptr;
  const int fixed = FixedOperandCount(code);
  // Calls and rets give -1 and are refused too: a variable argument list does not tell how many
  // operands follow.
  if (fixed < 0) {
    ReportError(ctx, nullptr, "instruction %s cannot be made by MIR_new_insn", CodeInfo(code).name);
    return InvalidInsn(ctx);
  }
  // Three is the largest count that FixedOperandCount gives; a shape with more operands would need
  // a larger array.
  MIR_op_t ops[3];
  va_list args;
  // MIR's signature ends its named parameters with the code, an enum that
  // is passed as an int.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
  va_start(args, code);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
  // Takes exactly as many operands as the code has. A caller that passes fewer, or another type,
  // cannot be detected here.
  for (int i = 0; i < fixed; ++i) ops[i] = va_arg(args, MIR_op_t);
  va_end(args);
  return MIR_new_insn_arr(ctx, code, static_cast<size_t>(fixed), ops);
}

MIR_insn_t MIR_new_ret_insn(MIR_context_t ctx, size_t nops, ...) {
  if (!ctx) return nullptr;
  // Tested before the arguments are read, because `ops` has room for one only.
  if (nops > 1) {
    ReportError(ctx, nullptr, "ret with %zu operands (at most one result is supported)", nops);
    return InvalidInsn(ctx);
  }
  MIR_op_t ops[1];
  va_list args;
  va_start(args, nops);
  for (size_t i = 0; i < nops; ++i) ops[i] = va_arg(args, MIR_op_t);
  va_end(args);
  return MIR_new_insn_arr(ctx, MIR_RET, nops, ops);
}

MIR_insn_t MIR_new_label(MIR_context_t ctx) {
  if (!ctx) return nullptr;
  // Goes straight to NewInsn, since MIR_new_insn_arr refuses labels. The label marks no place
  // until it is appended or inserted.
  MIR_insn_t label = NewInsn(ctx, MIR_LABEL, 1);
  if (label) label->ops[0] = MIR_new_int_op(ctx, 0);
  return label;
}

void MIR_append_insn(MIR_context_t ctx, MIR_item_t func_item, MIR_insn_t insn) {
  MIR_func_t func = FuncOf(ctx, func_item, "MIR_append_insn");
  // A null instruction, as left by a failed allocation, is passed over without another message.
  if (!func || !insn) return;
  DLIST(MIR_insn_t)& list = func->insns;
  // Both links are overwritten, so the instruction must not be in a list already.
  insn->insn_link.prev = list.tail;
  insn->insn_link.next = nullptr;
  if (list.tail) {
    list.tail->insn_link.next = insn;
  } else {
    list.head = insn;
  }
  list.tail = insn;
}

void MIR_insert_insn_before(MIR_context_t ctx, MIR_item_t func_item, MIR_insn_t before, MIR_insn_t insn) {
  MIR_func_t func = FuncOf(ctx, func_item, "MIR_insert_insn_before");
  if (!func || !insn) return;
  // No position means the end of the function.
  if (!before) {
    MIR_append_insn(ctx, func_item, insn);
    return;
  }
  // `before` must belong to this same function; nothing checks that, and the head changed below
  // would otherwise be the wrong list's.
  DLIST(MIR_insn_t)& list = func->insns;
  insn->insn_link.next = before;
  insn->insn_link.prev = before->insn_link.prev;
  if (before->insn_link.prev) {
    before->insn_link.prev->insn_link.next = insn;
  } else {
    list.head = insn;
  }
  // Comes last because the steps above still read the old link to the previous instruction.
  before->insn_link.prev = insn;
}

// [SECTION] Operands
namespace {
MIR_op_t OperandOf(MIR_op_mode_t mode) {
  // Zeroed, so fields that a builder does not set have a known value; a plain memory operand is
  // not immutable for this reason.
  MIR_op_t op{};
  op.mode = mode;
  return op;
}
}  // namespace

MIR_op_t MIR_new_reg_op(MIR_context_t, MIR_reg_t reg) {
  MIR_op_t op = OperandOf(MIR_OP_REG);
  op.u.reg = reg;
  return op;
}

MIR_op_t MIR_new_int_op(MIR_context_t, int64_t v) {
  MIR_op_t op = OperandOf(MIR_OP_INT);
  op.u.i = v;
  return op;
}

MIR_op_t MIR_new_float_op(MIR_context_t, float v) {
  MIR_op_t op = OperandOf(MIR_OP_FLOAT);
  op.u.f = v;
  return op;
}

MIR_op_t MIR_new_double_op(MIR_context_t, double v) {
  MIR_op_t op = OperandOf(MIR_OP_DOUBLE);
  op.u.d = v;
  return op;
}

// Register 0 as base or index means that there is none. The type and the registers are taken as
// given.
MIR_op_t MIR_new_mem_op(MIR_context_t, MIR_type_t type, MIR_disp_t disp, MIR_reg_t base, MIR_reg_t index,
                        MIR_scale_t scale) {
  MIR_op_t op = OperandOf(MIR_OP_MEM);
  op.u.mem.type = type;
  op.u.mem.disp = disp;
  op.u.mem.base = base;
  op.u.mem.index = index;
  op.u.mem.scale = scale;
  return op;
}

MIR_op_t MIR_new_immutable_mem_op(MIR_context_t ctx, MIR_type_t type, MIR_disp_t disp, MIR_reg_t base,
                                  MIR_reg_t index, MIR_scale_t scale) {
  MIR_op_t op = MIR_new_mem_op(ctx, type, disp, base, index, scale);
  // A promise by the caller that the memory does not change while the function runs: the check
  // analysis keeps what it read from such memory across stores and calls.
  op.u.mem.immutable = 1;
  return op;
}

MIR_op_t MIR_new_ref_op(MIR_context_t ctx, MIR_item_t item) {
  // The operand is still returned, with a null reference, and the open module is marked failed.
  if (!item) ReportError(ctx, nullptr, "reference to no item");
  MIR_op_t op = OperandOf(MIR_OP_REF);
  op.u.ref = item;
  return op;
}

MIR_op_t MIR_new_label_op(MIR_context_t ctx, MIR_label_t label) {
  // The null test comes first, as the code is read through the pointer.
  if (!label || label->code != MIR_LABEL) ReportError(ctx, nullptr, "label operand of no label");
  MIR_op_t op = OperandOf(MIR_OP_LABEL);
  op.u.label = label;
  return op;
}

// [SECTION] Lifecycle
void MIR_finish_module(MIR_context_t ctx) {
  if (!ctx) return;
  TMirModule* module = ctx->current;
  if (!module) {
    ReportError(ctx, nullptr, "MIR_finish_module with no module open");
    return;
  }
  if (ctx->currentFunc) {
    ReportError(ctx, module, "module %s finished while function %s is open", module->name,
                ctx->currentFunc->u.func->name);
    MIR_finish_func(ctx);
  }
  // Done at the end of the module because a definition may come after its forward.
  for (auto& [name, forward] : module->forwards) {
    auto found = module->definitions.find(name);
    const MIR_item_t definition = found == module->definitions.end() ? nullptr : found->second;
    // A proto shares the definitions map with functions and bss, but has no address a forward
    // could stand for, so it does not count.
    if (!definition || (definition->item_type != MIR_func_item && definition->item_type != MIR_bss_item)) {
      ReportError(ctx, module, "forward %s has no definition in module %s", forward->u.forward_id,
                  module->name);
      continue;
    }
    forward->ref_def = definition;
  }
  // Reached even after errors: the state tells how far the module got, and `failed` tells whether
  // it is usable.
  module->state = TModuleState::Finished;
  ctx->current = nullptr;
}

void MIR_load_module(MIR_context_t ctx, MIR_module_t m) {
  if (!ctx || !m) return;
  TMirModule* module = Ex(m);
  // Loading a second time would allocate the bss again and change addresses already given out.
  if (module->state != TModuleState::Finished) {
    ReportError(ctx, module, "module %s loaded while it is %s", module->name,
                module->state == TModuleState::Open ? "open" : "loaded already");
    return;
  }
  for (MIR_item_t item = module->items.head; item; item = item->item_link.next) {
    if (item->item_type != MIR_bss_item) continue;
    // Zeroed, 16-aligned, and never moved until MIR_finish.
    const size_t bytes = (item->u.bss->len + 15) & ~size_t(15);
    // A length of 20 gives 32 bytes, and a length of 0 still gives 16, so an empty bss has an
    // address of its own too.
    void* block = std::aligned_alloc(16, bytes ? bytes : 16);
    if (!block) {
      ReportError(ctx, module, "no memory for bss %s of %llu bytes", Name(item->u.bss->name),
                  static_cast<unsigned long long>(item->u.bss->len));
      // The other bss items are still allocated; this one keeps a null address.
      continue;
    }
    std::memset(block, 0, bytes ? bytes : 16);
    module->bssBlocks.push_back(block);
    item->addr = block;
  }
  module->state = TModuleState::Loaded;
  // Queues the module for the next MIR_link, which handles only what was loaded since the last
  // one.
  ctx->loadedUnlinked.push_back(module);
}

void MIR_link(MIR_context_t ctx, void (*set_interface)(MIR_context_t ctx, MIR_item_t item),
              void* (*import_resolver)(const char* name)) {
  if (!ctx) return;
  for (TMirModule* module : ctx->loadedUnlinked) {
    for (MIR_item_t item = module->items.head; item; item = item->item_link.next) {
      if (item->item_type == MIR_import_item) {
        // Without a resolver each import counts as undefined.
        item->addr = import_resolver ? import_resolver(item->u.import_id) : nullptr;
        if (!item->addr) {
          // The loop goes on, so one link logs all the missing imports.
          ReportError(ctx, module, "import %s of module %s is not defined", item->u.import_id, module->name);
        }
      } else if (item->item_type == MIR_func_item && set_interface) {
        // Called in item order, so the hook must not count on the address of an import that stands
        // later in the list.
        set_interface(ctx, item);
      }
    }
    module->state = TModuleState::Linked;
  }
  // Emptied so that a later link does not resolve the same modules again.
  ctx->loadedUnlinked.clear();
}

// [SECTION] Additions
void MIR_set_noreturn(MIR_context_t ctx, MIR_item_t import_item) {
  if (!import_item || import_item->item_type != MIR_import_item) {
    ReportError(ctx, nullptr, "MIR_set_noreturn of an item that is no import");
    return;
  }
  // The mark sits on the item, and NamedReference gives one item per name in a module, so it holds
  // for every use of that import there.
  Ex(import_item)->noreturn = true;
}

void MIR_set_division_handler(MIR_context_t ctx, void (*handler)(void)) {
  if (ctx) ctx->divisionHandler = handler;
}

// Callers should ask here before using a rounding code, since the builders do not look at sse41.
// Without it MIR_FFLOOR gives 0 while MIR_FSQRT still gives 1; MIR_UDIV gives 0 on any host, as it
// has no shape.
int MIR_insn_available_p(MIR_context_t ctx, MIR_insn_code_t code) {
  if (!ctx || CodeInfo(code).shape == TShape::Invalid || CodeInfo(code).internal) return 0;
  return !IsRounding(code) || ctx->sse41;
}

void MIR_set_sse41(MIR_context_t ctx, int on) {
  // Can turn the feature off, but not on for a processor that lacks it.
  if (ctx) ctx->sse41 = on != 0 && HostHasSse41();
}
