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
#include "data/LoadPass.h"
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

// The object source holds in its field fieldId an ordinary link to target.
struct TBackLink {
  TObjectKey source;
  TObjectKey target;
  int fieldId;
};

// Order of the back-link list: target (table, id), source (table, id), field.
bool BackLinkLess(const TBackLink& a, const TBackLink& b);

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
  int GetTableCount() const { return static_cast<int>(fTables.size()); }
  const std::vector<TTable*>& GetTablesInOrder() const { return fTablesInOrder; }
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
  TCorObjRef GetGameObjectRef() const { return TCorObjRef(fGameObject); }
  TCorObjRef GetEmptyObjectRef() const { return TCorObjRef(fEmptyObject); }
  TCorObjRef GetAnyObjectRef() const { return TCorObjRef(fAnyObject); }
  TCorvantineObject* GetGameObject() const { return fGameObject; }
  TCorvantineObject* GetEmptyObject() const { return fEmptyObject; }
  TCorvantineObject* GetAnyObject() const { return fAnyObject; }
  TCorObjRef CreateObject(int tableIndex, const TCorObjRef& parent, int parentFieldId, bool ready);
  TCorObjRef CreateActiveObject(int tableIndex, const TCorObjRef& savedObject);
  TCorObjRef GetActiveObjectRef(int tableIndex, const TObjectKey& key) const;

  // ---- state ------------------------------------------------------------
  // Creates the game object (1, -1) when there is none and empties the rest.
  bool NewProject();
  void ClearContents();
  bool IsClearing() const { return fClearing; }
  void SetModified(bool modified) { fModified = modified; }
  bool IsModified() const { return fModified; }
  void SetProjectType(int type) { fProjectType = type; }
  int GetProjectType() const { return fProjectType; }
  void SetRevision(int revision) { fRevision = revision; }
  int GetRevision() const { return fRevision; }
  const WString& GetFileName() const { return fFileName; }
  const WString& GetProjectFileName() const { return fProjectFileName; }
  int GetCurrentVersion() const { return fCurrentVersion; }
  int GetSchemaVersion() const { return fSchemaVersion; }
  int GetInstanceNumber() const { return fInstanceNumber; }
  static int GetLiveRegistryCount();
  // Whether registry is one that exists now (objects may outlive theirs).
  static bool IsLiveRegistry(const TCorvantine* registry);

  // The field-id map shared by the structures; AddTable and the constructor
  // bind it to each structure, SetupSchema allocates it.
  TFieldIdMap& GetFieldIdMap() { return fFieldIdMap; }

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

  // ---- back-links -------------------------------------------------------
  void AddBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId, bool sorted);
  void RemoveBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId);
  void GetBackLinks(const TObjectKey& target, std::vector<TBackLink>& out) const;
  const std::vector<TBackLink>& GetAllBackLinks() const { return fBackLinks; }
  // Sorts the whole list (after a load appended unsorted entries).
  void SortLinks();
  // During a load: only the first count entries are sorted; -1 when all are.
  void SetSortedBackLinkCount(int count) { fSortedBackLinks = count; }
  int GetSortedBackLinkCount() const { return fSortedBackLinks; }
  static void SetBackLinksOff(bool off);
  static bool AreBackLinksOff();

  // ---- loading and saving (RegistryFiles.cpp) ---------------------------
  // The pass's share of the load (a savegame's First and All empty only the
  // savegame-only tables). A file that starts with "CBIN" goes to the binary
  // reader, any other to the XML project reader.
  bool LoadFile(const WString& fileName, const WString& entryName, TDataFileKind kind, TLoadPass pass,
                unsigned* version, TPaintControl* listener, EventHandler* eventTarget);
  void AddPendingParent(const TObjectKey& parent, const TObjectKey& child, int fieldId);
  const std::vector<TPendingParent>& GetPendingParents() const { return fPendingParents; }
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
  void SetFileName(const WString& name) { fFileName = name; }
  void SetProjectFileName(const WString& name) { fProjectFileName = name; }

 protected:
  void SetSchemaVersion(int version) { fSchemaVersion = version; }
  TTableStructure* GetGameStructure() const { return fGameStructure; }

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

  TFieldIdMap fFieldIdMap;
  int fInstanceNumber;
  int fCurrentVersion;
  int fSchemaVersion = 0;
  int fProjectType = -1;
  int fRevision = -1;
  WString fProjectFileName;
  std::vector<TBackLink> fBackLinks;
  std::vector<TPendingParent> fPendingParents;
  int fSortedBackLinks = -1;
  mutable std::vector<TCopyPair> fCopyPairs;  // sorted on first use
  mutable bool fCopyPairsSorted = true;
  WString fFileName;
  bool fModified = false;
  bool fClearing = false;
  std::vector<TTable*> fTables;
  std::vector<TTable*> fTablesInOrder;
  TCorvantineObject* fGameObject = nullptr;
  TTableStructure* fGameStructure;
  TTableStructure* fEmptyStructure = nullptr;
  TTableStructure* fPlaceholderStructure = nullptr;
  TCorvantineObject* fEmptyObject = nullptr;
  TCorvantineObject* fAnyObject = nullptr;
  std::unordered_map<WString, int> fEnumNames;
  std::unordered_map<WString, int> fSingularNames;
  std::unordered_map<WString, int> fPluralNames;
  std::vector<TNameRecord> fNameRecords;
  std::vector<const TCorvantineObject*> fTreeWalk;
  std::vector<const TCorvantineObject*> fTreeCopies;  // made by the running tree copy
};
