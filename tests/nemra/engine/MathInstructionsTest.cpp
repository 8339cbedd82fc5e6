// The Math functions of floats and doubles that one instruction gives
// (Sqrt, Abs, Floor, Ceil, Truncate, Max, Min), called from compiled script
// code: the results that must not change (the square root of a negative
// number, of -0, of the infinities and of NaN, as IEEE 754 gives them), the
// natives' own bits on the values that break careless lowerings, no call
// left in the code, and the natives called as before where the roundings'
// instructions may not be used (a machine without SSE4.1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/mir/mir.h"

namespace {

constexpr const char* kSource = R"(
class M {
  static double Sqrt(double x) { return Math.Sqrt(x); }
  static float SqrtF(float x) { return Math.Sqrt(x); }
  static double Abs(double x) { return Math.Abs(x); }
  static float AbsF(float x) { return Math.Abs(x); }
  static double Floor(double x) { return Math.Floor(x); }
  static float FloorF(float x) { return Math.Floor(x); }
  static double Ceil(double x) { return Math.Ceil(x); }
  static float CeilF(float x) { return Math.Ceil(x); }
  static double Truncate(double x) { return Math.Truncate(x); }
  static float TruncateF(float x) { return Math.Truncate(x); }
  static double Max(double a, double b) { return Math.Max(a, b); }
  static float MaxF(float a, float b) { return Math.Max(a, b); }
  static double Min(double a, double b) { return Math.Min(a, b); }
  static float MinF(float a, float b) { return Math.Min(a, b); }
  // In a loop with values that live across it, as game code has them.
  static double Lengths(double[] xs, double[] ys) {
    double total = 0.0d;
    for (var i = 0; i < #xs; i++) { total += Math.Sqrt(xs[i] * xs[i] + ys[i] * ys[i]); }
    return total;
  }
  static double FourLengths() {
    double[] xs = [3.0d, 5.0d, 8.0d, 0.0d];
    double[] ys = [4.0d, 12.0d, -15.0d, -0.0d];
    return Lengths(xs, ys);
  }
}
)";

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}
double FromBits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One function of M and the Math native it calls.
struct TFunction {
  const char* name;       // in M
  const char* math;       // the Math function
  bool single;            // float, else double
  int arguments;          // 1 or 2
  MIR_insn_code_t code;   // the instruction it becomes
};

const TFunction kFunctions[] = {
    {"Sqrt", "Sqrt", false, 1, MIR_DSQRT},        {"SqrtF", "Sqrt", true, 1, MIR_FSQRT},
    {"Abs", "Abs", false, 1, MIR_DABS},           {"AbsF", "Abs", true, 1, MIR_FABS},
    {"Floor", "Floor", false, 1, MIR_DFLOOR},     {"FloorF", "Floor", true, 1, MIR_FFLOOR},
    {"Ceil", "Ceil", false, 1, MIR_DCEIL},        {"CeilF", "Ceil", true, 1, MIR_FCEIL},
    {"Truncate", "Truncate", false, 1, MIR_DTRUNC}, {"TruncateF", "Truncate", true, 1, MIR_FTRUNC},
    {"Max", "Max", false, 2, MIR_DMAX},           {"MaxF", "Max", true, 2, MIR_FMAX},
    {"Min", "Min", false, 2, MIR_DMIN},           {"MinF", "Min", true, 2, MIR_FMIN},
};

// The values that break careless lowerings: the zeros, halves, a
// subnormal, values past 2^52, the infinities and NaNs of either sign, with
// a payload and signalling.
const double kInputs[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.5, -2.5, 4.0, 2.0, 1e-310, -1e-310, 1e300,
                          -1e300, 2251799813685248.5, -4503599627370497.0, kInf, -kInf, kNan, -kNan,
                          FromBits(0x7FF8000000000123), FromBits(0x7FF0000000000001)};

class MathInstructions : public TLibraryTest {
 protected:
  // Compiles the source; with `sse41` false the context may not use the
  // roundings' instructions, as on a machine without SSE4.1.
  void Compile(bool sse41) {
    MIR_set_sse41(MirState().context, sse41 ? 1 : 0);
    classes = CompileNemraSource(kSource);
    ASSERT_EQ(classes.size(), 1u) << log.Text();
  }
  ~MathInstructions() override { MIR_set_sse41(MirState().context, 1); }

