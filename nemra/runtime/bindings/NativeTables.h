// The native binding tables: every type, function, property and field that
// Nemra scripts can use from the engine, as constant records in the program
// image. The engine-API registration walks them once per game load, in this
// order: the 16 primitive names, the 8 enums, then the 90 classes of the
// class table (nemra/engine/NativeClassTable.h), each class's methods,
// properties and fields in table order. Nothing writes them.
//
// Types are codes into the built-in type table (objects/TypeTable.h).
// A binding's function is a native address, or for the operators of int,
// long, float, double and bool an inline operation code (a MIR instruction
// identifier below 1000, or one of the special forms kOp...) that the code
// generator emits in place of a call. A record names its native directly
// (NativeRecords.h), and its C++ type is checked against the record's
// types when the record is compiled (NativeSignature.h). An interface
// member a script class implements is abstract: no function.
//
// Natives are plain functions of scalars and pointers (SysV): the receiver
// first, then the result storage when the result is a block value (string,
// struct, range), then the declared arguments; values are passed by
// address. Static functions, string and wstring natives take the result
// storage first; a value type's property getter takes the value (a
// primitive's the value itself), then the result storage; a static
// property's getter only the result storage. NativeSignature.h holds these
// rules as the check of every record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "nemra/runtime/objects/TypeTable.h"

// [SECTION] Inline operation codes beyond MIR's instructions
inline constexpr int32_t kOpIntFromLong = 1001;
inline constexpr int32_t kOpIntComplement = 1002;
inline constexpr int32_t kOpIntIncrement = 1003;
inline constexpr int32_t kOpIntDecrement = 1004;
inline constexpr int32_t kOpLogicalAnd = 1005;
inline constexpr int32_t kOpLogicalOr = 1006;
inline constexpr int32_t kOpLogicalNot = 1007;
inline constexpr int32_t kOpLongIncrement = 1008;
inline constexpr int32_t kOpLongDecrement = 1009;
inline constexpr int32_t kOpFloatRemainder = 1010;
inline constexpr int32_t kOpDoubleRemainder = 1011;
inline constexpr int32_t kOpLongFromInt = 1012;
inline constexpr int32_t kMaxInlineOpCode = 1999;

// [SECTION] The function of a binding
// Either an inline operation code or a native function, held as the
// address of a routine that yields the native's address, so that records
// of natives of any signature stay constant expressions.
struct NativeFunction {
  uint64_t (*address)() = nullptr;
  int32_t opCode = 0;

  // The record's value: the op code, or the native's address (0 for none).
  uint64_t Value() const { return opCode != 0 ? static_cast<uint64_t>(opCode) : address ? address() : 0; }
  bool IsInline() const { return opCode != 0; }
};

namespace native_tables_detail {
template <auto F>
uint64_t AddressOf() {
  return reinterpret_cast<uint64_t>(F);
}
}  // namespace native_tables_detail

template <auto F>
constexpr NativeFunction NativeOf() {
  return NativeFunction{&native_tables_detail::AddressOf<F>, 0};
}
constexpr NativeFunction InlineOp(int32_t code) { return NativeFunction{nullptr, code}; }

// [SECTION] Records
struct NativeParam {
  const char* name = nullptr;
  int32_t type = 0;
};

// A member function's virtual mode: plain; an overridable hook whose
// default body is its class prototype's; abstract (no function).
inline constexpr int64_t kNativePlain = 0;
inline constexpr int64_t kNativeVirtual = 1;
inline constexpr int64_t kNativeAbstract = 2;

struct NativeBinding {
  const char* name = nullptr;  // "Init" marks a constructor
  int64_t isStatic = 0;
  NativeFunction function;
  int64_t resultType = kTypeVoid;
  const NativeParam* params = nullptr;  // ended by a null name; null for none
  int64_t isVirtual = kNativePlain;     // kNativeVirtual, kNativeAbstract
  const char* const* paramNames = nullptr;  // null for operators (types only)
  // The native may run script code before it returns (RunsScriptCode,
  // NativeRecords.h).
  uint8_t runsScriptCode = 0;
  // A MIR instruction that gives the native's result, which the code
  // generator emits for a direct call in place of calling the native
  // (AsInstruction, NativeRecords.h); 0 for none.
  int32_t inlineCode = 0;
};

struct NativeProperty {
  const char* name = nullptr;
  uint8_t isStatic = 0;
  uint8_t objectReceiver = 0;
  NativeFunction getter;
  NativeFunction setter;  // none: read-only
  int32_t type = 0;
  uint8_t setterRunsScripts = 0;  // the setter may run script code (SetterRunsScriptCode)
};

