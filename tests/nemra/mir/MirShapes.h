// The Nemra code generator's MIR for three small programs, built through the
// MIR layer's API the way the generator emits them (its register naming and
// numbering, temporaries, null and range checks through no-return imports,
// loops and conditions in its shapes). Shared by the layer's tests and
// bench/MirLayerBench.cpp, which runs them against C twins.
//
//   static int Sieve(bool[] flags, int n)      marks flags[0..n], counts primes
//   static void MatMul(double[] a, double[] b, double[] c, int n)   c = a x b
//   static int Fib(int n)
//
// Arrays are the runtime's: the element count as an I64 at byte 16 (read as
// immutable memory, as the generator reads it), the elements from byte 24
// (bool stored as 4 bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "nemra/mir/mir.h"

namespace mir_shapes {

constexpr int kArrayCount = 16;
constexpr int kArrayData = 24;

// Protos by shape name, shared by every module (the generator's ProtoCache).
class TProtoCache {
 public:
  MIR_item_t Get(MIR_context_t ctx, const std::string& name, MIR_type_t res, std::vector<MIR_type_t> args) {
    auto found = m_protos.find(name);
    if (found != m_protos.end()) return found->second;
    std::vector<MIR_var_t> vars;
    static const char* const kArgNames[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
    for (MIR_type_t type : args) vars.push_back({type, kArgNames[vars.size() % 8], 0});
    MIR_item_t item = MIR_new_proto_arr(ctx, name.c_str(), res == MIR_T_UNDEF ? 0 : 1, &res, vars.size(),
                                        vars.data());
    m_protos.emplace(name, item);
    return item;
  }

 private:
  std::map<std::string, MIR_item_t> m_protos;
};

// One function being emitted: the generator's register counter and the
// services its emitters use.
class TEmitter {
 public:
  TEmitter(MIR_context_t ctx, TProtoCache& protos, const std::string& name, MIR_type_t res,
           std::vector<std::pair<MIR_type_t, const char*>> params)
      : m_ctx(ctx), m_protos(protos) {
    std::vector<MIR_var_t> vars;
    for (auto& [type, param] : params) vars.push_back({type, param, 0});
    m_func = MIR_new_func_arr(ctx, name.c_str(), res == MIR_T_UNDEF ? 0 : 1, &res, vars.size(), vars.data());
    m_counter = static_cast<int>(params.size());
  }

  MIR_item_t Item() const { return m_func; }
  MIR_context_t Context() const { return m_ctx; }
  // Parameter n (0 first) is register n + 1.
  static MIR_reg_t Param(int n) { return static_cast<MIR_reg_t>(n + 1); }

  // A register named "%s%d" from the stem and the counter before it grows.
  MIR_reg_t NewReg(MIR_type_t type, const char* stem) {
    const std::string name = stem + std::to_string(m_counter++);
    return MIR_new_func_reg(m_ctx, m_func->u.func, type, name.c_str());
  }

  MIR_op_t R(MIR_reg_t reg) { return MIR_new_reg_op(m_ctx, reg); }
  MIR_op_t I(int64_t v) { return MIR_new_int_op(m_ctx, v); }
  MIR_op_t D(double v) { return MIR_new_double_op(m_ctx, v); }
  MIR_op_t L(MIR_insn_t label) { return MIR_new_label_op(m_ctx, label); }
  MIR_op_t Element(MIR_type_t type, MIR_reg_t array, MIR_reg_t index, int scale) {
    return MIR_new_mem_op(m_ctx, type, kArrayData, array, index, static_cast<MIR_scale_t>(scale));
  }
  MIR_op_t Mem(MIR_type_t type, int64_t disp, MIR_reg_t base) { return MIR_new_mem_op(m_ctx, type, disp, base, 0, 0); }
  MIR_op_t ProtoRef(const std::string& name, MIR_type_t res, std::vector<MIR_type_t> args) {
    return MIR_new_ref_op(m_ctx, m_protos.Get(m_ctx, name, res, std::move(args)));
  }
  MIR_insn_t NewLabel() { return MIR_new_label(m_ctx); }
  void Place(MIR_insn_t label) { MIR_append_insn(m_ctx, m_func, label); }
  void Emit(MIR_insn_code_t code, std::vector<MIR_op_t> ops) {
    MIR_append_insn(m_ctx, m_func, MIR_new_insn_arr(m_ctx, code, ops.size(), ops.data()));
  }
  void Ret(std::vector<MIR_op_t> ops) { Emit(MIR_RET, std::move(ops)); }

