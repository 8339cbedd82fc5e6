// A list of running entries in the order they were added, in which adding an
// entry first ends the running entries it replaces: the entries of its key
// for which a test says so (one tween per object field, one per Lua global).
// The result is what erasing every such entry and appending would give, but
// the entries of a key are found through an index instead of a walk over the
// list, so adding n entries costs O(n), not O(n^2).
//
// The entries sit in slots; the list is the order of their places, each
// place naming its entry's slot (or none: a hole). An ended entry's slot is
// taken by the next entry added, so that replacing a tween writes into memory
// that is still in the caches, and a list of n running entries keeps about n
// slots however many replacements it has seen (when ended entries leave more
// free slots than there are running ones, the slots are gathered again). The
// slots live in a flat vector, then, once its room is used, in blocks of a
// fixed size that never move. Reading the list whole moves the entries into
// the vector in the order of their places.
//
// The index: each slot keeps its key's hash and the slot of the entry of the
// same hash added before it, so the running entries of one hash form a chain
// from its newest; the head of each chain sits in a lane of a group of
// sixteen, the group found through a small hash table over the hash's high
// bits and the lane picked by its low four bits. A Hash that gives
// neighbouring keys (objects made one after another) the same high bits and
// different low bits keeps their heads in one cache line, so adding tweens
// on many objects touches little of the index. An entry leaves its chain when
// it ends.
//
// An ended entry leaves a hole among the places; the holes are closed (and
// the index built again) when they outnumber the entries, or when the list is
// read whole, but never while a walk runs (a list read whole during a walk
// shows its holes as default entries). A walk goes over the places by number,
// re-reading PlaceCount() as it goes: it meets entries appended meanwhile,
// skips the ones ended meanwhile, and ends entries with End. An entry read
// through At is the list's until the list next changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

template <class Entry, class Key, class Hash>
class TReplacingList {
 public:
  using TKeyOf = Key (*)(const Entry&);
  explicit TReplacingList(TKeyOf keyOf) : m_keyOf(keyOf) {}
  ~TReplacingList() { Clear(); }
  TReplacingList(const TReplacingList&) = delete;
  TReplacingList& operator=(const TReplacingList&) = delete;

  // Ends each running entry of entry's key for which replaces(running) is
  // true, then appends entry.
  template <class Replaces>
  void Add(Entry entry, Replaces replaces) {
    const uint64_t hash = HashOf(entry);
    const uint32_t lane = Lane(hash);
    // The chain of this hash (a lane holds one hash), newest first.
    uint32_t* link = &m_heads[lane];
    while (*link != kNone) {
      const uint32_t slot = *link;
      if (replaces(static_cast<const Entry&>(EntryAt(slot)))) {
        *link = m_slots[slot].previous;
        EndSlot(slot);
        continue;
      }
      link = &m_slots[slot].previous;
    }
    Place(std::move(entry), hash, lane);
  }
  // Appends without ending anything (a list read back from a savegame).
  void Append(Entry entry) {
    const uint64_t hash = HashOf(entry);
    Place(std::move(entry), hash, Lane(hash));
  }

  // ---- walks ---------------------------------------------------------------
  void BeginWalk() { ++m_walks; }
  void EndWalk() {
    if (--m_walks == 0) CloseHolesIfMany();
  }
  size_t PlaceCount() const { return m_order.size(); }
  bool IsLive(size_t place) const { return m_order[place] != kNone; }
  // The entry at a live place.
  Entry& At(size_t place) { return EntryAt(m_order[place]); }
  // The entry at place ends: it gives up what it holds, its place is a hole.
  void End(size_t place) {
    const uint32_t slot = m_order[place];
    if (slot == kNone) return;
    for (uint32_t* link = &m_heads[m_slots[slot].lane]; *link != kNone; link = &m_slots[*link].previous) {
      if (*link == slot) {
        *link = m_slots[slot].previous;
        break;
      }
    }
    EndSlot(slot);
  }

