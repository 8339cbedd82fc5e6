// The count routines of script objects and the method table of boxes.

#include "nemra/ast/ScriptObject.h"

#include <cstdlib>

#include "base/Seams.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"

namespace {

// Keeps the counts of script objects and frees their blocks. The strong and weak routines step
// from a view to the complete object first, while ReleaseLastStrongRef and ReleaseClosureRef take
// the object as it stands. The last strong release runs the destroy entry, and the release that
// brings the whole count word to 0 frees the block. Boxes share one method table, whose destroy
// entry learns from the BoxTypeInfo how to release the value.
constinit TScriptAllocator g_scriptAllocator;
const bool g_scriptAllocatorSeam =
    RegisterSeam("SetScriptAllocator", [] { return PointerSeamState(g_scriptAllocator.allocate); });

uint64_t LoadCount(const void* object) { return LoadAt<uint64_t>(object, kObjectCountOffset); }
void StoreCount(void* object, uint64_t count) { StoreAt<uint64_t>(object, kObjectCountOffset, count); }

// Passes the keep-memory flag because the callers free the block themselves. An object without a
// table or destroy entry is just not destroyed.
void Destroy(void* object) {
  const void* table = LoadAt<const void*>(object, kObjectTableOffset);
  const auto destroy = table ? LoadAt<TScriptDestroy>(table, 0) : nullptr;
  if (destroy) destroy(object, kDestroyKeepMemory);
}

// Entry 0 of the box class: releases the value the box holds.
void DestroyBox(void* box, int32_t flag) {
  const auto* info = LoadAt<const BoxTypeInfo*>(box, kBoxTypeInfoOffset);
  if (info && info->destroy) {
    // A closure is released through the pointer stored at byte 24, any other value through the
    // address of byte 24 itself.
    if (info->flags != 0) {
      info->destroy(LoadAt<void*>(box, kBoxValueOffset));  // the closure the value word points to
    } else {
      info->destroy(static_cast<unsigned char*>(box) + kBoxValueOffset);
    }
  }
  if (flag & kDestroyFreeMemory) FreeScriptMemory(box);
}

}  // namespace

TScriptAllocator SetScriptAllocator(TScriptAllocator allocator) {
  const TScriptAllocator previous = g_scriptAllocator;
  // Both functions or neither: with only one set, blocks of one allocator would be freed by the
  // other.
  g_scriptAllocator = allocator.allocate && allocator.free ? allocator : TScriptAllocator{};
  return previous;
}

void* AllocateScriptMemory(size_t size) {
  if (g_scriptAllocator.allocate) return g_scriptAllocator.allocate(size);
  // malloc(0) may return null, which callers would take for lack of memory.
  return std::malloc(size == 0 ? 1 : size);
}

void FreeScriptMemory(void* memory) {
  if (!memory) return;
  if (g_scriptAllocator.free) {
    g_scriptAllocator.free(memory);
    return;
  }
  std::free(memory);
}

// For a view at offset 32, a reference to 0x1020 steps back to 0x1000. Without a locator the view
// counts as the object's start.
void* CompleteObjectOf(void* view) {
  if (!view) return nullptr;
  const void* table = LoadAt<const void*>(view, kObjectTableOffset);
  const void* locator = table ? LoadAt<const void*>(table, -8) : nullptr;
  if (!locator) return view;
  // Every view steps back by its own offset, whatever its size.
  return static_cast<unsigned char*>(view) - LoadAt<int32_t>(locator, kLocatorOffset);
}

uint64_t CountWordOf(const void* object) {
  return object ? LoadCount(CompleteObjectOf(const_cast<void*>(object))) : 0;
}

void* BoxClassTable() {
  // The locator word (a view at offset 0, no hierarchy), the destroy entry
  // and the two spare words.
  static uint64_t locator[kLocatorWords] = {};
  static uint64_t table[1 + kMethodTableExtraWords] = {};
  static const bool filled = [] {
    StoreAt<void*>(table, 0, locator);
    StoreAt<TScriptDestroy>(table, 8, &DestroyBox);
    return true;
  }();
  (void)filled;
  // Points past the locator word, so that byte -8 reaches the locator and byte 0 the destroy
  // entry, as in other method tables.
  return &table[1];
}

extern "C" {

void AcquireStrongRef(void* object) {
  if (!object) return;
  void* complete = CompleteObjectOf(object);
  StoreCount(complete, LoadCount(complete) + kStrongRefUnit);
}

void AcquireWeakRef(void* object) {
  if (!object) return;
  void* complete = CompleteObjectOf(object);
  StoreCount(complete, LoadCount(complete) + kWeakRefUnit);
}

void ReleaseStrongRef(void* object) {
  if (!object) return;
  void* complete = CompleteObjectOf(object);
  const uint64_t count = LoadCount(complete);
  // One strong and one weak reference make 2^32 + 1; less 1, the low half is 0, so this is the
  // last strong one.
  if (((count - kStrongRefUnit) & kStrongRefMask) != 0) {
    StoreCount(complete, count - kStrongRefUnit);
    return;
  }
  ReleaseLastStrongRef(complete);
}

void ReleaseLastStrongRef(void* object) {
  // The object stays counted while its destructor runs, and its memory
  // stays while weak references remain.
  Destroy(object);
  // Read again, since the destructor may have changed the count, for instance by dropping weak
  // references.
  const uint64_t left = LoadCount(object) - kStrongRefUnit;
  StoreCount(object, left);
  if (left == 0) FreeScriptMemory(object);
}

// A weak release during the destructor cannot free the object, whose last strong unit is still in
// the word.
void ReleaseWeakRef(void* object) {
  if (!object) return;
  void* complete = CompleteObjectOf(object);
  const uint64_t left = LoadCount(complete) - kWeakRefUnit;
  StoreCount(complete, left);
  if (left == 0) FreeScriptMemory(complete);
}

void ReleaseClosureRef(void* closure) {
  if (!closure) return;
  const uint64_t left = LoadCount(closure) - 1;
  // Stored before Destroy, so the closure's destructor runs with a count of 0, unlike that of
  // other objects.
  StoreCount(closure, left);
  if (left != 0) return;
  Destroy(closure);
  FreeScriptMemory(closure);
}

uint8_t UnboxCastCheck(const void* object, const BoxTypeInfo* info) {
  // The table is compared first: only in a box does byte 16 hold a BoxTypeInfo pointer.
  if (!object || LoadAt<const void*>(object, kObjectTableOffset) != BoxClassTable()) return 0;
  // Compares addresses, so two records with equal contents are different types.
  return LoadAt<const BoxTypeInfo*>(object, kBoxTypeInfoOffset) == info ? 1 : 0;
}

}  // extern "C"
