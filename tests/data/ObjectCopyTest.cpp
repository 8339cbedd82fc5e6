// Tests of copying, duplicating, moving and removing objects, and of the
// back-links that follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "ProjectFilesTestSupport.h"
#include "TestRegistry.h"
#include "data/TCorObjRef.h"
#include "support/LogCapture.h"

using namespace testreg;

// A batch is copied in a fixed order: MarkTableEnds first, then one CopyObject for each object,
// then RemapCopiedLinks, which turns links between the originals into links between their copies.
TEST(ObjectCopyTest, ABatchOfCopiesKeepsItsInternalLinks) {
  TTestRegistry registry;
  TCorvantineObject* game = registry.GetGameObject();
  TCorvantineObject* scene = registry.New(kScenes, game, kGameScenes);
  TCorvantineObject* thing = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* outside = registry.New(kThings);
  // One link stays inside the batch, from scene to thing, and one leads out of it, from thing to
  // outside, so both outcomes of the remapping can be seen.
  scene->SetLink(kFavourite, thing->GetKey(), false);
  thing->SetLink(kThingTarget, outside->GetKey(), false);
  scene->SetName(TUtf8Buffer("Scene"));

  registry.MarkTableEnds();
  // With an empty key and field -1 the parent comes from the source. The scene's copy ends under
  // game; the thing's copy ends under the scene's copy, because its parent belongs to the batch.
  TCorObjRef sceneCopy = registry.CopyObject(TCorObjRef(scene), TObjectKey(), -1);
  TCorObjRef thingCopy = registry.CopyObject(TCorObjRef(thing), TObjectKey(), -1);
  // The table from old to new keys can be asked only between the copying and the remapping, which
  // empties it. An object outside the batch has no entry.
  EXPECT_EQ(registry.FindCopiedKey(scene->GetKey()), sceneCopy.GetKey());
  EXPECT_TRUE(registry.FindCopiedKey(outside->GetKey()).IsEmpty());
  registry.RemapCopiedLinks(false);
  EXPECT_TRUE(registry.FindCopiedKey(scene->GetKey()).IsEmpty());

  EXPECT_EQ(thingCopy.GetParent().Get(), sceneCopy.Get());
  std::vector<TCorObjRef> children;
  sceneCopy.GetChildren(children);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].Get(), thingCopy.Get());
  EXPECT_EQ(sceneCopy.GetLink(kFavourite).Get(), thingCopy.Get());
  EXPECT_EQ(thingCopy.GetLink(kThingTarget).Get(), outside);  // links out of the batch stay
  EXPECT_EQ(game->GetListCount(kGameScenes), 2);               // the top of the batch joined its parent
  EXPECT_EQ(std::string(sceneCopy.GetNameBuffer().CStr()), "Scene");
  std::vector<TBackLink> links;
  // thingCopy is both the child and the favourite of sceneCopy, yet it has one back-link: owning
  // an object is not recorded as a back-link, only ordinary links are.
  registry.GetBackLinks(thingCopy.GetKey(), links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].source, sceneCopy.GetKey());
}

TEST(ObjectCopyTest, ACopyUnderAnUncopiedParentGetsTheNextOrder) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantineObject* a = registry.New(kThings, scene, kSceneThings);
  a->SetOrder(4);
  registry.MarkTableEnds();
  TCorObjRef copy = registry.CopyObject(TCorObjRef(a), scene->GetKey(), kSceneThings);
  // The order stays open at -1 until the remapping. The copy's parent is not part of the batch, so
  // RemapCopiedLinks(true) puts it behind the existing children: 4 + 1 = 5.
  EXPECT_EQ(copy.GetOrder(), -1);
  registry.RemapCopiedLinks(true);
  EXPECT_EQ(copy.GetOrder(), 5);
  EXPECT_EQ(scene->GetListCount(kSceneThings), 2);
}

