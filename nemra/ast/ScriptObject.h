// The header every script object starts with (a class instance, an array,
// a closure, a box) and the routines that count references to it, shared by
// the natives and the generated code:
//
//   bytes 0-7   the object's method table (entry 0: destroy(object, flag))
//   bytes 8-15  the count word: strong references in the low 32 bits,
//               one kWeakRefUnit (2^32) per weak reference
//
// The word before a method table points at the locator of its view, whose
// 32-bit field at byte 4 is the view's offset in the complete object; a
// reference to an interface view is stepped back by it to the complete
// object, whose count every view shares. Counting is not atomic: script
// objects live on the main thread. No C++ virtual call or cast touches
// script memory. The object model's counted references (TScriptRef,
// data/hooks/ScriptRef.h, through TScriptHooks IncRef and DecRef) reach these
// routines once the runtime installs its script hooks.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr ptrdiff_t kObjectTableOffset = 0;
inline constexpr ptrdiff_t kObjectCountOffset = 8;
inline constexpr ptrdiff_t kObjectHeaderSize = 16;
// The count word.
inline constexpr uint64_t kStrongRefUnit = 1;
inline constexpr uint64_t kStrongRefMask = 0xFFFFFFFFull;
inline constexpr uint64_t kWeakRefUnit = 1ull << 32;
// Entry 0 of a method table: flag 0 destroys the members only, flag bit 0
// also frees the memory.
inline constexpr int32_t kDestroyKeepMemory = 0;
inline constexpr int32_t kDestroyFreeMemory = 1;
using TScriptDestroy = void (*)(void* object, int32_t flag);

// How a value is held in a box: the routines that release, assign and copy
// it (null for plain bits) and its size.
using TValueDestroy = void (*)(void* value);
using TValueAssign = void (*)(void* target, const void* source);
using TValueCopy = void* (*)(void* storage, const void* source);
inline constexpr int32_t kBoxHoldsClosure = 1;  // BoxTypeInfo::flags: the value is a counted closure
struct BoxTypeInfo {
  TValueDestroy destroy = nullptr;
  TValueAssign assign = nullptr;
  TValueCopy copy = nullptr;
  int32_t flags = 0;
  int32_t size = 0;
};

// A box: the header, at byte 16 its BoxTypeInfo, the value from byte 24.
inline constexpr ptrdiff_t kBoxTypeInfoOffset = 16;
inline constexpr ptrdiff_t kBoxValueOffset = 24;

extern "C" {
// One strong reference more (TScriptHooks::IncRef); null is ignored.
void AcquireStrongRef(void* object);
// One weak reference more (ScriptObjectIncWeakRef); null is ignored.
void AcquireWeakRef(void* object);
// One strong reference less (TScriptHooks::DecRef, generated code's
// "StructDeref"): the last runs the destructor, and the memory goes when no
// weak reference is left either.
void ReleaseStrongRef(void* object);
// The release of the last strong reference to an object that is its own
// start (no interface's view; "StructDerefLast", which generated code calls
// when its inline test found the strong count at 1): as ReleaseStrongRef
// then, without the step back to the complete object and the test.
void ReleaseLastStrongRef(void* object);
// One weak reference less ("StructWeakDeref"): frees the memory when it was
// the last reference of any kind; never runs a destructor.
void ReleaseWeakRef(void* object);
// One reference less on a closure ("ScopeFuncDeref"), whose count word has
// no weak part and no view offset: the last destroys and frees it.
void ReleaseClosureRef(void* closure);
// 1 when the object is a box holding that BoxTypeInfo (IsBoxOf), else 0.
uint8_t UnboxCastCheck(const void* object, const BoxTypeInfo* info);
}

// Script memory: the blocks of objects, arrays, boxes and closures, which
// generated code allocates through "operator new" and the count routines
// free. One allocator for the process; tests put in a counting one.
struct TScriptAllocator {
  void* (*allocate)(size_t size) = nullptr;  // null when out of memory
  void (*free)(void* memory) = nullptr;
};
// Installs the allocator (an empty one puts the default, malloc and free,
// back); returns the one installed before (empty for the default).
TScriptAllocator SetScriptAllocator(TScriptAllocator allocator);
// A block of script memory, null when there is no memory left.
void* AllocateScriptMemory(size_t size);

// The complete object of a reference to one of its views (null for null).
void* CompleteObjectOf(void* view);
// The count word of the complete object.
uint64_t CountWordOf(const void* object);
// The method table of boxes (made on first use, shared by every box).
void* BoxClassTable();
// Frees script memory (what AllocateScriptMemory gave; null is ignored).
void FreeScriptMemory(void* memory);
