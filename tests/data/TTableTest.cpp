#include "data/TTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "TestRegistry.h"
#include "data/TXMLWriter.h"
#include "support/LogCapture.h"

using namespace testreg;

namespace {
class TTableTest : public ::testing::Test {
 protected:
  TTestRegistry registry;
  TTable& things = registry.Table(kThings);
};
}  // namespace

TEST_F(TTableTest, FreshIdsAndOrderUnderAParent) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  EXPECT_EQ(a->GetKey(), TObjectKey(0, kThings));
  EXPECT_EQ(b->GetKey().objectId, 1);
  EXPECT_EQ(b->GetOrder(), 1);
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantineObject* c0 = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* c1 = registry.New(kThings, scene, kSceneThings);
  EXPECT_EQ(c0->GetOrder(), 0);
  c1->SetOrder(5);
  TCorvantineObject* c2 = registry.New(kThings, scene, kSceneThings);
  EXPECT_EQ(c2->GetOrder(), 6);
  EXPECT_EQ(c2->GetParent(), scene);
  EXPECT_EQ(c2->GetParentFieldId(), kSceneThings);
}

TEST_F(TTableTest, RemovingTheMiddleObjectKeepsLookupsRight) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  TCorvantineObject* c = registry.New(kThings);
  EXPECT_TRUE(things.RemoveObject(b, true));
  EXPECT_EQ(things.GetObjectCount(), 2);
  EXPECT_EQ(things.FindObject(TObjectKey(2, kThings)), c);
  EXPECT_EQ(things.FindObject(TObjectKey(0, kThings)), a);
  EXPECT_EQ(things.FindObject(TObjectKey(1, kThings)), nullptr);
  int position = -1;
  EXPECT_TRUE(things.FindPositionById(c->GetKey(), position));
  EXPECT_EQ(position, 1);
  TCorvantineObject* at = nullptr;
  EXPECT_FALSE(things.GetObjectAt(2, at));
  EXPECT_FALSE(things.RemoveObject(nullptr, true));
}

TEST_F(TTableTest, InsertedAndLoadedIdsKeepTheListSorted) {
  registry.New(kThings);               // 0
  things.RaiseNextId(9);               // next id 10
  EXPECT_NE(things.InsertObject(TObjectKey(5, kThings), 1), nullptr);
  EXPECT_EQ(things.InsertObject(TObjectKey(5, kThings), 1), nullptr);
  EXPECT_NE(things.AddLoadedObject(3), nullptr);  // below the last id: sorted place
  EXPECT_NE(things.AddLoadedObject(12), nullptr);
  std::vector<int> ids;
  for (int i = 0; i < things.GetObjectCount(); ++i) {
    TCorvantineObject* object = nullptr;
    things.GetObjectAt(i, object);
    ids.push_back(object->GetKey().objectId);
  }
  EXPECT_EQ(ids, (std::vector<int>{0, 3, 5, 12}));
  for (int id : ids) EXPECT_NE(things.FindObject(TObjectKey(id, kThings)), nullptr) << id;
  TCorvantineObject* five = things.FindObject(TObjectKey(5, kThings));
  EXPECT_TRUE(things.RemoveObject(things.FindObject(TObjectKey(3, kThings)), true));
  EXPECT_EQ(things.FindObject(TObjectKey(5, kThings)), five);  // the later positions moved down
}

TEST_F(TTableTest, LoadedObjectsWithBadIdsAreRefused) {
  ASSERT_NE(things.AddLoadedObject(4), nullptr);
  TLogCapture log(LOG_ERROR);
  EXPECT_EQ(things.AddLoadedObject(4), nullptr);
  EXPECT_EQ(things.AddLoadedObject(-3), nullptr);
  EXPECT_EQ(things.GetObjectCount(), 1);
  EXPECT_TRUE(log.Contains("duplicate id 4"));
  EXPECT_TRUE(log.Contains("invalid id -3"));
  TCorvantineObject* four = things.FindObject(TObjectKey(4, kThings));
  EXPECT_TRUE(things.RemoveObject(four, true));
  EXPECT_EQ(things.GetObjectCount(), 0);
}

TEST_F(TTableTest, IdsContinueWithoutRepeatsAfterTheCounterRunsOut) {
  things.RaiseNextId(kMaxObjectId - 1);
  TCorvantineObject* last = registry.New(kThings);
  EXPECT_EQ(last->GetKey().objectId, kMaxObjectId);
  TCorvantineObject* zero = things.InsertObject(TObjectKey(0, kThings), 0);
  TLogCapture log(LOG_INFO);
  things.RaiseNextId(kMaxObjectId);
  TCorvantineObject* wrapped = registry.New(kThings);
  EXPECT_TRUE(log.Contains("index resetted"));
  EXPECT_NE(wrapped->GetKey().objectId, zero->GetKey().objectId);
  EXPECT_NE(wrapped->GetKey().objectId, last->GetKey().objectId);
  EXPECT_EQ(things.FindObject(wrapped->GetKey()), wrapped);
  EXPECT_EQ(things.FindObject(last->GetKey()), last);
}