TEST(ObjectCopyTest, DeepCopyCopiesTheTree) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantineObject* other = registry.New(kScenes);
  TCorvantineObject* thing = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* part = registry.New(kThings, thing, kThingParts);
  thing->SetInt(kThingNumber, 8);
  part->SetName(TUtf8Buffer("Part"));
  // One call copies the object and what it owns, and hangs the result under another parent.
  TCorObjRef copy = registry.DeepCopyObject(TCorObjRef(thing), TCorObjRef(other), kSceneThings);
  ASSERT_FALSE(copy.IsEmpty());
  EXPECT_EQ(copy.GetInt(kThingNumber), 8);
  EXPECT_EQ(copy.GetParent().Get(), other);
  std::vector<TCorObjRef> parts;
  copy.GetChildren(parts);
  ASSERT_EQ(parts.size(), 1u);
  // The part must be a new object, not the original shared by two parents.
  EXPECT_NE(parts[0].Get(), part);
  EXPECT_EQ(std::string(parts[0].GetNameBuffer().CStr()), "Part");
  // The thing, its part and a copy of each.
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 4);
  // An empty parent reference is refused, which the caller sees as an empty result.
  EXPECT_TRUE(registry.DeepCopyObject(TCorObjRef(thing), TCorObjRef(), kSceneThings).IsEmpty());
}

TEST(ObjectCopyTest, DuplicateTakesAnObjectOverFromAnotherRegistry) {
  TTestRegistry source;
  TTestRegistry target;
  TCorvantineObject* scene = source.New(kScenes, source.GetGameObject(), kGameScenes);
  scene->SetInt(kInt, 3);
  scene->SetName(TUtf8Buffer("Moved"));
  TCorObjRef copy = target.DuplicateObject(TCorObjRef(scene), true);
  ASSERT_FALSE(copy.IsEmpty());
  // A duplicate keeps its key, while a copy made by CopyObject gets a new one. This is why the
  // second attempt below finds the key taken.
  EXPECT_EQ(copy.GetKey(), scene->GetKey());
  EXPECT_EQ(copy.GetOwner(), &target);
  EXPECT_EQ(copy.GetInt(kInt), 3);
  // The duplicate is listed under the target's own game object, not the source's.
  EXPECT_EQ(target.GetGameObject()->GetListCount(kGameScenes), 1);
  EXPECT_TRUE(target.DuplicateObject(TCorObjRef(scene), true).IsEmpty());  // the key is taken now
}

TEST(ObjectCopyTest, BackLinks) {
  TTestRegistry registry;
  // No objects with these keys were created; back-links are recorded by key alone.
  const TObjectKey s(1, kScenes), t(2, kThings);
  // With true the link goes to its sorted place and a repeat is dropped, so two calls leave one
  // entry. With false it is appended without a look at what is there, so the same link then stands
  // twice.
  registry.AddBackLink(s, t, 617, true);
  registry.AddBackLink(s, t, 617, true);
  EXPECT_EQ(registry.GetAllBackLinks().size(), 1u);
  registry.AddBackLink(s, t, 617, false);
  EXPECT_EQ(registry.GetAllBackLinks().size(), 2u);
  // One call takes out one entry, so two calls are needed for the sorted entry and the appended
  // one.
  registry.RemoveBackLink(s, t, 617);
  registry.RemoveBackLink(s, t, 617);
  registry.RemoveBackLink(s, t, 617);  // not there: ignored
  EXPECT_TRUE(registry.GetAllBackLinks().empty());
  // Order: by target, then source, then field; no overflow on extreme ids.
  registry.AddBackLink(TObjectKey(5, 0), TObjectKey(2147483647, 1), 1, true);
  // The distance between this id and the one before does not fit in an int, so a comparison by
  // subtraction would put the two the wrong way round.
  registry.AddBackLink(TObjectKey(5, 0), TObjectKey(-2147483647, 1), 1, true);
  registry.AddBackLink(TObjectKey(4, 0), TObjectKey(7, 0), 1, true);
  const auto& all = registry.GetAllBackLinks();
  ASSERT_EQ(all.size(), 3u);
  // Keys are ordered by table before id: id 7 in table 0 comes ahead of id -2147483647 in table 1.
  EXPECT_EQ(all[0].target, TObjectKey(7, 0));
  EXPECT_EQ(all[1].target.objectId, -2147483647);
  // While the switch is on, lookups find nothing and adds are dropped, which is why the size is
  // still 3 afterwards. The switch belongs to the class, not to this registry, so it has to be
  // turned back before the test ends.
  TCorvantine::SetBackLinksOff(true);
  std::vector<TBackLink> found;
  registry.GetBackLinks(TObjectKey(7, 0), found);
  EXPECT_TRUE(found.empty());
  registry.AddBackLink(s, t, 617, true);
  TCorvantine::SetBackLinksOff(false);
  EXPECT_EQ(registry.GetAllBackLinks().size(), 3u);
  registry.GetBackLinks(TObjectKey(7, 0), found);
  EXPECT_EQ(found.size(), 1u);
}

