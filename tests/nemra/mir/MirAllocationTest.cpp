// Where generated code keeps its values, at levels 0 and 2: more integer and
// double values than there are callee-saved registers, live across calls of
// a native that leaves garbage in every register a callee may change;
// arguments passed on in every order, so that moving them into place needs
// cycles; a stack aligned for calls whatever the frame holds; and values
// kept through the division handler.
#include <array>
#include <cmath>
#include <numeric>

#include "MirFixture.h"

namespace {

using namespace mir_test;

// Every register the System V convention lets a callee change, filled with
// garbage: rax rcx rdx rsi rdi r8-r11 and xmm0-xmm15.
extern "C" __attribute__((naked)) void ClobberCallerSaved() {
  __asm__(
      "movabsq $0x5a5a5a5a5a5a5a5a, %rax\n\t"
      "movq %rax, %rcx\n\t"
      "movq %rax, %rdx\n\t"
      "movq %rax, %rsi\n\t"
      "movq %rax, %rdi\n\t"
      "movq %rax, %r8\n\t"
      "movq %rax, %r9\n\t"
      "movq %rax, %r10\n\t"
      "movq %rax, %r11\n\t"
      "movq %rax, %xmm0\n\t"
      "movq %rax, %xmm1\n\t"
      "movq %rax, %xmm2\n\t"
      "movq %rax, %xmm3\n\t"
      "movq %rax, %xmm4\n\t"
      "movq %rax, %xmm5\n\t"
      "movq %rax, %xmm6\n\t"
      "movq %rax, %xmm7\n\t"
      "movq %rax, %xmm8\n\t"
      "movq %rax, %xmm9\n\t"
      "movq %rax, %xmm10\n\t"
      "movq %rax, %xmm11\n\t"
      "movq %rax, %xmm12\n\t"
      "movq %rax, %xmm13\n\t"
      "movq %rax, %xmm14\n\t"
      "movq %rax, %xmm15\n\t"
      "ret\n\t");
}

// The frame pointer's offset from a 16-byte boundary: 0 when the caller
// called with rsp aligned as the convention wants.
__attribute__((noinline)) int64_t FrameMisalignment() {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) % 16);
}

int64_t Digits(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f) {
  return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f;
}
double Powers(double a, double b, double c, double d) { return a + 2 * b + 4 * c + 8 * d; }

using MirAllocation = ::testing::TestWithParam<unsigned>;

constexpr int kInts = 16;    // more than the 6 callee-saved registers
constexpr int kDoubles = 10;  // no xmm register survives a call
constexpr int kRounds = 3;

// The value the function below computes, by its own rules.
int64_t ExpectedSurvivors(int64_t a, int32_t b, double x, double y) {
  std::array<int64_t, kInts> v{};
  std::array<double, kDoubles> d{};
  for (int k = 0; k < kInts; ++k) v[k] = a * (k + 1) + b;
  for (int k = 0; k < kDoubles; ++k) d[k] = x * (k + 1) + y;
  for (int round = 0; round < kRounds; ++round) {
    for (int k = 0; k < kInts; ++k) v[k] += k;
    for (int k = 0; k < kDoubles; ++k) d[k] *= 1.5;
  }
  int64_t h = 0;
  for (int k = 0; k < kInts; ++k) h += v[k] * (k + 3);
  for (int k = 0; k < kDoubles; ++k) h += static_cast<int64_t>(d[k] * 8);
  return h;
}

