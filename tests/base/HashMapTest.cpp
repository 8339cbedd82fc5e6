// Tests of the chained hash maps: slots that stay put, bucket order,
// clearing and erasing, and the buckets of the name map.
#include "base/HashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TBucketHashMapTest, SameKeyGivesTheSameSlot) {
  TBucketHashMap<uint32_t, int> map(128);
  int& a = map.GetOrAddUIntKey(7);
  EXPECT_EQ(a, 0);
  a = 42;
  int& b = map.GetOrAddUIntKey(7);
  // Comparing addresses rather than values shows that the second call returned the slot already
  // there and did not make an equal one.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b, 42);
  EXPECT_EQ(map.Count(), 1);
}

// The references are held across a thousand inserts into 128 buckets. Callers may keep a slot's
// address while the map fills up, so growth must neither move nor copy existing slots.
TEST(TBucketHashMapTest, KeysSharingABucketStayReachableAndSlotsDoNotMove) {
  TBucketHashMap<uint32_t, int> map(128);
  int& five = map.GetOrAddUIntKey(5);
  five = 1;
  int& other = map.GetOrAddUIntKey(133);  // 133 % 128 == 5
  other = 2;
  for (uint32_t k = 0; k < 1000; ++k) {
    map.GetOrAddUIntKey(k + 1000) = (int)k;
  }
  EXPECT_EQ(&five, &map.GetOrAddUIntKey(5));
  EXPECT_EQ(map.GetOrAddUIntKey(5), 1);
  EXPECT_EQ(map.GetOrAddUIntKey(133), 2);
  // The loop adds keys 1000 to 1999, which include neither 5 nor 133, so the total is 1000 + 2.
  EXPECT_EQ(map.Count(), 1002);
  ASSERT_NE(map.Find(1999), nullptr);
  EXPECT_EQ(*map.Find(1999), 999);
  // Bucket 4 is not empty, since 1028 % 128 == 4. The miss has to come from comparing keys along
  // the chain.
  EXPECT_EQ(map.Find(4), nullptr);
  EXPECT_EQ(map.Count(), 1002);  // Find never inserts
}

TEST(TBucketHashMapTest, BucketOfSignedKeysIsSignExtended) {
  // A 16-bit -1 lands in 4294967295 % count: 4294967295 % 100 == 95.
  EXPECT_EQ(TIntKeyBucket<int16_t>::Bucket(-1, 100), 95u);
  EXPECT_EQ(TIntKeyBucket<int32_t>::Bucket(-1, 100), 95u);
  // A positive key is unchanged by the widening: 300 % 128 == 44.
  EXPECT_EQ(TIntKeyBucket<int16_t>::Bucket(300, 128), 300u % 128);
  EXPECT_EQ(TIntKeyBucket<uint32_t>::Bucket(4294967295u, 128), 127u);

  TBucketHashMap<int16_t, void*> classes(128);
  int marker = 0;
  void*& slot = classes.GetOrAddClassDef(-1);
  EXPECT_EQ(slot, nullptr);
  slot = &marker;
  // Both accessors reach one slot for the same 16-bit key, so a pointer stored through the first
  // is read back through the second.
  EXPECT_EQ(classes.GetOrAddShortKeyPtr(-1), &marker);
  EXPECT_EQ(classes.GetOrAddClassDef(127), nullptr);  // the same bucket as -1
  EXPECT_EQ(classes.Count(), 2);
}

