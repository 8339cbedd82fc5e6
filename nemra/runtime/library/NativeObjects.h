// What the library's natives share: native script objects (the two-word
// header, then a C++ member in place, freed through entry 0 of a method
// table of the library's own), reading and writing the script's 8-bit and
// wide string values, and calling script function values (Func) under a
// nested guard.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "base/WString.h"
#include "nemra/ast/ScriptObject.h"

// [SECTION] Native objects
// A method table of one slot (destroy) in front of which stands an empty
// locator (a view at offset 0); lives for the process.
void* MakeNativeTable(TScriptDestroy destroy);
// A zeroed script object of size bytes with the table and count 1; a
// failed allocation ends the script call ("out of memory").
void* NewNativeObject(void* table, int64_t size);

// An object whose member T stands after the header: its table destroys
// the member, and frees the block when asked to.
template <class T>
struct TNativeObject {
  static constexpr int64_t kMemberOffset = kObjectHeaderSize;
  static T& Member(void* object) {
    return *std::launder(reinterpret_cast<T*>(static_cast<unsigned char*>(object) + kMemberOffset));
  }
  static void Destroy(void* object, int32_t flag) {
    Member(object).~T();
    if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
  }
  static void* Table() {
    static void* const table = MakeNativeTable(&Destroy);
    return table;
  }
  // A new object with a T made from the arguments.
  template <class... A>
  static void* New(A&&... arguments) {
    void* object = NewNativeObject(Table(), kMemberOffset + static_cast<int64_t>(sizeof(T)));
    new (static_cast<unsigned char*>(object) + kMemberOffset) T(static_cast<A&&>(arguments)...);
    return object;
  }
  static bool Is(const void* object) {
    return object && *static_cast<void* const*>(object) == Table();
  }
};

// [SECTION] Strings
// The UTF-8 text of a string value (empty for null).
std::string_view StringText(const void* string);
// Constructs a string value of the text in raw storage; returns it.
void* ConstructString(void* storage, std::string_view text);
// The units of a wide string value, and a wide value from units (the
// storage constructed; returns it).
WString WideText(const void* wide);
void* ConstructWide(void* storage, std::u16string_view text);
// Replaces the text of a constructed wide value.
void SetWideStringValue(void* wide, std::u16string_view text);
// A path argument as a wide string.
WString WidePath(const void* string);

// [SECTION] Script callbacks
// Calls a closure's invoke slot (table slot 1) under a nested guard:
// without a result (callback(closure, argument)) or with a string
// constructed into result (callback(result, closure, argument)). False when
// the call failed (the failure is logged already); the caller cleans up and
// then calls RaiseScriptFailureAgain.
bool CallClosureVoid(void* closure, void* argument);
bool CallClosureString(void* closure, void* argument, void* result);
