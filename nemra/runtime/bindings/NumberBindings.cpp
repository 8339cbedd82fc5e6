// The records and natives of char, the number types, bool and Math. The
// operators of int, long, float, double and bool are inline operation
// codes; everything else is a small native.

#include <math.h>

#include <cmath>
#include <cstring>

#include "nemra/mir/mir.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ValueTexts.h"

extern "C" {

// [SECTION] char
int32_t CharInitEmpty() { return 0; }
int32_t CharInit(int32_t i) { return i; }
int32_t CharAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t CharSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
uint8_t CharEq(int32_t a, int32_t b) { return a == b ? 1 : 0; }
uint8_t CharNeq(int32_t a, int32_t b) { return a != b ? 1 : 0; }
void CharToString(void* result, int32_t a) {
  char bytes[4] = {};
  const size_t length = EncodeCodeUnit(static_cast<uint16_t>(a), bytes);
  SetStringResult(result, std::string_view(bytes, length));
}
int32_t CharInt(int32_t a) { return a; }

// [SECTION] Number properties
int32_t IntMaxValue() { return INT32_MAX; }
int32_t IntMinValue() { return INT32_MIN; }
int64_t LongMaxValue() { return INT64_MAX; }
int64_t LongMinValue() { return INT64_MIN; }
int32_t FloatBits(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float MathPi() { return 3.14159265358979323846f; }

// [SECTION] Math
int32_t MathAbsInt(int32_t f) { return f < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(f)) : f; }
int64_t MathAbsLong(int64_t f) { return f < 0 ? static_cast<int64_t>(0ull - static_cast<uint64_t>(f)) : f; }
float MathAbsFloat(float f) { return std::fabs(f); }
double MathAbsDouble(double f) { return std::fabs(f); }
int32_t MathMaxInt(int32_t a, int32_t b) { return a > b ? a : b; }
int64_t MathMaxLong(int64_t a, int64_t b) { return a > b ? a : b; }
float MathMaxFloat(float a, float b) { return a > b ? a : b; }
double MathMaxDouble(double a, double b) { return a > b ? a : b; }
int32_t MathMinInt(int32_t a, int32_t b) { return b < a ? b : a; }
int64_t MathMinLong(int64_t a, int64_t b) { return b < a ? b : a; }
float MathMinFloat(float a, float b) { return b < a ? b : a; }
double MathMinDouble(double a, double b) { return b < a ? b : a; }

#define NR_MATH_UNARY(name, fn)                       \
  double Math##name##Double(double d) { return ::fn(d); } \
  float Math##name##Float(float d) { return ::fn##f(d); }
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
float MathPowFloat(float d, float e) { return std::pow(d, e); }
double MathRemainderDouble(double d, double e) { return std::remainder(d, e); }
float MathRemainderFloat(float d, float e) { return std::remainder(d, e); }
uint8_t MathSignFloat(float value) { return std::signbit(value) ? 0 : 1; }
uint8_t MathSignDouble(double value) { return std::signbit(value) ? 0 : 1; }
float MathLerpFloat(float a, float b, float f) {
  const double left = (1.0 - static_cast<double>(f)) * static_cast<double>(a);
  const float right = b * f;
  return static_cast<float>(left + static_cast<double>(right));
}
double MathLerpDouble(double a, double b, double f) { return (1.0 - f) * a + b * f; }
void MathLerpVec2(void* result, const void* a, const void* b, float f) { LerpVector<2>(result, a, b, f); }
void MathLerpVec3(void* result, const void* a, const void* b, float f) { LerpVector<3>(result, a, b, f); }
void MathLerpVec4(void* result, const void* a, const void* b, float f) { LerpVector<4>(result, a, b, f); }
float MathMapRangeUnclamped(float f, float start, float end, float toStart, float toEnd) {
  return (f - start) / (end - start) * (toEnd - toStart) + toStart;
}
float MathMapRangeClamped(float f, float start, float end, float toStart, float toEnd) {
  const float t = std::fmax(0.0f, std::fmin((f - start) / (end - start), 1.0f));
  return t * (toEnd - toStart) + toStart;
}
float MathNormalizeToRange(float f, float start, float end) { return (f - start) / (end - start); }
int32_t MathClampInt(int32_t value, int32_t upper, int32_t lower) {
  return value > upper ? upper : value < lower ? lower : value;
}
float MathClampFloat(float value, float upper, float lower) { return value > upper ? upper : value < lower ? lower : value; }
double MathClampDouble(double value, double upper, double lower) {
  return value > upper ? upper : value < lower ? lower : value;
}

}  // extern "C"

