// The abstract table registry that holds one game's data: the tables addressed
// by index, the game object, the empty and any-object placeholders, the
// structures' shared field-id map and the bookkeeping of back-links and
// copies. A derived registry registers its tables in its constructor and
// builds their structures in SetupSchema. Nothing here is locked: registries
// are used from the game-logic thread.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/WString.h"
#include "data/BackLinkIndex.h"
#include "data/LinkedOrderCache.h"
#include "data/LoadPass.h"
#include "data/ObjectPool.h"
#include "data/TCorObjRef.h"
#include "data/TFieldIdMap.h"

class EventHandler;
class TPaintControl;
class TProjectFileWriter;
class TTable;
class TTableStructure;

// A parent link read by a project reader: parent holds, in its field fieldId,
// the parent link to child; SetupParents hands it to the child after the load.
struct TPendingParent {
  TObjectKey parent;
  TObjectKey child;
  int fieldId;
};

class TCorvantine {
 public:
  // Takes ownership of gameStructure (which may be null).
  TCorvantine(TTableStructure* gameStructure, int currentVersion);
  virtual ~TCorvantine();
  TCorvantine(const TCorvantine&) = delete;
  TCorvantine& operator=(const TCorvantine&) = delete;

  // Builds every structure for a load version (nothing when asked for the
  // version it was last built for).
  virtual void SetupSchema(int version) = 0;
  // Called before every save; a false result makes the save fail.
  virtual bool PostLoad();

  // ---- tables -----------------------------------------------------------
  void ReserveTables(int count);
  // Takes ownership of structure, also when the slot is taken (it is then
  // deleted). flag has no effect.
  bool AddTable(int dictionaryId, int tableIndex, const WString& enumName, const WString& singularName,
                const WString& pluralName, TTableStructure* structure, int savedObjectFieldId, int flag);
  bool GetTable(int index, TTable*& out) const;
  TTable* GetTable(int index) const;  // null for a bad index
  int GetTableCount() const { return static_cast<int>(m_tables.size()); }
  const std::vector<TTable*>& GetTablesInOrder() const { return m_tablesInOrder; }
  // The game structure for -1; a shared empty structure for a bad index.
  TTableStructure* GetTableStructure(int index);
  bool GetTableObjects(int index, std::vector<TCorObjRef>& out, bool sorted) const;
  int GetTableObjectCount(int index) const;
  TTableStructure* GetTypeGroup(int index, int& dictionaryId) const;

  int GetTableIndexById(int dictionaryId, bool log) const;
  int GetTableIndexByPlural(const WString& name, bool log) const;
  int GetTableIndexBySingular(const WString& name, bool log) const;
  int GetTableIndexByEnum(const WString& name, bool log) const;
  std::string GetTablePluralName(int index, bool log) const;
  std::string GetTableSingularName(int index, bool log) const;
  std::string GetTableEnumName(int index, bool log) const;

  // ---- objects ----------------------------------------------------------
  TCorvantineObject* FindObject(const TObjectKey& key) const;
  bool FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const;
  bool FindObjectByName(int tableIndex, const WString& name, TCorObjRef& out) const;
  TCorObjRef GetGameObjectRef() const { return TCorObjRef(m_gameObject); }
  TCorObjRef GetEmptyObjectRef() const { return TCorObjRef(m_emptyObject); }
  TCorObjRef GetAnyObjectRef() const { return TCorObjRef(m_anyObject); }
  TCorvantineObject* GetGameObject() const { return m_gameObject; }
  TCorvantineObject* GetEmptyObject() const { return m_emptyObject; }
  TCorvantineObject* GetAnyObject() const { return m_anyObject; }
  TCorObjRef CreateObject(int tableIndex, const TCorObjRef& parent, int parentFieldId, bool ready);
  TCorObjRef CreateActiveObject(int tableIndex, const TCorObjRef& savedObject);
  TCorObjRef GetActiveObjectRef(int tableIndex, const TObjectKey& key) const;

