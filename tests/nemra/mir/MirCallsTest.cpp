// Calls through the MIR layer: every callee form, 0 to 18 mixed arguments
// both ways between generated and native code, I8 and I32 results that
// native code leaves half-defined, MIR_ff_call with 0 to 16 arguments, and a
// longjmp from a no-return import out of nested generated frames.
#include <csetjmp>

#include "MirFixture.h"

namespace {

using namespace mir_test;

// NativeTwiceAndOne does the same arithmetic as the generated functions "earlier" and "local", so
// EveryCalleeForm can hold its callers to one pair of results, whichever callee they reach.
int64_t NativeTwiceAndOne(int64_t a) { return a * 2 + 1; }
// The low byte is 0x80, so a caller that zero-extended the result would read 128 instead of -128.
// NativeInt makes the same check at 32 bits, where zero extension would turn -5 into 4294967291.
int8_t NativeByte() { return static_cast<int8_t>(-128); }
int32_t NativeInt() { return -5; }
float NativeHalf(float a) { return a / 2; }

// [SECTION] Mixed arguments: the type and value of argument i.
bool IsFloat(MIR_type_t t) { return t == MIR_T_F || t == MIR_T_D; }

// The order of types decides which arguments overflow onto the stack. With 18 arguments there are
// 11 integers and 7 floating values: the System V convention has six integer registers, so from
// argument 10 on the integers go to the stack, while the floating values still fit in xmm0-xmm7.
// Native18 spells this pattern out in its signature and must change with it.
const MIR_type_t kPattern[] = {MIR_T_I64, MIR_T_D, MIR_T_I32, MIR_T_F, MIR_T_I8};

MIR_type_t ArgType(int i) { return kPattern[i % 5]; }
// Values are picked so that a wrong width shows. An I8 is negative (argument 4 is -96) and so is
// an I32 (argument 2 is -300000), which exposes a missing sign extension; an I64 has its low 32
// bits zero (argument 0 is 1 << 40), so cutting it to 32 bits would give 0.
int64_t IntValue(int i) {
  switch (ArgType(i)) {
    case MIR_T_I8: return -100 + i;
    case MIR_T_I32: return -(i + 1) * 100000;
    default: return (int64_t(i) + 1) << 40;
  }
}
// The fractions are exact in binary and become whole when multiplied by 4, so the conversion to
// integer in the hash loses nothing: argument 1 (D) is 1.25 and gives 5, argument 3 (F) is 3.5 and
// gives 14.
double FloatValue(int i) { return ArgType(i) == MIR_T_F ? 0.5 + i : 0.25 + i; }

// The hash the callee computes: acc = acc * 31 + v, floats as value * 4.
int64_t Hash(int n) {
  int64_t acc = 0;
  for (int i = 0; i < n; ++i) {
    const int64_t v = IsFloat(ArgType(i)) ? static_cast<int64_t>(FloatValue(i) * 4) : IntValue(i);
    // The arithmetic is unsigned because the hash overflows 64 bits for long lists, which would be
    // undefined on signed values. Multiplying by 31 at each step makes the position count, so two
    // swapped arguments change the result. Hash(0) is 0, and Hash(2) is (1 << 40) * 31 + 5.
    acc = static_cast<int64_t>(static_cast<uint64_t>(acc) * 31 + static_cast<uint64_t>(v));
  }
  return acc;
}

std::vector<MIR_type_t> ArgTypes(int n) {
  std::vector<MIR_type_t> types;
  for (int i = 0; i < n; ++i) types.push_back(ArgType(i));
  return types;
}

// hash<n>(args...) -> I64, as Hash(n) computes it.
MIR_item_t BuildHashCallee(TMir& m, int n) {
  // The body must follow Hash step by step, since the tests compare the two results directly.
  MIR_item_t item = m.Func(("hash" + std::to_string(n)).c_str(), MIR_T_I64, ArgTypes(n));
  const MIR_reg_t acc = m.Reg(MIR_T_I64, "acc");
  const MIR_reg_t v = m.Reg(MIR_T_I64, "v");
  const MIR_reg_t f = m.Reg(MIR_T_F, "f");
  const MIR_reg_t d = m.Reg(MIR_T_D, "d");
  m.Emit(MIR_MOV, {m.R(acc), m.I(0)});
  for (int i = 0; i < n; ++i) {
    // Arguments occupy registers from 1 upwards, so argument i is register i + 1; the locals made
    // above come after them.
    const MIR_reg_t arg = static_cast<MIR_reg_t>(i + 1);
    if (ArgType(i) == MIR_T_F) {
      m.Emit(MIR_FMUL, {m.R(f), m.R(arg), m.F(4.0f)});
      m.Emit(MIR_F2I, {m.R(v), m.R(f)});
    } else if (ArgType(i) == MIR_T_D) {
      m.Emit(MIR_DMUL, {m.R(d), m.R(arg), m.D(4.0)});
      m.Emit(MIR_D2I, {m.R(v), m.R(d)});
    } else {
      // The whole 64-bit register goes into the hash, so an I8 or I32 argument must be
      // sign-extended by the time it is read here, or the sum differs from Hash(n).
      m.Emit(MIR_MOV, {m.R(v), m.R(arg)});
    }
    m.Emit(MIR_MUL, {m.R(acc), m.R(acc), m.I(31)});
    m.Emit(MIR_ADD, {m.R(acc), m.R(acc), m.R(v)});
  }
  m.Ret(m.R(acc));
  m.End();
  return item;
}

// Gives the constants in argument order, each as an operand of its own type. BuildCaller later
// replaces some of them with registers.
std::vector<MIR_op_t> ArgOps(TMir& m, int n) {
  std::vector<MIR_op_t> ops;
  for (int i = 0; i < n; ++i) {
    if (ArgType(i) == MIR_T_F) {
      ops.push_back(m.F(static_cast<float>(FloatValue(i))));
    } else if (ArgType(i) == MIR_T_D) {
      ops.push_back(m.D(FloatValue(i)));
    } else {
      ops.push_back(m.I(IntValue(i)));
    }
  }
  return ops;
}

// call<name>() -> I64: calls `callee` through `proto` with the pattern's
// values, half of them from registers.
MIR_item_t BuildCaller(TMir& m, const std::string& name, MIR_item_t proto, MIR_op_t callee, int n) {
  MIR_item_t item = m.Func(name.c_str(), MIR_T_I64, {});
  const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
  std::vector<MIR_op_t> args = ArgOps(m, n);
  // Even positions move to registers and odd ones stay constants. As the pattern has five types,
  // an odd number, the two forms alternate from one repeat to the next: I64 is a register at 0 and
  // a constant at 5, D a constant at 1 and a register at 6. With ten arguments or more, each type
  // is passed both ways.
  for (int i = 0; i < n; i += 2) {
    const MIR_type_t type = ArgType(i);
    const MIR_reg_t reg = m.Reg(type, "x");
    m.Emit(type == MIR_T_F ? MIR_FMOV : type == MIR_T_D ? MIR_DMOV : MIR_MOV, {m.R(reg), args[i]});
    args[i] = m.R(reg);
  }
  // A call's operands come in a fixed order: proto, callee, result register, then the arguments.
  std::vector<MIR_op_t> ops = {m.Ref(proto), callee, m.R(r)};
  ops.insert(ops.end(), args.begin(), args.end());
  m.Emit(MIR_CALL, ops);
  m.Ret(m.R(r));
  m.End();
  return item;
}

int64_t Native18(int64_t a0, double a1, int32_t a2, float a3, int8_t a4, int64_t a5, double a6, int32_t a7,
                 float a8, int8_t a9, int64_t a10, double a11, int32_t a12, float a13, int8_t a14, int64_t a15,
                 double a16, int32_t a17) {
  // Integers and floating values are gathered separately, each list in argument order. The loop
  // below merges them again by asking ArgType(i) which list to take from, so the order inside each
  // list must match the signature.
  const int64_t ints[] = {a0, a2, a4, a5, a7, a9, a10, a12, a14, a15, a17};
  const double floats[] = {a1, a3, a6, a8, a11, a13, a16};
  int64_t acc = 0;
  int in = 0, fl = 0;
  for (int i = 0; i < 18; ++i) {
    const int64_t v = IsFloat(ArgType(i)) ? static_cast<int64_t>(floats[fl++] * 4) : ints[in++];
    acc = static_cast<int64_t>(static_cast<uint64_t>(acc) * 31 + static_cast<uint64_t>(v));
  }
  return acc;
}
using TNative18 = decltype(&Native18);

// The parameter is the level handed to m.Gen, so a test body runs once for each entry of kLevels.
class MirCalls : public ::testing::TestWithParam<unsigned> {};

TEST_P(MirCalls, ZeroToEighteenMixedArguments) {
  TMir m;
  MIR_module_t module = m.Module("args");
  std::vector<MIR_item_t> callers;
  MIR_item_t callee18 = nullptr;
  for (int n = 0; n <= 18; ++n) {
    std::vector<MIR_var_t> vars;
    for (int i = 0; i < n; ++i) vars.push_back({ArgType(i), "p", 0});
    MIR_type_t res = MIR_T_I64;
    MIR_item_t proto = MIR_new_proto_arr(m.ctx, ("proto" + std::to_string(n)).c_str(), 1, &res, vars.size(), vars.data());
    MIR_item_t callee = BuildHashCallee(m, n);
    if (n == 18) callee18 = callee;
    callers.push_back(BuildCaller(m, "call" + std::to_string(n), proto, m.Ref(callee), n));
    // The native caller is added in the last round, after call18. Thus callers[n] stays the caller
    // with n arguments for 0 to 18, and callers.back() is the one that calls Native18.
    if (n == 18) {
      Imports()["Native18"] = reinterpret_cast<void*>(&Native18);
      callers.push_back(BuildCaller(m, "native18", proto, m.Ref(MIR_new_import(m.ctx, "Native18")), 18));
    }
  }
  m.Link(module);
  for (int n = 0; n <= 18; ++n) {
    auto fn = reinterpret_cast<int64_t (*)()>(m.Gen(callers[n], GetParam()));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), Hash(n)) << n << " arguments";
  }
  auto native = reinterpret_cast<int64_t (*)()>(m.Gen(callers.back(), GetParam()));
  EXPECT_EQ(native(), Hash(18)) << "generated code calling native code";
  // Here the C++ compiler lays out the arguments and the generated callee reads them, so both
  // sides must agree on registers and stack slots without a generated caller in between.
  auto generated = reinterpret_cast<TNative18>(m.Gen(callee18, GetParam()));
  EXPECT_EQ(generated(IntValue(0), FloatValue(1), IntValue(2), FloatValue(3), IntValue(4), IntValue(5),
                      FloatValue(6), IntValue(7), FloatValue(8), IntValue(9), IntValue(10), FloatValue(11),
                      IntValue(12), FloatValue(13), IntValue(14), IntValue(15), FloatValue(16), IntValue(17)),
            Hash(18))
      << "native code calling generated code";
}

