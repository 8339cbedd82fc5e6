// Engine-object wrappers: one cached wrapper per object, fresh ones for
// empty references, the members, the table's class chosen by the table,
// link lists free and live.

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "nemra/runtime/RuntimeFixture.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/ListNatives.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/Enumerators.h"
#include "nemra/runtime/objects/ScriptArrays.h"

namespace {

using TCorObjectsTest = TObjectsTest;

TEST_F(TCorObjectsTest, OneWrapperPerObjectAndAFreshOneForEmptyReferences) {
  void* first = GetCorObjWrapper(scene);
  EXPECT_EQ(Count(first), 2);  // the slot's and ours
  void* second = GetCorObjWrapper(scene);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Count(first), 3);
  EXPECT_EQ(scene.Get()->GetScriptWrapper().Get(), first);
  EXPECT_EQ(LoadAt<void*>(first, 0), CorObjNativeTable());  // no Scene class bound
  ReleaseStrongRef(first);
  ReleaseStrongRef(second);

  void* empty = GetCorObjWrapper(TCorObjRef());
  void* otherEmpty = GetCorObjWrapper(TCorObjRef());
  EXPECT_NE(empty, otherEmpty);
  EXPECT_EQ(Count(empty), 1);
  EXPECT_EQ(LoadAt<void*>(empty, 0), CorObjNativeTable());
  EXPECT_EQ(CorObjId(empty), -1);
  EXPECT_EQ(CorObjTableId(empty), -1);
  EXPECT_EQ(CorObjParentField(empty), -1);
  TScriptString name;
  StringCleanUp(name.Get());
  CorObjName(empty, name.Get());
  EXPECT_EQ(name.Text(), "");
  ReleaseStrongRef(empty);
  ReleaseStrongRef(otherEmpty);
}

TEST_F(TCorObjectsTest, MembersReadTheObject) {
  TCorObjRef hall = NewScene("Hall");
  void* wrapper = GetCorObjWrapper(hall);
  TScriptString name;
  StringCleanUp(name.Get());
  CorObjName(wrapper, name.Get());
  EXPECT_EQ(name.Text(), "Hall");
  EXPECT_EQ(CorObjId(wrapper), hall.GetKey().objectId);
  EXPECT_EQ(CorObjTableId(wrapper), SchemaTable::Scenes);
  EXPECT_EQ(CorObjParentField(wrapper), SchemaId::GameSceneLinks);
  void* parent = CorObjParent(wrapper);
  EXPECT_TRUE(WrapperReference(parent).Equals(game.GetGameObjectRef()));
  EXPECT_EQ(CorObjTableId(parent), -1);  // the game object
  void* game = CorGetGame();
  EXPECT_EQ(game, parent);
  ReleaseStrongRef(game);
  ReleaseStrongRef(parent);
  ReleaseStrongRef(wrapper);
}

TEST_F(TCorObjectsTest, EqualityWithNullsAndEqualKeys) {
  void* a = GetCorObjWrapper(scene);
  void* fresh = NewCorObjWrapper(scene);  // another wrapper of the same object
  void* other = GetCorObjWrapper(NewScene("Other"));
  struct TCase {
    void* a;
    void* b;
    bool eq;
  };
  const TCase cases[] = {{a, fresh, true}, {a, other, false}, {a, nullptr, false},
                         {nullptr, a, false}, {nullptr, nullptr, true}};
  for (const TCase& c : cases) {
    EXPECT_EQ(CorObjEq(c.a, c.b), c.eq ? 1 : 0);
    EXPECT_EQ(CorObjNeq(c.a, c.b), c.eq ? 0 : 1);
  }
  for (void* w : {a, fresh, other}) ReleaseStrongRef(w);
}

// A script class named after the table replaces the native table: its
// virtual function runs for a character's wrapper.
class TTableClassTest : public TRuntimeTest {
 protected:
  TTableClassTest() { InstallNemraRuntime(&game); }
  ~TTableClassTest() override { ReleaseNemraWrappers(); }
  TCorvantineGame game;
};

