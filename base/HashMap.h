// The engine's two chained hash maps. Both have a bucket count fixed when
// they are set up and never rehash; a new entry is appended at the tail of
// its bucket's chain (so the entries inserted first are found fastest), and
// nodes never move, so a reference to a value slot stays valid until the
// entry is freed. Neither has a lock: each map belongs to one owner, which
// serialises access. A bucket count of 0 is a broken invariant.
//
//   TBucketHashMap<Key, Value>  integer keys (or any key with a bucket rule)
//   TNameHashMap<Value>         8-bit names, hashed with the one-at-a-time
//                               hash; TNameIdMap is the name -> int form
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// Bucket of an integer key: the key sign-extended to 32 bits, taken as an
// unsigned 32-bit number, modulo the bucket count (a 16-bit key of -1 lands
// in 4294967295 % count). Wider keys use all 64 bits; pointers their address.
template <class Key>
struct TIntKeyBucket {
  static uint32_t Bucket(const Key& key, uint32_t bucketCount) {
    if constexpr (std::is_pointer_v<Key>) {
      return (uint32_t)((uintptr_t)key % bucketCount);
    } else if constexpr (std::is_enum_v<Key>) {
      return TIntKeyBucket<std::underlying_type_t<Key>>::Bucket((std::underlying_type_t<Key>)key, bucketCount);
    } else {
      static_assert(std::is_integral_v<Key>, "give TBucketHashMap a bucket rule for this key type");
      if constexpr (sizeof(Key) <= 4) {
        if constexpr (std::is_signed_v<Key>) {
          return (uint32_t)(int32_t)key % bucketCount;
        } else {
          return (uint32_t)key % bucketCount;
        }
      } else {
        return (uint32_t)((uint64_t)key % bucketCount);
      }
    }
  }
};

namespace hashmap_detail {

// The bucket array both maps chain their nodes in (each node has a next
// link): its setup, freeing and moving. Moving hands over the whole array.
template <class Node>
class TChainedBuckets {
 public:
  int Count() const { return m_count; }
  uint32_t BucketCount() const { return m_bucketCount; }

 protected:
  TChainedBuckets() = default;
  ~TChainedBuckets() { FreeAll(); }
  TChainedBuckets(const TChainedBuckets&) = delete;
  TChainedBuckets& operator=(const TChainedBuckets&) = delete;
  TChainedBuckets(TChainedBuckets&& o) noexcept { Swap(o); }
  TChainedBuckets& operator=(TChainedBuckets&& o) noexcept {
    if (this != &o) {
      FreeAll();
      Swap(o);
    }
    return *this;
  }

  // Frees whatever was held and allocates an empty bucket array.
  void Allocate(uint32_t bucketCount) {
    FreeAll();
    m_bucketCount = bucketCount;
    if (bucketCount > 0) {
      m_buckets = new Node*[bucketCount]();
    }
  }
  // Frees every node; the bucket array stays.
  void FreeNodes() {
    for (uint32_t i = 0; i < m_bucketCount && m_buckets != nullptr; ++i) {
      for (Node* n = m_buckets[i]; n != nullptr;) {
        Node* next = n->next;
        delete n;
        n = next;
      }
      m_buckets[i] = nullptr;
    }
    m_count = 0;
  }
  // Frees every node and the bucket array.
  void FreeAll() {
    FreeNodes();
    delete[] m_buckets;
    m_buckets = nullptr;
    m_bucketCount = 0;
  }

  Node** m_buckets = nullptr;
  int m_count = 0;
  uint32_t m_bucketCount = 0;

 private:
  void Swap(TChainedBuckets& o) noexcept {
    std::swap(m_buckets, o.m_buckets);
    std::swap(m_count, o.m_count);
    std::swap(m_bucketCount, o.m_bucketCount);
  }
};

template <class Key, class Value>
struct TKeyNode {
  Key key;
  Value value;
  TKeyNode* next;
};

template <class Value>
struct TNameNode {
  std::string name;
  Value value;
  TNameNode* next;
};

}  // namespace hashmap_detail

