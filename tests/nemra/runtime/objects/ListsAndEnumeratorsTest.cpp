// Link lists and collections (Index, Len, Remove, ToArray), the table and
// link-list enumerators, handler lists and their removal.

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "nemra/runtime/frontend/ListNatives.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/Enumerators.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/ScriptArrays.h"

namespace {

class TListsTest : public TObjectsTest {
 protected:
  // A free list of new scenes with these names.
  TCorLinks* ListOf(std::initializer_list<const char*> names) {
    std::vector<TCorObjRef> links;
    for (const char* name : names) links.push_back(NewScene(name));
    return NewCorLinks(std::move(links), TCorObjRef(), -1);
  }
  std::string NameOf(void* wrapper) {
    TScriptString name;
    StringCleanUp(name.Get());
    CorObjName(wrapper, name.Get());
    return name.Text();
  }
};

TEST_F(TListsTest, LinkListIndexByPositionAndByName) {
  TCorLinks* list = ListOf({"Hall", "hall", "Hall", "Library"});
  for (int bad : {-1, 4, 1000}) EXPECT_EQ(CorLinksIndex(list, bad), nullptr) << bad;
  void* first = CorLinksIndex(list, 0);
  void* again = CorLinksIndex(list, 0);
  EXPECT_EQ(first, again);  // the cached wrapper
  TScriptString hall("Hall"), lower("hall"), part("Hal"), none("Cellar");
  void* byName = CorLinksIndexByName(list, hall.Get());
  EXPECT_EQ(byName, first);  // the first of the two "Hall"s
  void* byLower = CorLinksIndexByName(list, lower.Get());
  EXPECT_EQ(byLower, CorLinksIndex(list, 1));
  ReleaseStrongRef(byLower);  // the Index call's
  EXPECT_EQ(CorLinksIndexByName(list, part.Get()), nullptr);
  EXPECT_EQ(CorLinksIndexByName(list, none.Get()), nullptr);
  EXPECT_EQ(CorLinksLen(list), 4);
  for (void* w : {first, again, byName, byLower, static_cast<void*>(list)}) ReleaseStrongRef(w);
}

TEST_F(TListsTest, CollectionsGiveFreshUncachedWrappers) {
  const int count = TableLen(SchemaTable::Scenes);
  EXPECT_EQ(count, 1);
  void* a = TableIndex(0, SchemaTable::Scenes);
  void* b = TableIndex(0, SchemaTable::Scenes);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(LoadAt<void*>(a, 0), CorObjNativeTable());
  EXPECT_EQ(Count(a), 1);
  EXPECT_FALSE(scene.Get()->GetScriptWrapper());
  EXPECT_TRUE(CorObjEq(a, b));
  for (int bad : {-1, count}) EXPECT_EQ(TableIndex(bad, SchemaTable::Scenes), nullptr);
  TCorObjRef named = NewScene("Cellar");
  TScriptString cellar("Cellar"), none("Attic");
  void* found = TableIndexByName(cellar.Get(), SchemaTable::Scenes);
  EXPECT_TRUE(WrapperReference(found).Equals(named));
  EXPECT_EQ(TableIndexByName(none.Get(), SchemaTable::Scenes), nullptr);
  EXPECT_EQ(TableLen(99), 0);
  for (void* w : {a, b, found}) ReleaseStrongRef(w);
}

TEST_F(TListsTest, RemoveTakesTheFirstEqualAndWritesALiveListBack) {
  TCorLinks* list = ListOf({"A", "B"});
  list->links.push_back(list->links[0]);
  void* a = CorLinksIndex(list, 0);
  CorLinksRemove(list, a);
  ASSERT_EQ(CorLinksLen(list), 2);
  EXPECT_TRUE(list->links[1].Equals(WrapperReference(a)));
  CorLinksRemove(list, nullptr);
  EXPECT_EQ(CorLinksLen(list), 2);

  // A live list: removing an object that is not in it still writes back
  // (one notification, the field unchanged).
  const TCorObjRef owner = game.GetGameObjectRef();
  std::vector<TCorObjRef> links;
  owner.GetSortedLinks(SchemaId::GameSceneLinks, links);
  TCorLinks* live = NewCorLinks(links, owner, SchemaId::GameSceneLinks);
  TChangeCounter heard;
  TCorObjRef(owner).AttachRuntimeObject(&heard, false);
  void* stranger = GetCorObjWrapper(NewScene("Stranger"));
  const int before = CorLinksLen(live);
  CorLinksRemove(live, stranger);
  EXPECT_EQ(heard.fields, std::vector<int>{SchemaId::GameSceneLinks});
  std::vector<TCorObjRef> after;
  owner.GetSortedLinks(SchemaId::GameSceneLinks, after);
  EXPECT_EQ(static_cast<int>(after.size()), before);
  TCorObjRef(owner).DetachRuntimeObject(&heard);
  for (void* w : {a, stranger, static_cast<void*>(list), static_cast<void*>(live)}) ReleaseStrongRef(w);
}

TEST_F(TListsTest, ToArrayHoldsTheWrappers) {
  void* none = CorLinksToArray(nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(ScriptArrayLength(none), 0);
  TCorLinks* empty = ListOf({});
  void* emptyArray = CorLinksToArray(empty);
  EXPECT_EQ(ScriptArrayLength(emptyArray), 0);
  EXPECT_NE(LoadAt<void*>(emptyArray, 0), nullptr);  // the object array class

  TCorLinks* list = ListOf({"A", "B"});
  list->links.push_back(TCorObjRef());
  void* array = CorLinksToArray(list);
  ASSERT_EQ(ScriptArrayLength(array), 3);
  void* first = LoadAt<void*>(ScriptArrayElements(array), 0);
  EXPECT_EQ(first, list->links[0].Get()->GetScriptWrapper().Get());
  EXPECT_EQ(Count(first), 2);  // the slot's and the array's
  EXPECT_EQ(CorObjId(LoadAt<void*>(ScriptArrayElements(array), 16)), -1);
  for (void* w : {none, emptyArray, array, static_cast<void*>(empty), static_cast<void*>(list)}) ReleaseStrongRef(w);
}

TEST_F(TListsTest, TableEnumeratorsSeeNewObjectsAndStartOver) {
  void* walk = TableGetEnumerator(SchemaTable::Scenes);
  EXPECT_EQ(EnumeratorGlobalsCurrent(walk), nullptr);  // before the first step
  std::vector<std::string> seen;
  while (EnumeratorGlobalsMoveNext(walk)) {
    void* current = EnumeratorGlobalsCurrent(walk);
    seen.push_back(NameOf(current));
    if (seen.size() == 1) NewScene("Added");
    ReleaseStrongRef(current);
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.back(), "Added");
  EXPECT_EQ(EnumeratorGlobalsCurrent(walk), nullptr);  // past the end
  EnumeratorGlobalsReset(walk);
  EXPECT_TRUE(EnumeratorGlobalsMoveNext(walk));
  // The enumerator's table: foreach calls these slots.
  EXPECT_EQ(CallSlot<uint8_t()>(walk, kEnumeratorMoveNextSlot), 1);
  ReleaseStrongRef(walk);
}

TEST_F(TListsTest, LinkEnumeratorsHoldTheirListAndGiveNullOutside) {
  TCorLinks* empty = ListOf({});
  void* none = CallSlot<void*()>(empty, kCorLinksEnumeratorSlot);
  EXPECT_EQ(EnumeratorLinksMoveNext(none), 0);
  EXPECT_EQ(EnumeratorLinksCurrent(none), nullptr);

  TCorLinks* list = ListOf({"A", "B"});
  void* walk = CorLinksGetEnumerator(list);
  EXPECT_EQ(Count(list), 2);
  ReleaseStrongRef(list);  // the enumerator keeps it
  EXPECT_EQ(EnumeratorLinksCurrent(walk), nullptr);
  std::vector<std::string> names;
  while (EnumeratorLinksMoveNext(walk)) {
    void* current = EnumeratorLinksCurrent(walk);
    names.push_back(NameOf(current));
    ReleaseStrongRef(current);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(EnumeratorLinksCurrent(walk), nullptr);
  EnumeratorLinksReset(walk);
  EXPECT_EQ(EnumeratorLinksMoveNext(walk), 1);
  for (void* w : {none, walk, static_cast<void*>(empty)}) ReleaseStrongRef(w);
}

TEST_F(TListsTest, HandlerListsCountTheirEntries) {
  TFakeClass<1> handlerClass, otherClass;
  THandlerList* list = NewHandlerList();
  void* value = nullptr;
  HandlerListClone(&value, &list);
  EXPECT_EQ(value, list);
  void* handler = handlerClass.New(7);
  HandlerListAddAssign(&value, handler);
  HandlerListAddAssign(&value, handler);  // twice is twice
  HandlerListAddAssign(&value, nullptr);  // nothing
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(Count(handler), 3);
  // Same class and word: removed, every one; another word or class stays.
  void* sameWord = handlerClass.New(7);
  void* otherWord = handlerClass.New(8);
  void* otherKind = otherClass.New(7);
  HandlerListAddAssign(&value, otherWord);
  HandlerListAddAssign(&value, otherKind);
  HandlerListSubAssign(&value, nullptr);
  EXPECT_EQ(list->size(), 4u);
  HandlerListSubAssign(&value, sameWord);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], otherWord);
  EXPECT_EQ(Count(handler), 1);
  // Hook lists remove the object itself only.
  HookListSubAssign(&value, sameWord);
  EXPECT_EQ(list->size(), 2u);
  HookListSubAssign(&value, otherKind);
  EXPECT_EQ(list->size(), 1u);
  HandlerListSubAssign(&value, otherWord);
  EXPECT_TRUE(list->empty());
  HandlerListDestroy(&value);
  HandlerListDestroy(&list);
  for (void* h : {handler, sameWord, otherWord, otherKind}) ReleaseStrongRef(h);
}

// A list ends with the last value that designates it and gives up its
// handlers then; assigning over a value drops what it designated before.
TEST_F(TListsTest, HandlerListsEndWithTheirLastValue) {
  TFakeClass<1> handlerClass;
  const size_t before = LiveHandlerListCount();
  void* handler = handlerClass.New(1);
  void* first = NewHandlerList();
  void* second = nullptr;
  HandlerListClone(&second, &first);
  HandlerListAddAssign(&second, handler);
  EXPECT_EQ(Count(handler), 2);
  HandlerListDestroy(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(LiveHandlerListCount(), before + 1) << "the second value still designates it";
  EXPECT_EQ(Count(handler), 2);

  // Over another list's only value: that list ends, this one lives on in both.
  void* third = NewHandlerList();
  HandlerListAddAssign(&third, handler);
  EXPECT_EQ(Count(handler), 3);
  HandlerListAssign(&third, &second);
  EXPECT_EQ(third, second);
  EXPECT_EQ(Count(handler), 2);
  EXPECT_EQ(LiveHandlerListCount(), before + 1);
  HandlerListAssign(&third, &second);  // onto itself: nothing changes
  HandlerListDestroy(&second);
  EXPECT_EQ(Count(handler), 2);
  HandlerListDestroy(&third);
  EXPECT_EQ(Count(handler), 1);
  EXPECT_EQ(LiveHandlerListCount(), before);
  ReleaseStrongRef(handler);
}

// The runtime's release frees the lists still designated with their
// handlers; a value destroyed afterwards does nothing. The global hook
// lists are not counted.
TEST_F(TListsTest, TheReleaseFreesTheListsLeft) {
  TFakeClass<1> handlerClass;
  void* handler = handlerClass.New(1);
  void* kept = NewHandlerList();
  HandlerListAddAssign(&kept, handler);
  EXPECT_EQ(Count(handler), 2);
  ReleaseHandlerLists();
  EXPECT_EQ(LiveHandlerListCount(), 0u);
  EXPECT_EQ(Count(handler), 1);
  HandlerListDestroy(&kept);

  void* hooks = TextTextHookListValue();
  void* copy = nullptr;
  HandlerListClone(&copy, &hooks);
  HandlerListDestroy(&copy);
  HandlerListDestroy(&hooks);
  EXPECT_EQ(TextTextHookListValue()->size(), 0u);
  HandlerListAddAssign(&copy, handler);  // a destroyed value designates nothing
  EXPECT_EQ(Count(handler), 1);
  ReleaseStrongRef(handler);
}

}  // namespace
