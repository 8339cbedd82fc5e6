// One row of game data: a character, a scene, an action part, the game itself.
// A small header (key, parent, order, name, reference count, flags) followed,
// in the same allocation, by the packed storage of the field values that the
// table's structure lays out. Objects are created and owned by the tables of a
// registry and handed around through TCorObjRef; fields are read and written
// by their global field id through the typed accessors below.
//
// Everything but the reference count belongs to the game-logic thread.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Flags.h"
#include "base/WString.h"
#include "data/FieldValue.h"
#include "data/TFieldDescriptor.h"
#include "data/TFieldKind.h"
#include "data/hooks/ScriptRef.h"

class TCorvantine;
class TCorObjRef;
class TEventHandlerInterface;
class TProjectFileWriter;
class TTableStructure;

// Field ids that the object model itself knows.
constexpr int kFieldValueInt = 328;        // "ValueInt"
constexpr int kFieldValueFloat = 805;      // "ValueFloat"
constexpr int kFieldComponentLinks = 901;  // "ComponentLinks": may hold empty entries

// Flag bits of the header.
constexpr uint8_t kObjectChanged = 1;
constexpr uint8_t kObjectTemporary = 2;
constexpr uint8_t kObjectAnyObject = 8;
// Set while Remove runs, so that the table leaves the object's exit to it.
constexpr uint8_t kObjectLeaving = 16;
// The object's memory belongs to its registry's object pool.
constexpr uint8_t kObjectPooled = 32;
// Made while the game ran (the registry's run time), not read from the game
// data: a savegame carries the object whole.
constexpr uint8_t kObjectMadeAtRunTime = 64;

// Set modes of the setters: store and notify; store and notify only when the
// value changes; store only when it changes and notify nobody.
constexpr int kSetAlways = 0;
constexpr int kSetIfChanged = 1;
constexpr int kSetQuiet = 2;

// What a removal does beside taking the object out of the data model: take
// it out of its table too (Remove only), tell the listeners, give up the
// table's reference.
enum class TRemoveFlags : uint8_t { None = 0, FromTable = 1, Notify = 2, Release = 4 };
CORV_FLAGS(TRemoveFlags)

// How StoreLink stores a link: as the target's parent link (the target is
// owned and leaves with it), and with the field's listeners told.
enum class TStoreLinkFlags : uint8_t { None = 0, ParentLink = 1, Notify = 2 };
CORV_FLAGS(TStoreLinkFlags)

// The moves of an object among its siblings.
enum class TMoveKind : uint8_t { Up = 0, Down = 1, ToFront = 2, ToBack = 3 };

// The order of a link list as GetLinks gives it: as stored, or by the
// targets' order values (stable).
enum class TLinkOrder : uint8_t { Stored = 0, ByOrder = 1 };

// What ProcessSelectedFields does with each selected field.
enum class TFieldAction : uint8_t {
  WriteElements = 1,    // compound fields to the writer as elements
  WriteAttributes = 2,  // scalar fields as attributes
  Reset = 3,            // back to the initial value (no writer needed)
};

// The process-wide default name of objects made while back-links are tracked.
extern const char* const kDefaultObjectName;  // "Unnamed"
// The name given for a table or an object that does not exist.
extern const char* const kInvalidName;  // "<invalid>"

class TCorvantineObject {
 public:
  struct TListenerEntry {
    TEventHandlerInterface* listener;
    bool scriptListener;
    uint64_t serial;  // tells a re-attached listener from the entry it replaced
  };

  // ---- creation and ownership -------------------------------------------
  // One allocation: the header, the structure's inline bytes and 8 spare
  // bytes. The count starts at 1: the table's reference.
  static TCorvantineObject* Create(int objectId, int order, int tableIndex, TCorvantine* owner,
                                   TTableStructure* structure);
  // The same for a project reader, with the header read from the file: the
  // name is taken over (no default name is made first), and the memory comes
  // from the owner's object pool.
  static TCorvantineObject* CreateLoaded(int objectId, int order, int lastModified, TUtf8Buffer&& name,
                                         int tableIndex, TCorvantine* owner, TTableStructure* structure);
  // The registry's empty object and any-object placeholder: key (-1, -1), no
  // structure kept; the structure only sizes the allocation.
  static TCorvantineObject* CreatePlaceholder(bool anyObject, TCorvantine* owner,
                                              const TTableStructure* structure);
  // Runs the destructor and, when asked to, frees the allocation.
  void DeletingDestructor(bool freeMemory);

  void AddRef();
  // Gives up one count; the last one destroys and frees the object.
  void Release();
  int GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

  // Takes the object out of the data model and gives up one reference, which
  // the caller hands over; the object stays allocated, empty, until the last
  // handle lets it go.
  void Remove(TRemoveFlags flags);
  // What an object does when it leaves the data model while handles still
  // hold it: drops its Lua value and the links to it, gives up its field
  // values and becomes empty (key (-1, -1)). No count is released.
  void LeaveDataModel(bool notify);
  bool IsLeaving() const { return (GetFlags() & kObjectLeaving) != 0; }
  // Moves the object among its siblings.
  bool Move(TMoveKind kind);

