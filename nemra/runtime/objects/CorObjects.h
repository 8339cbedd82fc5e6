// Engine objects as script objects. A data object reaches scripts through
// one counted wrapper (CorObj: the header, then a TCorObjRef), cached in the
// object's script-wrapper slot; its method table is the compiled class of
// the object's table ("Character" for a row of the characters table), so a
// script override of that class runs for every object of the table. A
// CorLinks is a list of references, free or mirroring one link-list field
// of an owner (a live view: changes write the whole list back).
//
//   wrapper   table (8) | count word (8) | TCorObjRef (8) | derived fields ...
//   CorLinks  table (8) | count word (8) | links | owner | field id
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/ast/ScriptObject.h"

class TCorvantine;

struct TCorObjWrapper {
  void* table;
  uint64_t count;
  TCorObjRef object;
};
static_assert(offsetof(TCorObjWrapper, object) == kObjectHeaderSize);
static_assert(sizeof(TCorObjWrapper) == 24);

struct TCorLinks {
  void* table;
  uint64_t count;
  std::vector<TCorObjRef> links;
  TCorObjRef owner;
  int32_t fieldId;
};
static_assert(offsetof(TCorLinks, links) == kObjectHeaderSize);

// The slots of the native CorLinks table.
inline constexpr int kCorLinksDestroySlot = 0;
inline constexpr int kCorLinksEnumeratorSlot = 1;
// The table index of the game object (entry 0 of the per-table tables).
inline constexpr int kGameTableIndex = -1;
inline constexpr int kTableDispatchCount = 45;  // the game object and tables 0 to 43

// A native method table with its locator word (a view at offset 0, no
// class), so the count routines and the casts find the complete object.
template <size_t Slots>
struct TNativeTable {
  uint64_t locator[6] = {};
  uint64_t words[1 + Slots + 2] = {};
  TNativeTable() { words[0] = reinterpret_cast<uint64_t>(&locator[0]); }
  void Set(size_t slot, void* entry) { words[1 + slot] = reinterpret_cast<uint64_t>(entry); }
  void* Table() { return &words[1]; }
};

// The registry whose tables the collections and enumerators walk
// (InstallNemraRuntime sets it; null before).
void SetScriptRegistry(TCorvantine* registry);
TCorvantine* ScriptRegistry();

// The native CorObj and CorLinks tables.
void* CorObjNativeTable();
void* CorLinksNativeTable();
// The method table of wrappers of a table's objects (kGameTableIndex for
// the game object); the native CorObj table until one is bound.
void* TableDispatchTable(int tableIndex);
void SetTableDispatchTable(int tableIndex, void* table);
// The array class table for arrays of a table's wrappers; null when none.
void* TableArrayTable(int tableIndex);
void SetTableArrayTable(int tableIndex, void* table);
// Binds each table (and the game object) to the compiled class named after
// its singular name ("Character", "Game"), and "<Singular>[]" to the array
// tables, where such a class exists. The end of the registration.
void BindTableClasses(const TCorvantine& registry);
// Forgets every binding (the runtime's release).
void ClearTableClasses();
// Empties the wrapper slot of every object of a live registry (the game
// object included), breaking the pair of counts between wrapper and object
// while the wrappers' compiled destructors still exist (the runtime's
// release, before the registry goes). An object that leaves the data model
// lets go of its wrapper itself.
void ReleaseCachedWrappers(const TCorvantine* registry);

// A new uncached wrapper (count 1, the native CorObj table).
void* NewCorObjWrapper(const TCorObjRef& object);
// The wrapper of a data object with one reference for the caller: cached
// in the object's slot (made on first request); a fresh one for an empty
// reference.
void* GetCorObjWrapper(const TCorObjRef& object);
// The reference a wrapper holds (null: an empty one).
const TCorObjRef& WrapperReference(const void* wrapper);

// A new CorLinks (count 1): free (no owner, field -1) or mirroring a field.
TCorLinks* NewCorLinks(std::vector<TCorObjRef> links, const TCorObjRef& owner, int32_t fieldId);
// Makes the owner's link-list field hold the links, with one notification:
// entries that are not in the list leave (RemoveLink: an owned child goes
// with its entry, as removing it from its parent means), links that are not
// in the field are appended, the others stay where they are. A rewrite of
// the whole field (SetLinks) would first take every owned child out of the
// registry, losing the very objects the list names.
void WriteLinks(const TCorObjRef& owner, int fieldId, const std::vector<TCorObjRef>& links);
// Writes a live list back into its owner's field (free lists: nothing).
void WriteLinksBack(const TCorLinks& list);

extern "C" {
// The CorObj members.
void* CorObjName(void* result, void* wrapper);  // string into result
int32_t CorObjId(void* wrapper);
int32_t CorObjTableId(void* wrapper);
void* CorObjParent(void* wrapper);
int32_t CorObjParentField(void* wrapper);
// Initialisers: empty, from another wrapper, from another wrapper and an id
// (the behaviours' ID, the first field after the reference).
void CorObjInit(void* wrapper);
void CorObjInitFrom(void* wrapper, void* other);
void CorObjInitFromWithId(void* wrapper, void* other, int32_t id);
// Slot 0 of the native table: releases the reference, frees with flag bit 0.
void CorObjDestroy(void* wrapper, int32_t flag);

// A free list of the wrappers of a script array (null elements and empty
// references skipped).
void* CorLinksFromArray(void* array);
// Appends the item's reference (null or empty: nothing); a live list is
// written back.
void CorLinksAdd(void* list, void* item);
void CorLinksDestroy(void* list, int32_t flag);
}