template <class Key, class Value, class BucketRule = TIntKeyBucket<Key>>
class TBucketHashMap : public hashmap_detail::TChainedBuckets<hashmap_detail::TKeyNode<Key, Value>> {
  using Base = hashmap_detail::TChainedBuckets<hashmap_detail::TKeyNode<Key, Value>>;
  using Base::m_bucketCount;
  using Base::m_buckets;
  using Base::m_count;

 public:
  using Node = hashmap_detail::TKeyNode<Key, Value>;

  // With 0 buckets the map must be given its count with Init before use.
  explicit TBucketHashMap(uint32_t bucketCount = 0) { Init(bucketCount); }
  TBucketHashMap(TBucketHashMap&&) noexcept = default;
  TBucketHashMap& operator=(TBucketHashMap&&) noexcept = default;

  // Frees whatever the map held and allocates an empty bucket array.
  void Init(uint32_t bucketCount) { Base::Allocate(bucketCount); }

  // The value slot of the key; a missing key is appended with a zero value.
  Value& GetOrAdd(const Key& key) {
    Node** link = &m_buckets[BucketOf(key)];
    for (; *link != nullptr; link = &(*link)->next) {
      if ((*link)->key == key) {
        return (*link)->value;
      }
    }
    *link = new Node{key, Value{}, nullptr};
    ++m_count;
    return (*link)->value;
  }

  // Named forms used across the engine: 16-bit keys with pointer values and
  // 32-bit keys with int values.
  Value& GetOrAddClassDef(int16_t key)
    requires(std::is_same_v<Key, int16_t> && std::is_pointer_v<Value>)
  {
    return GetOrAdd(key);
  }
  Value& GetOrAddShortKeyPtr(int16_t key)
    requires(std::is_same_v<Key, int16_t> && std::is_pointer_v<Value>)
  {
    return GetOrAdd(key);
  }
  Value& GetOrAddUIntKey(uint32_t key)
    requires(std::is_same_v<Key, uint32_t>)
  {
    return GetOrAdd(key);
  }

  // The value of the key, or null; never inserts.
  Value* Find(const Key& key) {
    return const_cast<Value*>(static_cast<const TBucketHashMap*>(this)->Find(key));
  }
  const Value* Find(const Key& key) const {
    if (m_buckets == nullptr) {
      return nullptr;
    }
    for (Node* n = m_buckets[BucketOf(key)]; n != nullptr; n = n->next) {
      if (n->key == key) {
        return &n->value;
      }
    }
    return nullptr;
  }
  bool Contains(const Key& key) const { return Find(key) != nullptr; }

  // Removes the first entry of the key; the chain keeps its order.
  bool Erase(const Key& key) {
    if (m_buckets == nullptr) {
      return false;
    }
    for (Node** link = &m_buckets[BucketOf(key)]; *link != nullptr; link = &(*link)->next) {
      if ((*link)->key == key) {
        Node* dead = *link;
        *link = dead->next;
        delete dead;
        --m_count;
        return true;
      }
    }
    return false;
  }

  // Frees every node; the bucket array stays for reuse.
  void Clear() { Base::FreeNodes(); }

  // Frees every node and the bucket array (the owner's destructor).
  void Free() { Base::FreeAll(); }

  bool Empty() const { return m_count == 0; }

  // Visits the buckets from 0 up, each chain in insertion order.
  template <class NodeType>
  class Iterator {
   public:
    Iterator(const TBucketHashMap* map, uint32_t bucket, NodeType* node) : m_map(map), m_bucket(bucket), m_node(node) {}
    NodeType& operator*() const { return *m_node; }
    NodeType* operator->() const { return m_node; }
    Iterator& operator++() {
      m_node = m_node->next;
      if (m_node == nullptr) {
        m_map->FirstFrom(m_bucket + 1, m_bucket, m_node);
      }
      return *this;
    }
    bool operator==(const Iterator& o) const { return m_node == o.m_node; }
    bool operator!=(const Iterator& o) const { return m_node != o.m_node; }

   private:
    const TBucketHashMap* m_map;
    uint32_t m_bucket;
    NodeType* m_node;
  };
  using iterator = Iterator<Node>;
  using const_iterator = Iterator<const Node>;