TEST_F(TTableTest, LoadedIdsAtTheTopOfTheIntRangeLeaveTheCounterRunOut) {
  struct Case {
    const char* what;
    std::function<TCorvantineObject*(int)> add;
  } cases[] = {
      {"loaded", [this](int id) { return things.AddLoadedObject(id); }},
      {"inserted", [this](int id) { return things.InsertObject(TObjectKey(id, kThings), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    things.Clear();
    TCorvantineObject* top = c.add(std::numeric_limits<int>::max());
    ASSERT_NE(top, nullptr);
    TCorvantineObject* high = c.add(kMaxObjectId + 5);
    ASSERT_NE(high, nullptr);
    TLogCapture log(LOG_INFO);
    TCorvantineObject* fresh = registry.New(kThings);
    EXPECT_TRUE(log.Contains("index resetted"));
    EXPECT_EQ(fresh->GetKey().objectId, 0);
    EXPECT_EQ(things.FindObject(top->GetKey()), top);
    EXPECT_EQ(things.FindObject(high->GetKey()), high);
    EXPECT_EQ(things.FindObject(fresh->GetKey()), fresh);
  }
}

TEST_F(TTableTest, NameIndexFollowsCreationsAndRenames) {
  TCorvantineObject* a = registry.New(kThings);
  a->SetName(TUtf8Buffer("Bottle"));
  TCorObjRef found;
  EXPECT_TRUE(things.FindObjectByName(u"Bottle", found));
  EXPECT_EQ(found.Get(), a);
  TCorvantineObject* b = registry.New(kThings);
  TCorvantineObject* c = registry.New(kThings);
  b->SetName(TUtf8Buffer("Anchor"));
  c->SetName(TUtf8Buffer("Anchor"));
  EXPECT_TRUE(things.FindObjectByName(u"Anchor", found));
  int pb = -1, pc = -1;
  EXPECT_TRUE(things.FindNamePosition(u"Anchor", b->GetKey(), pb));
  EXPECT_TRUE(things.FindNamePosition(u"Anchor", c->GetKey(), pc));
  EXPECT_NE(pb, pc);
  a->SetName(TUtf8Buffer("Zebra"));
  EXPECT_FALSE(things.FindObjectByName(u"Bottle", found));
  EXPECT_TRUE(things.FindObjectByName(u"Zebra", found));
  EXPECT_EQ(found.Get(), a);
  EXPECT_FALSE(things.FindObjectByName(u"", found));
  EXPECT_TRUE(things.RemoveObject(b, true));
  EXPECT_TRUE(things.FindObjectByName(u"Anchor", found));
  EXPECT_EQ(found.Get(), c);
}

TEST_F(TTableTest, SiblingMoves) {
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantineObject* a = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* b = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* c = registry.New(kThings, scene, kSceneThings);
  EXPECT_FALSE(things.MoveObjectUp(a));
  EXPECT_FALSE(things.MoveObjectDown(c));
  EXPECT_FALSE(things.MoveObjectToBack(c));
  EXPECT_TRUE(things.MoveObjectToFront(c));
  EXPECT_EQ(c->GetOrder(), 0);
  EXPECT_EQ(a->GetOrder(), 1);
  EXPECT_EQ(b->GetOrder(), 2);
  EXPECT_TRUE(things.MoveObjectToBack(c));
  EXPECT_EQ(c->GetOrder(), 2);
  EXPECT_TRUE(things.MoveObjectDown(a));
  EXPECT_EQ(a->GetOrder(), 1);
  EXPECT_EQ(b->GetOrder(), 0);
  TCorvantineObject* loose = registry.New(kThings);
  EXPECT_FALSE(things.MoveObjectUp(loose));
  b->SetOrder(a->GetOrder());
  TLogCapture log(LOG_ERROR);
  EXPECT_TRUE(things.MoveObjectUp(b) || things.MoveObjectDown(b));
  EXPECT_TRUE(log.Contains("Object order is identical."));
}

TEST_F(TTableTest, ActiveObjects) {
  TCorvantineObject* thing = registry.New(kThings);
  TCorObjRef active = registry.CreateActiveObject(kActive, TCorObjRef(thing));
  EXPECT_EQ(registry.GetActiveObjectRef(kActive, thing->GetKey()).Get(), active.Get());
  EXPECT_TRUE(registry.GetActiveObjectRef(kActive, TObjectKey(42, kThings)).IsEmpty());
  TLogCapture log(LOG_WARNING);
  EXPECT_EQ(things.GetActiveObject(thing->GetKey()), nullptr);
  EXPECT_TRUE(log.Contains("does not store active objects"));
}

TEST_F(TTableTest, WriteSkipsTemporaryObjectsAndCarriesTheNextId) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  a->SetName(TUtf8Buffer("Kept"));
  b->SetName(TUtf8Buffer("Gone"));
  b->SetTemporary(true);
  TXMLStringWriter writer;
  writer.SetVersions(203, 203);
  registry.GetTableStructure(kThings)->SelectSerializedFields(TFieldSelection::SkipExtra);
  EXPECT_TRUE(things.Write(writer));
  const std::string xml(reinterpret_cast<const char*>(writer.GetBuffer().GetData()), writer.GetBuffer().GetLength());
  EXPECT_NE(xml.find("newId=\"2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("name=\"Kept\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Gone"), std::string::npos) << xml;
}

TEST_F(TTableTest, ClearReleasesEveryObject) {
  TCorObjRef held(registry.New(kThings));
  registry.New(kThings);
  things.Clear();
  EXPECT_EQ(things.GetObjectCount(), 0);
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_EQ(held.Get()->GetRefCount(), 1);
  EXPECT_EQ(registry.New(kThings)->GetKey().objectId, 0);
}

TEST_F(TTableTest, CopiedNamesKeepTheNameIndexSorted) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  TCorvantineObject* c = registry.New(kThings);
  a->SetName(TUtf8Buffer("Alpha"));
  b->SetName(TUtf8Buffer("Beta"));
  c->SetName(TUtf8Buffer("Gamma"));
  TCorObjRef found;
  ASSERT_TRUE(things.FindObjectByName(u"Beta", found));  // builds the index
  a->CopyValuesFrom(*c, false);                          // a is now "Gamma" too
  EXPECT_TRUE(things.FindObjectByName(u"Beta", found));
  EXPECT_EQ(found.Get(), b);
  int position = -1;
  EXPECT_TRUE(things.FindNamePosition(u"Gamma", a->GetKey(), position));
  EXPECT_FALSE(things.FindObjectByName(u"Alpha", found));
}

TEST_F(TTableTest, RandomCreationsInsertionsAndRemovalsKeepListAndIndexInStep) {
  std::set<int> model;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int step = 0; step < 2000; ++step) {
    const uint32_t r = next();
    if (r % 3 == 0) {
      model.insert(registry.New(kThings)->GetKey().objectId);
    } else if (r % 3 == 1) {
      const int id = static_cast<int>(next() % 3000);
      const bool known = model.count(id) != 0;
      EXPECT_EQ(things.AddLoadedObject(id) != nullptr, !known && id >= 0);
      if (!known) model.insert(id);
    } else if (!model.empty()) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(next() % model.size()));
      EXPECT_TRUE(things.RemoveObject(things.FindObject(TObjectKey(*it, kThings)), true));
      model.erase(it);
    }
  }
  ASSERT_EQ(things.GetObjectCount(), static_cast<int>(model.size()));
  int position = 0;
  for (int id : model) {
    TCorvantineObject* at = nullptr;
    ASSERT_TRUE(things.GetObjectAt(position, at));
    EXPECT_EQ(at->GetKey().objectId, id);
    int found = -1;
    EXPECT_TRUE(things.FindPositionById(TObjectKey(id, kThings), found));
    EXPECT_EQ(found, position);
    ++position;
  }
}

