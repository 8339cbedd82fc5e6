// The one registry of entities and components of the scene runtime: entity
// ids (u32 from 0, the most recently freed reused first; the number never
// carries a version), a serial per id behind the checked handles
// (TEntityHandle), one storage per component type, construct and destroy
// callbacks per type, the parent given to new entities, and the entity
// events (subscriber lists, handler tables, dispatch). Main thread only.
//
// [SECTION] Type indexes     [SECTION] Records the registry itself keeps
// [SECTION] TEntityRegistry  [SECTION] The process-wide registry
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "entity/DenseComponents.h"
#include "entity/TSparseSet.h"

class EComponent;

// [SECTION] Type indexes
// Three independent counters number component types, event types and
// subscriber kinds in the order of first use; a type's number is fixed for
// the run (thread-safe lazy initialisation) and never stored.
namespace entity_detail {
uint32_t NextComponentTypeIndex();
uint32_t NextEventTypeIndex();
int NextSubscriberKind();
std::string DemangledName(const std::type_info& type);
}  // namespace entity_detail

// The number is computed once by a function-local static (thread-safe); a
// plain copy beside it keeps lookups free of the static's guard, whose
// acquire would order every later load of a get or has behind it. Only the
// main thread reads component types, so the copy is never raced.
template <class T>
struct TComponentTypeIndexCache {
  static inline uint32_t value = 0xFFFFFFFFu;
};
template <class T>
uint32_t ComponentTypeIndex() {
  const uint32_t cached = TComponentTypeIndexCache<T>::value;
  if (cached != 0xFFFFFFFFu) [[likely]] return cached;
  static const uint32_t index = entity_detail::NextComponentTypeIndex();
  TComponentTypeIndexCache<T>::value = index;
  return index;
}
template <class E>
uint32_t EventTypeIndex() {
  static const uint32_t index = entity_detail::NextEventTypeIndex();
  return index;
}
template <class C>
int SubscriberKind() {
  static const int kind = entity_detail::NextSubscriberKind();
  return kind;
}

// [SECTION] Records the registry itself keeps
// Every entity has one from its creation.
struct EParent {
  int32_t parent = -1;     // -1: no parent
  int32_t depth = 0;       // 0 for a root, else the parent's depth + 1
  float sortKey = -1.0f;   // set by the owner; orders siblings for drawing
};

struct TSubscription {
  int32_t kind = 0;
  EComponent* subscriber = nullptr;  // not owned
};

// The subscriber list of one entity, newest first.
struct EEvents {
  std::vector<TSubscription> subscriptions;
};

// The runtime objects recorded on an entity, by subscriber kind.
struct EComponents {
  std::unordered_map<int, EComponent*> objects;
};

using TEntityCallback = void (*)(uint32_t entity);
// A handler receives the subscriber and the event's payload.
using TEntityEventHandler = void (*)(EComponent* subscriber, const void* payload);

namespace entity_detail {
template <class F>
struct THandlerTraits;
template <class C, class E>
struct THandlerTraits<void (*)(C&, const E&)> {
  using Subscriber = C;
  using Event = E;
};
}  // namespace entity_detail

// [SECTION] TEntityRegistry
class TEntityRegistry {
 public:
  TEntityRegistry();
  ~TEntityRegistry();
  TEntityRegistry(const TEntityRegistry&) = delete;
  TEntityRegistry& operator=(const TEntityRegistry&) = delete;

  // ---- entities -----------------------------------------------------------
  // A freed id when there is one (the most recently freed), else the next new
  // one; the entity gets EParent from the current parent.
  uint32_t CreateEntity();
  // Every destroy callback of the entity's types runs first (highest type
  // index down, all components still present), then every storage removes
  // it (same order), then the id is freed. A destroy callback that destroys
  // the same entity again is ignored.
  void DestroyEntity(uint32_t entity);
  // True when the id was already free (nothing changes), false after freeing.
  bool ReleaseId(uint32_t entity);
  // The parent of entities created next; -1 ends parenting.
  void SetCurrentParent(int entity);
  int GetCurrentParent() const { return m_currentParent; }
  // Ids issued so far (the next new id).
  uint32_t GetIssuedCount() const { return m_issued; }
  // The entities alive now.
  uint32_t GetEntityCount() const { return m_aliveCount; }
  // True from the id's creation until it is freed.
  bool IsAlive(uint32_t entity) const { return entity < m_serials.size() && (m_serials[entity] & 1u) != 0; }

