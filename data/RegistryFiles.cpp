// Loading and saving a whole registry: TCorvantine::LoadFile chooses the
// reader by the file's first bytes and finishes the registry (parents,
// back-link order); SaveToFile writes XML or "CBIN" through a temporary file
// and keeps the previous file as a backup.
#include <algorithm>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Thread.h"
#include "data/BinaryProject.h"
#include "data/FieldValue.h"
#include "data/LinkedOrderCache.h"
#include "data/ProjectXmlLoader.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "files/LoadSaveProgressEvent.h"
#include "files/Stopwatch.h"
#include "files/TFile.h"
#include "files/XmlNames.h"

namespace {

constexpr int kRootProject = 100;  // "CorvantineAdventure", the first schema name
constexpr int kRootSavegame = XML_SAVEGAME;
// Parent chains in game data are a few levels deep; a chain longer than this
// is taken for damaged data.
constexpr int kMaxParentDepth = 256;

// The temporary name: ".tmp" added to the extension; a name without a dot
// gets one first (so two dots in a row).
WString TemporaryPath(const WString& path) {
  const WString name = ::GetFileName(path);
  if (name.find(u'.') == WString::npos) return path + u"..tmp";
  return path + u".tmp";
}

// Replaces target by the temporary file, keeping target as backup. Stops at
// the first failing step, so the previous file always survives: under its
// name, or (when the last rename fails) under the backup name, which is then
// moved back.
bool RotateIntoPlace(const WString& target, const WString& temporary, const WString& backup) {
  if (FileExists(backup) && !RemoveFile(backup)) return false;
  if (!RenameFile(target, backup)) return false;
  if (!RenameFile(temporary, target)) {
    RenameFile(backup, target);
    return false;
  }
  return true;
}

// A savegame's objects made at run time, for the text form of a savegame:
// one element per table (its plural name), each object whole (the fields of
// both kinds of file) with its parent and whether it is temporary. Written
// before the game element; nothing when there are none.
bool WriteRunTimeObjectsXml(TCorvantine& registry, TProjectFileWriter& writer) {
  std::vector<TCorvantineObject*> objects;
  registry.GetRunTimeObjects(objects);
  if (objects.empty()) return true;
  writer.BeginElementByName("RunTimeObjects");
  writer.EndStartTag(true);
  TTable* open = nullptr;
  for (TCorvantineObject* object : objects) {
    TTable* table = registry.GetTable(object->GetKey().tableIndex);
    TTableStructure* structure = table ? table->GetStructure() : nullptr;
    if (!structure) continue;
    if (table != open) {
      if (open) writer.EndElement(open->GetDictionaryId());
      open = table;
      writer.BeginElement(table->GetDictionaryId());
      writer.WriteIntAttribute(XML_TABLE_ID, table->GetIndex());
      writer.EndStartTag(true);
      structure->SelectSerializedFields(TFieldSelection::Everything | TFieldSelection::SkipExtra);
    }
    writer.BeginElement(structure->GetObjectNameId());
    writer.WriteStringAttribute(XML_NAME, object->GetNameBuffer());
    writer.WriteIntAttribute(XML_ID, object->GetKey().objectId);
    writer.WriteIntAttribute(XML_ORDER, object->GetOrder());
    writer.WriteIntAttribute(XML_LAST_MODIFIED, object->GetLastModified());
    writer.WriteIntAttributeByName("parentId", object->GetParentKey().objectId);
    writer.WriteIntAttributeByName("parentTableId", object->GetParentKey().tableIndex);
    writer.WriteIntAttributeByName("parentField", object->GetParentFieldId());
    writer.WriteIntAttributeByName("temporary", object->IsTemporary() ? 1 : 0);
    object->ProcessSelectedFields(TFieldAction::WriteAttributes, &writer);
    writer.EndStartTag(true);
    if (!object->ProcessSelectedFields(TFieldAction::WriteElements, &writer)) return false;
    writer.EndElement(structure->GetObjectNameId());
  }
  if (open) writer.EndElement(open->GetDictionaryId());
  writer.EndElementByName("RunTimeObjects");
  return true;
}

}  // namespace

