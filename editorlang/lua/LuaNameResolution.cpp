// The name-node map with its pool, the global-names lookups, and the walk
// of the name resolution.
#include "editorlang/lua/LuaNameResolution.h"

#include <string_view>
#include <unordered_map>

#include "editorlang/lua/LuaLangInterface.h"
#include "editorlang/lua/LuaScopeTree.h"
#include "editorlang/lua/LuaStateReads.h"

// ---------------------------------------------------------------------------
// [SECTION] The name-node map
// ---------------------------------------------------------------------------

namespace {

constexpr size_t kFirstChunk = 32;
// The doubling stops here: chunks hold 32, 64, 128 and so on up to 524,288 entries, and the one
// after that holds 1,000,000 rather than 1,048,576.
constexpr size_t kLargestChunk = 1000000;
// 2 is absent because NextBucketCount tries odd candidates only.
constexpr uint64_t kSmallPrimes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};

}  // namespace

// A bucket whose next points at this entry is empty, while a null next means an occupied bucket
// with nothing chained. The mark is recognised by its address; its contents carry no meaning.
NameNodeMap::TEntry* NameNodeMap::EmptyMark() {
  static TEntry mark;
  return &mark;
}

NameNodeMap::TEntry* NameNodeMap::TPool::Allocate() {
  if (m_free != nullptr) {
    TEntry* entry = m_free;
    // The link has to be read before the entry is reset below, which clears it.
    m_free = entry->next;
    *entry = TEntry{};
    return entry;
  }
  if (m_chunks.empty() || m_used == m_chunkSize) {
    m_chunkSize = m_chunks.empty() ? kFirstChunk : std::min(2 * m_chunkSize, kLargestChunk);
    m_chunks.push_back(std::make_unique<TEntry[]>(m_chunkSize));
    m_used = 0;
  }
  // Only the last chunk can hold entries that were never handed out, so a single m_used counter is
  // enough.
  return &m_chunks.back()[m_used++];
}

// This overwrites next, so a caller that walks a chain must read the link before it frees the
// entry.
void NameNodeMap::TPool::Free(TEntry* entry) {
  entry->next = m_free;
  m_free = entry;
}

NameNodeMap::NameNodeMap() : m_buckets(kInitialBuckets) {
  // A default TEntry has a null next, which would read as an occupied bucket with key 0.
  for (TEntry& bucket : m_buckets) bucket.next = EmptyMark();
}

NameNodeMap::~NameNodeMap() = default;

// Growing from 31 buckets asks for n = 62: 63 falls to 3, 65 to 5, and 67 is returned. The result
// need not be prime (1369 = 37 x 37 passes). The primes in the list fail their own test, so small
// n is answered apart.
uint64_t NameNodeMap::NextBucketCount(uint64_t n) {
  if (n < 32) return kInitialBuckets;
  for (uint64_t candidate = n | 1;; candidate += 2) {
    bool divisible = false;
    for (uint64_t prime : kSmallPrimes) divisible = divisible || candidate % prime == 0;
    if (!divisible) return candidate;
  }
}

LNode* NameNodeMap::Find(int32_t key) const {
  const TEntry* entry = &m_buckets[BucketOf(key)];
  // Clear leaves the old key and value in a bucket and resets only its link, so without this test
  // a removed key could still be found.
  if (IsEmpty(*entry)) return nullptr;
  for (; entry != nullptr; entry = entry->next) {
    if (entry->key == key) return entry->value;
  }
  return nullptr;
}

void NameNodeMap::Insert(int32_t key, LNode* node) {
  TEntry& bucket = m_buckets[BucketOf(key)];
  if (IsEmpty(bucket)) {
    bucket = TEntry{nullptr, key, key, node};
  } else {
    TEntry* chained = m_pool.Allocate();
    *chained = TEntry{bucket.next, key, key, node};
    // The new entry goes right behind the bucket's own one, so no chain has to be walked to its
    // end.
    bucket.next = chained;
  }
  ++m_count;
}

void NameNodeMap::Assign(int32_t key, LNode* node) {
  TEntry& bucket = m_buckets[BucketOf(key)];
  if (IsEmpty(bucket)) {
    bucket = TEntry{nullptr, key, key, node};
    ++m_count;
    return;
  }
  for (TEntry* entry = &bucket; entry != nullptr; entry = entry->next) {
    if (entry->key == key) {
      entry->value = node;
      return;
    }
  }
  // Growth is considered only once the key is known to be absent and its bucket taken; a key that
  // lands in an empty bucket never triggers it. Grow rebuilds m_buckets, so the reference taken
  // above is no longer valid, and Insert works out the bucket again.
  if (m_count >= m_buckets.size()) Grow();
  Insert(key, node);
}