  // ---- the whole list -------------------------------------------------------
  // The running entries in order (the holes closed first).
  const std::vector<Entry>& Entries() const {
    CloseHoles();
    FlattenInPlaceOrder();
    return m_flat;
  }
  size_t Size() const { return m_liveCount; }
  bool Empty() const { return m_liveCount == 0; }
  void Clear() {
    ReleaseSlots();
    m_order.clear();
    ClearIndex();
    m_liveCount = 0;
  }

 private:
  struct TSlot {
    uint64_t hash;
    uint32_t previous;  // the slot of the running entry of the same lane before it
    uint32_t lane;
    uint32_t place;  // while its entry runs
  };
  struct TGroupSlot {
    uint64_t key;  // the hash without its lane bits
    uint32_t group;
  };
  static constexpr uint32_t kNone = ~uint32_t{0};
  static constexpr unsigned kLaneBits = 4;
  static constexpr size_t kLanes = size_t{1} << kLaneBits;
  static constexpr unsigned kBlockBits = 8;
  static constexpr size_t kBlockSize = size_t{1} << kBlockBits;

  Entry& EntryAt(size_t slot) const {
    const size_t flat = m_flat.size();
    if (slot < flat) return m_flat[slot];
    slot -= flat;
    return m_blocks[slot >> kBlockBits][slot & (kBlockSize - 1)];
  }
  uint64_t HashOf(const Entry& entry) const { return static_cast<uint64_t>(Hash()(m_keyOf(entry))); }