namespace {

NR_PARAMS(kFloatA, {"a", kTypeFloat});
NR_PARAMS(kDoubleA, {"a", kTypeDouble});
NR_PARAMS(kLongA, {"a", kTypeLong});
NR_PARAMS(kIntA, {"a", kTypeInt});
NR_PARAMS(kByteA, {"a", kTypeByte});
NR_PARAMS(kRefIntA, {"a", kTypeRefInt});
NR_PARAMS(kRefFloatA, {"a", kTypeRefFloat});
NR_PARAMS(kBoolA, {"a", kTypeBool});
NR_PARAMS(kCharA, {"a", kTypeChar});
NR_PARAMS(kCharI, {"i", kTypeInt});
NR_PARAMS(kStringS, {"s", kTypeString});
NR_PARAMS(kIntFormat, {"a", kTypeInt}, {"format", kTypeString});
NR_PARAMS(kLongFormat, {"a", kTypeLong}, {"format", kTypeString});
NR_PARAMS(kFloatFormat, {"a", kTypeFloat}, {"format", kTypeString});
// Operator operands (declared by type only).
NR_PARAMS(kIntInt, {"a", kTypeInt}, {"b", kTypeInt});
NR_PARAMS(kRefIntInt, {"a", kTypeRefInt}, {"b", kTypeInt});
NR_PARAMS(kLongLong, {"a", kTypeLong}, {"b", kTypeLong});
NR_PARAMS(kFloatFloat, {"a", kTypeFloat}, {"b", kTypeFloat});
NR_PARAMS(kRefFloatFloat, {"a", kTypeRefFloat}, {"b", kTypeFloat});
NR_PARAMS(kDoubleDouble, {"a", kTypeDouble}, {"b", kTypeDouble});
NR_PARAMS(kBoolBool, {"a", kTypeBool}, {"b", kTypeBool});
NR_PARAMS(kCharChar, {"a", kTypeChar}, {"b", kTypeChar});

}  // namespace

constexpr NativeBinding kCharMethods[] = {
    NR_STATIC0("Init", &CharInitEmpty, kTypeChar),
    NR_STATIC("Init", &CharInit, kTypeChar, kCharI),
    NR_OPERATOR("Add", &CharAdd, kTypeChar, kCharChar),
    NR_OPERATOR("Sub", &CharSub, kTypeChar, kCharChar),
    NR_OPERATOR("Eq", &CharEq, kTypeBool, kCharChar),
    NR_OPERATOR("Neq", &CharNeq, kTypeBool, kCharChar),
    NR_STATIC("ToString", &CharToString, kTypeString, kCharA),
    NR_END,
};
constexpr NativeProperty kCharProperties[] = {
    NR_VALUE_PROPERTY("Int", &CharInt, NR_NONE, kTypeInt),
    NR_END,
};

