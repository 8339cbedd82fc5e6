// The part of the MIR JIT's API (mir.h, version 0.1) that the Nemra code
// generator calls, with MIR's names, numbering and public structures, built
// as our own layer over AsmJit (nemra/mir/MirGen.cpp lowers it to x86-64).
// MIR is no Debian package; this layer gives the 30 functions below, the
// generator's (mir-gen.h), and additions of its own: instruction codes after
// MIR's (below) and the functions at the end of this file.
//
// Unlike MIR, an error (a malformed instruction, an item outside a module, an
// unresolved import or forward, no memory) is logged at error level and never
// ends the process: the module it happens in gets no machine code (MIR_gen
// gives null for its functions). There is no error-function setter.
//
// [SECTION] Instruction codes   [SECTION] Types, operands, instructions
// [SECTION] Items and modules   [SECTION] The API   [SECTION] Additions
#pragma once

#include <cstddef>
#include <cstdint>

#define MIR_API_VERSION 0.1

// [SECTION] Instruction codes
// MIR 0.1's numbering, which the code generator computes with (a
// compare-and-branch is its comparison + 43). Implemented: the moves, the
// conversions I2F I2D F2I D2I F2D D2F, the negations, ADD SUB MUL DIV in their
// plain, ...S, F... and D... forms, MOD MODS, the logical operations and
// shifts, the 24 comparisons EQ NE LT LE GT GE (plain, ...S, F..., D...) and
// their branch forms, UBLT, JMP BT BF, CALL RET ALLOCA and labels, and this
// layer's additions after INVALID_INSN. Any other code is an error.
//
// Semantics: integer registers are 64 bits; I32 and I8 registers are I64 ones
// kept sign-extended, so every write to them (and every ...S result, every
// I32 or I8 load) sign-extends; stores truncate. Comparisons give 0 or 1; an F
// or D comparison with a NaN is false except FNE/DNE, and the branches alike.
// F2I and D2I truncate to 64 bits; shift counts are masked to 5 (...S) or 6
// bits. Integer division or remainder by zero calls the division handler
// (MIR_set_division_handler) and gives 0; the minimum value divided by -1
// gives the minimum value, remainder 0. ALLOCA takes a constant size and
// reserves that much of the function's frame, 16-aligned, once per call of
// the function (the code generator's frame); a size in a register is an
// error. A memory operand may be the result of any instruction that has one.
//
// The additions, one SSE instruction each on x86-64, on F (the F... forms) or
// D values, give what the C library's function of the same meaning gives, bit
// for bit: SQRT the square root rounded as IEEE 754 says (NaN for a negative
// input, -0 for -0), ABS the value with its sign bit cleared (fabs), FLOOR,
// CEIL and TRUNC the integral value below, above and toward zero (floor, ceil,
// trunc; -0, infinities and NaN kept), MAX "a > b ? a : b" and MIN "b < a ? b :
// a" (so MAX gives b and MIN gives a when the two are equal, +0 and -0
// included, or unordered). FLOOR, CEIL and TRUNC need SSE4.1: a machine
// without it refuses them as unimplemented (MIR_insn_available_p).
typedef enum MIR_insn_code {
  MIR_MOV, MIR_FMOV, MIR_DMOV, MIR_LDMOV,
  MIR_EXT8, MIR_EXT16, MIR_EXT32, MIR_UEXT8, MIR_UEXT16, MIR_UEXT32,
  MIR_I2F, MIR_I2D, MIR_I2LD,
  MIR_UI2F, MIR_UI2D, MIR_UI2LD,
  MIR_F2I, MIR_D2I, MIR_LD2I,
  MIR_F2D, MIR_F2LD, MIR_D2F, MIR_D2LD, MIR_LD2F, MIR_LD2D,
  MIR_NEG, MIR_NEGS, MIR_FNEG, MIR_DNEG, MIR_LDNEG,
  MIR_ADD, MIR_ADDS, MIR_FADD, MIR_DADD, MIR_LDADD,
  MIR_SUB, MIR_SUBS, MIR_FSUB, MIR_DSUB, MIR_LDSUB,
  MIR_MUL, MIR_MULS, MIR_FMUL, MIR_DMUL, MIR_LDMUL,
  MIR_DIV, MIR_DIVS, MIR_UDIV, MIR_UDIVS, MIR_FDIV, MIR_DDIV, MIR_LDDIV,
  MIR_MOD, MIR_MODS, MIR_UMOD, MIR_UMODS,
  MIR_AND, MIR_ANDS, MIR_OR, MIR_ORS, MIR_XOR, MIR_XORS,
  MIR_LSH, MIR_LSHS, MIR_RSH, MIR_RSHS, MIR_URSH, MIR_URSHS,
  MIR_EQ, MIR_EQS, MIR_FEQ, MIR_DEQ, MIR_LDEQ,
  MIR_NE, MIR_NES, MIR_FNE, MIR_DNE, MIR_LDNE,
  MIR_LT, MIR_LTS, MIR_ULT, MIR_ULTS, MIR_FLT, MIR_DLT, MIR_LDLT,
  MIR_LE, MIR_LES, MIR_ULE, MIR_ULES, MIR_FLE, MIR_DLE, MIR_LDLE,
  MIR_GT, MIR_GTS, MIR_UGT, MIR_UGTS, MIR_FGT, MIR_DGT, MIR_LDGT,
  MIR_GE, MIR_GES, MIR_UGE, MIR_UGES, MIR_FGE, MIR_DGE, MIR_LDGE,
  MIR_JMP, MIR_BT, MIR_BTS, MIR_BF, MIR_BFS,
  MIR_BEQ, MIR_BEQS, MIR_FBEQ, MIR_DBEQ, MIR_LDBEQ,
  MIR_BNE, MIR_BNES, MIR_FBNE, MIR_DBNE, MIR_LDBNE,
  MIR_BLT, MIR_BLTS, MIR_UBLT, MIR_UBLTS, MIR_FBLT, MIR_DBLT, MIR_LDBLT,
  MIR_BLE, MIR_BLES, MIR_UBLE, MIR_UBLES, MIR_FBLE, MIR_DBLE, MIR_LDBLE,
  MIR_BGT, MIR_BGTS, MIR_UBGT, MIR_UBGTS, MIR_FBGT, MIR_DBGT, MIR_LDBGT,
  MIR_BGE, MIR_BGES, MIR_UBGE, MIR_UBGES, MIR_FBGE, MIR_DBGE, MIR_LDBGE,
  MIR_CALL, MIR_INLINE, MIR_SWITCH, MIR_RET, MIR_ALLOCA, MIR_BSTART, MIR_BEND,
  MIR_VA_ARG, MIR_VA_BLOCK_ARG, MIR_VA_START, MIR_VA_END,
  MIR_LABEL, MIR_UNSPEC, MIR_PHI,
  MIR_INVALID_INSN,
  MIR_FSQRT, MIR_DSQRT, MIR_FABS, MIR_DABS,
  MIR_FFLOOR, MIR_DFLOOR, MIR_FCEIL, MIR_DCEIL, MIR_FTRUNC, MIR_DTRUNC,
  MIR_FMAX, MIR_DMAX, MIR_FMIN, MIR_DMIN,
  MIR_INSN_BOUND,
} MIR_insn_code_t;