TEST_P(MirCalls, EveryCalleeForm) {
  TMir m;
  Imports()["NativeTwiceAndOne"] = reinterpret_cast<void*>(&NativeTwiceAndOne);
  // An earlier module with the callee.
  MIR_module_t first = m.Module("M0");
  MIR_item_t proto = m.Proto("proto_ll", MIR_T_I64, {MIR_T_I64});
  MIR_item_t earlier = m.Func("earlier", MIR_T_I64, {MIR_T_I64});
  // The argument register is overwritten in place and then returned; no separate local is used.
  m.Emit(MIR_MUL, {m.R(1), m.R(1), m.I(2)});
  m.Emit(MIR_ADD, {m.R(1), m.R(1), m.I(1)});
  m.Ret(m.R(1));
  m.End();
  m.Link(first);
  ASSERT_NE(m.Gen(earlier, GetParam()), nullptr);

  MIR_module_t second = m.Module("M1");
  // The forward item lets the first caller name "local" before that function is defined, further
  // down in the same module.
  MIR_item_t forward = MIR_new_forward(m.ctx, "local");
  std::vector<std::pair<const char*, MIR_item_t>> callers;
  // Wraps one way of calling in a function of one argument. The function is already open when
  // emitCall runs, so what emitCall emits lands in its body; emitCall must leave the result in r.
  auto caller = [&](const char* what, auto&& emitCall) {
    MIR_item_t item = m.Func((std::string("by ") + what).c_str(), MIR_T_I64, {MIR_T_I64});
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    emitCall(r);
    m.Ret(m.R(r));
    m.End();
    callers.push_back({what, item});
  };
  caller("forward", [&](MIR_reg_t r) { m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(forward), m.R(r), m.R(1)}); });
  MIR_item_t local = m.Func("local", MIR_T_I64, {MIR_T_I64});
  m.Emit(MIR_MUL, {m.R(1), m.R(1), m.I(2)});
  m.Emit(MIR_ADD, {m.R(1), m.R(1), m.I(1)});
  m.Ret(m.R(1));
  m.End();
  caller("label", [&](MIR_reg_t r) { m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(local), m.R(r), m.R(1)}); });
  caller("earlier module", [&](MIR_reg_t r) { m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(earlier), m.R(r), m.R(1)}); });
  caller("import", [&](MIR_reg_t r) {
    m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(MIR_new_import(m.ctx, "NativeTwiceAndOne")), m.R(r), m.R(1)});
  });
  caller("address", [&](MIR_reg_t r) {
    m.Emit(MIR_CALL, {m.Ref(proto), m.I(reinterpret_cast<int64_t>(&NativeTwiceAndOne)), m.R(r), m.R(1)});
  });
  // The callee's address is first loaded into a register, so the call is indirect even though its
  // target is a function of the same module. The next caller does the same with an import.
  caller("register holding a label", [&](MIR_reg_t r) {
    const MIR_reg_t f = m.Reg(MIR_T_I64, "f");
    m.Emit(MIR_MOV, {m.R(f), m.Ref(local)});
    m.Emit(MIR_CALL, {m.Ref(proto), m.R(f), m.R(r), m.R(1)});
  });
  caller("register holding an import", [&](MIR_reg_t r) {
    const MIR_reg_t f = m.Reg(MIR_T_I64, "f");
    m.Emit(MIR_MOV, {m.R(f), m.Ref(MIR_new_import(m.ctx, "NativeTwiceAndOne"))});
    m.Emit(MIR_CALL, {m.Ref(proto), m.R(f), m.R(r), m.R(1)});
  });
  m.Link(second);
  for (auto& [what, item] : callers) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(item, GetParam()));
    ASSERT_NE(fn, nullptr) << what;
    EXPECT_EQ(fn(20), 41) << what;
    EXPECT_EQ(fn(-3), -5) << what;
  }
}

