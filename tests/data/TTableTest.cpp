// Tests of TTable: ids and orders, removals, loaded ids, the name index,
// sibling moves and active objects.
#include "data/TTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "TestRegistry.h"
#include "data/TXMLWriter.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace testreg;

namespace {
// Gives each test a fresh registry and a shortcut to its table of things. The registry has to be
// declared before the reference, because members are initialised in order of declaration and the
// reference is taken from the registry.
class TTableTest : public ::testing::Test {
 protected:
  TTestRegistry m_registry;
  TTable& m_things = m_registry.Table(kThings);
};
}  // namespace

// Ids count per table, orders per list of siblings: c0 is the third thing but the first child of
// its scene, so its order is 0. A new child goes one above the highest order, not to the number of
// siblings: after c1 is set to 5, c2 gets 6 and not 2.
TEST_F(TTableTest, FreshIdsAndOrderUnderAParent) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  EXPECT_EQ(a->GetKey(), TObjectKey(0, kThings));
  EXPECT_EQ(b->GetKey().objectId, 1);
  EXPECT_EQ(b->GetOrder(), 1);
  TCorvantineObject* scene = m_registry.New(kScenes);
  TCorvantineObject* c0 = m_registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* c1 = m_registry.New(kThings, scene, kSceneThings);
  EXPECT_EQ(c0->GetOrder(), 0);
  c1->SetOrder(5);
  TCorvantineObject* c2 = m_registry.New(kThings, scene, kSceneThings);
  EXPECT_EQ(c2->GetOrder(), 6);
  EXPECT_EQ(c2->GetParent(), scene);
  EXPECT_EQ(c2->GetParentFieldId(), kSceneThings);
}

// Removing b moves c from position 2 to 1 while its id stays 2, so ids and positions no longer
// match and lookups by id must follow the shift.
TEST_F(TTableTest, RemovingTheMiddleObjectKeepsLookupsRight) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  TCorvantineObject* c = m_registry.New(kThings);
  EXPECT_TRUE(m_things.RemoveObject(b, true));
  EXPECT_EQ(m_things.GetObjectCount(), 2);
  EXPECT_EQ(m_things.FindObject(TObjectKey(2, kThings)), c);
  EXPECT_EQ(m_things.FindObject(TObjectKey(0, kThings)), a);
  EXPECT_EQ(m_things.FindObject(TObjectKey(1, kThings)), nullptr);
  int position = -1;
  EXPECT_TRUE(m_things.FindPositionById(c->GetKey(), position));
  EXPECT_EQ(position, 1);
  TCorvantineObject* at = nullptr;
  // Position 2 was valid before the removal and is now past the end.
  EXPECT_FALSE(m_things.GetObjectAt(2, at));
  EXPECT_FALSE(m_things.RemoveObject(nullptr, true));
}

// The counter is raised first so that ids 3 and 5 are below it and unused. An insertion with a
// taken id returns null and adds nothing.
TEST_F(TTableTest, InsertedAndLoadedIdsKeepTheListSorted) {
  m_registry.New(kThings);  // 0
  m_things.RaiseNextId(9);  // next id 10
  EXPECT_NE(m_things.InsertObject(TObjectKey(5, kThings), 1), nullptr);
  EXPECT_EQ(m_things.InsertObject(TObjectKey(5, kThings), 1), nullptr);
  EXPECT_NE(m_things.AddLoadedObject(3), nullptr);  // below the last id: sorted place
  EXPECT_NE(m_things.AddLoadedObject(12), nullptr);
  std::vector<int> ids;
  for (int i = 0; i < m_things.GetObjectCount(); ++i) {
    TCorvantineObject* object = nullptr;
    m_things.GetObjectAt(i, object);
    ids.push_back(object->GetKey().objectId);
  }
  EXPECT_EQ(ids, (std::vector<int>{0, 3, 5, 12}));
  for (int id : ids) EXPECT_NE(m_things.FindObject(TObjectKey(id, kThings)), nullptr) << id;
  TCorvantineObject* five = m_things.FindObject(TObjectKey(5, kThings));
  EXPECT_TRUE(m_things.RemoveObject(m_things.FindObject(TObjectKey(3, kThings)), true));
  // Id 5 moves from position 2 to 1 when 3 goes, and must still lead to the same object.
  EXPECT_EQ(m_things.FindObject(TObjectKey(5, kThings)), five);  // the later positions moved down
}

