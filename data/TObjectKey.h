// The key of a game-data object. Table index -1 is the game object; (-1, -1)
// is no object.
#pragma once

#include <cstdint>
#include <functional>

struct TObjectKey {
  int objectId = -1;
  int tableIndex = -1;

  constexpr TObjectKey() = default;
  constexpr TObjectKey(int id, int table) : objectId(id), tableIndex(table) {}

  bool IsEmpty() const { return objectId == -1 && tableIndex == -1; }
  static bool IsEmpty(const TObjectKey& key) { return key.IsEmpty(); }

  friend constexpr bool operator==(const TObjectKey& a, const TObjectKey& b) {
    return a.objectId == b.objectId && a.tableIndex == b.tableIndex;
  }
  friend constexpr bool operator!=(const TObjectKey& a, const TObjectKey& b) { return !(a == b); }
};

static_assert(sizeof(TObjectKey) == 8);

// The hash of a key for the standard unordered containers.
struct TObjectKeyHash {
  size_t operator()(const TObjectKey& key) const {
    return std::hash<uint64_t>()((uint64_t(uint32_t(key.tableIndex)) << 32) | uint32_t(key.objectId));
  }
};

// The bucket of a key in a TBucketHashMap keyed by TObjectKey: (object id +
// table index) modulo the bucket count.
struct TObjectKeyBucket {
  static uint32_t Bucket(const TObjectKey& key, uint32_t bucketCount) {
    return (static_cast<uint32_t>(key.tableIndex) + static_cast<uint32_t>(key.objectId)) % bucketCount;
  }
};