static_assert(MIR_EQ == 68 && MIR_EQS == 69 && MIR_NE == 73 && MIR_NES == 74 && MIR_LDGE == 105);
static_assert(MIR_JMP == 106 && MIR_BT == 107 && MIR_BF == 109 && MIR_BEQ == MIR_EQ + 43);
static_assert(MIR_CALL == 149 && MIR_RET == 152 && MIR_ALLOCA == 153 && MIR_INVALID_INSN == 163);

// [SECTION] Types, operands, instructions
// Implemented: I8, I32, I64, F, D, P (the same as I64) and UNDEF (no value).
#define MIR_BLK_NUM 5
typedef enum {
  MIR_T_I8, MIR_T_U8, MIR_T_I16, MIR_T_U16, MIR_T_I32, MIR_T_U32, MIR_T_I64, MIR_T_U64,
  MIR_T_F, MIR_T_D, MIR_T_LD, MIR_T_P,
  MIR_T_BLK, MIR_T_RBLK = MIR_T_BLK + MIR_BLK_NUM,
  MIR_T_UNDEF, MIR_T_BOUND,
} MIR_type_t;

typedef uint8_t MIR_scale_t;  // index scale of a memory operand: 1, 4 or 8
#define MIR_MAX_SCALE UINT8_MAX
typedef int64_t MIR_disp_t;   // displacement of a memory operand
// A register number: 1, 2, ... in creation order, the arguments first; 0 is
// no register (a memory operand without base or index).
typedef uint32_t MIR_reg_t;
#define MIR_MAX_REG_NUM UINT32_MAX
#define MIR_NON_HARD_REG MIR_MAX_REG_NUM

