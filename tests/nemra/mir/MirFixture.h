// Test helper for the MIR layer: a context with short forms of the operand
// makers and of a function's making, a resolver over a table of test
// imports, the lifecycle up to machine code in one call, and no-return
// failure routines that jump back to the test.
#pragma once

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "nemra/mir/mir-gen.h"
#include "nemra/mir/mir.h"

// Calls fn(a0, a1, a2, a3) with rbx, rbp and r12 to r15 holding known
// values and stores its I64 result; the bits (1 rbx, 2 rbp, 4 r12 ... 32
// r15) of those registers that fn changed, which the System V ABI has it
// preserve (PreservedRegisters.cpp).
extern "C" uint64_t nemra_test_call_checking_preserved(void* fn, int64_t a0, int64_t a1, int64_t a2, int64_t a3,
                                                       int64_t* result);

namespace mir_test {

// Import names the tests' resolver knows (a test registers what it imports).
inline std::map<std::string, void*>& Imports() {
  static std::map<std::string, void*> imports;
  return imports;
}

inline void* Resolve(const char* name) {
  auto found = Imports().find(name);
  return found == Imports().end() ? nullptr : found->second;
}

// Bits of a float or double, for exact comparisons (signed zeros).
inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}
inline uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

class TMir {
 public:
  TMir() : ctx(MIR_init()) {}
  ~TMir() { MIR_finish(ctx); }
  TMir(const TMir&) = delete;
  TMir& operator=(const TMir&) = delete;

  MIR_op_t R(MIR_reg_t reg) { return MIR_new_reg_op(ctx, reg); }
  MIR_op_t I(int64_t v) { return MIR_new_int_op(ctx, v); }
  MIR_op_t F(float v) { return MIR_new_float_op(ctx, v); }
  MIR_op_t D(double v) { return MIR_new_double_op(ctx, v); }
  MIR_op_t M(MIR_type_t type, int64_t disp, MIR_reg_t base, MIR_reg_t index = 0, MIR_scale_t scale = 1) {
    return MIR_new_mem_op(ctx, type, disp, base, index, scale);
  }
  MIR_op_t Ref(MIR_item_t item) { return MIR_new_ref_op(ctx, item); }
  MIR_op_t L(MIR_insn_t label) { return MIR_new_label_op(ctx, label); }

  MIR_module_t Module(const char* name) { return MIR_new_module(ctx, name); }

  // A proto or function with one result of `res` (none for MIR_T_UNDEF) and
  // arguments "a0", "a1", ... of the given types.
  MIR_item_t Proto(const char* name, MIR_type_t res, std::initializer_list<MIR_type_t> args) {
    std::vector<MIR_var_t> vars = Vars(args);
    return MIR_new_proto_arr(ctx, name, res == MIR_T_UNDEF ? 0 : 1, &res, vars.size(), vars.data());
  }
  MIR_item_t Func(const char* name, MIR_type_t res, std::initializer_list<MIR_type_t> args) {
    std::vector<MIR_var_t> vars = Vars(args);
    func = MIR_new_func_arr(ctx, name, res == MIR_T_UNDEF ? 0 : 1, &res, vars.size(), vars.data());
    return func;
  }
  MIR_item_t Func(const char* name, MIR_type_t res, const std::vector<MIR_type_t>& args) {
    std::vector<MIR_var_t> vars = Vars(args);
    func = MIR_new_func_arr(ctx, name, res == MIR_T_UNDEF ? 0 : 1, &res, vars.size(), vars.data());
    return func;
  }
  MIR_reg_t Reg(MIR_type_t type, const char* name) { return MIR_new_func_reg(ctx, func->u.func, type, name); }

  void Emit(MIR_insn_code_t code, std::initializer_list<MIR_op_t> ops) {
    std::vector<MIR_op_t> list(ops);
    MIR_append_insn(ctx, func, MIR_new_insn_arr(ctx, code, list.size(), list.data()));
  }
  void Emit(MIR_insn_code_t code, std::vector<MIR_op_t> ops) {
    MIR_append_insn(ctx, func, MIR_new_insn_arr(ctx, code, ops.size(), ops.data()));
  }
  MIR_insn_t NewLabel() { return MIR_new_label(ctx); }
  void Place(MIR_insn_t label) { MIR_append_insn(ctx, func, label); }
  void Ret(MIR_op_t value) { MIR_append_insn(ctx, func, MIR_new_ret_insn(ctx, 1, value)); }
  void Ret() { MIR_append_insn(ctx, func, MIR_new_ret_insn(ctx, 0)); }
  void End() { MIR_finish_func(ctx); }

  // Finishes, loads and links the open module.
  void Link(MIR_module_t module) {
    MIR_finish_module(ctx);
    MIR_load_module(ctx, module);
    MIR_link(ctx, nullptr, &Resolve);
  }
  // Machine code at the given optimisation level.
  void* Gen(MIR_item_t item, unsigned level = 2) {
    MIR_gen_init(ctx, 1);
    MIR_gen_set_optimize_level(ctx, 0, level);
    void* code = MIR_gen(ctx, 0, item);
    MIR_gen_finish(ctx);
    return code;
  }

  MIR_context_t ctx;
  MIR_item_t func = nullptr;

 private:
  template <class List>
  static std::vector<MIR_var_t> Vars(const List& types) {
    static const char* const kNames[] = {"a0",  "a1",  "a2",  "a3",  "a4",  "a5",  "a6",  "a7",  "a8",  "a9",
                                         "a10", "a11", "a12", "a13", "a14", "a15", "a16", "a17", "a18", "a19"};
    std::vector<MIR_var_t> vars;
    for (MIR_type_t type : types) vars.push_back({type, kNames[vars.size() % 20], 0});
    return vars;
  }
};

// The optimisation levels every behaviour is checked at.
inline constexpr unsigned kLevels[] = {0, 2};

// [SECTION] Failures
// The runtime's "nullcheck_fail" and "rangecheck_fail" as the tests import
// them: each records its check and jumps back to CatchFailure's caller.
enum class TFailure { None, NullCheck, RangeCheck };

inline std::jmp_buf g_failureJump;
inline TFailure g_failure = TFailure::None;
inline int g_divisions = 0;  // CountDivision's, as a division handler

[[noreturn]] inline void NullCheckFailed() {
  g_failure = TFailure::NullCheck;
  std::longjmp(g_failureJump, 1);
}
[[noreturn]] inline void RangeCheckFailed() {
  g_failure = TFailure::RangeCheck;
  std::longjmp(g_failureJump, 1);
}
inline void CountDivision() { ++g_divisions; }

inline void ImportFailures() {
  Imports()["nullcheck_fail"] = reinterpret_cast<void*>(&NullCheckFailed);
  Imports()["rangecheck_fail"] = reinterpret_cast<void*>(&RangeCheckFailed);
}

// Runs call() (which writes its results through what it captures); the
// failure it ended with.
template <class Call>
TFailure CatchFailure(Call call) {
  g_failure = TFailure::None;
  if (setjmp(g_failureJump) == 0) call();
  return g_failure;
}

}  // namespace mir_test