// A refused object must leave no trace: the count stays 1, and id 4 still finds the first object,
// which can then be removed as usual.
TEST_F(TTableTest, LoadedObjectsWithBadIdsAreRefused) {
  ASSERT_NE(m_things.AddLoadedObject(4), nullptr);
  TLogCapture log(LOG_ERROR);
  EXPECT_EQ(m_things.AddLoadedObject(4), nullptr);
  EXPECT_EQ(m_things.AddLoadedObject(-3), nullptr);
  EXPECT_EQ(m_things.GetObjectCount(), 1);
  EXPECT_TRUE(log.Contains("duplicate id 4"));
  EXPECT_TRUE(log.Contains("invalid id -3"));
  TCorvantineObject* four = m_things.FindObject(TObjectKey(4, kThings));
  EXPECT_TRUE(m_things.RemoveObject(four, true));
  EXPECT_EQ(m_things.GetObjectCount(), 0);
}

TEST_F(TTableTest, IdsContinueWithoutRepeatsAfterTheCounterRunsOut) {
  // The next id is one above the value given, so this leaves kMaxObjectId itself as the last fresh
  // id.
  m_things.RaiseNextId(kMaxObjectId - 1);
  TCorvantineObject* last = m_registry.New(kThings);
  EXPECT_EQ(last->GetKey().objectId, kMaxObjectId);
  // Id 0 is occupied on purpose: a counter that simply started again from 0 would give out an id
  // already in use.
  TCorvantineObject* zero = m_things.InsertObject(TObjectKey(0, kThings), 0);
  TLogCapture log(LOG_INFO);
  // This pushes the counter past the limit, so the next creation has to look for a free id and
  // logs that it did.
  m_things.RaiseNextId(kMaxObjectId);
  TCorvantineObject* wrapped = m_registry.New(kThings);
  EXPECT_TRUE(log.Contains("index resetted"));
  EXPECT_NE(wrapped->GetKey().objectId, zero->GetKey().objectId);
  EXPECT_NE(wrapped->GetKey().objectId, last->GetKey().objectId);
  EXPECT_EQ(m_things.FindObject(wrapped->GetKey()), wrapped);
  EXPECT_EQ(m_things.FindObject(last->GetKey()), last);
}

