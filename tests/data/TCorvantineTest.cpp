// Tests of the registry: table names and bad indexes, objects by key and
// name, the game object, new projects and instance numbers.
#include "data/TCorvantine.h"

#include <gtest/gtest.h>

#include "TestRegistry.h"
#include "support/LogCapture.h"

using namespace testreg;

// Two negative indexes are kept apart here: -1 is the game's own entry, reached through "Game" and
// "eGame", while -2 means that no table matched. GetTableObjectCount also answers -1, but for a
// bad index. The lookups run while the array is being filled, so the loop only compares stored
// results.
TEST(TCorvantineTest, TableNamesAndBadIndexes) {
  TTestRegistry registry;
  struct Case {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"plural Game", registry.GetTableIndexByPlural(u"Game", true), -1},
      {"plural", registry.GetTableIndexByPlural(u"Things", true), kThings},
      {"singular", registry.GetTableIndexBySingular(u"Scene", true), kScenes},
      {"singular Game", registry.GetTableIndexBySingular(u"Game", true), -1},
      {"enum", registry.GetTableIndexByEnum(u"eValues", true), kValues},
      {"enum eGame", registry.GetTableIndexByEnum(u"eGame", true), -1},
      {"dictionary id", registry.GetTableIndexById(103, true), kThings},
      {"object count", registry.GetTableObjectCount(kThings), 0},
      {"object count of a bad index", registry.GetTableObjectCount(44), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  {
    TLogCapture log(LOG_WARNING);
    // The last argument decides whether a failed lookup logs: true writes the warning, and false
    // returns the same -2 in silence, as the next block checks.
    EXPECT_EQ(registry.GetTableIndexByPlural(u"Nothing", true), -2);
    EXPECT_TRUE(log.Contains("Invalid table name (plural): Nothing"));
  }
  {
    TLogCapture log(LOG_WARNING);
    EXPECT_EQ(registry.GetTableIndexByPlural(u"Nothing", false), -2);
    EXPECT_EQ(registry.GetTableIndexById(999, false), -2);
    EXPECT_EQ(log.Text(), "");
  }
  EXPECT_EQ(registry.GetTableEnumName(-1, true), "eGame");
  EXPECT_EQ(registry.GetTablePluralName(kScenes, true), "Scenes");
  EXPECT_EQ(registry.GetTableSingularName(kThings, true), "Thing");
  {
    TLogCapture log(LOG_WARNING);
    EXPECT_EQ(registry.GetTableEnumName(44, true), "");
    EXPECT_TRUE(log.Contains("Invalid identifier: 44"));
  }
  EXPECT_EQ(registry.GetTableStructure(44)->GetTableIndex(), -2);
  // These compare pointers, so every bad index tried gets the same placeholder structure, whose
  // own index is -2. A caller can use the result without a null check.
  EXPECT_EQ(registry.GetTableStructure(-2), registry.GetTableStructure(44));
  EXPECT_EQ(registry.GetTableStructure(-1)->GetTableIndex(), -1);
  int dictionaryId = 0;
  {
    TLogCapture log(LOG_ERROR);
    // Unlike GetTableStructure, a bad index gives a null pointer here. The second argument is an
    // output that receives the dictionary id on success, 105 for kValues.
    EXPECT_EQ(registry.GetTypeGroup(9, dictionaryId), nullptr);
    EXPECT_TRUE(log.Contains("catastrophic error TCorvantine::GetTypeGroup"));
  }
  EXPECT_EQ(registry.GetTypeGroup(kValues, dictionaryId), registry.GetTableStructure(kValues));
  EXPECT_EQ(dictionaryId, 105);
}

TEST(TCorvantineTest, ATakenSlotIsRefusedAndTheFirstTableKept) {
  TTestRegistry registry;
  TLogCapture log(LOG_ERROR);
  // The slot kValues is already filled by the registry's own tables, so the call must return false
  // and leave both the old entry and the name lookup as they were.
  EXPECT_FALSE(registry.AddTable(107, kValues, u"eOther", u"Other", u"Others",
                                 new TTableStructure(nullptr, 108, kValues, -1, -1), -1, 0));
  EXPECT_TRUE(log.Contains("TCorvantine::AddTable: table 'eOther' (id: 2) already exists"));
  EXPECT_EQ(registry.GetTable(kValues)->GetDictionaryId(), 105);
  EXPECT_EQ(registry.GetTableIndexByEnum(u"eOther", false), -2);
}

TEST(TCorvantineTest, ObjectsByKeyAndName) {
  TTestRegistry registry;
  // A key is the object id followed by the table index. The game answers to id 1 in table -1, and
  // id -1 in that table finds nothing.
  EXPECT_EQ(registry.FindObject(TObjectKey(1, -1)), registry.GetGameObject());
  EXPECT_EQ(registry.FindObject(TObjectKey(-1, -1)), nullptr);
  // Creating the scene with the game as parent and kGameScenes as list also enters it in that
  // list, which is why the list count is 1 further down.
  TCorObjRef scene = registry.CreateObject(kScenes, TCorObjRef(registry.GetGameObject()), kGameScenes, true);
  scene.SetName(TUtf8Buffer("Attic"));
  TCorObjRef found;
  EXPECT_TRUE(registry.FindObjectByName(kScenes, u"Attic", found));
  EXPECT_TRUE(found.Equals(scene));
  // Index 17 names no table. The search returns false and the creation returns an empty reference,
  // so callers have to test the result.
  EXPECT_FALSE(registry.FindObjectByName(17, u"Attic", found));
  EXPECT_TRUE(registry.CreateObject(17, TCorObjRef(), -1, true).IsEmpty());
  {
    TLogCapture log(LOG_WARNING);
    EXPECT_FALSE(registry.FindObjectRef(TObjectKey(99, kScenes), found, false));
    EXPECT_TRUE(log.Contains("Can't find object 99 in table Scenes"));
  }
  EXPECT_EQ(registry.GetGameObject()->GetListCount(kGameScenes), 1);
  EXPECT_TRUE(registry.GetAnyObjectRef().IsAnyObject());
  EXPECT_TRUE(registry.GetEmptyObjectRef().IsEmpty());
}

TEST(TCorvantineTest, TheGameObjectIsNotRemoved) {
  TTestRegistry registry;
  TCorvantineObject* game = registry.GetGameObject();
  game->SetInt(kGameNumber, 12);
  // The count is read before the handle exists. If it is n here, the handle raises it to n + 1,
  // and the refused removal must still bring it back to n.
  const int count = game->GetRefCount();
  TCorObjRef handle(game);
  {
    TLogCapture log(LOG_ERROR);
    handle.RemoveObject();
    EXPECT_TRUE(log.Contains("The game object cannot be removed"));
  }
  EXPECT_EQ(handle.Get(), nullptr);  // the handle's count was given up all the same
  EXPECT_EQ(game->GetRefCount(), count);
  EXPECT_EQ(registry.FindObject(TObjectKey(1, -1)), game);
  // The refused removal must leave the key alone too: the game is still found under id 1 and has
  // not moved to id -1.
  EXPECT_EQ(registry.FindObject(TObjectKey(-1, -1)), nullptr);
  EXPECT_EQ(game->GetInt(kGameNumber), 12);
}

TEST(TCorvantineTest, NewProjectEmptiesEverythingAndKeepsTheGameObject) {
  TTestRegistry registry;
  TCorvantineObject* game = registry.GetGameObject();
  game->SetInt(kGameNumber, 12);
  TCorObjRef scene(registry.New(kScenes, game, kGameScenes));
  TCorObjRef thing(registry.New(kThings));
  scene.SetLink(kFavourite, thing, false);
  // This makes sure that the link did record a back link, so that the empty check after NewProject
  // proves something.
  EXPECT_FALSE(registry.GetAllBackLinks().empty());
  EXPECT_TRUE(registry.NewProject());
  // The game object is reset in place and not replaced, so pointers to it stay valid. Its number
  // returns from 12 to -1 and its scene list is emptied.
  EXPECT_EQ(registry.GetGameObject(), game);
  EXPECT_EQ(game->GetInt(kGameNumber), -1);
  EXPECT_EQ(game->GetListCount(kGameScenes), 0);
  EXPECT_EQ(std::string(game->GetNameBuffer().CStr()), "Unnamed");
  // Handles held outside the registry are emptied as well, so they do not keep pointing at objects
  // of the old project.
  EXPECT_TRUE(scene.IsEmpty());
  EXPECT_TRUE(thing.IsEmpty());
  EXPECT_TRUE(registry.GetAllBackLinks().empty());
  EXPECT_FALSE(registry.IsModified());
}

TEST(TCorvantineTest, InstanceNumbersCountUp) {
  // The live count is compared with a starting value, since other registries may exist in the
  // process.
  const int live = TCorvantine::GetLiveRegistryCount();
  TTestRegistry a;
  TTestRegistry b;
  EXPECT_EQ(b.GetInstanceNumber(), a.GetInstanceNumber() + 1);
  EXPECT_EQ(TCorvantine::GetLiveRegistryCount(), live + 2);
}