  // A call of a no-return failure routine: imported and marked in the module.
  void CallFailure(const char* name) {
    MIR_item_t import = MIR_new_import(m_ctx, name);
    MIR_set_noreturn(m_ctx, import);
    MIR_item_t proto = m_protos.Get(m_ctx, "proto_", MIR_T_UNDEF, {});
    Emit(MIR_CALL, {MIR_new_ref_op(m_ctx, proto), MIR_new_ref_op(m_ctx, import)});
  }
  // bne L, value, 0; call nullcheck_fail; L:
  void NullCheck(MIR_reg_t value) {
    MIR_insn_t ok = NewLabel();
    Emit(MIR_BNE, {L(ok), R(value), I(0)});
    CallFailure("nullcheck_fail");
    Place(ok);
  }
  // The element count of an array: immutable memory.
  MIR_op_t Count(MIR_reg_t array) { return MIR_new_immutable_mem_op(m_ctx, MIR_T_I64, kArrayCount, array, 0, 0); }
  // ublt L, index, count; call rangecheck_fail; L:
  void RangeCheck(MIR_reg_t index, MIR_reg_t array) {
    MIR_insn_t ok = NewLabel();
    Emit(MIR_UBLT, {L(ok), R(index), Count(array)});
    CallFailure("rangecheck_fail");
    Place(ok);
  }

  // A for statement: for (init; var <op> bound; step) body, with the
  // condition as the branch form of a comparison to the body and a jump to
  // the break label.
  template <class Body, class Step>
  void For(MIR_insn_code_t branch, MIR_reg_t var, MIR_op_t bound, Body body, Step step) {
    MIR_insn_t breakLabel = NewLabel();
    MIR_insn_t continueLabel = NewLabel();
    MIR_insn_t bodyLabel = NewLabel();
    MIR_insn_t top = NewLabel();
    Place(top);
    Emit(branch, {L(bodyLabel), R(var), bound});
    Emit(MIR_JMP, {L(breakLabel)});
    Place(bodyLabel);
    body();
    Place(continueLabel);
    step();
    Emit(MIR_JMP, {L(top)});
    Place(breakLabel);
  }

  void Finish() { MIR_finish_func(m_ctx); }