// One more than the highest int would overflow, so the table must treat the counter as run out
// instead of adding to it. Loaded and inserted ids may lie above kMaxObjectId, but a fresh id may
// not, so the new object takes the free id 0.
TEST_F(TTableTest, LoadedIdsAtTheTopOfTheIntRangeLeaveTheCounterRunOut) {
  struct Case {
    const char* what;
    std::function<TCorvantineObject*(int)> add;
  } cases[] = {
      {"loaded", [this](int id) { return m_things.AddLoadedObject(id); }},
      {"inserted", [this](int id) { return m_things.InsertObject(TObjectKey(id, kThings), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clear also starts the counter again, so the message expected in the second case has to come
    // from that case's own ids.
    m_things.Clear();
    TCorvantineObject* top = c.add(std::numeric_limits<int>::max());
    ASSERT_NE(top, nullptr);
    TCorvantineObject* high = c.add(kMaxObjectId + 5);
    ASSERT_NE(high, nullptr);
    TLogCapture log(LOG_INFO);
    TCorvantineObject* fresh = m_registry.New(kThings);
    EXPECT_TRUE(log.Contains("index resetted"));
    EXPECT_EQ(fresh->GetKey().objectId, 0);
    EXPECT_EQ(m_things.FindObject(top->GetKey()), top);
    EXPECT_EQ(m_things.FindObject(high->GetKey()), high);
    EXPECT_EQ(m_things.FindObject(fresh->GetKey()), fresh);
  }
}

// The index must drop the old name on a rename, since otherwise "Bottle" would still lead to the
// object now called "Zebra". Names need not be unique: equal ones have an entry each, told apart
// by the object's key.
TEST_F(TTableTest, NameIndexFollowsCreationsAndRenames) {
  TCorvantineObject* a = m_registry.New(kThings);
  a->SetName(TUtf8Buffer("Bottle"));
  TCorObjRef found;
  EXPECT_TRUE(m_things.FindObjectByName(u"Bottle", found));
  EXPECT_EQ(found.Get(), a);
  TCorvantineObject* b = m_registry.New(kThings);
  TCorvantineObject* c = m_registry.New(kThings);
  b->SetName(TUtf8Buffer("Anchor"));
  c->SetName(TUtf8Buffer("Anchor"));
  EXPECT_TRUE(m_things.FindObjectByName(u"Anchor", found));
  int pb = -1, pc = -1;
  // Both objects share a name, so the key must pick the right entry among equals. Equal positions
  // would mean one of them has none of its own.
  EXPECT_TRUE(m_things.FindNamePosition(u"Anchor", b->GetKey(), pb));
  EXPECT_TRUE(m_things.FindNamePosition(u"Anchor", c->GetKey(), pc));
  EXPECT_NE(pb, pc);
  a->SetName(TUtf8Buffer("Zebra"));
  EXPECT_FALSE(m_things.FindObjectByName(u"Bottle", found));
  EXPECT_TRUE(m_things.FindObjectByName(u"Zebra", found));
  EXPECT_EQ(found.Get(), a);
  // An empty name finds nothing.
  EXPECT_FALSE(m_things.FindObjectByName(u"", found));
  EXPECT_TRUE(m_things.RemoveObject(b, true));
  EXPECT_TRUE(m_things.FindObjectByName(u"Anchor", found));
  // Removing b must take out b's entry and not the other one with the same name.
  EXPECT_EQ(found.Get(), c);
}

// Moves renumber the siblings and return false when the object is already at that end. From a0 b1
// c2, c to the front gives c0 a1 b2, c to the back restores a0 b1 c2, and a down swaps it with b
// to give b0 a1 c2.
TEST_F(TTableTest, SiblingMoves) {
  TCorvantineObject* scene = m_registry.New(kScenes);
  TCorvantineObject* a = m_registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* b = m_registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* c = m_registry.New(kThings, scene, kSceneThings);
  EXPECT_FALSE(m_things.MoveObjectUp(a));
  EXPECT_FALSE(m_things.MoveObjectDown(c));
  EXPECT_FALSE(m_things.MoveObjectToBack(c));
  EXPECT_TRUE(m_things.MoveObjectToFront(c));
  EXPECT_EQ(c->GetOrder(), 0);
  EXPECT_EQ(a->GetOrder(), 1);
  EXPECT_EQ(b->GetOrder(), 2);
  EXPECT_TRUE(m_things.MoveObjectToBack(c));
  EXPECT_EQ(c->GetOrder(), 2);
  EXPECT_TRUE(m_things.MoveObjectDown(a));
  EXPECT_EQ(a->GetOrder(), 1);
  EXPECT_EQ(b->GetOrder(), 0);
  TCorvantineObject* loose = m_registry.New(kThings);
  // An object without a parent link has no siblings to move among.
  EXPECT_FALSE(m_things.MoveObjectUp(loose));
  // Now a and b both have order 1, so swapping their orders would change nothing. Which of the two
  // counts as first is left open, so the test tries up and, if that returns false, down; one of
  // them must meet the tie, log it and still succeed.
  b->SetOrder(a->GetOrder());
  TLogCapture log(LOG_ERROR);
  EXPECT_TRUE(m_things.MoveObjectUp(b) || m_things.MoveObjectDown(b));
  EXPECT_TRUE(log.Contains("Object order is identical."));
}

// An active object is found through the key of the object it was created for, here the thing, and
// not through its own. An unknown key gives an empty reference, while asking a table of ordinary
// objects gives null and a warning.
TEST_F(TTableTest, ActiveObjects) {
  TCorvantineObject* thing = m_registry.New(kThings);
  TCorObjRef active = m_registry.CreateActiveObject(kActive, TCorObjRef(thing));
  EXPECT_EQ(m_registry.GetActiveObjectRef(kActive, thing->GetKey()).Get(), active.Get());
  EXPECT_TRUE(m_registry.GetActiveObjectRef(kActive, TObjectKey(42, kThings)).IsEmpty());
  TLogCapture log(LOG_WARNING);
  EXPECT_EQ(m_things.GetActiveObject(thing->GetKey()), nullptr);
  EXPECT_TRUE(log.Contains("does not store active objects"));
}

// The temporary b has id 1 and is not written, yet the stored next id is 2: the counter is saved
// as it stands and not worked out from the objects in the file.
TEST_F(TTableTest, WriteSkipsTemporaryObjectsAndCarriesTheNextId) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  a->SetName(TUtf8Buffer("Kept"));
  b->SetName(TUtf8Buffer("Gone"));
  b->SetTemporary(true);
  TXMLStringWriter writer;
  writer.SetVersions(203, 203);
  m_registry.GetTableStructure(kThings)->SelectSerializedFields(TFieldSelection::SkipExtra);
  EXPECT_TRUE(m_things.Write(writer));
  const std::string xml(reinterpret_cast<const char*>(writer.GetBuffer().GetData()), writer.GetBuffer().GetLength());
  EXPECT_NE(xml.find("newId=\"2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("name=\"Kept\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Gone"), std::string::npos) << xml;
}

// The table gives up its reference, so the count of the held object falls to 1. The outside
// reference then reports itself empty although Get still returns the object, so IsEmpty is no test
// for a null pointer.
TEST_F(TTableTest, ClearReleasesEveryObject) {
  TCorObjRef held(m_registry.New(kThings));
  m_registry.New(kThings);
  m_things.Clear();
  EXPECT_EQ(m_things.GetObjectCount(), 0);
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_EQ(held.Get()->GetRefCount(), 1);
  // The counter is cleared along with the objects, so ids begin again at 0.
  EXPECT_EQ(m_registry.New(kThings)->GetKey().objectId, 0);
}

TEST_F(TTableTest, CopiedNamesKeepTheNameIndexSorted) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  TCorvantineObject* c = m_registry.New(kThings);
  a->SetName(TUtf8Buffer("Alpha"));
  b->SetName(TUtf8Buffer("Beta"));
  c->SetName(TUtf8Buffer("Gamma"));
  TCorObjRef found;
  ASSERT_TRUE(m_things.FindObjectByName(u"Beta", found));  // builds the index
  // The copy changes the name without a call of SetName by the test. If the index missed it, a
  // would stay in the first place under the name "Gamma", ahead of "Beta", and the index would no
  // longer be sorted.
  a->CopyValuesFrom(*c, false);                            // a is now "Gamma" too
  EXPECT_TRUE(m_things.FindObjectByName(u"Beta", found));
  EXPECT_EQ(found.Get(), b);
  int position = -1;
  EXPECT_TRUE(m_things.FindNamePosition(u"Gamma", a->GetKey(), position));
  EXPECT_FALSE(m_things.FindObjectByName(u"Alpha", found));
}

// Runs random steps on the table and on a std::set of ids, which iterates in ascending order and
// so gives the position each id should have. The seed is fixed, so a failure repeats with the same
// steps.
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
      // If New gave out an id already in use, the set would not grow but the table would, and the
      // counts compared at the end would differ.
      model.insert(m_registry.New(kThings)->GetKey().objectId);
    } else if (r % 3 == 1) {
      const int id = static_cast<int>(next() % 3000);
      const bool known = model.count(id) != 0;
      // A known id must be refused and must leave the table unchanged, so the set is left alone as
      // well.
      EXPECT_EQ(m_things.AddLoadedObject(id) != nullptr, !known && id >= 0);
      if (!known) model.insert(id);
    } else if (!model.empty()) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(next() % model.size()));
      EXPECT_TRUE(m_things.RemoveObject(m_things.FindObject(TObjectKey(*it, kThings)), true));
      model.erase(it);
    }
  }
  ASSERT_EQ(m_things.GetObjectCount(), static_cast<int>(model.size()));
  int position = 0;
  for (int id : model) {
    TCorvantineObject* at = nullptr;
    ASSERT_TRUE(m_things.GetObjectAt(position, at));
    EXPECT_EQ(at->GetKey().objectId, id);
    int found = -1;
    EXPECT_TRUE(m_things.FindPositionById(TObjectKey(id, kThings), found));
    EXPECT_EQ(found, position);
    ++position;
  }
}

