// How a native's C++ function type fits its record, checked when the
// record is compiled, and how a record reads its types off that type.
//
// Every type code has a passing form, read off its kind in the type table:
// int, char and the enums travel as int32_t, long as int64_t, float and
// double as themselves, bool and byte as uint8_t (or bool); strings, ranges
// and structs are block values, passed by address and given back through
// result storage; objects, arrays, closures, typed native pointers and
// every ref type are pointers.
//
// The passing rules, written once here (Expect):
//   member    (receiver, [result storage], arguments...)
//   static    ([result storage], arguments...)
//   getter    ([receiver], [result storage])  (a primitive's getter: the value itself)
//   setter    ([receiver], value)
// A block result comes back through the storage and the function returns
// void or the storage's address (as SysV returns a structure in memory);
// any other result is the function's return value. string and
// wstring members take the storage first, before the receiver.
//
// The C++ types say the script types (ScriptTypes.h). A record read off
// its function (TDerivedRecord) takes the result from the return type or
// the ScriptResult parameter and each parameter's type from its C++ type;
// a record that writes its types is held to the passing rules and, where
// the C++ type says a script type, to that type:
//
//   NrChar NextChar(NrChar c);
//   NR_STATIC("Next", &NextChar, "c")                    // char Next(char c)
//   NR_PARAMS(kIntC, {"c", kTypeInt});
//   NR_STATIC_AS("Next", &NextChar, kTypeInt, kIntC)    // does not compile
//
// NativeFits<...>, DeriveFault and DerivedRecordFits are the same checks
// as values (tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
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
  else if constexpr (PassingOfCode(kScriptCodeOf<U>) == TPassing::Int32)
    return TPassing::Int32;  // char and the enums (ScriptScalar)
  else if constexpr (kScriptCodeOf<U> != kUntyped || kResultCodeOf<U> != kUntyped || std::is_pointer_v<U>)
    return TPassing::Pointer;  // ScriptArg, ScriptResult, untyped pointers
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
  // The script types the C++ types say (ScriptTypes.h; kUntyped for none).
  static constexpr int32_t kResultCode = kScriptCodeOf<R>;
  static constexpr int32_t kCodes[sizeof...(A) + 1] = {kScriptCodeOf<A>..., kUntyped};
  static constexpr int32_t kStorageCodes[sizeof...(A) + 1] = {kResultCodeOf<A>..., kUntyped};
};
template <class R, class... A>
struct TFunctionType<R (*)(A...) noexcept> : TFunctionType<R (*)(A...)> {};

// The C++ parameter list the rules give for a record: at most the 16
// declared parameters, a receiver and the storage; with each position's
// script type where the record says it (not a property's receiver).
struct TExpected {
  TPassing result = TPassing::Void;
  TPassing params[20] = {};
  int32_t codes[20] = {};
  bool storage[20] = {};
  size_t count = 0;
  constexpr void Add(TPassing form, int32_t code = kUntyped, bool isStorage = false) {
    codes[count] = code;
    storage[count] = isStorage;
    params[count++] = form == TPassing::Block ? TPassing::Pointer : form;
  }
  constexpr void AddStorage(int32_t code) { Add(TPassing::Pointer, code, true); }
};

constexpr size_t ListLength(const NativeParam* params) {
  size_t count = 0;
  while (params && params[count].name) ++count;
  return count;
}

