// A record's types against its native's C++ type: the forms the passing
// rules give (receiver first, then the result storage of a block value,
// then the arguments; values by address) fit, and a native whose type
// does not fit is refused when the record is compiled. NativeFits is the
// check CheckedNative makes with a static_assert, so each refused case
// here is a record that does not compile.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/NativeSignature.h"

// A handle type of a native library standing for one script type.
struct TTestBodyHandle;
// The type is only declared, so a pointer to it is all this file can use. Tying that pointer to
// kTypeB2Body lets BodyCount below fit a b2Body receiver and be refused for a b2Fixture one.
NR_SCRIPT_TYPE(TTestBodyHandle*, kTypeB2Body);

namespace {

// None of the natives in this file is called: the checks read their C++ types and the tests
// compare their addresses. The bodies only need to compile, while a change to a signature changes
// what the assertions prove.
int32_t MaxOfInts(int32_t a, int32_t b) { return a > b ? a : b; }
int64_t MaxOfLongs(int64_t a, int64_t b) { return a > b ? a : b; }
// The result storage is an extra leading parameter. The record lists only the two ints, so this
// three-parameter function is held against a two-entry list.
void PointFrom(void* result, int32_t, int32_t) { static_cast<void>(result); }
// The counterpart of PointFrom that hands the block back as a return value, the form a block
// result may not take.
void* PointReturned(int32_t, int32_t) { return nullptr; }
bool MovieDrawn(void*, float, float, float, float) { return true; }
bool MovieDrawnWithInts(void*, int32_t, int32_t, int32_t, int32_t) { return true; }
// Receiver first, then storage; StringUpper has them the other way round. With untyped pointers
// that order is carried by the parameter names, which is why the typed Upper and Scaled below
// repeat the two orders with ScriptArg and ScriptResult.
void TextOfSprite(void* self, void* result) { static_cast<void>(self), static_cast<void>(result); }
void* TextReturned(void*) { return nullptr; }
void StringUpper(void* result, const void* self) { static_cast<void>(self), static_cast<void>(result); }
int32_t LengthOf(const void*) { return 0; }
void SetLength(void*, int32_t) {}
void SetLengthAsLong(void*, int64_t) {}
float Bits(float value) { return value; }
void Nothing() {}
void MathNothing() {}

// Each entry pairs a parameter name with its type code. A member's receiver is listed as an
// ordinary first entry named "this", but result storage is never listed.
NR_PARAMS(kTwoInts, {"a", kTypeInt}, {"b", kTypeInt});
NR_PARAMS(kMovieRect, {"this", kTypeMovie}, {"x", kTypeFloat}, {"y", kTypeFloat}, {"w", kTypeFloat}, {"h", kTypeFloat});
NR_PARAMS(kSpriteThis, {"this", kTypeSprite});
NR_PARAMS(kStringThis, {"this", kTypeString});

using enum TRecordShape;

// Static functions: the arguments as they are, a block result in storage.
static_assert(NativeFits<&MaxOfInts, Static, kTypeInt, kTwoInts>);
// Both the arguments and the result are 64 bits wide here where the record passes Int32.
static_assert(!NativeFits<&MaxOfLongs, Static, kTypeInt, kTwoInts>);
// The arguments fit, so the refusal comes from the result alone: an Int32 return where long passes
// as Int64.
static_assert(!NativeFits<&MaxOfInts, Static, kTypeLong, kTwoInts>);
static_assert(NativeFits<&PointFrom, Static, kTypePoint, kTwoInts>);
// The two ints match, but a point is a block, so its result must go through storage and a returned
// address is refused.
static_assert(!NativeFits<&PointReturned, Static, kTypePoint, kTwoInts>);
// The void result fits; what is missing are the two listed ints. Parameter counts must agree even
// when the native would ignore the arguments.
static_assert(!NativeFits<&Nothing, Static, kTypeVoid, kTwoInts>);
// Members: the receiver first; a value receiver's storage after it, a
// text's before it.
static_assert(NativeFits<&MovieDrawn, Member, kTypeBool, kMovieRect>);
// An int32_t is as wide as a float, yet the two are different passing forms, so equal size is not
// enough to fit.
static_assert(!NativeFits<&MovieDrawnWithInts, Member, kTypeBool, kMovieRect>);
// The same native as the accepted case with only the result code changed: bool passes as Byte and
// int as Int32.
static_assert(!NativeFits<&MovieDrawn, Member, kTypeInt, kMovieRect>);
static_assert(NativeFits<&TextOfSprite, Member, kTypeText, kSpriteThis>);
static_assert(!NativeFits<&TextReturned, Member, kTypeText, kSpriteThis>);
static_assert(NativeFits<&StringUpper, Member, kTypeString, kStringThis>);
// Properties: getters of the receiver, setters of the receiver and the value.
static_assert(NativeFits<&LengthOf, ObjectGetter, kTypeInt, nullptr>);
// LengthOf takes a receiver, and a static getter has none to give it. The same function fits as
// ObjectGetter just above.
static_assert(!NativeFits<&LengthOf, StaticGetter, kTypeInt, nullptr>);
// The Getter shape takes the primitive itself, here a float by value, whereas ObjectGetter takes
// the receiver's address.
static_assert(NativeFits<&Bits, Getter, kTypeFloat, nullptr>);
static_assert(NativeFits<&SetLength, Setter, kTypeInt, nullptr>);
// The value parameter follows the property's type, so an int property needs an int32_t there and
// not an int64_t.
static_assert(!NativeFits<&SetLengthAsLong, Setter, kTypeInt, nullptr>);

// [SECTION] The C++ type says the script type
// One C++ type per type code, and each passes as its code does.
template <size_t... C>
constexpr bool EachCodeHasItsType(std::index_sequence<C...>) {
  // Goes from code to C++ type and back for every C in the sequence. Two codes sharing one C++
  // type would fail: if the ease code stood for plain int32_t, the way back could name only one of
  // ease and int.
  return ((kScriptCodeOf<ScriptType<static_cast<int32_t>(C)>> == static_cast<int32_t>(C)) && ...);
}
template <size_t... C>
constexpr bool EachTypePassesAsItsCode(std::index_sequence<C...>) {
  // A block code may be matched by a C++ type that passes as a pointer, since the wrappers for
  // blocks hold just an address. The allowance runs one way: a pointer code with a Block on the
  // C++ side does not fit.
  auto fits = [](TPassing cpp, TPassing code) {
    return cpp == code || (code == TPassing::Block && cpp == TPassing::Pointer);
  };
  return (fits(PassingOfCpp<ScriptType<static_cast<int32_t>(C)>>(), PassingOfCode(static_cast<int32_t>(C))) && ...);
}
// The sequence runs from 0 to kTypeCodeCount - 1, so a code added below that count without a C++
// type of its own stops the build here.
static_assert(EachCodeHasItsType(std::make_index_sequence<kTypeCodeCount>()));
static_assert(EachTypePassesAsItsCode(std::make_index_sequence<kTypeCodeCount>()));
// The round trip above proves only that the two mappings agree with each other; char and int
// swapped in both would still pass it. These lines pin some of the pairs themselves.
static_assert(std::is_same_v<ScriptType<kTypeChar>, NrChar> && std::is_same_v<ScriptType<kTypeBool>, bool> &&
              std::is_same_v<ScriptType<kTypeByte>, uint8_t> && std::is_same_v<ScriptType<kTypeInt>, int32_t> &&
              std::is_same_v<ScriptType<kTypeEase>, ScriptScalar<kTypeEase>> &&
              std::is_same_v<ScriptType<kTypeString>, ScriptArg<kTypeString>>);
// The wrappers travel as what they wrap.
static_assert(sizeof(NrChar) == 4 && sizeof(ScriptArg<kTypeMovie>) == sizeof(void*) &&
              sizeof(ScriptResult<kTypeVec2>) == sizeof(void*) && std::is_trivially_copyable_v<NrChar> &&
              std::is_trivially_copyable_v<ScriptArg<kTypeMovie>> &&
              std::is_trivially_copyable_v<ScriptResult<kTypeVec2>>);

NrChar NextChar(NrChar c) { return c + 1; }
// Passes exactly as a char does, as Int32, but its type says int. It shows that a matching passing
// form is not enough once the C++ type names a script type.
int32_t CharAsInt(int32_t c) { return c; }
bool IsSet(uint8_t flags) { return flags != 0; }
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value); }
ScriptScalar<kTypeEase> EaseAt(int32_t index) { return index; }
// A string result's storage comes before the receiver. Scaled, with a vec2 receiver, takes it
// after, and ScaledStorageFirst is the same vec2 function with the order a member may not use.
void Upper(ScriptResult<kTypeString> result, ScriptArg<kTypeString> self) {
  static_cast<void>(result), static_cast<void>(self);
}
void Scaled(ScriptArg<kTypeVec2> self, ScriptResult<kTypeVec2> result, float f) {
  static_cast<void>(self), static_cast<void>(result), static_cast<void>(f);
}
void ScaledStorageFirst(ScriptResult<kTypeVec2> result, ScriptArg<kTypeVec2> self, float f) {
  static_cast<void>(self), static_cast<void>(result), static_cast<void>(f);
}
bool MoviePlays(ScriptArg<kTypeMovie> self) { return static_cast<bool>(self); }
// A void* names no script type, so as a parameter it fits by passing form alone, and a derived
// record must be told its type.
int32_t PeekByte(void* address) { return address ? 1 : 0; }
// The parameter is typed but the result is a bare address, so no script type can be read off for
// the result.
void* Address(ScriptArg<kTypeString> s) { return s; }
void TwoStorages(ScriptResult<kTypeVec2>, ScriptResult<kTypeVec2>) {}
int32_t BodyCount(TTestBodyHandle* body) { return body ? 1 : 0; }
int32_t MovieLength(ScriptArg<kTypeMovie>) { return 0; }
void SetMovieLength(ScriptArg<kTypeMovie>, int32_t) {}
// NrChar and int32_t share the Int32 form, so only the type can tell this setter from
// SetMovieLength.
void SetMovieLengthAsChar(ScriptArg<kTypeMovie>, NrChar) {}
NrChar AddChars(NrChar a, NrChar b) { return a + b; }
void WideUpper(ScriptResult<kTypeWString> result, ScriptArg<kTypeString> self) {
  static_cast<void>(result), static_cast<void>(self);
}