TEST_P(MirAllocation, ValuesLiveAcrossCallsOutlastTheCallee) {
  TMir m;
  MIR_module_t module = m.Module("survivors");
  MIR_item_t proto = m.Proto("proto_v", MIR_T_UNDEF, {});
  // f(a: I64, b: I32, x: D, y: D) -> I64
  MIR_item_t f = m.Func("f", MIR_T_I64, {MIR_T_I64, MIR_T_I32, MIR_T_D, MIR_T_D});
  const MIR_reg_t a = 1, b = 2, x = 3, y = 4;
  std::vector<MIR_reg_t> v, d;
  for (int k = 0; k < kInts; ++k) {
    v.push_back(m.Reg(MIR_T_I64, ("v" + std::to_string(k)).c_str()));
    m.Emit(MIR_MUL, {m.R(v[k]), m.R(a), m.I(k + 1)});
    m.Emit(MIR_ADD, {m.R(v[k]), m.R(v[k]), m.R(b)});
  }
  for (int k = 0; k < kDoubles; ++k) {
    d.push_back(m.Reg(MIR_T_D, ("d" + std::to_string(k)).c_str()));
    m.Emit(MIR_DMUL, {m.R(d[k]), m.R(x), m.D(k + 1)});
    m.Emit(MIR_DADD, {m.R(d[k]), m.R(d[k]), m.R(y)});
  }
  const MIR_reg_t round = m.Reg(MIR_T_I64, "round");
  m.Emit(MIR_MOV, {m.R(round), m.I(0)});
  MIR_insn_t top = m.NewLabel();
  m.Place(top);
  m.Emit(MIR_CALL, {m.Ref(proto), m.I(reinterpret_cast<int64_t>(&ClobberCallerSaved))});
  for (int k = 0; k < kInts; ++k) m.Emit(MIR_ADD, {m.R(v[k]), m.R(v[k]), m.I(k)});
  for (int k = 0; k < kDoubles; ++k) m.Emit(MIR_DMUL, {m.R(d[k]), m.R(d[k]), m.D(1.5)});
  m.Emit(MIR_ADD, {m.R(round), m.R(round), m.I(1)});
  m.Emit(MIR_BLT, {m.L(top), m.R(round), m.I(kRounds)});
  const MIR_reg_t h = m.Reg(MIR_T_I64, "h");
  const MIR_reg_t t = m.Reg(MIR_T_I64, "t");
  const MIR_reg_t s = m.Reg(MIR_T_D, "s");
  m.Emit(MIR_MOV, {m.R(h), m.I(0)});
  for (int k = 0; k < kInts; ++k) {
    m.Emit(MIR_MUL, {m.R(t), m.R(v[k]), m.I(k + 3)});
    m.Emit(MIR_ADD, {m.R(h), m.R(h), m.R(t)});
  }
  for (int k = 0; k < kDoubles; ++k) {
    m.Emit(MIR_DMUL, {m.R(s), m.R(d[k]), m.D(8)});
    m.Emit(MIR_D2I, {m.R(t), m.R(s)});
    m.Emit(MIR_ADD, {m.R(h), m.R(h), m.R(t)});
  }
  m.Ret(m.R(h));
  m.End();
  m.Link(module);
  auto fn = reinterpret_cast<int64_t (*)(int64_t, int32_t, double, double)>(m.Gen(f, GetParam()));
  ASSERT_NE(fn, nullptr);
  struct TCase {
    int64_t a;
    int32_t b;
    double x, y;
  };
  for (const TCase& c : {TCase{1, 2, 0.5, 0.25}, TCase{-1000003, -7, -3.5, 1e6}, TCase{int64_t(1) << 40, 9, 1e-3, -2}}) {
    EXPECT_EQ(fn(c.a, c.b, c.x, c.y), ExpectedSurvivors(c.a, c.b, c.x, c.y)) << c.a;
  }
}

double Halved(double x) { return x / 2; }
int64_t Tripled(int64_t x) { return x * 3; }