  FunctionDef* Function(const char* name) const {
    for (const auto& function : classes.front()->functions) {
      if (function && GetInternedName(function->nameId) == std::string_view(name)) return function.get();
    }
    ADD_FAILURE() << "no function M." << name;
    return nullptr;
  }
  // The Math native of that name for floats or doubles.
  static void* Native(const char* name, bool single, int arguments) {
    ClassDef* math = FindEngineClass("Math");
    if (!math) return nullptr;
    const TTypeKind kind = single ? kNemraKindFloat : kNemraKindDouble;
    for (const auto& function : math->functions) {
      const std::vector<TypeDesc>& args = function->signature.args;
      if (GetInternedName(function->nameId) == std::string_view(name) &&
          args.size() == static_cast<size_t>(arguments) + 1 && args.front().EffectiveKind() == kind) {
        return reinterpret_cast<void*>(function->nativeAddress);
      }
    }
    return nullptr;
  }
  // The MIR instruction codes of the function as compiled.
  static std::vector<MIR_insn_code_t> Codes(const FunctionDef* function) {
    std::vector<MIR_insn_code_t> codes;
    if (!function || !function->mirItem) return codes;
    const MIR_func_t func = static_cast<MIR_item_t>(function->mirItem)->u.func;
    for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next) codes.push_back(insn->code);
    return codes;
  }
  // The names of the imports and functions the function calls.
  static std::vector<std::string> Callees(const FunctionDef* function) {
    std::vector<std::string> names;
    if (!function || !function->mirItem) return names;
    const MIR_func_t func = static_cast<MIR_item_t>(function->mirItem)->u.func;
    for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next) {
      if (insn->code != MIR_CALL || insn->nops < 2 || insn->ops[1].mode != MIR_OP_REF) continue;
      const MIR_item_t item = insn->ops[1].u.ref;
      if (item->item_type == MIR_import_item) names.emplace_back(item->u.import_id);
      if (item->item_type == MIR_func_item) names.emplace_back(item->u.func->name);
      if (item->item_type == MIR_forward_item) names.emplace_back(item->u.forward_id);
    }
    return names;
  }
  static bool Has(const std::vector<MIR_insn_code_t>& codes, MIR_insn_code_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  // f(x) or f(x, y) under the call guard, as bits; false when it failed.
  static bool Call(const TFunction& f, void* entry, double x, double y, uint64_t& bits) {
    return RunScriptGuarded([&] {
      if (f.single && f.arguments == 1) bits = Bits(reinterpret_cast<float (*)(float)>(entry)(static_cast<float>(x)));
      if (f.single && f.arguments == 2) {
        bits = Bits(reinterpret_cast<float (*)(float, float)>(entry)(static_cast<float>(x), static_cast<float>(y)));
      }
      if (!f.single && f.arguments == 1) bits = Bits(reinterpret_cast<double (*)(double)>(entry)(x));
      if (!f.single && f.arguments == 2) bits = Bits(reinterpret_cast<double (*)(double, double)>(entry)(x, y));
    });
  }
  // Every function on every input (pair) gives the native's bits.
  void ExpectTheNativesBits() {
    for (const TFunction& f : kFunctions) {
      FunctionDef* compiled = Function(f.name);
      void* native = Native(f.math, f.single, f.arguments);
      ASSERT_TRUE(compiled && compiled->entryPoint && native) << f.name;
      for (double x : kInputs) {
        for (double y : f.arguments == 2 ? std::vector<double>(std::begin(kInputs), std::end(kInputs))
                                         : std::vector<double>{0.0}) {
          uint64_t ours = 0, theirs = 0;
          ASSERT_TRUE(Call(f, compiled->entryPoint, x, y, ours)) << f.name << "\n" << log.Text();
          // The native itself, outside compiled code.
          Call(f, native, x, y, theirs);
          EXPECT_EQ(ours, theirs) << "M." << f.name << " of " << std::hex << Bits(x) << ", " << Bits(y);
        }
      }
    }
  }

  std::vector<ClassDef*> classes;
};