// A table filled in ascending, gapless ids finds its objects by place alone,
// without index entries; whatever breaks the run (gaps, insertions before the
// end, removals anywhere, holes closed by reads, a cleared table), every id
// is found where a plain sorted list has it, absent ids are not found, and
// the index never falls out of step with the list.
TEST_F(TTableTest, GaplessIdsAndEverythingThatBreaksTheRunFindAsAPlainSortedList) {
  // The capture takes every level, so that a message about index and list being out of step is
  // counted however low its level is.
  TLogCapture log(LOG_MAX);
  uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 6; ++round) {
    m_things.Clear();
    std::set<int> model;
    // Loaded ids from a base that differs per round, gapless at first.
    const int base = round * 37;
    const int run = 200 + static_cast<int>(next() % 400);
    for (int i = 0; i < run; ++i) {
      ASSERT_NE(m_things.AddLoadedObject(base + i), nullptr);
      model.insert(base + i);
    }
    for (int step = 0; step < 700; ++step) {
      const uint32_t r = next() % 10;
      // The range goes 300 past the loaded run, so both present and absent ids come up, and some
      // insertions land beyond the end.
      const int id = static_cast<int>(next() % static_cast<uint32_t>(base + run + 300));
      // Out of ten, two steps create, two insert, three remove, one reads by position and two look
      // up an id. When the set is empty, the steps for removing and reading fall through to the
      // lookup, which also avoids a remainder by zero.
      if (r < 2) {
        model.insert(m_registry.New(kThings)->GetKey().objectId);  // at the end
      } else if (r < 4) {
        const bool known = model.count(id) != 0;
        EXPECT_EQ(m_things.InsertObject(TObjectKey(id, kThings), id) != nullptr, !known) << id;
        model.insert(id);
      } else if (r < 7 && !model.empty()) {
        auto it = model.begin();
        std::advance(it, static_cast<long>(next() % model.size()));
        ASSERT_TRUE(m_things.RemoveObject(m_things.FindObject(TObjectKey(*it, kThings)), true)) << *it;
        model.erase(it);
      } else if (r < 8 && !model.empty()) {
        // A read by position closes the holes.
        const size_t at = next() % model.size();
        TCorvantineObject* object = nullptr;
        ASSERT_TRUE(m_things.GetObjectAt(static_cast<int>(at), object));
        EXPECT_EQ(object->GetKey().objectId, *std::next(model.begin(), static_cast<long>(at)));
      } else {
        TCorvantineObject* found = m_things.FindObject(TObjectKey(id, kThings));
        EXPECT_EQ(found != nullptr, model.count(id) != 0) << id;
        if (found) { EXPECT_EQ(found->GetKey().objectId, id); }
      }
      ASSERT_EQ(m_things.GetObjectCount(), static_cast<int>(model.size()));
    }
    // Looks up every id in the range, absent ones too, before the position reads further down have
    // a chance to close holes left by the last steps.
    for (int id = 0; id < base + run + 400; ++id) {
      TCorvantineObject* found = m_things.FindObject(TObjectKey(id, kThings));
      ASSERT_EQ(found != nullptr, model.count(id) != 0) << "round " << round << " id " << id;
      if (found) { EXPECT_EQ(found->GetKey().objectId, id); }
    }
    int position = 0;
    // Positions must run without gaps through the ascending ids, whatever mix of holes and
    // insertions came before.
    for (int id : model) {
      int found = -1;
      EXPECT_TRUE(m_things.FindPositionById(TObjectKey(id, kThings), found));
      EXPECT_EQ(found, position++);
    }
  }
  EXPECT_EQ(log.Count("not in sync"), 0);
}