TEST(ObjectCopyTest, OrderComparisonCannotOverflow) {
  TTestRegistry registry;
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  // Written as a subtraction because 2147483648 does not fit in an int literal.
  a->SetOrder(-2147483647 - 1);
  b->SetOrder(2147483647);
  EXPECT_TRUE(CompareObjectsByOrder(a, b));  // a - b would wrap to a positive number
  EXPECT_FALSE(CompareObjectsByOrder(b, a));
}

TEST(ObjectCopyTest, RemovingAnObjectRemovesItsChildrenFirst) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantineObject* holder = registry.New(kThings, scene, kSceneThings);
  // References are kept to the children as well as to the holder: they can be asked after the
  // removal whether their object is gone.
  TCorObjRef a(registry.New(kThings, holder, kThingParts));
  TCorObjRef b(registry.New(kThings, holder, kThingParts));
  TCorObjRef h(holder);
  EXPECT_TRUE(registry.RemoveObject(holder, TRemoveFlags::Notify | TRemoveFlags::Release));
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 0);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(h.IsEmpty());
  // The removal also takes the holder out of its parent's list.
  EXPECT_EQ(scene->GetListCount(kSceneThings), 0);
  EXPECT_FALSE(registry.RemoveObject(h.Get(), TRemoveFlags::Notify | TRemoveFlags::Release));  // already gone
}

// An object whose parent key names an object that does not own it through
// its parent field (a creation under a field that is no link, or a parent
// that holds it by an ordinary link) still leaves its table when removed,
// so the table never lists an emptied object.
TEST(ObjectCopyTest, RemovingAnObjectItsParentDoesNotOwnTakesItOutOfItsTable) {
  struct Case {
    const char* what;
    // The field the object names as its parent field, though the parent does not own it there.
    int parentField;
    bool ordinaryLink;  // the parent links the object without owning it
  } cases[] = {
      {"parent field is no link", kThingNumber, false},
      {"parent holds an ordinary link", kThingFriends, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestRegistry registry;
    TCorvantineObject* parent = registry.New(kThings);
    // One neighbour is created before the object and one after it, so a removal that takes out the
    // wrong entry or loses a neighbour is noticed.
    TCorvantineObject* before = registry.New(kThings);
    // Created without a parent. The key and the field are set by hand afterwards, so the object
    // names a parent that has no owning link to it.
    TCorObjRef object(registry.New(kThings, nullptr, -1));
    TCorvantineObject* after = registry.New(kThings);
    object.SetParentKey(parent->GetKey());
    object.Get()->SetParentFieldId(c.parentField);
    if (c.ordinaryLink) {
      ASSERT_TRUE(parent->SetLink(c.parentField, object.GetKey(), false));
    }
    // Copied now, because the reference is emptied by the removal and could no longer give the
    // key.
    const TObjectKey key = object.GetKey();
    // A second reference to the same object, to see that more than the one used for the removal is
    // emptied.
    TCorObjRef other(object);
    object.RemoveObject();
    EXPECT_TRUE(other.IsEmpty());
    TTable& table = registry.Table(kThings);
    EXPECT_EQ(table.GetObjectCount(), 3);
    EXPECT_EQ(table.FindObject(key), nullptr);
    EXPECT_EQ(table.FindObject(before->GetKey()), before);
    EXPECT_EQ(table.FindObject(after->GetKey()), after);
    // The ordinary link goes with its target. In the first case there was none, so 0 holds for
    // both.
    EXPECT_EQ(parent->GetListCount(kThingFriends), 0);
    for (int i = 0; i < table.GetObjectCount(); ++i) {
      TCorvantineObject* listed = nullptr;
      ASSERT_TRUE(table.GetObjectAt(i, listed));
      EXPECT_FALSE(listed->IsEmpty());
    }
  }
}

TEST(ObjectCopyTest, ACycleOfParentLinksEndsWithALogLine) {
  TTestRegistry registry;
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings, a, kThingParts);
  // Bad data: b also owns a.
  ASSERT_TRUE(b->SetOwnedLink(kThingParts, a->GetKey(), false));
  // The cycle is closed upwards too: a now names b as its parent, as b already names a. A walk
  // along the children and a walk along the parents would both go round.
  a->SetParentKey(b->GetKey());
  a->SetParentFieldId(kThingParts);
  {
    TLogCapture log(LOG_ERROR);
    // The copy is still delivered; the walk stops where it would meet an object again and logs
    // that.
    TCorvantineObject* copy = registry.CopyObjectTree(a, nullptr, -1, false);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains("is its own ancestor"));
  }
  {
    TLogCapture log(LOG_ERROR);
    TCorObjRef ra(a), rb(b);
    // Removal has to end as well, and both members of the cycle are gone afterwards although each
    // owns the other.
    EXPECT_TRUE(registry.RemoveObjectTree(a, true));
    EXPECT_TRUE(log.Contains("is its own ancestor"));
    EXPECT_TRUE(ra.IsEmpty());
    EXPECT_TRUE(rb.IsEmpty());
  }
}

