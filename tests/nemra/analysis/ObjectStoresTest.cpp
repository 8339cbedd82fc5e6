// The counted, weak and plain reference stores on script objects in slots
// of script memory (packed, any alignment).

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ObjectStores.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"

namespace {

// A method table of one slot (destroy) at view offset 0.
struct TTable {
  uint64_t locator[kLocatorWords] = {};
  uint64_t words[1 + kMethodTableExtraWords] = {};
  explicit TTable(TScriptDestroy destroy) {
    StoreAt<void*>(words, 0, locator);
    StoreAt<TScriptDestroy>(words, 8, destroy);
  }
};

int g_destroyed = 0;
void CountDestroy(void*, int32_t) { ++g_destroyed; }

class Stores : public ::testing::Test {
 protected:
  Stores() { g_destroyed = 0; }
  // An object with one strong reference (its maker's).
  void* NewObject() {
    void* object = AllocateScriptMemory(16);
    StoreAt<void*>(object, kObjectTableOffset, &m_table.words[1]);
    StoreAt<uint64_t>(object, kObjectCountOffset, 1);
    return object;
  }
  // A slot one byte into a buffer: generated code packs its fields.
  void* Slot() { return m_slots + 1; }
  void* Held() { return LoadAt<void*>(Slot(), 0); }

  TTable m_table{&CountDestroy};
  unsigned char m_slots[24] = {};
};

}  // namespace

TEST_F(Stores, CountedStore) {
  void* object = NewObject();
  ObjectAssign(Slot(), object);
  EXPECT_EQ(Held(), object);
  EXPECT_EQ(CountWordOf(object), 2u);
  // Storing what the slot holds keeps the count and the object.
  ObjectAssign(Slot(), object);
  EXPECT_EQ(CountWordOf(object), 2u);
  EXPECT_EQ(g_destroyed, 0);
  // Replacing it releases the old one; null releases and leaves null.
  void* other = NewObject();
  ObjectAssign(Slot(), other);
  EXPECT_EQ(CountWordOf(object), 1u);
  ObjectAssign(Slot(), nullptr);
  EXPECT_EQ(Held(), nullptr);
  EXPECT_EQ(CountWordOf(other), 1u);
  ReleaseStrongRef(object);
  ReleaseStrongRef(other);
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(Stores, ThirtyTwoBitStrongCounts) {
  // 70,000 slots hold one object: the strong count does not reach the weak part.
  void* object = NewObject();
  std::vector<void*> slots(70000, nullptr);
  for (void*& slot : slots) ObjectAssign(&slot, object);
  EXPECT_EQ(CountWordOf(object), 70001u);
  for (void*& slot : slots) ObjectAssign(&slot, nullptr);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(CountWordOf(object), 1u);
  ReleaseStrongRef(object);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(Stores, WeakStore) {
  void* object = NewObject();
  ObjectAssignWeak(Slot(), object);
  EXPECT_EQ(CountWordOf(object), 1u + kWeakRefUnit);
  // The last strong reference goes: destroyed, the memory kept for the weak one.
  ReleaseStrongRef(object);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(CountWordOf(object), kWeakRefUnit);
  // Replacing the last weak reference frees it (ASan sees the memory go).
  void* other = NewObject();
  ObjectAssignWeak(Slot(), other);
  EXPECT_EQ(Held(), other);
  EXPECT_EQ(CountWordOf(other), 1u + kWeakRefUnit);
  ObjectAssignWeak(Slot(), nullptr);
  EXPECT_EQ(Held(), nullptr);
  EXPECT_EQ(CountWordOf(other), 1u);
  ReleaseStrongRef(other);
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(Stores, PlainStoreCountsNothing) {
  void* object = NewObject();
  PointerAssign(Slot(), object);
  EXPECT_EQ(Held(), object);
  EXPECT_EQ(CountWordOf(object), 1u);
  PointerAssign(Slot(), nullptr);
  EXPECT_EQ(CountWordOf(object), 1u);
  ReleaseStrongRef(object);
}