  // ---- run time ---------------------------------------------------------
  // Once the game data is complete and the game runs: from here on every
  // object that a table of the game data makes (created, copied, deep
  // copied) is marked as made at run time, and savegames carry such objects
  // whole. Emptying the registry (a new game read in) ends it.
  void StartRunTime() { m_runTime = true; }
  bool IsRunTime() const { return m_runTime; }
  // The live objects made at run time, table by table in registration order
  // and by ascending id; the savegame-only tables are not among them.
  void GetRunTimeObjects(std::vector<TCorvantineObject*>& out) const;
  // What the last savegame read did with the run-time objects it carried:
  // the keys of the objects it made or filled, and each saved key that a
  // game-data object held, with the key the restored object took instead.
  struct TRestoredKey {
    TObjectKey saved;
    TObjectKey restored;
  };
  const std::vector<TRestoredKey>& GetRestoredRunTimeKeys() const { return m_restoredRunTime; }
  // For the savegame readers: record one restored object.
  void AddRestoredRunTimeKey(const TObjectKey& saved, const TObjectKey& restored) {
    m_restoredRunTime.push_back({saved, restored});
  }

  // ---- state ------------------------------------------------------------
  // Creates the game object (1, -1) when there is none and empties the rest.
  bool NewProject();
  void ClearContents();
  bool IsClearing() const { return m_clearing; }
  void SetModified(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }
  void SetProjectType(int type) { m_projectType = type; }
  int GetProjectType() const { return m_projectType; }
  void SetRevision(int revision) { m_revision = revision; }
  int GetRevision() const { return m_revision; }
  const WString& GetFileName() const { return m_fileName; }
  const WString& GetProjectFileName() const { return m_projectFileName; }
  int GetCurrentVersion() const { return m_currentVersion; }
  int GetSchemaVersion() const { return m_schemaVersion; }
  int GetInstanceNumber() const { return m_instanceNumber; }
  static int GetLiveRegistryCount();
  // Whether registry is one that exists now (objects may outlive theirs).
  static bool IsLiveRegistry(const TCorvantine* registry);

  // The field-id map shared by the structures; AddTable and the constructor
  // bind it to each structure, SetupSchema allocates it.
  TFieldIdMap& GetFieldIdMap() { return m_fieldIdMap; }
  // Where the objects that the project readers make take their memory.
  TObjectPool& GetObjectPool() { return m_objectPool; }
  // The highest order values remembered per link list (GetMaxLinkedOrder).
  TLinkedOrderCache& GetLinkedOrderCache() const { return m_linkedOrders; }

  // ---- copies -----------------------------------------------------------
  void MarkTableEnds();
  TCorObjRef CopyObject(const TCorObjRef& object, const TObjectKey& parentKey, int parentFieldId);
  TCorvantineObject* CopyObject(TCorvantineObject* object, const TObjectKey& parentKey, int parentFieldId);
  void RemapCopiedLinks(bool notify);
  TObjectKey FindCopiedKey(const TObjectKey& key) const;
  TCorvantineObject* CopyObjectTree(TCorvantineObject* object, TCorvantineObject* newParent, int parentFieldId,
                                    bool keepOrder);
  TCorObjRef DeepCopyObject(const TCorObjRef& object, const TCorObjRef& parent, int parentFieldId);
  // Takes over an object of another registry under the same key.
  TCorObjRef DuplicateObject(const TCorObjRef& object, bool addToParent);

  // ---- order and removal -------------------------------------------------
  bool MoveObject(const TCorObjRef& object, TMoveKind kind);
  // Notify and Release of flags count.
  bool RemoveObject(TCorvantineObject* object, TRemoveFlags flags);
  bool RemoveObjectTree(TCorvantineObject* object, bool release);
  bool RemoveObjectRef(const TCorObjRef& object);