// Objects behind an insertion or removal move by one place; their index
// entries follow them, whether few move (near the end) or many (near the front).
TEST_F(TTableTest, InsertionsAndRemovalsAnywhereInALargeTableKeepTheIndexInSync) {
  TLogCapture log(LOG_MAX);
  std::set<int> model;
  for (int i = 0; i < 3000; ++i) model.insert(m_registry.New(kThings)->GetKey().objectId);
  // The ids cover the front, the middle and the end, so that many entries move for some removals
  // and few for others.
  for (int id : {0, 1, 2, 1500, 2990, 2995, 2999}) {
    ASSERT_TRUE(m_things.RemoveObject(m_things.FindObject(TObjectKey(id, kThings)), true)) << id;
    model.erase(id);
  }
  // Id 1 comes back before 0 does, so it first goes to the very front, and 0 is then inserted
  // ahead of it.
  for (int id : {1, 2995, 0, 1500}) {
    ASSERT_NE(m_things.InsertObject(TObjectKey(id, kThings), id), nullptr) << id;
    model.insert(id);
  }
  model.insert(m_registry.New(kThings)->GetKey().objectId);
  ASSERT_EQ(m_things.GetObjectCount(), static_cast<int>(model.size()));
  int position = 0;
  for (int id : model) {
    TCorvantineObject* at = nullptr;
    ASSERT_TRUE(m_things.GetObjectAt(position, at));
    EXPECT_EQ(at->GetKey().objectId, id);
    // Lookup by id must reach the same object as the read by position just before, so an index
    // entry that is off by one place fails here.
    EXPECT_EQ(m_things.FindObject(TObjectKey(id, kThings)), at);
    ++position;
  }
  EXPECT_EQ(log.Count("not in sync"), 0);
}

