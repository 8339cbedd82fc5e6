// A record's types against its native's C++ type: the forms the passing
// rules give (receiver first, then the result storage of a block value,
// then the arguments; values by address) fit, and a native whose type
// does not fit is refused when the record is compiled. NativeFits is the
// check CheckedNative makes with a static_assert, so each refused case
// here is a record that does not compile.

#include <gtest/gtest.h>

#include <cstdint>

#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/NativeSignature.h"

namespace {

int32_t MaxOfInts(int32_t a, int32_t b) { return a > b ? a : b; }
int64_t MaxOfLongs(int64_t a, int64_t b) { return a > b ? a : b; }
void PointFrom(void* result, int32_t, int32_t) { static_cast<void>(result); }
void* PointReturned(int32_t, int32_t) { return nullptr; }
uint8_t MovieDrawn(void*, float, float, float, float) { return 1; }
uint8_t MovieDrawnWithInts(void*, int32_t, int32_t, int32_t, int32_t) { return 1; }
void TextOfSprite(void* self, void* result) { static_cast<void>(self), static_cast<void>(result); }
void* TextReturned(void*) { return nullptr; }
void StringUpper(void* result, const void* self) { static_cast<void>(self), static_cast<void>(result); }
int32_t LengthOf(const void*) { return 0; }
void SetLength(void*, int32_t) {}
void SetLengthAsLong(void*, int64_t) {}
float Bits(float value) { return value; }
void Nothing() {}

NR_PARAMS(kTwoInts, {"a", kTypeInt}, {"b", kTypeInt});
NR_PARAMS(kMovieRect, {"this", kTypeMovie}, {"x", kTypeFloat}, {"y", kTypeFloat}, {"w", kTypeFloat}, {"h", kTypeFloat});
NR_PARAMS(kSpriteThis, {"this", kTypeSprite});
NR_PARAMS(kStringThis, {"this", kTypeString});

using enum TRecordShape;

// Static functions: the arguments as they are, a block result in storage.
static_assert(NativeFits<&MaxOfInts, Static, kTypeInt, kTwoInts>);
static_assert(!NativeFits<&MaxOfLongs, Static, kTypeInt, kTwoInts>);
static_assert(!NativeFits<&MaxOfInts, Static, kTypeLong, kTwoInts>);
static_assert(NativeFits<&PointFrom, Static, kTypePoint, kTwoInts>);
static_assert(!NativeFits<&PointReturned, Static, kTypePoint, kTwoInts>);
static_assert(!NativeFits<&Nothing, Static, kTypeVoid, kTwoInts>);
// Members: the receiver first; a value receiver's storage after it, a
// text's before it.
static_assert(NativeFits<&MovieDrawn, Member, kTypeBool, kMovieRect>);
static_assert(!NativeFits<&MovieDrawnWithInts, Member, kTypeBool, kMovieRect>);
static_assert(!NativeFits<&MovieDrawn, Member, kTypeInt, kMovieRect>);
static_assert(NativeFits<&TextOfSprite, Member, kTypeText, kSpriteThis>);
static_assert(!NativeFits<&TextReturned, Member, kTypeText, kSpriteThis>);
static_assert(NativeFits<&StringUpper, Member, kTypeString, kStringThis>);
// Properties: getters of the receiver, setters of the receiver and the value.
static_assert(NativeFits<&LengthOf, ObjectGetter, kTypeInt, nullptr>);
static_assert(!NativeFits<&LengthOf, StaticGetter, kTypeInt, nullptr>);
static_assert(NativeFits<&Bits, Getter, kTypeFloat, nullptr>);
static_assert(NativeFits<&SetLength, Setter, kTypeInt, nullptr>);
static_assert(!NativeFits<&SetLengthAsLong, Setter, kTypeInt, nullptr>);

TEST(NativeSignature, PassingFormsOfTypeCodes) {
  struct TCase {
    int32_t code;
    TPassing form;
  };
  const TCase cases[] = {
      {kTypeVoid, TPassing::Void},           {kTypeInt, TPassing::Int32},        {kTypeChar, TPassing::Int32},
      {kTypeActionCommand, TPassing::Int32}, {kTypeLong, TPassing::Int64},       {kTypeFloat, TPassing::Float},
      {kTypeDouble, TPassing::Double},       {kTypeBool, TPassing::Byte},        {kTypeByte, TPassing::Byte},
      {kTypeString, TPassing::Block},        {kTypeRange, TPassing::Block},      {kTypePoint, TPassing::Block},
      {kTypeDateTime, TPassing::Block},      {kTypeRefInt, TPassing::Pointer},   {kTypeRefPoint, TPassing::Pointer},
      {kTypeMovie, TPassing::Pointer},       {kTypeIntArray, TPassing::Pointer}, {kTypeCallback, TPassing::Pointer},
      {kTypeB2Body, TPassing::Pointer},      {kTypeIntPtr, TPassing::Pointer},   {-1, TPassing::Invalid},
  };
  for (const TCase& c : cases) EXPECT_EQ(PassingOfCode(c.code), c.form) << c.code;
}

TEST(NativeSignature, RecordsTakeTheirNative) {
  constexpr NativeBinding record = NR_STATIC_AS("Max", &MaxOfInts, kTypeInt, kTwoInts);
  EXPECT_EQ(record.function.Value(), reinterpret_cast<uint64_t>(&MaxOfInts));
  EXPECT_STREQ(record.paramNames[1], "b");
  constexpr NativeBinding inlined = NR_INLINE("Add", 5, kTypeInt, kTwoInts);
  EXPECT_TRUE(inlined.function.IsInline());
  EXPECT_EQ(inlined.function.Value(), 5u);
}

}  // namespace