struct NativeField {
  const char* name = nullptr;
  int32_t type = 0;
  int32_t offset = 0;
};

struct NativePrimitiveName {
  const char* name = nullptr;
  int64_t kind = 0;
};

struct NativeEnumValue {
  const char* name = nullptr;
  int64_t value = 0;
  int64_t reserved = 0;
};

struct NativeEnumDesc {
  const char* name = nullptr;
  int64_t reserved = 0;
  const NativeEnumValue* values = nullptr;  // ended by a null name
};

inline constexpr uint8_t kNativeFlagHandle = 1;    // byte 0: values are raw physics-engine pointers
inline constexpr uint8_t kNativeFlagCallback = 1;  // byte 1: a native callback interface

// A static instance of a native base class: its dispatch table (slot 0
// the destructor, slots 1 to n the default hooks) and a count word, laid
// out as a script object's header.
struct NativePrototype {
  void* const* table = nullptr;
  uint64_t count = 1;
};

struct NativeClassDesc {
  const char* name = nullptr;
  int64_t valueSize = 0;
  void (*destroyFn)(void* value) = nullptr;
  void (*cloneFn)(void* storage, const void* source) = nullptr;
  void (*assignFn)(void* target, const void* source) = nullptr;
  const NativeBinding* methods = nullptr;
  const NativeProperty* properties = nullptr;
  const NativeField* fields = nullptr;
  const char* baseName = nullptr;
  const NativePrototype* prototype = nullptr;
  uint8_t handleFlag = 0;
  uint8_t callbackFlag = 0;
};

inline constexpr size_t kNativeClassCount = 90;
inline constexpr size_t kNativeEnumCount = 8;
inline constexpr size_t kNativePrimitiveCount = 16;

// The shapes of class descriptors: plain; a value of a size with its
// destroy, clone and assign helpers; a class with a base (and the
// prototype of a behaviour base); a typed physics-engine pointer; a native
// callback interface.
constexpr NativeClassDesc PlainClass(const char* name, const NativeBinding* m = nullptr,
                                     const NativeProperty* p = nullptr, const NativeField* f = nullptr) {
  NativeClassDesc desc{};
  desc.name = name;
  desc.methods = m;
  desc.properties = p;
  desc.fields = f;
  return desc;
}
// A class descriptor holds its value helpers untyped; a native typed for
// its records serves as one through these.
template <auto F>
void UntypedDestroy(void* value) {
  F(value);
}
template <auto F>
void UntypedClone(void* storage, const void* source) {
  F(storage, source);
}
template <auto F>
void UntypedAssign(void* target, const void* source) {
  F(target, source);
}
constexpr NativeClassDesc ValueClass(const char* name, int64_t size, void (*d)(void*), void (*c)(void*, const void*),
                                     void (*a)(void*, const void*), const NativeBinding* m,
                                     const NativeProperty* p = nullptr, const NativeField* f = nullptr) {
  NativeClassDesc desc = PlainClass(name, m, p, f);
  desc.valueSize = size;
  desc.destroyFn = d;
  desc.cloneFn = c;
  desc.assignFn = a;
  return desc;
}
constexpr NativeClassDesc BasedClass(const char* name, const char* base, const NativeBinding* m,
                                     const NativeProperty* p = nullptr, const NativePrototype* prototype = nullptr) {
  NativeClassDesc desc = PlainClass(name, m, p);
  desc.baseName = base;
  desc.prototype = prototype;
  return desc;
}
constexpr NativeClassDesc HandleClass(const char* name, const NativeBinding* m, const NativeProperty* p) {
  NativeClassDesc desc = PlainClass(name, m, p);
  desc.handleFlag = kNativeFlagHandle;
  return desc;
}
constexpr NativeClassDesc CallbackClass(const char* name, const NativeBinding* m) {
  NativeClassDesc desc = PlainClass(name, m);
  desc.callbackFlag = kNativeFlagCallback;
  return desc;
}

std::span<const NativeEnumDesc, kNativeEnumCount> NativeEnumTable();
std::span<const NativePrimitiveName, kNativePrimitiveCount> NativePrimitiveNames();

// The runtime's own classes (RuntimeClasses.h), in table order, and one of
// them by name (null when none). The whole table, with the engine's
// classes, is the engine API's (nemra/engine/NativeClassTable.h).
std::span<const NativeClassDesc* const> RuntimeNativeClasses();
const NativeClassDesc* FindRuntimeClass(std::string_view name);
// Counts of a null-name-ended list.
size_t CountMethods(const NativeBinding* list);
size_t CountProperties(const NativeProperty* list);
size_t CountFields(const NativeField* list);
size_t CountParams(const NativeParam* list);