// Clear and Free differ here: after Clear the 128 buckets remain and the map takes keys at once,
// while after Free it has none and Init comes before the next insert. Keys 3 and 131 share bucket
// 3, so a whole chain is dropped.
TEST(TBucketHashMapTest, ClearKeepsBucketsAndReinsertsWithZero) {
  TBucketHashMap<uint32_t, int> map(128);
  map.GetOrAddUIntKey(3) = 9;
  map.GetOrAddUIntKey(131) = 8;
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.BucketCount(), 128u);
  EXPECT_EQ(map.Find(3), nullptr);
  // The slot starts from zero again; the 9 stored before Clear must not show through.
  EXPECT_EQ(map.GetOrAddUIntKey(3), 0);
  EXPECT_EQ(map.Count(), 1);
  map.Free();
  EXPECT_EQ(map.BucketCount(), 0u);
  // With a bucket count of 0 there is no valid remainder to take, so the look-up has to answer
  // before it computes a bucket.
  EXPECT_EQ(map.Find(3), nullptr);
  map.Init(16);
  EXPECT_EQ(map.GetOrAddUIntKey(3), 0);
}

TEST(TBucketHashMapTest, IterationIsBucketOrderThenInsertionOrder) {
  TBucketHashMap<uint32_t, int> map(8);
  for (uint32_t k : {9u, 3u, 1u, 17u, 12u}) {
    map.GetOrAddUIntKey(k) = (int)k * 10;
  }
  std::vector<uint32_t> keys;
  for (auto& node : map) {
    keys.push_back(node.key);
    EXPECT_EQ(node.value, (int)node.key * 10);
  }
  // With 8 buckets, 9, 1 and 17 fall into bucket 1, 3 into bucket 3 and 12 into bucket 4. Inside
  // bucket 1 the keys keep the order in which they were added, so new nodes go to the end of a
  // chain.
  EXPECT_EQ(keys, (std::vector<uint32_t>{9, 1, 17, 3, 12}));

  TBucketHashMap<uint32_t, int> empty(8);
  // begin() has to pass over all eight empty buckets and arrive at end().
  EXPECT_TRUE(empty.begin() == empty.end());
}

// Keys 1, 5 and 9 all give bucket 1 of 4, so erasing 5 takes out the middle node, and 9 stays
// reachable only if its predecessor is linked past the gap.
TEST(TBucketHashMapTest, EraseKeepsTheChain) {
  TBucketHashMap<int, int> map(4);
  map.GetOrAdd(1) = 1;
  map.GetOrAdd(5) = 5;
  map.GetOrAdd(9) = 9;
  EXPECT_TRUE(map.Erase(5));
  EXPECT_FALSE(map.Erase(5));
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(*map.Find(1), 1);
  EXPECT_EQ(*map.Find(9), 9);
  TBucketHashMap<int, int> moved = std::move(map);
  EXPECT_EQ(moved.Count(), 2);
  // The moved-from map must report itself empty, as its nodes now belong to the other map.
  EXPECT_EQ(map.Count(), 0);
}

// A key type with a bucket rule of its own, as the owners of object keys use.
struct TPairKey {
  int objectId;
  int tableIndex;
  // Equality looks at both fields, which the map needs to tell apart keys that the bucket rule
  // puts together.
  bool operator==(const TPairKey&) const = default;
};
struct TPairKeyBucket {
  static uint32_t Bucket(const TPairKey& k, uint32_t count) {
    // The sum is made unsigned before the remainder, so a negative sum still gives an index below
    // count: -1 becomes 4294967295, and % 128 gives 127. The count must not be 0.
    return (uint32_t)(k.objectId + k.tableIndex) % count;
  }
};

TEST(TBucketHashMapTest, CustomBucketRule) {
  TBucketHashMap<TPairKey, std::vector<int>, TPairKeyBucket> map(128);
  map.GetOrAdd({1, 2}).push_back(7);
  map.GetOrAdd({2, 1}).push_back(8);  // same bucket, different key
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.GetOrAdd({1, 2}), std::vector<int>{7});
  EXPECT_EQ(map.GetOrAdd({2, 1}), std::vector<int>{8});
}

