// Entity registry: id allocation and reuse, parents, storages (swap-and-pop,
// sort-as, ids past the old 20-bit limit), callbacks and the destroy order,
// and event dispatch with its order and with handlers that change the lists.

#include "entity/TEntityRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entity/EComponent.h"

namespace {

// Drives the entity registry and its storages through small value and tag types. The registry
// tests build a registry of their own, so that ids count from 0, except where a callback can reach
// only the shared one. The storage tests work on TStorage directly and compare packed order,
// values and positions. Type indexes are fixed by first use across the whole process, so no test
// may assume a particular number.
struct TValueA {
  int v = 0;
};
struct TValueB {
  int v = 0;
};
struct TValueC {
  int v = 0;
};
struct TTagD {};
// Dense twins of a value and a tag (bits no engine component takes).
struct TDenseValue {
  int v = 0;
};
struct TDenseTag {};

}  // namespace

// A specialisation has to stand in a namespace that encloses its primary template, so the unnamed
// namespace is closed for these two and reopened after them. They must also come before the first
// use that would instantiate the primary.
template <>
struct TDenseComponent<TDenseValue> : TDenseBit<62> {};
// A bit other than the value's 62 keeps the two apart, so one can be removed while the other
// stays.
template <>
struct TDenseComponent<TDenseTag> : TDenseBit<61> {};