TEST_F(TTableClassTest, AWrapperDispatchesAsTheClassOfItsTable) {
  ASSERT_TRUE(Compile("class Character { virtual int Kind() { return 7; } }"));
  ClassDef* character = unit.classes.front().get();
  ScriptClassTable().GetOrAdd(character->nameId) = character;
  BindTableClasses(game);
  int slot = -1;
  for (const auto& f : character->functions) {
    if (f && std::string_view(GetInternedName(f->nameId)) == "Kind") slot = f->vtableSlot;
  }
  ASSERT_GT(slot, 0);

  const TCorObjRef butler = game.CreateObject(SchemaTable::Characters, game.GetGameObjectRef(),
                                              SchemaId::GameCharacterLinks, false);
  void* wrapper = GetCorObjWrapper(butler);
  EXPECT_EQ(LoadAt<void*>(wrapper, 0), character->MethodTable(0));
  EXPECT_EQ(CallSlot<int32_t()>(wrapper, slot), 7);
  // Scenes have no class: the native table.
  const TCorObjRef hall = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  void* other = GetCorObjWrapper(hall);
  EXPECT_EQ(LoadAt<void*>(other, 0), CorObjNativeTable());
  ReleaseStrongRef(other);
  // This class does not derive from CorObj, so its destructor would leave
  // the reference: the native table releases it.
  StoreAt<void*>(wrapper, 0, CorObjNativeTable());
  ReleaseStrongRef(wrapper);
  ReleaseNemraWrappers();
  ScriptClassTable().Erase(character->nameId);
}

TEST_F(TCorObjectsTest, ListsBuiltFromArraysSkipNullAndEmptyElements) {
  void* array = NewScriptArray("Scene[]", 8, 4, TArrayElements::Objects);
  TCorObjRef hall = NewScene("Hall");
  StoreAt<void*>(ScriptArrayElements(array), 0, GetCorObjWrapper(scene));
  StoreAt<void*>(ScriptArrayElements(array), 8, nullptr);
  StoreAt<void*>(ScriptArrayElements(array), 16, GetCorObjWrapper(TCorObjRef()));
  StoreAt<void*>(ScriptArrayElements(array), 24, GetCorObjWrapper(hall));
  void* list = CorLinksFromArray(array);
  ASSERT_EQ(CorLinksLen(list), 2);
  EXPECT_EQ(static_cast<TCorLinks*>(list)->fieldId, -1);
  // Adding to a free list changes nothing else; null and empty add nothing.
  void* extra = GetCorObjWrapper(NewScene("Extra"));
  CorLinksAdd(list, extra);
  void* empty = GetCorObjWrapper(TCorObjRef());
  CorLinksAdd(list, nullptr);
  CorLinksAdd(list, empty);
  EXPECT_EQ(CorLinksLen(list), 3);
  for (void* w : {extra, empty, list, array}) ReleaseStrongRef(w);
}

TEST_F(TCorObjectsTest, AddOnALiveListWritesTheField) {
  const TCorObjRef gameObject = game.GetGameObjectRef();
  const int field = SchemaId::GameSceneLinks;
  void* wrapper = GetCorObjWrapper(gameObject);
  std::vector<TCorObjRef> before;
  gameObject.GetSortedLinks(field, before);
  TCorLinks* live = NewCorLinks(before, gameObject, field);
  // A scene that is not linked yet (its parent is the game, not the list).
  TCorObjRef loose = game.CreateObject(SchemaTable::Scenes, gameObject, -1, false);
  void* item = GetCorObjWrapper(loose);
  CorLinksAdd(live, item);
  std::vector<TCorObjRef> after;
  gameObject.GetSortedLinks(field, after);
  EXPECT_EQ(after.size(), before.size() + 1);
  for (void* w : {item, static_cast<void*>(live), wrapper}) ReleaseStrongRef(w);
}

TEST_F(TCorObjectsTest, CachedWrappersGoBeforeTheRegistry) {
  TCorvantineObject* object = scene.Get();
  void* wrapper = GetCorObjWrapper(scene);
  ReleaseStrongRef(wrapper);
  EXPECT_TRUE(object->GetScriptWrapper());
  ReleaseNemraWrappers();
  EXPECT_FALSE(object->GetScriptWrapper());
  EXPECT_EQ(ScriptRegistry(), nullptr);
}

// An object that leaves the data model lets go of its wrapper; a script
// still holding the wrapper keeps an empty object.
TEST_F(TCorObjectsTest, ARemovedObjectLetsGoOfItsWrapper) {
  TCorObjRef hall = NewScene("Hall");
  const TCorObjRef kept = hall;
  void* wrapper = GetCorObjWrapper(hall);
  EXPECT_EQ(Count(wrapper), 2);
  hall.RemoveObject();
  EXPECT_FALSE(kept.Get()->GetScriptWrapper());
  EXPECT_EQ(Count(wrapper), 1);
  EXPECT_EQ(CorObjId(wrapper), -1);
  ReleaseStrongRef(wrapper);
}

}  // namespace