// Objects behind an insertion or removal move by one place; their index
// entries follow them, whether few move (near the end) or many (near the front).
TEST_F(TTableTest, InsertionsAndRemovalsAnywhereInALargeTableKeepTheIndexInSync) {
  TLogCapture log(LOG_MAX);
  std::set<int> model;
  for (int i = 0; i < 3000; ++i) model.insert(registry.New(kThings)->GetKey().objectId);
  for (int id : {0, 1, 2, 1500, 2990, 2995, 2999}) {
    ASSERT_TRUE(things.RemoveObject(things.FindObject(TObjectKey(id, kThings)), true)) << id;
    model.erase(id);
  }
  for (int id : {1, 2995, 0, 1500}) {
    ASSERT_NE(things.InsertObject(TObjectKey(id, kThings), id), nullptr) << id;
    model.insert(id);
  }
  model.insert(registry.New(kThings)->GetKey().objectId);
  ASSERT_EQ(things.GetObjectCount(), static_cast<int>(model.size()));
  int position = 0;
  for (int id : model) {
    TCorvantineObject* at = nullptr;
    ASSERT_TRUE(things.GetObjectAt(position, at));
    EXPECT_EQ(at->GetKey().objectId, id);
    EXPECT_EQ(things.FindObject(TObjectKey(id, kThings)), at);
    ++position;
  }
  EXPECT_EQ(log.Count("not in sync"), 0);
}