constexpr NativeBinding kIntMethods[] = {
    NR_STATIC("Init", InlineOp(MIR_F2I), kTypeInt, kFloatA),
    NR_STATIC("Init", InlineOp(MIR_D2I), kTypeInt, kDoubleA),
    NR_STATIC("Init", InlineOp(kOpIntFromLong), kTypeInt, kLongA),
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
    NR_STATIC("BorAssign", InlineOp(MIR_ORS), kTypeVoid, kRefIntInt),
    NR_STATIC("BandAssign", InlineOp(MIR_ANDS), kTypeVoid, kRefIntInt),
    NR_STATIC("ShlAssign", InlineOp(MIR_LSHS), kTypeVoid, kRefIntInt),
    NR_STATIC("ShrAssign", InlineOp(MIR_RSHS), kTypeVoid, kRefIntInt),
    NR_STATIC("XorAssign", InlineOp(MIR_XORS), kTypeVoid, kRefIntInt),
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
    NR_STATIC("Neg", InlineOp(MIR_NEGS), kTypeInt, kIntA),
    NR_STATIC("Inc", InlineOp(kOpIntIncrement), kTypeVoid, kRefIntA),
    NR_STATIC("Dec", InlineOp(kOpIntDecrement), kTypeVoid, kRefIntA),
    NR_STATIC("ToString", &IntToString, kTypeString, kIntA),
    NR_STATIC("ToString", &IntToStringFormat, kTypeString, kIntFormat),
    NR_STATIC("Parse", &IntParse, kTypeInt, kStringS),
    NR_END,
};
constexpr NativeProperty kIntProperties[] = {
    NR_STATIC_PROPERTY("MaxValue", &IntMaxValue, NR_NONE, kTypeInt),
    NR_STATIC_PROPERTY("MinValue", &IntMinValue, NR_NONE, kTypeInt),
    NR_END,
};

constexpr NativeBinding kLongMethods[] = {
    NR_STATIC("Init", InlineOp(MIR_F2I), kTypeLong, kFloatA),
    NR_STATIC("Init", InlineOp(kOpLongFromInt), kTypeLong, kIntA),
    // In place of the old (long, float) record: truncation of a double.
    NR_STATIC("Init", InlineOp(MIR_D2I), kTypeLong, kDoubleA),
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
    NR_STATIC("BorAssign", InlineOp(MIR_OR), kTypeVoid, kLongLong),
    NR_STATIC("BandAssign", InlineOp(MIR_AND), kTypeVoid, kLongLong),
    NR_STATIC("ShlAssign", InlineOp(MIR_LSH), kTypeVoid, kLongLong),
    NR_STATIC("ShrAssign", InlineOp(MIR_RSH), kTypeVoid, kLongLong),
    NR_STATIC("XorAssign", InlineOp(MIR_XOR), kTypeVoid, kLongLong),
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
    NR_STATIC("Neg", InlineOp(MIR_NEG), kTypeLong, kLongA),
    NR_STATIC("Inc", InlineOp(kOpLongIncrement), kTypeVoid, kLongA),
    NR_STATIC("Dec", InlineOp(kOpLongDecrement), kTypeVoid, kLongA),
    NR_STATIC("ToString", &LongToString, kTypeString, kLongA),
    NR_STATIC("ToString", &LongToStringFormat, kTypeString, kLongFormat),
    NR_STATIC("Parse", &LongParse, kTypeLong, kStringS),
    NR_END,
};
constexpr NativeProperty kLongProperties[] = {
    NR_STATIC_PROPERTY("MaxValue", &LongMaxValue, NR_NONE, kTypeLong),
    NR_STATIC_PROPERTY("MinValue", &LongMinValue, NR_NONE, kTypeLong),
    NR_END,
};

constexpr NativeBinding kFloatMethods[] = {
    NR_STATIC("Init", InlineOp(MIR_I2F), kTypeFloat, kByteA),
    NR_STATIC("Init", InlineOp(MIR_I2F), kTypeFloat, kIntA),
    NR_STATIC("Init", InlineOp(MIR_D2F), kTypeFloat, kDoubleA),
    NR_STATIC("Init2", InlineOp(MIR_I2F), kTypeFloat, kLongA),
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
    NR_STATIC("Neg", InlineOp(MIR_FNEG), kTypeFloat, kFloatA),
    NR_STATIC("ToString", &FloatToString, kTypeString, kFloatA),
    NR_STATIC("ToString", &FloatToStringFormat, kTypeString, kFloatFormat),
    NR_STATIC("Parse", &FloatParse, kTypeFloat, kStringS),
    NR_END,
};
constexpr NativeProperty kFloatProperties[] = {
    NR_VALUE_PROPERTY("Bits", &FloatBits, NR_NONE, kTypeInt),
    NR_END,
};