constexpr TExpected Expect(TRecordShape shape, int64_t resultCode, const NativeParam* params, size_t count) {
  TExpected expected;
  const TPassing result = PassingOfCode(resultCode);
  const bool storage = result == TPassing::Block;
  const int32_t c = static_cast<int32_t>(resultCode);
  expected.result = storage ? TPassing::Void : result;
  switch (shape) {
    case TRecordShape::Member: {
      // The receiver is the list's first entry ("this").
      const int32_t self = count > 0 ? params[0].type : -1;
      const bool textReceiver = self == kTypeString || self == kTypeWString;
      if (storage && textReceiver) expected.AddStorage(c);
      if (count > 0) expected.Add(PassingOfCode(params[0].type), params[0].type);
      if (storage && !textReceiver) expected.AddStorage(c);
      for (size_t i = 1; i < count; ++i) expected.Add(PassingOfCode(params[i].type), params[i].type);
      break;
    }
    case TRecordShape::Static:
      if (storage) expected.AddStorage(c);
      for (size_t i = 0; i < count; ++i) expected.Add(PassingOfCode(params[i].type), params[i].type);
      break;
    case TRecordShape::Getter:
      expected.Add(TPassing::PrimitiveOrAddress);
      if (storage) expected.AddStorage(c);
      break;
    case TRecordShape::ObjectGetter:
      expected.Add(TPassing::Pointer);
      if (storage) expected.AddStorage(c);
      break;
    case TRecordShape::StaticGetter:
      if (storage) expected.AddStorage(c);
      break;
    case TRecordShape::Setter:
      expected.result = TPassing::Void;
      expected.Add(TPassing::Pointer);
      expected.Add(result, c);
      break;
    case TRecordShape::StaticSetter:
      expected.result = TPassing::Void;
      expected.Add(result, c);
      break;
  }
  return expected;
}

template <auto F>
constexpr bool Fits(TRecordShape shape, int64_t resultCode, const NativeParam* params, size_t count) {
  using Type = TFunctionType<decltype(F)>;
  const TExpected expected = Expect(shape, resultCode, params, count);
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
  // Where the C++ type says a script type, it is the record's.
  const bool setter = shape == TRecordShape::Setter || shape == TRecordShape::StaticSetter;
  if (!blockResult && !setter && Type::kResultCode != kUntyped && Type::kResultCode != resultCode) return false;
  for (size_t i = 0; i < expected.count; ++i) {
    const int32_t said = expected.storage[i] ? Type::kStorageCodes[i] : Type::kCodes[i];
    const int32_t misplaced = expected.storage[i] ? Type::kCodes[i] : Type::kStorageCodes[i];
    if (misplaced != kUntyped) return false;  // an argument as the storage, or the storage as an argument
    if (expected.codes[i] != kUntyped && said != kUntyped && said != expected.codes[i]) return false;
  }
  return true;
}

template <class T>
inline constexpr bool kIsFunction = std::is_same_v<std::remove_cv_t<T>, NativeFunction>;

}  // namespace native_signature_detail

// Whether the function fits a record of that shape, result and parameters.
template <auto F, TRecordShape Shape, int64_t Result, const NativeParam* Params>
inline constexpr bool NativeFits =
    native_signature_detail::Fits<F>(Shape, Result, Params, native_signature_detail::ListLength(Params));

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

// [SECTION] Records read off the function
// The record's type codes come from the native's C++ type (ScriptTypes.h):
// the result from the return type or the ScriptResult parameter, each
// parameter's from its C++ type, in order, the storage left out. The
// record gives the parameter names; an untyped parameter (void*: a raw
// IntPtr, or a native that serves several classes) takes its code from its
// name entry, NR_AS("ptr", kTypeIntPtr). The derived codes then go through
// the same passing rules as a written record (Expect above).

// A parameter's name, with the type code of an untyped parameter.
struct TParamName {
  const char* name = nullptr;
  int32_t code = kUntyped;
  constexpr TParamName(const char* n) : name(n) {}  // NOLINT(google-explicit-constructor)
  constexpr TParamName(const char* n, int32_t c) : name(n), code(c) {}
};
template <class... N>
constexpr std::array<TParamName, sizeof...(N)> ParamNames(N... names) {
  return {TParamName(names)...};
}

// Why a function cannot stand for its record.
enum class TDeriveFault : uint8_t {
  None,
  TwoResultStorages,  // more than one ScriptResult parameter
  UntypedResult,      // a void* result: the script type is not said
  UntypedParameter,   // a void* parameter without NR_AS
  NamedTypedParameter,  // NR_AS on a parameter whose C++ type says its type
  NameCount,          // not one name per parameter
  NoValue,            // a setter without its value, a getter with parameters
};

