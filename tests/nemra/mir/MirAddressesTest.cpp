// Addresses computed into a register for a load or store, as the code
// generator's array loops compute an element's ("t = i * size; t += 24;
// t += array"), and 32-bit loads read for their low bits only: the values
// at both levels, the forms that must stay computed (the register read
// again, three registers, a displacement beyond 32 bits), and, at level 2,
// the machine code of a computed address that is the code of the memory
// operand written out.
#include <cstring>
#include <string>
#include <vector>

#include "MirFixture.h"

namespace {

using namespace mir_test;

// The memory each case runs on: 8 words of 100 + k, then 16 ints of k - 3.
constexpr int kWords = 8;
constexpr int kInts = 16;
// Byte offset of ints within TMemory, 64, used as a plain displacement from p.
constexpr int64_t kIntArea = 8 * kWords;

struct TMemory {
  TMemory() {
    for (int k = 0; k < kWords; ++k) words[k] = 100 + k;
    for (int k = 0; k < kInts; ++k) ints[k] = k - 3;
  }
  alignas(16) int64_t words[kWords];
  int32_t ints[kInts];
};
// The size is 64 + 64 = 128 only if no padding lies between the arrays or after them, which is
// what makes kIntArea the true offset of ints.
static_assert(sizeof(TMemory) == kIntArea + 4 * kInts);

// The parameter is the generator level that each function is compiled at.
class MirAddresses : public ::testing::TestWithParam<unsigned> {};

// Works in three passes: each block below adds one function to the module, the module is linked
// once, and then each function is generated at the level under test and called.
TEST_P(MirAddresses, ComputedAddressesReachTheirPlaces) {
  TMir m;
  MIR_module_t module = m.Module("addresses");
  // f(p, a), p the memory: one case of the table, result as I64.
  struct TCase {
    const char* what;
    int64_t a;
    int64_t want;
  };
  // The two lists run in parallel: cases[i] holds the argument and the result wanted from
  // items[i].
  std::vector<TCase> cases;
  std::vector<MIR_item_t> items;
  // Opens a function, so a block must close it with End before the next begin. Names come from the
  // count so far, f0, f1 and on, and thus stay unique in the module.
  auto begin = [&](const char* what, int64_t a, int64_t want) {
    cases.push_back({what, a, want});
    items.push_back(m.Func(("f" + std::to_string(items.size())).c_str(), MIR_T_I64, {MIR_T_P, MIR_T_I64}));
  };
  // Arguments take the first register numbers in the order of Func's type list, hence p is 1 and a
  // is 2.
  const MIR_reg_t p = 1, a = 2;
  {
    begin("t = a * 8 + 24 + p: word 2 after 24", 2, 105);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MUL, {m.R(t), m.R(a), m.I(8)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(24)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(p)});
    // The load adds nothing itself: t is already p + 2 * 8 + 24 = p + 40, which is word 5.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 0, t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("t = p, + a, + 16, with a displacement of its own", 8, 104);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(a)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(16)});
    // The load's own 8 must be added to the 16 in t: 8 + 16 + 8 = 32, word 4.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 8, t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("three registers: p + a + b", 16, 103);
    MIR_reg_t b = m.Reg(MIR_T_I64, "b"), t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(b), m.I(8)});
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(a)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(b)});
    // p + 16 + 8 is word 3. A memory operand names a base and one index, so the sum of three
    // registers can't be folded into it whole.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 0, t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("the address read again after the load", 0, 101 + 8);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(8)});
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 0, t)});
    // Needs t to hold p + 8 after the load, so the additions can't vanish into the operand: the
    // difference 8 is added to the 101 loaded.
    m.Emit(MIR_SUB, {m.R(t), m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(r), m.R(r), m.R(t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("a store through the address, read back", 12345, 12345);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(48)});
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, t), m.R(a)});
    // Reads word 6 through p rather than t, so a store that went to a wrong place would show up as
    // the old 106.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 48, p)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("the address stored at itself", 0, 56);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(56)});
    // Here t is both the address and the value stored, so it has to exist in a register even if
    // the address part is folded.
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, t), m.R(t)});
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 56, p)});
    m.Emit(MIR_SUB, {m.R(r), m.R(r), m.R(p)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("a displacement beyond 32 bits in all: p - 2^33, then + 2^33 + 32", 0, 104);
    MIR_reg_t b = m.Reg(MIR_T_I64, "b"), t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(b), m.I(-(int64_t{1} << 33))});
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(b)});
    // The displacement doesn't fit in 32 signed bits, though the full sum is only p + 32, word 4.
    // Cutting it to 32 bits would leave t's -2^33 without its counterpart.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, (int64_t{1} << 33) + 32, t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("constants beyond 32 bits that cancel", 0, 101);
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(t), m.R(p)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(int64_t{1} << 33)});
    // Neither constant fits in 32 bits but their sum is 0, so the load reads p + 8.
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(-(int64_t{1} << 33))});
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 8, t)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    // 100 + 101 + ... + 107.
    begin("a loop over the words through i * 8 + p", kWords, 828);
    MIR_reg_t i = m.Reg(MIR_T_I64, "i"), t = m.Reg(MIR_T_I64, "t"), s = m.Reg(MIR_T_I64, "s"),
              v = m.Reg(MIR_T_I64, "v");
    MIR_insn_t top = m.NewLabel();
    m.Emit(MIR_MOV, {m.R(i), m.I(0)});
    m.Emit(MIR_MOV, {m.R(s), m.I(0)});
    m.Place(top);
    // Computes t afresh from i on each pass, the shape of an array loop in which the multiply and
    // the add can become a scaled index.
    m.Emit(MIR_MUL, {m.R(t), m.R(i), m.I(8)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(p)});
    m.Emit(MIR_MOV, {m.R(v), m.M(MIR_T_I64, 0, t)});
    m.Emit(MIR_ADD, {m.R(s), m.R(s), m.R(v)});
    m.Emit(MIR_ADD, {m.R(i), m.R(i), m.I(1)});
    // The test stands at the bottom, so the body runs at least once; a is 8 here and bounds the
    // loop at the last word.
    m.Emit(MIR_BLT, {m.L(top), m.R(i), m.R(a)});
    m.Ret(m.R(s));
    m.End();
  }
  {
    begin("an I32 element read for its low bits: (0 - 3) * a", 5, -15);
    MIR_reg_t r = m.Reg(MIR_T_I32, "r"), x = m.Reg(MIR_T_I32, "x");
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I32, kIntArea, p)});
    // The 32-bit multiply needs only the low half of r. The caller still reads 64 bits, so -15
    // must arrive sign-extended; with a zero upper half it would be 4294967281.
    m.Emit(MIR_MULS, {m.R(x), m.R(r), m.R(a)});
    m.Ret(m.R(x));
    m.End();
  }
  {
    begin("an I32 element used as a 64-bit offset: p + (0 - 3) * 8, then + 32", 0, 101);
    MIR_reg_t r = m.Reg(MIR_T_I32, "r"), x = m.Reg(MIR_T_I64, "x"), y = m.Reg(MIR_T_I64, "y");
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I32, kIntArea, p)});
    // This multiply is 64 bits wide, so the upper half of r counts: -3 must be sign-extended to
    // give -24, and p - 24 + 32 is word 1.
    m.Emit(MIR_MUL, {m.R(x), m.R(r), m.I(8)});
    m.Emit(MIR_ADD, {m.R(x), m.R(x), m.R(p)});
    m.Emit(MIR_MOV, {m.R(y), m.M(MIR_T_I64, 32, x)});
    m.Ret(m.R(y));
    m.End();
  }
  {
    // (-3 - 2 - 1 + 0 + ... + 12) x -7 = 72 x -7.
    begin("a loop of I32 elements times a factor, sum in 32 bits", -7, -504);
    MIR_reg_t i = m.Reg(MIR_T_I64, "i"), t = m.Reg(MIR_T_I64, "t"), s = m.Reg(MIR_T_I32, "s"),
              v = m.Reg(MIR_T_I32, "v"), w = m.Reg(MIR_T_I32, "w");
    MIR_insn_t top = m.NewLabel();
    m.Emit(MIR_MOV, {m.R(i), m.I(0)});
    m.Emit(MIR_MOV, {m.R(s), m.I(0)});
    m.Place(top);
    m.Emit(MIR_MUL, {m.R(t), m.R(i), m.I(4)});
    // Adds the array's offset between the scaling and the base, so the full address is p + i * 4 +
    // 64.
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(kIntArea)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(p)});
    m.Emit(MIR_MOV, {m.R(v), m.M(MIR_T_I32, 0, t)});
    m.Emit(MIR_MULS, {m.R(w), m.R(v), m.R(a)});
    m.Emit(MIR_ADDS, {m.R(s), m.R(s), m.R(w)});
    m.Emit(MIR_ADD, {m.R(i), m.R(i), m.I(1)});
    m.Emit(MIR_BLT, {m.L(top), m.R(i), m.I(kInts)});
    m.Ret(m.R(s));
    m.End();
  }
  // Comes after the last End and before the first Gen, as functions are generated from a linked
  // module.
  m.Link(module);
  for (size_t i = 0; i < items.size(); ++i) {
    // Fresh for each case, because two of them store into words 6 and 7, which the loop over the
    // words would then add up wrongly.
    TMemory memory;
    auto fn = reinterpret_cast<int64_t (*)(void*, int64_t)>(m.Gen(items[i], GetParam()));
    ASSERT_NE(fn, nullptr) << cases[i].what;
    EXPECT_EQ(fn(&memory, cases[i].a), cases[i].want) << cases[i].what;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MirAddresses, ::testing::ValuesIn(kLevels));

