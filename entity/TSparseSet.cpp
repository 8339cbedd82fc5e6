// The id half of the sparse sets: paged sparse positions, packed ids,
// swap-and-pop and the reordering that makes one set follow another.

#include "entity/TSparseSet.h"

#include <cstring>

// Maps each entity id to its packed position through pages of 4096 entries, and back through the
// packed id array; both directions must agree after every change. Inserting appends, removing
// fills the hole with the last id, and sorting builds an order that Permute applies. Pages that
// never held an entity share one all-absent page, recognised by its address, so writes must go
// through SetPosition, which replaces it first.
const uint32_t* TSparseSet::AbsentPage() {
  static const std::vector<uint32_t> page(kPageSize, kAbsent);
  return page.data();
}

// Copies owned pages deeply, because each set's destructor deletes its own.
TSparseSet::TSparseSet(const TSparseSet& other) : m_packed(other.m_packed) {
  m_pages.resize(other.m_pages.size(), const_cast<uint32_t*>(AbsentPage()));
  for (size_t i = 0; i < other.m_pages.size(); ++i) {
    if (other.m_pages[i] == AbsentPage()) continue;
    m_pages[i] = new uint32_t[kPageSize];
    std::memcpy(m_pages[i], other.m_pages[i], kPageSize * sizeof(uint32_t));
  }
}

TSparseSet::~TSparseSet() {
  for (uint32_t* page : m_pages) {
    if (page != AbsentPage()) delete[] page;
  }
}

void TSparseSet::Clear() {
  // Needs the packed ids, so it runs before they are cleared; the pages stay allocated for reuse.
  for (uint32_t entity : m_packed) m_pages[entity >> kPageBits][entity & kPageMask] = kAbsent;
  m_packed.clear();
}

void TSparseSet::SetPosition(uint32_t entity, uint32_t position) {
  const uint32_t page = entity >> kPageBits;
  // Id 5000 falls in page 1, slot 904.
  if (page >= m_pages.size()) m_pages.resize(page + 1, const_cast<uint32_t*>(AbsentPage()));
  if (m_pages[page] == AbsentPage()) {
    m_pages[page] = new uint32_t[kPageSize];
    std::fill_n(m_pages[page], kPageSize, kAbsent);
  }
  m_pages[page][entity & kPageMask] = position;
}

void TSparseSet::InsertId(uint32_t entity) {
  assert(entity != kNoEntity && !Contains(entity));
  SetPosition(entity, static_cast<uint32_t>(m_packed.size()));
  m_packed.push_back(entity);
}

uint32_t TSparseSet::RemoveId(uint32_t entity) {
  const uint32_t position = PositionOf(entity);
  const uint32_t last = m_packed.back();
  m_packed[position] = last;
  m_pages[last >> kPageBits][last & kPageMask] = position;
  // Comes after the write for last: when entity is itself the last id, both hit one slot and
  // absent must win.
  m_pages[entity >> kPageBits][entity & kPageMask] = kAbsent;
  m_packed.pop_back();
  return position;
}

// With packed ids 7, 3, 9, 5 and other holding 5, 8, 7, the order is 1, 2, 3, 0, giving 3, 9, 5,
// 7.
std::vector<uint32_t> TSparseSet::OrderAs(const TSparseSet& other) const {
  std::vector<uint32_t> order;
  order.reserve(m_packed.size());
  for (uint32_t i = 0; i < m_packed.size(); ++i) {
    if (!other.Contains(m_packed[i])) order.push_back(i);
  }
  for (uint32_t entity : other.m_packed) {
    if (Contains(entity)) order.push_back(PositionOf(entity));
  }
  return order;
}

void TSparseSet::SortAs(const TSparseSet& other) {
  const std::vector<uint32_t> order = OrderAs(other);
  for (uint32_t i = 0; i < order.size(); ++i) {
    if (order[i] != i) {
      // Virtual, so a storage with packed values moves them along with the ids.
      Permute(order);
      return;
    }
  }
}

void TSparseSet::Permute(const std::vector<uint32_t>& order) {
  assert(order.size() == m_packed.size());
  std::vector<uint32_t> packed;
  packed.reserve(order.size());
  for (uint32_t from : order) packed.push_back(m_packed[from]);
  m_packed = std::move(packed);
  for (uint32_t i = 0; i < m_packed.size(); ++i) SetPosition(m_packed[i], i);
}
