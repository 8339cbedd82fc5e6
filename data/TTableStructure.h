// The field schema of one table (or of the game object, tableIndex -1),
// built for a pair of versions: the load version (of the file being read or
// written) and the current version (kDataFormatVersion for the game). Fields
// that the current version has are laid out inline in every object; fields
// that only the load version has (obsolete ones a file still carries) go to a
// separate extra block, so the upgrade can read them after a load.
//
// The structure lives in the object model (data/) rather than beside the
// project formats (files/) because it belongs to a registry: it records its
// fields in the registry's TFieldIdMap, which the registry binds with
// SetIdMap, and its hooks take game-data objects.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Flags.h"
#include "base/WString.h"
#include "data/TFieldDescriptor.h"
#include "data/TFieldIdMap.h"

class TCorvantine;
class TCorvantineObject;
class TCedFile;

// Which fields SelectSerializedFields picks: a savegame's (else a project
// file's), only the link fields, none of the extra block; with Everything
// the fields of both kinds of file (a savegame's objects made at run time,
// which no game data holds).
enum class TFieldSelection : uint8_t { Project = 0, Savegame = 1, LinksOnly = 2, SkipExtra = 4, Everything = 8 };
CORV_FLAGS(TFieldSelection)

class TTableStructure {
 public:
  using TObjectHook = std::function<void(TCorvantineObject*)>;
  using TTextHook = std::function<WString(TCorvantineObject*, const WString&)>;

  // mode 2 (both kinds of file), savegame window open.
  TTableStructure(TCorvantine* registry, int objectNameId, int tableIndex, int projectFrom, int projectTo);
  TTableStructure(TCorvantine* registry, int objectNameId, int tableIndex, int mode, int projectFrom, int projectTo,
                  int savegameFrom, int savegameTo);
  ~TTableStructure();
  TTableStructure(const TTableStructure&) = delete;
  TTableStructure& operator=(const TTableStructure&) = delete;

  // The registry binds its field-id map (and itself) before building.
  void SetIdMap(TFieldIdMap* idMap) { m_idMap = idMap; }
  TFieldIdMap* GetIdMap() const { return m_idMap; }
  void SetRegistry(TCorvantine* registry) { m_registry = registry; }
  TCorvantine* GetRegistry() const { return m_registry; }

  // Drops every field and the selection, sets both versions, sizes 0.
  void Reset(int loadVersion, int currentVersion);
  // Adds a copy of d when the load or the current version lies in its window
  // (inline, or in the extra block when the current version is past its end).
  void AddField(const TFieldDescriptor& d);

  // Never null: an absent field logs a warning and gives a shared placeholder
  // of kind -1.
  const TFieldDescriptor& GetField(int id) const;
  // -1 when absent (with the warning when log is true).
  int GetFieldKind(int id, bool log) const;
  // Null when absent; never logs.
  const TFieldDescriptor* FindField(int id) const {
    const TFieldIdEntry* entry = m_idMap ? m_idMap->Find(id) : nullptr;
    if (entry == nullptr || entry->present != 1 || entry->tableIndex != m_tableIndex) return nullptr;
    if (entry->localIndex < 0 || entry->localIndex >= static_cast<int>(m_fields.size())) return nullptr;
    const TFieldDescriptor* d = m_fields[static_cast<size_t>(entry->localIndex)].get();
    return d->id == id ? d : nullptr;
  }
  // The field's linkTable by a walk of the fields; -2 when there is none.
  int GetLinkTable(int id) const;

  void SelectSerializedFields(TFieldSelection selection);
  const std::vector<const TFieldDescriptor*>& GetSelection() const { return m_selection; }

  bool TakesPartInKind(bool savegame) const {
    return m_mode == TFieldDescriptor::kBoth || (m_mode == TFieldDescriptor::kSavegameOnly && savegame) ||
           (m_mode == TFieldDescriptor::kProjectOnly && !savegame);
  }
  // The kind test and the file's version in the savegame or project window.
  bool TakesPartInFile(const TCedFile& file) const;
  // The same rule with the kind and the version given.
  bool TakesPartIn(bool savegame, int version) const;

  int FieldCount() const { return static_cast<int>(m_fields.size()); }
  const TFieldDescriptor& FieldAt(int index) const { return *m_fields[static_cast<size_t>(index)]; }
  uint32_t GetInlineSize() const { return m_inlineSize; }
  // The inline storage of a new object: every inline field at its initial
  // value, GetInlineSize() bytes; a new object starts as a copy of it.
  const uint8_t* GetInitialInlineValues() const { return m_initialValues.data(); }
  uint32_t GetExtraSize() const { return m_extraSize; }
  int GetLoadVersion() const { return m_loadVersion; }
  int GetCurrentVersion() const { return m_currentVersion; }
  int GetTableIndex() const { return m_tableIndex; }
  int GetMode() const { return m_mode; }
  int GetObjectNameId() const { return m_objectNameId; }
  int GetProjectFrom() const { return m_projectFrom; }
  int GetProjectTo() const { return m_projectTo; }
  int GetSavegameFrom() const { return m_savegameFrom; }
  int GetSavegameTo() const { return m_savegameTo; }

  void SetCreatedHook(TObjectHook hook) { m_createdHook = std::move(hook); }
  void SetReadyHook(TObjectHook hook) { m_readyHook = std::move(hook); }
  void SetTextHook(TTextHook hook) { m_textHook = std::move(hook); }
  void CallCreatedHook(TCorvantineObject* object) const {
    if (m_createdHook) m_createdHook(object);
  }
  void CallReadyHook(TCorvantineObject* object) const {
    if (m_readyHook) m_readyHook(object);
  }
  // False without a text hook; else text becomes the hook's result.
  bool GetObjectText(TCorvantineObject* object, WString& text) const;

  // A version lies in [lo, hi) with -1 an open end at either side.
  static bool VersionInWindow(int version, int lo, int hi) {
    return (lo == -1 || version >= lo) && (hi == -1 || version < hi);
  }

 private:
  void LogInvalidField(int id) const;

  std::vector<std::unique_ptr<TFieldDescriptor>> m_fields;
  std::vector<const TFieldDescriptor*> m_selection;
  std::vector<uint8_t> m_initialValues;  // GetInitialInlineValues
  uint32_t m_inlineSize = 0;
  uint32_t m_extraSize = 0;
  int m_loadVersion = 0;
  int m_currentVersion = 0;
  int m_tableIndex;
  int m_mode;
  int m_objectNameId;
  int m_projectFrom;
  int m_projectTo;
  int m_savegameFrom;
  int m_savegameTo;
  TObjectHook m_createdHook;
  TObjectHook m_readyHook;
  TTextHook m_textHook;
  TCorvantine* m_registry;
  TFieldIdMap* m_idMap = nullptr;
};
