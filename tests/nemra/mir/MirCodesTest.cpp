// Every implemented instruction code on the values that break careless
// lowerings (INT_MIN, -1, 2^31, the byte 0x80, NaN, +-0): each case runs with
// its operands in registers, as immediates and in memory (the result stored
// there), at levels 0 and 2; the 24 comparisons run again in their
// compare-and-branch forms, reached both directly and through the inverted
// branch that level 2 makes of "b<cond> T; jmp F; T:".
#include <cmath>
#include <limits>

#include "MirFixture.h"

namespace {

using namespace mir_test;

// None marks a missing second operand, which makes a case unary. Int stands for the 32-bit codes
// as well: their operands and results also travel as 64-bit values.
enum class TKind { None, Int, Float, Double };

// Only the field that kind selects has a meaning; the helpers below leave the other two at zero.
// Keeping three plain fields lets a failure message print all of them without looking at the kind.
struct TValue {
  TKind kind = TKind::None;
  int64_t i = 0;
  float f = 0;
  double d = 0;
};

TValue I(int64_t v) { return {TKind::Int, v, 0, 0}; }
TValue F(float v) { return {TKind::Float, 0, v, 0}; }
TValue D(double v) { return {TKind::Double, 0, 0, v}; }
// Build takes this kind in b as the sign of a one-operand instruction, and Store writes nothing
// for it.
const TValue kNone{};

// One row of the table: code applied to a and b must give want. The kind of a sets the type of
// both operands, so b has to be of the same kind or kNone. For a comparison, want is 0 or 1 and
// serves both the value form and the branch form.
struct TCase {
  MIR_insn_code_t code;
  TValue a, b, want;
};

// Held in 64 bits, this is 0xFFFFFFFF80000000, the sign-extended form in which a 32-bit result is
// expected back.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
// Its low 32 bits equal those of kIntMin, but as a 64-bit value it is positive. The pair therefore
// separates the widths: NE of the two gives 1, while NES, which looks at 32 bits, gives 0.
constexpr int64_t k2p31 = int64_t(1) << 31;
const float kNanF = std::numeric_limits<float>::quiet_NaN();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const float kInfF = std::numeric_limits<float>::infinity();
const double kInf = std::numeric_limits<double>::infinity();

// The integer codes ending in S use the low 32 bits of their operands and sign-extend the result:
// ADDS of 0x100000001 and 1 is 2. Shift counts wrap at the width, so LSH of 1 by 65 shifts by 1
// and gives 2, and RSHS of -16 by 34 shifts by 2 and gives -4. Division truncates toward zero (-7
// / 2 is -3), and the smallest integer divided by -1 must give itself with remainder 0 instead of
// trapping.
const TCase kCases[] = {
    // Moves and conversions.
    {MIR_MOV, I(kLongMin), kNone, I(kLongMin)},
    {MIR_FMOV, F(-0.0f), kNone, F(-0.0f)},
    {MIR_DMOV, D(kNan), kNone, D(kNan)},
    {MIR_I2F, I(k2p31), kNone, F(2147483648.0f)},
    {MIR_I2F, I(-1), kNone, F(-1.0f)},
    {MIR_I2D, I(kLongMin), kNone, D(-9223372036854775808.0)},
    {MIR_F2I, F(-1.9f), kNone, I(-1)},
    {MIR_F2I, F(3.0e9f), kNone, I(3000000000)},  // 64 bits, not 32
    {MIR_D2I, D(-0.0), kNone, I(0)},
    {MIR_D2I, D(1e10), kNone, I(10000000000)},
    {MIR_F2D, F(kNanF), kNone, D(kNan)},
    {MIR_F2D, F(-0.0f), kNone, D(-0.0)},
    {MIR_D2F, D(1e300), kNone, F(kInfF)},
    {MIR_D2F, D(-0.0), kNone, F(-0.0f)},
    // Negations.
    {MIR_NEG, I(kLongMin), kNone, I(kLongMin)},
    {MIR_NEG, I(5), kNone, I(-5)},
    {MIR_NEGS, I(kIntMin), kNone, I(kIntMin)},
    {MIR_NEGS, I(k2p31), kNone, I(kIntMin)},
    {MIR_NEGS, I(0x100000005), kNone, I(-5)},
    {MIR_FNEG, F(0.0f), kNone, F(-0.0f)},
    {MIR_FNEG, F(kNanF), kNone, F(kNanF)},
    {MIR_DNEG, D(-0.0), kNone, D(0.0)},
    {MIR_DNEG, D(kInf), kNone, D(-kInf)},
    // Arithmetic.
    {MIR_ADD, I(kLongMax), I(1), I(kLongMin)},
    {MIR_ADD, I(k2p31), I(k2p31), I(int64_t(1) << 32)},
    {MIR_ADDS, I(0x7FFFFFFF), I(1), I(kIntMin)},
    {MIR_ADDS, I(k2p31), I(0), I(kIntMin)},
    {MIR_ADDS, I(0x100000001), I(1), I(2)},
    {MIR_FADD, F(1.5f), F(2.25f), F(3.75f)},
    {MIR_FADD, F(kInfF), F(-kInfF), F(kNanF)},
    {MIR_DADD, D(-0.0), D(-0.0), D(-0.0)},
    {MIR_DADD, D(0.1), D(0.2), D(0.1 + 0.2)},
    {MIR_SUB, I(kLongMin), I(1), I(kLongMax)},
    {MIR_SUB, I(-1), I(k2p31), I(-1 - k2p31)},
    {MIR_SUBS, I(kIntMin), I(1), I(2147483647)},
    {MIR_SUBS, I(0), I(k2p31), I(kIntMin)},
    {MIR_FSUB, F(0.0f), F(0.0f), F(0.0f)},
    {MIR_FSUB, F(-0.0f), F(0.0f), F(-0.0f)},
    {MIR_DSUB, D(1.0), D(kNan), D(kNan)},
    {MIR_MUL, I(k2p31), I(k2p31), I(int64_t(1) << 62)},
    {MIR_MUL, I(-1), I(kLongMin), I(kLongMin)},
    {MIR_MULS, I(k2p31), I(k2p31), I(0)},
    {MIR_MULS, I(-1), I(kIntMin), I(kIntMin)},
    {MIR_MULS, I(65536), I(32768), I(kIntMin)},
    {MIR_FMUL, F(-0.0f), F(5.0f), F(-0.0f)},
    {MIR_DMUL, D(kInf), D(0.0), D(kNan)},
    {MIR_DIV, I(7), I(-2), I(-3)},
    {MIR_DIV, I(-7), I(2), I(-3)},
    {MIR_DIV, I(kLongMin), I(-1), I(kLongMin)},
    {MIR_DIVS, I(kIntMin), I(-1), I(kIntMin)},
    {MIR_DIVS, I(k2p31), I(-1), I(kIntMin)},
    {MIR_DIVS, I(0x100000007), I(2), I(3)},
    {MIR_DIVS, I(-7), I(2), I(-3)},
    {MIR_FDIV, F(1.0f), F(-0.0f), F(-kInfF)},
    {MIR_FDIV, F(0.0f), F(0.0f), F(kNanF)},
    {MIR_DDIV, D(1.0), D(0.0), D(kInf)},
    {MIR_DDIV, D(-9.0), D(2.0), D(-4.5)},
    {MIR_MOD, I(7), I(-2), I(1)},
    {MIR_MOD, I(-7), I(2), I(-1)},
    {MIR_MOD, I(kLongMin), I(-1), I(0)},
    {MIR_MODS, I(kIntMin), I(-1), I(0)},
    {MIR_MODS, I(-7), I(2), I(-1)},
    {MIR_MODS, I(0x100000007), I(4), I(3)},
    // Logic and shifts.
    {MIR_AND, I(-1), I(k2p31), I(k2p31)},
    {MIR_ANDS, I(-1), I(k2p31), I(kIntMin)},
    {MIR_OR, I(0x0F0F), I(kLongMin), I(kLongMin | 0x0F0F)},
    {MIR_ORS, I(k2p31), I(0), I(kIntMin)},
    {MIR_XOR, I(-1), I(0x7FFFFFFF), I(~int64_t(0x7FFFFFFF))},
    {MIR_XORS, I(0x7FFFFFFF), I(-1), I(kIntMin)},
    {MIR_LSH, I(1), I(63), I(kLongMin)},
    {MIR_LSH, I(1), I(64), I(1)},
    {MIR_LSH, I(1), I(65), I(2)},
    {MIR_LSHS, I(1), I(31), I(kIntMin)},
    {MIR_LSHS, I(1), I(32), I(1)},
    {MIR_LSHS, I(3), I(33), I(6)},
    {MIR_RSH, I(kLongMin), I(63), I(-1)},
    {MIR_RSH, I(-16), I(2), I(-4)},
    {MIR_RSH, I(8), I(64), I(8)},
    {MIR_RSHS, I(k2p31), I(31), I(-1)},
    {MIR_RSHS, I(-16), I(34), I(-4)},
    {MIR_RSHS, I(0x100000000), I(1), I(0)},
    // Comparisons (and, below, their branch forms).
    {MIR_EQ, I(-1), I(0xFFFFFFFF), I(0)},
    {MIR_EQS, I(-1), I(0xFFFFFFFF), I(1)},
    {MIR_EQS, I(k2p31), I(kIntMin), I(1)},
    {MIR_FEQ, F(kNanF), F(kNanF), I(0)},
    {MIR_FEQ, F(0.0f), F(-0.0f), I(1)},
    {MIR_DEQ, D(kNan), D(1.0), I(0)},
    {MIR_DEQ, D(-0.0), D(0.0), I(1)},
    {MIR_NE, I(k2p31), I(kIntMin), I(1)},
    {MIR_NES, I(k2p31), I(kIntMin), I(0)},
    {MIR_FNE, F(kNanF), F(kNanF), I(1)},
    {MIR_FNE, F(1.0f), F(1.0f), I(0)},
    {MIR_DNE, D(kNan), D(0.0), I(1)},
    {MIR_DNE, D(0.0), D(-0.0), I(0)},
    {MIR_LT, I(k2p31), I(0), I(0)},
    {MIR_LT, I(kLongMin), I(-1), I(1)},
    {MIR_LTS, I(k2p31), I(0), I(1)},
    {MIR_LTS, I(5), I(5), I(0)},
    {MIR_FLT, F(kNanF), F(1.0f), I(0)},
    {MIR_FLT, F(-0.0f), F(0.0f), I(0)},
    {MIR_FLT, F(-1.0f), F(0.0f), I(1)},
    {MIR_DLT, D(1.0), D(kNan), I(0)},
    {MIR_DLT, D(-kInf), D(kLongMin), I(1)},
    {MIR_LE, I(-1), I(-1), I(1)},
    {MIR_LE, I(0), I(kLongMin), I(0)},
    {MIR_LES, I(k2p31), I(kIntMin), I(1)},
    {MIR_LES, I(1), I(0x100000000), I(0)},
    {MIR_FLE, F(-0.0f), F(0.0f), I(1)},
    {MIR_FLE, F(kNanF), F(kNanF), I(0)},
    {MIR_DLE, D(kNan), D(kInf), I(0)},
    {MIR_DLE, D(2.0), D(1.0), I(0)},
    {MIR_GT, I(0), I(k2p31), I(0)},
    {MIR_GT, I(-1), I(kLongMin), I(1)},
    {MIR_GTS, I(0), I(k2p31), I(1)},
    {MIR_GTS, I(kIntMin), I(kIntMin), I(0)},
    {MIR_FGT, F(kNanF), F(-kInfF), I(0)},
    {MIR_FGT, F(1.0f), F(-0.0f), I(1)},
    {MIR_DGT, D(kNan), D(0.0), I(0)},
    {MIR_DGT, D(0.0), D(-0.0), I(0)},
    {MIR_GE, I(kLongMin), I(kLongMin), I(1)},
    {MIR_GE, I(-1), I(0), I(0)},
    {MIR_GES, I(k2p31), I(0), I(0)},
    {MIR_GES, I(0x1FFFFFFFF), I(-1), I(1)},
    {MIR_FGE, F(kNanF), F(kNanF), I(0)},
    {MIR_FGE, F(0.0f), F(-0.0f), I(1)},
    {MIR_DGE, D(1.0), D(kNan), I(0)},
    {MIR_DGE, D(kInf), D(kInf), I(1)},
    // The additions. Square roots rounded as IEEE 754 says: the root of 2
    // is 0x3FF6A09E667F3BCD; -0 keeps its sign, a negative input is NaN.
    {MIR_DSQRT, D(4.0), kNone, D(2.0)},
    {MIR_DSQRT, D(2.0), kNone, D(1.4142135623730951)},
    {MIR_DSQRT, D(-0.0), kNone, D(-0.0)},
    {MIR_DSQRT, D(-1.0), kNone, D(kNan)},
    {MIR_DSQRT, D(kInf), kNone, D(kInf)},
    {MIR_DSQRT, D(-kInf), kNone, D(kNan)},
    {MIR_DSQRT, D(kNan), kNone, D(kNan)},
    {MIR_FSQRT, F(16.0f), kNone, F(4.0f)},
    {MIR_FSQRT, F(2.0f), kNone, F(1.41421354f)},
    {MIR_FSQRT, F(-0.0f), kNone, F(-0.0f)},
    {MIR_FSQRT, F(-4.0f), kNone, F(kNanF)},
    // The sign bit cleared.
    {MIR_DABS, D(-0.0), kNone, D(0.0)},
    {MIR_DABS, D(-kInf), kNone, D(kInf)},
    {MIR_DABS, D(-2.5), kNone, D(2.5)},
    {MIR_DABS, D(3.0), kNone, D(3.0)},
    {MIR_FABS, F(-0.0f), kNone, F(0.0f)},
    {MIR_FABS, F(-1.5f), kNone, F(1.5f)},
    // Rounding down, up and toward zero: -0, the halves, the infinities.
    {MIR_DFLOOR, D(-1.7), kNone, D(-2.0)},
    {MIR_DFLOOR, D(-0.5), kNone, D(-1.0)},
    {MIR_DFLOOR, D(-0.0), kNone, D(-0.0)},
    {MIR_DFLOOR, D(2.5), kNone, D(2.0)},
    {MIR_DFLOOR, D(-kInf), kNone, D(-kInf)},
    {MIR_DFLOOR, D(4503599627370497.0), kNone, D(4503599627370497.0)},  // 2^52 + 1
    {MIR_DFLOOR, D(kNan), kNone, D(kNan)},
    {MIR_FFLOOR, F(-1.5f), kNone, F(-2.0f)},
    {MIR_FFLOOR, F(0.75f), kNone, F(0.0f)},
    {MIR_DCEIL, D(-0.5), kNone, D(-0.0)},
    {MIR_DCEIL, D(1.2), kNone, D(2.0)},
    {MIR_DCEIL, D(kInf), kNone, D(kInf)},
    {MIR_FCEIL, F(-1.5f), kNone, F(-1.0f)},
    {MIR_FCEIL, F(0.25f), kNone, F(1.0f)},
    {MIR_DTRUNC, D(-2.7), kNone, D(-2.0)},
    {MIR_DTRUNC, D(-0.5), kNone, D(-0.0)},
    {MIR_DTRUNC, D(2.9), kNone, D(2.0)},
    {MIR_FTRUNC, F(-1.5f), kNone, F(-1.0f)},
    {MIR_FTRUNC, F(1e10f), kNone, F(1e10f)},
    // MAX: a when a > b, else b; MIN: b when b < a, else a (NaN and the
    // two zeros follow from the comparison).
    {MIR_DMAX, D(2.0), D(1.0), D(2.0)},
    {MIR_DMAX, D(1.0), D(2.0), D(2.0)},
    {MIR_DMAX, D(kNan), D(1.0), D(1.0)},
    {MIR_DMAX, D(1.0), D(kNan), D(kNan)},
    {MIR_DMAX, D(-0.0), D(0.0), D(0.0)},
    {MIR_DMAX, D(0.0), D(-0.0), D(-0.0)},
    {MIR_FMAX, F(kNanF), F(1.0f), F(1.0f)},
    {MIR_FMAX, F(-3.0f), F(-4.0f), F(-3.0f)},
    {MIR_FMAX, F(0.0f), F(-0.0f), F(-0.0f)},
    {MIR_DMIN, D(2.0), D(1.0), D(1.0)},
    {MIR_DMIN, D(1.0), D(2.0), D(1.0)},
    {MIR_DMIN, D(kNan), D(1.0), D(kNan)},
    {MIR_DMIN, D(1.0), D(kNan), D(1.0)},
    {MIR_DMIN, D(-0.0), D(0.0), D(-0.0)},
    {MIR_DMIN, D(0.0), D(-0.0), D(0.0)},
    {MIR_FMIN, F(1.0f), F(kNanF), F(1.0f)},
    {MIR_FMIN, F(-3.0f), F(-4.0f), F(-4.0f)},
    {MIR_FMIN, F(-0.0f), F(0.0f), F(-0.0f)},
};

// Relies on the comparison codes being one unbroken run in MIR's enumeration. The long double
// codes fall inside the range too, though the table has no case for them.
bool IsComparison(MIR_insn_code_t code) { return code >= MIR_EQ && code <= MIR_LDGE; }

// Everything that is neither float nor double becomes a 64-bit integer, including the operands of
// 32-bit codes, so that their upper halves reach the instruction and must be ignored there.
MIR_type_t TypeOf(TKind kind) {
  return kind == TKind::Float ? MIR_T_F : kind == TKind::Double ? MIR_T_D : MIR_T_I64;
}

// Must not be asked for a missing operand, which would silently become the integer 0. Build calls
// it for b only when the case has one.
MIR_op_t Imm(TMir& m, const TValue& v) {
  return v.kind == TKind::Float ? m.F(v.f) : v.kind == TKind::Double ? m.D(v.d) : m.I(v.i);
}

// Copies the raw bytes, so NaNs and the sign of zero arrive unchanged. A float fills only the
// first four bytes of its slot, which is all that a float memory operand reads.
void Store(void* at, const TValue& v) {
  if (v.kind == TKind::Float) std::memcpy(at, &v.f, 4);
  if (v.kind == TKind::Double) std::memcpy(at, &v.d, 8);
  if (v.kind == TKind::Int) std::memcpy(at, &v.i, 8);
}

// Calls fn(args...) with C types of the values' kinds.
template <class R>
R CallAs(void* fn, const std::vector<TValue>& args) {
  // A one-operand case in its first-immediate form has its only input inside the code, so the
  // function takes no parameters.
  if (args.empty()) return reinterpret_cast<R (*)()>(fn)();
  const TValue& a = args[0];
  // One argument means a unary case, a binary case with one operand as an immediate, or the memory
  // form, whose only argument is the buffer's address passed as an Int.
  if (args.size() == 1) {
    switch (a.kind) {
      case TKind::Float: return reinterpret_cast<R (*)(float)>(fn)(a.f);
      case TKind::Double: return reinterpret_cast<R (*)(double)>(fn)(a.d);
      default: return reinterpret_cast<R (*)(int64_t)>(fn)(a.i);
    }
  }
  // The signature is chosen by the first value alone; b is read through the same field, which
  // holds because both operands of a case share a kind.
  const TValue& b = args[1];
  switch (a.kind) {
    case TKind::Float: return reinterpret_cast<R (*)(float, float)>(fn)(a.f, b.f);
    case TKind::Double: return reinterpret_cast<R (*)(double, double)>(fn)(a.d, b.d);
    default: return reinterpret_cast<R (*)(int64_t, int64_t)>(fn)(a.i, b.i);
  }
}

// The return type has to match the generated function's, since the calling convention returns
// floating-point and integer results in different registers.
TValue Invoke(void* fn, TKind out, const std::vector<TValue>& args) {
  switch (out) {
    case TKind::Float: return F(CallAs<float>(fn, args));
    case TKind::Double: return D(CallAs<double>(fn, args));
    default: return I(CallAs<int64_t>(fn, args));
  }
}

::testing::AssertionResult Same(const TValue& want, const TValue& got) {
  // Stays false for a kind of None, so a case without an expected value could not pass unnoticed.
  bool same = false;
  // All 64 bits count. A 32-bit code that left its result zero-extended would give 2147483648
  // where kIntMin is wanted, and fail.
  if (want.kind == TKind::Int) same = want.i == got.i;
  // Any NaN satisfies a wanted NaN, whatever its sign or payload. Other values are compared by
  // their bits because == would accept 0.0 for -0.0.
  if (want.kind == TKind::Float) same = std::isnan(want.f) ? std::isnan(got.f) : Bits(want.f) == Bits(got.f);
  if (want.kind == TKind::Double) same = std::isnan(want.d) ? std::isnan(got.d) : Bits(want.d) == Bits(got.d);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << (got.kind == TKind::Int ? std::to_string(got.i)
                                                     : got.kind == TKind::Float ? std::to_string(got.f)
                                                                                : std::to_string(got.d));
}

// The values index kFormNames, so the two lists must keep the same order. In each immediate form
// the other operand, if there is one, stays in a register.
enum class TForm { Registers, FirstImmediate, SecondImmediate, Memory };
const char* const kFormNames[] = {"registers", "first immediate", "second immediate", "memory"};

// One generated function of a case in one form, with what it is called with.
struct TProbe {
  // Points into the static table, which outlives the probes.
  const TCase* c;
  TForm form;
  bool branch;
  MIR_item_t item;
  // Filled by Build in the order of the generated function's parameters; operands that became
  // immediates are left out.
  std::vector<TValue> args;
  TKind out;
  // Used by the memory form: a at offset 0, b at 8 and the result at 16. The address of this array
  // is stored in args, so a probe must stay where it is once it has been built.
  alignas(16) uint8_t memory[32];
};

// code r, a, b; ret r -- or, for a branch: b<cond> T, a, b; jmp F; T: ret 1; F: ret 0.
void Build(TMir& m, TProbe& p, int serial) {
  const TCase& c = *p.c;
  const bool unary = c.b.kind == TKind::None;
  const TKind in = c.a.kind;
  // A branch function reports which way it went as the integer 1 or 0, whatever type it compared.
  p.out = p.branch ? TKind::Int : c.want.kind;
  // The serial number keeps the names distinct, as all the probes are functions of one module.
  std::string name = "case" + std::to_string(serial);
  std::vector<MIR_type_t> args;
  if (p.form == TForm::Memory) {
    args.push_back(MIR_T_P);
    Store(p.memory, c.a);
    Store(p.memory + 8, c.b);
    p.args = {I(reinterpret_cast<int64_t>(p.memory))};
  } else {
    // The conditions here and those that choose a and b below have to agree, or a parameter would
    // be read as the wrong operand. For SUB 0, 2^31 with the first operand immediate, only 2^31 is
    // passed, and it is b that becomes register 1.
    if (p.form != TForm::FirstImmediate) {
      args.push_back(TypeOf(in));
      p.args.push_back(c.a);
    }
    if (!unary && p.form != TForm::SecondImmediate) {
      args.push_back(TypeOf(in));
      p.args.push_back(c.b);
    }
  }
  p.item = m.Func(name.c_str(), TypeOf(p.out), args);
  const MIR_type_t inType = TypeOf(in);
  const MIR_type_t outType = TypeOf(p.out);
  MIR_op_t a, b;
  // Parameters occupy the registers from 1 up in the order of args. Taking a before b, in separate
  // statements, keeps the numbering in step with that order.
  MIR_reg_t next = 1;
  if (p.form == TForm::Memory) {
    // Register 1 holds the buffer's address here, and both operands are read straight from memory
    // by the tested instruction instead of being loaded first.
    a = m.M(inType, 0, 1);
    b = m.M(inType, 8, 1);
  } else {
    a = p.form == TForm::FirstImmediate ? Imm(m, c.a) : m.R(next++);
    // For a unary case b is just given a valid value; it is not emitted, since unary codes are
    // never comparisons.
    b = unary ? a : p.form == TForm::SecondImmediate ? Imm(m, c.b) : m.R(next++);
  }
  if (p.branch) {
    MIR_insn_t taken = m.NewLabel();
    MIR_insn_t notTaken = m.NewLabel();
    // Turns a comparison into its compare-and-branch code. This needs the branch codes to stand in
    // the same order as the comparisons, 43 places further on; a code added between the two groups
    // would change that distance.
    m.Emit(static_cast<MIR_insn_code_t>(c.code + 43), {m.L(taken), a, b});
    m.Emit(MIR_JMP, {m.L(notTaken)});
    m.Place(taken);
    m.Ret(m.I(1));
    m.Place(notTaken);
    m.Ret(m.I(0));
  } else {
    const MIR_reg_t r = m.Reg(outType, "r");
    // In the memory form the instruction itself writes to memory, so its store form is tested and
    // not a separate move. The operand's type is that of the result: a float comparison reads
    // floats but stores a 64-bit 0 or 1.
    const MIR_op_t dst = p.form == TForm::Memory ? m.M(outType, 16, 1) : m.R(r);
    if (unary) {
      m.Emit(c.code, {dst, a});
    } else {
      m.Emit(c.code, {dst, a, b});
    }
    const MIR_insn_code_t move = outType == MIR_T_F ? MIR_FMOV : outType == MIR_T_D ? MIR_DMOV : MIR_MOV;
    // Reads the stored result back into r, so that the memory form returns its value like the
    // others and Invoke needs no special case.
    if (p.form == TForm::Memory) m.Emit(move, {m.R(r), dst});
    m.Ret(m.R(r));
  }
  m.End();
}

// The parameter is the optimization level given to the generator, so each test below builds its
// module afresh for each level.
class MirCodes : public ::testing::TestWithParam<unsigned> {};

TEST_P(MirCodes, EveryCodeInEveryOperandForm) {
  TMir m;
  MIR_module_t module = m.Module("codes");
  // Each probe lives in its own allocation: growing the vector moves only the pointers, and the
  // buffer addresses saved in args stay valid.
  std::vector<std::unique_ptr<TProbe>> probes;
  int serial = 0;
  for (const TCase& c : kCases) {
    // The roundings where the machine has SSE4.1.
    if (!MIR_insn_available_p(m.ctx, c.code)) continue;
    const bool unary = c.b.kind == TKind::None;
    // The first pass builds the value form, the second the branch form. A comparison thus gives 2
    // x 4 = 8 probes, another binary code 4 and a unary code 3.
    for (int branch = 0; branch < (IsComparison(c.code) ? 2 : 1); ++branch) {
      for (TForm form : {TForm::Registers, TForm::FirstImmediate, TForm::SecondImmediate, TForm::Memory}) {
        if (unary && form == TForm::SecondImmediate) continue;
        auto probe = std::make_unique<TProbe>();
        probe->c = &c;
        probe->form = form;
        probe->branch = branch != 0;
        Build(m, *probe, serial++);
        probes.push_back(std::move(probe));
      }
    }
  }
  // Linking comes once every function of the module is finished, and before the first one is
  // generated.
  m.Link(module);
  for (auto& p : probes) {
    void* fn = m.Gen(p->item, GetParam());
    // Stops the test here, because the next step calls through the pointer. A wrong result below
    // is only recorded, and the remaining probes still run.
    ASSERT_NE(fn, nullptr);
    // The branch is taken exactly when the comparison yields 1, so the same number is expected
    // from both forms.
    const TValue want = p->branch ? I(p->c->want.i) : p->c->want;
    EXPECT_TRUE(Same(want, Invoke(fn, p->out, p->args)))
        << (p->branch ? "branch form of " : "") << "case of code " << p->c->code << " with "
        << kFormNames[static_cast<int>(p->form)] << ", a = " << p->c->a.i << "/" << p->c->a.f << "/" << p->c->a.d;
  }
}

// The additions against what they stand in for, bit for bit, NaNs included:
// the C library's sqrt, fabs, floor, ceil and trunc (and their float forms)
// and the comparisons that MAX and MIN are.
double FromBits(uint64_t bits) {
  // Copying the bytes keeps the pattern exactly; a cast would convert the integer's numeric value
  // instead.
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// 2251799813685248.5 is 2^51 + 0.5, in the range where neighbouring doubles are 0.5 apart, so its
// last bit is the fraction to be rounded away. 1e-310 is subnormal as a double. The float codes
// get these values after a cast, where 1e-310 becomes 0 and the half is lost.
const double kInputs[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 1e-310, -1e-310, 1e300, -1e300,
                          2251799813685248.5, -2251799813685248.5, kInf, -kInf, kNan, -kNan,
                          FromBits(0x7FF8000000000123),   // a quiet NaN with a payload
                          FromBits(0x7FF0000000000001)};  // a signalling NaN

TEST_P(MirCodes, AdditionsGiveTheBitsOfWhatTheyStandFor) {
  // Exactly one of d and f is set. It is the reference to compare with, and it also tells whether
  // the code works on doubles or floats.
  struct TUnary {
    MIR_insn_code_t code;
    double (*d)(double);
    float (*f)(float);
  };
  const TUnary unary[] = {
      {MIR_DSQRT, [](double x) { return std::sqrt(x); }, nullptr},
      {MIR_FSQRT, nullptr, [](float x) { return std::sqrt(x); }},
      {MIR_DABS, [](double x) { return std::fabs(x); }, nullptr},
      {MIR_FABS, nullptr, [](float x) { return std::fabs(x); }},
      {MIR_DFLOOR, [](double x) { return std::floor(x); }, nullptr},
      {MIR_FFLOOR, nullptr, [](float x) { return std::floor(x); }},
      {MIR_DCEIL, [](double x) { return std::ceil(x); }, nullptr},
      {MIR_FCEIL, nullptr, [](float x) { return std::ceil(x); }},
      {MIR_DTRUNC, [](double x) { return std::trunc(x); }, nullptr},
      {MIR_FTRUNC, nullptr, [](float x) { return std::trunc(x); }},
  };
  struct TBinary {
    MIR_insn_code_t code;
    double (*d)(double, double);
    float (*f)(float, float);
  };
  // The order of the operands in these expressions matters: when either one is NaN the comparison
  // is false, so MAX gives b and MIN gives a. A library fmax would not do, as it returns 1 for (1,
  // NaN) where MAX must return the NaN.
  const TBinary binary[] = {
      {MIR_DMAX, [](double a, double b) { return a > b ? a : b; }, nullptr},
      {MIR_FMAX, nullptr, [](float a, float b) { return a > b ? a : b; }},
      {MIR_DMIN, [](double a, double b) { return b < a ? b : a; }, nullptr},
      {MIR_FMIN, nullptr, [](float a, float b) { return b < a ? b : a; }},
  };
  TMir m;
  MIR_module_t module = m.Module("additions");
  std::vector<MIR_item_t> items;
  // Appends one function that applies the code to its parameters. The name comes from the number
  // of items so far, which keeps it unique and makes its index the position in the tables.
  auto make = [&](MIR_insn_code_t code, bool dbl, bool two) {
    const MIR_type_t type = dbl ? MIR_T_D : MIR_T_F;
    items.push_back(two ? m.Func(("a" + std::to_string(items.size())).c_str(), type, {type, type})
                        : m.Func(("a" + std::to_string(items.size())).c_str(), type, {type}));
    const MIR_reg_t r = m.Reg(type, "r");
    if (two) {
      m.Emit(code, {m.R(r), m.R(1), m.R(2)});
    } else {
      m.Emit(code, {m.R(r), m.R(1)});
    }
    m.Ret(m.R(r));
    m.End();
  };
  // The checking loops below walk the items with a single running index, so they must visit the
  // tables in this same order, unary first.
  for (const TUnary& u : unary) make(u.code, u.d != nullptr, false);
  for (const TBinary& b : binary) make(b.code, b.d != nullptr, true);
  m.Link(module);
  size_t at = 0;
  for (const TUnary& u : unary) {
    // The item is taken before the availability test, so a skipped code still advances the index.
    // Otherwise every later code would be checked against its neighbour's function. An unavailable
    // code is built and linked but never generated.
    MIR_item_t item = items[at++];
    if (!MIR_insn_available_p(m.ctx, u.code)) continue;
    void* fn = m.Gen(item, GetParam());
    ASSERT_NE(fn, nullptr);
    for (double x : kInputs) {
      if (u.d) {
        // Bits are compared because two NaNs are never equal as numbers, and here sign and payload
        // must match too, which is stricter than Same.
        EXPECT_EQ(Bits(reinterpret_cast<double (*)(double)>(fn)(x)), Bits(u.d(x)))
            << "code " << u.code << " of " << std::hex << Bits(x);
      } else {
        const float y = static_cast<float>(x);
        EXPECT_EQ(Bits(reinterpret_cast<float (*)(float)>(fn)(y)), Bits(u.f(y)))
            << "code " << u.code << " of " << std::hex << Bits(y);
      }
    }
  }
  for (const TBinary& b : binary) {
    void* fn = m.Gen(items[at++], GetParam());
    ASSERT_NE(fn, nullptr);
    for (double x : kInputs) {
      // All 22 x 22 ordered pairs are tried, since swapping matters: MAX of (0.0, -0.0) is -0.0,
      // but of (-0.0, 0.0) it is 0.0.
      for (double y : kInputs) {
        if (b.d) {
          EXPECT_EQ(Bits(reinterpret_cast<double (*)(double, double)>(fn)(x, y)), Bits(b.d(x, y)))
              << "code " << b.code << " of " << std::hex << Bits(x) << ", " << Bits(y);
        } else {
          const float fx = static_cast<float>(x), fy = static_cast<float>(y);
          EXPECT_EQ(Bits(reinterpret_cast<float (*)(float, float)>(fn)(fx, fy)), Bits(b.f(fx, fy)))
              << "code " << b.code << " of " << std::hex << Bits(fx) << ", " << Bits(fy);
        }
      }
    }
  }
}

// BT, BF and UBLT: taken (1) or not (0).
TEST_P(MirCodes, TestAndUnsignedBranches) {
  // BT and BF test a alone and leave b unused.
  struct TBranch {
    MIR_insn_code_t code;
    int64_t a, b;
    int64_t taken;
  };
  // 2^32 has a low half of zero, so a test of only 32 bits would wrongly see it as false. For
  // UBLT, -1 is the largest unsigned value: 0 is below it and the branch is taken, but it is not
  // below 5.
  const TBranch cases[] = {
      {MIR_BT, 0, 0, 0},          {MIR_BT, int64_t(1) << 32, 0, 1}, {MIR_BT, kLongMin, 0, 1},
      {MIR_BF, 0, 0, 1},          {MIR_BF, int64_t(1) << 32, 0, 0}, {MIR_BF, -1, 0, 0},
      {MIR_UBLT, -1, 0, 0},       {MIR_UBLT, 0, -1, 1},             {MIR_UBLT, 5, 5, 0},
      {MIR_UBLT, k2p31, 1LL << 32, 1}, {MIR_UBLT, -1, 5, 0},
  };
  TMir m;
  MIR_module_t module = m.Module("branches");
  std::vector<MIR_item_t> items;
  for (const TBranch& c : cases) {
    const bool two = c.code == MIR_UBLT;
    // Both parameters are declared even for the one-operand branches, so that one function type
    // fits every call below.
    items.push_back(m.Func(("b" + std::to_string(items.size())).c_str(), MIR_T_I64, {MIR_T_I64, MIR_T_I64}));
    MIR_insn_t taken = m.NewLabel();
    if (two) {
      m.Emit(c.code, {m.L(taken), m.R(1), m.R(2)});
    } else {
      m.Emit(c.code, {m.L(taken), m.R(1)});
    }
    m.Ret(m.I(0));
    m.Place(taken);
    m.Ret(m.I(1));
    m.End();
  }
  m.Link(module);
  for (size_t i = 0; i < items.size(); ++i) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(m.Gen(items[i], GetParam()));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(cases[i].a, cases[i].b), cases[i].taken) << "case " << i;
  }
}

