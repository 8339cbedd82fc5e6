// The C++ types of the script types, as natives take and give them, and
// the trait that reads a script type code off a C++ type.
//
// A native's C++ type says its script types, so that a record needs only
// its function and its parameter names (NativeRecords.h):
//   int        int32_t          long      int64_t
//   float      float            double    double
//   bool       bool             byte      uint8_t
//   char       NrChar           an enum   ScriptScalar<kTypeEase>, ...
//   any value passed by address, object, array, closure, typed native
//   pointer or ref:             ScriptArg<kTypeString>, ScriptArg<kTypeRefVec2>, ...
//   a class's own C++ pointer where it has one (NR_SCRIPT_TYPE):
//                               b2World*, const b2Vec2*, ...
//   the storage of a block result (string, range, struct):
//                               ScriptResult<kTypeString>, ...
// Each travels exactly as its passing form (int32_t, uint8_t, a pointer):
// the wrappers are trivially copyable and as large as what they wrap, so
// SysV passes and returns them in the same registers.
//
// An untyped void* (or const void*) says no script type: a raw IntPtr, or
// a native that serves several classes. Its record names the type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "nemra/runtime/objects/TypeTable.h"

// [SECTION] Wrappers
// A 32-bit value of a script type that int32_t alone does not name: char
// and the enums. Converts to and from int32_t.
template <int32_t Code>
struct ScriptScalar {
  int32_t value = 0;
  constexpr ScriptScalar() = default;
  constexpr ScriptScalar(int32_t v) : value(v) {}  // NOLINT(google-explicit-constructor)
  constexpr operator int32_t() const { return value; }  // NOLINT(google-explicit-constructor)
};

// A pointer that says its script type: a value by address, an object, an
// array, a closure, a typed native pointer or a ref. Converts to any
// pointer type, and from any pointer.
template <int32_t Code>
struct ScriptArg {
  void* address = nullptr;
  constexpr ScriptArg() = default;
  constexpr ScriptArg(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  ScriptArg(const void* p) : address(const_cast<void*>(p)) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  operator T*() const {  // NOLINT(google-explicit-constructor)
    return static_cast<T*>(address);
  }
  explicit operator bool() const { return address != nullptr; }
  bool operator==(const void* p) const { return address == p; }
  template <int32_t Other>
  bool operator==(ScriptArg<Other> other) const {
    return address == other.address;
  }
};

// The storage a block result (string, range, struct) is written into.
template <int32_t Code>
struct ScriptResult {
  void* address = nullptr;
  constexpr ScriptResult() = default;
  ScriptResult(void* p) : address(p) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  operator T*() const {  // NOLINT(google-explicit-constructor)
    return static_cast<T*>(address);
  }
};

using NrChar = ScriptScalar<kTypeChar>;

// [SECTION] The script type of a C++ type
// kCode: the type code, or kUntyped. One trait per type code: the
// primitives below, ScriptScalar for char and the enums, ScriptArg for
// everything passed by address.
inline constexpr int32_t kUntyped = -1;

template <class T>
struct TScriptCode {
  static constexpr int32_t kCode = kUntyped;
};
template <class T>
struct TScriptCode<const T> : TScriptCode<T> {};
template <>
struct TScriptCode<void> {
  static constexpr int32_t kCode = kTypeVoid;
};
template <>
struct TScriptCode<int32_t> {
  static constexpr int32_t kCode = kTypeInt;
};
template <>
struct TScriptCode<int64_t> {
  static constexpr int32_t kCode = kTypeLong;
};
template <>
struct TScriptCode<float> {
  static constexpr int32_t kCode = kTypeFloat;
};
template <>
struct TScriptCode<double> {
  static constexpr int32_t kCode = kTypeDouble;
};
template <>
struct TScriptCode<bool> {
  static constexpr int32_t kCode = kTypeBool;
};
template <>
struct TScriptCode<uint8_t> {
  static constexpr int32_t kCode = kTypeByte;
};
template <int32_t Code>
struct TScriptCode<ScriptScalar<Code>> {
  static_assert(TypeCodeKind(Code) == kNemraKindChar || TypeCodeKind(Code) == kNemraKindEnum,
                "ScriptScalar is for char and the enums");
  static constexpr int32_t kCode = Code;
};
template <int32_t Code>
struct TScriptCode<ScriptArg<Code>> {
  static constexpr int32_t kCode = Code;
};

// A C++ type of the program's own that stands for one script type: a
// typed pointer of a native library (b2Body* for b2Body), a struct the
// natives read by address.
#define NR_SCRIPT_TYPE(type, code)              \
  template <>                                   \
  struct TScriptCode<type> {                    \
    static constexpr int32_t kCode = code;      \
  }

// The code a C++ type stands for (kUntyped for none).
template <class T>
inline constexpr int32_t kScriptCodeOf = TScriptCode<std::remove_cv_t<T>>::kCode;

// The block result a parameter is the storage of (kUntyped for none).
template <class T>
inline constexpr int32_t kResultCodeOf = kUntyped;
template <int32_t Code>
inline constexpr int32_t kResultCodeOf<ScriptResult<Code>> = Code;
template <int32_t Code>
inline constexpr int32_t kResultCodeOf<const ScriptResult<Code>> = Code;

// The other way: the C++ type a native uses for a code.
namespace script_types_detail {
template <int32_t Code>
constexpr auto CppTypeOf() {
  if constexpr (Code == kTypeVoid)
    return static_cast<void (*)()>(nullptr);
  else if constexpr (Code == kTypeInt)
    return static_cast<int32_t (*)()>(nullptr);
  else if constexpr (Code == kTypeLong)
    return static_cast<int64_t (*)()>(nullptr);
  else if constexpr (Code == kTypeFloat)
    return static_cast<float (*)()>(nullptr);
  else if constexpr (Code == kTypeDouble)
    return static_cast<double (*)()>(nullptr);
  else if constexpr (Code == kTypeBool)
    return static_cast<bool (*)()>(nullptr);
  else if constexpr (Code == kTypeByte)
    return static_cast<uint8_t (*)()>(nullptr);
  else if constexpr (TypeCodeKind(Code) == kNemraKindChar || TypeCodeKind(Code) == kNemraKindEnum)
    return static_cast<ScriptScalar<Code> (*)()>(nullptr);
  else
    return static_cast<ScriptArg<Code> (*)()>(nullptr);
}
}  // namespace script_types_detail
template <int32_t Code>
using ScriptType = decltype(script_types_detail::CppTypeOf<Code>()());