TEST_P(MirCalls, NarrowResultsAreExtended) {
  TMir m;
  MIR_module_t module = m.Module("results");
  MIR_item_t byteProto = m.Proto("proto_b", MIR_T_I8, {});
  MIR_item_t intProto = m.Proto("proto_i", MIR_T_I32, {});
  MIR_item_t floatProto = m.Proto("proto_ff", MIR_T_F, {MIR_T_F});
  // An I8 function whose register holds 0x1FF: its callers see -1.
  MIR_item_t byte = m.Func("byte", MIR_T_I8, {});
  const MIR_reg_t wide = m.Reg(MIR_T_I64, "wide");
  // Only the low byte, 0xFF, belongs to an I8 result. Passing the register on whole would give
  // 511, and zero-extending the byte would give 255.
  m.Emit(MIR_MOV, {m.R(wide), m.I(0x1FF)});
  m.Ret(m.R(wide));
  m.End();
  struct TCaller {
    const char* what;
    MIR_item_t item;
    int64_t want;
  };
  std::vector<TCaller> callers;
  auto call = [&](const char* what, MIR_item_t proto, MIR_op_t callee, int64_t want) {
    MIR_item_t item = m.Func(what, MIR_T_I64, {});
    // The result lands in an I64 register and is returned whole, so the upper bits left after the
    // call are part of what is compared.
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_CALL, {m.Ref(proto), callee, m.R(r)});
    m.Ret(m.R(r));
    m.End();
    callers.push_back({what, item, want});
  };
  call("generated I8", byteProto, m.Ref(byte), -1);
  call("native int8_t", byteProto, m.I(reinterpret_cast<int64_t>(&NativeByte)), -128);
  call("native int32_t", intProto, m.I(reinterpret_cast<int64_t>(&NativeInt)), -5);
  MIR_item_t half = m.Func("half", MIR_T_F, {MIR_T_F});
  const MIR_reg_t f = m.Reg(MIR_T_F, "f");
  m.Emit(MIR_CALL, {m.Ref(floatProto), m.I(reinterpret_cast<int64_t>(&NativeHalf)), m.R(f), m.R(1)});
  m.Ret(m.R(f));
  m.End();
  m.Link(module);
  for (const TCaller& c : callers) {
    auto fn = reinterpret_cast<int64_t (*)()>(m.Gen(c.item, GetParam()));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), c.want) << c.what;
  }
  auto asByte = reinterpret_cast<int8_t (*)()>(m.Gen(byte, GetParam()));
  EXPECT_EQ(asByte(), -1);
  auto halfFn = reinterpret_cast<float (*)(float)>(m.Gen(half, GetParam()));
  EXPECT_EQ(halfFn(-3.0f), -1.5f);
}

