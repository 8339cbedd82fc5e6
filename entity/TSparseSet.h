// The component storages of the entity registry: sparse sets of entity ids
// (a paged sparse array of packed positions indexed by the full id, the packed
// ids, and for components with data a packed value array beside them, or for
// dense components values by id), with removal by swap-and-pop. Tag
// components keep no values.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "entity/TEntityHandle.h"

class TSparseSet {
 public:
  static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

  TSparseSet() = default;
  TSparseSet(const TSparseSet& other);
  TSparseSet& operator=(const TSparseSet&) = delete;

  // The virtual operations, in this order.
  virtual ~TSparseSet();
  virtual void Reserve(size_t n) { m_packed.reserve(n); }
  // Swap-and-pop: the last packed entity takes the removed one's place.
  virtual void Remove(uint32_t entity) { RemoveId(entity); }
  // The entities that are also in other take the last packed positions, in
  // other's packed order; the others keep their order before them.
  // Nothing moves when the order is that already.
  virtual void SortAs(const TSparseSet& other);
  virtual void Clear();
  virtual std::unique_ptr<TSparseSet> Clone() const { return std::make_unique<TSparseSet>(*this); }

  bool Contains(uint32_t entity) const {
    const uint32_t page = entity >> kPageBits;
    return page < m_pages.size() && m_pages[page][entity & kPageMask] != kAbsent;
  }
  // The packed position of an entity the set contains.
  uint32_t PositionOf(uint32_t entity) const {
    assert(Contains(entity));
    return m_pages[entity >> kPageBits][entity & kPageMask];
  }
  size_t Size() const { return m_packed.size(); }
  bool Empty() const { return m_packed.empty(); }
  // The packed ids; systems walk them from the last entry to the first.
  const std::vector<uint32_t>& Entities() const { return m_packed; }

 protected:
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  static constexpr uint32_t kPageMask = kPageSize - 1;

  void InsertId(uint32_t entity);
  // Returns the position the entity had; the last entity moved into it.
  uint32_t RemoveId(uint32_t entity);
  // new position i holds the entity of old position order[i].
  std::vector<uint32_t> OrderAs(const TSparseSet& other) const;
  virtual void Permute(const std::vector<uint32_t>& order);
  void SetPosition(uint32_t entity, uint32_t position);

  // A page without entities is the shared all-absent page (never written),
  // so a lookup needs no test for a missing page.
  static const uint32_t* AbsentPage();
  std::vector<uint32_t*> m_pages;  // owned, except the absent page
  std::vector<uint32_t> m_packed;
};

template <class T>
inline constexpr bool kIsTagComponent = std::is_empty_v<T>;

// A component is dense when the frame update and the drawing read it for
// every entity: its storage keeps the values (and its presence) indexed by
// the id itself, so a lookup is one load as from a plain vector; the packed
// ids stay for the walk order. A dense component says so by specialising
// TDenseComponent as TDenseBit<n>, n its own bit (0 to 63) of the registry's
// per-id mask (entity/DenseComponents.h lists them).
template <class T>
struct TDenseComponent {
  static constexpr bool kDense = false;
};
template <uint32_t Bit>
struct TDenseBit {
  static_assert(Bit < 64);
  static constexpr bool kDense = true;
  static constexpr uint64_t kMask = uint64_t{1} << Bit;
};
template <class T>
inline constexpr bool kIsDenseComponent = TDenseComponent<T>::kDense;

// The storage of one component type. A sparse storage keeps its values
// packed, parallel to the ids, and they move on swap-and-pop; a dense one
// keeps them by id, and they move when the id array grows. Nobody keeps the
// address of a value across an add or remove of the same type.
template <class T>
class TStorage : public TSparseSet {
  static constexpr bool kDense = kIsDenseComponent<T>;
  static constexpr bool kTag = kIsTagComponent<T>;

 public:
  TStorage() = default;
  TStorage(const TStorage&) = default;