TEST(ObjectCopyTest, MoveObjectKinds) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TCorObjRef a(registry.New(kThings, scene, kSceneThings));
  TCorObjRef b(registry.New(kThings, scene, kSceneThings));
  // Cleared first, so that the flag seen below comes from the moves alone.
  registry.SetModified(false);
  // An unknown kind is refused, and so is moving the first child up. Neither may mark the registry
  // as modified.
  EXPECT_FALSE(registry.MoveObject(a, static_cast<TMoveKind>(4)));
  EXPECT_FALSE(registry.MoveObject(a, TMoveKind::Up));
  EXPECT_FALSE(registry.IsModified());
  // The two children change places, so a ends with order 1 and b with 0.
  EXPECT_TRUE(a.Move(TMoveKind::Down));
  EXPECT_TRUE(registry.IsModified());
  EXPECT_EQ(a.GetOrder(), 1);
  EXPECT_EQ(b.GetOrder(), 0);
  EXPECT_FALSE(registry.MoveObject(TCorObjRef(scene), TMoveKind::Up));  // no parent
}

namespace {
// Every ordinary link of a live object has its back-link, every back-link
// belongs to a link that exists, links point only at live objects, and every
// child names its parent.
void ExpectLinksConsistent(TTestRegistry& registry) {
  // A link as five numbers: source table and id, target table and id, field. Sets make the
  // comparison independent of the order in which links are met. Only kThings is walked, so the
  // registry must hold no ordinary links from other tables.
  std::set<std::tuple<int, int, int, int, int>> expected;
  std::vector<TCorObjRef> things;
  registry.GetTableObjects(kThings, things, false);
  for (const TCorObjRef& ref : things) {
    TCorvantineObject* object = ref.Get();
    auto note = [&](const TObjectKey& target, int field) {
      expected.insert({object->GetKey().tableIndex, object->GetKey().objectId, target.tableIndex, target.objectId,
                       field});
      EXPECT_NE(registry.FindObject(target), nullptr) << "a link to a removed object";
    };
    if (TCorvantineObject* target = object->GetLinkTarget(kThingTarget)) note(target->GetKey(), kThingTarget);
    std::vector<TCorObjRef> friends;
    object->GetLinks(kThingFriends, TLinkOrder::Stored, friends);
    // The count covers what is stored, the list what can still be found, so a difference means
    // that a friend was removed but its link stayed.
    EXPECT_EQ(static_cast<int>(friends.size()), object->GetListCount(kThingFriends)) << "a friend that is gone";
    for (const TCorObjRef& f : friends) note(f.GetKey(), kThingFriends);
    std::vector<TCorObjRef> children;
    // Children are owned and have no back-links, so they are checked against their parent instead
    // of being added to the expected set.
    object->GetChildren(children);
    EXPECT_EQ(static_cast<int>(children.size()), object->GetListCount(kThingParts));
    for (const TCorObjRef& child : children) EXPECT_EQ(child.Get()->GetParent(), object);
  }
  std::set<std::tuple<int, int, int, int, int>> actual;
  for (const TBackLink& link : registry.GetAllBackLinks()) {
    actual.insert({link.source.tableIndex, link.source.objectId, link.target.tableIndex, link.target.objectId,
                   link.fieldId});
  }
  // Comparing whole sets catches a missing back-link as well as one left behind by a link that is
  // gone.
  EXPECT_EQ(actual, expected);
}
}  // namespace