TEST_P(MirCalls, ForeignCallWithZeroToSixteenArguments) {
  TMir m;
  MIR_module_t module = m.Module("ff");
  std::vector<MIR_item_t> protos, callees;
  for (int n = 0; n <= 16; ++n) {
    std::vector<MIR_var_t> vars;
    for (int i = 0; i < n; ++i) vars.push_back({ArgType(i), nullptr, 0});
    MIR_type_t res = MIR_T_I64;
    protos.push_back(MIR_new_proto_arr(m.ctx, ("p" + std::to_string(n)).c_str(), 1, &res, vars.size(), vars.data()));
    callees.push_back(BuildHashCallee(m, n));
  }
  MIR_item_t floatProto = m.Proto("proto_ff", MIR_T_F, {MIR_T_F});
  MIR_item_t byteProto = m.Proto("proto_b", MIR_T_I8, {});
  m.Link(module);
  for (int n = 0; n <= 16; ++n) {
    void* fn = m.Gen(callees[n], GetParam());
    ASSERT_NE(fn, nullptr);
    // One word more than the arguments need, so the vector has an element even when n is 0.
    std::vector<uint64_t> words(n + 1);
    for (int i = 0; i < n; ++i) {
      if (ArgType(i) == MIR_T_F) {
        const float v = static_cast<float>(FloatValue(i));
        // A float travels as its own 32-bit pattern, not widened to a double first.
        words[i] = Bits(v);
      } else if (ArgType(i) == MIR_T_D) {
        words[i] = Bits(FloatValue(i));
      } else {
        // IntValue is already 64 bits wide, so a narrow negative argument arrives sign-extended in
        // its word.
        words[i] = static_cast<uint64_t>(IntValue(i));
      }
    }
    EXPECT_EQ(static_cast<int64_t>(MIR_ff_call(m.ctx, protos[n], fn, n, words.data())), Hash(n)) << n;
  }
  const uint64_t three = Bits(3.0f);
  // A float result comes back as bits in the low half of the returned word; the cast drops the
  // upper half before comparing.
  EXPECT_EQ(static_cast<uint32_t>(MIR_ff_call(m.ctx, floatProto, reinterpret_cast<void*>(&NativeHalf), 1, &three)),
            Bits(1.5f));
  EXPECT_EQ(static_cast<int64_t>(MIR_ff_call(m.ctx, byteProto, reinterpret_cast<void*>(&NativeByte), 0, nullptr)),
            -128);
  // A count that differs from the proto's: an error, and no call.
  EXPECT_EQ(MIR_ff_call(m.ctx, byteProto, reinterpret_cast<void*>(&NativeByte), 1, &three), 0u);
}

