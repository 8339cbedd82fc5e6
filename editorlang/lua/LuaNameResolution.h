// Lua name resolution: one walk over a fresh scope tree that links every
// node to its parent, binds each used name to a local of its function, a
// local of an enclosing function (an upvalue) or a global, gathers the
// globals and the fields accessed under names into records, and tells which
// globals are known (assigned earlier in the source, defined in the
// optional global-names map, or held by the game's Lua state). Given a
// service, the walk also fills its token tables: the innermost node of every
// token, and the node that names the first token of every name and every
// block keyword.
//
// [SECTION] The name-node map
// [SECTION] The global-names map
// [SECTION] The walk
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Mutex.h"

struct LNode;
struct LScopeNode;
class LuaLangInterface;

// ---------------------------------------------------------------------------
// [SECTION] The name-node map
// ---------------------------------------------------------------------------

// A hash map from a token index to the node that names the token. Each
// bucket holds its first entry in place; further entries are chained from a
// pool that hands out entries in chunks (32 at first, twice the last up to
// 1,000,000) and takes them back only when the map goes. The bucket of a key
// is the key, widened to 64 bits, modulo the bucket count: 31 at first,
// growing to NextBucketCount(2 x count) when an entry would be chained while
// the map holds as many entries as it has buckets.
class NameNodeMap {
 public:
  static constexpr uint32_t kInitialBuckets = 31;

  NameNodeMap();
  ~NameNodeMap();
  NameNodeMap(const NameNodeMap&) = delete;
  NameNodeMap& operator=(const NameNodeMap&) = delete;

  // Replaces the key's node, or adds the key.
  void Assign(int32_t key, LNode* node);
  // The key's node; null when the key is absent.
  LNode* Find(int32_t key) const;
  // Empties the map; the buckets keep their number and the chained entries
  // go back to the pool.
  void Clear();

  size_t Count() const { return m_count; }
  uint32_t BucketCount() const { return uint32_t(m_buckets.size()); }

  // 31 below 32; otherwise the smallest odd number not below n that none
  // of the primes 3 to 31 divides.
  static uint64_t NextBucketCount(uint64_t n);

 private:
  struct TEntry {
    TEntry* next = nullptr;
    int64_t hash = 0;
    int32_t key = 0;
    LNode* value = nullptr;
  };
  // Chained entries, in chunks that live as long as the map.
  class TPool {
   public:
    TEntry* Allocate();
    void Free(TEntry* entry);

   private:
    std::vector<std::unique_ptr<TEntry[]>> m_chunks;
    size_t m_chunkSize = 0;
    size_t m_used = 0;  // of the last chunk
    TEntry* m_free = nullptr;
  };

  static bool IsEmpty(const TEntry& bucket) { return bucket.next == EmptyMark(); }
  static TEntry* EmptyMark();
  size_t BucketOf(int64_t hash) const { return size_t(uint64_t(hash) % m_buckets.size()); }
  // Puts a key known to be absent into its bucket (no growth).
  void Insert(int32_t key, LNode* node);
  void Grow();

  std::vector<TEntry> m_buckets;
  size_t m_count = 0;
  TPool m_pool;
};

// ---------------------------------------------------------------------------
// [SECTION] The global-names map
// ---------------------------------------------------------------------------

// A name that a shared map of global names knows, with the names beneath it
// and whether any of its definitions is set.
struct TLuaNameRecord {
  struct TDefinition {
    bool defined = false;
  };
  std::string name;
  std::vector<TLuaNameRecord*> children;
  std::vector<TDefinition> definitions;
};

// Global name to its record (records not owned). No editor of the player
// is given one; read only while GlobalNamesMutex() is held.
using TLuaGlobalNames = std::map<std::string, TLuaNameRecord*>;
TMutex& GlobalNamesMutex();

// The record of a Var or VarDef node's name, or of an Index node's key
// among the children of its base's record; null for any other node and
// when the map has none.
TLuaNameRecord* ResolveKnownName(const TLuaGlobalNames& names, const LNode* node);

// ---------------------------------------------------------------------------
// [SECTION] The walk
// ---------------------------------------------------------------------------

// Runs the walk once over a tree fresh from LuaLangVisitor (a second walk
// would count every use again). With a service, its token tables (sized
// and emptied by the caller) are filled and unknown globals are asked of
// the game's Lua state.
void ResolveLuaNames(LuaLangInterface* service, LScopeNode* root);