// Removals leave holes that later reads close: in any order of removals, with
// reads by position, by id and in order between them, the table answers as a
// plain sorted list of the remaining objects does.
TEST_F(TTableTest, RemovalsInAnyOrderAnswerAsAPlainSortedList) {
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 4; ++round) {
    // A vector is enough because ids keep rising: appending each new one keeps it ascending, in
    // this round and after the earlier ones.
    std::vector<int> model;  // ascending ids, as the list should hold them
    for (int i = 0; i < 600; ++i) model.push_back(m_registry.New(kThings)->GetKey().objectId);
    std::vector<int> order = model;
    // Round 0 removes from the front, round 1 from the back, and the last two in a shuffled order,
    // where each place from the end swaps with a random one at or before it.
    if (round == 1) std::reverse(order.begin(), order.end());
    if (round >= 2) {
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next() % i]);
    }
    for (size_t step = 0; step < order.size(); ++step) {
      const int id = order[step];
      ASSERT_TRUE(m_things.RemoveObject(m_things.FindObject(TObjectKey(id, kThings)), true)) << id;
      model.erase(std::find(model.begin(), model.end(), id));
      ASSERT_EQ(m_things.GetObjectCount(), static_cast<int>(model.size()));
      // The removed id is looked up right away, before a position read can close the hole it left.
      EXPECT_EQ(m_things.FindObject(TObjectKey(id, kThings)), nullptr);
      // Now and then a read by position, by id or in order, which closes the holes.
      if (model.empty() || next() % 7 != 0) continue;
      const size_t at = next() % model.size();
      TCorvantineObject* object = nullptr;
      ASSERT_TRUE(m_things.GetObjectAt(static_cast<int>(at), object));
      EXPECT_EQ(object->GetKey().objectId, model[at]);
      int position = -1;
      EXPECT_TRUE(m_things.FindPositionById(TObjectKey(model[at], kThings), position));
      EXPECT_EQ(position, static_cast<int>(at));
      if (next() % 3 == 0) {
        std::vector<TCorObjRef> all;
        m_things.GetObjects(all, false);
        // Sizes are asserted first, since the loop indexes the model by positions in the returned
        // list.
        ASSERT_EQ(all.size(), model.size());
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].GetKey().objectId, model[i]);
      }
    }
    EXPECT_EQ(m_things.GetObjectCount(), 0);
    // Ids keep counting on; the emptied table takes new objects at its end.
    TCorvantineObject* after = m_registry.New(kThings);
    TCorvantineObject* at = nullptr;
    ASSERT_TRUE(m_things.GetObjectAt(0, at));
    // After 600 removals the new object must be at position 0, so no hole may remain in front of
    // it.
    EXPECT_EQ(at, after);
    EXPECT_TRUE(m_things.RemoveObject(after, true));
  }
}