// I32 and I8 registers hold sign-extended values; loads extend, stores truncate.
TEST_P(MirCodes, NarrowRegistersLoadsAndStores) {
  TMir m;
  MIR_module_t module = m.Module("widths");
  // f(p, a): one case of the table below, result as I64.
  struct TWidth {
    const char* what;
    int64_t a;
    int64_t want;
  };
  std::vector<TWidth> cases;
  std::vector<MIR_item_t> items;
  // Opens a new function and records its case at the same index. The instructions emitted after it
  // belong to that function until End, so each block must close its own before the next begins.
  // Register 1 is the buffer p and register 2 is a.
  auto begin = [&](const char* what, int64_t a, int64_t want) {
    cases.push_back({what, a, want});
    items.push_back(m.Func(("w" + std::to_string(items.size())).c_str(), MIR_T_I64, {MIR_T_P, MIR_T_I64}));
  };
  {
    begin("mov of 2^31 into an I32 register", 0, kIntMin);
    MIR_reg_t r = m.Reg(MIR_T_I32, "r");
    // 2^31 is 0x80000000, whose top bit is the sign in 32 bits, so the register must read back as
    // -2^31.
    m.Emit(MIR_MOV, {m.R(r), m.I(k2p31)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    // Bit 32 of 0x180000000 has to be dropped; what remains is 0x80000000, again -2^31.
    begin("mov of a register into an I32 register", 0x180000000, kIntMin);
    MIR_reg_t r = m.Reg(MIR_T_I32, "r");
    m.Emit(MIR_MOV, {m.R(r), m.R(2)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("mov of the byte 0x80 into an I8 register", 0x80, -128);
    MIR_reg_t r = m.Reg(MIR_T_I8, "r");
    m.Emit(MIR_MOV, {m.R(r), m.R(2)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("adds into an I8 register", 0x7F, -128);
    MIR_reg_t r = m.Reg(MIR_T_I8, "r");
    // The 32-bit sum is 0x80, or 128. Only narrowing to the I8 destination turns it into -128, so
    // the extension must follow the register's type and not the instruction's width.
    m.Emit(MIR_ADDS, {m.R(r), m.R(2), m.I(1)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("64-bit add into an I32 register", 0x7FFFFFFF, kIntMin);
    MIR_reg_t r = m.Reg(MIR_T_I32, "r");
    // Here the 64-bit sum 0x80000000 is positive, and the I32 destination alone makes it negative.
    m.Emit(MIR_ADD, {m.R(r), m.R(2), m.I(1)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("I32 load of 0x80000000", 0, kIntMin);
    m.Emit(MIR_MOV, {m.M(MIR_T_I32, 0, 1), m.I(0x80000000)});
    MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    // The destination is 64 bits wide, so the sign extension has to come from the type of the
    // memory operand.
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I32, 0, 1)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("I8 load of 0x80", 0, -128);
    m.Emit(MIR_MOV, {m.M(MIR_T_I8, 3, 1), m.I(0x80)});
    MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I8, 3, 1)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    // Stores truncate: the I64 word reads 0x1111111111111111 with its low
    // byte (I8 store) and, at +8, its low four bytes (I32 store) replaced.
    begin("I8 and I32 stores truncate", 0x123456789ABC, 0x11111111111111BC + 0x1111111156789ABC);
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, 1), m.I(0x1111111111111111)});
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, 8, 1), m.I(0x1111111111111111)});
    // The low byte of 0x123456789ABC is 0xBC and its low four bytes are 0x56789ABC; the higher
    // bytes must not reach memory.
    m.Emit(MIR_MOV, {m.M(MIR_T_I8, 0, 1), m.R(2)});
    m.Emit(MIR_MOV, {m.M(MIR_T_I32, 8, 1), m.R(2)});
    MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    // The low halves add up to 0x6789AC78 without a carry into the high half, so the sum is
    // 0x222222226789AC78. A store that wrote too many bytes would change it.
    m.Emit(MIR_ADD, {m.R(r), m.M(MIR_T_I64, 0, 1), m.M(MIR_T_I64, 8, 1)});
    m.Ret(m.R(r));
    m.End();
  }
  {
    begin("indexed memory: 24 + base + index * 4", 5, -7);
    // With an index of 5 the address is p + 24 + 5 * 4 = p + 44. The load below uses that plain
    // offset, so a wrong scale or displacement would read a zero from the buffer.
    m.Emit(MIR_MOV, {m.M(MIR_T_I32, 24, 1, 2, 4), m.I(-7)});
    MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    m.Emit(MIR_MOV, {m.R(r), m.M(MIR_T_I32, 44, 1)});
    m.Ret(m.R(r));
    m.End();
  }
  m.Link(module);
  for (size_t i = 0; i < items.size(); ++i) {
    // Each function gets a fresh zeroed buffer, so no case sees another's stores. The highest
    // access is the four bytes at 44, well within the 64.
    alignas(16) uint8_t memory[64] = {};
    auto fn = reinterpret_cast<int64_t (*)(void*, int64_t)>(m.Gen(items[i], GetParam()));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(memory, cases[i].a), cases[i].want) << cases[i].what;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MirCodes, ::testing::ValuesIn(kLevels));

}  // namespace