void NameNodeMap::Grow() {
  const uint64_t grown = NextBucketCount(2 * uint64_t(m_buckets.size()));
  // A count beyond what 32 bits hold keeps its buckets (and chains longer).
  if (grown <= m_buckets.size() || grown > UINT32_MAX) return;
  // The entries are copied out first because a new bucket count moves keys: key 40 sits in bucket
  // 9 of 31 but in bucket 40 of 67. The chained ones return to the pool, where the inserts below
  // pick them up again.
  std::vector<std::pair<int32_t, LNode*>> entries;
  entries.reserve(m_count);
  for (TEntry& bucket : m_buckets) {
    if (IsEmpty(bucket)) continue;
    entries.emplace_back(bucket.key, bucket.value);
    for (TEntry* chained = bucket.next; chained != nullptr;) {
      TEntry* next = chained->next;
      entries.emplace_back(chained->key, chained->value);
      m_pool.Free(chained);
      chained = next;
    }
  }
  m_buckets.assign(size_t(grown), TEntry{});
  for (TEntry& bucket : m_buckets) bucket.next = EmptyMark();
  // Insert counts each entry again. The keys came out of a map and are distinct, so it can skip
  // the search for duplicates.
  m_count = 0;
  for (const auto& [key, value] : entries) Insert(key, value);
}

void NameNodeMap::Clear() {
  // With a count of zero every bucket already carries the empty mark.
  if (m_count == 0) return;
  for (TEntry& bucket : m_buckets) {
    if (IsEmpty(bucket)) continue;
    for (TEntry* chained = bucket.next; chained != nullptr;) {
      TEntry* next = chained->next;
      m_pool.Free(chained);
      chained = next;
    }
    bucket.next = EmptyMark();
  }
  m_count = 0;
}

// ---------------------------------------------------------------------------
// [SECTION] The global-names map
// ---------------------------------------------------------------------------

TMutex& GlobalNamesMutex() {
  static TMutex* mutex = new TMutex();  // for the whole run
  return *mutex;
}

// For a.b.c the keys are collected as c, b; the record of a is looked up, then b among its
// children, then c among those of b. No lock is taken here, so the caller has to hold
// GlobalNamesMutex() and keep it while it uses the record.
TLuaNameRecord* ResolveKnownName(const TLuaGlobalNames& names, const LNode* node) {
  // The chain's keys from the node down to its head.
  std::vector<const std::string*> keys;
  while (node != nullptr && node->kind == LNodeKind::Index) {
    const auto* index = static_cast<const LIndexNode*>(node);
    keys.push_back(&index->key);
    node = index->base.get();
  }
  if (node == nullptr || (node->kind != LNodeKind::Var && node->kind != LNodeKind::VarDef)) return nullptr;
  const auto found = names.find(static_cast<const LVarNode*>(node)->name);
  TLuaNameRecord* record = found != names.end() ? found->second : nullptr;
  // Runs from the last key collected to the first. A null record, found in the map or left by a
  // failed step, ends the search with null.
  for (size_t i = keys.size(); i-- > 0 && record != nullptr;) {
    TLuaNameRecord* match = nullptr;
    for (TLuaNameRecord* child : record->children) {
      if (child != nullptr && child->name == *keys[i]) {
        match = child;
        break;
      }
    }
    record = match;
  }
  return record;
}

// ---------------------------------------------------------------------------
// [SECTION] The walk
// ---------------------------------------------------------------------------

namespace {

// Fields are held by pointer, so the returned reference, which nodes keep in their field member,
// stays valid when the vector grows.
LField& FieldNamed(std::vector<std::unique_ptr<LField>>& fields, const std::string& name) {
  for (const std::unique_ptr<LField>& field : fields) {
    if (field->name == name) return *field;
  }
  fields.push_back(std::make_unique<LField>());
  fields.back()->name = name;
  return *fields.back();
}

// Holds the state of one depth-first walk: the function scopes now open and an index of the
// globals the root owns. With a null service the tree is still linked and resolved, but no token
// table is filled and the game's state is not asked.
class TResolveWalk {
 public:
  TResolveWalk(LuaLangInterface* service, LScopeNode* root) : m_service(service), m_root(root) {}

  void Walk(LNode* parent, LNode* node, bool write);