  iterator begin() {
    uint32_t b;
    Node* n;
    FirstFrom(0, b, n);
    return iterator(this, b, n);
  }
  iterator end() { return iterator(this, m_bucketCount, nullptr); }
  const_iterator begin() const {
    uint32_t b;
    Node* n;
    FirstFrom(0, b, n);
    return const_iterator(this, b, n);
  }
  const_iterator end() const { return const_iterator(this, m_bucketCount, nullptr); }

 private:
  uint32_t BucketOf(const Key& key) const {
    assert(m_bucketCount > 0 && "TBucketHashMap used without a bucket count");
    return BucketRule::Bucket(key, m_bucketCount);
  }
  void FirstFrom(uint32_t start, uint32_t& bucket, Node*& node) const {
    for (bucket = start; bucket < m_bucketCount; ++bucket) {
      if (m_buckets[bucket] != nullptr) {
        node = m_buckets[bucket];
        return;
      }
    }
    node = nullptr;
  }
};

// The bucket of a name: the one-at-a-time hash of its bytes (taken as
// signed, up to the first zero byte) modulo the bucket count.
uint32_t NameBucket(std::string_view name, uint32_t bucketCount);

template <class Value>
class TNameHashMap : public hashmap_detail::TChainedBuckets<hashmap_detail::TNameNode<Value>> {
  using Base = hashmap_detail::TChainedBuckets<hashmap_detail::TNameNode<Value>>;
  using Base::m_bucketCount;
  using Base::m_buckets;
  using Base::m_count;

 public:
  using Node = hashmap_detail::TNameNode<Value>;

  TNameHashMap() = default;
  explicit TNameHashMap(uint32_t bucketCount) { Init(bucketCount); }
  TNameHashMap(TNameHashMap&&) noexcept = default;
  TNameHashMap& operator=(TNameHashMap&&) noexcept = default;

  // Allocates the bucket array, all empty, count 0 (freeing an older one).
  void Init(uint32_t bucketCount) { Base::Allocate(bucketCount); }

  // The value slot of the name; a missing name is appended with a zero value.
  Value& GetOrAdd(std::string_view name) {
    Node** link = Link(name);
    if (*link == nullptr) {
      *link = new Node{std::string(name), Value{}, nullptr};
      ++m_count;
    }
    return (*link)->value;
  }

  // True and the value when the name is present; out is untouched otherwise.
  bool Find(const char* name, Value& out) const {
    if (name == nullptr) {
      return false;
    }
    return Find(std::string_view(name), out);
  }
  bool Find(std::string_view name, Value& out) const {
    const Value* slot = FindSlot(name);
    if (slot == nullptr) {
      return false;
    }
    out = *slot;
    return true;
  }
  const Value* FindSlot(std::string_view name) const {
    if (m_buckets == nullptr) {
      return nullptr;
    }
    for (Node* n = m_buckets[BucketOf(name)]; n != nullptr; n = n->next) {
      if (n->name.size() == name.size() && std::string_view(n->name) == name) {
        return &n->value;
      }
    }
    return nullptr;
  }
  Value* FindSlot(std::string_view name) {
    return const_cast<Value*>(static_cast<const TNameHashMap*>(this)->FindSlot(name));
  }

  // Replaces the value of a present name, else appends the name with it.
  void Set(std::string_view name, const Value& value) { GetOrAdd(name) = value; }

  // Frees every node with its name and the bucket array (the owner's
  // destructor); Init makes the map usable again.
  void Clear() { Base::FreeAll(); }

  // Visits every entry: buckets from 0 up, each chain in insertion order.
  template <class F>
  void ForEach(F&& f) const {
    for (uint32_t i = 0; i < m_bucketCount; ++i) {
      for (const Node* n = m_buckets[i]; n != nullptr; n = n->next) {
        f(n->name, n->value);
      }
    }
  }

 private:
  uint32_t BucketOf(std::string_view name) const {
    assert(m_bucketCount > 0 && "TNameHashMap used without Init");
    return NameBucket(name, m_bucketCount);
  }
  Node** Link(std::string_view name) {
    Node** link = &m_buckets[BucketOf(name)];
    for (; *link != nullptr; link = &(*link)->next) {
      if ((*link)->name.size() == name.size() && std::string_view((*link)->name) == name) {
        break;
      }
    }
    return link;
  }
};

using TNameIdMap = TNameHashMap<int>;
