// One table of a registry: its objects in ascending id, found by id at their
// place while the ids run gapless from the first one and through a hash index
// over that list otherwise, and by name through an index built on first use.
// The table holds one reference on every object it lists. Order values, not
// list positions, rank an object among its siblings.
//
// A removal leaves a hole in the list instead of moving the objects behind
// it; the holes are closed in one pass before the list is next read by
// position or in order (or once they outnumber the objects), so removing
// objects in any order costs the same per object.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TCorvantine;
class TProjectFileWriter;
class TTableStructure;

// The highest id that the signed 24-bit id counter can hand out.
constexpr int kMaxObjectId = 0x7FFFFF;

class TTable {
 public:
  // Takes ownership of structure.
  TTable(TCorvantine* owner, int dictionaryId, int index, const WString& enumName, TTableStructure* structure,
         int savedObjectField);
  ~TTable();
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  int GetIndex() const { return m_index; }
  int GetDictionaryId() const { return m_dictionaryId; }
  const WString& GetEnumName() const { return m_enumName; }
  TTableStructure* GetStructure() const { return m_structure; }
  int GetObjectCount() const { return static_cast<int>(m_objects.size() - m_holeCount); }
  bool GetTypeGroup(int& dictionaryId, TTableStructure*& structure) const;
  bool IsSavegameOnly() const;
  int GetSavedObjectField() const { return m_savedObjectField; }
  int GetNextId() const { return m_nextId; }
  TCorvantine* GetOwner() const { return m_owner; }

  // ---- creating objects (the table holds the new object's one reference) --
  // Runs the structure's creation hook and, when ready, its ready hook.
  TCorvantineObject* CreateObject(TCorvantineObject* parent, int parentFieldId, bool ready);
  TCorvantineObject* CreateActiveObject(const TObjectKey& savedKey);
  // For the project readers: a negative or duplicate id is refused (null and
  // an error line); an id below the last one is inserted at its sorted place;
  // the next id is raised past it.
  TCorvantineObject* AddLoadedObject(int objectId);
  // The same with the header read from the file (the name is taken over).
  TCorvantineObject* AddLoadedObject(int objectId, int order, int lastModified, TUtf8Buffer&& name);
  // Null when an object with the key's id exists.
  TCorvantineObject* InsertObject(const TObjectKey& key, int order);
  TCorvantineObject* AddCopyOf(const TCorvantineObject& source, const TObjectKey& parentKey, int parentFieldId);
  void RaiseNextId(int objectId);
  // An id that no object of the table has, taken as CreateObject takes one.
  int TakeFreeId();

  // ---- finding objects --------------------------------------------------
  TCorvantineObject* FindObject(const TObjectKey& key) const;
  // Without reading any object: what the dense prefix holds at the id (the
  // object, or a hole's null, or an object emptied in place), else
  // FindObject's answer. A caller checks the key before it trusts it.
  TCorvantineObject* PlacedObject(int objectId) const;
  bool FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const;
  bool GetObjectAt(int position, TCorvantineObject*& out) const;
  bool FindPositionById(const TObjectKey& key, int& position) const;
  bool GetObjects(std::vector<TCorObjRef>& out, bool sorted) const;
  bool FindObjectByName(const WString& name, TCorObjRef& out);
  bool FindNamePosition(const WString& name, const TObjectKey& key, int& position) const;
  bool FindNamePosition(const TUtf8Buffer& name, const TObjectKey& key, int& position) const;
  // After a rename: oldPosition is the object's name-index position under its
  // old name (-1 when unknown).
  void UpdateNameIndex(TCorvantineObject* object, int oldPosition);
  TCorvantineObject* GetActiveObject(const TObjectKey& savedKey) const;
  int64_t GetObjectMemorySize(const TObjectKey& key, bool flag) const;
  int64_t GetMemorySize() const;

  // ---- removing ---------------------------------------------------------
  // With release the table gives up its reference; an object that handles
  // still hold then leaves the data model at once (it reads as empty).
  // Without release the caller takes over the table's reference.
  bool RemoveObject(TCorvantineObject* object, bool release);
  void Clear();
  void ClearIfSavegameOnly();

  // ---- order among siblings ----------------------------------------------
  bool MoveObjectUp(TCorvantineObject* object);
  bool MoveObjectDown(TCorvantineObject* object);
  bool MoveObjectToFront(TCorvantineObject* object);
  bool MoveObjectToBack(TCorvantineObject* object);