// The highest order of a link list is remembered per list; whatever happens
// to the list, its targets and the tables in between (loads of the whole
// registry among them), GetMaxLinkedOrder and the order of a new child are
// what a walk over the siblings gives.
TEST_F(TTableTest, RememberedHighestOrdersMatchTheWalkOverTheSiblings) {
  TLogCapture log(LOG_MAX);
  TTempFolder dir;
  uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  TCorvantineObject* scene = m_registry.New(kScenes, m_registry.GetGameObject(), kGameScenes);
  TCorvantineObject* keeper = m_registry.New(kThings);  // holds ordinary links in a list
  // Keys are kept across steps instead of pointers, since reading the registry back can put other
  // objects in place of these.
  const TObjectKey sceneKey = scene->GetKey();
  const TObjectKey keeperKey = keeper->GetKey();
  // Works out the expected value from the links themselves. An empty list gives -1, so the first
  // child gets order 0. Get is used unchecked, so GetLinks has to leave out links whose object has
  // gone.
  auto walk = [this](const TObjectKey& key, int field) {
    TCorvantineObject* parent = m_registry.FindObject(key);
    std::vector<TCorObjRef> linked;
    parent->GetLinks(field, TLinkOrder::Stored, linked);
    int highest = -1;
    for (const TCorObjRef& ref : linked) highest = std::max(highest, ref.Get()->GetOrder());
    return highest;
  };
  auto randomThing = [&]() -> TCorvantineObject* {
    // The keeper was found at the start of the step, so the count is at least 1 and the remainder
    // is valid.
    const int count = m_things.GetObjectCount();
    TCorvantineObject* object = nullptr;
    m_things.GetObjectAt(static_cast<int>(next() % static_cast<uint32_t>(count)), object);
    return object;
  };
  std::vector<int> removedIds;
  for (int step = 0; step < 1500; ++step) {
    // Steps 249, 749 and 1249 go through game.ceb, steps 499, 999 and 1499 through game.xml.
    // Values remembered before a load must not outlive it.
    if (step % 250 == 249) {
      // The registry read back from its own file, in either format.
      const WString path = dir.Path(step % 500 == 499 ? "game.xml" : "game.ceb");
      ASSERT_TRUE(m_registry.SaveToFile(path, nullptr));
      ASSERT_TRUE(m_registry.LoadFile(path, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                                      nullptr));
    }
    // Both objects are looked up anew in each step because a load may have come just before.
    TCorvantineObject* s = m_registry.FindObject(sceneKey);
    TCorvantineObject* k = m_registry.FindObject(keeperKey);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(k, nullptr);
    switch (next() % 12) {
      case 0:
      case 1:
      case 2:
      case 3: {  // a new child: its order is one above the walk's highest
        // The expected order is taken before the creation, as the walk afterwards would already
        // include the new child.
        const int expected = walk(sceneKey, kSceneThings) + 1;
        TCorvantineObject* child = m_registry.New(kThings, s, kSceneThings);
        EXPECT_EQ(child->GetOrder(), expected) << "step " << step;
        break;
      }
      case 4: {  // a child leaves with its link
        std::vector<TCorObjRef> children;
        // GetLinks returns false when it finds no links, which also keeps the remainder below from
        // dividing by zero.
        if (!s->GetLinks(kSceneThings, TLinkOrder::Stored, children)) break;
        TCorvantineObject* child = children[next() % children.size()].Get();
        // The id is noted for case 9, which may give it to a new object later.
        removedIds.push_back(child->GetKey().objectId);
        m_registry.RemoveObject(child, TRemoveFlags::Release);
        break;
      }
      case 5: {  // a child, often the one of the highest order, leaves its table only:
                 // its link now names no object
        std::vector<TCorObjRef> children;
        if (!s->GetLinks(kSceneThings, TLinkOrder::ByOrder, children)) break;
        // Half the time the last child in order is taken. Losing the highest is the change that
        // makes a remembered value too large, and picking at random alone would seldom hit it.
        TCorvantineObject* child =
            next() % 2 ? children.back().Get() : children[next() % children.size()].Get();
        if (child == k) break;
        removedIds.push_back(child->GetKey().objectId);
        m_things.RemoveObject(child, true);
        break;
      }
      case 6:  // an order set from outside
        // Orders run from -100 to 4899, so the highest can rise, fall or become negative without
        // any change to the links.
        if (TCorvantineObject* t = randomThing()) t->SetOrder(static_cast<int>(next() % 5000) - 100);
        break;
      case 7: {  // sibling moves
        std::vector<TCorObjRef> children;
        if (!s->GetLinks(kSceneThings, TLinkOrder::Stored, children)) break;
        children[next() % children.size()].Get()->Move(static_cast<TMoveKind>(next() % 4));
        break;
      }
      case 8:  // ordinary links come and go in another list
        if (TCorvantineObject* t = randomThing()) {
          if (t != k && next() % 2) {
            k->SetLink(kThingFriends, t->GetKey(), false);
          } else {
            k->RemoveLink(kThingFriends, t->GetKey(), TRemoveFlags::None);
          }
        }
        break;
      case 9:  // a removed object's id is taken again, with any order
        if (!removedIds.empty()) {
          const int id = removedIds[next() % removedIds.size()];
          // A link left behind in case 5 may name this id, and the new object then brings that
          // link back to life with an order that may be the highest. The result is not checked
          // because the id may be in use again, in which case nothing is inserted.
          m_things.InsertObject(TObjectKey(id, kThings), static_cast<int>(next() % 6000));
        }
        break;
      case 10: {  // the link to the friend of the highest order goes, the friend stays
        std::vector<TCorObjRef> friends;
        // One time in eight the whole list goes; otherwise just its highest link does, so the
        // remembered value has to drop to the next one.
        if (next() % 8 == 0) {
          k->ClearLinks(kThingFriends);
        } else if (k->GetLinks(kThingFriends, TLinkOrder::ByOrder, friends)) {
          k->RemoveLink(kThingFriends, friends.back().GetKey(), TRemoveFlags::None);
        }
        break;
      }
      default: {  // a list copied over another
        TCorvantineObject* t = randomThing();
        // The copy can replace the keeper's friends without a single call of SetLink or
        // RemoveLink, so the remembered value must follow this route too.
        if (t && t != k && next() % 4 == 0) k->CopyFrom(*t, false);
        break;
      }
    }
    // Both lists are compared after every step, so a stale value is reported at the step that
    // caused it.
    ASSERT_EQ(m_registry.FindObject(sceneKey)->GetMaxLinkedOrder(kSceneThings), walk(sceneKey, kSceneThings))
        << "step " << step;
    ASSERT_EQ(m_registry.FindObject(keeperKey)->GetMaxLinkedOrder(kThingFriends), walk(keeperKey, kThingFriends))
        << "step " << step;
  }
}