// kCharC and kIntC differ only in the type code, as do kByteFlags and kBoolFlags. A check that
// passes with one list and fails with the other therefore turns on the type and not on the name or
// the count.
NR_PARAMS(kCharC, {"c", kTypeChar});
NR_PARAMS(kIntC, {"c", kTypeInt});
NR_PARAMS(kByteFlags, {"flags", kTypeByte});
NR_PARAMS(kBoolFlags, {"flags", kTypeBool});
NR_PARAMS(kIntValue, {"value", kTypeInt});
NR_PARAMS(kMovieThis, {"this", kTypeMovie});
NR_PARAMS(kObjectThis, {"this", kTypeObject});
NR_PARAMS(kVec2Scale, {"this", kTypeVec2}, {"f", kTypeFloat});
NR_PARAMS(kPointScale, {"this", kTypePoint}, {"f", kTypeFloat});
NR_PARAMS(kWideThis, {"this", kTypeWString});
NR_PARAMS(kBodyThis, {"this", kTypeB2Body});
NR_PARAMS(kFixtureThis, {"this", kTypeB2Fixture});
NR_PARAMS(kPointerAddress, {"address", kTypeIntPtr});

// Records that write their types: where the C++ type says one, it must be
// the record's; an untyped pointer fits any code that passes by address.
static_assert(NativeFits<&NextChar, Static, kTypeChar, kCharC>);
// Char and int both pass as Int32, so passing form alone would accept this and the next two cases.
// The typed NrChar is what makes the difference visible.
static_assert(!NativeFits<&NextChar, Static, kTypeInt, kCharC>, "a char result where the record says int");
static_assert(!NativeFits<&NextChar, Static, kTypeChar, kIntC>, "a char parameter where the record says int");
static_assert(!NativeFits<&CharAsInt, Static, kTypeChar, kCharC>, "an int where the record says char");
// Byte and bool share the Byte form in the same way; the record with kByteFlags in the next line
// is accepted.
static_assert(!NativeFits<&IsSet, Static, kTypeBool, kBoolFlags>, "a byte parameter where the record says bool");
static_assert(NativeFits<&IsSet, Static, kTypeBool, kByteFlags>);
static_assert(!NativeFits<&LowByte, Static, kTypeBool, kIntValue>, "a byte result where the record says bool");
static_assert(NativeFits<&EaseAt, Static, kTypeEase, kIntValue>);
static_assert(!NativeFits<&EaseAt, Static, kTypeActionCommand, kIntValue>, "one enum for another");
static_assert(!NativeFits<&EaseAt, Static, kTypeInt, kIntValue>, "an enum where the record says int");
static_assert(NativeFits<&Upper, Member, kTypeString, kStringThis>);
static_assert(!NativeFits<&Upper, Member, kTypeString, kWideThis>, "a string receiver where the record says wstring");
static_assert(!NativeFits<&WideUpper, Member, kTypeString, kStringThis>, "wstring storage for a string result");
static_assert(NativeFits<&Scaled, Member, kTypeVec2, kVec2Scale>);
// Both are blocks passed by address, so with untyped pointers this would fit. The vec2 wrappers on
// the receiver and the storage are what refuse it.
static_assert(!NativeFits<&Scaled, Member, kTypePoint, kPointScale>, "a vec2 block where the record says point");
static_assert(NativeFits<&MoviePlays, Member, kTypeBool, kMovieThis>);
static_assert(!NativeFits<&MoviePlays, Member, kTypeBool, kObjectThis>,
              "a Movie receiver where the record says Object");
