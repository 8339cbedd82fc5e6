// TTableStructure: placing fields inline or in the extra block by version
// window, field look-ups and the serialized selection.
#include "data/TTableStructure.h"

#include "base/Log.h"
#include "data/FieldValue.h"
#include "data/TFieldKind.h"
#include "files/TFile.h"
#include "files/XmlNames.h"

namespace {

// Lays out one table's fields for a load version and a current version, and answers which fields
// and tables take part in a file. Reset sets the two versions and has to come before AddField,
// which places each field by them and records its position in the bound id map. GetField looks up
// through that map and gives the placeholder, built once on first use, when it finds nothing.
// SelectSerializedFields filters the placed fields into a list of pointers into m_fields, valid
// until the next Reset.
const TFieldDescriptor& PlaceholderDescriptor() {
  static const TFieldDescriptor placeholder = [] {
    TFieldDescriptor d;
    d.id = -1;
    d.kind = -1;
    d.projectFrom = 0;
    d.projectTo = 0;
    return d;
  }();
  return placeholder;
}

}  // namespace

TTableStructure::TTableStructure(TCorvantine* registry, int objectNameId, int tableIndex, int projectFrom,
                                 int projectTo)
    : TTableStructure(registry, objectNameId, tableIndex, TFieldDescriptor::kBoth, projectFrom, projectTo, -1, -1) {}

TTableStructure::TTableStructure(TCorvantine* registry, int objectNameId, int tableIndex, int mode, int projectFrom,
                                 int projectTo, int savegameFrom, int savegameTo)
    : m_tableIndex(tableIndex),
      m_mode(mode),
      m_objectNameId(objectNameId),
      m_projectFrom(projectFrom),
      m_projectTo(projectTo),
      m_savegameFrom(savegameFrom),
      m_savegameTo(savegameTo),
      m_registry(registry) {}

TTableStructure::~TTableStructure() = default;

// The selection points into m_fields, so the two are emptied together. Entries in the id map stay
// as they are; the index and id checks in FindField reject those left from an earlier build.
void TTableStructure::Reset(int loadVersion, int currentVersion) {
  m_fields.clear();
  m_selection.clear();
  m_initialValues.clear();
  m_loadVersion = loadVersion;
  m_currentVersion = currentVersion;
  m_inlineSize = 0;
  m_extraSize = 0;
}

void TTableStructure::AddField(const TFieldDescriptor& d) {
  int lo = d.projectFrom;
  int hi = d.projectTo;
  if (d.mode == TFieldDescriptor::kSavegameOnly) {
    lo = d.savegameFrom;
    hi = d.savegameTo;
  } else if (d.mode == TFieldDescriptor::kBoth) {
    // Widening as the stored schemas expect it: an open start in either window
    // opens the start, otherwise the later of the two starts wins.
    if (lo != -1) lo = d.savegameFrom == -1 ? -1 : (d.savegameFrom > lo ? d.savegameFrom : lo);
    // An open end in either window leaves the end open, otherwise the later end wins: project [10,
    // 40) with savegame [20, 30) gives lo 20 and hi 40.
    if (hi != -1) hi = d.savegameTo == -1 ? -1 : (d.savegameTo > hi ? d.savegameTo : hi);
  }
  bool loadIn = VersionInWindow(m_loadVersion, lo, hi);
  bool currentIn = VersionInWindow(m_currentVersion, lo, hi);
  if (!loadIn && !currentIn) return;

  TFieldIdEntry* entry = m_idMap ? m_idMap->Find(d.id) : nullptr;
  // This comes before any size changes, so a rejected field leaves no gap in the layout. A
  // structure with no map bound ends here too.
  if (entry == nullptr) {
    LOG_ERR(u"Field %d of table %d lies outside the field-id map", d.id, m_tableIndex);
    return;
  }
  *entry = TFieldIdEntry{m_tableIndex, static_cast<int>(m_fields.size()), 1};

  // The map entry already holds the index that push_back gives this field below, so nothing in
  // between may return or add another field.
  auto field = std::make_unique<TFieldDescriptor>(d);
  uint32_t size = static_cast<uint32_t>(FieldKindSize(d.kind));
  // A current version at or past the end is outside the window, so the load version must be inside
  // it and serialized needs no test. Window [10, 20) with load 15 and current 25 lands here.
  if (hi != -1 && m_currentVersion >= hi) {
    field->extra = 1;
    field->serialized = 1;
    field->offset = static_cast<int>(m_extraSize);
    m_extraSize += size;
  } else {
    field->extra = 0;
    // A field newer than the load version takes inline room but is not in the file: window [20,
    // -1) with load 15 and current 25 gives 0.
    field->serialized = loadIn ? 1 : 0;
    field->offset = static_cast<int>(m_inlineSize);
    m_inlineSize += size;
    m_initialValues.resize(m_inlineSize);
    // The resize may move the bytes, so the address is taken after it.
    FieldValueInit(d.kind, m_initialValues.data() + field->offset);
  }
  m_fields.push_back(std::move(field));
}