bool TCorvantine::LoadFile(const WString& fileName, const WString& entryName, TDataFileKind kind, TLoadPass pass,
                           unsigned* version, TPaintControl* listener, EventHandler* eventTarget) {
  (void)entryName;  // the XML reader names nothing by it
  if (!fileName.empty()) m_projectFileName = fileName;
  m_fileName = fileName;
  TStopwatch stopwatch;
  const bool savegame = kind == TDataFileKind::Savegame;
  // The objects made at run time before a savegame is read: those it does
  // not bring back leave once it has been read.
  std::vector<TCorObjRef> runTimeBefore;
  if (pass != TLoadPass::Rest) {
    if (savegame) {
      for (TTable* table : m_tablesInOrder) table->ClearIfSavegameOnly();
      std::vector<TCorvantineObject*> objects;
      GetRunTimeObjects(objects);
      for (TCorvantineObject* object : objects) runTimeBefore.emplace_back(object);
      m_restoredRunTime.clear();
    } else {
      ClearContents();
    }
  }
  TCedFile file;
  if (!file.OpenFromContainers(fileName)) return false;
  file.DetectBinary();
  file.SetSavegame(savegame);

  bool ok;
  if (file.IsBinary()) {
    ok = ReadBinaryProject(*this, file, pass, listener, version, eventTarget);
  } else {
    ok = LoadProjectXml(*this, file, file.GetPassword(), savegame ? kRootSavegame : kRootProject, pass, version,
                        listener, eventTarget);
  }
  if (!ok) {
    LOG_ERR(u"Failed to load ced file %s", ::GetFileName(fileName));
    return false;
  }
  LOG_INF(u"Serialization finished. Needed time: %ld ms", stopwatch.ElapsedMs());
  stopwatch.Restart();
  if (pass != TLoadPass::First) {
    // The back-links are sorted beside SetupParents, which reads and writes
    // neither them nor anything the sort reads; without a thread, after it.
    TFunctionThread sorter([this] { SortLinks(); });
    const bool beside = sorter.Run("SortLinks") != nullptr;
    SetupParents();
    LOG_INF(u"SetupParents finished. Needed time: %ld ms", stopwatch.ElapsedMs());
    stopwatch.Restart();
    sorter.Wait();
    if (!beside) SortLinks();
    LOG_INF(u"SortLinks finished. Needed time: %ld ms", stopwatch.ElapsedMs());
    stopwatch.Restart();
  }
  if (savegame) RemoveRunTimeObjectsNotRestored(runTimeBefore);
  return true;
}

void TCorvantine::RemoveRunTimeObjectsNotRestored(const std::vector<TCorObjRef>& before) {
  if (before.empty()) return;
  auto less = [](const TObjectKey& a, const TObjectKey& b) {
    return a.tableIndex != b.tableIndex ? a.tableIndex < b.tableIndex : a.objectId < b.objectId;
  };
  std::vector<TObjectKey> restored;
  restored.reserve(m_restoredRunTime.size());
  for (const TRestoredKey& r : m_restoredRunTime) restored.push_back(r.restored);
  std::sort(restored.begin(), restored.end(), less);
  auto isRestored = [&](const TObjectKey& key) { return std::binary_search(restored.begin(), restored.end(), key, less); };
  std::vector<TCorObjRef> leaving;
  for (const TCorObjRef& object : before) {
    if (!object.IsEmpty() && !isRestored(object.GetKey())) leaving.push_back(object);
  }
  // A leaving object may still hold a parent link to an object that the
  // savegame gave another parent: that object stays, only the link goes.
  for (const TCorObjRef& ref : leaving) {
    TCorvantineObject* object = ref.Get();
    TTableStructure* structure = object->GetStructure();
    if (!structure) continue;
    for (int i = 0; i < structure->FieldCount(); ++i) {
      const TFieldDescriptor& d = structure->FieldAt(i);
      uint8_t* storage = object->FieldStorage(d);
      if (!storage) continue;
      auto foreign = [&](const TLink& link) {
        if (!link.IsParent() || link.target.IsEmpty()) return false;
        const TCorvantineObject* child = FindObject(link.target);
        return child && child->GetParentKey() != object->GetKey();
      };
      if (d.kind == FK_LINK) {
        if (foreign(LoadStored<TLink>(storage))) StoreStored<TLink>(storage, TLink());
      } else if (d.kind == FK_LINKLIST) {
        TValueRef<TLinkList> list = ValueAsLinkList(storage);
        for (size_t j = list->Size(); j-- > 0;) {
          if (foreign((*list)[j])) list->EraseAt(j);
        }
      }
    }
  }
  ForgetAllLinkedOrders();
  for (const TCorObjRef& object : leaving) {
    if (!object.IsEmpty()) RemoveObject(object.Get(), TRemoveFlags::Release);
  }
}