  void Reserve(size_t n) override {
    TSparseSet::Reserve(n);
    if constexpr (!kTag && !kDense) m_values.reserve(n);
  }
  void Remove(uint32_t entity) override {
    const uint32_t position = RemoveId(entity);
    if constexpr (kDense) {
      m_present[entity] = 0;
      if constexpr (!kTag) m_values[entity] = T();
      (void)position;
    } else if constexpr (!kTag) {
      if (position + 1 != m_values.size()) m_values[position] = std::move(m_values.back());
      m_values.pop_back();
    } else {
      (void)position;
    }
  }
  void Clear() override {
    if constexpr (kDense) {
      for (uint32_t entity : m_packed) {
        m_present[entity] = 0;
        if constexpr (!kTag) m_values[entity] = T();
      }
    } else if constexpr (!kTag) {
      m_values.clear();
    }
    TSparseSet::Clear();
  }
  std::unique_ptr<TSparseSet> Clone() const override { return std::make_unique<TStorage<T>>(*this); }

  // The same answer as TSparseSet::Contains; a dense storage reads its own
  // presence by id.
  bool Contains(uint32_t entity) const {
    if constexpr (kDense) {
      return entity < m_present.size() && m_present[entity] != 0;
    } else {
      return TSparseSet::Contains(entity);
    }
  }

  // Appends the value; the entity must not be in the set yet.
  T& Insert(uint32_t entity, T value) {
    InsertId(entity);
    if constexpr (kDense) {
      if (entity >= m_present.size()) {
        m_present.resize(static_cast<size_t>(entity) + 1, 0);
        if constexpr (!kTag) m_values.resize(static_cast<size_t>(entity) + 1);
      }
      m_present[entity] = 1;
    }
    if constexpr (kTag) {
      static T tag;
      return tag;
    } else if constexpr (kDense) {
      m_values[entity] = std::move(value);
      return m_values[entity];
    } else {
      m_values.push_back(std::move(value));
      return m_values.back();
    }
  }
  T& Get(uint32_t entity)
    requires(!kTag)
  {
    if constexpr (kDense) {
      assert(Contains(entity));
      return m_values[entity];
    } else {
      return m_values[PositionOf(entity)];
    }
  }
  T* TryGet(uint32_t entity)
    requires(!kTag)
  {
    return Contains(entity) ? &Get(entity) : nullptr;
  }
  // The packed values, parallel to Entities() (sparse storages only).
  std::vector<T>& Values()
    requires(!kTag && !kDense)
  {
    return m_values;
  }

  // Reorders by a comparison of (entity, value) pairs: less(a, b) puts a
  // before b in the packed order. The values of a sparse storage move with
  // their entities. An order that is sorted already (a frame's usual case)
  // costs one pass.
  template <class Less>
  void Sort(Less less)
    requires(!kTag)
  {
    auto valueAt = [&](size_t i) -> const T& {
      if constexpr (kDense) {
        return m_values[m_packed[i]];
      } else {
        return m_values[i];
      }
    };
    if (m_packed.size() < 2) return;
    bool sorted = true;
    std::pair<uint32_t, T> before(m_packed[0], valueAt(0));
    for (size_t i = 1; i < m_packed.size() && sorted; ++i) {
      std::pair<uint32_t, T> at(m_packed[i], valueAt(i));
      sorted = !less(at, before);
      before = std::move(at);
    }
    if (sorted) return;
    std::vector<std::pair<uint32_t, T>> items;
    items.reserve(m_packed.size());
    for (size_t i = 0; i < m_packed.size(); ++i) {
      if constexpr (kDense) {
        items.emplace_back(m_packed[i], m_values[m_packed[i]]);
      } else {
        items.emplace_back(m_packed[i], std::move(m_values[i]));
      }
    }
    std::sort(items.begin(), items.end(),
              [&](const std::pair<uint32_t, T>& a, const std::pair<uint32_t, T>& b) { return less(a, b); });
    for (size_t i = 0; i < items.size(); ++i) {
      m_packed[i] = items[i].first;
      if constexpr (!kDense) m_values[i] = std::move(items[i].second);
      SetPosition(m_packed[i], static_cast<uint32_t>(i));
    }
  }

 protected:
  void Permute(const std::vector<uint32_t>& order) override {
    if constexpr (!kTag && !kDense) {
      std::vector<T> values;
      values.reserve(order.size());
      for (uint32_t from : order) values.push_back(std::move(m_values[from]));
      m_values = std::move(values);
    }
    TSparseSet::Permute(order);
  }

 private:
  // Sparse: packed, parallel to m_packed. Dense: by id, a default value
  // where the id is absent.
  std::vector<T> m_values;
  std::vector<uint8_t> m_present;  // dense: by id, 1 where present
};