TEST_P(MirAllocation, ACallsResultIntoItsOwnArgumentLivesOn) {
  // x = Halved(x) and n = Tripled(n) in a loop, each then kept across a
  // clobbering call and read several times; eight more integers live
  // across all of it, so that n finds no callee-saved register.
  TMir m;
  MIR_module_t module = m.Module("results");
  MIR_item_t clobber = m.Proto("proto_v", MIR_T_UNDEF, {});
  MIR_item_t dd = m.Proto("proto_d_d", MIR_T_D, {MIR_T_D});
  MIR_item_t ll = m.Proto("proto_l_l", MIR_T_I64, {MIR_T_I64});
  MIR_item_t f = m.Func("f", MIR_T_I64, {MIR_T_D, MIR_T_I64});
  const MIR_reg_t x = 1, n = 2;
  std::vector<MIR_reg_t> kept;
  for (int k = 0; k < 8; ++k) {
    kept.push_back(m.Reg(MIR_T_I64, "k"));
    m.Emit(MIR_ADD, {m.R(kept.back()), m.R(n), m.I(k)});
  }
  const MIR_reg_t sum = m.Reg(MIR_T_D, "sum");
  const MIR_reg_t total = m.Reg(MIR_T_I64, "total");
  const MIR_reg_t round = m.Reg(MIR_T_I64, "round");
  const MIR_reg_t t = m.Reg(MIR_T_D, "t");
  const MIR_reg_t u = m.Reg(MIR_T_I64, "u");
  m.Emit(MIR_DMOV, {m.R(sum), m.D(0)});
  m.Emit(MIR_MOV, {m.R(total), m.I(0)});
  m.Emit(MIR_MOV, {m.R(round), m.I(0)});
  MIR_insn_t top = m.NewLabel();
  m.Place(top);
  m.Emit(MIR_CALL, {m.Ref(dd), m.I(reinterpret_cast<int64_t>(&Halved)), m.R(x), m.R(x)});
  m.Emit(MIR_CALL, {m.Ref(ll), m.I(reinterpret_cast<int64_t>(&Tripled)), m.R(n), m.R(n)});
  m.Emit(MIR_CALL, {m.Ref(clobber), m.I(reinterpret_cast<int64_t>(&ClobberCallerSaved))});
  for (int k = 1; k <= 4; ++k) {
    m.Emit(MIR_DMUL, {m.R(t), m.R(x), m.D(k)});
    m.Emit(MIR_DADD, {m.R(sum), m.R(sum), m.R(t)});
    m.Emit(MIR_MUL, {m.R(u), m.R(n), m.I(k)});
    m.Emit(MIR_ADD, {m.R(total), m.R(total), m.R(u)});
  }
  m.Emit(MIR_ADD, {m.R(round), m.R(round), m.I(1)});
  m.Emit(MIR_BLT, {m.L(top), m.R(round), m.I(3)});
  for (MIR_reg_t k : kept) m.Emit(MIR_ADD, {m.R(total), m.R(total), m.R(k)});
  m.Emit(MIR_DMUL, {m.R(sum), m.R(sum), m.D(1000)});
  m.Emit(MIR_D2I, {m.R(u), m.R(sum)});
  m.Emit(MIR_MUL, {m.R(total), m.R(total), m.I(1000000)});
  m.Emit(MIR_ADD, {m.R(total), m.R(total), m.R(u)});
  m.Ret(m.R(total));
  m.End();
  m.Link(module);
  auto fn = reinterpret_cast<int64_t (*)(double, int64_t)>(m.Gen(f, GetParam()));
  ASSERT_NE(fn, nullptr);
  // x: 8 -> 4, 2, 1; n: 1 -> 3, 9, 27. sum = 10 * (4 + 2 + 1) = 70;
  // total = 10 * (3 + 9 + 27) + (1 + 2 + ... + 8) = 390 + 36.
  EXPECT_EQ(fn(8.0, 1), 426 * 1000000 + 70000);
}

