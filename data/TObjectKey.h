// The key of a game-data object. Table index -1 is the game object; (-1, -1)
// is no object.
#pragma once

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
