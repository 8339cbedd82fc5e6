// TReplacingList against a plain list that erases and appends, on random
// adds (some running entries of the key replaced, some kept), appends,
// walks that end entries and add new ones as they go (some ending most of
// the list, some reading it whole on the way), whole reads and clears; long
// enough that the list fills its blocks, reuses its slots, closes its holes,
// gathers its slots and spreads over many groups of its index, and with keys
// that share a hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ReplacingList.h"

namespace {

struct TItem {
  int key = -1;
  int value = 0;
};

int KeyOfItem(const TItem& item) { return item.key; }

// Neighbouring keys share a group, as the object tweens' keys do; keys
// 5,000 apart share the whole hash, so that only the test tells them apart.
struct TItemHash {
  size_t operator()(int key) const {
    const uint32_t k = static_cast<uint32_t>(key) % 5000u;
    return static_cast<size_t>(((uint64_t{k >> 4} * 0x9E3779B97F4A7C15ull) << 4) | (k & 15));
  }
};

using TList = TReplacingList<TItem, int, TItemHash>;

// The plain list: entries in order, each with its own value; an ended one
// stays as a hole so that a walk over it goes as the list's walk does.
struct TPlainList {
  std::vector<TItem> items;
  std::vector<bool> live;

  template <class Replaces>
  void Add(const TItem& item, Replaces replaces) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (live[i] && replaces(items[i])) live[i] = false;
    }
    Append(item);
  }
  void Append(const TItem& item) {
    items.push_back(item);
    live.push_back(true);
  }
  // Drops the holes (never during a walk).
  void Compact() {
    if (items.size() < 64 + 2 * Count()) return;
    std::vector<TItem> kept;
    for (size_t i = 0; i < items.size(); ++i) {
      if (live[i]) kept.push_back(items[i]);
    }
    items = kept;
    live.assign(items.size(), true);
  }
  size_t Count() const {
    size_t n = 0;
    for (bool l : live) n += l ? 1 : 0;
    return n;
  }
  std::vector<int> Values() const {
    std::vector<int> values;
    for (size_t i = 0; i < items.size(); ++i) {
      if (live[i]) values.push_back(items[i].value);
    }
    return values;
  }
};

// Whether running goes when item is added: same key, unless its value is a
// multiple of four (such entries run on beside the new one).
bool Replaces(const TItem& running, const TItem& item) { return running.key == item.key && running.value % 4 != 0; }

// What a walk does with the entry of value v: 0 keep, 1 end, 2 end and add
// an entry of its own (value 2v + 1, never met before).
int WalkChoice(int v) {
  const uint32_t h = static_cast<uint32_t>(v) * 2654435761u;
  const uint32_t r = (h >> 16) % 100;
  return r < 92 ? 0 : r < 98 ? 1 : 2;
}

std::vector<int> ListValues(TList& list) {
  std::vector<int> values;
  list.BeginWalk();
  for (size_t i = 0; i < list.PlaceCount(); ++i) {
    if (list.IsLive(i)) values.push_back(list.At(i).value);
  }
  list.EndWalk();
  return values;
}

TEST(ReplacingListTest, AddsAppendsAndWalksGiveWhatThePlainListGives) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  TList list(&KeyOfItem);
  TPlainList plain;
  int counter = 0;
  int keys = 3000;
  size_t longest = 0;
  for (int step = 0; step < 30000; ++step) {
    if (step % 10000 == 0) keys = step == 10000 ? 8000 : 400;  // few keys, then many with shared hashes
    plain.Compact();
    const uint32_t op = next() % 100;
    if (op < 60) {
      const TItem item{static_cast<int>(next() % static_cast<uint32_t>(keys)), 2 * counter++};
      list.Add(item, [&](const TItem& running) { return Replaces(running, item); });
      plain.Add(item, [&](const TItem& running) { return Replaces(running, item); });
    } else if (op < 70) {
      const TItem item{static_cast<int>(next() % static_cast<uint32_t>(keys)), 2 * counter++};
      list.Append(item);
      plain.Append(item);
    } else if (op < 71) {
      // A walk that ends entries and adds others, which it meets too; one
      // in eight ends most of what it meets. Once, after a few entries, the
      // list is read whole in the middle of it.
      const bool sweep = next() % 8 == 0;
      const size_t readAt = next() % 16;
      std::vector<int> walked;
      std::vector<int> readDuring;
      list.BeginWalk();
      for (size_t i = 0; i < list.PlaceCount(); ++i) {
        if (!list.IsLive(i)) continue;
        if (walked.size() == readAt) {
          const std::vector<TItem>& whole = list.Entries();
          ASSERT_EQ(whole.size(), list.PlaceCount()) << "step " << step;
          for (size_t p = 0; p < whole.size(); ++p) {
            ASSERT_EQ(whole[p].key == -1, !list.IsLive(p)) << "step " << step;  // holes are default entries
            if (list.IsLive(p)) readDuring.push_back(whole[p].value);
          }
        }
        const int v = list.At(i).value;
        walked.push_back(v);
        const int choice = sweep && WalkChoice(v) == 0 && (v / 2) % 4 != 0 ? 1 : WalkChoice(v);
        if (choice == 0) continue;
        list.End(i);
        if (choice == 2) {
          const TItem item{(v * 7) % keys, 2 * v + 1};
          list.Add(item, [&](const TItem& running) { return Replaces(running, item); });
        }
      }
      list.EndWalk();
      std::vector<int> plainWalked;
      std::vector<int> plainReadDuring;
      for (size_t i = 0; i < plain.items.size(); ++i) {
        if (!plain.live[i]) continue;
        if (plainWalked.size() == readAt) plainReadDuring = plain.Values();
        const int v = plain.items[i].value;
        plainWalked.push_back(v);
        const int choice = sweep && WalkChoice(v) == 0 && (v / 2) % 4 != 0 ? 1 : WalkChoice(v);
        if (choice == 0) continue;
        plain.live[i] = false;
        if (choice == 2) {
          const TItem item{(v * 7) % keys, 2 * v + 1};
          plain.Add(item, [&](const TItem& running) { return Replaces(running, item); });
        }
      }
      ASSERT_EQ(walked, plainWalked) << "step " << step;
      ASSERT_EQ(readDuring, plainReadDuring) << "step " << step;
    } else if (op < 73) {
      // Read whole: the holes close and the entries come together.
      std::vector<int> values;
      for (const TItem& item : list.Entries()) values.push_back(item.value);
      ASSERT_EQ(values, plain.Values()) << "step " << step;
    } else if (op == 73 && next() % 50 == 0) {
      list.Clear();
      plain = TPlainList();
    }
    ASSERT_EQ(list.Size(), plain.Count()) << "step " << step;
    longest = std::max(longest, list.Size());
    if (step % 97 == 0) { ASSERT_EQ(ListValues(list), plain.Values()) << "step " << step; }
  }
  EXPECT_EQ(ListValues(list), plain.Values());
  EXPECT_GT(longest, 1000u);  // several blocks, many groups
}

}  // namespace
