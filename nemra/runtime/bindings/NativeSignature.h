// How a native's C++ function type fits its record, checked when the
// record is compiled.
//
// Every type code has a passing form, read off its kind in the type table:
// int, char and the enums travel as int32_t, long as int64_t, float and
// double as themselves, bool and byte as uint8_t (or bool); strings, ranges
// and structs are block values, passed by address and given back through
// result storage; objects, arrays, closures, typed native pointers and
// every ref type are pointers.
//
// The passing rules, written once here:
//   member    (receiver, [result storage], arguments...)
//   static    ([result storage], arguments...)
//   getter    ([receiver], [result storage])  (a primitive's getter: the value itself)
//   setter    ([receiver], value)
// A block result comes back through the storage and the function returns
// void or the storage's address (as SysV returns a structure in memory);
// any other result is the function's return value. string and
// wstring members take the storage first, before the receiver.
//
// A record whose function does not fit does not compile:
//
//   NR_PARAMS(kMaxInt, {"a", kTypeInt}, {"b", kTypeInt});
//   NR_STATIC("Max", &MathMaxInt, kTypeInt, kMaxInt)    // int32_t (int32_t, int32_t)
//
// NativeFits<...> is the same check as a value (tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/objects/TypeTable.h"

// [SECTION] Passing forms
// Block: a string, range or struct value. PrimitiveOrAddress: the receiver
// of a value property, a primitive as itself, any other value by address.
enum class TPassing : uint8_t { Void, Int32, Int64, Float, Double, Byte, Pointer, Block, PrimitiveOrAddress, Invalid };

// The passing form of a type code.
constexpr TPassing PassingOfCode(int64_t code) {
  if (code < 0 || code >= kTypeCodeCount) return TPassing::Invalid;
  const int32_t c = static_cast<int32_t>(code);
  if (TypeCodeIsRef(c)) return TPassing::Pointer;
  switch (TypeCodeKind(c)) {
    case kNemraKindVoid:
      return TPassing::Void;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum:
      return TPassing::Int32;
    case kNemraKindLong:
      return TPassing::Int64;
    case kNemraKindFloat:
      return TPassing::Float;
    case kNemraKindDouble:
      return TPassing::Double;
    case kNemraKindBool:
    case kNemraKindByte:
      return TPassing::Byte;
    case kNemraKindString:
    case kNemraKindRange:
    case kNemraKindStruct:
      return TPassing::Block;
    default:
      return TPassing::Pointer;
  }
}

// The passing form of a C++ parameter or result type.
template <class T>
constexpr TPassing PassingOfCpp() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_void_v<U>)
    return TPassing::Void;
  else if constexpr (std::is_same_v<U, int32_t>)
    return TPassing::Int32;
  else if constexpr (std::is_same_v<U, int64_t>)
    return TPassing::Int64;
  else if constexpr (std::is_same_v<U, float>)
    return TPassing::Float;
  else if constexpr (std::is_same_v<U, double>)
    return TPassing::Double;
  else if constexpr (std::is_same_v<U, uint8_t> || std::is_same_v<U, bool>)
    return TPassing::Byte;
  else if constexpr (std::is_pointer_v<U>)
    return TPassing::Pointer;
  else
    return TPassing::Invalid;
}

// [SECTION] The shape of a record
enum class TRecordShape : uint8_t { Member, Static, Getter, ObjectGetter, StaticGetter, Setter, StaticSetter };

