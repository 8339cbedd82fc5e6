// The entity registry: id allocation and the free-id set, storages and their
// names, callbacks, destruction in the fixed order, and event dispatch.

#include "entity/TEntityRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "base/Seams.h"

// [SECTION] Type indexes
namespace entity_detail {
namespace {
// Keeps entities as plain ids and everything about them in tables indexed by entity id or by type
// number. CreateEntity raises the id's serial to an odd value and DestroyEntity ends in ReleaseId,
// which raises it to an even one; that parity is what the liveness checks read. Storages, type
// names and callbacks share the component type number as their index, while handlers are found by
// subscriber kind and then by event type. An event goes from the entity's subscriber list through
// a copy to the handlers, with the serial checked again between calls, because handlers may
// destroy entities.
std::atomic<uint32_t> g_componentTypeCounter{0};
std::atomic<uint32_t> g_eventTypeCounter{0};
std::atomic<int> g_subscriberKindCounter{0};
}  // namespace

uint32_t NextComponentTypeIndex() { return g_componentTypeCounter++; }

uint32_t NextEventTypeIndex() { return g_eventTypeCounter++; }
int NextSubscriberKind() { return g_subscriberKindCounter++; }

// With no buffer passed in, __cxa_demangle returns malloc memory, so the name is copied into the
// string and then released with free, which accepts null. If demangling fails, the raw type name
// is returned.
std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : type.name();
  std::free(name);
  return result;
}
}  // namespace entity_detail

namespace {
// Subscriber lists are short; a dispatch copies them here before calling
// anything, so handlers may change the list under the walk.
class TSubscriptionSnapshot {
 public:
  // Up to 8 subscriptions fit in the inline array and need no allocation; a ninth moves the whole
  // list to the vector. The index operator has to apply the same limit to read from the right
  // place.
  explicit TSubscriptionSnapshot(const std::vector<TSubscription>& list) : m_count(list.size()) {
    if (m_count <= kInline) {
      std::copy(list.begin(), list.end(), m_inline);
    } else {
      m_heap = list;
    }
  }
  size_t Size() const { return m_count; }
  const TSubscription& operator[](size_t i) const { return m_count <= kInline ? m_inline[i] : m_heap[i]; }

 private:
  static constexpr size_t kInline = 8;
  size_t m_count;
  TSubscription m_inline[kInline];
  std::vector<TSubscription> m_heap;
};
}  // namespace

// [SECTION] TEntityRegistry
TEntityRegistry::TEntityRegistry() { Storage<EEvents>(); }

// Runs no destroy callbacks: those fire only from Remove and DestroyEntity, so what a component
// owns through its callback must be released before this.
TEntityRegistry::~TEntityRegistry() = default;

uint32_t TEntityRegistry::CreateEntity() {
  uint32_t entity;
  if (m_freeCount > 0) {
    // The id's old entry in m_freePosition stays behind. IsFree copes with it by checking that the
    // position is below the count and that the dense slot names the id.
    entity = m_freeDense[--m_freeCount];
  } else {
    entity = m_issued++;
  }
  if (entity >= m_serials.size()) m_serials.resize(static_cast<size_t>(entity) + 1, 0);
  // The first life of an id has serial 1, its release makes it 2 and the next life is 3, so a
  // handle from the first life no longer matches. This comes before EParent is added, so a
  // construct callback already finds the entity alive.
  ++m_serials[entity];
  ++m_aliveCount;
  EParent parent;
  if (m_currentParent != -1) {
    parent.parent = m_currentParent;
    parent.depth = m_currentDepth;
  }
  Emplace<EParent>(entity, parent);
  return entity;
}