class RandomLinks : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomLinks, ChangesCopiesAndRemovalsKeepTheBackLinksExact) {
  TTestRegistry registry;
  uint32_t seed = GetParam();
  // The same seed gives the same steps again, so a failure can be repeated. Unsigned arithmetic
  // wraps at 2^32 by definition. The lowest bits of such a sequence repeat quickly, bit 0 just
  // alternates, so bits 8 to 23 are used.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  // The table is listed anew on each call because the steps create and remove objects. Null comes
  // back only when the table is empty.
  auto pick = [&]() -> TCorvantineObject* {
    std::vector<TCorObjRef> all;
    registry.GetTableObjects(kThings, all, false);
    return all.empty() ? nullptr : all[next() % all.size()].Get();
  };
  for (int step = 0; step < 600; ++step) {
    const uint32_t op = next() % 9;
    TCorvantineObject* a = pick();
    TCorvantineObject* b = pick();
    // An empty table gives no object to work on, so the step creates one whatever op says.
    // Otherwise a and b may be the same object, which brings in links from an object to itself.
    if (op == 0 || !a) {
      registry.New(kThings, next() % 2 && a ? a : nullptr, kThingParts);
    } else if (op == 1 && b) {
      a->SetLink(kThingTarget, b->GetKey(), true);
    } else if (op == 2 && b) {
      std::vector<TCorObjRef> friends;
      a->GetLinks(kThingFriends, TLinkOrder::Stored, friends);
      // A back-link is kept once for the same source, target and field, so a friend is linked only
      // if it is new. That keeps links and back-links one to one.
      bool known = false;
      for (const TCorObjRef& f : friends) known = known || f.Get() == b;
      if (!known) a->SetLink(kThingFriends, b->GetKey(), true);
    } else if (op == 3 && b) {
      // b need not be a friend of a; removing a link that is not there must change nothing.
      a->RemoveLink(kThingFriends, b->GetKey(), TRemoveFlags::Notify | TRemoveFlags::Release);
    } else if (op == 4) {
      registry.RemoveObject(a, TRemoveFlags::Notify | TRemoveFlags::Release);
    } else if (op == 5) {
      registry.MarkTableEnds();
      registry.CopyObject(TCorObjRef(a), TObjectKey(), -1);
      registry.RemapCopiedLinks(false);
    } else if (op == 6 && registry.Table(kThings).GetObjectCount() < 200) {
      // Copying a tree can multiply the objects, so it stops at 200. Beyond that an op of 6
      // matches no later branch and the step does nothing. b may lie inside a's own tree.
      registry.CopyObjectTree(a, next() % 2 ? b : nullptr, kThingParts, true);
    } else if (op == 7) {
      a->ClearLinks(kThingParts);
    } else if (op == 8 && b && b != a) {
      // The old friends are replaced by b. The empty reference must not be stored as a friend, or
      // the checks in ExpectLinksConsistent would fail.
      a->SetLinks(kThingFriends, {TCorObjRef(b), TCorObjRef()}, true);
    }
  }
  ExpectLinksConsistent(registry);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLinks, ::testing::Values(777u, 1u, 4242u, 99991u));

namespace {

// The back-links as one sorted list with a load's unsorted entries behind
// it, changed in place: what the registry's index must answer.
struct TPlainBackLinks {
  // In BackLinkLess order. Add keeps repeats out, but Sort can bring them in from appended.
  std::vector<TBackLink> sorted;
  // In order of arrival and with repeats, until Sort merges them into the other list.
  std::vector<TBackLink> appended;