  // The lane of hash's chain head; its group is made when missing.
  uint32_t Lane(uint64_t hash) const {
    const uint64_t key = hash >> kLaneBits;
    if ((m_groupCount + 1) * 2 > m_groupSlots.size()) GrowGroups();
    const size_t mask = m_groupSlots.size() - 1;
    size_t i = GroupHome(key);
    while (m_groupSlots[i].group != kNone && m_groupSlots[i].key != key) i = (i + 1) & mask;
    if (m_groupSlots[i].group == kNone) {
      m_groupSlots[i] = TGroupSlot{key, static_cast<uint32_t>(m_groupCount++)};
      m_heads.resize(m_groupCount * kLanes, kNone);
    }
    return static_cast<uint32_t>(size_t{m_groupSlots[i].group} * kLanes + static_cast<size_t>(hash & (kLanes - 1)));
  }
  size_t GroupHome(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_groupSlots.size() - 1);
  }
  void GrowGroups() const {
    std::vector<TGroupSlot> old;
    old.swap(m_groupSlots);
    size_t size = 16;
    while (size < (m_groupCount + 1) * 4) size *= 2;
    m_groupSlots.assign(size, TGroupSlot{0, kNone});
    for (const TGroupSlot& slot : old) {
      if (slot.group == kNone) continue;
      size_t i = GroupHome(slot.key);
      while (m_groupSlots[i].group != kNone) i = (i + 1) & (size - 1);
      m_groupSlots[i] = slot;
    }
  }
  void ClearIndex() const {
    m_groupSlots.clear();
    m_groupCount = 0;
    m_heads.clear();
  }
  // The chains again, from the running entries' hashes (no entry is read).
  void RebuildIndex() const {
    ClearIndex();
    for (size_t place = 0; place < m_order.size(); ++place) {
      const uint32_t slot = m_order[place];
      if (slot == kNone) continue;
      TSlot& s = m_slots[slot];
      s.lane = Lane(s.hash);
      s.previous = m_heads[s.lane];
      m_heads[s.lane] = slot;
    }
  }

  void Place(Entry&& entry, uint64_t hash, uint32_t lane) {
    uint32_t slot;
    if (!m_freeSlots.empty()) {
      slot = m_freeSlots.back();
      m_freeSlots.pop_back();
      EntryAt(slot) = std::move(entry);
    } else {
      slot = static_cast<uint32_t>(m_slots.size());
      if (m_blocks.empty() && m_flat.size() < m_flat.capacity()) {
        m_flat.push_back(std::move(entry));
      } else {
        const size_t blocked = slot - m_flat.size();
        if ((blocked & (kBlockSize - 1)) == 0) {
          m_blocks.push_back(
              static_cast<Entry*>(::operator new(kBlockSize * sizeof(Entry), std::align_val_t{alignof(Entry)})));
        }
        new (&m_blocks.back()[blocked & (kBlockSize - 1)]) Entry(std::move(entry));
      }
      m_slots.push_back(TSlot{});
    }
    const uint32_t place = static_cast<uint32_t>(m_order.size());
    m_order.push_back(slot);
    m_slots[slot] = TSlot{hash, m_heads[lane], lane, place};
    m_heads[lane] = slot;
    ++m_liveCount;
    if (m_walks == 0) CloseHolesIfMany();
  }
  // The entry of slot, out of its chain already, ends; the slot is free.
  void EndSlot(uint32_t slot) {
    m_order[m_slots[slot].place] = kNone;
    --m_liveCount;
    m_freeSlots.push_back(slot);
    EntryAt(slot) = Entry();
  }

  // Every slot's entry ends (running or not); the blocks are freed.
  void ReleaseSlots() const {
    size_t blocked = m_slots.size() - m_flat.size();
    for (Entry* block : m_blocks) {
      const size_t n = blocked < kBlockSize ? blocked : kBlockSize;
      for (size_t i = 0; i < n; ++i) block[i].~Entry();
      blocked -= n;
      ::operator delete(block, std::align_val_t{alignof(Entry)});
    }
    m_blocks.clear();
    m_flat.clear();
    m_slots.clear();
    m_freeSlots.clear();
  }
  // The slots in the order of the places (a hole's slot holds a default
  // entry and is free), all of them in the vector.
  void FlattenInPlaceOrder() const {
    const size_t places = m_order.size();
    bool inOrder = m_blocks.empty() && m_slots.size() == places && m_freeSlots.empty();
    for (size_t place = 0; inOrder && place < places; ++place) inOrder = m_order[place] == place;
    if (inOrder) return;
    std::vector<Entry> flat;
    flat.reserve(places);
    std::vector<TSlot> slots(places);
    for (size_t place = 0; place < places; ++place) {
      const uint32_t slot = m_order[place];
      if (slot == kNone) {
        flat.emplace_back();
        continue;
      }
      flat.push_back(std::move(EntryAt(slot)));
      slots[place] = m_slots[slot];
    }
    ReleaseSlots();
    m_flat.swap(flat);
    m_slots.swap(slots);
    for (size_t place = 0; place < places; ++place) {
      if (m_order[place] == kNone) {
        m_freeSlots.push_back(static_cast<uint32_t>(place));
      } else {
        m_order[place] = static_cast<uint32_t>(place);
      }
    }
    RebuildIndex();
  }
  void CloseHolesIfMany() const {
    const size_t holes = m_order.size() - m_liveCount;
    if (holes > 32 && holes > m_liveCount) CloseHoles();
  }
  // The list a const reader sees is the same with its holes closed.
  void CloseHoles() const {
    if (m_walks != 0 || m_liveCount == m_order.size()) return;
    if (m_liveCount == 0) {
      m_order.clear();
      ReleaseSlots();
      ClearIndex();
      return;
    }
    size_t to = 0;
    for (size_t from = 0; from < m_order.size(); ++from) {
      const uint32_t slot = m_order[from];
      if (slot == kNone) continue;
      m_order[to] = slot;
      m_slots[slot].place = static_cast<uint32_t>(to);
      ++to;
    }
    m_order.resize(to);
    if (m_freeSlots.size() > m_liveCount + kBlockSize) {
      FlattenInPlaceOrder();  // builds the index too
    } else {
      RebuildIndex();
    }
  }

  TKeyOf m_keyOf;
  // A const reader that closes the holes changes these, not the list it sees.
  mutable std::vector<Entry> m_flat;         // the first slots
  mutable std::vector<Entry*> m_blocks;      // the slots after them, kBlockSize a block
  mutable std::vector<TSlot> m_slots;        // each slot's place in the index and the order
  mutable std::vector<uint32_t> m_freeSlots;  // slots of ended entries, the latest last
  mutable std::vector<uint32_t> m_order;     // each place's slot, kNone for a hole
  size_t m_liveCount = 0;
  mutable std::vector<TGroupSlot> m_groupSlots;  // open addressing, at most half full
  mutable size_t m_groupCount = 0;
  mutable std::vector<uint32_t> m_heads;  // kLanes a group
  int m_walks = 0;
};
