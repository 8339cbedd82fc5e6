// Calls of small functions of the same module, which level 2 inlines, give
// what the calls give at level 0: results narrowed to the callee's result
// type, arguments narrowed to its parameter types, several returns, a loop,
// floats and doubles, two copies in one function, and the arguments
// evaluated before the copy runs; and a self-recursive function copied into
// itself, two levels deep, still recurses to the right answer.
#include <functional>

#include "MirFixture.h"
#include "MirShapes.h"

namespace {

using namespace mir_test;

using MirInline = ::testing::TestWithParam<unsigned>;

struct TCallCase {
  const char* what;
  int64_t argument;
  int64_t want;
};

TEST_P(MirInline, CopiesGiveWhatCallsGive) {
  TMir m;
  MIR_module_t module = m.Module("leaves");
  // Leaves: an I8 result from a register holding more, an I32 one, an I8
  // parameter, two returns, a loop, floats and doubles.
  MIR_item_t byteOf = m.Func("byteOf", MIR_T_I8, {MIR_T_I64});
  m.Ret(m.R(1));
  m.End();
  MIR_item_t intOf = m.Func("intOf", MIR_T_I32, {MIR_T_I64});
  m.Ret(m.R(1));
  m.End();
  MIR_item_t asSeen = m.Func("asSeen", MIR_T_I64, {MIR_T_I8});
  m.Ret(m.R(1));
  m.End();
  MIR_item_t twoWays = m.Func("twoWays", MIR_T_I32, {MIR_T_I32});
  {
    const MIR_reg_t t = m.Reg(MIR_T_I32, "t");
    MIR_insn_t positive = m.NewLabel();
    m.Emit(MIR_BGES, {m.L(positive), m.R(1), m.I(0)});
    m.Emit(MIR_NEGS, {m.R(t), m.R(1)});
    m.Ret(m.R(t));
    m.Place(positive);
    m.Emit(MIR_MULS, {m.R(t), m.R(1), m.I(2)});
    m.Ret(m.R(t));
  }
  m.End();
  MIR_item_t upTo = m.Func("upTo", MIR_T_I64, {MIR_T_I32});
  {
    const MIR_reg_t sum = m.Reg(MIR_T_I64, "sum");
    const MIR_reg_t k = m.Reg(MIR_T_I32, "k");
    m.Emit(MIR_MOV, {m.R(sum), m.I(0)});
    m.Emit(MIR_MOV, {m.R(k), m.I(1)});
    MIR_insn_t top = m.NewLabel();
    MIR_insn_t done = m.NewLabel();
    m.Place(top);
    m.Emit(MIR_BGTS, {m.L(done), m.R(k), m.R(1)});
    m.Emit(MIR_ADD, {m.R(sum), m.R(sum), m.R(k)});
    m.Emit(MIR_ADDS, {m.R(k), m.R(k), m.I(1)});
    m.Emit(MIR_JMP, {m.L(top)});
    m.Place(done);
    m.Ret(m.R(sum));
  }
  m.End();
  MIR_item_t scaled = m.Func("scaled", MIR_T_D, {MIR_T_F, MIR_T_D});
  {
    const MIR_reg_t wide = m.Reg(MIR_T_D, "wide");
    m.Emit(MIR_F2D, {m.R(wide), m.R(1)});
    m.Emit(MIR_DMUL, {m.R(wide), m.R(wide), m.R(2)});
    m.Ret(m.R(wide));
  }
  m.End();
  MIR_item_t pi = m.Proto("proto_b_l", MIR_T_I8, {MIR_T_I64});
  MIR_item_t ii = m.Proto("proto_i_l", MIR_T_I32, {MIR_T_I64});
  MIR_item_t li = m.Proto("proto_l_b", MIR_T_I64, {MIR_T_I8});
  MIR_item_t i32 = m.Proto("proto_i_i", MIR_T_I32, {MIR_T_I32});
  MIR_item_t lI32 = m.Proto("proto_l_i", MIR_T_I64, {MIR_T_I32});
  MIR_item_t dfd = m.Proto("proto_d_fd", MIR_T_D, {MIR_T_F, MIR_T_D});
  // Each caller c(x: I64) -> I64 makes two calls, so two copies share it.
  auto caller = [&](const char* name, MIR_item_t proto, MIR_item_t callee, std::function<MIR_op_t(int)> argument) {
    MIR_item_t item = m.Func(name, MIR_T_I64, {MIR_T_I64});
    const MIR_reg_t r1 = m.Reg(MIR_T_I64, "r1");
    const MIR_reg_t r2 = m.Reg(MIR_T_I64, "r2");
    m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(callee), m.R(r1), argument(0)});
    m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(callee), m.R(r2), argument(1)});
    m.Emit(MIR_MUL, {m.R(r1), m.R(r1), m.I(1000)});
    m.Emit(MIR_ADD, {m.R(r1), m.R(r1), m.R(r2)});
    m.Ret(m.R(r1));
    m.End();
    return item;
  };
  // The first call gets x, the second x + 1 (a register) or a constant.
  MIR_reg_t next = 0;
  auto xThenNext = [&](int which) -> MIR_op_t { return which == 0 ? m.R(1) : m.R(next); };
  auto makeNext = [&] {
    next = m.Reg(MIR_T_I64, "next");
    m.Emit(MIR_ADD, {m.R(next), m.R(1), m.I(1)});
  };
  std::vector<std::pair<MIR_item_t, std::vector<TCallCase>>> callers;
  {
    MIR_item_t item = m.Func("callByte", MIR_T_I64, {MIR_T_I64});
    makeNext();
    const MIR_reg_t r1 = m.Reg(MIR_T_I64, "r1");
    const MIR_reg_t r2 = m.Reg(MIR_T_I64, "r2");
    m.Emit(MIR_CALL, {m.Ref(pi), m.Ref(byteOf), m.R(r1), xThenNext(0)});
    m.Emit(MIR_CALL, {m.Ref(pi), m.Ref(byteOf), m.R(r2), xThenNext(1)});
    m.Emit(MIR_MUL, {m.R(r1), m.R(r1), m.I(1000)});
    m.Emit(MIR_ADD, {m.R(r1), m.R(r1), m.R(r2)});
    m.Ret(m.R(r1));
    m.End();
    // 0x1FF -> -1, 0x200 -> 0; 0x17F -> 127, 0x180 -> -128.
    callers.push_back({item, {{"bytes of 0x1FF and 0x200", 0x1FF, -1000 + 0}, {"bytes of 0x17F and 0x180", 0x17F, 127000 - 128}}});
  }
  callers.push_back({caller("callInt", ii, intOf, [&](int w) { return w ? m.I(0x180000000) : m.R(1); }),
                     {{"the low 32 bits, sign-extended", 0x100000005, 5 * 1000 - 2147483648LL}}});
  callers.push_back({caller("callParam", li, asSeen, [&](int w) { return w ? m.I(0x2FE) : m.R(1); }),
                     {{"parameters narrowed to I8", 0x1FF, -1000 - 2}}});
  callers.push_back({caller("callTwoWays", i32, twoWays, [&](int w) { return w ? m.I(-9) : m.R(1); }),
                     {{"both returns", 21, 42 * 1000 + 9}, {"the negative way twice", -4, 4 * 1000 + 9}}});
  callers.push_back({caller("callUpTo", lI32, upTo, [&](int w) { return w ? m.I(0) : m.R(1); }),
                     {{"a loop, then none", 100, 5050 * 1000}, {"a loop that never runs", -3, 0}}});
  {
    MIR_item_t item = m.Func("callScaled", MIR_T_I64, {MIR_T_I64});
    const MIR_reg_t f = m.Reg(MIR_T_F, "f");
    const MIR_reg_t r = m.Reg(MIR_T_D, "r");
    const MIR_reg_t out = m.Reg(MIR_T_I64, "out");
    m.Emit(MIR_I2F, {m.R(f), m.R(1)});
    m.Emit(MIR_CALL, {m.Ref(dfd), m.Ref(scaled), m.R(r), m.R(f), m.D(0.25)});
    m.Emit(MIR_DMUL, {m.R(r), m.R(r), m.D(1000)});
    m.Emit(MIR_D2I, {m.R(out), m.R(r)});
    m.Ret(m.R(out));
    m.End();
    callers.push_back({item, {{"a float parameter and a double result", 7, 1750}}});
  }
  m.Link(module);
  for (const auto& [item, cases] : callers) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(item, GetParam()));
    ASSERT_NE(fn, nullptr);
    for (const TCallCase& c : cases) EXPECT_EQ(fn(c.argument), c.want) << c.what;
  }
}

TEST_P(MirInline, SelfRecursionCopiedIntoItselfStillRecurses) {
  TMir m;
  mir_shapes::TProtoCache protos;
  MIR_module_t module = m.Module("recursion");
  MIR_item_t fib = mir_shapes::BuildFib(m.ctx, protos, "Fib");
  m.Link(module);
  auto fn = reinterpret_cast<int32_t (*)(int32_t)>(m.Gen(fib, GetParam()));
  ASSERT_NE(fn, nullptr);
  // Depths 0 to 4 end inside the copies at every level, and deeper ones
  // reach the copies' own calls in every combination.
  const int32_t want[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89};
  for (int32_t n = 0; n < 12; ++n) EXPECT_EQ(fn(n), want[n]) << n;
  EXPECT_EQ(fn(30), 832040);
  EXPECT_EQ(fn(-7), -7);
}

INSTANTIATE_TEST_SUITE_P(Levels, MirInline, ::testing::ValuesIn(kLevels));

}  // namespace