namespace {

// ---- ids, reuse, parenting, destroy order, double destroy -----------------

struct TIdCase {
  const char* name;
  std::vector<int> script;  // >= 0: destroy that id; -1: create
  std::vector<uint32_t> created;  // the ids the creations return, in order
};

TEST(TEntityRegistryTest, IdsAreIssuedFromZeroAndTheMostRecentlyFreedComesBackFirst) {
  // Freed ids come back as from a stack, and only an empty stack lets the counter go on. After
  // destroying 5 then 7 the creations give 7, 5 and then 8. Destroying 1 twice stacks it once, so
  // 1 and 2 follow. Destroying 9 when only 0 was issued gives 9 first, then 1.
  const TIdCase cases[] = {
      {"fresh ids count from 0", {-1, -1, -1}, {0, 1, 2}},
      {"after destroying 5 then 7 the next are 7 then 5", {-1, -1, -1, -1, -1, -1, -1, -1, 5, 7, -1, -1, -1},
       {0, 1, 2, 3, 4, 5, 6, 7, 7, 5, 8}},
      {"a double destroy frees once", {-1, -1, 1, 1, -1, -1}, {0, 1, 1, 2}},
      {"destroying a never-issued id frees it like any other", {-1, 9, -1, -1}, {0, 9, 1}},
  };
  for (const TIdCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A registry for each case starts the ids at 0 again.
    TEntityRegistry registry;
    std::vector<uint32_t> created;
    for (int step : c.script) {
      if (step < 0) {
        created.push_back(registry.CreateEntity());
      } else {
        registry.DestroyEntity(static_cast<uint32_t>(step));
      }
    }
    EXPECT_EQ(created, c.created);
  }
}

TEST(TEntityRegistryTest, ReleaseIdReportsAnIdThatIsAlreadyFree) {
  TEntityRegistry registry;
  const uint32_t e = registry.CreateEntity();
  // The result says whether the id was free before the call, so false is the answer for a release
  // that took effect.
  EXPECT_FALSE(registry.ReleaseId(e));
  EXPECT_TRUE(registry.ReleaseId(e));
  EXPECT_FALSE(registry.ReleaseId(100));  // grows the free-id arrays
  EXPECT_TRUE(registry.ReleaseId(100));
  // 100 was released after e, so it is handed out first.
  EXPECT_EQ(registry.CreateEntity(), 100u);
  EXPECT_EQ(registry.CreateEntity(), e);
}

TEST(TEntityRegistryTest, NewEntitiesTakeTheCurrentParentAndItsDepth) {
  TEntityRegistry registry;
  const uint32_t root = registry.CreateEntity();
  // This is a copy, because later creations can grow the storage and move its values.
  EParent p = registry.Get<EParent>(root);
  EXPECT_EQ(p.parent, -1);
  EXPECT_EQ(p.depth, 0);
  EXPECT_EQ(p.sortKey, -1.0f);

  // The current parent is state of the registry that each creation reads. It has to be set before
  // every level and put back to -1 before the next root.
  registry.SetCurrentParent(static_cast<int>(root));
  const uint32_t child = registry.CreateEntity();
  registry.SetCurrentParent(static_cast<int>(child));
  const uint32_t grandChild = registry.CreateEntity();
  registry.SetCurrentParent(static_cast<int>(grandChild));  // at depth 2
  const uint32_t deep = registry.CreateEntity();
  registry.SetCurrentParent(-1);
  const uint32_t root2 = registry.CreateEntity();

  p = registry.Get<EParent>(deep);
  EXPECT_EQ(p.parent, static_cast<int>(grandChild));
  // Depth is the parent's depth plus one: root 0, child 1, grandChild 2 and this one 3.
  EXPECT_EQ(p.depth, 3);
  EXPECT_EQ(p.sortKey, -1.0f);
  EXPECT_EQ(registry.Get<EParent>(child).depth, 1);
  p = registry.Get<EParent>(root2);
  EXPECT_EQ(p.parent, -1);
  EXPECT_EQ(p.depth, 0);
}

TEST(TEntityRegistryTest, AReusedIdCarriesNothingOfItsEarlierLife) {
  TEntityRegistry registry;
  const uint32_t parent = registry.CreateEntity();
  registry.SetCurrentParent(static_cast<int>(parent));
  const uint32_t e = registry.CreateEntity();
  registry.SetCurrentParent(-1);
  // Value, tag, parent and sort key are all given something other than their defaults, so that
  // anything left over from this life would show below.
  registry.Emplace<TValueA>(e, {4});
  registry.AddTag<TTagD>(e);
  registry.Get<EParent>(e).sortKey = 12;
  registry.DestroyEntity(e);
  EXPECT_FALSE(registry.IsAlive(e));

  const uint32_t again = registry.CreateEntity();
  // The checks that follow mean something only if the id really was reused, so the test stops here
  // otherwise.
  ASSERT_EQ(again, e);
  EXPECT_TRUE(registry.IsAlive(again));
  EXPECT_FALSE(registry.Has<TValueA>(again));
  EXPECT_FALSE(registry.Has<TTagD>(again));
  const EParent p = registry.Get<EParent>(again);
  EXPECT_EQ(p.parent, -1);
  EXPECT_EQ(p.depth, 0);
  EXPECT_EQ(p.sortKey, -1.0f);
}

// ---- checked handles --------------------------------------------------------

TEST(TEntityRegistryTest, AHandleResolvesWhileItsEntityLivesAndNeverToTheNextOneOnItsId) {
  TEntityRegistry registry;
  const uint32_t e = registry.CreateEntity();
  const TEntityHandle handle = registry.GetHandle(e);
  EXPECT_EQ(handle.id, e);
  EXPECT_TRUE(registry.IsAlive(handle));
  EXPECT_EQ(registry.Resolve(handle), e);
  EXPECT_EQ(registry.GetHandle(e), handle) << "one life, one handle";

  registry.DestroyEntity(e);
  EXPECT_FALSE(registry.IsAlive(handle));
  EXPECT_EQ(registry.Resolve(handle), kNoEntity);
  EXPECT_EQ(registry.GetHandle(e), TEntityHandle{}) << "a free id has no handle";

  const uint32_t again = registry.CreateEntity();
  ASSERT_EQ(again, e) << "the id itself is reused unchanged";
  EXPECT_FALSE(registry.IsAlive(handle));
  EXPECT_EQ(registry.Resolve(handle), kNoEntity);
  const TEntityHandle next = registry.GetHandle(again);
  // The id is the same in both handles; the serial tells the two lives apart, which is why the old
  // handle stays dead after the reuse.
  EXPECT_NE(next, handle);
  EXPECT_EQ(registry.Resolve(next), again);

  EXPECT_FALSE(registry.ReleaseId(again));  // freed without a destroy: gone as well
  EXPECT_FALSE(registry.IsAlive(next));
}

TEST(TEntityRegistryTest, TheNullHandleAndIdsNeverIssuedNameNothing) {
  TEntityRegistry registry;
  registry.CreateEntity();
  // Entity 0 is alive, so for the two handles on it the serial alone must make them fail. Ids 7
  // and kNoEntity were never issued.
  for (const TEntityHandle& handle : {TEntityHandle{}, TEntityHandle{0, 0}, TEntityHandle{0, 2}, TEntityHandle{7, 1},
                                      TEntityHandle{kNoEntity, 1}}) {
    SCOPED_TRACE(std::to_string(handle.id) + "/" + std::to_string(handle.serial));
    EXPECT_FALSE(registry.IsAlive(handle));
    EXPECT_EQ(registry.Resolve(handle), kNoEntity);
  }
  EXPECT_EQ(registry.GetHandle(7), TEntityHandle{});
  EXPECT_EQ(registry.GetHandle(kNoEntity), TEntityHandle{});
  // A never-issued id that was freed lives once it is handed out.
  EXPECT_FALSE(registry.ReleaseId(9));
  // The released 9 is handed out before the counter, which stands at 1.
  EXPECT_EQ(registry.CreateEntity(), 9u);
  EXPECT_TRUE(registry.IsAlive(9));
  EXPECT_EQ(registry.Resolve(registry.GetHandle(9)), 9u);
}

// The destroy callbacks run from the highest type index down, each seeing all
// of the entity's components; then the storages remove it in the same order.
std::vector<std::string> g_destroyLog;
// A callback receives only the entity id, so the registry under test reaches it through this
// pointer. It must be set before the destroy, and it is cleared at the end because that registry
// is local to the test.
TEntityRegistry* g_logRegistry = nullptr;

// Logs the type's index and whether the entity still has all three values. A removal made between
// two callbacks would turn a later entry into "missing".
template <class T>
void LogDestroy(uint32_t e) {
  TEntityRegistry& r = *g_logRegistry;
  const bool all = r.Has<TValueA>(e) && r.Has<TValueB>(e) && r.Has<TValueC>(e);
  g_destroyLog.push_back(std::to_string(ComponentTypeIndex<T>()) + (all ? " all present" : " missing"));
}

TEST(TEntityRegistryTest, DestroyRunsEveryCallbackBeforeAnyRemovalFromTheHighestTypeDown) {
  TEntityRegistry registry;
  g_logRegistry = &registry;
  g_destroyLog.clear();
  // The order of first use fixed the type indexes (whichever test used the
  // types first): the expected order comes from the indexes themselves.
  std::vector<uint32_t> indexes = {ComponentTypeIndex<TValueA>(), ComponentTypeIndex<TValueB>(),
                                   ComponentTypeIndex<TValueC>()};
  // Sorting through reverse iterators leaves the indexes falling: 3, 5, 4 would become 5, 4, 3.
  std::sort(indexes.rbegin(), indexes.rend());
  registry.SetDestroyCallback<TValueA>(&LogDestroy<TValueA>);
  registry.SetDestroyCallback<TValueB>(&LogDestroy<TValueB>);
  registry.SetDestroyCallback<TValueC>(&LogDestroy<TValueC>);
  const uint32_t e = registry.CreateEntity();
  // The values go in as B, A, C, but the callbacks follow the type indexes, not this order.
  registry.Emplace<TValueB>(e, {2});
  registry.Emplace<TValueA>(e, {1});
  registry.Emplace<TValueC>(e, {3});
  registry.DestroyEntity(e);
  std::vector<std::string> expected;
  for (uint32_t index : indexes) expected.push_back(std::to_string(index) + " all present");
  EXPECT_EQ(g_destroyLog, expected);
  EXPECT_FALSE(registry.Has<TValueA>(e));
  EXPECT_FALSE(registry.Has<EParent>(e));
  g_logRegistry = nullptr;
}

int g_reentrantDestroys = 0;
// Runs inside the destroy of e and asks for the same destroy again. Unless the registry ignores
// the inner call, the two would recurse without end.
void DestroyAgain(uint32_t e) {
  ++g_reentrantDestroys;
  GetEntityRegistry().DestroyEntity(e);
}

TEST(TEntityRegistryTest, ADestroyCallbackThatDestroysItsEntityAgainIsIgnored) {
  // DestroyAgain works on the shared registry, so the test has to use that one and take its
  // callback out at the end.
  TEntityRegistry& registry = GetEntityRegistry();
  struct TSelfDestroying {
    int v = 0;
  };
  registry.SetDestroyCallback<TSelfDestroying>(&DestroyAgain);
  const uint32_t e = registry.CreateEntity();
  registry.Emplace<TSelfDestroying>(e);
  g_reentrantDestroys = 0;
  registry.DestroyEntity(e);
  EXPECT_EQ(g_reentrantDestroys, 1);
  EXPECT_FALSE(registry.IsAlive(e));
  EXPECT_TRUE(registry.ReleaseId(e));  // freed once
  registry.SetDestroyCallback<TSelfDestroying>(nullptr);
}

int g_constructs = 0;
void CountConstruct(uint32_t) { ++g_constructs; }

TEST(TEntityRegistryTest, ConstructCallbacksRunAfterTheValueIsStoredAndNotForAReplacement) {
  TEntityRegistry registry;
  struct TCounted {
    int v = 0;
  };
  registry.SetConstructCallback<TCounted>(&CountConstruct);
  g_constructs = 0;
  const uint32_t e = registry.CreateEntity();
  registry.Emplace<TCounted>(e, {1});
  // The type is already present, so the value is overwritten and the count stays at 1.
  registry.Emplace<TCounted>(e, {2});
  EXPECT_EQ(g_constructs, 1);
  EXPECT_EQ(registry.Get<TCounted>(e).v, 2);
  // Nothing of this type was ever stored in this registry, and TryGet answers null for that too.
  EXPECT_EQ(registry.TryGet<TValueC>(e), nullptr);
}

TEST(TEntityRegistryTest, StoragesAreNamedAfterTheirTypes) {
  TEntityRegistry registry;
  registry.Storage<TValueA>();
  registry.Storage<TValueA*>();
  // The name is searched, not compared whole, because compilers spell the unnamed namespace around
  // the type differently.
  EXPECT_NE(registry.GetTypeName(ComponentTypeIndex<TValueA>()).find("TValueA"), std::string::npos);
  EXPECT_NE(registry.GetTypeName(ComponentTypeIndex<TValueA*>()).find("TValueA*"), std::string::npos);
  // An index that belongs to no type gives an empty name.
  EXPECT_EQ(registry.GetTypeName(100000), "");
}

// ---- storages -------------------------------------------------------------

TEST(TSparseSetTest, RemovalSwapsTheLastEntryIn) {
  TStorage<int> s;
  for (uint32_t e : {5u, 9u, 2u, 7u}) s.Insert(e, static_cast<int>(e) * 10);
  // The packed order is 5, 9, 2, 7. The last entry, 7, moves into the place of 9 and its value
  // moves with it, giving 5, 7, 2.
  s.Remove(9);
  EXPECT_EQ(s.Entities(), (std::vector<uint32_t>{5, 7, 2}));
  EXPECT_EQ(s.Values(), (std::vector<int>{50, 70, 20}));
  EXPECT_FALSE(s.Contains(9));
  EXPECT_EQ(s.Get(7), 70);
  // 2 is the last entry itself, so nothing else moves.
  s.Remove(2);
  EXPECT_EQ(s.Entities(), (std::vector<uint32_t>{5, 7}));
}

TEST(TSparseSetTest, SortAsPutsTheSharedEntitiesLastInTheOtherSetsOrder) {
  TStorage<int> other;
  for (uint32_t e : {1u, 2u, 3u, 4u}) other.Insert(e, 0);
  TStorage<int> s;
  for (uint32_t e : {8u, 3u, 1u, 9u, 4u}) s.Insert(e, static_cast<int>(e));
  // 8 and 9 are not in the other set and keep their order at the front. The shared 3, 1, 4 follow
  // in the other set's order as 1, 3, 4.
  s.SortAs(other);
  EXPECT_EQ(s.Entities(), (std::vector<uint32_t>{8, 9, 1, 3, 4}));
  EXPECT_EQ(s.Values(), (std::vector<int>{8, 9, 1, 3, 4}));
  // Sorting moves entries, so the lookup from entity to position has to be updated with them; a
  // stale one would make Get return another entity's value.
  for (uint32_t i = 0; i < s.Size(); ++i) EXPECT_EQ(s.PositionOf(s.Entities()[i]), i);

  TStorage<TTagD> tags;
  for (uint32_t e : {4u, 7u, 2u}) tags.Insert(e, {});
  // A tag has no value to move, but its entities obey the same rule: 7 is not shared and goes
  // first, then 2 and 4.
  tags.SortAs(other);
  EXPECT_EQ(tags.Entities(), (std::vector<uint32_t>{7, 2, 4}));
}

TEST(TSparseSetTest, SortingAnOrderAlreadyInPlaceOrNotGivesTheSortedOrder) {
  // Values in packed order; sorted by value rising, ties by entity.
  struct TCase {
    const char* name;
    std::vector<std::pair<uint32_t, int>> items;
    std::vector<uint32_t> sorted;
  } cases[] = {
      {"empty", {}, {}},
      {"one", {{4, 1}}, {4}},
      {"in place", {{1, 10}, {7, 20}, {3, 30}, {9, 40}}, {1, 7, 3, 9}},
      {"ties in place", {{2, 5}, {6, 5}, {8, 5}}, {2, 6, 8}},
      {"ties out of place", {{8, 5}, {2, 5}, {6, 5}}, {2, 6, 8}},
      {"the last out of place", {{1, 10}, {7, 20}, {3, 30}, {9, 5}}, {9, 1, 7, 3}},
      {"reversed", {{9, 40}, {3, 30}, {7, 20}, {1, 10}}, {1, 7, 3, 9}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStorage<int> s;
    for (const auto& [entity, value] : c.items) s.Insert(entity, value);
    // Equal values fall back to the entity, which leaves exactly one correct order: 8, 2, 6, all
    // with value 5, must become 2, 6, 8.
    s.Sort([](const std::pair<uint32_t, int>& a, const std::pair<uint32_t, int>& b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    EXPECT_EQ(s.Entities(), c.sorted);
    for (uint32_t i = 0; i < s.Size(); ++i) {
      EXPECT_EQ(s.PositionOf(s.Entities()[i]), i);
      // Each entity must still have its own value; a sort that moved only the ids would pass the
      // order check above.
      for (const auto& [entity, value] : c.items) {
        if (entity == s.Entities()[i]) { EXPECT_EQ(s.Get(entity), value); }
      }
    }
  }
}

TEST(TSparseSetTest, SortAsAnOrderAlreadyInPlaceKeepsIt) {
  TStorage<int> other;
  for (uint32_t e : {1u, 2u, 3u, 4u}) other.Insert(e, 0);
  TStorage<int> s;
  for (uint32_t e : {8u, 9u, 1u, 3u, 4u}) s.Insert(e, static_cast<int>(e));
  s.SortAs(other);
  EXPECT_EQ(s.Entities(), (std::vector<uint32_t>{8, 9, 1, 3, 4}));
  EXPECT_EQ(s.Values(), (std::vector<int>{8, 9, 1, 3, 4}));
  s.Insert(2, 2);  // after 4: out of place
  // The packed order is now 8, 9, 1, 3, 4, 2, and the shared part has to be put in order again,
  // with 2 between 1 and 3.
  s.SortAs(other);
  EXPECT_EQ(s.Entities(), (std::vector<uint32_t>{8, 9, 1, 2, 3, 4}));
  EXPECT_EQ(s.Values(), (std::vector<int>{8, 9, 1, 2, 3, 4}));
  for (uint32_t i = 0; i < s.Size(); ++i) EXPECT_EQ(s.PositionOf(s.Entities()[i]), i);
}

TEST(TSparseSetTest, IdsPastTwentyBitsDoNotAlias) {
  TStorage<int> s;
  const uint32_t low = 5;
  // Differs from low only in bit 20; cut to the lower twenty bits, both would be 5.
  const uint32_t high = low + (1u << 20);
  s.Insert(low, 1);
  EXPECT_FALSE(s.Contains(high));
  s.Insert(high, 2);
  EXPECT_EQ(s.Get(low), 1);
  EXPECT_EQ(s.Get(high), 2);
  s.Remove(low);
  EXPECT_TRUE(s.Contains(high));
  // An id far beyond those stored must be answered with false, not looked up out of range.
  EXPECT_FALSE(s.Contains(0xFFFFFFFEu));
}

TEST(TSparseSetTest, CloneAndClearKeepTheCopiesApart) {
  TStorage<int> s;
  s.Insert(3, 30);
  s.Insert(4100, 41);
  std::unique_ptr<TSparseSet> copy = s.Clone();
  // Clearing the original first shows that the copy holds entries of its own.
  s.Clear();
  EXPECT_FALSE(s.Contains(3));
  EXPECT_EQ(s.Size(), 0u);
  ASSERT_TRUE(copy->Contains(4100));
  // Clone returns the base type, so reading a value needs a cast, which is valid only to the
  // storage type that was cloned.
  EXPECT_EQ(static_cast<TStorage<int>&>(*copy).Get(4100), 41);
}

// ---- dense storages ----------------------------------------------------------

// A dense storage answers exactly as a sparse one through every operation:
// the same packed order, the same membership (also through the base), the
// same values.
template <class Sparse, class Dense>
void ExpectSameStorage(TStorage<Sparse>& sparse, TStorage<Dense>& dense) {
  // A failing ASSERT returns from this function only, so the calling script still goes on with its
  // next step.
  ASSERT_EQ(dense.Entities(), sparse.Entities());
  const TSparseSet& base = dense;
  // The range runs past 4100, the largest id the script uses, so absent ids are checked on both
  // sides of it.
  for (uint32_t e = 0; e < 4200; ++e) {
    ASSERT_EQ(dense.Contains(e), sparse.Contains(e)) << e;
    ASSERT_EQ(base.Contains(e), sparse.Contains(e)) << e;
    // Tags have no member v; if constexpr keeps this part from being instantiated for them.
    if constexpr (!kIsTagComponent<Sparse>) {
      if (sparse.Contains(e)) {
        ASSERT_EQ(dense.Get(e).v, sparse.Get(e).v) << e;
      }
    }
  }
  for (uint32_t i = 0; i < dense.Size(); ++i) EXPECT_EQ(dense.PositionOf(dense.Entities()[i]), i);
}

// Lets one script serve both kinds of component; for a tag the value is dropped.
template <class T>
void Put(TStorage<T>& storage, uint32_t entity, int value) {
  if constexpr (kIsTagComponent<T>) {
    storage.Insert(entity, T{});
  } else {
    storage.Insert(entity, T{value});
  }
}

// Applies each step to a sparse and a dense storage and compares them right after it, so the first
// step on which they part is the one that fails. The steps are generic lambdas because the two
// storages have different types.
template <class Sparse, class Dense>
void RunStorageScript() {
  TStorage<TValueB> other;
  for (uint32_t e : {2u, 4100u, 5u, 3u}) other.Insert(e, {});
  TStorage<Sparse> sparse;
  TStorage<Dense> dense;
  const auto both = [&](auto&& step) {
    step(sparse);
    step(dense);
    ExpectSameStorage(sparse, dense);
  };
  for (uint32_t e : {5u, 9u, 2u, 7u, 4100u, 0u}) {
    SCOPED_TRACE(e);
    both([e](auto& s) { Put(s, e, static_cast<int>(e) * 10); });
  }
  both([](auto& s) { s.Remove(9); });
  both([](auto& s) { s.Remove(0); });
  // After the two removals the order is 5, 4100, 2, 7. Only 7 is not in the other set, so the
  // result is 7, 2, 4100, 5; the other set's 3 is not here and adds nothing.
  both([&](auto& s) { s.SortAs(other); });
  if constexpr (!kIsTagComponent<Sparse>) {
    // Each value is ten times its id, so falling values give 4100, 7, 5, 2.
    both([](auto& s) { s.Sort([](const auto& a, const auto& b) { return a.second.v > b.second.v; }); });
  }
  // An id that was removed earlier comes back, at the end of the packed order.
  both([](auto& s) { Put(s, 9, 90); });
  // The copies are taken before the Clear and compared after it, so they must not share entries
  // with the originals.
  std::unique_ptr<TSparseSet> sparseCopy = sparse.Clone();
  std::unique_ptr<TSparseSet> denseCopy = dense.Clone();
  both([](auto& s) { s.Clear(); });
  EXPECT_EQ(dense.Size(), 0u);
  ExpectSameStorage(static_cast<TStorage<Sparse>&>(*sparseCopy), static_cast<TStorage<Dense>&>(*denseCopy));
  // A cleared storage has to accept entries again, including an id it held before.
  both([](auto& s) { Put(s, 7, 1); });
}

TEST(TDenseStorageTest, ADenseStorageAnswersAsASparseOneThroughEveryOperation) {
  {
    SCOPED_TRACE("values");
    RunStorageScript<TValueA, TDenseValue>();
  }
  {
    SCOPED_TRACE("tags");
    RunStorageScript<TTagD, TDenseTag>();
  }
}

TEST(TDenseStorageTest, TheRegistryKnowsADenseComponentExactlyWhileTheEntityHasIt) {
  TEntityRegistry registry;
  const uint32_t e = registry.CreateEntity();
  EXPECT_FALSE(registry.Has<TDenseValue>(e));
  EXPECT_EQ(registry.TryGet<TDenseValue>(e), nullptr);
  registry.Emplace<TDenseValue>(e, {4});
  registry.AddTag<TDenseTag>(e);
  EXPECT_TRUE(registry.Has<TDenseValue>(e));
  EXPECT_TRUE(registry.Has<TDenseTag>(e));
  ASSERT_NE(registry.TryGet<TDenseValue>(e), nullptr);
  EXPECT_EQ(registry.Get<TDenseValue>(e).v, 4);
  registry.Emplace<TDenseValue>(e, {5});  // a replacement keeps the entry
  EXPECT_EQ(registry.Get<TDenseValue>(e).v, 5);

  registry.Remove<TDenseTag>(e);
  EXPECT_FALSE(registry.Has<TDenseTag>(e));
  EXPECT_TRUE(registry.Has<TDenseValue>(e)) << "another dense component stays";
  registry.DestroyEntity(e);
  EXPECT_FALSE(registry.Has<TDenseValue>(e));
  const uint32_t again = registry.CreateEntity();
  ASSERT_EQ(again, e);
  EXPECT_FALSE(registry.Has<TDenseValue>(again)) << "a reused id has no dense component of its earlier life";
  EXPECT_EQ(registry.TryGet<TDenseValue>(again), nullptr);
  // Without an argument a default value is stored; if the earlier life's memory showed through,
  // this would read 5.
  registry.Emplace<TDenseValue>(again);
  EXPECT_EQ(registry.Get<TDenseValue>(again).v, 0) << "nor its value";

  // An id never created, far past the others, and the id of no entity.
  registry.Emplace<TDenseValue>(5000, {7});
  EXPECT_TRUE(registry.Has<TDenseValue>(5000));
  // Making room for 5000 must not make the ids below it look present.
  EXPECT_FALSE(registry.Has<TDenseValue>(4999));
  EXPECT_FALSE(registry.Has<TDenseValue>(kNoEntity));
  registry.DestroyEntity(5000);
  EXPECT_FALSE(registry.Has<TDenseValue>(5000));
}

}  // namespace
