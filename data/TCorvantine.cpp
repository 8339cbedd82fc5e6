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
// Only ever counts up, so the instance number of a destroyed registry is not given out again; the
// live list below shrinks as registries go.
std::atomic<int> g_registryCounter{0};
std::mutex g_liveRegistriesMutex;
// Read and changed only under g_liveRegistriesMutex; a registry is in it from its constructor
// until the start of its destructor.
std::vector<const TCorvantine*> g_liveRegistries;

// Installed for the field-value destruction of link fields: drops the holder's
// back-link unless its registry is clearing everything (or is gone).
void RemoveHolderBackLink(TCorvantineObject* holder, const TObjectKey& target, int fieldId) {
  TCorvantine* owner = holder->GetOwner();
  // The order matters: the owner must be known to be live before IsClearing follows the pointer.
  // An empty holder is passed over because its key no longer names it.
  if (!owner || holder->IsEmpty() || !TCorvantine::IsLiveRegistry(owner) || owner->IsClearing()) return;
  owner->RemoveBackLink(holder->GetKey(), target, fieldId);
}
}  // namespace

// The registry takes ownership of gameStructure, which may be null, and deletes it in the
// destructor.
TCorvantine::TCorvantine(TTableStructure* gameStructure, int currentVersion)
    : m_instanceNumber(g_registryCounter.fetch_add(1)),
      m_currentVersion(currentVersion),
      m_gameStructure(gameStructure) {
  {
    std::lock_guard<std::mutex> lock(g_liveRegistriesMutex);
    g_liveRegistries.push_back(this);
  }
  // The remover takes its registry from the holder, so one function serves all registries and
  // installing it again for each new one changes nothing.
  SetBackLinkRemover(&RemoveHolderBackLink);
  if (m_gameStructure) {
    m_gameStructure->SetRegistry(this);
    m_gameStructure->SetIdMap(&m_fieldIdMap);
  }
  // The empty object is created on this structure, so the destructor deletes the structure only
  // after removing the object. The any-object placeholder has none.
  m_emptyStructure = new TTableStructure(this, -1, 44, -1, -1);
  m_emptyStructure->SetIdMap(&m_fieldIdMap);
  m_emptyObject = TCorvantineObject::CreatePlaceholder(false, this, m_emptyStructure);
  m_anyObject = TCorvantineObject::CreatePlaceholder(true, this, nullptr);
}

// Leaving the live list comes first: from then on RemoveHolderBackLink stops at its liveness test.
// After that, objects go before the structures that describe them, and the field id map goes last
// because the structures were given its address.
TCorvantine::~TCorvantine() {
  {
    std::lock_guard<std::mutex> lock(g_liveRegistriesMutex);
    g_liveRegistries.erase(std::remove(g_liveRegistries.begin(), g_liveRegistries.end(), this), g_liveRegistries.end());
  }
  ClearContents();
  // ClearContents has just set the flag back to false, so it must be raised again for the
  // deletions that follow.
  m_clearing = true;  // nothing below maintains back-links any more
  for (TTable* table : m_tables) delete table;
  m_tables.clear();
  m_tablesInOrder.clear();
  m_nameRecords.clear();
  if (m_gameObject) {
    TCorvantineObject* game = m_gameObject;
    // Cleared before the removal so that FindObject cannot hand out the game object while it is
    // being taken down.
    m_gameObject = nullptr;
    game->Remove(TRemoveFlags::None);
  }
  m_emptyObject->Remove(TRemoveFlags::None);
  m_anyObject->Remove(TRemoveFlags::None);
  delete m_gameStructure;
  delete m_emptyStructure;
  delete m_placeholderStructure;
  m_fieldIdMap.Free();
}

bool TCorvantine::PostLoad() { return true; }

int TCorvantine::GetLiveRegistryCount() {
  std::lock_guard<std::mutex> lock(g_liveRegistriesMutex);
  return static_cast<int>(g_liveRegistries.size());
}

