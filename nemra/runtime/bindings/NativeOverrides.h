// The override table: natives that libraries above the runtime (the engine
// API in nemra/engine/, the engine-object wrappers, the physics bindings)
// enter for members whose records here hold the "not implemented" native.
// The records stay constant; the registration asks NativeFunctionValue for
// every binding and gets the override when one is entered.
//
// A member is named by class, member name and overload position: the
// position counts the class's records of that name in table order from 0
// ("Draw" of "Movie": 0 is Draw(), 1 is Draw(x, y, w, h)). Properties are
// named the same way with the accessor: "Body" of "ObjectBehaviour" as
// kGetter or kSetter.
//
//   EnterNativeOverride("Object", "GetBody", 0, reinterpret_cast<uint64_t>(&ObjectGetBody));
//   EnterPropertyOverride("ObjectBehaviour", "Body", TAccessor::Getter, ...);
//
// Main thread; enter before the registration runs.
#pragma once

#include <cstddef>
#include <cstdint>

struct NativeBinding;
struct NativeProperty;

enum class TAccessor : uint8_t { Getter, Setter };

// False (and an error line) when the class has no such member.
bool EnterNativeOverride(const char* className, const char* member, int32_t overload, uint64_t address);
bool EnterPropertyOverride(const char* className, const char* property, TAccessor accessor, uint64_t address);
// Tables of overrides, entered in one go: false when an entry found no
// member (each such entry logs its error line; the others are entered).
struct TNativeOverrideEntry {
  const char* cls;
  const char* member;
  int32_t overload;
  void* native;
};
struct TPropertyOverrideEntry {
  const char* cls;
  const char* property;
  void* getter;
  void* setter;  // null: read-only
};
bool EnterNativeOverrides(const TNativeOverrideEntry* methods, size_t methodCount,
                          const TPropertyOverrideEntry* properties, size_t propertyCount);
template <size_t M, size_t P>
bool EnterNativeOverrides(const TNativeOverrideEntry (&methods)[M], const TPropertyOverrideEntry (&properties)[P]) {
  return EnterNativeOverrides(methods, M, properties, P);
}
// A native of any signature as an entry's pointer.
template <class F>
void* OverrideNative(F* function) {
  return reinterpret_cast<void*>(function);
}

// Forgets every override (tests).
void ClearNativeOverrides();

// The record index of the overload-th method of that name, of the property
// of that name, in the class's lists; -1 when none.
int32_t NativeMethodIndex(int32_t classIndex, const char* member, int32_t overload);
int32_t NativePropertyIndex(int32_t classIndex, const char* property);

// The function value the registration binds: the override of the class's
// method record (index into its method list), else the record's own value
// (an inline code or a native address).
uint64_t NativeFunctionValue(int32_t classIndex, int32_t methodIndex);
uint64_t NativePropertyValue(int32_t classIndex, int32_t propertyIndex, TAccessor accessor);
