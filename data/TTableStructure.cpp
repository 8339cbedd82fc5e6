#include "data/TTableStructure.h"

#include "base/Log.h"
#include "data/TFieldKind.h"
#include "files/TFile.h"
#include "files/XmlNames.h"

namespace {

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
    : mTableIndex(tableIndex),
      mMode(mode),
      mObjectNameId(objectNameId),
      mProjectFrom(projectFrom),
      mProjectTo(projectTo),
      mSavegameFrom(savegameFrom),
      mSavegameTo(savegameTo),
      mRegistry(registry) {}

TTableStructure::~TTableStructure() = default;

void TTableStructure::Reset(int loadVersion, int currentVersion) {
  mFields.clear();
  mSelection.clear();
  mLoadVersion = loadVersion;
  mCurrentVersion = currentVersion;
  mInlineSize = 0;
  mExtraSize = 0;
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
    if (hi != -1) hi = d.savegameTo == -1 ? -1 : (d.savegameTo > hi ? d.savegameTo : hi);
  }
  bool loadIn = VersionInWindow(mLoadVersion, lo, hi);
  bool currentIn = VersionInWindow(mCurrentVersion, lo, hi);
  if (!loadIn && !currentIn) return;

  TFieldIdEntry* entry = mIdMap ? mIdMap->Find(d.id) : nullptr;
  if (entry == nullptr) {
    LOG_ERR(u"Field %d of table %d lies outside the field-id map", d.id, mTableIndex);
    return;
  }
  *entry = TFieldIdEntry{mTableIndex, static_cast<int>(mFields.size()), 1};

  auto field = std::make_unique<TFieldDescriptor>(d);
  uint32_t size = static_cast<uint32_t>(FieldKindSize(d.kind));
  if (hi != -1 && mCurrentVersion >= hi) {
    field->extra = 1;
    field->serialized = 1;
    field->offset = static_cast<int>(mExtraSize);
    mExtraSize += size;
  } else {
    field->extra = 0;
    field->serialized = loadIn ? 1 : 0;
    field->offset = static_cast<int>(mInlineSize);
    mInlineSize += size;
  }
  mFields.push_back(std::move(field));
}

const TFieldDescriptor* TTableStructure::FindField(int id) const {
  const TFieldIdEntry* entry = mIdMap ? mIdMap->Find(id) : nullptr;
  if (entry == nullptr || entry->present != 1 || entry->tableIndex != mTableIndex) return nullptr;
  if (entry->localIndex < 0 || entry->localIndex >= static_cast<int>(mFields.size())) return nullptr;
  const TFieldDescriptor* d = mFields[static_cast<size_t>(entry->localIndex)].get();
  return d->id == id ? d : nullptr;
}

void TTableStructure::LogInvalidField(int id) const {
  LOG_WARN(u"Tried to access invalid field. Field %s (id: %d) does not exist in table %s (id: %d).", GetXmlNameW(id),
           id, GetXmlNameW(mObjectNameId), mObjectNameId);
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

int TTableStructure::GetLinkTable(int id) const {
  for (const auto& f : mFields) {
    if (f->id == id) return f->linkTable;
  }
  return -2;
}

void TTableStructure::SelectSerializedFields(TFieldSelection selection) {
  const bool savegame = HasFlag(selection, TFieldSelection::Savegame);
  const bool linksOnly = HasFlag(selection, TFieldSelection::LinksOnly);
  const bool skipExtra = HasFlag(selection, TFieldSelection::SkipExtra);
  mSelection.clear();
  if (!TakesPartInKind(savegame)) return;
  for (const auto& f : mFields) {
    if (linksOnly && f->kind != FK_LINK && f->kind != FK_LINKLIST) continue;
    if (!f->TakesPartInKind(savegame)) continue;
    if (f->serialized == 0) continue;
    if (skipExtra && f->extra == 1) continue;
    mSelection.push_back(f.get());
  }
}

bool TTableStructure::TakesPartIn(bool savegame, int version) const {
  if (!TakesPartInKind(savegame)) return false;
  int from = savegame ? mSavegameFrom : mProjectFrom;
  int to = savegame ? mSavegameTo : mProjectTo;
  return version >= from && (to == -1 || version < to);
}

bool TTableStructure::TakesPartInFile(const TCedFile& file) const {
  bool savegame = file.IsSavegame();
  if (!TakesPartInKind(savegame)) return false;
  return savegame ? file.IsVersionInRange(mSavegameFrom, mSavegameTo) : file.IsVersionInRange(mProjectFrom, mProjectTo);
}

bool TTableStructure::GetObjectText(TCorvantineObject* object, WString& text) const {
  if (!mTextHook) return false;
  text = mTextHook(object, text);
  return true;
}