TEST_P(MirAllocation, ArgumentsPassedOnInAnyOrder) {
  TMir m;
  MIR_module_t module = m.Module("orders");
  MIR_item_t digits = m.Proto("proto_digits", MIR_T_I64,
                              {MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64});
  MIR_item_t powers = m.Proto("proto_powers", MIR_T_D, {MIR_T_D, MIR_T_D, MIR_T_D, MIR_T_D});
  // Each caller takes p0..p5 (I64) and q0..q3 (D), passes them on to Digits
  // and Powers in its order (-1: the constant 7), and gives
  // Digits(...) * 1000 + Powers(...).
  struct TOrder {
    const char* what;
    std::array<int, 6> ints;
    std::array<int, 4> doubles;
  };
  const TOrder orders[] = {
      {"as they came", {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}},
      {"rotated left", {1, 2, 3, 4, 5, 0}, {1, 2, 3, 0}},
      {"rotated right", {5, 0, 1, 2, 3, 4}, {3, 0, 1, 2}},
      {"reversed", {5, 4, 3, 2, 1, 0}, {3, 2, 1, 0}},
      {"pairs swapped", {1, 0, 3, 2, 5, 4}, {1, 0, 3, 2}},
      {"one argument everywhere", {2, 2, 2, 2, 2, 2}, {1, 1, 1, 1}},
      {"constants between", {1, -1, 0, 0, -1, 5}, {-1, 0, 0, 3}},
  };
  std::vector<MIR_item_t> callers;
  for (const TOrder& order : orders) {
    MIR_item_t item = m.Func(order.what, MIR_T_I64,
                             {MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_I64, MIR_T_D, MIR_T_D,
                              MIR_T_D, MIR_T_D});
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    const MIR_reg_t w = m.Reg(MIR_T_D, "w");
    const MIR_reg_t wi = m.Reg(MIR_T_I64, "wi");
    std::vector<MIR_op_t> ops = {m.Ref(digits), m.I(reinterpret_cast<int64_t>(&Digits)), m.R(r)};
    for (int k : order.ints) ops.push_back(k < 0 ? m.I(7) : m.R(static_cast<MIR_reg_t>(k + 1)));
    m.Emit(MIR_CALL, ops);
    ops = {m.Ref(powers), m.I(reinterpret_cast<int64_t>(&Powers)), m.R(w)};
    for (int k : order.doubles) ops.push_back(k < 0 ? m.D(7) : m.R(static_cast<MIR_reg_t>(k + 7)));
    m.Emit(MIR_CALL, ops);
    m.Emit(MIR_MUL, {m.R(r), m.R(r), m.I(1000)});
    m.Emit(MIR_D2I, {m.R(wi), m.R(w)});
    m.Emit(MIR_ADD, {m.R(r), m.R(r), m.R(wi)});
    m.Ret(m.R(r));
    m.End();
    callers.push_back(item);
  }
  m.Link(module);
  const int64_t p[6] = {1, 2, 3, 4, 5, 6};
  const double q[4] = {1, 3, 5, 7};
  for (size_t i = 0; i < callers.size(); ++i) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, double, double,
                                           double, double)>(m.Gen(callers[i], GetParam()));
    ASSERT_NE(fn, nullptr);
    const TOrder& order = orders[i];
    int64_t want = 0, scale = 1;
    for (int k : order.ints) {
      want += (k < 0 ? 7 : p[k]) * scale;
      scale *= 10;
    }
    double powersWant = 0, factor = 1;
    for (int k : order.doubles) {
      powersWant += (k < 0 ? 7 : q[k]) * factor;
      factor *= 2;
    }
    want = want * 1000 + static_cast<int64_t>(powersWant);
    EXPECT_EQ(fn(p[0], p[1], p[2], p[3], p[4], p[5], q[0], q[1], q[2], q[3]), want) << order.what;
  }
}

TEST_P(MirAllocation, CalleesFindTheStackAligned) {
  // Frames of every shape: nothing, an odd and an even number of saved
  // registers, spill slots, stack arguments, an ALLOCA block.
  TMir m;
  MIR_module_t module = m.Module("frames");
  MIR_item_t proto = m.Proto("proto_l", MIR_T_I64, {});
  std::vector<MIR_item_t> fns;
  for (int live = 0; live <= 9; ++live) {
    MIR_item_t item = m.Func(("live" + std::to_string(live)).c_str(), MIR_T_I64, {MIR_T_I64});
    std::vector<MIR_reg_t> kept;
    for (int k = 0; k < live; ++k) {
      kept.push_back(m.Reg(MIR_T_I64, ("k" + std::to_string(k)).c_str()));
      m.Emit(MIR_ADD, {m.R(kept.back()), m.R(1), m.I(k)});
    }
    if (live % 3 == 2) {
      const MIR_reg_t block = m.Reg(MIR_T_I64, "block");
      m.Emit(MIR_ALLOCA, {m.R(block), m.I(24)});
      m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, block), m.I(0)});
    }
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_CALL, {m.Ref(proto), m.I(reinterpret_cast<int64_t>(&FrameMisalignment)), m.R(r)});
    for (MIR_reg_t k : kept) m.Emit(MIR_ADD, {m.R(r), m.R(r), m.R(k)});
    m.Ret(m.R(r));
    m.End();
    fns.push_back(item);
  }
  m.Link(module);
  for (int live = 0; live <= 9; ++live) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(fns[static_cast<size_t>(live)], GetParam()));
    ASSERT_NE(fn, nullptr);
    // Misalignment 0, plus the kept values 100 + k.
    EXPECT_EQ(fn(100), 100 * live + live * (live - 1) / 2) << live << " values kept";
  }
}

