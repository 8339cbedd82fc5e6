// How the family files write their records. A record names its native
// and its parameters; the result and parameter types come from the
// native's C++ type (ScriptTypes.h, NativeSignature.h):
//
//   int32_t MathMaxInt(int32_t a, int32_t b);
//   NR_STATIC("Max", &MathMaxInt, "a", "b")              // int Max(int a, int b)
//   void Vec2Normalized(ScriptArg<kTypeVec2> self, ScriptResult<kTypeVec2> result);
//   NR_MEMBER("Normalized", &Vec2Normalized, "this")   // vec2 Normalized()
//
// A parameter whose C++ type is untyped (void*) names its type,
// NR_AS("ptr", kTypeIntPtr). A native whose result the C++ type cannot say
// (a raw IntPtr), or one of a lower library that knows no script types,
// has a record that writes every type (the _AS forms, with a parameter
// list): its passing form, and every type its C++ type does say, are
// still checked against them.
//
//   NR_PARAMS(kDynLibSymbol, {"this", kTypeDynLib}, {"name", kTypeString});
//   NR_MEMBER_AS("GetSymbol", &DynLibGetSymbol, kTypeIntPtr, kDynLibSymbol)
//
// Hooks (a shared default body), inline operations and interface members
// (no function) always write their types.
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

// [SECTION] Records read off the function
template <class D>
constexpr NativeBinding DerivedBinding(const char* name, int64_t isStatic) {
  // No parameters: no list; operators: no names.
  const NativeParam* params = D::kCount ? D::kParamList.data() : nullptr;
  const char* const* names = D::kCount && D::kNamed ? D::kNameList.data() : nullptr;
  return NativeBinding{name, isStatic, D::kFunction, D::kResult, params, kNativePlain, names};
}
template <class D>
constexpr NativeProperty DerivedProperty(const char* name, uint8_t isStatic, uint8_t objectReceiver) {
  return NativeProperty{name, isStatic, objectReceiver, D::kGetter, D::kSetter, D::kType};
}
// The names as a type of their own (a lambda's), so that each record's
// parameter list is a constant of its own. A lambda's type differs in each
// translation unit: records read off the function stand in .cpp files, not
// in inline variables of headers.
#define NR_NAMES(...) decltype([] { return ParamNames(__VA_ARGS__); })
#define NR_AS(name, code) TParamName(name, code)

// Static functions and constructors: the parameters' names.
#define NR_STATIC(name, fn, ...) \
  DerivedBinding<TDerivedRecord<fn, TRecordShape::Static, NR_NAMES(__VA_ARGS__), false>>(name, 1)
// Member functions: the names start with "this".
#define NR_MEMBER(name, fn, ...) \
  DerivedBinding<TDerivedRecord<fn, TRecordShape::Member, NR_NAMES(__VA_ARGS__), false>>(name, 0)
// Operators (the operand first): parameters by type only.
#define NR_OPERATOR(name, fn) DerivedBinding<TDerivedRecord<fn, TRecordShape::Static, NR_NAMES(), true>>(name, 1)
// Properties: static; of a value or primitive; of an object. The setter
// may be NR_NONE (read-only).
#define NR_STATIC_PROPERTY(name, getter, setter) \
  DerivedProperty<TDerivedProperty<getter, setter, TRecordShape::StaticGetter, TRecordShape::StaticSetter>>(name, 1, 0)
#define NR_VALUE_PROPERTY(name, getter, setter) \
  DerivedProperty<TDerivedProperty<getter, setter, TRecordShape::Getter, TRecordShape::Setter>>(name, 0, 0)
#define NR_OBJECT_PROPERTY(name, getter, setter) \
  DerivedProperty<TDerivedProperty<getter, setter, TRecordShape::ObjectGetter, TRecordShape::Setter>>(name, 0, 1)

// [SECTION] Records that write their types
#define NR_PARAMS(id, ...) inline constexpr NativeParam id[] = {__VA_ARGS__, {nullptr, 0}}

// Static functions, constructors and operators (the operand first).
#define NR_STATIC_AS(name, fn, result, params)                                                          \
  NativeBinding {                                                                                    \
    name, 1, CheckedNative<fn, TRecordShape::Static, result, params>(), result, params, 0,           \
        native_records_detail::kNames<params>.data()                                                 \
  }
#define NR_STATIC0_AS(name, fn, result) \
  NativeBinding { name, 1, CheckedNative<fn, TRecordShape::Static, result, nullptr>(), result, nullptr, 0, nullptr }
// Member functions: the list starts with "this".
#define NR_MEMBER_AS(name, fn, result, params)                                                          \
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
#define NR_OPERATOR_AS(name, fn, result, params) \
  NativeBinding { name, 1, CheckedNative<fn, TRecordShape::Static, result, params>(), result, params, 0, nullptr }
#define NR_INLINE(name, code, result, params) NR_OPERATOR_AS(name, InlineOp(code), result, params)
// Interface members: a script class implements them; no native.
#define NR_ABSTRACT(name, result, params) \
  NativeBinding { name, 0, NativeFunction{}, result, params, kNativeAbstract, native_records_detail::kNames<params>.data() }
#define NR_END \
  {}

// Properties: static; of a value or primitive (the getter receives the
// value's address); of an object (the getter receives the object).
#define NR_STATIC_PROPERTY_AS(name, getter, setter, type)                                           \
  NativeProperty {                                                                               \
    name, 1, 0, CheckedNative<getter, TRecordShape::StaticGetter, type, nullptr>(),              \
        CheckedNative<setter, TRecordShape::StaticSetter, type, nullptr>(), type                 \
  }
#define NR_VALUE_PROPERTY_AS(name, getter, setter, type)                                                                \
  NativeProperty {                                                                                                   \
    name, 0, 0, CheckedNative<getter, TRecordShape::Getter, type, nullptr>(),                                        \
        CheckedNative<setter, TRecordShape::Setter, type, nullptr>(), type                                           \
  }
#define NR_OBJECT_PROPERTY_AS(name, getter, setter, type)                                                               \
  NativeProperty {                                                                                                   \
    name, 0, 1, CheckedNative<getter, TRecordShape::ObjectGetter, type, nullptr>(),                                  \
        CheckedNative<setter, TRecordShape::Setter, type, nullptr>(), type                                           \
  }
#define NR_NONE NativeFunction{}

// A native that may run script code before it returns: it calls back into
// scripts (a callback, a closure, an event's listeners, a behaviour's
// hooks) or releases script objects it kept, whose destructors run. The
// code generator then counts the arguments a caller passes from places
// that script code could release (fields, statics, elements):
//   RunsScriptCode(NR_MEMBER("MatchAll", &RegexMatchAll, "this", "text", "callback")),
constexpr NativeBinding RunsScriptCode(NativeBinding binding) {
  binding.runsScriptCode = 1;
  return binding;
}
// A property whose setter may do so.
constexpr NativeProperty SetterRunsScriptCode(NativeProperty property) {
  property.setterRunsScripts = 1;
  return property;
}
// A native whose result one MIR instruction gives, bit for bit: a direct
// call is emitted as that instruction (where the machine has it), the
// native kept for function values and the machines without it:
//   AsInstruction(MIR_DSQRT, NR_STATIC("Sqrt", &MathSqrtDouble, "d")),
constexpr NativeBinding AsInstruction(int32_t code, NativeBinding binding) {
  binding.inlineCode = code;
  return binding;
}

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