  // ---- back-links (data/BackLinkIndex.h) ---------------------------------
  // sorted: at its place, once (the object model's links); else appended
  // unsorted until SortLinks (a load's links).
  void AddBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId, bool sorted);
  // One equal entry leaves (sorted ones first).
  void RemoveBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId);
  void GetBackLinks(const TObjectKey& target, std::vector<TBackLink>& out) const;
  // The sorted entries in order, then the unsorted ones.
  const std::vector<TBackLink>& GetAllBackLinks() const { return m_backLinks.All(); }
  // Sorts the unsorted entries in (after a load appended them).
  void SortLinks();
  static void SetBackLinksOff(bool off);
  static bool AreBackLinksOff();

  // ---- loading and saving (RegistryFiles.cpp) ---------------------------
  // The pass's share of the load (a savegame's First and All empty only the
  // savegame-only tables). A file that starts with "CBIN" goes to the binary
  // reader, any other to the XML project reader.
  bool LoadFile(const WString& fileName, const WString& entryName, TDataFileKind kind, TLoadPass pass,
                unsigned* version, TPaintControl* listener, EventHandler* eventTarget);
  void AddPendingParent(const TObjectKey& parent, const TObjectKey& child, int fieldId);
  const std::vector<TPendingParent>& GetPendingParents() const { return m_pendingParents; }
  // Gives every pending child its parent; links that would close a cycle of
  // parents are refused with an error line.
  void SetupParents();
  void AllocateExtraBlocks();
  void ReleaseExtraBlocks();
  void ClearSavegameTable(int tableIndex);
  bool Write(TProjectFileWriter& writer, EventHandler* eventTarget, bool forceXml);
  // Writes through "<name>.tmp" and keeps the previous file as "<name>.bak";
  // every step is checked, and a failure leaves the previous file in place.
  bool SaveToFile(const WString& fileName, EventHandler* eventTarget);
  bool SaveToWriter(TProjectFileWriter& writer);
  WString SaveToString();
  void SetFileName(const WString& name) { m_fileName = name; }
  void SetProjectFileName(const WString& name) { m_projectFileName = name; }

 protected:
  void SetSchemaVersion(int version) { m_schemaVersion = version; }
  TTableStructure* GetGameStructure() const { return m_gameStructure; }

 private:
  struct TNameRecord {
    std::string enumName;
    std::string singularName;
    std::string pluralName;
  };
  struct TCopyPair {
    TObjectKey copiedFrom;
    TObjectKey copy;
  };
  // Objects whose tree walk (removal or copy) is in progress: a cycle of
  // parent links would otherwise recurse for ever.
  bool EnterTreeWalk(const TCorvantineObject* object, const char16_t* what);
  void LeaveTreeWalk(const TCorvantineObject* object);
  std::string TableName(int index, bool log, int which) const;
  // After a savegame was read: the run-time objects of before that it did
  // not bring back leave, with what they own.
  void RemoveRunTimeObjectsNotRestored(const std::vector<TCorObjRef>& before);

  TFieldIdMap m_fieldIdMap;
  TObjectPool m_objectPool;
  mutable TLinkedOrderCache m_linkedOrders;
  int m_instanceNumber;
  int m_currentVersion;
  int m_schemaVersion = 0;
  int m_projectType = -1;
  int m_revision = -1;
  WString m_projectFileName;
  TBackLinkIndex m_backLinks;
  std::vector<TPendingParent> m_pendingParents;
  mutable std::vector<TCopyPair> m_copyPairs;  // sorted on first use
  mutable bool m_copyPairsSorted = true;
  WString m_fileName;
  bool m_modified = false;
  bool m_clearing = false;
  bool m_runTime = false;
  std::vector<TRestoredKey> m_restoredRunTime;
  std::vector<TTable*> m_tables;
  std::vector<TTable*> m_tablesInOrder;
  TCorvantineObject* m_gameObject = nullptr;
  TTableStructure* m_gameStructure;
  TTableStructure* m_emptyStructure = nullptr;
  TTableStructure* m_placeholderStructure = nullptr;
  TCorvantineObject* m_emptyObject = nullptr;
  TCorvantineObject* m_anyObject = nullptr;
  std::unordered_map<WString, int> m_enumNames;
  std::unordered_map<WString, int> m_singularNames;
  std::unordered_map<WString, int> m_pluralNames;
  std::vector<TNameRecord> m_nameRecords;
  std::vector<const TCorvantineObject*> m_treeWalk;
  std::vector<const TCorvantineObject*> m_treeCopies;  // made by the running tree copy
};
