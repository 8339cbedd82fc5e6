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
    if (m_entries.empty() && count > 0) m_entries.resize(static_cast<size_t>(count));
  }
  bool IsAllocated() const { return !m_entries.empty(); }
  int Size() const { return static_cast<int>(m_entries.size()); }
  void ClearPresent() {
    for (TFieldIdEntry& e : m_entries) e.present = 0;
  }
  // Null for an id outside the map.
  TFieldIdEntry* Find(int id) {
    return id >= 0 && id < Size() ? &m_entries[static_cast<size_t>(id)] : nullptr;
  }
  const TFieldIdEntry* Find(int id) const {
    return id >= 0 && id < Size() ? &m_entries[static_cast<size_t>(id)] : nullptr;
  }
  void Free() { std::vector<TFieldIdEntry>().swap(m_entries); }

 private:
  std::vector<TFieldIdEntry> m_entries;
};