void TEntityRegistry::DestroyEntity(uint32_t entity) {
  // The list can hold several ids, since a destroy callback may destroy other entities while this
  // one is still in progress.
  if (std::find(m_destroying.begin(), m_destroying.end(), entity) != m_destroying.end()) return;
  m_destroying.push_back(entity);
  for (size_t i = m_storages.size(); i-- > 0;) {
    // Contains is asked at each step because an earlier callback may have removed further
    // components of the entity.
    if (m_storages[i] && m_storages[i]->Contains(entity)) RunCallback(m_destroyCallbacks, static_cast<uint32_t>(i), entity);
  }
  for (size_t i = m_storages.size(); i-- > 0;) {
    // The storages are called directly rather than through Remove<T>, which would run the destroy
    // callbacks a second time. The dense bits that Remove<T> would clear are reset together below.
    if (m_storages[i] && m_storages[i]->Contains(entity)) m_storages[i]->Remove(entity);
  }
  if (entity < m_denseMasks.size()) m_denseMasks[entity] = 0;
  // Searched again, since nested destructions may have grown the vector and moved its elements.
  m_destroying.erase(std::find(m_destroying.begin(), m_destroying.end(), entity));
  // Freed last: until here the id counts as alive, so an entity created inside a callback cannot
  // receive it.
  ReleaseId(entity);
}

bool TEntityRegistry::ReleaseId(uint32_t entity) {
  if (entity >= m_freeCapacity) {
    // Grows by half beyond the need: id 99 gives 100 * 3 / 2 = 150 slots, and id 0 gives 1. The
    // 64-bit arithmetic keeps large ids from wrapping before the cap is applied.
    const uint64_t grown = (static_cast<uint64_t>(entity) + 1) * 3 / 2;
    const uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(grown, 0xFFFFFFFFu));
    auto dense = std::make_unique<uint32_t[]>(capacity);
    auto position = std::make_unique<uint32_t[]>(capacity);
    if (m_freeCapacity > 0) {
      std::memcpy(dense.get(), m_freeDense.get(), m_freeCapacity * sizeof(uint32_t));
      std::memcpy(position.get(), m_freePosition.get(), m_freeCapacity * sizeof(uint32_t));
    }
    m_freeDense = std::move(dense);
    m_freePosition = std::move(position);
    m_freeCapacity = capacity;
  }
  // An id entered twice would later be handed to two entities.
  if (IsFree(entity)) return true;
  // Only an odd serial is raised here; raising an even one would make a dead id look alive.
  if (IsAlive(entity)) {
    ++m_serials[entity];
    --m_aliveCount;
  }
  // The two arrays must stay inverse to each other: the position names the slot and the slot names
  // the id.
  m_freePosition[entity] = m_freeCount;
  m_freeDense[m_freeCount++] = entity;
  return false;
}

void TEntityRegistry::SetCurrentParent(int entity) {
  m_currentParent = entity;
  if (entity == -1) {
    m_currentDepth = 0;
    return;
  }
  // The depth is taken once, now, and given to all entities created until the next call. Under a
  // root of depth 0 they get 1, and a parent without EParent is treated as depth 0.
  const EParent* parent = TryGet<EParent>(static_cast<uint32_t>(entity));
  m_currentDepth = (parent ? parent->depth : 0) + 1;
}

TSparseSet* TEntityRegistry::CreateStorage(uint32_t index, std::unique_ptr<TSparseSet> storage,
                                           const std::type_info& type) {
  // Types can be numbered before they have a storage, so growing may leave null slots that readers
  // must test for. The storages sit behind pointers, so references to them survive the resize.
  if (m_storages.size() <= index) {
    m_storages.resize(index + 1);
    m_typeNames.resize(index + 1);
  }
  m_storages[index] = std::move(storage);
  m_typeNames[index] = entity_detail::DemangledName(type);
  return m_storages[index].get();
}

std::string TEntityRegistry::GetTypeName(uint32_t typeIndex) const {
  return typeIndex < m_typeNames.size() ? m_typeNames[typeIndex] : std::string();
}

void TEntityRegistry::SetCallback(std::vector<TEntityCallback>& callbacks, uint32_t index, TEntityCallback callback) {
  // Slots skipped by the growth are null, which RunCallback passes over.
  if (callbacks.size() <= index) callbacks.resize(index + 1, nullptr);
  callbacks[index] = callback;
}

// [SECTION] Events
void TEntityRegistry::SetEntityCallback(int kind, uint32_t eventTypeIndex, TEntityEventHandler handler) {
  assert(kind >= 0);
  if (m_handlers.size() <= static_cast<size_t>(kind)) m_handlers.resize(kind + 1);
  if (!m_handlers[kind]) m_handlers[kind] = std::make_unique<TStorage<TEntityEventHandler>>();
  // The sparse storage is reused as a table here, with the event type number in the place of an
  // entity id.
  TStorage<TEntityEventHandler>& table = *m_handlers[kind];
  if (table.Contains(eventTypeIndex)) {
    table.Get(eventTypeIndex) = handler;
  } else {
    table.Insert(eventTypeIndex, handler);
  }
}