static_assert(NativeFits<&BodyCount, Member, kTypeInt, kBodyThis>);
static_assert(!NativeFits<&BodyCount, Member, kTypeInt, kFixtureThis>,
              "a b2Body handle where the record says b2Fixture");
// The void* is compared by form only: kTypeIntPtr passes as Pointer, so it fits.
static_assert(NativeFits<&PeekByte, Static, kTypeInt, kPointerAddress>);
// A static function's storage comes first, but the first parameter of Scaled is a ScriptArg. The
// same function fits the same list as a Member above.
static_assert(!NativeFits<&Scaled, Static, kTypeVec2, kVec2Scale>, "the receiver where the storage stands");
static_assert(NativeFits<&MovieLength, ObjectGetter, kTypeInt, nullptr>);
static_assert(!NativeFits<&MovieLength, ObjectGetter, kTypeChar, nullptr>);
static_assert(!NativeFits<&SetMovieLengthAsChar, Setter, kTypeInt, nullptr>);

// Records read off the function: what is refused, and why.
static_assert(DeriveFault<&NextChar>(ParamNames("c")) == TDeriveFault::None);
// Many codes pass by address, so a name alone cannot say which one a void* stands for. NR_AS in
// the next line supplies the code and clears the fault.
static_assert(DeriveFault<&PeekByte>(ParamNames("address")) == TDeriveFault::UntypedParameter);
static_assert(DeriveFault<&PeekByte>(ParamNames(NR_AS("address", kTypeIntPtr))) == TDeriveFault::None);
// The reverse rule: a parameter whose C++ type already names its script type may not be given
// another through NR_AS.
static_assert(DeriveFault<&NextChar>(ParamNames(NR_AS("c", kTypeInt))) == TDeriveFault::NamedTypedParameter);
// One name is needed for each listed parameter; too few and too many give the same fault.
static_assert(DeriveFault<&NextChar>(ParamNames()) == TDeriveFault::NameCount);
static_assert(DeriveFault<&NextChar>(ParamNames("c", "d")) == TDeriveFault::NameCount);
static_assert(DeriveFault<&Address>(ParamNames("s")) == TDeriveFault::UntypedResult);
// The empty name list is not the fault here, because storages take no names. A native has one
// result, so a second storage has no meaning in the record.
static_assert(DeriveFault<&TwoStorages>(ParamNames()) == TDeriveFault::TwoResultStorages);
// Two names serve three C++ parameters: the vec2 storage between the receiver and f is recognised
// by its ScriptResult type and skipped.
static_assert(DerivedRecordFits<&Scaled, Member>(ParamNames("this", "f")));
static_assert(!DerivedRecordFits<&ScaledStorageFirst, Member>(ParamNames("this", "f")),
              "a vec2 member takes the storage after the receiver");