  // ---- header -----------------------------------------------------------
  const TObjectKey& GetKey() const { return m_key; }
  bool IsEmpty() const { return m_key.objectId == -1; }
  int GetOrder() const { return m_order; }
  void SetOrder(int order);
  const TObjectKey& GetParentKey() const { return m_parentKey; }
  void SetParentKey(const TObjectKey& key) { m_parentKey = key; }
  int GetParentFieldId() const { return m_parentFieldId; }
  void SetParentFieldId(int fieldId) { m_parentFieldId = static_cast<int16_t>(fieldId); }
  TCorvantineObject* GetParent() const;
  // Sets the parent field id and, with a parent, the parent key; a parent that
  // is not empty gets a parent link to this object in that field.
  void SetParent(TCorvantineObject* parent, int fieldId, bool notify);
  TCorvantine* GetOwner() const { return m_owner; }
  TTableStructure* GetStructure() const { return m_structure; }

  const TUtf8Buffer& GetNameBuffer() const { return m_name; }
  bool SetName(const TUtf8Buffer& name);
  bool SetName(TUtf8Buffer&& name);  // the same, the bytes taken over
  // "Grandparent: Parent: Name" for up to count ancestors.
  WString GetNameWithParents(int count) const;
  WString GetDisplayName() const;

  int GetLuaRef() const { return m_luaRef; }
  void SetLuaRef(int ref) { m_luaRef = ref; }
  // The script wrapper the runtime made for this object (one reference,
  // given up when the object goes); empty before.
  const TScriptRef& GetScriptWrapper() const { return m_scriptWrapper; }
  void SetScriptWrapper(TScriptRef wrapper) { m_scriptWrapper = std::move(wrapper); }

  int GetLastModified() const;
  void SetLastModified(int value);
  void StampLastModified();

  bool IsChanged() const { return (GetFlags() & kObjectChanged) != 0; }
  void MarkChanged() { SetFlags(GetFlags() | kObjectChanged); }
  bool IsTemporary() const { return (GetFlags() & kObjectTemporary) != 0; }
  void SetTemporary(bool temporary);
  bool IsAnyObject() const { return (GetFlags() & kObjectAnyObject) != 0; }
  bool IsMadeAtRunTime() const { return (GetFlags() & kObjectMadeAtRunTime) != 0; }
  void SetMadeAtRunTime(bool madeAtRunTime);

  bool Equals(const TCorvantineObject& other) const;
  // The project readers set a freshly created object's header with it.
  void SetLoadedHeader(int objectId, int order, int lastModified, const TUtf8Buffer& name);

  // ---- listeners --------------------------------------------------------
  void AttachRuntimeObject(TEventHandlerInterface* listener, bool scriptListener);
  void DetachRuntimeObject(TEventHandlerInterface* listener);
  const std::vector<TListenerEntry>& GetListeners() const { return m_listeners; }
  // Tells every listener attached when the walk starts, in attach order.
  // key: for a single-link change the previous target, else null.
  void NotifyFieldChanged(int fieldId, const TObjectKey* key = nullptr);

  // ---- storage ----------------------------------------------------------
  // The address of a field's value, or null (an extra field after its block
  // was freed).
  uint8_t* FieldStorage(const TFieldDescriptor& descriptor) const {
    if (descriptor.extra != 0) return ExtraFieldStorage(descriptor);
    if (descriptor.offset < 0) return nullptr;
    // A structure rebuilt for another version may describe more storage than
    // this object was made with; such a field has no storage here.
    const uint64_t end = static_cast<uint64_t>(descriptor.offset) + static_cast<uint64_t>(FieldKindSize(descriptor.kind));
    return end <= m_inlineSize ? InlineArea() + descriptor.offset : nullptr;
  }
  // The start of the inline field storage when it holds end bytes, else
  // null (a reader that placed its fields once checks them all at once).
  uint8_t* InlineStorageHolding(uint64_t end) const { return end <= m_inlineSize ? InlineArea() : nullptr; }
  void CreateExtraBlock();
  void FreeExtraBlock();
  bool HasExtraBlock() const { return m_extraBlock != nullptr; }
  int64_t GetMemorySize() const;

  // ---- whole-object operations -----------------------------------------
  bool ProcessSelectedFields(TFieldAction action, TProjectFileWriter* writer);
  void ResetToDefaults();
  bool WriteXml(TProjectFileWriter& writer);
  // fieldFilter: the ids to copy, or null for all.
  void CopyValuesFrom(const TCorvantineObject& source, bool copyParentLinks,
                      const std::vector<int>* fieldFilter = nullptr);
  void CopyFrom(const TCorvantineObject& source, bool withName, const std::vector<int>* fieldFilter = nullptr);
  // After a batch of copies: points links at the copies of their targets.
  void RemapLinks();