// At level 2 an element's address computed by additions compiles to the
// code of the load that names base, index and displacement itself.
TEST(MirAddressesCode, AComputedAddressIsItsMemoryOperand) {
  TMir m;
  MIR_module_t module = m.Module("operands");
  const MIR_reg_t p = 1, a = 2;
  MIR_item_t computed = m.Func("computed", MIR_T_I64, {MIR_T_P, MIR_T_I64});
  {
    MIR_reg_t t = m.Reg(MIR_T_I64, "t"), r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MUL, {m.R(t), m.R(a), m.I(8)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.I(24)});
    m.Emit(MIR_ADD, {m.R(t), m.R(t), m.R(p)});
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 0, t)});
    m.Ret(m.R(r));
    m.End();
  }
  MIR_item_t written = m.Func("written", MIR_T_I64, {MIR_T_P, MIR_T_I64});
  {
    MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    // The same address in one operand: displacement 24, base p, index a, scale 8.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I64, 24, p, a, 8)});
    m.Ret(m.R(r));
    m.End();
  }
  // A function after both, so that each one's code runs to the next entry.
  m.Func("after", MIR_T_I64, {MIR_T_P, MIR_T_I64});
  m.Ret(m.R(a));
  m.End();
  m.Link(module);
  ASSERT_NE(m.Gen(computed), nullptr);
  void* starts[2] = {};
  size_t sizes[2] = {};
  MIR_gen_code_range(m.ctx, computed, &starts[0], &sizes[0]);
  MIR_gen_code_range(m.ctx, written, &starts[1], &sizes[1]);
  // Gen was called for computed only, so this also makes sure that written has code before the two
  // are compared.
  ASSERT_TRUE(starts[0] && starts[1]);
  // Has to stop the test on a mismatch, since memcmp reads sizes[0] bytes from both functions.
  ASSERT_EQ(sizes[0], sizes[1]);
  EXPECT_EQ(std::memcmp(starts[0], starts[1], sizes[0]), 0);
  TMemory memory;
  // Equal bytes could still be equally wrong, so both are run: 3 * 8 + 24 = 48 is word 6, which
  // holds 106.
  EXPECT_EQ(reinterpret_cast<int64_t (*)(void*, int64_t)>(starts[0])(&memory, 3), 106);
  EXPECT_EQ(reinterpret_cast<int64_t (*)(void*, int64_t)>(starts[1])(&memory, 3), 106);
}

}  // namespace