static_assert(DerivedRecordFits<&Upper, Member>(ParamNames("this")), "a string member takes the storage first");
// NR_AS gives a void* its type but cannot change how it travels: a float does not pass by address.
static_assert(!DerivedRecordFits<&PeekByte, Static>(ParamNames(NR_AS("address", kTypeFloat))),
              "an explicit type of another passing form");
static_assert(DerivedRecordFits<&PeekByte, Static>(ParamNames(NR_AS("address", kTypeIntPtr))));
// The getter decides the property's type and the setter is held against it. NR_NONE in the
// setter's place makes the property read-only.
static_assert(DerivedPropertyFits<&MovieLength, &SetMovieLength, ObjectGetter, Setter>());
static_assert(DerivedPropertyFits<&MovieLength, NR_NONE, ObjectGetter, Setter>());
static_assert(!DerivedPropertyFits<&MovieLength, &SetMovieLengthAsChar, ObjectGetter, Setter>(),
              "a char setter of an int property");
static_assert(!DerivedPropertyFits<&MovieLength, NR_NONE, StaticGetter, StaticSetter>(),
              "a static getter takes no receiver");
static_assert(!DerivedPropertyFits<&Address, NR_NONE, ObjectGetter, Setter>(), "an untyped result");
static_assert(DerivedPropertyFits<&Bits, NR_NONE, Getter, Setter>(), "a primitive's getter takes the value itself");