 private:
  MIR_context_t m_ctx;
  TProtoCache& m_protos;
  MIR_item_t m_func;
  int m_counter;
};

inline MIR_item_t BuildSieve(MIR_context_t ctx, TProtoCache& protos, const std::string& name) {
  TEmitter e(ctx, protos, name, MIR_T_I32, {{MIR_T_P, "flags"}, {MIR_T_I32, "n"}});
  const MIR_reg_t flags = TEmitter::Param(0);
  const MIR_reg_t n = TEmitter::Param(1);
  const MIR_reg_t count = e.NewReg(MIR_T_I32, "count");
  e.Emit(MIR_MOV, {e.R(count), e.I(0)});
  // for (int i = 0; i <= n; i++) flags[i] = true;
  const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
  e.Emit(MIR_MOV, {e.R(i), e.I(0)});
  e.For(
      MIR_BLES, i, e.R(n),
      [&] {
        e.NullCheck(flags);
        e.RangeCheck(i, flags);
        e.Emit(MIR_MOV, {e.Element(MIR_T_I32, flags, i, 4), e.I(1)});
      },
      [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
  // for (int i = 2; i <= n; i++) if (flags[i]) { count++; for (k = i + i; k <= n; k += i) flags[k] = false; }
  const MIR_reg_t i2 = e.NewReg(MIR_T_I32, "i");
  e.Emit(MIR_MOV, {e.R(i2), e.I(2)});
  e.For(
      MIR_BLES, i2, e.R(n),
      [&] {
        MIR_insn_t then = e.NewLabel();
        MIR_insn_t end = e.NewLabel();
        e.NullCheck(flags);
        e.RangeCheck(i2, flags);
        const MIR_reg_t element = e.NewReg(MIR_T_I8, "arridx");
        e.Emit(MIR_MOV, {e.R(element), e.Element(MIR_T_I32, flags, i2, 4)});
        e.Emit(MIR_BF, {e.L(end), e.R(element)});
        e.Place(then);
        e.Emit(MIR_ADDS, {e.R(count), e.R(count), e.I(1)});
        const MIR_reg_t k = e.NewReg(MIR_T_I32, "k");
        const MIR_reg_t sum = e.NewReg(MIR_T_I32, "tmp");
        e.Emit(MIR_ADDS, {e.R(sum), e.R(i2), e.R(i2)});
        e.Emit(MIR_MOV, {e.R(k), e.R(sum)});
        e.For(
            MIR_BLES, k, e.R(n),
            [&] {
              e.NullCheck(flags);
              e.RangeCheck(k, flags);
              e.Emit(MIR_MOV, {e.Element(MIR_T_I32, flags, k, 4), e.I(0)});
            },
            [&] { e.Emit(MIR_ADDS, {e.R(k), e.R(k), e.R(i2)}); });
        e.Emit(MIR_JMP, {e.L(end)});
        e.Place(end);
      },
      [&] { e.Emit(MIR_ADDS, {e.R(i2), e.R(i2), e.I(1)}); });
  e.Ret({e.R(count)});
  e.Finish();
  return e.Item();
}

inline MIR_item_t BuildMatMul(MIR_context_t ctx, TProtoCache& protos, const std::string& name) {
  TEmitter e(ctx, protos, name, MIR_T_UNDEF, {{MIR_T_P, "a"}, {MIR_T_P, "b"}, {MIR_T_P, "c"}, {MIR_T_I32, "n"}});
  const MIR_reg_t a = TEmitter::Param(0);
  const MIR_reg_t b = TEmitter::Param(1);
  const MIR_reg_t c = TEmitter::Param(2);
  const MIR_reg_t n = TEmitter::Param(3);
  // The index x * n + y, range-checked against array: Mul and Add of int.
  auto index = [&](MIR_reg_t x, MIR_reg_t y, MIR_reg_t array) {
    const MIR_reg_t product = e.NewReg(MIR_T_I32, "tmp");
    e.Emit(MIR_MULS, {e.R(product), e.R(x), e.R(n)});
    const MIR_reg_t sum = e.NewReg(MIR_T_I32, "tmp");
    e.Emit(MIR_ADDS, {e.R(sum), e.R(product), e.R(y)});
    e.RangeCheck(sum, array);
    return sum;
  };
  const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
  e.Emit(MIR_MOV, {e.R(i), e.I(0)});
  e.For(
      MIR_BLTS, i, e.R(n),
      [&] {
        const MIR_reg_t j = e.NewReg(MIR_T_I32, "j");
        e.Emit(MIR_MOV, {e.R(j), e.I(0)});
        e.For(
            MIR_BLTS, j, e.R(n),
            [&] {
              const MIR_reg_t s = e.NewReg(MIR_T_D, "s");
              e.Emit(MIR_DMOV, {e.R(s), e.D(0.0)});
              const MIR_reg_t k = e.NewReg(MIR_T_I32, "k");
              e.Emit(MIR_MOV, {e.R(k), e.I(0)});
              e.For(
                  MIR_BLTS, k, e.R(n),
                  [&] {
                    // s += a[i * n + k] * b[k * n + j];
                    e.NullCheck(a);
                    const MIR_reg_t ai = index(i, k, a);
                    const MIR_reg_t av = e.NewReg(MIR_T_D, "arridx");
                    e.Emit(MIR_DMOV, {e.R(av), e.Element(MIR_T_D, a, ai, 8)});
                    e.NullCheck(b);
                    const MIR_reg_t bi = index(k, j, b);
                    const MIR_reg_t bv = e.NewReg(MIR_T_D, "arridx");
                    e.Emit(MIR_DMOV, {e.R(bv), e.Element(MIR_T_D, b, bi, 8)});
                    const MIR_reg_t product = e.NewReg(MIR_T_D, "tmp");
                    e.Emit(MIR_DMUL, {e.R(product), e.R(av), e.R(bv)});
                    e.Emit(MIR_DADD, {e.R(s), e.R(s), e.R(product)});
                  },
                  [&] { e.Emit(MIR_ADDS, {e.R(k), e.R(k), e.I(1)}); });
              // c[i * n + j] = s;
              e.NullCheck(c);
              const MIR_reg_t ci = index(i, j, c);
              e.Emit(MIR_DMOV, {e.Element(MIR_T_D, c, ci, 8), e.R(s)});
            },
            [&] { e.Emit(MIR_ADDS, {e.R(j), e.R(j), e.I(1)}); });
      },
      [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
  e.Ret({});
  e.Finish();
  return e.Item();
}

inline MIR_item_t BuildFib(MIR_context_t ctx, TProtoCache& protos, const std::string& name) {
  TEmitter e(ctx, protos, name, MIR_T_I32, {{MIR_T_I32, "n"}});
  const MIR_reg_t n = TEmitter::Param(0);
  MIR_item_t proto = protos.Get(ctx, "protoii", MIR_T_I32, {MIR_T_I32});
  // if (n < 2) return n;
  MIR_insn_t then = e.NewLabel();
  MIR_insn_t end = e.NewLabel();
  e.Emit(MIR_BLTS, {e.L(then), e.R(n), e.I(2)});
  e.Emit(MIR_JMP, {e.L(end)});
  e.Place(then);
  e.Ret({e.R(n)});
  e.Emit(MIR_JMP, {e.L(end)});
  e.Place(end);
  // return Fib(n - 1) + Fib(n - 2);
  auto call = [&](int64_t minus) {
    const MIR_reg_t result = e.NewReg(MIR_T_I32, "funcret");
    const MIR_reg_t argument = e.NewReg(MIR_T_I32, "tmp");
    e.Emit(MIR_SUBS, {e.R(argument), e.R(n), e.I(minus)});
    e.Emit(MIR_CALL, {MIR_new_ref_op(ctx, proto), MIR_new_ref_op(ctx, e.Item()), e.R(result), e.R(argument)});
    return result;
  };
  const MIR_reg_t first = call(1);
  const MIR_reg_t second = call(2);
  const MIR_reg_t sum = e.NewReg(MIR_T_I32, "tmp");
  e.Emit(MIR_ADDS, {e.R(sum), e.R(first), e.R(second)});
  e.Ret({e.R(sum)});
  e.Finish();
  return e.Item();
}

// An array object of the runtime's layout for `count` elements of `size` bytes.
class TArray {
 public:
  TArray(int64_t count, int size) : m_bytes(static_cast<size_t>(kArrayData + count * size + 8)) {
    std::memcpy(m_bytes.data() + kArrayCount, &count, 8);
  }
  void* Object() { return m_bytes.data(); }
  template <class T>
  T* Elements() {
    return reinterpret_cast<T*>(m_bytes.data() + kArrayData);
  }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace mir_shapes
