// Tests of TCorObjRef: balanced counts, the null handle's answers,
// equality, and reference lists.
#include "data/TCorObjRef.h"

#include <gtest/gtest.h>

#include "TestRegistry.h"

using namespace testreg;

// A new object starts with one count, the registry's own, so each number expected below is 1 plus
// the handles alive at that point.
TEST(TCorObjRefTest, CopiesAndAssignmentsBalanceTheCount) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  EXPECT_EQ(scene->GetRefCount(), 1);
  {
    TCorObjRef a(scene);
    EXPECT_EQ(scene->GetRefCount(), 2);
    TCorObjRef b(a);
    EXPECT_EQ(scene->GetRefCount(), 3);
    // Self-assignment has to come out even: the count stays 3 and b still holds the scene.
    b = b;
    EXPECT_EQ(scene->GetRefCount(), 3);
    b = TCorObjRef();
    EXPECT_EQ(scene->GetRefCount(), 2);
    // A move takes over a's count instead of adding one, so the total stays 2 and a is left null.
    TCorObjRef c(std::move(a));
    EXPECT_EQ(scene->GetRefCount(), 2);
    EXPECT_EQ(a.Get(), nullptr);
    c.Assign(c.Get());
    EXPECT_EQ(scene->GetRefCount(), 2);
    // AddRefObject hands out a raw pointer together with a count that the caller owes back.
    // Without the Release below, the last check would read 2.
    TCorvantineObject* raw = c.AddRefObject();
    EXPECT_EQ(scene->GetRefCount(), 3);
    raw->Release();
  }
  EXPECT_EQ(scene->GetRefCount(), 1);
}

// A handle without an object answers reads with a fixed value per type and refuses writes with
// false, so callers may read through it without testing it first.
TEST(TCorObjRefTest, TheNullHandleAnswersDefaults) {
  TCorObjRef none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.GetKey(), TObjectKey(-1, -1));
  EXPECT_EQ(none.GetInt(kInt), -1);
  EXPECT_FALSE(none.GetBool(kBool));
  EXPECT_EQ(none.GetFloat(kFloat), 0.0f);
  EXPECT_EQ(none.GetStringW(kString), u"");
  EXPECT_FALSE(none.GetStr(kString).IsSet());
  EXPECT_EQ(none.GetPoint(kPoint), TPoint(0, 0));
  EXPECT_EQ(none.GetRect(kRect), TRect(0, 0, 0, 0));
  EXPECT_TRUE(none.GetSprite(kSprite).IsEmpty());
  EXPECT_EQ(none.GetFieldKind(kInt), -1);
  // The answer is -2 because -1 is a real table number, the game object's.
  EXPECT_EQ(none.GetLinkTable(kFavourite), -2);
  EXPECT_EQ(none.GetMaxLinkedOrder(kSceneThings), 0);
  EXPECT_EQ(none.GetParentField(), -1);
  EXPECT_EQ(none.GetOrder(), -1);
  EXPECT_EQ(none.GetLastModified(), -1);
  EXPECT_EQ(none.GetOwner(), nullptr);
  EXPECT_EQ(none.GetMemorySize(), 0);
  EXPECT_FALSE(none.SetInt(kInt, 3));
  EXPECT_FALSE(none.SetLink(kFavourite, TCorObjRef(), false));
  EXPECT_FALSE(none.Move(TMoveKind::Up));
  std::vector<int> out{1};
  // The return value says that nothing was read. The caller's vector keeps its old element, so its
  // size says nothing about the result.
  EXPECT_EQ(none.GetInts(kIntList, out), 0);
  EXPECT_EQ(out.size(), 1u);
  TCorObjRef found;
  EXPECT_FALSE(none.FindLinkedByName(u"x", kSceneThings, found));
  none.RemoveObject();  // nothing
  EXPECT_TRUE(none.GetParent().IsEmpty());
}

TEST(TCorObjRefTest, EqualityOfNullAndRemovedHandles) {
  TTestRegistry registry;
  TCorObjRef removed(registry.New(kScenes));
  TCorObjRef other(removed);
  // Takes away the table's count and that of the handle it is called on. The handle "removed"
  // still points to the object, which now reads as empty.
  other.RemoveObject();
  EXPECT_EQ(other.Get(), nullptr);
  EXPECT_TRUE(removed.IsEmpty());
  EXPECT_EQ(removed.GetInt(kInt), -1);
  TCorObjRef a, b;
  EXPECT_TRUE(a.Equals(b));
  // Both handles report IsEmpty, yet they differ for Equals: one has no object, the other holds a
  // removed one. EqualsObject on the next line does treat the two as the same.
  EXPECT_FALSE(a.Equals(removed));
  EXPECT_TRUE(a.EqualsObject(*removed.Get()));
  EXPECT_EQ(removed.Get()->GetRefCount(), 1);  // the last count; the handle frees it
}