// Memory: type:[disp + base + index * scale]. `immutable` marks an operand of
// MIR_new_immutable_mem_op (an addition below).
typedef struct {
  MIR_type_t type : 8;
  MIR_scale_t scale;
  uint8_t immutable;
  MIR_reg_t base, index;
  MIR_disp_t disp;
} MIR_mem_t;

typedef struct MIR_insn *MIR_insn_t;
typedef MIR_insn_t MIR_label_t;
typedef const char *MIR_name_t;

typedef enum {
  MIR_OP_UNDEF, MIR_OP_REG, MIR_OP_HARD_REG, MIR_OP_INT, MIR_OP_UINT, MIR_OP_FLOAT, MIR_OP_DOUBLE,
  MIR_OP_LDOUBLE, MIR_OP_REF, MIR_OP_STR, MIR_OP_MEM, MIR_OP_HARD_REG_MEM, MIR_OP_LABEL, MIR_OP_BOUND
} MIR_op_mode_t;

typedef struct MIR_item *MIR_item_t;

typedef struct MIR_str {
  size_t len;
  const char *s;
} MIR_str_t;

// An instruction operand. Implemented modes: register, int, float, double,
// memory, reference (to a func, forward, import, bss or proto item) and label.
typedef struct {
  void *data;
  MIR_op_mode_t mode : 8;
  MIR_op_mode_t value_mode : 8;
  union {
    MIR_reg_t reg;
    MIR_reg_t hard_reg;
    int64_t i;
    uint64_t u;
    float f;
    double d;
    long double ld;
    MIR_item_t ref;
    MIR_str_t str;
    MIR_mem_t mem;
    MIR_mem_t hard_reg_mem;
    MIR_label_t label;
  } u;
} MIR_op_t;

// Doubly linked lists, as MIR's mir-dlist.h shapes them.
#define DLIST_LINK(T) DLIST_LINK_##T
#define DLIST(T) DLIST_##T
#define DEF_DLIST_LINK(T) \
  typedef struct DLIST_LINK_##T { T prev, next; } DLIST_LINK_##T
#define DEF_DLIST(T, link)                                      \
  typedef struct DLIST_##T { T head, tail; } DLIST_##T;         \
  static inline T DLIST_##T##_next(T elem) { return elem->link.next; } \
  static inline T DLIST_##T##_prev(T elem) { return elem->link.prev; }
#define DLIST_HEAD(T, list) ((list).head)
#define DLIST_TAIL(T, list) ((list).tail)
#define DLIST_NEXT(T, elem) (DLIST_##T##_next(elem))
#define DLIST_PREV(T, elem) (DLIST_##T##_prev(elem))

// Growable arrays, as MIR's mir-varr.h shapes them (read-only here).
#define VARR(T) VARR_##T
#define DEF_VARR(T) \
  typedef struct VARR_##T { size_t els_num; size_t size; T *varr; } VARR_##T
#define VARR_LENGTH(T, v) ((v)->els_num)
#define VARR_ADDR(T, v) ((v)->varr)
#define VARR_GET(T, v, i) ((v)->varr[i])

DEF_DLIST_LINK(MIR_insn_t);

// An instruction: code, operand count and operands (allocated past the
// structure). Operands may be rewritten until the function's module is
// generated (the code generator grows its frame's `alloca` size that way).
struct MIR_insn {
  void *data;
  DLIST_LINK(MIR_insn_t) insn_link;
  MIR_insn_code_t code : 32;
  unsigned int nops : 32;
  MIR_op_t ops[1];
};

DEF_DLIST(MIR_insn_t, insn_link)