void TCorvantine::AddPendingParent(const TObjectKey& parent, const TObjectKey& child, int fieldId) {
  m_pendingParents.push_back({parent, child, fieldId});
}

namespace {

// The walk up from a parent over the parent keys, as SetupParents checks an
// entry against it: the keys met (the parent, then each parent key found, up
// to an empty key, a key of no object, or the depth limit) and whether the
// limit ended it.
struct TAncestry {
  std::vector<TObjectKey> keys;
  bool tooDeep = false;
  bool endsMissing = false;  // the last key names no object

  bool Holds(const TObjectKey& key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
};

}  // namespace

void TCorvantine::SetupParents() {
  // A parent link that would make the child its own ancestor is refused: the
  // tree walks over parents must end. The walk of the last entry stays valid
  // while later entries are applied: an accepted entry changes only its
  // child's parent key, and a child met on the walk is refused. So entries
  // that follow with the same parent (the children of one object come
  // together) reuse it as it is, and a walk that meets one of its keys after
  // the first step (a sibling's parent, say) takes the rest from it.
  TObjectKey walkedFrom;
  bool walked = false;
  TAncestry last;
  TAncestry next;
  // from names fromObject (looked up already; null when it names none).
  auto walk = [this](const TObjectKey& from, const TCorvantineObject* fromObject, const TAncestry* known,
                     TAncestry& out) {
    out.keys.clear();
    out.tooDeep = false;
    out.endsMissing = false;
    out.keys.push_back(from);
    TObjectKey key = from;
    for (int depth = 0; !key.IsEmpty(); ++depth) {
      if (depth >= kMaxParentDepth) {
        out.tooDeep = true;
        return;
      }
      const TCorvantineObject* ancestor = depth == 0 ? fromObject : FindObject(key);
      if (!ancestor) {
        out.endsMissing = true;
        return;
      }
      key = ancestor->GetParentKey();
      out.keys.push_back(key);
      if (!known || depth != 0 || known->tooDeep) continue;
      // From here the walk would go as the known one from that key did, if
      // it ends within the limit.
      auto at = std::find(known->keys.begin(), known->keys.end(), key);
      if (at == known->keys.end()) continue;
      const size_t rest = static_cast<size_t>(known->keys.end() - at);  // keys from there, this one included
      const size_t deepest = rest - (known->endsMissing ? 0 : 1);      // depth of the last key looked up
      if (deepest >= static_cast<size_t>(kMaxParentDepth)) continue;
      out.keys.insert(out.keys.end(), at + 1, known->keys.end());
      out.endsMissing = known->endsMissing;
      return;
    }
  };

  // The children, and the parent of each run of entries, are looked up first,
  // table by table (in each table mostly in ascending ids, as the readers
  // registered them), so that the lookups walk each table's index and
  // objects in order instead of jumping between tables; nothing below adds
  // or removes objects. The entries are then applied in their own order,
  // with the objects they touch fetched a few entries ahead.
  const size_t count = m_pendingParents.size();
  const size_t tables = m_tables.size();
  auto bucketOf = [tables](int tableIndex) {
    return tableIndex >= 0 && static_cast<size_t>(tableIndex) < tables ? static_cast<size_t>(tableIndex) + 1 : 0;
  };
  // Indices whose key (child or parent) key(i) names, ordered by table
  // (bucket 0: the game and bad tables).
  auto byTable = [&](const std::vector<uint32_t>& indices, auto key) {
    std::vector<uint32_t> starts(tables + 2, 0);
    for (uint32_t i : indices) ++starts[bucketOf(key(i).tableIndex) + 1];
    for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    std::vector<uint32_t> ordered(indices.size());
    for (uint32_t i : indices) ordered[starts[bucketOf(key(i).tableIndex)]++] = i;
    return ordered;
  };
  std::vector<uint32_t> all(count);
  std::vector<uint32_t> runs;  // the first entry of each run of one parent
  for (size_t i = 0; i < count; ++i) {
    all[i] = static_cast<uint32_t>(i);
    if (i == 0 || m_pendingParents[i].parent != m_pendingParents[i - 1].parent) runs.push_back(static_cast<uint32_t>(i));
  }
  // The lookups read no object: what the tables place at each key is taken
  // as it is and checked where it is used, by then fetched ahead.
  auto placed = [this](const TObjectKey& key) -> TCorvantineObject* {
    if (m_gameObject && key == m_gameObject->GetKey()) return m_gameObject;
    TTable* table = GetTable(key.tableIndex);
    return table ? table->PlacedObject(key.objectId) : nullptr;
  };
  auto checked = [this](const TObjectKey& key, TCorvantineObject* object) {
    return object && object->GetKey() == key ? object : FindObject(key);
  };
  std::vector<TCorvantineObject*> children(count);
  for (uint32_t i : byTable(all, [this](uint32_t i) { return m_pendingParents[i].child; })) {
    children[i] = placed(m_pendingParents[i].child);
  }
  std::vector<TCorvantineObject*> parents(count);
  for (uint32_t i : byTable(runs, [this](uint32_t i) { return m_pendingParents[i].parent; })) {
    parents[i] = placed(m_pendingParents[i].parent);
  }
  all.clear();
  all.shrink_to_fit();

  constexpr size_t kFetchAhead = 16;
  for (size_t i = 0; i < count; ++i) {
    if (i + kFetchAhead < count) {
      __builtin_prefetch(children[i + kFetchAhead]);
      __builtin_prefetch(parents[i + kFetchAhead]);
    }
    const TPendingParent& entry = m_pendingParents[i];
    TCorvantineObject* child = checked(entry.child, children[i]);
    if (!child || child->IsEmpty()) continue;
    if (!walked || entry.parent != walkedFrom) {
      // The parent of a run was looked up at the run's first entry; a later
      // entry of the run whose child was missing may start the walk.
      size_t first = i;
      while (first > 0 && m_pendingParents[first - 1].parent == entry.parent) --first;
      parents[first] = checked(entry.parent, parents[first]);
      walk(entry.parent, parents[first], walked ? &last : nullptr, next);
      std::swap(last, next);
      walked = true;
      walkedFrom = entry.parent;
    }
    if (last.tooDeep || last.Holds(entry.child)) {
      LOG_ERR(u"Refused parent link from (%d, %d) to (%d, %d): it would close a cycle of parents",
              entry.parent.objectId, entry.parent.tableIndex, entry.child.objectId, entry.child.tableIndex);
      continue;
    }
    child->SetParentKey(entry.parent);
    child->SetParentFieldId(entry.fieldId);
  }
  m_pendingParents.clear();
}

void TCorvantine::AllocateExtraBlocks() {
  if (m_gameObject) m_gameObject->CreateExtraBlock();
  for (TTable* table : m_tablesInOrder) table->CreateExtraBlocks();
}

void TCorvantine::ReleaseExtraBlocks() {
  if (m_gameObject) m_gameObject->FreeExtraBlock();
  for (TTable* table : m_tablesInOrder) table->FreeExtraBlocks();
}

void TCorvantine::ClearSavegameTable(int tableIndex) {
  if (TTable* table = GetTable(tableIndex)) table->ClearIfSavegameOnly();
}

bool TCorvantine::Write(TProjectFileWriter& writer, EventHandler* eventTarget, bool forceXml) {
  LoadSaveProgressEvent event(u"ProgressSave%s", -1, 1);
  const bool savegame = writer.IsSavegame();
  if (savegame && !forceXml) return WriteBinaryProject(*this, WString(), eventTarget, true, &writer);

  const int root = savegame ? kRootSavegame : kRootProject;
  writer.BeginElement(root);
  if (!savegame) {
    writer.WriteIntAttribute(XML_PROJECT_TYPE, m_projectType);
    writer.WriteIntAttribute(XML_REVISION, m_revision);
  }
  SetupSchema(m_currentVersion);
  writer.SetVersions(m_currentVersion, m_currentVersion);
  writer.WriteIntAttribute(XML_VERSION, m_currentVersion);
  writer.EndStartTag(true);
  if (!m_gameObject || m_gameObject->GetKey().objectId == -1 || !m_gameObject->GetStructure()) return false;
  // A savegame's objects made at run time come first, as in its binary form.
  if (savegame && !WriteRunTimeObjectsXml(*this, writer)) return false;
  event.tableIndex = -1;
  QueueProgressEvent(eventTarget, event);
  const TFieldSelection selection = FlagIf(savegame, TFieldSelection::Savegame) | TFieldSelection::SkipExtra;
  m_gameObject->GetStructure()->SelectSerializedFields(selection);
  if (!m_gameObject->WriteXml(writer)) return false;
  for (TTable* table : m_tablesInOrder) {
    event.tableIndex = table->GetIndex();
    QueueProgressEvent(eventTarget, event);
    if (TTableStructure* structure = table->GetStructure()) structure->SelectSerializedFields(selection);
    if (!table->Write(writer)) return false;
  }
  writer.EndElement(root);
  return true;
}

bool TCorvantine::SaveToFile(const WString& fileName, EventHandler* eventTarget) {
  WString target = fileName;
  NormalizePathSeparators(target);
  const bool existed = FileExists(target);
  const WString writePath = existed ? TemporaryPath(target) : target;
  const WString backup = target + u".bak";

  // Every save puts the data in order first (the game registry's outfit
  // lists by direction, which the player's choice of an animation relies
  // on), the binary game file as much as the XML project.
  if (GetFileExtension(fileName) == u"ceb") {
    if (!PostLoad()) return false;
    if (!WriteBinaryProject(*this, writePath, eventTarget, false, nullptr)) return false;
    return !existed || RotateIntoPlace(target, writePath, backup);
  }

  QueueProgressEvent(eventTarget, LoadSaveProgressEvent(u"ProgressSave", -1, 0));
  m_fileName = target;
  m_projectFileName = target;
  if (!PostLoad()) return false;
  {
    TXMLFileWriter writer(writePath);
    if (!writer.IsOpened()) {
      LOG_ERR(u"failed to open file '%s' for saving", ShownPath(writePath));
      return false;
    }
    writer.SetSavegame(false);
    const bool written = Write(writer, eventTarget, false);
    const bool closed = writer.Close();
    if (!written || !closed) return false;
  }
  if (existed && !RotateIntoPlace(target, writePath, backup)) return false;
  SetCurrentDirectoryToFolderOf(target);
  m_modified = false;
  return true;
}

bool TCorvantine::SaveToWriter(TProjectFileWriter& writer) {
  writer.SetSavegame(true);
  const bool written = Write(writer, nullptr, false);
  return writer.Close() && written;
}

WString TCorvantine::SaveToString() {
  if (!PostLoad()) return WString();
  TXMLStringWriter writer;
  writer.SetSavegame(false);
  if (!Write(writer, nullptr, false) || !writer.Close()) return WString();
  TMemoryBuffer& text = writer.GetBuffer();
  if (!text.AppendByte(0)) return WString();
  return MakeWideString(reinterpret_cast<const char*>(text.GetData()));
}
