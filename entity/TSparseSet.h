// The component storages of the entity registry: sparse sets of entity ids
// (a paged sparse array of packed positions indexed by the full id, the packed
// ids, and for components with data a packed value array beside them), with
// removal by swap-and-pop. Tag components keep no values.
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
  virtual void SortAs(const TSparseSet& other) { Permute(OrderAs(other)); }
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

// The storage of one component type. Values move on swap-and-pop: nobody
// keeps the address of a value across an add or remove of the same type.
template <class T>
class TStorage : public TSparseSet {
 public:
  TStorage() = default;
  TStorage(const TStorage&) = default;

  void Reserve(size_t n) override {
    TSparseSet::Reserve(n);
    if constexpr (!kIsTagComponent<T>) m_values.reserve(n);
  }
  void Remove(uint32_t entity) override {
    const uint32_t position = RemoveId(entity);
    if constexpr (!kIsTagComponent<T>) {
      if (position + 1 != m_values.size()) m_values[position] = std::move(m_values.back());
      m_values.pop_back();
    } else {
      (void)position;
    }
  }
  void Clear() override {
    TSparseSet::Clear();
    if constexpr (!kIsTagComponent<T>) m_values.clear();
  }
  std::unique_ptr<TSparseSet> Clone() const override { return std::make_unique<TStorage<T>>(*this); }

  // Appends the value; the entity must not be in the set yet.
  T& Insert(uint32_t entity, T value) {
    InsertId(entity);
    if constexpr (!kIsTagComponent<T>) {
      m_values.push_back(std::move(value));
      return m_values.back();
    } else {
      static T tag;
      return tag;
    }
  }
  T& Get(uint32_t entity)
    requires(!kIsTagComponent<T>)
  {
    return m_values[PositionOf(entity)];
  }
  T* TryGet(uint32_t entity)
    requires(!kIsTagComponent<T>)
  {
    return Contains(entity) ? &m_values[PositionOf(entity)] : nullptr;
  }
  // The packed values, parallel to Entities().
  std::vector<T>& Values()
    requires(!kIsTagComponent<T>)
  {
    return m_values;
  }

  // Reorders by a comparison of (entity, value) pairs: less(a, b) puts a
  // before b in the packed order. The values move with their entities.
  template <class Less>
  void Sort(Less less)
    requires(!kIsTagComponent<T>)
  {
    std::vector<std::pair<uint32_t, T>> items;
    items.reserve(m_packed.size());
    for (size_t i = 0; i < m_packed.size(); ++i) items.emplace_back(m_packed[i], std::move(m_values[i]));
    std::sort(items.begin(), items.end(),
              [&](const std::pair<uint32_t, T>& a, const std::pair<uint32_t, T>& b) { return less(a, b); });
    for (size_t i = 0; i < items.size(); ++i) {
      m_packed[i] = items[i].first;
      m_values[i] = std::move(items[i].second);
      SetPosition(m_packed[i], static_cast<uint32_t>(i));
    }
  }

 protected:
  void Permute(const std::vector<uint32_t>& order) override {
    if constexpr (!kIsTagComponent<T>) {
      std::vector<T> values;
      values.reserve(order.size());
      for (uint32_t from : order) values.push_back(std::move(m_values[from]));
      m_values = std::move(values);
    }
    TSparseSet::Permute(order);
  }

 private:
  std::vector<T> m_values;
};