namespace native_signature_detail {

template <class F>
struct TArgs;
template <class R, class... A>
struct TArgs<R (*)(A...)> {
  static constexpr int32_t kResult = kScriptCodeOf<R>;
  static constexpr bool kResultIsPointer = std::is_pointer_v<R> || std::is_void_v<R>;
  static constexpr size_t kCount = sizeof...(A);
  static constexpr int32_t kCodes[kCount + 1] = {kScriptCodeOf<A>..., kUntyped};
  static constexpr int32_t kStorage[kCount + 1] = {kResultCodeOf<A>..., kUntyped};
  static constexpr size_t kStorages = ((kResultCodeOf<A> != kUntyped ? 1 : 0) + ... + 0);
};
template <class R, class... A>
struct TArgs<R (*)(A...) noexcept> : TArgs<R (*)(A...)> {};

template <size_t N>
struct TDerived {
  TDeriveFault fault = TDeriveFault::None;
  int32_t result = kTypeVoid;
  int32_t codes[N + 1] = {};
};

// A function, static function or operator: N parameters. Unnamed
// (operators): the names are not given.
template <auto F, size_t N>
constexpr TDerived<N> DeriveFunction(const TParamName* names, bool unnamed) {
  using Args = TArgs<decltype(F)>;
  TDerived<N> out;
  if (Args::kStorages > 1) {
    out.fault = TDeriveFault::TwoResultStorages;
    return out;
  }
  if (Args::kCount - Args::kStorages != N) {
    out.fault = TDeriveFault::NameCount;
    return out;
  }
  size_t j = 0;
  for (size_t i = 0; i < Args::kCount; ++i) {
    if (Args::kStorage[i] != kUntyped) {
      out.result = Args::kStorage[i];
      continue;
    }
    const int32_t given = unnamed ? kUntyped : names[j].code;
    if (given != kUntyped && Args::kCodes[i] != kUntyped) out.fault = TDeriveFault::NamedTypedParameter;
    const int32_t code = given != kUntyped ? given : Args::kCodes[i];
    if (code == kUntyped && out.fault == TDeriveFault::None) out.fault = TDeriveFault::UntypedParameter;
    out.codes[j++] = code;
  }
  if (Args::kStorages == 0) {
    out.result = Args::kResult;
    if (Args::kResult == kUntyped && out.fault == TDeriveFault::None) out.fault = TDeriveFault::UntypedResult;
  } else if (!Args::kResultIsPointer && out.fault == TDeriveFault::None) {
    out.fault = TDeriveFault::UntypedResult;
  }
  return out;
}

// A property accessor: the property's type. Getters: ([receiver],
// [storage]), the result or the storage says the type; setters:
// ([receiver], value).
template <auto F>
constexpr TDerived<0> DeriveAccessor(TRecordShape shape) {
  using Args = TArgs<decltype(F)>;
  TDerived<0> out;
  const size_t receivers = shape == TRecordShape::StaticGetter || shape == TRecordShape::StaticSetter ? 0 : 1;
  const bool setter = shape == TRecordShape::Setter || shape == TRecordShape::StaticSetter;
  if (setter) {
    if (Args::kCount != receivers + 1) {
      out.fault = TDeriveFault::NoValue;
      return out;
    }
    out.result = Args::kCodes[receivers];
    if (out.result == kUntyped) out.fault = TDeriveFault::UntypedParameter;
    return out;
  }
  if (Args::kCount == receivers + 1 && Args::kStorage[receivers] != kUntyped) {
    out.result = Args::kStorage[receivers];
    if (!Args::kResultIsPointer) out.fault = TDeriveFault::UntypedResult;
    return out;
  }
  if (Args::kCount != receivers) {
    out.fault = TDeriveFault::NoValue;
    return out;
  }
  out.result = Args::kResult;
  if (out.result == kUntyped) out.fault = TDeriveFault::UntypedResult;
  return out;
}

template <size_t N, size_t M>
constexpr std::array<NativeParam, N + 1> ParamList(const TDerived<N>& derived, const std::array<TParamName, M>& names,
                                                   bool unnamed) {
  std::array<NativeParam, N + 1> params{};
  for (size_t i = 0; i < N; ++i) params[i] = NativeParam{unnamed ? "" : names[i].name, derived.codes[i]};
  return params;
}
template <size_t N, size_t M>
constexpr std::array<const char*, N + 1> NameList(const std::array<TParamName, M>& names, bool unnamed) {
  std::array<const char*, N + 1> list{};
  for (size_t i = 0; i < N && !unnamed; ++i) list[i] = names[i].name;
  return list;
}

}  // namespace native_signature_detail

