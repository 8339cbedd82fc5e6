// The native shells: default bodies in every hook slot, a destructor that
// only restores the native table, the initialisers, the failing abstract
// member and the link lists' enumerator stub.

#include "nemra/runtime/objects/ClassShells.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/Enumerators.h"

namespace {

using TClassShellsTest = TObjectsTest;

TEST_F(TClassShellsTest, ShellsHaveDefaultBodiesBehindTheirDestructor) {
  // One entry per TShellClass value, in the order of the enum; a new shell needs its number here
  // or the loop reads past the array. The numbers leave out the destructor, which sits at index 0,
  // so 9 means slots 1 to 9.
  const int slots[] = {9, 8, 7, 6, 6, 6, 1, 2};
  for (int shell = 0; shell < static_cast<int>(TShellClass::Count); ++shell) {
    SCOPED_TRACE(shell);
    EXPECT_EQ(ShellSlotCount(static_cast<TShellClass>(shell)), slots[shell]);
    struct {
      void* table;
      uint64_t count;
    } object{ShellTable(static_cast<TShellClass>(shell)), 1};
    // The result is read as 64 bits, so a default body must return zero in the full width, not
    // only in its low bytes.
    for (int slot = 1; slot <= slots[shell]; ++slot) EXPECT_EQ(CallSlot<uint64_t()>(&object, slot), 0u) << slot;
    // A derived table in place, the destructor puts the native one back.
    object.table = nullptr;
    // The destructor is called with 0 instead of kDestroyFreeMemory because this object lives on
    // the stack and its memory must not be freed.
    reinterpret_cast<void (*)(void*, int32_t)>(
        static_cast<void* const*>(ShellTable(static_cast<TShellClass>(shell)))[0])(&object, 0);
    EXPECT_EQ(object.table, ShellTable(static_cast<TShellClass>(shell)));
  }
  uint64_t plugin[2] = {}, source[2] = {};
  EditorPluginInit(plugin);
  AudioSourceInit(source);
  EXPECT_EQ(plugin[0], reinterpret_cast<uint64_t>(ShellTable(TShellClass::EditorPlugin)));
  EXPECT_EQ(plugin[1], 1u);
  EXPECT_EQ(source[0], reinterpret_cast<uint64_t>(ShellTable(TShellClass::AudioSource)));
  EXPECT_EQ(source[1], 1u);
}

TEST_F(TClassShellsTest, AbstractMembersFailAndTheEnumeratorStubRuns) {
  EXPECT_FALSE(RunScriptGuarded([] { AbstractMemberCalled(); }));
  EXPECT_TRUE(LoggedLine("fail: abstract function called"));
  TCorLinks* list = NewCorLinks({scene}, TCorObjRef(), -1);
  void* walk = LinkListGetEnumeratorStub(list);
  ASSERT_NE(walk, nullptr);
  // The enumerator starts before the first element, so it has to move once before the current one
  // is read.
  EXPECT_EQ(EnumeratorLinksMoveNext(walk), 1);
  void* current = EnumeratorLinksCurrent(walk);
  EXPECT_TRUE(WrapperReference(current).Equals(scene));
  EXPECT_FALSE(RunScriptGuarded([] { LinkListGetEnumeratorStub(nullptr); }));
  for (void* w : {current, walk, static_cast<void*>(list)}) ReleaseStrongRef(w);
}

TEST_F(TClassShellsTest, TheReferenceDestructorReleasesTheEngineObject) {
  // The memory comes from the script allocator because the destroy call below gives it back; the
  // object must not be touched or released after that.
  auto* object = static_cast<TCorObjWrapper*>(AllocateScriptMemory(sizeof(TCorObjWrapper)));
  object->table = nullptr;
  object->count = 1;
  new (&object->object) TCorObjRef(scene);
  // The count is taken after the wrapper has its own reference, so the drop by one is exactly that
  // reference.
  const int before = scene.Get()->GetRefCount();
  CorObjReferenceDestroy(object, kDestroyFreeMemory);
  EXPECT_EQ(scene.Get()->GetRefCount(), before - 1);
}

}  // namespace