  // ---- typed field access -----------------------------------------------
  void* GetValue(int fieldId, int kind) const;
  bool SetValue(int fieldId, const void* value, int kind, int setMode);

#define CORV_FIELD_GET(Type, Name, NullAnswer) Type Name(int fieldId) const;
#define CORV_FIELD_GET_LIST(Name, Out) int Name(int fieldId, Out out) const;
#define CORV_FIELD_SET(Name, Value) bool Name(int fieldId, Value value, int setMode = kSetAlways);
#include "data/TypedFieldAccessors.def"

  // A sprite with the picture size stored with the field (GetSprite's copy
  // has none).
  void ReadSprite(int fieldId, TSprite& out) const;
  int GetSpriteList(int fieldId, const TSprite*& out) const;
  // No count taken; the any-object placeholder for an any-object link.
  TCorvantineObject* GetLinkTarget(int fieldId) const;
  void GetChildren(std::vector<TCorObjRef>& out) const;
  bool GetLinks(int fieldId, TLinkOrder order, std::vector<TCorObjRef>& out) const;
  bool GetSortedLinks(int fieldId, std::vector<TCorObjRef>& out) const;
  TCorvantineObject* FindLinkedByName(const WString& name, int fieldId) const;
  TCorvantineObject* FindLinkedByNameNoCase(const WString& name, int fieldId) const;

  // Links never go through SetValue: these keep parent links, the registry's
  // back-links and the Lua cache in step.
  bool StoreLink(int fieldId, const TObjectKey& key, TStoreLinkFlags flags);
  bool SetLink(int fieldId, const TObjectKey& key, bool notify) {
    return StoreLink(fieldId, key, FlagIf(notify, TStoreLinkFlags::Notify));
  }
  bool SetOwnedLink(int fieldId, const TObjectKey& key, bool notify) {
    return StoreLink(fieldId, key, TStoreLinkFlags::ParentLink | FlagIf(notify, TStoreLinkFlags::Notify));
  }
  bool ClearLink(int fieldId, bool notify);
  bool SetAnyObjectLink(int fieldId, bool notify);
  bool SetLinks(int fieldId, const std::vector<TCorObjRef>& references, bool notify);
  void ClearLinks(int fieldId);
  // Notify and Release of flags count: an owned child leaves with its link.
  bool RemoveLink(int fieldId, const TObjectKey& key, TRemoveFlags flags);

 private:
  TCorvantineObject(int objectId, int order, int tableIndex, TCorvantine* owner, TTableStructure* structure);
  TCorvantineObject(int objectId, int order, int lastModified, TUtf8Buffer&& name, int tableIndex,
                    TCorvantine* owner, TTableStructure* structure);
  void InitFieldValues();
  uint8_t* ExtraFieldStorage(const TFieldDescriptor& descriptor) const;
  TCorvantineObject(bool anyObject, TCorvantine* owner);
  virtual ~TCorvantineObject();
  TCorvantineObject(const TCorvantineObject&) = delete;
  TCorvantineObject& operator=(const TCorvantineObject&) = delete;

  uint8_t* InlineArea() const { return reinterpret_cast<uint8_t*>(const_cast<TCorvantineObject*>(this)) + sizeof(*this); }
  uint8_t GetFlags() const { return static_cast<uint8_t>(m_stampAndFlags >> 24); }
  void SetFlags(uint8_t flags) { m_stampAndFlags = (m_stampAndFlags & 0x00FFFFFFu) | (uint32_t(flags) << 24); }
  void SetModified();
  void DropBackLinksToSelf(bool notify);
  void DestroyFieldValues();
  void AssignNameIndexed(const TUtf8Buffer& name);
  void CopyFieldValues(const TCorvantineObject& source, bool copyParentLinks, const std::vector<int>* fieldFilter);
  void ClearListeners();
  bool SetListValue(int fieldId, int kind, const void* list, int setMode);
  bool Rename(const TUtf8Buffer& name, TUtf8Buffer* taken);
  // SetValue; a text kind's value taken over from taken (value's own buffer)
  // instead of copied.
  bool StoreValue(int fieldId, const void* value, int kind, int setMode, TUtf8Buffer* taken);

  TObjectKey m_key;
  TObjectKey m_parentKey;
  int m_order;
  TCorvantine* m_owner;
  std::atomic<int32_t> m_refCount;
  int16_t m_parentFieldId;
  int m_luaRef;
  TUtf8Buffer m_name;
  uint8_t* m_extraBlock;
  std::vector<TListenerEntry> m_listeners;
  TTableStructure* m_structure;
  uint32_t m_stampAndFlags;  // lastModified in the low 24 bits, flags in the high 8
  TScriptRef m_scriptWrapper;
  uint32_t m_inlineSize = 0;  // the storage this object was made with
  uint32_t m_extraSize = 0;
  // The inline field storage follows the header in the same allocation.
};

// Sort predicates over object pointers: by order value (no overflow), by name.
bool CompareObjectsByOrder(const TCorvantineObject* a, const TCorvantineObject* b);
bool CompareObjectsByName(const TCorvantineObject* a, const TCorvantineObject* b);