TEST_P(MirAllocation, ValuesOutlastTheDivisionHandler) {
  // q = x / (i - 2) for i = 0..4 beside six live values: at i = 2 the
  // handler runs and the quotient is 0; nothing else may change.
  TMir m;
  MIR_set_division_handler(m.ctx, &CountDivision);
  MIR_module_t module = m.Module("divisions");
  MIR_item_t f = m.Func("f", MIR_T_I64, {MIR_T_I64});
  const MIR_reg_t x = 1;
  std::vector<MIR_reg_t> kept;
  for (int k = 0; k < 6; ++k) {
    kept.push_back(m.Reg(MIR_T_I64, "k"));
    m.Emit(MIR_MUL, {m.R(kept.back()), m.R(x), m.I(k + 2)});
  }
  const MIR_reg_t i = m.Reg(MIR_T_I64, "i");
  const MIR_reg_t divisor = m.Reg(MIR_T_I64, "divisor");
  const MIR_reg_t q = m.Reg(MIR_T_I64, "q");
  const MIR_reg_t sum = m.Reg(MIR_T_I64, "sum");
  m.Emit(MIR_MOV, {m.R(i), m.I(0)});
  m.Emit(MIR_MOV, {m.R(sum), m.I(0)});
  MIR_insn_t top = m.NewLabel();
  m.Place(top);
  m.Emit(MIR_SUB, {m.R(divisor), m.R(i), m.I(2)});
  m.Emit(MIR_DIV, {m.R(q), m.R(x), m.R(divisor)});
  m.Emit(MIR_ADD, {m.R(sum), m.R(sum), m.R(q)});
  for (MIR_reg_t k : kept) m.Emit(MIR_ADD, {m.R(sum), m.R(sum), m.R(k)});
  m.Emit(MIR_ADD, {m.R(i), m.R(i), m.I(1)});
  m.Emit(MIR_BLT, {m.L(top), m.R(i), m.I(5)});
  m.Ret(m.R(sum));
  m.End();
  m.Link(module);
  auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(f, GetParam()));
  ASSERT_NE(fn, nullptr);
  g_divisions = 0;
  // x / -2 + x / -1 + 0 + x / 1 + x / 2, and five times x * (2 + ... + 7).
  const int64_t x0 = 1200;
  EXPECT_EQ(fn(x0), -600 - 1200 + 0 + 1200 + 600 + 5 * x0 * 27);
  EXPECT_EQ(g_divisions, 1);
}

int64_t g_stored = 0;