constexpr NativeBinding kDoubleMethods[] = {
    NR_STATIC("Init", InlineOp(MIR_I2D), kTypeDouble, kIntA),
    NR_STATIC("Init", InlineOp(MIR_F2D), kTypeDouble, kFloatA),
    NR_STATIC("Init2", InlineOp(MIR_I2D), kTypeDouble, kLongA),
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
    NR_STATIC("Neg", InlineOp(MIR_DNEG), kTypeDouble, kDoubleA),
    NR_STATIC("ToString", &DoubleToString, kTypeString, kDoubleA),
    NR_END,
};

constexpr NativeBinding kBoolMethods[] = {
    NR_STATIC("And", InlineOp(kOpLogicalAnd), kTypeBool, kBoolBool),
    NR_STATIC("Or", InlineOp(kOpLogicalOr), kTypeBool, kBoolBool),
    NR_STATIC("Not", InlineOp(kOpLogicalNot), kTypeBool, kBoolA),
    NR_INLINE("Xor", MIR_XOR, kTypeBool, kBoolBool),
    NR_INLINE("Eq", MIR_EQ, kTypeBool, kBoolBool),
    NR_INLINE("Neq", MIR_NE, kTypeBool, kBoolBool),
    NR_STATIC("ToString", &BoolToString, kTypeString, kBoolA),
    NR_END,
};

namespace {
NR_PARAMS(kAbsInt, {"f", kTypeInt});
NR_PARAMS(kAbsLong, {"f", kTypeLong});
NR_PARAMS(kAbsFloat, {"f", kTypeFloat});
NR_PARAMS(kAbsDouble, {"f", kTypeDouble});
NR_PARAMS(kLongAB, {"a", kTypeLong}, {"b", kTypeLong});
NR_PARAMS(kDoubleAB, {"a", kTypeDouble}, {"b", kTypeDouble});
NR_PARAMS(kUnaryDouble, {"d", kTypeDouble});
NR_PARAMS(kUnaryFloat, {"d", kTypeFloat});
NR_PARAMS(kPowDouble, {"d", kTypeDouble}, {"e", kTypeDouble});
NR_PARAMS(kPowFloat, {"d", kTypeFloat}, {"e", kTypeFloat});
NR_PARAMS(kSignFloat, {"val", kTypeFloat});
NR_PARAMS(kSignDouble, {"val", kTypeDouble});
NR_PARAMS(kLerpFloat, {"a", kTypeFloat}, {"b", kTypeFloat}, {"f", kTypeFloat});
NR_PARAMS(kLerpDouble, {"a", kTypeDouble}, {"b", kTypeDouble}, {"f", kTypeDouble});
NR_PARAMS(kLerpVec2, {"a", kTypeVec2}, {"b", kTypeVec2}, {"f", kTypeFloat});
NR_PARAMS(kLerpVec3, {"a", kTypeVec3}, {"b", kTypeVec3}, {"f", kTypeFloat});
NR_PARAMS(kLerpVec4, {"a", kTypeVec4}, {"b", kTypeVec4}, {"f", kTypeFloat});
NR_PARAMS(kMapRange, {"f", kTypeFloat}, {"start", kTypeFloat}, {"end", kTypeFloat}, {"toStart", kTypeFloat},
          {"toEnd", kTypeFloat});
NR_PARAMS(kNormalizeRange, {"f", kTypeFloat}, {"start", kTypeFloat}, {"end", kTypeFloat});
NR_PARAMS(kClampInt, {"value", kTypeInt}, {"upper", kTypeInt}, {"lower", kTypeInt});
NR_PARAMS(kClampFloat, {"value", kTypeFloat}, {"upper", kTypeFloat}, {"lower", kTypeFloat});
NR_PARAMS(kClampDouble, {"value", kTypeDouble}, {"upper", kTypeDouble}, {"lower", kTypeDouble});
}  // namespace