// Builds records with the deriving macros and compares what they hold with types written out by
// hand. The storage must not show up: Upper has two C++ parameters but one expected entry, and
// Scaled has three but two.
TEST(NativeSignature, RecordsReadTheirTypesOffTheFunction) {
  struct TCase {
    const char* what;
    NativeBinding record;
    int64_t result;
    std::vector<int32_t> params;
    std::vector<const char*> names;  // empty: none
  };
  const TCase cases[] = {
      {"char", NR_STATIC("Next", &NextChar, "c"), kTypeChar, {kTypeChar}, {"c"}},
      {"bool of byte", NR_STATIC("IsSet", &IsSet, "flags"), kTypeBool, {kTypeByte}, {"flags"}},
      {"byte of int", NR_STATIC("LowByte", &LowByte, "value"), kTypeByte, {kTypeInt}, {"value"}},
      {"an enum", NR_STATIC("EaseAt", &EaseAt, "index"), kTypeEase, {kTypeInt}, {"index"}},
      {"string member", NR_MEMBER("Upper", &Upper, "this"), kTypeString, {kTypeString}, {"this"}},
      {"vec2 member", NR_MEMBER("Scaled", &Scaled, "this", "f"), kTypeVec2, {kTypeVec2, kTypeFloat}, {"this", "f"}},
      {"object member", NR_MEMBER("Plays", &MoviePlays, "this"), kTypeBool, {kTypeMovie}, {"this"}},
      {"handle member", NR_MEMBER("Count", &BodyCount, "this"), kTypeInt, {kTypeB2Body}, {"this"}},
      {"an IntPtr", NR_STATIC("Peek", &PeekByte, NR_AS("address", kTypeIntPtr)), kTypeInt, {kTypeIntPtr},
       {"address"}},
      {"operator", NR_OPERATOR("Add", &AddChars), kTypeChar, {kTypeChar, kTypeChar}, {}},
      {"no parameters", NR_STATIC("Max", &MathNothing), kTypeVoid, {}, {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.record.resultType, c.result) << c.what;
    // An ASSERT, because the loop below indexes the record's list by the expected count and would
    // run past its end if the list were shorter. For the case without parameters the list is null
    // and must count as 0.
    ASSERT_EQ(CountParams(c.record.params), c.params.size()) << c.what;
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(c.record.params[i].type, c.params[i]) << c.what << " " << i;
    // An operator's record carries parameter types but no names, so its name list must be null and
    // not merely empty.
    if (c.names.empty()) {
      EXPECT_EQ(c.record.paramNames, nullptr) << c.what;
    } else {
      for (size_t i = 0; i < c.names.size(); ++i) EXPECT_STREQ(c.record.paramNames[i], c.names[i]) << c.what;
    }
  }
  // Being constexpr, the record is built at compile time. The address is compared at run time,
  // since reinterpret_cast is not allowed in a constant expression.
  constexpr NativeBinding next = NR_STATIC("Next", &NextChar, "c");
  EXPECT_EQ(next.function.Value(), reinterpret_cast<uint64_t>(&NextChar));
  constexpr NativeBinding none = NR_STATIC("Max", &MathNothing);
  EXPECT_EQ(none.params, nullptr) << "no parameters: no list, as a written record";
}

TEST(NativeSignature, PropertiesReadTheirTypeOffTheAccessors) {
  // No type is written here: kTypeInt comes from the int32_t that MovieLength returns. The
  // objectReceiver flag comes from the macro used, 1 here and 0 for NR_VALUE_PROPERTY below.
  constexpr NativeProperty length = NR_OBJECT_PROPERTY("Length", &MovieLength, &SetMovieLength);
  EXPECT_EQ(length.type, kTypeInt);
  EXPECT_EQ(length.objectReceiver, 1);
  EXPECT_EQ(length.getter.Value(), reinterpret_cast<uint64_t>(&MovieLength));
  EXPECT_EQ(length.setter.Value(), reinterpret_cast<uint64_t>(&SetMovieLength));
  constexpr NativeProperty readOnly = NR_OBJECT_PROPERTY("Length", &MovieLength, NR_NONE);
  // An absent setter is stored as 0, which is how a read-only property can be told apart.
  EXPECT_EQ(readOnly.setter.Value(), 0u);
  constexpr NativeProperty bits = NR_VALUE_PROPERTY("Bits", &Bits, NR_NONE);
  EXPECT_EQ(bits.type, kTypeFloat);
  EXPECT_EQ(bits.objectReceiver, 0);
}

TEST(NativeSignature, PassingFormsOfTypeCodes) {
  struct TCase {
    int32_t code;
    TPassing form;
  };
  // Codes alike to a script can travel differently: a point is a Block, while a reference to a
  // point is a Pointer. The last row holds a code outside the table, which must give Invalid and
  // not be used as an index.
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
  // This form has its types written out instead of derived, and takes its parameter names from the
  // same kTwoInts list, hence "b" at index 1.
  constexpr NativeBinding record = NR_STATIC_AS("Max", &MaxOfInts, kTypeInt, kTwoInts);
  EXPECT_EQ(record.function.Value(), reinterpret_cast<uint64_t>(&MaxOfInts));
  EXPECT_STREQ(record.paramNames[1], "b");
  // An inline record has no function address. Value() gives back the number itself, so IsInline()
  // has to be asked before the value is treated as an address.
  constexpr NativeBinding inlined = NR_INLINE("Add", 5, kTypeInt, kTwoInts);
  EXPECT_TRUE(inlined.function.IsInline());
  EXPECT_EQ(inlined.function.Value(), 5u);
}

}  // namespace