TEST_P(MirAllocation, OpeningTestsOfArgumentsReturnEarly) {
  // f(a0, a1) opens with "branch to the body when ...; return x", as
  // "if (n < 2) return n;" compiles; the body keeps a value across a
  // clobbering call (so it has a frame), stores a0 * 3 + a1 into g_stored
  // and returns it. Every f is called as f(int64_t, int64_t): an I32
  // argument arrives with whatever the caller left above its low 32 bits.
  enum class TGives : uint8_t { A0, A1, Seven, Nothing };
  struct TCase {
    const char* what;
    MIR_insn_code_t code;  // jumps to the body when it holds
    MIR_type_t a0Type;
    bool secondIsA1;  // else the constant
    int64_t constant;
    TGives gives;
    MIR_type_t result;
    bool (*holds)(int64_t a0, int64_t a1);
  };
  const TCase cases[] = {
      {"n < 2 gives n", MIR_BGES, MIR_T_I32, false, 2, TGives::A0, MIR_T_I32,
       [](int64_t a0, int64_t) { return static_cast<int32_t>(a0) >= 2; }},
      {"below a negative constant gives 7", MIR_BGE, MIR_T_I64, false, -5, TGives::Seven, MIR_T_I64,
       [](int64_t a0, int64_t) { return a0 >= -5; }},
      {"equal arguments give the second", MIR_BNE, MIR_T_I64, true, 0, TGives::A1, MIR_T_I64,
       [](int64_t a0, int64_t a1) { return a0 != a1; }},
      {"not unsigned below gives the first", MIR_UBLT, MIR_T_I64, true, 0, TGives::A0, MIR_T_I64,
       [](int64_t a0, int64_t a1) { return static_cast<uint64_t>(a0) < static_cast<uint64_t>(a1); }},
      {"an int of zero gives 7", MIR_BT, MIR_T_I32, false, 0, TGives::Seven, MIR_T_I64,
       [](int64_t a0, int64_t) { return static_cast<int32_t>(a0) != 0; }},
      {"a long of zero gives the second", MIR_BT, MIR_T_I64, false, 0, TGives::A1, MIR_T_I64,
       [](int64_t a0, int64_t) { return a0 != 0; }},
      {"low halves compared give the second", MIR_BGES, MIR_T_I64, true, 0, TGives::A1, MIR_T_I64,
       [](int64_t a0, int64_t a1) { return static_cast<int32_t>(a0) >= static_cast<int32_t>(a1); }},
      {"a negative long returns nothing", MIR_BGE, MIR_T_I64, false, 0, TGives::Nothing, MIR_T_I64,
       [](int64_t a0, int64_t) { return a0 >= 0; }},
  };
  const int64_t inputs[][2] = {{1, 1},
                               {2, 5},
                               {-5, -5},
                               {-6, 3},
                               {0, 0},
                               {0x7fffffff, 2},
                               {static_cast<int64_t>(0xABCD000000000001ull), 1},
                               {static_cast<int64_t>(0x1234567880000000ull), 7},
                               {int64_t(1) << 32, 1},
                               {5, (int64_t(1) << 32) | 3},
                               {-1, 5},
                               {INT64_MIN, INT64_MAX}};
  TMir m;
  MIR_module_t module = m.Module("openings");
  MIR_item_t clobber = m.Proto("proto_v", MIR_T_UNDEF, {});
  std::vector<MIR_item_t> fns;
  for (const TCase& c : cases) {
    const bool nothing = c.gives == TGives::Nothing;
    MIR_item_t item = nothing ? m.Func(c.what, MIR_T_UNDEF, {c.a0Type, MIR_T_I64})
                              : m.Func(c.what, c.result, {c.a0Type, MIR_T_I64});
    const MIR_reg_t a0 = 1, a1 = 2;
    MIR_insn_t body = m.NewLabel();
    if (c.code == MIR_BT) {
      m.Emit(c.code, {m.L(body), m.R(a0)});
    } else {
      m.Emit(c.code, {m.L(body), m.R(a0), c.secondIsA1 ? m.R(a1) : m.I(c.constant)});
    }
    switch (c.gives) {
      case TGives::A0: m.Ret(m.R(a0)); break;
      case TGives::A1: m.Ret(m.R(a1)); break;
      case TGives::Seven: m.Ret(m.I(7)); break;
      case TGives::Nothing: m.Ret(); break;
    }
    m.Place(body);
    const MIR_reg_t t = m.Reg(MIR_T_I64, "t");
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    const MIR_reg_t p = m.Reg(MIR_T_I64, "p");
    m.Emit(MIR_MUL, {m.R(t), m.R(a0), m.I(3)});
    m.Emit(MIR_CALL, {m.Ref(clobber), m.I(reinterpret_cast<int64_t>(&ClobberCallerSaved))});
    m.Emit(MIR_ADD, {m.R(r), m.R(t), m.R(a1)});
    m.Emit(MIR_MOV, {m.R(p), m.I(reinterpret_cast<int64_t>(&g_stored))});
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, p), m.R(r)});
    if (nothing) {
      m.Ret();
    } else {
      m.Ret(m.R(r));
    }
    m.End();
    fns.push_back(item);
  }
  m.Link(module);
  for (size_t i = 0; i < fns.size(); ++i) {
    const TCase& c = cases[i];
    auto fn = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(m.Gen(fns[i], GetParam()));
    ASSERT_NE(fn, nullptr) << c.what;
    for (const auto& in : inputs) {
      // An I32 argument is its low 32 bits, sign-extended.
      const int64_t a0 = c.a0Type == MIR_T_I32 ? static_cast<int32_t>(in[0]) : in[0];
      const int64_t a1 = in[1];
      g_stored = -1;
      const int64_t got = fn(in[0], in[1]);
      const bool body = c.holds(in[0], in[1]);
      const int64_t bodyValue = static_cast<int64_t>(static_cast<uint64_t>(a0) * 3 + static_cast<uint64_t>(a1));
      EXPECT_EQ(g_stored, body ? bodyValue : -1) << c.what << " " << in[0] << ", " << in[1];
      if (c.gives == TGives::Nothing) continue;
      int64_t want = bodyValue;
      if (!body) want = c.gives == TGives::A0 ? a0 : c.gives == TGives::A1 ? a1 : 7;
      if (c.result == MIR_T_I32) {
        EXPECT_EQ(static_cast<int32_t>(got), static_cast<int32_t>(want)) << c.what << " " << in[0] << ", " << in[1];
      } else {
        EXPECT_EQ(got, want) << c.what << " " << in[0] << ", " << in[1];
      }
    }
  }
}