  // Equality is drawn from the ordering itself, so it cannot disagree with the binary searches
  // below.
  static bool Same(const TBackLink& a, const TBackLink& b) { return !BackLinkLess(a, b) && !BackLinkLess(b, a); }
  void Add(const TBackLink& link, bool sortedAdd) {
    if (!sortedAdd) {
      appended.push_back(link);
      return;
    }
    // lower_bound gives the first entry not less than link. An equal entry can only begin there,
    // and otherwise it is the place to insert.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), link, BackLinkLess);
    if (it == sorted.end() || !Same(*it, link)) sorted.insert(it, link);
  }
  // At most one entry goes per call: the sorted list is tried first, the appended one only if the
  // link is not found there.
  void Remove(const TBackLink& link) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), link, BackLinkLess);
    if (it != sorted.end() && Same(*it, link)) {
      sorted.erase(it);
      return;
    }
    // Searched from the back, so the newest of several equal entries goes; which one it is changes
    // the order All returns. The test comes before the decrement, so index 0 is still visited
    // although the type is unsigned.
    for (size_t j = appended.size(); j-- > 0;) {
      if (Same(appended[j], link)) {
        appended.erase(appended.begin() + static_cast<std::ptrdiff_t>(j));
        return;
      }
    }
  }
  std::vector<TBackLink> Find(const TObjectKey& target) const {
    std::vector<TBackLink> out;
    // The least link that can point at this target. The order goes by target first, so the search
    // lands on the first entry for it, whatever the source and field.
    const TBackLink first{TObjectKey(INT32_MIN, INT32_MIN), target, INT32_MIN};
    for (auto it = std::lower_bound(sorted.begin(), sorted.end(), first, BackLinkLess);
         it != sorted.end() && it->target == target; ++it) {
      out.push_back(*it);
    }
    // The appended entries are in no order, so they are all looked through, and their matches come
    // behind the sorted ones.
    for (const TBackLink& link : appended) {
      if (link.target == target) out.push_back(link);
    }
    return out;
  }
  void Sort() {
    // Repeats survive the merge, so a link can stand more than once in the sorted list afterwards.
    sorted.insert(sorted.end(), appended.begin(), appended.end());
    appended.clear();
    std::stable_sort(sorted.begin(), sorted.end(), BackLinkLess);
  }
  std::vector<TBackLink> All() const {
    std::vector<TBackLink> all = sorted;
    all.insert(all.end(), appended.begin(), appended.end());
    return all;
  }
};

bool SameLists(const std::vector<TBackLink>& a, const std::vector<TBackLink>& b) {
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), TPlainBackLinks::Same);
}

}  // namespace