  // ---- copying, loading, saving ------------------------------------------
  void RememberObjectCount() { m_mark = GetObjectCount(); }
  int GetMark() const { return m_mark; }
  void FixCopiedObjects(bool notify);
  bool Write(TProjectFileWriter& writer);
  void SetVersionedId(int id) { m_versionedId = id; }
  int GetVersionedId() const { return m_versionedId; }
  void MarkVersion() { m_versionedId = m_nextId - 1; }
  void FreeExtraBlocks();
  void CreateExtraBlocks();

 private:
  // objectId -> place in m_objects: open addressing with linear probing over
  // a power-of-two table at most half full. Ids are Fibonacci-hashed: the
  // ascending, nearly gapless ids of a table then spread evenly, and no long
  // runs of taken slots form (which a lookup of an absent id, or a removal's
  // backward shift, would walk to their end). Places shift when objects are
  // inserted before the end.
  class TIdIndex {
   public:
    bool Find(int id, int& position) const;
    void Set(int id, int position);  // adds, or replaces the id's entry
    void Erase(int id);
    void ShiftFrom(int position, int delta);  // every position >= position
    void Clear();
    int Count() const { return m_count; }
    size_t Capacity() const { return m_slots.size(); }

   private:
    struct TSlot {
      int id;
      int position;
    };
    static constexpr int kFree = INT32_MIN;  // no object id is INT32_MIN
    size_t Home(int id) const { return (static_cast<uint32_t>(id) * 2654435769u) >> m_shift; }
    void Grow();

    std::vector<TSlot> m_slots;
    int m_count = 0;
    int m_shift = 32;  // 32 - log2 of the slot count
  };

  // Places a new object in the id-sorted list and the indexes.
  void Enlist(TCorvantineObject* object);
  // Ends the dense prefix at place (no further than it reaches); the objects
  // from there on are then to be entered in the id index.
  void CutDensePrefix(size_t place) const;
  // Closes the holes that removals left; a const reader may call it.
  void Compact() const;
  void CompactIfHoles() const {
    if (m_holeCount != 0) Compact();
  }
  int LowerBoundById(int objectId) const;  // over a list without holes
  // The place in m_objects of the listed object with that id.
  bool FindListedPlace(int objectId, int& place) const;
  void RebuildIdIndex();
  void ReindexFrom(int position);  // entries of the objects from position on
  void BringNameIndexUpToDate();
  int NameLowerBound(const TUtf8Buffer& name) const;
  void TakeOutOfNameIndex(TCorvantineObject* object);
  int NextFreeId();
  // Objects the game makes while it runs carry the mark (TCorvantine::StartRunTime).
  void MarkIfMadeAtRunTime(TCorvantineObject* object) const;
  bool GetSiblings(TCorvantineObject* object, std::vector<TCorObjRef>& siblings, int& position) const;
  bool SwapOrders(TCorvantineObject* a, TCorvantineObject* b);

  // The list and its index change when holes are closed, which readers that
  // are const to callers may do.
  mutable TIdIndex m_idIndex;
  // The dense prefix: places below m_denseEnd hold a hole or the object with
  // id m_baseId + place, and those objects have no entry in the id index
  // (a table filled in ascending, gapless ids, as loads and creations fill
  // it, needs no index at all). m_denseCount of them are objects. Every other
  // listed object with an id of its own has its exact entry.
  mutable size_t m_denseEnd = 0;
  mutable size_t m_denseCount = 0;
  int m_baseId = 0;
  int m_index;
  int m_dictionaryId;
  WString m_enumName;
  TTableStructure* m_structure;
  // Ascending ids; null entries are holes (never the last entry).
  mutable std::vector<TCorvantineObject*> m_objects;
  mutable size_t m_holeCount = 0;
  mutable size_t m_firstHole = 0;  // no hole before it
  // No listed object has an id above it: a higher loaded id needs no
  // duplicate check.
  int m_highestId = -1;
  std::vector<TCorvantineObject*> m_nameIndex;
  std::vector<TCorvantineObject*> m_pendingNames;
  bool m_nameIndexBuilt = false;
  int m_savedObjectField;
  int m_versionedId = -1;
  int m_mark = -1;
  int m_nextId = 0;
  TCorvantine* m_owner;
};

// The name search of the table on any name-sorted object vector.
TCorvantineObject* FindObjectInNameSortedList(const std::vector<TCorvantineObject*>& list, const TUtf8Buffer& name);
