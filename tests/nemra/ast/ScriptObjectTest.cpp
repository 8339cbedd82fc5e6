// Reference counts of script objects through every view, weak references,
// closures and boxes.

#include <gtest/gtest.h>

#include <new>

#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/ast/TypeDesc.h"

namespace {

// A method table of one slot (destroy) whose locator names a view offset.
struct TTestTable {
  uint64_t locator[kLocatorWords] = {};
  uint64_t words[1 + kMethodTableExtraWords] = {};

  // The locator's address goes into the word just before the first slot, because Pointer() hands
  // out &words[1], and slot 0 follows with destroy. The table points into itself, so a copied
  // table would still name the first one's locator.
  TTestTable(int32_t viewOffset, TScriptDestroy destroy) {
    StoreAt<int32_t>(locator, kLocatorOffset, viewOffset);
    StoreAt<void*>(words, 0, locator);
    StoreAt<TScriptDestroy>(words, 8, destroy);
  }
  void* Pointer() { return &words[1]; }
};

// Both callbacks raise this counter, so each test that reads it sets it back to 0 first. The
// object below is recorded by CountDestroy only.
int g_destroyed = 0;
void* g_destroyedObject = nullptr;
// Only records the call and frees nothing: the flag it expects says that the memory stays with the
// caller.
void CountDestroy(void* object, int32_t flag) {
  ++g_destroyed;
  g_destroyedObject = object;
  EXPECT_EQ(flag, kDestroyKeepMemory);
  // The object is still counted while it is destroyed.
  EXPECT_EQ(CountWordOf(object) & kStrongRefMask, 1u);
}

// A closure's count has reached 0 when it is destroyed.
void CountClosureDestroy(void* object, int32_t flag) {
  ++g_destroyed;
  EXPECT_EQ(flag, kDestroyKeepMemory);
  EXPECT_EQ(CountWordOf(object), 0u);
}

// The new object starts with one strong reference, which belongs to the caller. It holds only the
// address of the table, so the table must outlive it.
void* NewObject(size_t size, TTestTable& table) {
  void* object = AllocateScriptMemory(size);
  StoreAt<void*>(object, kObjectTableOffset, table.Pointer());
  StoreAt<uint64_t>(object, kObjectCountOffset, 1);
  return object;
}

}  // namespace

TEST(ScriptObject, SeventyThousandReferencesDestroyOnceAtTheLast) {
  TTestTable table(0, &CountDestroy);
  g_destroyed = 0;
  void* object = NewObject(16, table);
  // Starting at 1 makes 69999 acquisitions on top of the first reference. A count of 16 bits would
  // have wrapped here: 70000 - 65536 = 4464.
  for (int i = 1; i < 70000; ++i) AcquireStrongRef(object);
  EXPECT_EQ(CountWordOf(object), 70000u);
  for (int i = 1; i < 70000; ++i) ReleaseStrongRef(object);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(CountWordOf(object), 1u);
  ReleaseStrongRef(object);  // destroys and frees (ASan sees the memory go)
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(g_destroyedObject, object);
}

TEST(ScriptObject, AWeakReferenceKeepsTheMemoryUntilItsRelease) {
  TTestTable table(0, &CountDestroy);
  g_destroyed = 0;
  void* object = NewObject(16, table);
  AcquireWeakRef(object);
  AcquireWeakRef(object);
  // Strong and weak references share one word: strong ones count in the low bits, weak ones in
  // steps of kWeakRefUnit.
  EXPECT_EQ(CountWordOf(object), 1u + 2 * kWeakRefUnit);
  ReleaseStrongRef(object);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(CountWordOf(object), 2 * kWeakRefUnit);  // destroyed, still allocated
  ReleaseWeakRef(object);
  EXPECT_EQ(CountWordOf(object), kWeakRefUnit);
  ReleaseWeakRef(object);  // frees the memory, no second destruction
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ScriptObject, AnInterfaceViewCountsTheCompleteObject) {
  // Views of larger classes sit 100 bytes and more into the object.
  TTestTable primary(0, &CountDestroy);
  // The view's destroy slot is null, so a release must go through the complete object's table to
  // reach CountDestroy.
  TTestTable view(120, nullptr);
  g_destroyed = 0;
  auto* object = static_cast<unsigned char*>(NewObject(136, primary));
  StoreAt<void*>(object, 120, view.Pointer());
  // The way back takes the 120 from the locator of the table stored at the view.
  EXPECT_EQ(CompleteObjectOf(object + 120), object);
  AcquireStrongRef(object + 120);
  AcquireWeakRef(object + 120);
  EXPECT_EQ(LoadAt<uint64_t>(object, kObjectCountOffset), 2u + kWeakRefUnit);
  // The count is 2 by now, one from NewObject and one taken through the view, so the second of
  // these releases destroys.
  ReleaseStrongRef(object + 120);
  ReleaseStrongRef(object + 120);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(g_destroyedObject, object);
  // The view's address still works after the destruction, because the weak reference has kept the
  // memory.
  ReleaseWeakRef(object + 120);
}