namespace native_signature_detail {

template <class F>
struct TFunctionType;
template <class R, class... A>
struct TFunctionType<R (*)(A...)> {
  static constexpr TPassing kResult = PassingOfCpp<R>();
  static constexpr size_t kCount = sizeof...(A);
  static constexpr TPassing kParams[sizeof...(A) + 1] = {PassingOfCpp<A>()..., TPassing::Void};
};
template <class R, class... A>
struct TFunctionType<R (*)(A...) noexcept> : TFunctionType<R (*)(A...)> {};

// The C++ parameter list the rules give for a record: at most the 16
// declared parameters, a receiver and the storage.
struct TExpected {
  TPassing result = TPassing::Void;
  TPassing params[20] = {};
  size_t count = 0;
  constexpr void Add(TPassing form) { params[count++] = form == TPassing::Block ? TPassing::Pointer : form; }
};

constexpr TExpected Expect(TRecordShape shape, int64_t resultCode, const NativeParam* params) {
  TExpected expected;
  const TPassing result = PassingOfCode(resultCode);
  const bool storage = result == TPassing::Block;
  expected.result = storage ? TPassing::Void : result;
  size_t count = 0;
  while (params && params[count].name) ++count;
  switch (shape) {
    case TRecordShape::Member: {
      // The receiver is the list's first entry ("this").
      const int32_t self = count > 0 ? params[0].type : -1;
      const bool textReceiver = self == kTypeString || self == kTypeWString;
      if (storage && textReceiver) expected.Add(TPassing::Pointer);
      if (count > 0) expected.Add(PassingOfCode(params[0].type));
      if (storage && !textReceiver) expected.Add(TPassing::Pointer);
      for (size_t i = 1; i < count; ++i) expected.Add(PassingOfCode(params[i].type));
      break;
    }
    case TRecordShape::Static:
      if (storage) expected.Add(TPassing::Pointer);
      for (size_t i = 0; i < count; ++i) expected.Add(PassingOfCode(params[i].type));
      break;
    case TRecordShape::Getter:
      expected.Add(TPassing::PrimitiveOrAddress);
      if (storage) expected.Add(TPassing::Pointer);
      break;
    case TRecordShape::ObjectGetter:
      expected.Add(TPassing::Pointer);
      if (storage) expected.Add(TPassing::Pointer);
      break;
    case TRecordShape::StaticGetter:
      if (storage) expected.Add(TPassing::Pointer);
      break;
    case TRecordShape::Setter:
      expected.result = TPassing::Void;
      expected.Add(TPassing::Pointer);
      expected.Add(result);
      break;
    case TRecordShape::StaticSetter:
      expected.result = TPassing::Void;
      expected.Add(result);
      break;
  }
  return expected;
}

template <auto F>
constexpr bool Fits(TRecordShape shape, int64_t resultCode, const NativeParam* params) {
  using Type = TFunctionType<decltype(F)>;
  const TExpected expected = Expect(shape, resultCode, params);
  const bool blockResult = PassingOfCode(resultCode) == TPassing::Block && shape != TRecordShape::Setter &&
                           shape != TRecordShape::StaticSetter;
  const bool resultFits = Type::kResult == expected.result || (blockResult && Type::kResult == TPassing::Pointer);
  if (!resultFits || Type::kCount != expected.count) return false;
  for (size_t i = 0; i < expected.count; ++i) {
    if (expected.params[i] == TPassing::PrimitiveOrAddress) {
      if (Type::kParams[i] == TPassing::Invalid || Type::kParams[i] == TPassing::Void) return false;
      continue;
    }
    if (Type::kParams[i] != expected.params[i]) return false;
  }
  return true;
}

template <class T>
inline constexpr bool kIsFunction = std::is_same_v<std::remove_cv_t<T>, NativeFunction>;

}  // namespace native_signature_detail

// Whether the function fits a record of that shape, result and parameters.
template <auto F, TRecordShape Shape, int64_t Result, const NativeParam* Params>
inline constexpr bool NativeFits = native_signature_detail::Fits<F>(Shape, Result, Params);

// The function of a record: a native whose type fits, or an inline
// operation (InlineOp), taken as it is.
template <auto F, TRecordShape Shape, int64_t Result, const NativeParam* Params>
constexpr NativeFunction CheckedNative() {
  if constexpr (native_signature_detail::kIsFunction<decltype(F)>) {
    return F;
  } else {
    static_assert(NativeFits<F, Shape, Result, Params>,
                  "the native's C++ type does not fit its record (result, receiver, storage or parameters)");
    return NativeOf<F>();
  }
}