#define NR_MATH_PAIR(name)                                                                        \
  NR_STATIC(#name, &Math##name##Double, kTypeDouble, kUnaryDouble),                    \
      NR_STATIC(#name, &Math##name##Float, kTypeFloat, kUnaryFloat)

constexpr NativeBinding kMathMethods[] = {
    NR_STATIC("Abs", &MathAbsInt, kTypeInt, kAbsInt),
    NR_STATIC("Abs", &MathAbsLong, kTypeLong, kAbsLong),
    NR_STATIC("Abs", &MathAbsFloat, kTypeFloat, kAbsFloat),
    NR_STATIC("Abs", &MathAbsDouble, kTypeDouble, kAbsDouble),
    NR_STATIC("Max", &MathMaxInt, kTypeInt, kIntInt),
    NR_STATIC("Max", &MathMaxLong, kTypeLong, kLongAB),
    NR_STATIC("Max", &MathMaxFloat, kTypeFloat, kFloatFloat),
    NR_STATIC("Max", &MathMaxDouble, kTypeDouble, kDoubleAB),
    NR_STATIC("Min", &MathMinInt, kTypeInt, kIntInt),
    NR_STATIC("Min", &MathMinLong, kTypeLong, kLongAB),
    NR_STATIC("Min", &MathMinFloat, kTypeFloat, kFloatFloat),
    NR_STATIC("Min", &MathMinDouble, kTypeDouble, kDoubleAB),
    NR_MATH_PAIR(Round),
    NR_MATH_PAIR(Floor),
    NR_MATH_PAIR(Ceil),
    NR_MATH_PAIR(Truncate),
    NR_MATH_PAIR(Sqrt),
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
    NR_STATIC("Pow", &MathPowDouble, kTypeDouble, kPowDouble),
    NR_STATIC("Pow", &MathPowFloat, kTypeFloat, kPowFloat),
    NR_STATIC("Remainder", &MathRemainderDouble, kTypeDouble, kPowDouble),
    NR_STATIC("Remainder", &MathRemainderFloat, kTypeFloat, kPowFloat),
    NR_STATIC("Sign", &MathSignFloat, kTypeBool, kSignFloat),
    NR_STATIC("Sign", &MathSignDouble, kTypeBool, kSignDouble),
    NR_STATIC("Lerp", &MathLerpFloat, kTypeFloat, kLerpFloat),
    NR_STATIC("Lerp", &MathLerpDouble, kTypeDouble, kLerpDouble),
    NR_STATIC("Lerp", &MathLerpVec2, kTypeVec2, kLerpVec2),
    NR_STATIC("Lerp", &MathLerpVec3, kTypeVec3, kLerpVec3),
    NR_STATIC("Lerp", &MathLerpVec4, kTypeVec4, kLerpVec4),
    NR_STATIC("MapRangeUmclamped", &MathMapRangeUnclamped, kTypeFloat, kMapRange),
    NR_STATIC("MapRangeClamped", &MathMapRangeClamped, kTypeFloat, kMapRange),
    NR_STATIC("NormalizeToRange", &MathNormalizeToRange, kTypeFloat, kNormalizeRange),
    NR_STATIC("Clamp", &MathClampInt, kTypeInt, kClampInt),
    NR_STATIC("Clamp", &MathClampFloat, kTypeFloat, kClampFloat),
    NR_STATIC("Clamp", &MathClampDouble, kTypeDouble, kClampDouble),
    NR_END,
};
#undef NR_MATH_PAIR
constexpr NativeProperty kMathProperties[] = {
    NR_STATIC_PROPERTY("Pi", &MathPi, NR_NONE, kTypeFloat),
    NR_END,
};