// Random adds (sorted and appended), removals, lookups and sorts, with whole
// loads in between: the index gives what the plain list gives, in its order,
// while its tree grows by splits over several levels and shrinks again.
TEST(ObjectCopyTest, TheBackLinkIndexAnswersAsThePlainSortedList) {
  TTempFolder dir;
  const WString saved = dir.Path("game.ceb");
  std::vector<TBackLink> loadedLinks;
  {
    TTestRegistry source;
    projtest::Populate(source);
    ASSERT_TRUE(source.SaveToFile(saved, nullptr));
    // Taken while the source registry still exists; it is what the plain list is set to after each
    // load.
    loadedLinks = projtest::SortedBackLinks(source);
  }
  TTestRegistry registry;
  TPlainBackLinks plain;
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  // Keys from a few tables, with ids at the extremes too.
  auto key = [&] {
    // Two draws in a hundred give an extreme id, the others 0 to 149, and the table index runs
    // from -1 to 2. The small ranges let many links share a target, so lookups return several
    // entries.
    const uint32_t pick = next() % 100;
    const int id = pick == 0 ? 2147483647 : pick == 1 ? -2147483647 - 1 : static_cast<int>(next() % 150);
    return TObjectKey(id, static_cast<int>(next() % 4) - 1);
  };
  // Elements in braces are evaluated from left to right, so the two keys and the field take their
  // random numbers in a fixed order.
  auto link = [&] { return TBackLink{key(), key(), 600 + static_cast<int>(next() % 3)}; };
  std::vector<TBackLink> made;  // so that removals hit existing entries
  constexpr int kSteps = 36000;
  for (int step = 0; step < kSteps; ++step) {
    // One load falls into each phase. It replaces the registry's entries, so the plain list starts
    // again from the saved links, and made is emptied so that removals do not aim at links that
    // are gone.
    if (step == 2000 || step == 20000 || step == 33000) {
      ASSERT_TRUE(registry.LoadFile(saved, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                                    nullptr));
      plain = TPlainBackLinks();
      plain.sorted = loadedLinks;
      made.clear();
    }
    // Growing one entry at a time (to some ten thousand entries: a tree of
    // three levels, made by splits), then mixed, then shrinking.
    const int phase = step * 3 / kSteps;
    // The number picks the action by range: below 45 a sorted add, to 49 an append, to 84 a
    // removal, 85 and 86 a sort, from 87 a lookup. The phase changes at steps 12000 and 24000,
    // since step * 3 / kSteps rounds down.
    uint32_t op = next() % 100;
    // While growing, appends and sorts become sorted adds, and so do three removals in four. About
    // 78 steps in 100 then add, 9 remove and 13 look up.
    if (phase == 0 && op >= 45 && op < 87 && (op < 50 || op >= 85 || next() % 4 != 0)) op = 0;
    // While shrinking, two adds in three become removals: adds fall from 45 to about 15 in 100,
    // removals rise from 35 to about 65.
    if (phase == 2 && op < 45 && next() % 3 != 0) op = 60;
    if (op < 45) {
      const TBackLink l = link();
      registry.AddBackLink(l.source, l.target, l.fieldId, true);
      plain.Add(l, true);
      made.push_back(l);
    } else if (op < 50) {
      // About half the appended links repeat one made before, so the same link can stand in the
      // sorted and the appended part at once.
      const TBackLink l = made.empty() || next() % 2 ? link() : made[next() % made.size()];
      registry.AddBackLink(l.source, l.target, l.fieldId, false);  // as a load's reader adds them
      plain.Add(l, false);
    } else if (op < 85) {
      // A removal aims three times in four at a link that was made. Such links are not taken out
      // of made, so some are already gone and must be ignored on both sides.
      const TBackLink l = made.empty() || next() % 4 == 0 ? link() : made[next() % made.size()];
      registry.RemoveBackLink(l.source, l.target, l.fieldId);
      plain.Remove(l);
    } else if (op < 87) {
      registry.SortLinks();
      plain.Sort();
    } else {
      // A random target may have no links at all; one taken from made has had at least one.
      const TObjectKey target = next() % 2 || made.empty() ? key() : made[next() % made.size()].target;
      std::vector<TBackLink> found;
      registry.GetBackLinks(target, found);
      ASSERT_TRUE(SameLists(found, plain.Find(target))) << "step " << step;
    }
    // Comparing the complete lists costs time for each entry, so it is done at every 500th step;
    // in between, the lookups compare single targets.
    if (step % 500 == 0) {
      ASSERT_TRUE(SameLists(registry.GetAllBackLinks(), plain.All())) << "step " << step;
    }
  }
  // The last step, 35999, is no multiple of 500, so the final state needs its own comparison.
  ASSERT_TRUE(SameLists(registry.GetAllBackLinks(), plain.All()));
}

TEST(ObjectCopyTest, CopyingAnObjectIntoItsOwnSubtreeEnds) {
  TTestRegistry registry;
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings, a, kThingParts);
  registry.New(kThings, b, kThingParts);
  // The new copy hangs below b and so becomes part of the tree that is being copied. A walk that
  // took up children added on the way would copy its own copies without end.
  TCorvantineObject* copy = registry.CopyObjectTree(a, b, kThingParts, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetParent(), b);
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 6);  // a, b, c and their three copies
  std::vector<TCorObjRef> copyParts;
  copy->GetChildren(copyParts);
  // The chain a, b, c is copied as a chain: the copy of a has one part, the copy of b.
  ASSERT_EQ(copyParts.size(), 1u);
  std::vector<TCorObjRef> grandParts;
  copyParts[0].GetChildren(grandParts);
  EXPECT_EQ(grandParts.size(), 1u);  // the copy of c, not another copy of a
}
