// A list of running entries in the order they were added, in which adding an
// entry first ends the running entries it replaces: the entries of its key
// for which a test says so (one tween per object field, one per Lua global).
// The result is what erasing every such entry and appending would give, but
// the entries of a key are found through an index instead of a walk over the
// list, so adding n entries costs O(n), not O(n^2).
//
// The index: each place keeps its key's hash and the place of the entry of
// the same hash added before it, so the entries of one hash form a chain
// from its newest; the head of each chain sits in a lane of a group of
// sixteen, the group found through a small hash table over the hash's high
// bits and the lane picked by its low four bits. A Hash that gives
// neighbouring keys (objects made one after another) the same high bits and
// different low bits keeps their heads in one cache line, so adding tweens
// on many objects touches little of the index. Ended entries leave their
// chains when their chain is next walked.
//
// The entries live in a flat vector, then, once its room is used, in blocks
// of a fixed size that never move, so that a long list grows without being
// copied. Reading the list whole moves them back into the vector.
//
// An ended entry leaves a hole; the holes are closed (and the index built
// again) when they outnumber the entries, or when the list is read whole,
// but never while a walk runs (a list read whole during a walk shows its
// holes as default entries). A walk goes over the places by number,
// re-reading PlaceCount() as it goes: it meets entries appended meanwhile,
// skips the ones ended meanwhile, and ends entries with End.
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
    const size_t lane = Lane(hash);
    // The chain of this hash (a lane holds one hash), newest first; holes
    // leave it.
    uint32_t* link = &m_heads[lane];
    while (*link != kNone) {
      const uint32_t place = *link;
      if (m_places[place].live && replaces(static_cast<const Entry&>(EntryAt(place)))) End(place);
      if (!m_places[place].live) {
        *link = m_places[place].previous;
        continue;
      }
      link = &m_places[place].previous;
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
  size_t PlaceCount() const { return m_places.size(); }
  bool IsLive(size_t place) const { return m_places[place].live != 0; }
  Entry& At(size_t place) { return EntryAt(place); }
  // The entry at place ends: it gives up what it holds, its place is a hole.
  void End(size_t place) {
    if (!m_places[place].live) return;
    m_places[place].live = 0;
    --m_liveCount;
    EntryAt(place) = Entry();
  }

  // ---- the whole list -------------------------------------------------------
  // The running entries in order (the holes closed first).
  const std::vector<Entry>& Entries() const {
    CloseHoles();
    MoveBlocksIntoVector();
    return m_flat;
  }
  size_t Size() const { return m_liveCount; }
  bool Empty() const { return m_liveCount == 0; }
  void Clear() {
    FreeBlocks(m_places.size() - m_flat.size());
    m_flat.clear();
    m_places.clear();
    ClearIndex();
    m_liveCount = 0;
  }

 private:
  struct TPlace {
    uint64_t hash;
    uint32_t previous;  // the place of the entry of the same lane before it
    uint8_t live;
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

  Entry& EntryAt(size_t place) const {
    const size_t flat = m_flat.size();
    if (place < flat) return m_flat[place];
    place -= flat;
    return m_blocks[place >> kBlockBits][place & (kBlockSize - 1)];
  }
  uint64_t HashOf(const Entry& entry) const { return static_cast<uint64_t>(Hash()(m_keyOf(entry))); }

  // The lane of hash's chain head; its group is made when missing.
  size_t Lane(uint64_t hash) const {
    const uint64_t key = hash >> kLaneBits;
    if ((m_groupCount + 1) * 2 > m_groupSlots.size()) GrowGroups();
    const size_t mask = m_groupSlots.size() - 1;
    size_t i = GroupHome(key);
    while (m_groupSlots[i].group != kNone && m_groupSlots[i].key != key) i = (i + 1) & mask;
    if (m_groupSlots[i].group == kNone) {
      m_groupSlots[i] = TGroupSlot{key, static_cast<uint32_t>(m_groupCount++)};
      m_heads.resize(m_groupCount * kLanes, kNone);
    }
    return size_t{m_groupSlots[i].group} * kLanes + static_cast<size_t>(hash & (kLanes - 1));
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

  void Place(Entry&& entry, uint64_t hash, size_t lane) {
    const size_t place = m_places.size();
    const size_t flat = m_flat.size();
    if (place == flat && flat < m_flat.capacity()) {
      m_flat.push_back(std::move(entry));
    } else {
      const size_t blocked = place - flat;
      if ((blocked & (kBlockSize - 1)) == 0) {
        m_blocks.push_back(static_cast<Entry*>(::operator new(kBlockSize * sizeof(Entry), std::align_val_t{alignof(Entry)})));
      }
      new (&m_blocks.back()[blocked & (kBlockSize - 1)]) Entry(std::move(entry));
    }
    m_places.push_back(TPlace{hash, m_heads[lane], 1});
    m_heads[lane] = static_cast<uint32_t>(place);
    ++m_liveCount;
    if (m_walks == 0) CloseHolesIfMany();
  }
  // The entries in the blocks follow the vector's; the blocks are freed.
  void MoveBlocksIntoVector() const {
    if (m_blocks.empty()) return;
    m_flat.reserve(m_places.size());
    const size_t blocked = m_places.size() - m_flat.size();
    for (size_t i = 0; i < blocked; ++i) m_flat.push_back(std::move(m_blocks[i >> kBlockBits][i & (kBlockSize - 1)]));
    FreeBlocks(blocked);
  }
  // Ends the first blocked entries in the blocks and frees them.
  void FreeBlocks(size_t blocked) const {
    for (Entry* block : m_blocks) {
      const size_t n = blocked < kBlockSize ? blocked : kBlockSize;
      for (size_t i = 0; i < n; ++i) block[i].~Entry();
      blocked -= n;
      ::operator delete(block, std::align_val_t{alignof(Entry)});
    }
    m_blocks.clear();
  }
  void CloseHolesIfMany() const {
    const size_t holes = m_places.size() - m_liveCount;
    if (holes > 32 && holes > m_liveCount) CloseHoles();
  }
  // The list a const reader sees is the same with its holes closed; the
  // index is made again from the hashes the places hold (no entry is read).
  void CloseHoles() const {
    if (m_walks != 0 || m_liveCount == m_places.size()) return;
    // The running entries move down into the vector (those of the blocks
    // after the vector's own), then the blocks go.
    const size_t flat = m_flat.size();
    size_t to = 0;
    for (size_t from = 0; from < m_places.size(); ++from) {
      if (!m_places[from].live) continue;
      // Read against the vector's length before the move (it grows).
      Entry& entry = from < flat ? m_flat[from] : m_blocks[(from - flat) >> kBlockBits][(from - flat) & (kBlockSize - 1)];
      if (to >= flat) {
        m_flat.push_back(std::move(entry));
      } else if (to != from) {
        m_flat[to] = std::move(entry);
      }
      m_places[to] = m_places[from];
      ++to;
    }
    if (to < flat) m_flat.resize(to);
    FreeBlocks(m_places.size() - flat);
    m_places.resize(to);
    ClearIndex();
    for (size_t place = 0; place < to; ++place) {
      const size_t lane = Lane(m_places[place].hash);
      m_places[place].previous = m_heads[lane];
      m_heads[lane] = static_cast<uint32_t>(place);
    }
  }

  TKeyOf m_keyOf;
  // A const reader that closes the holes changes these, not the list it sees.
  mutable std::vector<Entry> m_flat;    // the first places
  mutable std::vector<Entry*> m_blocks;  // the places after them, kBlockSize a block
  mutable std::vector<TPlace> m_places;
  size_t m_liveCount = 0;
  mutable std::vector<TGroupSlot> m_groupSlots;  // open addressing, at most half full
  mutable size_t m_groupCount = 0;
  mutable std::vector<uint32_t> m_heads;  // kLanes a group
  int m_walks = 0;
};
