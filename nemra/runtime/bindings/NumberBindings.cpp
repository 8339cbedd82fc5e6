// The records and natives of char, the number types, bool and Math. The
// operators of int, long, float, double and bool are inline operation
// codes; everything else is a small native.

#include <math.h>

#include <cmath>
#include <cstring>

#include "base/CompilerWarnings.h"
#include "nemra/mir/mir.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ValueTexts.h"

extern "C" {

// [SECTION] char
CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
NrChar CharInitEmpty() { return 0; }
// The number is taken over unchecked; CharToString is the place where it is cut down to 16 bits.
NrChar CharInit(int32_t i) { return i; }
// The sum is formed in unsigned arithmetic, where overflow wraps by definition; adding the ints
// directly would be undefined past the limit. For example 2147483647 plus 1 gives -2147483648, and
// the result is not reduced to 16 bits here.
NrChar CharAdd(NrChar a, NrChar b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Same unsigned detour as CharAdd, so 0 minus 1 is -1 and not a large positive code.
NrChar CharSub(NrChar a, NrChar b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
CORV_IGNORE_C_LINKAGE_RETURN_END
bool CharEq(NrChar a, NrChar b) { return a == b ? 1 : 0; }
// Compares the full stored numbers, so two chars that differ above bit 15 are unequal even though
// CharToString gives them the same text.
bool CharNeq(NrChar a, NrChar b) { return a != b ? 1 : 0; }
// Turns the low 16 bits into text, so 65601 (0x10041) gives the same string as 65 (0x0041).
void CharToString(ScriptResult<kTypeString> result, NrChar a) {
  // The encoder returns the length and the view is built from it, so no terminating zero is
  // needed; a zero code unit does not cut the view short either.
  char bytes[4] = {};
  const size_t length = EncodeCodeUnit(static_cast<uint16_t>(a), bytes);
  SetStringResult(result, std::string_view(bytes, length));
}
// Getter behind the Int property: a char already travels as its 32-bit number, so nothing has to
// be converted.
int32_t CharInt(int32_t a) { return a; }

// [SECTION] Number properties
int32_t IntMaxValue() { return INT32_MAX; }
int32_t IntMinValue() { return INT32_MIN; }
int64_t LongMaxValue() { return INT64_MAX; }
int64_t LongMinValue() { return INT64_MIN; }
// Copies the bit pattern instead of converting the value: 1.0f gives 1065353216 (0x3F800000), and
// -0.0f gives the smallest int, although it compares equal to 0.0f.
int32_t FloatBits(float value) {
  int32_t bits = 0;
  // memcpy is the defined way to reread the bytes; a pointer cast would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
// The literal is rounded to single precision, so code that needs a double Pi does not get full
// accuracy by widening this result.
float MathPi() { return 3.14159265358979323846f; }

// [SECTION] Math
int32_t MathAbsInt(int32_t f) { return f < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(f)) : f; }
// Negating through unsigned avoids undefined overflow. The smallest long has no positive
// counterpart and comes back unchanged, so callers cannot assume a result of zero or more.
// MathAbsInt behaves the same way for int.
int64_t MathAbsLong(int64_t f) { return f < 0 ? static_cast<int64_t>(0ull - static_cast<uint64_t>(f)) : f; }
// Clears the sign, so -0.0f becomes 0.0f and a NaN stays a NaN.
float MathAbsFloat(float f) { return std::fabs(f); }
double MathAbsDouble(double f) { return std::fabs(f); }
int32_t MathMaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int64_t MathMaxLong(int64_t a, int64_t b) { return a > b ? a : b; }
// When the comparison is false the second operand is returned. So Max(NaN, 1) is 1 but Max(1, NaN)
// is NaN, and of two zeros b wins. The method table pairs this function with MIR_FMAX, so
// replacing it with std::fmax would make the call and the instruction differ.
float MathMaxFloat(float a, float b) { return a > b ? a : b; }
// Keeps the same operand order as the float form, for the same pairing with MIR_DMAX.
double MathMaxDouble(double a, double b) { return a > b ? a : b; }
int32_t MathMinInt(int32_t a, int32_t b) { return b < a ? b : a; }
int64_t MathMinLong(int64_t a, int64_t b) { return b < a ? b : a; }
// The test is b < a, so a is returned when either operand is NaN or both are zeros: Min(NaN, 1) is
// NaN and Min(1, NaN) is 1. This is the opposite side from Max. Writing it as a < b ? a : b would
// change those cases.
float MathMinFloat(float a, float b) { return b < a ? b : a; }
// Has the same tie and NaN rule as the float form; keep the two in step.
double MathMinDouble(double a, double b) { return b < a ? b : a; }

// Defines a Double and a Float native for one C math function, the float one through the name with
// an f suffix, such as floorf. The :: prefix needs the global declarations, which is why math.h is
// included beside cmath. The generated names, such as MathFloorDouble, are rebuilt by the table
// macros further down.
#define NR_MATH_UNARY(name, fn)                       \
  double Math##name##Double(double d) { return ::fn(d); } \
  float Math##name##Float(float d) { return ::fn##f(d); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A round-to-even instruction would give
// 2 and -2.
NR_MATH_UNARY(Round, round)
NR_MATH_UNARY(Floor, floor)
NR_MATH_UNARY(Ceil, ceil)
NR_MATH_UNARY(Truncate, trunc)
NR_MATH_UNARY(Sqrt, sqrt)
NR_MATH_UNARY(Sin, sin)
NR_MATH_UNARY(Cos, cos)
NR_MATH_UNARY(Tan, tan)
NR_MATH_UNARY(Asin, asin)
NR_MATH_UNARY(Acos, acos)
NR_MATH_UNARY(Atan, atan)
NR_MATH_UNARY(Log, log)
NR_MATH_UNARY(Log10, log10)
NR_MATH_UNARY(Exp, exp)
NR_MATH_UNARY(Exp2, exp2)
#undef NR_MATH_UNARY
double MathPowDouble(double d, double e) { return std::pow(d, e); }
// Two float arguments select the float overload of std::pow, so nothing is narrowed on return.
float MathPowFloat(float d, float e) { return std::pow(d, e); }
// The quotient is rounded to the nearest integer, ties to even, and not truncated, so the result
// can be negative for positive operands: 5 and 3 give 5 - 2 * 3 = -1, where fmod would give 2.
double MathRemainderDouble(double d, double e) { return std::remainder(d, e); }
// Uses the float overload with the same nearest-quotient rule.
float MathRemainderFloat(float d, float e) { return std::remainder(d, e); }
// Answers whether the sign bit is clear, not -1, 0 or 1. Zero gives true, -0.0f gives false, and a
// NaN is judged by its sign bit alone.
bool MathSignFloat(float value) { return std::signbit(value) ? 0 : 1; }
bool MathSignDouble(double value) { return std::signbit(value) ? 0 : 1; }
// The weight is not clamped, so f outside 0 to 1 extrapolates. With a = 10, b = 20 and f = 0.25,
// left is 7.5, right is 5 and the result is 12.5.
float MathLerpFloat(float a, float b, float f) {
  // This half is computed in double, including 1 - f.
  const double left = (1.0 - static_cast<double>(f)) * static_cast<double>(a);
  // Storing the product as a float rounds it to single precision before it is widened for the sum.
  // Moving this step to double could change the last bits of results.
  const float right = b * f;
  return static_cast<float>(left + static_cast<double>(right));
}
// With f = 1 the first term is zero for a finite a, so b comes back exactly; an infinite a gives
// NaN there, because zero times infinity is NaN.
double MathLerpDouble(double a, double b, double f) { return (1.0 - f) * a + b * f; }
// The template argument is the number of components and has to agree with the vector type of the
// result and of both operands. The weight f is shared by the components.
void MathLerpVec2(ScriptResult<kTypeVec2> result, ScriptArg<kTypeVec2> a, ScriptArg<kTypeVec2> b, float f) {
  LerpVector<2>(result, a, b, f);
}
void MathLerpVec3(ScriptResult<kTypeVec3> result, ScriptArg<kTypeVec3> a, ScriptArg<kTypeVec3> b, float f) {
  LerpVector<3>(result, a, b, f);
}
void MathLerpVec4(ScriptResult<kTypeVec4> result, ScriptArg<kTypeVec4> a, ScriptArg<kTypeVec4> b, float f) {
  LerpVector<4>(result, a, b, f);
}
// Scales the position of f in the source range onto the target range: 5 in 0 to 10 mapped to 100
// to 200 gives 0.5 * 100 + 100 = 150, and 15 gives 250. An empty source range divides by zero,
// giving an infinity or NaN.
float MathMapRangeUnclamped(float f, float start, float end, float toStart, float toEnd) {
  return (f - start) / (end - start) * (toEnd - toStart) + toStart;
}
// Reversed source ranges work, because both differences change sign: f = 2 in 10 to 0 gives -8 /
// -10 = 0.8.
float MathMapRangeClamped(float f, float start, float end, float toStart, float toEnd) {
  // The nesting decides the empty range. If f, start and end are equal, 0 / 0 is NaN, fmin drops
  // the NaN and returns 1, and the result is toEnd. With start equal to end, a larger f also gives
  // 1 and a smaller one gives 0.
  const float t = std::fmax(0.0f, std::fmin((f - start) / (end - start), 1.0f));
  return t * (toEnd - toStart) + toStart;
}
// Despite the name the result is not limited to 0 to 1: 15 in 0 to 10 gives 1.5. Equal bounds
// divide by zero.
float MathNormalizeToRange(float f, float start, float end) { return (f - start) / (end - start); }
// Takes the upper bound before the lower one, and the upper test comes first. With crossed bounds,
// upper 3 and lower 8, a value of 5 gives 3 while a value of 2 gives 8.
int32_t MathClampInt(int32_t value, int32_t upper, int32_t lower) {
  return value > upper ? upper : value < lower ? lower : value;
}
// A NaN value fails both tests and is returned as it is; a NaN bound likewise has no effect.
float MathClampFloat(float value, float upper, float lower) { return value > upper ? upper : value < lower ? lower : value; }
double MathClampDouble(double value, double upper, double lower) {
  return value > upper ? upper : value < lower ? lower : value;
}

}  // extern "C"

namespace {

// Parameter lists for the rows that bind an operation code. Such a code has no C++ signature, so
// these rows spell out the result and parameter types, while rows with a function address give
// just the parameter names.
NR_PARAMS(kFloatA, {"a", kTypeFloat});
NR_PARAMS(kDoubleA, {"a", kTypeDouble});
NR_PARAMS(kLongA, {"a", kTypeLong});
NR_PARAMS(kIntA, {"a", kTypeInt});
NR_PARAMS(kByteA, {"a", kTypeByte});
// A reference to the int, because Inc and Dec change the operand in place and return nothing.
NR_PARAMS(kRefIntA, {"a", kTypeRefInt});
NR_PARAMS(kBoolA, {"a", kTypeBool});
// Operator operands (declared by type only).
NR_PARAMS(kIntInt, {"a", kTypeInt}, {"b", kTypeInt});
// The left operand of int's compound assignments is a reference: the operation's result goes back
// into it, and the row's result type is void.
NR_PARAMS(kRefIntInt, {"a", kTypeRefInt}, {"b", kTypeInt});
NR_PARAMS(kLongLong, {"a", kTypeLong}, {"b", kTypeLong});
NR_PARAMS(kFloatFloat, {"a", kTypeFloat}, {"b", kTypeFloat});
NR_PARAMS(kRefFloatFloat, {"a", kTypeRefFloat}, {"b", kTypeFloat});
NR_PARAMS(kDoubleDouble, {"a", kTypeDouble}, {"b", kTypeDouble});
NR_PARAMS(kBoolBool, {"a", kTypeBool}, {"b", kTypeBool});

}  // namespace

// Rows that share a name, like the two Init rows, are overloads told apart by their parameters.
// NR_END closes the list, so new rows go before it.
constexpr NativeBinding kCharMethods[] = {
    NR_STATIC("Init", &CharInitEmpty),
    NR_STATIC("Init", &CharInit, "i"),
    NR_OPERATOR("Add", &CharAdd),
    NR_OPERATOR("Sub", &CharSub),
    NR_OPERATOR("Eq", &CharEq),
    NR_OPERATOR("Neq", &CharNeq),
    NR_STATIC("ToString", &CharToString, "a"),
    NR_END,
};
// The value property hands the char itself to CharInt. NR_NONE stands in the setter's place, which
// makes the property read-only.
constexpr NativeProperty kCharProperties[] = {
    NR_VALUE_PROPERTY("Int", &CharInt, NR_NONE),
    NR_END,
};

// The S suffix marks MIR's 32-bit instructions; the plain forms work on 64 bits and would not wrap
// at int size. Ge and Le are the strict comparisons (MIR_GTS, MIR_LTS), while Geq and Leq include
// equality. Shr keeps the sign, so -8 shifted right by 1 is -4.
constexpr NativeBinding kIntMethods[] = {
    NR_STATIC_AS("Init", InlineOp(MIR_F2I), kTypeInt, kFloatA),
    NR_STATIC_AS("Init", InlineOp(MIR_D2I), kTypeInt, kDoubleA),
    NR_STATIC_AS("Init", InlineOp(kOpIntFromLong), kTypeInt, kLongA),
    NR_INLINE("Add", MIR_ADDS, kTypeInt, kIntInt),
    NR_INLINE("Sub", MIR_SUBS, kTypeInt, kIntInt),
    NR_INLINE("Mul", MIR_MULS, kTypeInt, kIntInt),
    NR_INLINE("Div", MIR_DIVS, kTypeInt, kIntInt),
    NR_INLINE("Mod", MIR_MODS, kTypeInt, kIntInt),
    NR_INLINE("AddAssign", MIR_ADDS, kTypeVoid, kRefIntInt),
    NR_INLINE("SubAssign", MIR_SUBS, kTypeVoid, kRefIntInt),
    NR_INLINE("MulAssign", MIR_MULS, kTypeVoid, kRefIntInt),
    NR_INLINE("DivAssign", MIR_DIVS, kTypeVoid, kRefIntInt),
    NR_INLINE("ModAssign", MIR_MODS, kTypeVoid, kRefIntInt),
    NR_STATIC_AS("BorAssign", InlineOp(MIR_ORS), kTypeVoid, kRefIntInt),
    NR_STATIC_AS("BandAssign", InlineOp(MIR_ANDS), kTypeVoid, kRefIntInt),
    NR_STATIC_AS("ShlAssign", InlineOp(MIR_LSHS), kTypeVoid, kRefIntInt),
    NR_STATIC_AS("ShrAssign", InlineOp(MIR_RSHS), kTypeVoid, kRefIntInt),
    NR_STATIC_AS("XorAssign", InlineOp(MIR_XORS), kTypeVoid, kRefIntInt),
    NR_INLINE("Ge", MIR_GTS, kTypeBool, kIntInt),
    NR_INLINE("Le", MIR_LTS, kTypeBool, kIntInt),
    NR_INLINE("Geq", MIR_GES, kTypeBool, kIntInt),
    NR_INLINE("Leq", MIR_LES, kTypeBool, kIntInt),
    NR_INLINE("Eq", MIR_EQS, kTypeBool, kIntInt),
    NR_INLINE("Neq", MIR_NES, kTypeBool, kIntInt),
    NR_INLINE("Bor", MIR_ORS, kTypeInt, kIntInt),
    NR_INLINE("Band", MIR_ANDS, kTypeInt, kIntInt),
    NR_INLINE("Shl", MIR_LSHS, kTypeInt, kIntInt),
    NR_INLINE("Shr", MIR_RSHS, kTypeInt, kIntInt),
    NR_INLINE("Xor", MIR_XORS, kTypeInt, kIntInt),
    NR_INLINE("Bnot", kOpIntComplement, kTypeInt, kIntA),
    NR_STATIC_AS("Neg", InlineOp(MIR_NEGS), kTypeInt, kIntA),
    NR_STATIC_AS("Inc", InlineOp(kOpIntIncrement), kTypeVoid, kRefIntA),
    NR_STATIC_AS("Dec", InlineOp(kOpIntDecrement), kTypeVoid, kRefIntA),
    NR_STATIC("ToString", &IntToString, "a"),
    NR_STATIC("ToString", &IntToStringFormat, "a", "format"),
    NR_STATIC("Parse", &IntParse, "s"),
    NR_END,
};
constexpr NativeProperty kIntProperties[] = {
    NR_STATIC_PROPERTY("MaxValue", &IntMaxValue, NR_NONE),
    NR_STATIC_PROPERTY("MinValue", &IntMinValue, NR_NONE),
    NR_END,
};

// Follows the int table, but with the 64-bit instruction codes. A row copied from the int table
// must lose its S suffix, or the upper half of the operands would be ignored.
constexpr NativeBinding kLongMethods[] = {
    NR_STATIC_AS("Init", InlineOp(MIR_F2I), kTypeLong, kFloatA),
    NR_STATIC_AS("Init", InlineOp(kOpLongFromInt), kTypeLong, kIntA),
    // In place of the old (long, float) record: truncation of a double.
    NR_STATIC_AS("Init", InlineOp(MIR_D2I), kTypeLong, kDoubleA),
    NR_INLINE("Add", MIR_ADD, kTypeLong, kLongLong),
    NR_INLINE("Sub", MIR_SUB, kTypeLong, kLongLong),
    NR_INLINE("Mul", MIR_MUL, kTypeLong, kLongLong),
    NR_INLINE("Div", MIR_DIV, kTypeLong, kLongLong),
    NR_INLINE("Mod", MIR_MOD, kTypeLong, kLongLong),
    NR_INLINE("AddAssign", MIR_ADD, kTypeVoid, kLongLong),
    NR_INLINE("SubAssign", MIR_SUB, kTypeVoid, kLongLong),
    NR_INLINE("MulAssign", MIR_MUL, kTypeVoid, kLongLong),
    NR_INLINE("DivAssign", MIR_DIV, kTypeVoid, kLongLong),
    NR_INLINE("ModAssign", MIR_MOD, kTypeVoid, kLongLong),
    NR_STATIC_AS("BorAssign", InlineOp(MIR_OR), kTypeVoid, kLongLong),
    NR_STATIC_AS("BandAssign", InlineOp(MIR_AND), kTypeVoid, kLongLong),
    NR_STATIC_AS("ShlAssign", InlineOp(MIR_LSH), kTypeVoid, kLongLong),
    NR_STATIC_AS("ShrAssign", InlineOp(MIR_RSH), kTypeVoid, kLongLong),
    NR_STATIC_AS("XorAssign", InlineOp(MIR_XOR), kTypeVoid, kLongLong),
    NR_INLINE("Ge", MIR_GT, kTypeBool, kLongLong),
    NR_INLINE("Le", MIR_LT, kTypeBool, kLongLong),
    NR_INLINE("Geq", MIR_GE, kTypeBool, kLongLong),
    NR_INLINE("Leq", MIR_LE, kTypeBool, kLongLong),
    NR_INLINE("Eq", MIR_EQ, kTypeBool, kLongLong),
    NR_INLINE("Neq", MIR_NE, kTypeBool, kLongLong),
    NR_INLINE("Bor", MIR_OR, kTypeLong, kLongLong),
    NR_INLINE("Band", MIR_AND, kTypeLong, kLongLong),
    NR_INLINE("Shl", MIR_LSH, kTypeLong, kLongLong),
    NR_INLINE("Shr", MIR_RSH, kTypeLong, kLongLong),
    NR_INLINE("Xor", MIR_XOR, kTypeLong, kLongLong),
    // A unary XOR is the 64-bit complement (XOR with -1).
    NR_INLINE("Bnot", MIR_XOR, kTypeLong, kLongA),
    NR_STATIC_AS("Neg", InlineOp(MIR_NEG), kTypeLong, kLongA),
    NR_STATIC_AS("Inc", InlineOp(kOpLongIncrement), kTypeVoid, kLongA),
    NR_STATIC_AS("Dec", InlineOp(kOpLongDecrement), kTypeVoid, kLongA),
    NR_STATIC("ToString", &LongToString, "a"),
    NR_STATIC("ToString", &LongToStringFormat, "a", "format"),
    NR_STATIC("Parse", &LongParse, "s"),
    NR_END,
};
constexpr NativeProperty kLongProperties[] = {
    NR_STATIC_PROPERTY("MaxValue", &LongMaxValue, NR_NONE),
    NR_STATIC_PROPERTY("MinValue", &LongMinValue, NR_NONE),
    NR_END,
};

// The conversion from long is named Init2, apart from the other Init rows. It can lose digits:
// 16777217 becomes 16777216, as a float holds 24 significant bits. Comparisons with NaN are false
// except Neq, so Geq is not the negation of Le.
constexpr NativeBinding kFloatMethods[] = {
    NR_STATIC_AS("Init", InlineOp(MIR_I2F), kTypeFloat, kByteA),
    NR_STATIC_AS("Init", InlineOp(MIR_I2F), kTypeFloat, kIntA),
    NR_STATIC_AS("Init", InlineOp(MIR_D2F), kTypeFloat, kDoubleA),
    NR_STATIC_AS("Init2", InlineOp(MIR_I2F), kTypeFloat, kLongA),
    NR_INLINE("Add", MIR_FADD, kTypeFloat, kFloatFloat),
    NR_INLINE("Sub", MIR_FSUB, kTypeFloat, kFloatFloat),
    NR_INLINE("Mul", MIR_FMUL, kTypeFloat, kFloatFloat),
    NR_INLINE("Div", MIR_FDIV, kTypeFloat, kFloatFloat),
    NR_INLINE("AddAssign", MIR_FADD, kTypeVoid, kRefFloatFloat),
    NR_INLINE("SubAssign", MIR_FSUB, kTypeVoid, kRefFloatFloat),
    NR_INLINE("MulAssign", MIR_FMUL, kTypeVoid, kRefFloatFloat),
    NR_INLINE("DivAssign", MIR_FDIV, kTypeVoid, kRefFloatFloat),
    NR_INLINE("Mod", kOpFloatRemainder, kTypeFloat, kFloatFloat),
    NR_INLINE("ModAssign", kOpFloatRemainder, kTypeVoid, kRefFloatFloat),
    NR_INLINE("Ge", MIR_FGT, kTypeBool, kFloatFloat),
    NR_INLINE("Le", MIR_FLT, kTypeBool, kFloatFloat),
    NR_INLINE("Geq", MIR_FGE, kTypeBool, kFloatFloat),
    NR_INLINE("Leq", MIR_FLE, kTypeBool, kFloatFloat),
    NR_INLINE("Eq", MIR_FEQ, kTypeBool, kFloatFloat),
    NR_INLINE("Neq", MIR_FNE, kTypeBool, kFloatFloat),
    NR_STATIC_AS("Neg", InlineOp(MIR_FNEG), kTypeFloat, kFloatA),
    NR_STATIC("ToString", &FloatToString, "a"),
    NR_STATIC("ToString", &FloatToStringFormat, "a", "format"),
    NR_STATIC("Parse", &FloatParse, "s"),
    NR_END,
};
// Exposes the raw pattern from FloatBits, read-only.
constexpr NativeProperty kFloatProperties[] = {
    NR_VALUE_PROPERTY("Bits", &FloatBits, NR_NONE),
    NR_END,
};

// An int converts to double exactly, whereas a long beyond 53 significant bits is rounded, and
// that conversion again carries the name Init2.
constexpr NativeBinding kDoubleMethods[] = {
    NR_STATIC_AS("Init", InlineOp(MIR_I2D), kTypeDouble, kIntA),
    NR_STATIC_AS("Init", InlineOp(MIR_F2D), kTypeDouble, kFloatA),
    NR_STATIC_AS("Init2", InlineOp(MIR_I2D), kTypeDouble, kLongA),
    NR_INLINE("Add", MIR_DADD, kTypeDouble, kDoubleDouble),
    NR_INLINE("Sub", MIR_DSUB, kTypeDouble, kDoubleDouble),
    NR_INLINE("Mul", MIR_DMUL, kTypeDouble, kDoubleDouble),
    NR_INLINE("Div", MIR_DDIV, kTypeDouble, kDoubleDouble),
    NR_INLINE("AddAssign", MIR_DADD, kTypeVoid, kDoubleDouble),
    NR_INLINE("SubAssign", MIR_DSUB, kTypeVoid, kDoubleDouble),
    NR_INLINE("MulAssign", MIR_DMUL, kTypeVoid, kDoubleDouble),
    NR_INLINE("DivAssign", MIR_DDIV, kTypeVoid, kDoubleDouble),
    NR_INLINE("Mod", kOpDoubleRemainder, kTypeDouble, kDoubleDouble),
    NR_INLINE("ModAssign", kOpDoubleRemainder, kTypeVoid, kDoubleDouble),
    NR_INLINE("Ge", MIR_DGT, kTypeBool, kDoubleDouble),
    NR_INLINE("Le", MIR_DLT, kTypeBool, kDoubleDouble),
    NR_INLINE("Geq", MIR_DGE, kTypeBool, kDoubleDouble),
    NR_INLINE("Leq", MIR_DLE, kTypeBool, kDoubleDouble),
    NR_INLINE("Eq", MIR_DEQ, kTypeBool, kDoubleDouble),
    NR_INLINE("Neq", MIR_DNE, kTypeBool, kDoubleDouble),
    NR_STATIC_AS("Neg", InlineOp(MIR_DNEG), kTypeDouble, kDoubleA),
    NR_STATIC("ToString", &DoubleToString, "a"),
    NR_END,
};

// Xor, Eq and Neq are plain integer instructions, so they rely on a bool being exactly 0 or 1: a
// true stored as 2 would not equal a true stored as 1. The natives above return 0 or 1
// accordingly.
constexpr NativeBinding kBoolMethods[] = {
    NR_STATIC_AS("And", InlineOp(kOpLogicalAnd), kTypeBool, kBoolBool),
    NR_STATIC_AS("Or", InlineOp(kOpLogicalOr), kTypeBool, kBoolBool),
    NR_STATIC_AS("Not", InlineOp(kOpLogicalNot), kTypeBool, kBoolA),
    NR_INLINE("Xor", MIR_XOR, kTypeBool, kBoolBool),
    NR_INLINE("Eq", MIR_EQ, kTypeBool, kBoolBool),
    NR_INLINE("Neq", MIR_NE, kTypeBool, kBoolBool),
    NR_STATIC("ToString", &BoolToString, "a"),
    NR_END,
};

namespace {
}  // namespace

// Builds both rows from one word: Round becomes the script name and the addresses of
// MathRoundDouble and MathRoundFloat, so both functions must exist under exactly those names.
#define NR_MATH_PAIR(name) NR_STATIC(#name, &Math##name##Double, "d"), NR_STATIC(#name, &Math##name##Float, "d")
// The double and float forms, each also one MIR instruction (D..., F...).
#define NR_MATH_INSTRUCTIONS(name, code)                                   \
  AsInstruction(MIR_D##code, NR_STATIC(#name, &Math##name##Double, "d")), \
      AsInstruction(MIR_F##code, NR_STATIC(#name, &Math##name##Float, "d"))

// The float and double forms of Abs, Max, Min, Floor, Ceil, Truncate and
// Sqrt are one SSE instruction each with the same result, NaN and -0
// included (floor, ceil and trunc where the machine has SSE4.1); Round
// (halves away from zero) is none, and the integer forms stay calls.
constexpr NativeBinding kMathMethods[] = {
    NR_STATIC("Abs", &MathAbsInt, "f"),
    NR_STATIC("Abs", &MathAbsLong, "f"),
    AsInstruction(MIR_FABS, NR_STATIC("Abs", &MathAbsFloat, "f")),
    AsInstruction(MIR_DABS, NR_STATIC("Abs", &MathAbsDouble, "f")),
    NR_STATIC("Max", &MathMaxInt, "a", "b"),
    NR_STATIC("Max", &MathMaxLong, "a", "b"),
    AsInstruction(MIR_FMAX, NR_STATIC("Max", &MathMaxFloat, "a", "b")),
    AsInstruction(MIR_DMAX, NR_STATIC("Max", &MathMaxDouble, "a", "b")),
    NR_STATIC("Min", &MathMinInt, "a", "b"),
    NR_STATIC("Min", &MathMinLong, "a", "b"),
    AsInstruction(MIR_FMIN, NR_STATIC("Min", &MathMinFloat, "a", "b")),
    AsInstruction(MIR_DMIN, NR_STATIC("Min", &MathMinDouble, "a", "b")),
    NR_MATH_PAIR(Round),
    NR_MATH_INSTRUCTIONS(Floor, FLOOR),
    NR_MATH_INSTRUCTIONS(Ceil, CEIL),
    NR_MATH_INSTRUCTIONS(Truncate, TRUNC),
    NR_MATH_INSTRUCTIONS(Sqrt, SQRT),
    NR_MATH_PAIR(Sin),
    NR_MATH_PAIR(Cos),
    NR_MATH_PAIR(Tan),
    NR_MATH_PAIR(Asin),
    NR_MATH_PAIR(Acos),
    NR_MATH_PAIR(Atan),
    NR_MATH_PAIR(Log),
    NR_MATH_PAIR(Log10),
    NR_MATH_PAIR(Exp),
    NR_MATH_PAIR(Exp2),
    NR_STATIC("Pow", &MathPowDouble, "d", "e"),
    NR_STATIC("Pow", &MathPowFloat, "d", "e"),
    NR_STATIC("Remainder", &MathRemainderDouble, "d", "e"),
    NR_STATIC("Remainder", &MathRemainderFloat, "d", "e"),
    NR_STATIC("Sign", &MathSignFloat, "val"),
    NR_STATIC("Sign", &MathSignDouble, "val"),
    NR_STATIC("Lerp", &MathLerpFloat, "a", "b", "f"),
    NR_STATIC("Lerp", &MathLerpDouble, "a", "b", "f"),
    NR_STATIC("Lerp", &MathLerpVec2, "a", "b", "f"),
    NR_STATIC("Lerp", &MathLerpVec3, "a", "b", "f"),
    NR_STATIC("Lerp", &MathLerpVec4, "a", "b", "f"),
    NR_STATIC("MapRangeUmclamped", &MathMapRangeUnclamped, "f", "start", "end", "toStart", "toEnd"),
    NR_STATIC("MapRangeClamped", &MathMapRangeClamped, "f", "start", "end", "toStart", "toEnd"),
    NR_STATIC("NormalizeToRange", &MathNormalizeToRange, "f", "start", "end"),
    NR_STATIC("Clamp", &MathClampInt, "value", "upper", "lower"),
    NR_STATIC("Clamp", &MathClampFloat, "value", "upper", "lower"),
    NR_STATIC("Clamp", &MathClampDouble, "value", "upper", "lower"),
    NR_END,
};
#undef NR_MATH_INSTRUCTIONS
#undef NR_MATH_PAIR
constexpr NativeProperty kMathProperties[] = {
    NR_STATIC_PROPERTY("Pi", &MathPi, NR_NONE),
    NR_END,
};