TEST_P(MirAllocation, BranchesOverAJumpKeepTheirSides) {
  // r = y < 10 ? y * 3 : x, then r + 1, as "branch to A when y < 10; r = x;
  // jump to B; A: r = y * 3; B:" (x ends at its move, which can take x's
  // register and leave nothing between the branch and the jump); the same
  // chosen by a double (NaN compares false: r = x).
  TMir m;
  MIR_module_t module = m.Module("diamonds");
  // The branch: on y < 10, or on the double d < 0.
  auto diamond = [&](const char* name, bool onDouble) {
    MIR_item_t item = onDouble ? m.Func(name, MIR_T_I64, {MIR_T_I64, MIR_T_I64, MIR_T_D})
                               : m.Func(name, MIR_T_I64, {MIR_T_I64, MIR_T_I64});
    const MIR_reg_t x = 1, y = 2, d = 3;
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    MIR_insn_t a = m.NewLabel(), b = m.NewLabel();
    if (onDouble) {
      m.Emit(MIR_DBLT, {m.L(a), m.R(d), m.D(0.0)});
    } else {
      m.Emit(MIR_BLT, {m.L(a), m.R(y), m.I(10)});
    }
    m.Emit(MIR_MOV, {m.R(r), m.R(x)});
    m.Emit(MIR_JMP, {m.L(b)});
    m.Place(a);
    m.Emit(MIR_MUL, {m.R(r), m.R(y), m.I(3)});
    m.Place(b);
    m.Emit(MIR_ADD, {m.R(r), m.R(r), m.I(1)});
    m.Ret(m.R(r));
    m.End();
    return item;
  };
  MIR_item_t ints = diamond("ints", false);
  MIR_item_t doubles = diamond("doubles", true);
  m.Link(module);
  auto fi = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(m.Gen(ints, GetParam()));
  auto fd = reinterpret_cast<int64_t (*)(int64_t, int64_t, double)>(m.Gen(doubles, GetParam()));
  ASSERT_NE(fi, nullptr);
  ASSERT_NE(fd, nullptr);
  const struct {
    int64_t x, y, want;
  } intCases[] = {{100, 9, 28}, {100, 10, 101}, {100, -4, -11}, {5, INT64_MIN, INT64_MIN + 1}, {INT64_MAX, 10, INT64_MIN}};
  for (const auto& c : intCases) EXPECT_EQ(fi(c.x, c.y), c.want) << c.x << ", " << c.y;
  const struct {
    double d;
    int64_t want;
  } doubleCases[] = {{-2.0, 22}, {-0.0, 101}, {0.0, 101}, {4.0, 101}, {-1e-300, 22}, {std::nan(""), 101}};
  for (const auto& c : doubleCases) EXPECT_EQ(fd(100, 7, c.d), c.want) << c.d;
}

INSTANTIATE_TEST_SUITE_P(Levels, MirAllocation, ::testing::ValuesIn(kLevels));

}  // namespace
