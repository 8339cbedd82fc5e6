// The table registry: tables, names, objects, placeholders and state. The
// copy, move, removal and back-link operations are in ObjectCopy.cpp.
#include "data/TCorvantine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/Log.h"
#include "data/FieldValue.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"

namespace {
std::atomic<int> gRegistryCounter{0};
std::mutex gLiveRegistriesMutex;
std::vector<const TCorvantine*> gLiveRegistries;

// Installed for the field-value destruction of link fields: drops the holder's
// back-link unless its registry is clearing everything (or is gone).
void RemoveHolderBackLink(TCorvantineObject* holder, const TObjectKey& target, int fieldId) {
  TCorvantine* owner = holder->GetOwner();
  if (!owner || holder->IsEmpty() || !TCorvantine::IsLiveRegistry(owner) || owner->IsClearing()) return;
  owner->RemoveBackLink(holder->GetKey(), target, fieldId);
}
}  // namespace

TCorvantine::TCorvantine(TTableStructure* gameStructure, int currentVersion)
    : fInstanceNumber(gRegistryCounter.fetch_add(1)), fCurrentVersion(currentVersion), fGameStructure(gameStructure) {
  {
    std::lock_guard<std::mutex> lock(gLiveRegistriesMutex);
    gLiveRegistries.push_back(this);
  }
  SetBackLinkRemover(&RemoveHolderBackLink);
  if (fGameStructure) {
    fGameStructure->SetRegistry(this);
    fGameStructure->SetIdMap(&fFieldIdMap);
  }
  fEmptyStructure = new TTableStructure(this, -1, 44, -1, -1);
  fEmptyStructure->SetIdMap(&fFieldIdMap);
  fEmptyObject = TCorvantineObject::CreatePlaceholder(false, this, fEmptyStructure);
  fAnyObject = TCorvantineObject::CreatePlaceholder(true, this, nullptr);
}

TCorvantine::~TCorvantine() {
  {
    std::lock_guard<std::mutex> lock(gLiveRegistriesMutex);
    gLiveRegistries.erase(std::remove(gLiveRegistries.begin(), gLiveRegistries.end(), this), gLiveRegistries.end());
  }
  ClearContents();
  fClearing = true;  // nothing below maintains back-links any more
  for (TTable* table : fTables) delete table;
  fTables.clear();
  fTablesInOrder.clear();
  fNameRecords.clear();
  if (fGameObject) {
    TCorvantineObject* game = fGameObject;
    fGameObject = nullptr;
    game->Remove(TRemoveFlags::None);
  }
  fEmptyObject->Remove(TRemoveFlags::None);
  fAnyObject->Remove(TRemoveFlags::None);
  delete fGameStructure;
  delete fEmptyStructure;
  delete fPlaceholderStructure;
  fFieldIdMap.Free();
}

bool TCorvantine::PostLoad() { return true; }

int TCorvantine::GetLiveRegistryCount() {
  std::lock_guard<std::mutex> lock(gLiveRegistriesMutex);
  return static_cast<int>(gLiveRegistries.size());
}