void TTableStructure::LogInvalidField(int id) const {
  LOG_WARN(u"Tried to access invalid field. Field %s (id: %d) does not exist in table %s (id: %d).", GetXmlNameW(id),
           id, GetXmlNameW(m_objectNameId), m_objectNameId);
}

const TFieldDescriptor& TTableStructure::GetField(int id) const {
  if (const TFieldDescriptor* d = FindField(id)) return *d;
  LogInvalidField(id);
  return PlaceholderDescriptor();
}

int TTableStructure::GetFieldKind(int id, bool log) const {
  if (const TFieldDescriptor* d = FindField(id)) return d->kind;
  if (log) LogInvalidField(id);
  return -1;
}

// Needs no id map; if an id was added twice, the first field answers here, while FindField gives
// the later one.
int TTableStructure::GetLinkTable(int id) const {
  for (const auto& f : m_fields) {
    if (f->id == id) return f->linkTable;
  }
  return -2;
}

void TTableStructure::SelectSerializedFields(TFieldSelection selection) {
  const bool savegame = HasFlag(selection, TFieldSelection::Savegame);
  const bool linksOnly = HasFlag(selection, TFieldSelection::LinksOnly);
  const bool skipExtra = HasFlag(selection, TFieldSelection::SkipExtra);
  const bool everything = HasFlag(selection, TFieldSelection::Everything);
  // Emptied before the early return, so a table that takes no part does not keep an earlier
  // selection.
  m_selection.clear();
  if (!everything && !TakesPartInKind(savegame)) return;
  for (const auto& f : m_fields) {
    if (linksOnly && f->kind != FK_LINK && f->kind != FK_LINKLIST) continue;
    if (!everything && !f->TakesPartInKind(savegame)) continue;
    // Everything lifts only the kind tests; a field that the load version lacks still stays out.
    if (f->serialized == 0) continue;
    if (skipExtra && f->extra == 1) continue;
    m_selection.push_back(f.get());
  }
}

bool TTableStructure::TakesPartIn(bool savegame, int version) const {
  if (!TakesPartInKind(savegame)) return false;
  int from = savegame ? m_savegameFrom : m_projectFrom;
  int to = savegame ? m_savegameTo : m_projectTo;
  // The end is exclusive: with from 10 and to 20, version 10 takes part and version 20 does not.
  return version >= from && (to == -1 || version < to);
}

bool TTableStructure::TakesPartInFile(const TCedFile& file) const {
  bool savegame = file.IsSavegame();
  if (!TakesPartInKind(savegame)) return false;
  return savegame ? file.IsVersionInRange(m_savegameFrom, m_savegameTo)
                  : file.IsVersionInRange(m_projectFrom, m_projectTo);
}

bool TTableStructure::GetObjectText(TCorvantineObject* object, WString& text) const {
  if (!m_textHook) return false;
  // The hook also receives the caller's current text, which its result then replaces.
  text = m_textHook(object, text);
  return true;
}