TEST_F(MathInstructions, SquareRootsKeepTheirIeeeResults) {
  Compile(true);
  auto sqrt = reinterpret_cast<double (*)(double)>(Function("Sqrt")->entryPoint);
  auto sqrtF = reinterpret_cast<float (*)(float)>(Function("SqrtF")->entryPoint);
  ASSERT_TRUE(sqrt && sqrtF);
  struct TCase {
    double x;
    double want;  // NaN: any NaN
  };
  // The root rounded to nearest (that of 2 is 0x3FF6A09E667F3BCD); the root
  // of -0 is -0, of +inf +inf; that of a negative number, of -inf and of
  // NaN is NaN (invalid operation).
  const TCase cases[] = {{4.0, 2.0}, {2.0, FromBits(0x3FF6A09E667F3BCD)}, {0.0, 0.0}, {-0.0, -0.0},
                         {kInf, kInf}, {-1.0, kNan}, {-1e-310, kNan}, {-kInf, kNan}, {kNan, kNan}};
  for (const TCase& c : cases) {
    double got = 0;
    ASSERT_TRUE(RunScriptGuarded([&] { got = sqrt(c.x); }));
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << "sqrt of " << c.x;
    } else {
      EXPECT_EQ(Bits(got), Bits(c.want)) << "sqrt of " << c.x;
    }
  }
  const float kNanF = std::numeric_limits<float>::quiet_NaN();
  const float kInfF = std::numeric_limits<float>::infinity();
  for (float x : {-4.0f, -1e-40f, -kInfF, kNanF}) EXPECT_TRUE(std::isnan(sqrtF(x))) << "float sqrt of " << x;
  EXPECT_EQ(Bits(sqrtF(16.0f)), Bits(4.0f));
  EXPECT_EQ(Bits(sqrtF(kInfF)), Bits(kInfF));
  EXPECT_EQ(Bits(sqrtF(-0.0f)), Bits(-0.0f));
  EXPECT_EQ(Bits(sqrtF(2.0f)), 0x3FB504F3u);  // the float nearest the root of 2
  // As the native gave it: x86's default NaN (the "real indefinite") for
  // an invalid operation, the NaN itself (quieted) for a NaN.
  EXPECT_EQ(Bits(sqrt(-1.0)), 0xFFF8000000000000u);
  EXPECT_EQ(Bits(sqrt(FromBits(0x7FF0000000000001))), 0x7FF8000000000001u);
}

TEST_F(MathInstructions, CompiledAsInstructionsWithTheNativesBits) {
  Compile(true);
  for (const TFunction& f : kFunctions) {
    const std::vector<MIR_insn_code_t> codes = Codes(Function(f.name));
    ASSERT_FALSE(codes.empty()) << f.name;
    if (!MIR_insn_available_p(MirState().context, f.code)) continue;  // no SSE4.1 here
    EXPECT_TRUE(Has(codes, f.code)) << "M." << f.name << " has its instruction";
    EXPECT_FALSE(Has(codes, MIR_CALL)) << "M." << f.name << " calls nothing";
  }
  // The loop's calls are its checks' failures, no Math native.
  EXPECT_TRUE(Has(Codes(Function("Lengths")), MIR_DSQRT));
  for (const std::string& callee : Callees(Function("Lengths"))) {
    EXPECT_EQ(callee.find("Math"), std::string::npos) << callee;
  }
  ExpectTheNativesBits();
}

TEST_F(MathInstructions, WithoutSse41TheRoundingsCallTheirNatives) {
  Compile(false);
  for (const TFunction& f : kFunctions) {
    const std::vector<MIR_insn_code_t> codes = Codes(Function(f.name));
    const bool rounding = f.code >= MIR_FFLOOR && f.code <= MIR_DTRUNC;
    EXPECT_EQ(Has(codes, MIR_CALL), rounding) << "M." << f.name;
    EXPECT_EQ(Has(codes, f.code), !rounding) << "M." << f.name;
    const std::vector<std::string> callees = Callees(Function(f.name));
    EXPECT_EQ(callees.size() == 1 && callees.front().find(std::string("Math::") + f.math) == 0, rounding)
        << "M." << f.name << " calls " << (callees.empty() ? "nothing" : callees.front());
  }
  ExpectTheNativesBits();
}

TEST_F(MathInstructions, ALoopOfSquareRootsSums) {
  Compile(true);
  auto lengths = reinterpret_cast<double (*)()>(Function("FourLengths")->entryPoint);
  ASSERT_TRUE(lengths);
  double total = 0;
  ASSERT_TRUE(RunScriptGuarded([&] { total = lengths(); })) << log.Text();
  // 3-4-5, 5-12-13, 8-15-17 and (0, -0) 0.
  EXPECT_EQ(total, 35.0);
}

}  // namespace