  // ---- handles ------------------------------------------------------------
  // The handle of a living entity; the null handle for any other id.
  TEntityHandle GetHandle(uint32_t entity) const {
    return IsAlive(entity) ? TEntityHandle{entity, m_serials[entity]} : TEntityHandle{};
  }
  // True while the entity the handle was taken from lives: false once it is
  // destroyed, also after its id went to a new entity.
  bool IsAlive(const TEntityHandle& handle) const {
    return handle.id < m_serials.size() && m_serials[handle.id] == handle.serial && (handle.serial & 1u) != 0;
  }
  // The handle's id while its entity lives, else kNoEntity.
  uint32_t Resolve(const TEntityHandle& handle) const { return IsAlive(handle) ? handle.id : kNoEntity; }

  // ---- storages -----------------------------------------------------------
  template <class T>
  TStorage<T>& Storage() {
    const uint32_t index = ComponentTypeIndex<T>();
    if (index < m_storages.size() && m_storages[index]) return *static_cast<TStorage<T>*>(m_storages[index].get());
    return *static_cast<TStorage<T>*>(CreateStorage(index, std::make_unique<TStorage<T>>(), typeid(T)));
  }
  // Null while no code has used the type.
  template <class T>
  TStorage<T>* FindStorage() const {
    const uint32_t index = ComponentTypeIndex<T>();
    return index < m_storages.size() ? static_cast<TStorage<T>*>(m_storages[index].get()) : nullptr;
  }
  // A dense type answers from the registry's mask of the id: one load, as
  // from a plain vector.
  template <class T>
  bool Has(uint32_t entity) const {
    if constexpr (kIsDenseComponent<T>) {
      return entity < m_denseMasks.size() && (m_denseMasks[entity] & TDenseComponent<T>::kMask) != 0;
    } else {
      const TStorage<T>* storage = FindStorage<T>();
      return storage && storage->Contains(entity);
    }
  }
  // The entity must have the component.
  template <class T>
  T& Get(uint32_t entity) {
    return FindStorage<T>()->Get(entity);
  }
  template <class T>
  T* TryGet(uint32_t entity) {
    if constexpr (kIsDenseComponent<T>) {
      return Has<T>(entity) ? &FindStorage<T>()->Get(entity) : nullptr;
    } else {
      TStorage<T>* storage = FindStorage<T>();
      return storage ? storage->TryGet(entity) : nullptr;
    }
  }
  // Adds the component and then runs T's construct callback. An entity that
  // already has it gets the new value without the callback (a tag stays).
  template <class T>
  void Emplace(uint32_t entity, T value = T()) {
    TStorage<T>& storage = Storage<T>();
    if (storage.Contains(entity)) {
      if constexpr (!kIsTagComponent<T>) storage.Get(entity) = std::move(value);
      return;
    }
    storage.Insert(entity, std::move(value));
    if constexpr (kIsDenseComponent<T>) MarkDense(entity, TDenseComponent<T>::kMask);
    RunCallback(m_constructCallbacks, ComponentTypeIndex<T>(), entity);
  }
  // Adds a tag when absent (with its construct callback); nothing otherwise.
  template <class T>
  void AddTag(uint32_t entity)
    requires kIsTagComponent<T>
  {
    Emplace<T>(entity);
  }
  // T's destroy callback first, then the storage removes the entity; nothing
  // when the entity lacks T.
  template <class T>
  void Remove(uint32_t entity) {
    TStorage<T>* storage = FindStorage<T>();
    if (!storage || !storage->Contains(entity)) return;
    RunCallback(m_destroyCallbacks, ComponentTypeIndex<T>(), entity);
    if (storage->Contains(entity)) {
      storage->Remove(entity);
      if constexpr (kIsDenseComponent<T>) m_denseMasks[entity] &= ~TDenseComponent<T>::kMask;
    }
  }

  template <class T>
  void SetConstructCallback(TEntityCallback callback) {
    SetCallback(m_constructCallbacks, ComponentTypeIndex<T>(), callback);
  }
  template <class T>
  void SetDestroyCallback(TEntityCallback callback) {
    SetCallback(m_destroyCallbacks, ComponentTypeIndex<T>(), callback);
  }
  // The readable type name of a storage (empty before the type is used).
  std::string GetTypeName(uint32_t typeIndex) const;
  size_t GetStorageCount() const { return m_storages.size(); }

