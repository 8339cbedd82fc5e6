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
#include "data/BinaryProject.h"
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

}  // namespace

bool TCorvantine::LoadFile(const WString& fileName, const WString& entryName, TDataFileKind kind, TLoadPass pass,
                           unsigned* version, TPaintControl* listener, EventHandler* eventTarget) {
  (void)entryName;  // the XML reader names nothing by it
  if (!fileName.empty()) m_projectFileName = fileName;
  m_fileName = fileName;
  TStopwatch stopwatch;
  const bool savegame = kind == TDataFileKind::Savegame;
  if (pass != TLoadPass::Rest) {
    if (savegame) {
      for (TTable* table : m_tablesInOrder) table->ClearIfSavegameOnly();
    } else {
      ClearContents();
    }
  }
  TCedFile file;
  if (!file.OpenFromContainers(fileName)) return false;
  file.DetectBinary();
  file.SetSavegame(savegame);
  m_sortedBackLinks = static_cast<int>(m_backLinks.size());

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
    SetupParents();
    LOG_INF(u"SetupParents finished. Needed time: %ld ms", stopwatch.ElapsedMs());
    stopwatch.Restart();
    SortLinks();
    LOG_INF(u"SortLinks finished. Needed time: %ld ms", stopwatch.ElapsedMs());
    stopwatch.Restart();
  }
  return true;
}

void TCorvantine::AddPendingParent(const TObjectKey& parent, const TObjectKey& child, int fieldId) {
  m_pendingParents.push_back({parent, child, fieldId});
}

void TCorvantine::SetupParents() {
  // A parent link that would make the child its own ancestor is refused: the
  // tree walks over parents must end. The walk up from an entry's parent is
  // the same for the entries that follow with that parent (the children of
  // one object come together): an accepted entry changes only its child's
  // parent key, and a child on the walk is refused. So the keys met on the
  // last walk are kept and compared again.
  TObjectKey walkedFrom;
  bool walked = false;
  bool tooDeep = false;
  std::vector<TObjectKey> ancestry;  // the parent, then each parent key met
  // The children lie all over the tables: each is fetched a few entries
  // before it is needed, so that the waits for memory overlap.
  constexpr size_t kFetchAhead = 24;
  auto prefetch = [this](const TObjectKey& key) {
    if (const TTable* table = GetTable(key.tableIndex)) table->PrefetchObject(key.objectId);
  };
  for (size_t i = 0; i < std::min(kFetchAhead, m_pendingParents.size()); ++i) prefetch(m_pendingParents[i].child);
  for (size_t i = 0; i < m_pendingParents.size(); ++i) {
    const TPendingParent& entry = m_pendingParents[i];
    if (i + kFetchAhead < m_pendingParents.size()) prefetch(m_pendingParents[i + kFetchAhead].child);
    TCorvantineObject* child = FindObject(entry.child);
    if (!child || child->IsEmpty()) continue;
    if (!walked || entry.parent != walkedFrom) {
      walked = true;
      walkedFrom = entry.parent;
      tooDeep = false;
      ancestry.clear();
      ancestry.push_back(entry.parent);
      TObjectKey key = entry.parent;
      for (int depth = 0; !key.IsEmpty(); ++depth) {
        if (depth >= kMaxParentDepth) {
          tooDeep = true;
          break;
        }
        const TCorvantineObject* ancestor = FindObject(key);
        if (!ancestor) break;
        key = ancestor->GetParentKey();
        ancestry.push_back(key);
      }
    }
    const bool refused = tooDeep || std::find(ancestry.begin(), ancestry.end(), entry.child) != ancestry.end();
    if (refused) {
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

  if (GetFileExtension(fileName) == u"ceb") {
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
      LOG_ERR(u"failed to open file '%s' for saving", writePath);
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