TEST(TCorObjRefTest, SetLinkWithANullHandleStoresTheEmptyKey) {
  TTestRegistry registry;
  TCorObjRef scene(registry.New(kScenes));
  TCorObjRef thing(registry.New(kThings));
  EXPECT_TRUE(scene.SetLink(kFavourite, thing, false));
  EXPECT_EQ(scene.GetLink(kFavourite).Get(), thing.Get());
  EXPECT_TRUE(scene.SetLink(kFavourite, TCorObjRef(), false));
  EXPECT_TRUE(scene.GetLink(kFavourite).IsEmpty());
  scene.SetLink(kFavourite, thing, false);
  // The handle "thing" keeps the object alive here, so the link reads empty because the table no
  // longer has the object, not because its memory is gone.
  registry.GetTable(kThings)->RemoveObject(thing.Get(), true);
  EXPECT_TRUE(scene.GetLink(kFavourite).IsEmpty());  // the target left its table
}

TEST(TCorObjRefTest, ReferenceLists) {
  TTestRegistry registry;
  std::vector<TCorObjRef> list;
  TCorvantineObject* scene = registry.New(kScenes);
  ObjRefVectorPushObject(list, scene);
  ObjRefVectorPushObject(list, nullptr);
  ObjRefVectorPushRef(list, TCorObjRef(), false);
  ObjRefVectorPushRef(list, TCorObjRef(), true);
  // Of the four pushes two leave an entry: the scene at index 0 and one empty reference.
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(scene->GetRefCount(), 2);
  std::vector<TCorObjRef> copy;
  ObjRefVectorAssign(copy, list);
  EXPECT_EQ(scene->GetRefCount(), 3);
  // Erasing the copy's scene takes the count from 3 to 2. The pop then removes the list's empty
  // entry, so index 0 is still the scene.
  ObjRefVectorErase(copy, 0);
  ObjRefVectorPopBack(list);
  EXPECT_EQ(ObjRefVectorAt(list, 0).Get(), scene);
  ObjRefVectorClear(list);
  ObjRefVectorClear(copy);
  EXPECT_EQ(scene->GetRefCount(), 1);
}

// Settings texts store references as indexes into a list of keys or of
// handles: one entry per object, none for an empty reference.
TEST(TCorObjRefTest, FindOrAddObjectRefKeepsOneEntryPerObject) {
  TTestRegistry registry;
  TCorObjRef first(registry.New(kScenes));
  TCorObjRef second(registry.New(kScenes));

  std::vector<TObjectKey> keys;
  // An empty reference is answered with -1 before the list is touched, so no index ever stands for
  // "nothing".
  EXPECT_EQ(FindOrAddObjectRef(TCorObjRef(), keys), -1);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(FindOrAddObjectRef(first, keys), 0);
  EXPECT_EQ(FindOrAddObjectRef(first, keys), 0);
  EXPECT_EQ(FindOrAddObjectRef(second, keys), 1);
  EXPECT_EQ(keys, (std::vector<TObjectKey>{first.GetKey(), second.GetKey()}));

  std::vector<TCorObjRef> references;
  EXPECT_EQ(FindOrAddObjectRef(TCorObjRef(), references), -1);
  EXPECT_TRUE(references.empty());
  EXPECT_EQ(FindOrAddObjectRef(second, references), 0);
  // A second handle to the same object finds the first entry: the match goes by the object, not by
  // the handle.
  EXPECT_EQ(FindOrAddObjectRef(TCorObjRef(second), references), 0);
  EXPECT_EQ(FindOrAddObjectRef(first, references), 1);
  ASSERT_EQ(references.size(), 2u);
  EXPECT_TRUE(references[0].Equals(second));
  EXPECT_TRUE(references[1].Equals(first));
  // The key list filled earlier adds nothing to this count, since a key holds no reference.
  EXPECT_EQ(first.Get()->GetRefCount(), 3);  // the registry's, the test's and the list's
}