// The fault of a function as a record of that shape with those names
// (TDeriveFault::None: its C++ type says every type), and whether the
// record so read also follows the passing rules. Tests.
template <auto F, size_t N>
constexpr TDeriveFault DeriveFault(const std::array<TParamName, N>& names) {
  return native_signature_detail::DeriveFunction<F, N>(names.data(), false).fault;
}
template <auto F, TRecordShape Shape, size_t N>
constexpr bool DerivedRecordFits(const std::array<TParamName, N>& names) {
  const auto derived = native_signature_detail::DeriveFunction<F, N>(names.data(), false);
  if (derived.fault != TDeriveFault::None) return false;
  const auto params = native_signature_detail::ParamList(derived, names, false);
  return native_signature_detail::Fits<F>(Shape, derived.result, params.data(), N);
}

// Whether a getter and a setter (NR_NONE for none) read off their C++
// types make one property: both fit their shapes, of one type. Tests.
template <auto Getter, auto Setter, TRecordShape GetShape, TRecordShape SetShape>
constexpr bool DerivedPropertyFits() {
  const auto get = native_signature_detail::DeriveAccessor<Getter>(GetShape);
  if (get.fault != TDeriveFault::None || !native_signature_detail::Fits<Getter>(GetShape, get.result, nullptr, 0))
    return false;
  if constexpr (native_signature_detail::kIsFunction<decltype(Setter)>) {
    return true;
  } else {
    const auto set = native_signature_detail::DeriveAccessor<Setter>(SetShape);
    return set.fault == TDeriveFault::None && set.result == get.result &&
           native_signature_detail::Fits<Setter>(SetShape, get.result, nullptr, 0);
  }
}

// A method record read off its function: the result code, the parameter
// list and the names (none for operators).
// Names: a type whose call gives the std::array of TParamName.
template <auto F, TRecordShape Shape, class Names, bool Unnamed>
struct TDerivedRecord {
  static constexpr auto kGiven = Names{}();
  static constexpr size_t kCount = Unnamed ? native_signature_detail::TArgs<decltype(F)>::kCount -
                                                 native_signature_detail::TArgs<decltype(F)>::kStorages
                                           : kGiven.size();
  static constexpr auto kDerived = native_signature_detail::DeriveFunction<F, kCount>(kGiven.data(), Unnamed);
  static_assert(kDerived.fault == TDeriveFault::None,
                "the native's C++ type does not say its record's types (see TDeriveFault)");
  static constexpr int64_t kResult = kDerived.result;
  static constexpr bool kNamed = !Unnamed;

  static constexpr auto kParamList = native_signature_detail::ParamList(kDerived, kGiven, Unnamed);
  static constexpr auto kNameList = native_signature_detail::NameList<kCount>(kGiven, Unnamed);
  static_assert(native_signature_detail::Fits<F>(Shape, kResult,
                                                 native_signature_detail::ParamList(kDerived, kGiven, Unnamed).data(),
                                                 kCount),
                "the native's C++ type does not fit its record (result, receiver, storage or parameters)");
  static constexpr NativeFunction kFunction = NativeOf<F>();
};

// A property read off its getter and setter (NR_NONE for none).
template <auto Getter, auto Setter, TRecordShape GetShape, TRecordShape SetShape>
struct TDerivedProperty {
  static constexpr auto kGet = native_signature_detail::DeriveAccessor<Getter>(GetShape);
  static_assert(kGet.fault == TDeriveFault::None, "the getter's C++ type does not say the property's type");
  static constexpr int32_t kType = kGet.result;
  static constexpr NativeFunction SetterFunction() {
    if constexpr (native_signature_detail::kIsFunction<decltype(Setter)>) {
      return Setter;
    } else {
      constexpr auto set = native_signature_detail::DeriveAccessor<Setter>(SetShape);
      static_assert(set.fault == TDeriveFault::None && set.result == kType,
                    "the setter's value is not of the getter's type");
      return CheckedNative<Setter, SetShape, kType, nullptr>();
    }
  }
  static constexpr NativeFunction kGetter = CheckedNative<Getter, GetShape, kType, nullptr>();
  static constexpr NativeFunction kSetter = SetterFunction();
};