bool TCorvantine::IsLiveRegistry(const TCorvantine* registry) {
  if (!registry) return false;
  std::lock_guard<std::mutex> lock(gLiveRegistriesMutex);
  return std::find(gLiveRegistries.begin(), gLiveRegistries.end(), registry) != gLiveRegistries.end();
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

void TCorvantine::ReserveTables(int count) {
  if (count <= 0) return;
  fTables.resize(static_cast<size_t>(count), nullptr);
  fNameRecords.resize(static_cast<size_t>(count));
  fTablesInOrder.reserve(static_cast<size_t>(count));
}

bool TCorvantine::AddTable(int dictionaryId, int tableIndex, const WString& enumName, const WString& singularName,
                           const WString& pluralName, TTableStructure* structure, int savedObjectFieldId, int) {
  if (tableIndex < 0 || tableIndex >= GetTableCount()) {
    LOG_ERR(u"TCorvantine::AddTable: table '%s' (id: %d) has no reserved slot", enumName, tableIndex);
    delete structure;
    return false;
  }
  if (fTables[static_cast<size_t>(tableIndex)]) {
    LOG_ERR(u"TCorvantine::AddTable: table '%s' (id: %d) already exists", enumName, tableIndex);
    delete structure;
    return false;
  }
  if (structure) {
    structure->SetRegistry(this);
    structure->SetIdMap(&fFieldIdMap);
  }
  TTable* table = new TTable(this, dictionaryId, tableIndex, enumName, structure, savedObjectFieldId);
  fTables[static_cast<size_t>(tableIndex)] = table;
  fTablesInOrder.push_back(table);
  fEnumNames[enumName] = tableIndex;
  fSingularNames[singularName] = tableIndex;
  fPluralNames[pluralName] = tableIndex;
  TNameRecord& record = fNameRecords[static_cast<size_t>(tableIndex)];
  record.enumName = WStringToUtf8(enumName);
  record.singularName = WStringToUtf8(singularName);
  record.pluralName = WStringToUtf8(pluralName);
  return true;
}

TTable* TCorvantine::GetTable(int index) const {
  if (index < 0 || index >= GetTableCount()) return nullptr;
  return fTables[static_cast<size_t>(index)];
}

bool TCorvantine::GetTable(int index, TTable*& out) const {
  TTable* table = GetTable(index);
  if (!table) return false;
  out = table;
  return true;
}

TTableStructure* TCorvantine::GetTableStructure(int index) {
  if (index == -1) return fGameStructure;
  if (TTable* table = GetTable(index)) return table->GetStructure();
  if (!fPlaceholderStructure) {
    fPlaceholderStructure = new TTableStructure(this, 0, -2, TFieldDescriptor::kProjectOnly, -1, -1, -1, -1);
    fPlaceholderStructure->SetIdMap(&fFieldIdMap);
  }
  return fPlaceholderStructure;
}

bool TCorvantine::GetTableObjects(int index, std::vector<TCorObjRef>& out, bool sorted) const {
  TTable* table = GetTable(index);
  return table && table->GetObjects(out, sorted);
}

int TCorvantine::GetTableObjectCount(int index) const {
  TTable* table = GetTable(index);
  return table ? table->GetObjectCount() : -1;
}

TTableStructure* TCorvantine::GetTypeGroup(int index, int& dictionaryId) const {
  TTable* table = GetTable(index);
  if (!table) {
    LOG_ERR(u"catastrophic error TCorvantine::GetTypeGroup");
    return nullptr;
  }
  dictionaryId = table->GetDictionaryId();
  return table->GetStructure();
}

int TCorvantine::GetTableIndexById(int dictionaryId, bool log) const {
  for (TTable* table : fTables) {
    if (table && table->GetDictionaryId() == dictionaryId) return table->GetIndex();
  }
  if (log) LOG_WARN(u"Invalid table description: %d", dictionaryId);
  return -2;
}

namespace {
int LookUpName(const std::unordered_map<WString, int>& map, const WString& name) {
  auto it = map.find(name);
  return it == map.end() ? -2 : it->second;
}
}  // namespace

int TCorvantine::GetTableIndexByPlural(const WString& name, bool log) const {
  if (name == u"Game") return -1;
  const int index = LookUpName(fPluralNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (plural): %s", name);
  return index;
}

int TCorvantine::GetTableIndexBySingular(const WString& name, bool log) const {
  if (name == u"Game") return -1;
  const int index = LookUpName(fSingularNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (singular): %s", name);
  return index;
}

int TCorvantine::GetTableIndexByEnum(const WString& name, bool log) const {
  if (name == u"eGame") return -1;
  const int index = LookUpName(fEnumNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (cor): %s", name);
  return index;
}

std::string TCorvantine::TableName(int index, bool log, int which) const {
  if (index == -1) return which == 0 ? "eGame" : "Game";
  if (!GetTable(index)) {
    if (log) LOG_WARN(u"Invalid identifier: %d", index);
    return std::string();
  }
  const TNameRecord& record = fNameRecords[static_cast<size_t>(index)];
  return which == 0 ? record.enumName : which == 1 ? record.singularName : record.pluralName;
}

std::string TCorvantine::GetTableEnumName(int index, bool log) const { return TableName(index, log, 0); }
std::string TCorvantine::GetTableSingularName(int index, bool log) const { return TableName(index, log, 1); }
std::string TCorvantine::GetTablePluralName(int index, bool log) const { return TableName(index, log, 2); }

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

TCorvantineObject* TCorvantine::FindObject(const TObjectKey& key) const {
  if (fGameObject && key == fGameObject->GetKey()) return fGameObject;
  TTable* table = GetTable(key.tableIndex);
  return table ? table->FindObject(key) : nullptr;
}

bool TCorvantine::FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const {
  if (fGameObject && key == fGameObject->GetKey()) {
    out.Assign(fGameObject);
    return true;
  }
  TTable* table = GetTable(key.tableIndex);
  return table && table->FindObjectRef(key, out, quiet);
}

bool TCorvantine::FindObjectByName(int tableIndex, const WString& name, TCorObjRef& out) const {
  TTable* table = GetTable(tableIndex);
  return table && table->FindObjectByName(name, out);
}

TCorObjRef TCorvantine::CreateObject(int tableIndex, const TCorObjRef& parent, int parentFieldId, bool ready) {
  TTable* table = GetTable(tableIndex);
  if (!table) return TCorObjRef();
  SetModified(true);
  return TCorObjRef(table->CreateObject(parent.Get(), parentFieldId, ready));
}

TCorObjRef TCorvantine::CreateActiveObject(int tableIndex, const TCorObjRef& savedObject) {
  TTable* table = GetTable(tableIndex);
  if (!table) return TCorObjRef();
  return TCorObjRef(table->CreateActiveObject(savedObject.GetKey()));
}

TCorObjRef TCorvantine::GetActiveObjectRef(int tableIndex, const TObjectKey& key) const {
  TTable* table = GetTable(tableIndex);
  if (!table) return TCorObjRef();
  return TCorObjRef(table->GetActiveObject(key));
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

bool TCorvantine::NewProject() {
  if (!fGameObject) fGameObject = TCorvantineObject::Create(1, 1, -1, this, fGameStructure);
  ClearContents();
  fFileName.clear();
  fModified = false;
  return true;
}

void TCorvantine::ClearContents() {
  fClearing = true;
  if (fGameObject && fGameStructure) {
    fGameStructure->SelectSerializedFields(TFieldSelection::Project);
    fGameObject->ResetToDefaults();
  }
  for (TTable* table : fTablesInOrder) {
    if (TTableStructure* structure = table->GetStructure()) structure->SelectSerializedFields(TFieldSelection::Project);
    table->Clear();
  }
  fBackLinks.clear();
  fSortedBackLinks = -1;
  fCopyPairs.clear();
  fClearing = false;
}