// A variable: an argument of a function or prototype, or a register.
typedef struct MIR_var {
  MIR_type_t type;
  const char *name;
  size_t size;  // block types only (not implemented)
} MIR_var_t;

DEF_VARR(MIR_var_t);

// [SECTION] Items and modules
typedef struct MIR_func {
  const char *name;
  MIR_item_t func_item;
  size_t original_vars_num;
  DLIST(MIR_insn_t) insns, original_insns;
  uint32_t nres, nargs, last_temp_num, n_inlines;
  MIR_type_t *res_types;
  char vararg_p;
  char expr_p;
  VARR(MIR_var_t) *vars;  // the arguments, then every register, by number - 1
  void *machine_code;     // the generated code, null before MIR_gen
  void *call_addr;        // the address to call, the same as machine_code
  void *internal;         // the layer's own record of the function
} *MIR_func_t;

typedef struct MIR_proto {
  const char *name;
  uint32_t nres;
  MIR_type_t *res_types;
  char vararg_p;
  VARR(MIR_var_t) *args;
} *MIR_proto_t;

typedef struct MIR_bss {
  const char *name;
  uint64_t len;
} *MIR_bss_t;

typedef struct MIR_module *MIR_module_t;

DEF_DLIST_LINK(MIR_item_t);

typedef enum {
  MIR_func_item, MIR_proto_item, MIR_import_item, MIR_export_item, MIR_forward_item,
  MIR_data_item, MIR_ref_data_item, MIR_expr_data_item, MIR_bss_item
} MIR_item_type_t;

// A module item. Implemented: func, proto, import, forward and bss items.
// `ref_def` is a forward's definition (set by MIR_finish_module); `addr` is a
// bss item's zeroed memory (from MIR_load_module), an import's address (from
// MIR_link) and a func item's machine code (from MIR_gen).
struct MIR_item {
  void *data;
  MIR_module_t module;
  DLIST_LINK(MIR_item_t) item_link;
  MIR_item_type_t item_type;
  MIR_item_t ref_def;
  void *addr;
  char export_p;
  char section_head_p;
  union {
    MIR_func_t func;
    MIR_proto_t proto;
    MIR_name_t import_id;
    MIR_name_t export_id;
    MIR_name_t forward_id;
    MIR_bss_t bss;
  } u;
};

DEF_DLIST(MIR_item_t, item_link)
DEF_DLIST_LINK(MIR_module_t);

struct MIR_module {
  void *data;
  const char *name;
  DLIST(MIR_item_t) items;
  DLIST_LINK(MIR_module_t) module_link;
  uint32_t last_temp_item_num;
};

DEF_DLIST(MIR_module_t, module_link)

struct MIR_context;
typedef struct MIR_context *MIR_context_t;

// [SECTION] The API
// The context; MIR_finish frees it with every module, item and the machine
// code generated in it.
MIR_context_t MIR_init(void);
void MIR_finish(MIR_context_t ctx);

// One module is open at a time: items go into it. MIR_finish_module closes it
// (and binds its forwards to its functions and bss items of the same name),
// MIR_load_module allocates its bss, MIR_link resolves the imports of the
// modules loaded since the last link through `import_resolver` (an import it
// gives no address for is an error). `set_interface`, when not null, is
// called for every function of those modules.
MIR_module_t MIR_new_module(MIR_context_t ctx, const char *name);
void MIR_finish_module(MIR_context_t ctx);
void MIR_load_module(MIR_context_t ctx, MIR_module_t m);
void MIR_link(MIR_context_t ctx, void (*set_interface)(MIR_context_t ctx, MIR_item_t item),
              void *(*import_resolver)(const char *name));

// Items of the open module. An import or forward of a name the module already
// has is that item. A proto item serves every module.
MIR_item_t MIR_new_import(MIR_context_t ctx, const char *name);
MIR_item_t MIR_new_forward(MIR_context_t ctx, const char *name);
MIR_item_t MIR_new_bss(MIR_context_t ctx, const char *name, size_t len);
MIR_item_t MIR_new_proto_arr(MIR_context_t ctx, const char *name, size_t nres, MIR_type_t *res_types,
                             size_t nargs, MIR_var_t *vars);