  // ---- events -------------------------------------------------------------
  // Stores the handler of one event type for one subscriber kind (a later
  // call replaces it).
  void SetEntityCallback(int kind, uint32_t eventTypeIndex, TEntityEventHandler handler);
  // The same from a typed function void(C& subscriber, const E& event).
  template <auto Handler>
  void SetEntityHandler(int kind) {
    using Traits = entity_detail::THandlerTraits<decltype(Handler)>;
    using C = typename Traits::Subscriber;
    using E = typename Traits::Event;
    SetEntityCallback(kind, EventTypeIndex<E>(), [](EComponent* subscriber, const void* payload) {
      Handler(static_cast<C&>(*subscriber), *static_cast<const E*>(payload));
    });
  }
  // Delivers one event to the subscribers of one entity, newest first. A
  // handler may subscribe, destroy entities or remove lists: the walk goes
  // over a copy and calls an entry only while the entity it was taken from
  // lives (not a new one on its id) and the entry is still in its list.
  void SendEvent(uint32_t entity, uint32_t eventTypeIndex, const void* payload);
  // The same for every entity with subscribers, from the last packed entry of
  // the EEvents storage to the first (a snapshot of their handles taken
  // first: an entity destroyed meanwhile, or made anew on its id, is not
  // served).
  void BroadcastEvent(uint32_t eventTypeIndex, const void* payload);
  template <class E>
  void SendEvent(uint32_t entity, const E& event) {
    SendEvent(entity, EventTypeIndex<E>(), &event);
  }
  template <class E>
  void BroadcastEvent(const E& event) {
    BroadcastEvent(EventTypeIndex<E>(), &event);
  }
  // Records the object under kind on the entity (replacing an earlier one).
  void AttachObject(uint32_t entity, int kind, EComponent* object);
  // Null when the entity has no EComponents or nothing under kind.
  EComponent* FindObject(uint32_t entity, int kind);

 private:
  TSparseSet* CreateStorage(uint32_t index, std::unique_ptr<TSparseSet> storage, const std::type_info& type);
  void SetCallback(std::vector<TEntityCallback>& callbacks, uint32_t index, TEntityCallback callback);
  static void RunCallback(const std::vector<TEntityCallback>& callbacks, uint32_t index, uint32_t entity) {
    if (index < callbacks.size() && callbacks[index]) callbacks[index](entity);
  }
  bool IsFree(uint32_t entity) const {
    return entity < m_freeCapacity && m_freePosition[entity] < m_freeCount && m_freeDense[m_freePosition[entity]] == entity;
  }
  void MarkDense(uint32_t entity, uint64_t mask) {
    if (entity >= m_denseMasks.size()) m_denseMasks.resize(static_cast<size_t>(entity) + 1, 0);
    m_denseMasks[entity] |= mask;
  }
  TEntityEventHandler FindHandler(int kind, uint32_t eventTypeIndex) const;
  bool IsSubscribed(uint32_t entity, const TSubscription& subscription);
  void SendEvent(const TEntityHandle& entity, uint32_t eventTypeIndex, const void* payload);

  // The free-id set: dense ids, positions by id, count, common capacity.
  std::unique_ptr<uint32_t[]> m_freeDense;
  std::unique_ptr<uint32_t[]> m_freePosition;
  uint32_t m_freeCount = 0;
  uint32_t m_freeCapacity = 0;
  uint32_t m_issued = 0;
  uint32_t m_aliveCount = 0;
  // By id: odd while the entity lives, even while the id is free or never
  // used; raised by one at each creation and each free, so every life of an
  // id has a serial of its own.
  std::vector<uint32_t> m_serials;
  // By id: the bits (TDenseBit) of the dense components the entity has, kept
  // with the dense storages by Emplace, Remove and DestroyEntity.
  std::vector<uint64_t> m_denseMasks;
  std::vector<std::unique_ptr<TSparseSet>> m_storages;
  std::vector<std::string> m_typeNames;
  std::vector<std::unique_ptr<TStorage<TEntityEventHandler>>> m_handlers;
  std::vector<TEntityCallback> m_destroyCallbacks;
  std::vector<TEntityCallback> m_constructCallbacks;
  int m_currentParent = -1;
  int m_currentDepth = 0;
  std::vector<uint32_t> m_destroying;  // entities inside DestroyEntity
};

// [SECTION] The process-wide registry
// Built on first use (before any scene object exists), kept to the end.
TEntityRegistry& GetEntityRegistry();