// The pointer is only compared with the list and not followed, so this can be asked about a
// registry that may already be destroyed. Null gives false.
bool TCorvantine::IsLiveRegistry(const TCorvantine* registry) {
  if (!registry) return false;
  std::lock_guard<std::mutex> lock(g_liveRegistriesMutex);
  return std::find(g_liveRegistries.begin(), g_liveRegistries.end(), registry) != g_liveRegistries.end();
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

void TCorvantine::ReserveTables(int count) {
  // Must run before AddTable, which fills reserved slots but does not add any. A count of 3 makes
  // the empty slots 0 to 2; zero or less changes nothing.
  if (count <= 0) return;
  m_tables.resize(static_cast<size_t>(count), nullptr);
  m_nameRecords.resize(static_cast<size_t>(count));
  m_tablesInOrder.reserve(static_cast<size_t>(count));
}

// Takes over structure whatever the outcome: on failure it is deleted here, so the caller must not
// touch it after false. A null structure is accepted.
bool TCorvantine::AddTable(int dictionaryId, int tableIndex, const WString& enumName, const WString& singularName,
                           const WString& pluralName, TTableStructure* structure, int savedObjectFieldId, int) {
  if (tableIndex < 0 || tableIndex >= GetTableCount()) {
    LOG_ERR(u"TCorvantine::AddTable: table '%s' (id: %d) has no reserved slot", enumName, tableIndex);
    delete structure;
    return false;
  }
  if (m_tables[static_cast<size_t>(tableIndex)]) {
    LOG_ERR(u"TCorvantine::AddTable: table '%s' (id: %d) already exists", enumName, tableIndex);
    delete structure;
    return false;
  }
  if (structure) {
    structure->SetRegistry(this);
    structure->SetIdMap(&m_fieldIdMap);
  }
  TTable* table = new TTable(this, dictionaryId, tableIndex, enumName, structure, savedObjectFieldId);
  m_tables[static_cast<size_t>(tableIndex)] = table;
  // Keeps the order of adding, which may differ from the index order of m_tables, and has no null
  // entries, so loops over it need no test.
  m_tablesInOrder.push_back(table);
  // A name used before is pointed at the newer table, while each table's own name record stays as
  // it was given.
  m_enumNames[enumName] = tableIndex;
  m_singularNames[singularName] = tableIndex;
  m_pluralNames[pluralName] = tableIndex;
  TNameRecord& record = m_nameRecords[static_cast<size_t>(tableIndex)];
  record.enumName = WStringToUtf8(enumName);
  record.singularName = WStringToUtf8(singularName);
  record.pluralName = WStringToUtf8(pluralName);
  return true;
}

// Null stands for an index out of range, for a reserved slot not yet filled and for -1, the game's
// index, which callers must handle themselves.
TTable* TCorvantine::GetTable(int index) const {
  if (index < 0 || index >= GetTableCount()) return nullptr;
  return m_tables[static_cast<size_t>(index)];
}

bool TCorvantine::GetTable(int index, TTable*& out) const {
  TTable* table = GetTable(index);
  if (!table) return false;
  out = table;
  return true;
}

TTableStructure* TCorvantine::GetTableStructure(int index) {
  if (index == -1) return m_gameStructure;
  if (TTable* table = GetTable(index)) return table->GetStructure();
  // An unknown index gets one shared placeholder, built on first need and owned by the registry,
  // so callers receive a structure even without a table.
  if (!m_placeholderStructure) {
    m_placeholderStructure = new TTableStructure(this, 0, -2, TFieldDescriptor::kProjectOnly, -1, -1, -1, -1);
    m_placeholderStructure->SetIdMap(&m_fieldIdMap);
  }
  return m_placeholderStructure;
}

bool TCorvantine::GetTableObjects(int index, std::vector<TCorObjRef>& out, bool sorted) const {
  TTable* table = GetTable(index);
  return table && table->GetObjects(out, sorted);
}

int TCorvantine::GetTableObjectCount(int index) const {
  TTable* table = GetTable(index);
  // -1 means there is no such table, as distinct from 0 for an empty one.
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

// Gives the lowest matching index. A miss is -2 because -1 already stands for the game.
int TCorvantine::GetTableIndexById(int dictionaryId, bool log) const {
  for (TTable* table : m_tables) {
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
  // Answered before the map, since the game has no table entry there. The enum lookup below
  // expects "eGame" instead.
  if (name == u"Game") return -1;
  const int index = LookUpName(m_pluralNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (plural): %s", name);
  return index;
}

int TCorvantine::GetTableIndexBySingular(const WString& name, bool log) const {
  if (name == u"Game") return -1;
  const int index = LookUpName(m_singularNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (singular): %s", name);
  return index;
}

int TCorvantine::GetTableIndexByEnum(const WString& name, bool log) const {
  if (name == u"eGame") return -1;
  const int index = LookUpName(m_enumNames, name);
  if (index == -2 && log) LOG_WARN(u"Invalid table name (cor): %s", name);
  return index;
}

// The reverse of the name lookups: which is 0 for the enum name, 1 for the singular and anything
// else for the plural. Index -1 gives "eGame" or "Game"; the -2 of a failed lookup gives an empty
// string.
std::string TCorvantine::TableName(int index, bool log, int which) const {
  if (index == -1) return which == 0 ? "eGame" : "Game";
  if (!GetTable(index)) {
    if (log) LOG_WARN(u"Invalid identifier: %d", index);
    return std::string();
  }
  const TNameRecord& record = m_nameRecords[static_cast<size_t>(index)];
  return which == 0 ? record.enumName : which == 1 ? record.singularName : record.pluralName;
}

std::string TCorvantine::GetTableEnumName(int index, bool log) const { return TableName(index, log, 0); }
std::string TCorvantine::GetTableSingularName(int index, bool log) const { return TableName(index, log, 1); }
std::string TCorvantine::GetTablePluralName(int index, bool log) const { return TableName(index, log, 2); }

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

TCorvantineObject* TCorvantine::FindObject(const TObjectKey& key) const {
  // The game object is held by the registry itself, so it is tested before the tables. The result
  // carries no count; FindObjectRef gives a counted handle.
  if (m_gameObject && key == m_gameObject->GetKey()) return m_gameObject;
  TTable* table = GetTable(key.tableIndex);
  return table ? table->FindObject(key) : nullptr;
}

bool TCorvantine::FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const {
  if (m_gameObject && key == m_gameObject->GetKey()) {
    out.Assign(m_gameObject);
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
  // Marked as modified before the table is asked, so the mark stays even if no object results.
  // CreateActiveObject below leaves it alone.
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
  // Made once and kept for later projects; ClearContents only resets its fields.
  if (!m_gameObject) m_gameObject = TCorvantineObject::Create(1, 1, -1, this, m_gameStructure);
  ClearContents();
  m_fileName.clear();
  // Reset after the clearing, so a mark set during it does not survive into the new project.
  m_modified = false;
  return true;
}

// Empties the tables but keeps them registered, with their structures and names. While m_clearing
// is set, link fields being destroyed skip their back-links one by one, and the whole set is
// dropped at once after the tables.
void TCorvantine::ClearContents() {
  m_clearing = true;
  if (m_gameObject && m_gameStructure) {
    m_gameStructure->SelectSerializedFields(TFieldSelection::Project);
    m_gameObject->ResetToDefaults();
  }
  for (TTable* table : m_tablesInOrder) {
    if (TTableStructure* structure = table->GetStructure()) structure->SelectSerializedFields(TFieldSelection::Project);
    table->Clear();
  }
  m_backLinks.Clear();
  m_copyPairs.clear();
  m_linkedOrders.Clear();
  m_runTime = false;
  m_restoredRunTime.clear();
  m_clearing = false;
}

// Replaces what out held. Objects come in the order their tables were added, then by position
// within the table. The pointers carry no count, so they must not be kept beyond the objects'
// removal.
void TCorvantine::GetRunTimeObjects(std::vector<TCorvantineObject*>& out) const {
  out.clear();
  for (TTable* table : m_tablesInOrder) {
    if (table->IsSavegameOnly()) continue;
    for (int i = 0; i < table->GetObjectCount(); ++i) {
      TCorvantineObject* object = nullptr;
      // A position may yield no object or a removed one; both are skipped before the run-time
      // test.
      if (table->GetObjectAt(i, object) && object && !object->IsEmpty() && object->IsMadeAtRunTime()) {
        out.push_back(object);
      }
    }
  }
}