// A function (0 or 1 result, any number of arguments) is open until
// MIR_finish_func; its arguments are registers 1 .. nargs.
MIR_item_t MIR_new_func_arr(MIR_context_t ctx, const char *name, size_t nres, MIR_type_t *res_types,
                            size_t nargs, MIR_var_t *vars);
MIR_reg_t MIR_new_func_reg(MIR_context_t ctx, MIR_func_t func, MIR_type_t type, const char *name);
void MIR_finish_func(MIR_context_t ctx);

// Instructions. MIR_new_insn takes the code's fixed number of operands (not
// for CALL and RET); a call's operands are the proto, the callee (a func,
// forward or import reference, an address or a register), the result when
// the proto has one, then the arguments.
MIR_insn_t MIR_new_insn_arr(MIR_context_t ctx, MIR_insn_code_t code, size_t nops, MIR_op_t *ops);
MIR_insn_t MIR_new_insn(MIR_context_t ctx, MIR_insn_code_t code, ...);
MIR_insn_t MIR_new_ret_insn(MIR_context_t ctx, size_t nops, ...);
MIR_insn_t MIR_new_label(MIR_context_t ctx);
void MIR_append_insn(MIR_context_t ctx, MIR_item_t func, MIR_insn_t insn);
void MIR_insert_insn_before(MIR_context_t ctx, MIR_item_t func, MIR_insn_t before, MIR_insn_t insn);

// Operands.
MIR_op_t MIR_new_reg_op(MIR_context_t ctx, MIR_reg_t reg);
MIR_op_t MIR_new_int_op(MIR_context_t ctx, int64_t v);
MIR_op_t MIR_new_float_op(MIR_context_t ctx, float v);
MIR_op_t MIR_new_double_op(MIR_context_t ctx, double v);
MIR_op_t MIR_new_mem_op(MIR_context_t ctx, MIR_type_t type, MIR_disp_t disp, MIR_reg_t base, MIR_reg_t index,
                        MIR_scale_t scale);
MIR_op_t MIR_new_ref_op(MIR_context_t ctx, MIR_item_t item);
MIR_op_t MIR_new_label_op(MIR_context_t ctx, MIR_label_t label);

// [SECTION] Additions
// A memory operand that only reads, of memory that nothing changes while
// the function runs, through any instruction or call, once its base (and
// index) hold the value they hold at the read: an array's element count,
// written once before the array is first read. Level 2 reads it once for
// every read through the same base, across calls and stores, and tests it
// before a loop. An instruction that stores to such an operand is
// malformed.
MIR_op_t MIR_new_immutable_mem_op(MIR_context_t ctx, MIR_type_t type, MIR_disp_t disp, MIR_reg_t base,
                                  MIR_reg_t index, MIR_scale_t scale);
// An import that never returns (a failure routine): at optimisation level 2 a
// call through it is placed out of line and nothing is saved around it.
void MIR_set_noreturn(MIR_context_t ctx, MIR_item_t import_item);
// The routine that generated code calls on an integer division or remainder
// by zero (in place of SIGFPE); it is expected not to return (when it does,
// the result is 0). Read when the division runs. The default logs an error.
void MIR_set_division_handler(MIR_context_t ctx, void (*handler)(void));
// Calls `addr` as the function that `proto_item` describes with the argument
// words (integers and pointers as 64-bit values, a float in the low 32 bits,
// a double as its 64 bits) and gives the result word the same way (0 without
// a result; I8 and I32 results sign-extended). One thunk per proto, made on
// first use. A count that differs from the proto's is an error (result 0).
uint64_t MIR_ff_call(MIR_context_t ctx, MIR_item_t proto_item, void *addr, size_t nargs, const uint64_t *args);
// Whether code generated in the context may use `code`: every implemented
// code but the rounding additions (FFLOOR ... DTRUNC), which need SSE4.1 on
// the machine. A caller that wants a rounding emits the C library's call
// where this gives 0.
int MIR_insn_available_p(MIR_context_t ctx, MIR_insn_code_t code);
// Turns the context's use of SSE4.1 off (0) or back on where the machine has
// it (1); on by default where it has it. Off, the rounding additions are
// refused as on a machine without SSE4.1.
void MIR_set_sse41(MIR_context_t ctx, int on);