TEST(ScriptObject, NullIsIgnored) {
  AcquireStrongRef(nullptr);
  AcquireWeakRef(nullptr);
  ReleaseStrongRef(nullptr);
  ReleaseWeakRef(nullptr);
  ReleaseClosureRef(nullptr);
  EXPECT_EQ(CompleteObjectOf(nullptr), nullptr);
  EXPECT_EQ(CountWordOf(nullptr), 0u);
  EXPECT_EQ(UnboxCastCheck(nullptr, nullptr), 0);
}

TEST(ScriptObject, AClosureGoesWithItsLastReference) {
  TTestTable table(0, &CountClosureDestroy);
  g_destroyed = 0;
  void* closure = NewObject(16, table);
  // The count is written by hand: from 2 the release must not destroy, from 1 it must.
  StoreAt<uint64_t>(closure, kObjectCountOffset, 2);
  ReleaseClosureRef(closure);
  EXPECT_EQ(g_destroyed, 0);
  StoreAt<uint64_t>(closure, kObjectCountOffset, 1);
  ReleaseClosureRef(closure);
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ScriptObject, BoxesReleaseTheirValues) {
  const TypeDesc stringType(kNemraKindString);
  const BoxTypeInfo* info = stringType.BoxInfo();
  auto* box = static_cast<unsigned char*>(AllocateScriptMemory(kBoxValueOffset + kScriptStringSize));
  StoreAt<void*>(box, kObjectTableOffset, BoxClassTable());
  StoreAt<uint64_t>(box, kObjectCountOffset, 1);
  StoreAt<const BoxTypeInfo*>(box, kBoxTypeInfoOffset, info);
  StringInitChar(box + kBoxValueOffset, "a text too long to stay inline");
  EXPECT_EQ(UnboxCastCheck(box, info), 1);
  // The value is the same box, but int's information is a different one, so the check fails.
  EXPECT_EQ(UnboxCastCheck(box, TypeDesc(kNemraKindInt).BoxInfo()), 0);
  TTestTable table(0, &CountDestroy);
  // This object has a table and a count and nothing after them, so the check must refuse it
  // without relying on any box information.
  void* notABox = NewObject(16, table);
  EXPECT_EQ(UnboxCastCheck(notABox, info), 0);
  // Freed directly, so its destroy routine does not run.
  FreeScriptMemory(notABox);
  ReleaseStrongRef(box);  // the string's text and the box go (ASan)

  // A boxed closure releases the closure its value word points to.
  g_destroyed = 0;
  TTestTable closureTable(0, &CountClosureDestroy);
  void* closure = NewObject(16, closureTable);
  auto* closureBox = static_cast<unsigned char*>(AllocateScriptMemory(kBoxValueOffset + 8));
  StoreAt<void*>(closureBox, kObjectTableOffset, BoxClassTable());
  StoreAt<uint64_t>(closureBox, kObjectCountOffset, 1);
  StoreAt<const BoxTypeInfo*>(closureBox, kBoxTypeInfoOffset, TypeDesc(kNemraKindFunc).BoxInfo());
  StoreAt<void*>(closureBox, kBoxValueOffset, closure);
  // The box held the closure's single reference, so this release takes the closure's count to 0,
  // as CountClosureDestroy expects.
  ReleaseStrongRef(closureBox);
  EXPECT_EQ(g_destroyed, 1);
}
