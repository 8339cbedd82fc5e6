// How the family files write their records: a parameter list names its
// parameters once, the binding forms below take the declared names from it,
// and each record names its native, whose C++ type must fit the record
// (NativeSignature.h):
//
//   NR_PARAMS(kMaxInt, {"a", kTypeInt}, {"b", kTypeInt});
//   NR_STATIC("Max", &MathMaxInt, kTypeInt, kMaxInt)
//
// The runtime's lists are declared in BindingLists.h, the engine's in
// nemra/engine/EngineRecords.h, each defined in its class's family file.
#pragma once

#include <array>

#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/bindings/NativeSignature.h"
#include "nemra/runtime/bindings/NativeTables.h"

namespace native_records_detail {
template <size_t N>
constexpr std::array<const char*, N - 1> NamesOf(const NativeParam (&params)[N]) {
  std::array<const char*, N - 1> names{};
  for (size_t i = 0; i + 1 < N; ++i) names[i] = params[i].name;
  return names;
}
template <const auto& Params>
inline constexpr auto kNames = NamesOf(Params);
}  // namespace native_records_detail

#define NR_PARAMS(id, ...) inline constexpr NativeParam id[] = {__VA_ARGS__, {nullptr, 0}}

// Static functions, constructors and operators (the operand first).
#define NR_STATIC(name, fn, result, params)                                                          \
  NativeBinding {                                                                                    \
    name, 1, CheckedNative<fn, TRecordShape::Static, result, params>(), result, params, 0,           \
        native_records_detail::kNames<params>.data()                                                 \
  }
#define NR_STATIC0(name, fn, result) \
  NativeBinding { name, 1, CheckedNative<fn, TRecordShape::Static, result, nullptr>(), result, nullptr, 0, nullptr }
// Member functions: the list starts with "this".
#define NR_MEMBER(name, fn, result, params)                                                          \
  NativeBinding {                                                                                    \
    name, 0, CheckedNative<fn, TRecordShape::Member, result, params>(), result, params, 0,           \
        native_records_detail::kNames<params>.data()                                                 \
  }
// Overridable hooks (the default body is the class prototype's).
#define NR_VIRTUAL(name, fn, result, params)                                                         \
  NativeBinding {                                                                                    \
    name, 0, CheckedNative<fn, TRecordShape::Member, result, params>(), result, params, kNativeVirtual, \
        native_records_detail::kNames<params>.data()                                                 \
  }
// Operators: parameters by type only.
#define NR_OPERATOR(name, fn, result, params) \
  NativeBinding { name, 1, CheckedNative<fn, TRecordShape::Static, result, params>(), result, params, 0, nullptr }
#define NR_INLINE(name, code, result, params) NR_OPERATOR(name, InlineOp(code), result, params)
// Interface members: a script class implements them; no native.
#define NR_ABSTRACT(name, result, params) \
  NativeBinding { name, 0, NativeFunction{}, result, params, kNativeAbstract, native_records_detail::kNames<params>.data() }
#define NR_END \
  {}

// Properties: static; of a value or primitive (the getter receives the
// value's address); of an object (the getter receives the object).
#define NR_STATIC_PROPERTY(name, getter, setter, type)                                           \
  NativeProperty {                                                                               \
    name, 1, 0, CheckedNative<getter, TRecordShape::StaticGetter, type, nullptr>(),              \
        CheckedNative<setter, TRecordShape::StaticSetter, type, nullptr>(), type                 \
  }
#define NR_VALUE_PROPERTY(name, getter, setter, type)                                                                \
  NativeProperty {                                                                                                   \
    name, 0, 0, CheckedNative<getter, TRecordShape::Getter, type, nullptr>(),                                        \
        CheckedNative<setter, TRecordShape::Setter, type, nullptr>(), type                                           \
  }
#define NR_OBJECT_PROPERTY(name, getter, setter, type)                                                               \
  NativeProperty {                                                                                                   \
    name, 0, 1, CheckedNative<getter, TRecordShape::ObjectGetter, type, nullptr>(),                                  \
        CheckedNative<setter, TRecordShape::Setter, type, nullptr>(), type                                           \
  }
#define NR_NONE NativeFunction{}

// Two method lists as one (the first's end mark dropped): a class whose
// records stand in two libraries.
template <size_t N, size_t M>
constexpr std::array<NativeBinding, N - 1 + M> JoinRecords(const NativeBinding (&first)[N],
                                                           const NativeBinding (&second)[M]) {
  std::array<NativeBinding, N - 1 + M> joined{};
  for (size_t i = 0; i + 1 < N; ++i) joined[i] = first[i];
  for (size_t i = 0; i < M; ++i) joined[N - 1 + i] = second[i];
  return joined;
}
