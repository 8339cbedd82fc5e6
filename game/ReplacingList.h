// A list of running entries in the order they were added, in which adding an
// entry first ends the running entries it replaces: the entries of its key
// for which a test says so (one tween per object field, one per Lua global).
// The result is what erasing every such entry and appending would give, but
// the entries of a key are found through a hash index (open addressing over
// the keys' hashes and the entries' places) instead of a walk over the list,
// so adding n entries costs O(n), not O(n^2).
//
// An ended entry leaves a hole; the holes are closed (and the index follows
// the entries' new places) when they outnumber the entries, or when the list
// is read whole, but never while a walk runs (a list read whole during a walk
// shows its holes as default entries). A walk goes over the places by number,
// re-reading PlaceCount() as it goes: it meets entries appended meanwhile,
// skips the ones ended meanwhile, and ends entries with End.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Entry, class Key, class Hash>
class TReplacingList {
 public:
  using TKeyOf = Key (*)(const Entry&);
  explicit TReplacingList(TKeyOf keyOf) : m_keyOf(keyOf) {}

  // Ends each running entry of entry's key for which replaces(running) is
  // true, then appends entry.
  template <class Replaces>
  void Add(Entry entry, Replaces replaces) {
    const uint32_t hash = HashOf(entry);
    if (!m_slots.empty()) {
      // Every entry of the same hash lies on the probe run from its home.
      for (size_t i = Home(hash);; i = (i + 1) & (m_slots.size() - 1)) {
        TSlot& slot = m_slots[i];
        if (slot.place == kFree) break;
        if (slot.place == kGone || slot.hash != hash) continue;
        if (m_live[slot.place] && replaces(static_cast<const Entry&>(m_entries[slot.place]))) End(slot.place);
        if (!m_live[slot.place]) slot.place = kGone;
      }
    }
    Place(std::move(entry), hash);
  }
  // Appends without ending anything (a list read back from a savegame).
  void Append(Entry entry) {
    const uint32_t hash = HashOf(entry);
    Place(std::move(entry), hash);
  }

  // ---- walks ---------------------------------------------------------------
  void BeginWalk() { ++m_walks; }
  void EndWalk() {
    if (--m_walks == 0) CloseHolesIfMany();
  }
  size_t PlaceCount() const { return m_entries.size(); }
  bool IsLive(size_t place) const { return m_live[place] != 0; }
  Entry& At(size_t place) { return m_entries[place]; }
  // The entry at place ends: it gives up what it holds, its place is a hole.
  void End(size_t place) {
    if (!m_live[place]) return;
    m_live[place] = 0;
    --m_liveCount;
    m_entries[place] = Entry();
  }

  // ---- the whole list -------------------------------------------------------
  // The running entries in order (the holes closed first).
  const std::vector<Entry>& Entries() const {
    CloseHoles();
    return m_entries;
  }
  size_t Size() const { return m_liveCount; }
  bool Empty() const { return m_liveCount == 0; }
  void Clear() {
    m_entries.clear();
    m_live.clear();
    m_slots.clear();
    m_used = 0;
    m_liveCount = 0;
  }

 private:
  // Eight bytes a slot: the high half of the key's mixed hash and the place.
  struct TSlot {
    uint32_t hash;
    uint32_t place;
  };
  static constexpr uint32_t kFree = ~uint32_t{0};
  static constexpr uint32_t kGone = ~uint32_t{0} - 1;

  uint32_t HashOf(const Entry& entry) const {
    return static_cast<uint32_t>((static_cast<uint64_t>(Hash()(m_keyOf(entry))) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  size_t Home(uint32_t hash) const { return static_cast<size_t>(hash) & (m_slots.size() - 1); }
  void Enter(uint32_t hash, size_t place) const {
    size_t i = Home(hash);
    while (m_slots[i].place != kFree) i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = TSlot{hash, static_cast<uint32_t>(place)};
    ++m_used;
  }
  void Place(Entry&& entry, uint32_t hash) {
    m_entries.push_back(std::move(entry));
    m_live.push_back(1);
    ++m_liveCount;
    if ((m_used + 1) * 4 > m_slots.size() * 3) Reindex(nullptr);
    Enter(hash, m_entries.size() - 1);
    if (m_walks == 0) CloseHolesIfMany();
  }
  // The slots of the live entries in a table at most half full, from
  // the hashes the slots hold (no entry is read); moved gives each old place
  // its new one (kFree: gone).
  void Reindex(const std::vector<uint32_t>* moved) const {
    std::vector<TSlot> old;
    old.swap(m_slots);
    size_t size = 16;
    while (size < m_liveCount * 2) size *= 2;
    m_slots.assign(size, TSlot{0, kFree});
    m_used = 0;
    for (const TSlot& slot : old) {
      if (slot.place == kFree || slot.place == kGone) continue;
      const size_t place = moved ? (*moved)[slot.place] : slot.place;
      if (place != kFree && m_live[place]) Enter(slot.hash, place);
    }
  }
  void CloseHolesIfMany() const {
    const size_t holes = m_entries.size() - m_liveCount;
    if (holes > 32 && holes > m_liveCount) CloseHoles();
  }
  // The list a const reader sees is the same with its holes closed.
  void CloseHoles() const {
    if (m_walks != 0 || m_liveCount == m_entries.size()) return;
    std::vector<uint32_t> moved(m_entries.size(), kFree);
    size_t to = 0;
    for (size_t from = 0; from < m_entries.size(); ++from) {
      if (!m_live[from]) continue;
      if (to != from) m_entries[to] = std::move(m_entries[from]);
      moved[from] = static_cast<uint32_t>(to++);
    }
    m_entries.resize(to);
    m_live.assign(to, 1);
    Reindex(&moved);
  }

  TKeyOf m_keyOf;
  // A const reader that closes the holes changes these, not the list it sees.
  mutable std::vector<Entry> m_entries;
  mutable std::vector<uint8_t> m_live;
  size_t m_liveCount = 0;
  mutable std::vector<TSlot> m_slots;
  mutable size_t m_used = 0;  // slots taken, gone ones included
  int m_walks = 0;
};