 private:
  // One scope on the stack, with its definitions by name (the last one of
  // a name is the one uses resolve to).
  struct TOpenScope {
    LScopeNode* scope;
    // The keys view the name strings inside the definition nodes, so those nodes must outlive the
    // walk with their names unchanged.
    std::unordered_map<std::string_view, LVarDefNode*> latest;
  };

  // The parent link and the token-node entries of a node.
  void Claim(LNode* parent, LNode* node);
  void NameToken(LNode* node) {
    if (m_service != nullptr) m_service->NameNodes().Assign(node->range.first, node);
  }
  void ResolveUse(LVarNode* use, bool write);
  void Define(LNode* parent, LVarDefNode* definition);
  void ResolveChain(LNode* parent, LIndexNode* tail, bool write);
  LGlobal& GlobalNamed(const std::string& name);
  bool IsKnownElsewhere(LGlobal& global);

  LuaLangInterface* m_service;
  LScopeNode* m_root;
  std::vector<TOpenScope> m_scopes;
  std::unordered_map<std::string_view, LGlobal*> m_globals;
};

void TResolveWalk::Claim(LNode* parent, LNode* node) {
  node->parent = parent;
  // Parents claim their tokens before their children do, so the innermost node is the one that
  // remains. Blocks are left out because a scope walks them after its nodes, and they would
  // overwrite those entries.
  if (m_service == nullptr || node->range.first < 0 || node->kind == LNodeKind::Block) return;
  std::vector<LNode*>& tokenNodes = m_service->TokenNodes();
  // Clamps the range to the table; an empty table gives -1 and the loop does not run.
  const int64_t last = std::min<int64_t>(node->range.last, int64_t(tokenNodes.size()) - 1);
  for (int64_t i = node->range.first; i <= last; ++i) tokenNodes[size_t(i)] = node;
}

LGlobal& TResolveWalk::GlobalNamed(const std::string& name) {
  if (auto found = m_globals.find(name); found != m_globals.end()) return *found->second;
  m_root->globals.push_back(std::make_unique<LGlobal>());
  LGlobal* global = m_root->globals.back().get();
  global->name = name;
  // The key views the record's own string, which stays in place because the record is allocated
  // separately.
  m_globals.emplace(global->name, global);
  return *global;
}

bool TResolveWalk::IsKnownElsewhere(LGlobal& global) {
  if (m_service == nullptr) return false;
  if (const TLuaGlobalNames* names = m_service->GlobalNames()) {
    // The lock covers the map lookup only and is released before the Lua state is asked.
    TMutexLocker lock(GlobalNamesMutex());
    if (auto found = names->find(global.name); found != names->end() && found->second != nullptr) {
      for (const TLuaNameRecord::TDefinition& definition : found->second->definitions) {
        if (definition.defined) return true;
      }
    }
  }
  // The game's state is asked once a name and walk.
  if (global.stateAnswer == LGlobal::TStateAnswer::NotAsked) {
    global.stateAnswer =
        LuaStateHasGlobal(global.name) ? LGlobal::TStateAnswer::Known : LGlobal::TStateAnswer::Unknown;
  }
  return global.stateAnswer == LGlobal::TStateAnswer::Known;
}

void TResolveWalk::ResolveUse(LVarNode* use, bool write) {
  for (size_t i = m_scopes.size(); i-- > 0;) {
    const auto found = m_scopes[i].latest.find(use->name);
    if (found == m_scopes[i].latest.end()) continue;
    // A scope is opened for the chunk and for each function body, so a match below the top of the
    // stack belongs to an enclosing function. A chunk local used inside one function is found at i
    // = 0 of 2 scopes, and 1 != 2 makes it an upvalue.
    use->isUpvalue = i + 1 != m_scopes.size();
    use->isLocal = true;
    use->definition = found->second;
    found->second->references.push_back(use);
    NameToken(use);
    return;
  }
  LGlobal& global = GlobalNamed(use->name);
  use->global = &global;
  if (write) {
    use->isKnownGlobal = true;
    global.writes.push_back(use);
  } else {
    global.reads.push_back(use);
    // Only writes met so far in the walk count, and the map and the state are consulted only when
    // there are none.
    use->isKnownGlobal = !global.writes.empty() || IsKnownElsewhere(global);
  }
  NameToken(use);
}

void TResolveWalk::Define(LNode* parent, LVarDefNode* definition) {
  NameToken(definition);
  if (!definition->isLocal) {
    LGlobal& global = GlobalNamed(definition->name);
    definition->global = &global;
    global.writes.push_back(definition);
    return;
  }
  // The scope that holds the definition (a local stands in a scope's nodes).
  TOpenScope* holder = nullptr;
  // Compares with the parent node to find the scope whose list the local stands in; the innermost
  // scope is the fallback.
  for (size_t i = m_scopes.size(); i-- > 0 && holder == nullptr;) {
    if (m_scopes[i].scope == parent) holder = &m_scopes[i];
  }
  if (holder == nullptr && !m_scopes.empty()) holder = &m_scopes.back();
  if (holder == nullptr) return;
  holder->scope->definitions.push_back(definition);
  holder->latest[definition->name] = definition;
}

// For a.b.c, c gets the given parent, b gets c and a gets b. Then b is recorded among the fields
// of a, and c among the children of b.
void TResolveWalk::ResolveChain(LNode* parent, LIndexNode* tail, bool write) {
  // Down the chain first (parent links, token entries, names), then the
  // head, then each step's field from the head up: the order of a walk
  // that recursed through the bases, without its depth.
  std::vector<LIndexNode*> steps;
  LNode* above = parent;
  LNode* node = tail;
  while (node != nullptr && node->kind == LNodeKind::Index) {
    auto* step = static_cast<LIndexNode*>(node);
    Claim(above, step);
    NameToken(step);
    steps.push_back(step);
    above = step;
    node = step->base.get();
  }
  // The head is not an Index node, so this call does not come back here, however long the chain
  // is.
  if (node != nullptr) Walk(above, node, write);
  for (size_t i = steps.size(); i-- > 0;) {
    LIndexNode* step = steps[i];
    LNode* base = step->base.get();
    std::vector<std::unique_ptr<LField>>* fields = nullptr;
    if (base == nullptr) {
      fields = nullptr;
    } else if (base->kind == LNodeKind::Var) {
      auto* use = static_cast<LVarNode*>(base);
      if (use->global != nullptr) {
        fields = &use->global->fields;
      } else if (use->definition != nullptr) {
        fields = &use->definition->fields;
      }
    } else if (base->kind == LNodeKind::VarDef) {
      fields = &static_cast<LVarDefNode*>(base)->fields;
    } else if (base->kind == LNodeKind::Index) {
      if (LField* field = static_cast<LIndexNode*>(base)->field) fields = &field->children;
    }
    // A base without a record leaves step->field unset, so the steps further up the chain find no
    // record either and are passed over too.
    if (fields == nullptr) continue;
    LField& field = FieldNamed(*fields, step->key);
    step->field = &field;
    field.references.push_back(step);
  }
}

void TResolveWalk::Walk(LNode* parent, LNode* node, bool write) {
  if (node->kind == LNodeKind::Index) {
    ResolveChain(parent, static_cast<LIndexNode*>(node), write);
    return;
  }
  Claim(parent, node);
  switch (node->kind) {
    case LNodeKind::Var:
      ResolveUse(static_cast<LVarNode*>(node), write);
      break;
    case LNodeKind::VarDef:
      Define(parent, static_cast<LVarDefNode*>(node));
      break;
    case LNodeKind::Assign:
      for (const std::unique_ptr<LNode>& target : static_cast<LAssignNode*>(node)->targets) {
        Walk(node, target.get(), true);
      }
      break;
    case LNodeKind::Scope: {
      auto* scope = static_cast<LScopeNode*>(node);
      m_scopes.push_back(TOpenScope{scope, {}});
      // Nodes are walked in source order, so a name is bound to the definitions met before it. The
      // scope stays open until its blocks are done as well.
      for (const std::unique_ptr<LNode>& child : scope->nodes) Walk(node, child.get(), false);
      for (const std::unique_ptr<LBlock>& block : scope->blocks) Walk(node, block.get(), false);
      m_scopes.pop_back();
      break;
    }
    case LNodeKind::FuncCall: {
      auto* call = static_cast<LFuncCallNode*>(node);
      if (call->callee != nullptr) Walk(node, call->callee.get(), false);
      for (const std::unique_ptr<LNode>& argument : call->arguments) Walk(node, argument.get(), false);
      break;
    }
    case LNodeKind::Block:
      if (m_service != nullptr) {
        for (const TokenRange& keyword : static_cast<LBlock*>(node)->keywords) {
          m_service->NameNodes().Assign(keyword.first, node);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

// The root must be the chunk's scope, since the records of all globals are stored in it. They stay
// with the tree when the walk object goes.
void ResolveLuaNames(LuaLangInterface* service, LScopeNode* root) {
  if (root == nullptr) return;
  TResolveWalk walk(service, root);
  walk.Walk(nullptr, root, false);
}