// [SECTION] Non-local exits
std::jmp_buf g_bail;
int g_bails = 0;
// Control leaves through g_bail, so a setjmp on it must have run in a frame that is still active.
// The count goes up before the jump, as nothing after the jump runs.
[[noreturn]] void Bail() {
  ++g_bails;
  std::longjmp(g_bail, 1);
}

TEST_P(MirCalls, LongjmpOutOfNestedGeneratedFrames) {
  TMir m;
  Imports()["Bail"] = reinterpret_cast<void*>(&Bail);
  MIR_module_t module = m.Module("bail");
  MIR_item_t proto = m.Proto("proto_", MIR_T_UNDEF, {});
  MIR_item_t protoL = m.Proto("proto_ll", MIR_T_I64, {MIR_T_I64});
  MIR_item_t bail = MIR_new_import(m.ctx, "Bail");
  MIR_set_noreturn(m.ctx, bail);
  // inner(x): a frame of its own; Bail when x is 0 (the null-check shape).
  MIR_item_t inner = m.Func("inner", MIR_T_I64, {MIR_T_I64});
  const MIR_reg_t fp = m.Reg(MIR_T_I64, "fp");
  m.Emit(MIR_ALLOCA, {m.R(fp), m.I(64)});
  // x is kept in the ALLOCA block and read back after the branch, so the sum depends on the block
  // as well as on the register.
  m.Emit(MIR_MOV, {m.M(MIR_T_I64, 8, fp), m.R(1)});
  MIR_insn_t ok = m.NewLabel();
  m.Emit(MIR_BNE, {m.L(ok), m.R(1), m.I(0)});
  m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(bail)});
  m.Place(ok);
  const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
  m.Emit(MIR_ADD, {m.R(r), m.M(MIR_T_I64, 8, fp), m.I(100)});
  m.Ret(m.R(r));
  m.End();
  // outer(x) = inner(x - 1) + x, two generated frames deep.
  MIR_item_t outer = m.Func("outer", MIR_T_I64, {MIR_T_I64});
  const MIR_reg_t t = m.Reg(MIR_T_I64, "t");
  m.Emit(MIR_SUB, {m.R(t), m.R(1), m.I(1)});
  // t is both argument and result, while x in register 1 must survive the call for the addition
  // that follows.
  m.Emit(MIR_CALL, {m.Ref(protoL), m.Ref(inner), m.R(t), m.R(t)});
  m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(1)});
  m.Ret(m.R(t));
  m.End();
  m.Link(module);
  auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(outer, GetParam()));
  ASSERT_NE(fn, nullptr);
  g_bails = 0;
  for (int round = 0; round < 3; ++round) {
    // A local changed between setjmp and longjmp has a defined value afterwards only if it is
    // volatile. It stays -1 here because fn(1) calls inner(0), which bails before the assignment
    // happens.
    volatile int64_t result = -1;
    if (setjmp(g_bail) == 0) result = fn(1);
    EXPECT_EQ(result, -1);
    // After the jump the same code must still work: inner(4) gives 104 and outer adds 5, making
    // 109. The epilogues of the two abandoned frames never ran; longjmp restored the stack pointer
    // and the callee-saved registers in their place.
    EXPECT_EQ(fn(5), 5 + 4 + 100);
  }
  EXPECT_EQ(g_bails, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, MirCalls, ::testing::ValuesIn(kLevels));

}  // namespace