TEST(TNameIdMapTest, BucketsFollowTheOneAtATimeHash) {
  // Bytes from 0x80 count as negative numbers.
  struct Case {
    // A std::string holds its length, so the name with a zero byte inside stays three bytes long.
    std::string name;
    uint32_t buckets;
    uint32_t bucket;
  };
  const Case cases[] = {
      {"", 1024, 0},          {"a", 1024, 66},           {"GameName", 1024, 199},
      {"GameName", 128, 71},  {"Corvantine", 1024, 405}, {"Gr\xc3\xb6\xc3\x9f" "e", 1024, 373},
      {"\xff\x80", 1024, 967}, {std::string("a\0b", 3), 1024, 66},
  };
  // The two GameName rows agree with each other, as 199 % 128 == 71. The name with the zero byte
  // lands in bucket 66 just as "a" does, so sharing a bucket says nothing about equal names.
  for (const Case& c : cases) {
    EXPECT_EQ(NameBucket(c.name, c.buckets), c.bucket) << c.name;
  }
}

TEST(TNameIdMapTest, GetOrAddFindAndSet) {
  TNameIdMap map;
  map.Init(1024);
  int& x = map.GetOrAdd("x");
  EXPECT_EQ(x, 0);
  x = 5;
  EXPECT_EQ(&x, &map.GetOrAdd(std::string("x")));
  EXPECT_EQ(map.Count(), 1);

  int out = -7;
  EXPECT_FALSE(map.Find("never", out));
  // A miss leaves the output as it was, so callers can preset a default.
  EXPECT_EQ(out, -7);
  EXPECT_FALSE(map.Find(nullptr, out));
  EXPECT_TRUE(map.Find("x", out));
  EXPECT_EQ(out, 5);

  map.Set("x", 6);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_TRUE(map.Find("x", out));
  EXPECT_EQ(out, 6);
  map.Set("y", 3);
  EXPECT_EQ(map.Count(), 2);

  // Names compare by length and bytes: case and prefixes differ.
  EXPECT_FALSE(map.Find("X", out));
  EXPECT_FALSE(map.Find("xx", out));
  EXPECT_FALSE(map.Find(std::string_view("x\0", 2), out));
}

TEST(TNameIdMapTest, HighBytesAndCollidingNames) {
  // Two maps built and searched by the same rule agree, also for names with
  // bytes from 0x80 upwards; with 1 bucket every name shares one chain.
  const std::vector<std::string> names = {"Größe", "\xff", "\x80\x81", "plain", "Grosse"};
  TNameIdMap a(1), b(1024);
  for (size_t i = 0; i < names.size(); ++i) {
    // One map is filled through Set and the other through GetOrAdd, and the look-ups below use a C
    // string for one and a std::string for the other, so the different ways in must agree on hash
    // and comparison.
    a.Set(names[i], (int)i);
    b.GetOrAdd(names[i]) = (int)i;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    int va = -1, vb = -1;
    EXPECT_TRUE(a.Find(names[i].c_str(), va));
    EXPECT_TRUE(b.Find(names[i], vb));
    EXPECT_EQ(va, (int)i);
    EXPECT_EQ(vb, (int)i);
  }
  std::vector<std::string> order;
  a.ForEach([&](const std::string& n, int) { order.push_back(n); });
  EXPECT_EQ(order, names);  // one chain, insertion order
}

TEST(TNameIdMapTest, ClearFreesEverythingUntilInit) {
  TNameIdMap map(64);
  map.GetOrAdd("a") = 1;
  // Unlike Clear of TBucketHashMap, this one gives up the buckets too, so Init must run before
  // names are added again; the new count may differ from the old.
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.BucketCount(), 0u);
  int out = 0;
  EXPECT_FALSE(map.Find("a", out));
  map.Init(32);
  EXPECT_EQ(map.GetOrAdd("a"), 0);

  TNameHashMap<bool> exists(1024);  // the file-existence cache's form
  exists.Set("dir/file.png", true);
  bool found = false;
  EXPECT_TRUE(exists.Find("dir/file.png", found));
  EXPECT_TRUE(found);
}

}  // namespace
