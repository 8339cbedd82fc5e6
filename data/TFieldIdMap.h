// The registry-wide map from field id to the structure that holds the field
// and its position there. One map is shared by all structures of a registry
// (the registry owns it and binds it to each structure); an id belongs to the
// structure whose tableIndex its entry names, and only while present is 1.
#pragma once

#include <cstdint>
#include <vector>

struct TFieldIdEntry {
  int tableIndex = 0;
  int localIndex = 0;
  uint8_t present = 0;
};

class TFieldIdMap {
 public:
  // Allocates count entries on first use (later calls keep the entries).
  void Allocate(int count) {
    if (mEntries.empty() && count > 0) mEntries.resize(static_cast<size_t>(count));
  }
  bool IsAllocated() const { return !mEntries.empty(); }
  int Size() const { return static_cast<int>(mEntries.size()); }
  void ClearPresent() {
    for (TFieldIdEntry& e : mEntries) e.present = 0;
  }
  // Null for an id outside the map.
  TFieldIdEntry* Find(int id) {
    return id >= 0 && id < Size() ? &mEntries[static_cast<size_t>(id)] : nullptr;
  }
  const TFieldIdEntry* Find(int id) const {
    return id >= 0 && id < Size() ? &mEntries[static_cast<size_t>(id)] : nullptr;
  }
  void Free() { std::vector<TFieldIdEntry>().swap(mEntries); }

 private:
  std::vector<TFieldIdEntry> mEntries;
};