// Null is an ordinary answer: a subscriber kind need not handle every event type, and SendEvent
// then skips the entry.
TEntityEventHandler TEntityRegistry::FindHandler(int kind, uint32_t eventTypeIndex) const {
  if (kind < 0 || static_cast<size_t>(kind) >= m_handlers.size() || !m_handlers[kind]) return nullptr;
  TStorage<TEntityEventHandler>& table = *m_handlers[kind];
  return table.Contains(eventTypeIndex) ? table.Get(eventTypeIndex) : nullptr;
}

bool TEntityRegistry::IsSubscribed(uint32_t entity, const TSubscription& subscription) {
  const EEvents* events = TryGet<EEvents>(entity);
  if (!events) return false;
  for (const TSubscription& s : events->subscriptions) {
    if (s.kind == subscription.kind && s.subscriber == subscription.subscriber) return true;
  }
  return false;
}

void TEntityRegistry::SendEvent(uint32_t entity, uint32_t eventTypeIndex, const void* payload) {
  // A dead id becomes the null handle, for which the overload below does nothing.
  SendEvent(GetHandle(entity), eventTypeIndex, payload);
}

void TEntityRegistry::SendEvent(const TEntityHandle& entity, uint32_t eventTypeIndex, const void* payload) {
  if (!IsAlive(entity)) return;
  const EEvents* events = TryGet<EEvents>(entity.id);
  if (!events || events->subscriptions.empty()) return;
  // From here on the events pointer is not used again, as a handler may free or move the list it
  // points to.
  const TSubscriptionSnapshot snapshot(events->subscriptions);
  // If the first of three handlers removes the second subscription, the second is skipped and the
  // third still runs. A subscription added during the walk is first served by the next event.
  for (size_t i = 0; i < snapshot.Size(); ++i) {
    const TSubscription& s = snapshot[i];
    TEntityEventHandler handler = FindHandler(s.kind, eventTypeIndex);
    if (!handler) continue;
    // An earlier handler may have destroyed the entity (and a new one may
    // have its id, even a subscriber at a reused address) or its list.
    if (i > 0 && (!IsAlive(entity) || !IsSubscribed(entity.id, s))) continue;
    handler(s.subscriber, payload);
  }
}

void TEntityRegistry::BroadcastEvent(uint32_t eventTypeIndex, const void* payload) {
  TStorage<EEvents>& storage = Storage<EEvents>();
  std::vector<TEntityHandle> snapshot;
  snapshot.reserve(storage.Size());
  // An entity that gets its first subscriber list during the broadcast is not in the snapshot and
  // waits for the next one.
  for (size_t i = storage.Size(); i-- > 0;) snapshot.push_back(GetHandle(storage.Entities()[i]));
  for (const TEntityHandle& entity : snapshot) SendEvent(entity, eventTypeIndex, payload);
}

void TEntityRegistry::AttachObject(uint32_t entity, int kind, EComponent* object) {
  if (!Has<EComponents>(entity)) Emplace<EComponents>(entity);
  // Replacing an entry only drops the pointer; the earlier object is not deleted here.
  if (EComponents* components = TryGet<EComponents>(entity)) components->objects[kind] = object;
}

EComponent* TEntityRegistry::FindObject(uint32_t entity, int kind) {
  const EComponents* components = TryGet<EComponents>(entity);
  if (!components) return nullptr;
  auto it = components->objects.find(kind);
  return it == components->objects.end() ? nullptr : it->second;
}

// [SECTION] The process-wide registry
TEntityRegistry& GetEntityRegistry() {
  // Being built at the first call, the registry can also be used from static initialisers of other
  // source files, whatever their order.
  static TEntityRegistry registry;
  return registry;
}

namespace {
// The owners destroy their entities: a count that stays up names a leak.
const bool g_entitiesSeam =
    RegisterSeam("the entity registry's entities", [] { return uint64_t{GetEntityRegistry().GetEntityCount()}; });
}  // namespace
