// Reading and writing the binary project format "CBIN": the tag tree, the
// header values, the game object and every table's objects.
#include "data/BinaryProject.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "base/File.h"
#include "base/Flags.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/BinaryColumnPlan.h"
#include "data/DataFormat.h"
#include "data/FieldValue.h"
#include "data/LinkedOrderCache.h"
#include "data/RestoredObjects.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "data/hooks/LuaHooks.h"
#include "data/hooks/PaintControl.h"
#include "files/BinaryTagTree.h"
#include "files/CbinFile.h"
#include "files/LoadSaveProgressEvent.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "files/XmlNames.h"

namespace {

constexpr int kTagRoot = 100;
constexpr int kTagGame = 116;
// A savegame's objects made at run time (the first of the format's unused
// name ids: no table, field or header column has it). Its section comes
// before the game object's, so that every link read after it can be taken
// to the key its object was restored under.
constexpr int kTagRunTimeObjects = 59;
// What a run-time object's header stores in its flags byte.
constexpr uint8_t kRunTimeTemporary = 1;
constexpr uint64_t kPayloadReserve = 0x1E00000;  // 30 MiB

// The process-wide payload: the Rest pass reads what the First pass left.
TMemoryBuffer& PayloadBuffer() {
  static TMemoryBuffer buffer;
  return buffer;
}
// Built before the program's entry (and safely on an earlier first use).
[[maybe_unused]] TMemoryBuffer& g_payloadBufferAtStartup = PayloadBuffer();
// Whether the last First pass took the loading screens' section, so that
// the Rest pass does not register their links a second time.
bool g_loadingsReadInFirstPass = false;

bool IsHeaderColumn(int id) { return id == XML_NAME || id == XML_ID || id == XML_ORDER || id == XML_LAST_MODIFIED; }

// Smallest stored size of one element of each list kind: counts from the
// data are checked against it before a list is sized.
uint64_t MinElementBytes(int kind) {
  switch (kind) {
    case FK_RECTLIST: return 16;
    case FK_SPRITELIST: return 28;
    case FK_POINTLIST: return 8;
    case FK_STRINGLIST:
    case FK_PATHLIST:
    case FK_INTLIST:
    case FK_FLOATLIST: return 4;
    case FK_LINKLIST: return 10;
    case FK_TEXTLIST: return 12;
    case FK_BOOLLIST: return 1;
    default: return 1;
  }
}

bool ReadPoint(TBinaryReader& r, TPoint& p) { return r.ReadInt32(p.x) && r.ReadInt32(p.y); }
bool ReadRect(TBinaryReader& r, TRect& v) {
  return r.ReadInt32(v.x) && r.ReadInt32(v.y) && r.ReadInt32(v.width) && r.ReadInt32(v.height);
}
bool ReadSprite(TBinaryReader& r, TSprite& s) {
  int32_t pause = 0, x = 0, y = 0, transparency = 0, reserved = 0;
  if (!r.ReadString(s.GetPathBuffer()) || !r.ReadInt32(pause) || !r.ReadString(s.GetNameBuffer()) ||
      !r.ReadInt32(x) || !r.ReadInt32(y) || !r.ReadInt32(transparency) || !r.ReadInt32(reserved)) {
    return false;
  }
  s.SetPause(pause);
  s.SetPosition(TPoint{x, y});
  return true;
}
bool ReadLink(TBinaryReader& r, TLink& link, int fieldId) {
  int32_t id = 0, table = 0;
  uint8_t any = 0, parent = 0;
  if (!r.ReadInt32(id) || !r.ReadInt32(table) || !r.ReadByte(any) || !r.ReadByte(parent)) return false;
  link.target = TObjectKey(id, table);
  link.fieldId = static_cast<int16_t>(fieldId);
  link.flags = static_cast<uint8_t>((parent ? TLink::kParent : 0) | (any ? TLink::kAny : 0));
  return true;
}

template <class T, class F>
bool ReadList(TBinaryReader& r, TValueList<T>& list, int kind, F readOne) {
  int32_t count = 0;
  if (!r.ReadCount(count, MinElementBytes(kind))) return false;
  list.Resize(static_cast<size_t>(count));
  for (T& element : list) {
    if (!readOne(element)) return false;
  }
  return true;
}

void WriteSprite(TBinaryWriter& w, const TSprite& s) {
  w.WriteString(s.GetPathBuffer());
  w.WriteInt32(s.GetPause());
  w.WriteString(s.GetNameBuffer());
  w.WriteInt32(s.GetPosition().x);
  w.WriteInt32(s.GetPosition().y);
  w.WriteInt32(2);  // the transparency mode, as the XML form writes it
  w.WriteInt32(0);
}
void WriteLink(TBinaryWriter& w, const TLink& link) {
  w.WriteInt32(link.target.objectId);
  w.WriteInt32(link.target.tableIndex);
  w.WriteByte(link.IsAny() ? 1 : 0);
  w.WriteByte(link.IsParent() ? 1 : 0);
}

template <class T, class F>
void WriteList(TBinaryWriter& w, const TValueList<T>& list, F writeOne) {
  w.WriteInt32(static_cast<int32_t>(list.Size()));
  for (const T& element : list) writeOne(element);
}

// Aligned scratch storage for a value that has nowhere to go (or to come from).
struct TScratchValue {
  alignas(16) uint8_t bytes[64];
  int kind;
  explicit TScratchValue(int k) : kind(k) {
    std::memset(bytes, 0, sizeof bytes);
    FieldValueInit(kind, bytes);
  }
  ~TScratchValue() { FieldValueDestroy(kind, bytes, nullptr); }
};

void SendProgress(EventHandler* target, const char16_t* text, int tableIndex, uint8_t flag) {
  if (target) QueueProgressEvent(target, LoadSaveProgressEvent(text, tableIndex, flag));
}

bool EndsEarly(const TBinaryReader& r) {
  LOG_ERR(u"Failed to read binary project: the data ends early at byte %d", static_cast<int>(r.GetPosition()));
  return false;
}

// ---- reading ---------------------------------------------------------------

// A saved key that a game-data object holds, and the key the savegame's
// object made at run time took instead.
struct TKeyRemap {
  TObjectKey saved;
  TObjectKey restored;
};

bool KeyLess(const TObjectKey& a, const TObjectKey& b) {
  return a.tableIndex != b.tableIndex ? a.tableIndex < b.tableIndex : a.objectId < b.objectId;
}

struct TReadState {
  TCorvantine& registry;
  TBinaryReader& reader;
  TLoadPass pass;
  bool savegame;
  bool marked = false;
  std::vector<TKeyRemap> remaps;  // sorted by saved key
  std::vector<TRestoredObject> restored;

  TObjectKey Remapped(const TObjectKey& key) const {
    if (remaps.empty()) return key;
    auto at = std::lower_bound(remaps.begin(), remaps.end(), key,
                               [](const TKeyRemap& r, const TObjectKey& k) { return KeyLess(r.saved, k); });
    return at != remaps.end() && at->saved == key ? at->restored : key;
  }
};

// The links of a value just read, taken to the keys their objects were
// restored under.
void RemapReadLinks(const TReadState& s, const TFieldDescriptor& d, uint8_t* storage) {
  if (s.remaps.empty() || !storage) return;
  if (d.kind == FK_LINK) {
    TLink link = LoadStored<TLink>(storage);
    if (link.IsAny()) return;
    link.target = s.Remapped(link.target);
    StoreStored<TLink>(storage, link);
  } else if (d.kind == FK_LINKLIST) {
    TValueRef<TLinkList> list = ValueAsLinkList(storage);
    for (TLink& link : *list) {
      if (!link.IsAny()) link.target = s.Remapped(link.target);
    }
  }
}

// What reading a column does around its value: the link fields handled
// first (their back-links taken back when RemoveBackLinks is set, their link
// lists emptied with EmptyLists), and the read links registered.
enum class TColumnRead : uint8_t { None = 0, PreHandle = 1, RemoveBackLinks = 2, EmptyLists = 4, RegisterLinks = 8 };
CORV_FLAGS(TColumnRead)

void PreHandleLinks(TCorvantineObject* object, const TFieldDescriptor& d, uint8_t* storage, TColumnRead read) {
  if (!storage) return;
  const bool removeBackLinks = HasFlag(read, TColumnRead::RemoveBackLinks);
  TCorvantine* registry = object->GetOwner();
  if (d.kind == FK_LINK && removeBackLinks) {
    TLink held = LoadStored<TLink>(storage);
    if (!held.target.IsEmpty() && !held.IsParent() && registry) {
      registry->RemoveBackLink(object->GetKey(), held.target, held.fieldId);
    }
  } else if (d.kind == FK_LINKLIST) {
    TValueRef<TLinkList> list = ValueAsLinkList(storage);
    if (removeBackLinks && registry) {
      for (const TLink& link : *list) {
        if (!link.IsParent() && !link.IsAny()) registry->RemoveBackLink(object->GetKey(), link.target, link.fieldId);
      }
    }
    if (HasFlag(read, TColumnRead::EmptyLists)) {
      list->Clear();
      ReleaseCachedLuaObject(object->GetKey(), d.id);
    }
  }
}

// Every column must name a field of the structure: a section's length is not
// recorded, so a value of unknown kind cannot be stepped over. The field
// columns are resolved once per section, in their order.
bool ResolveColumns(const TBinaryTag& tag, const TTableStructure& structure,
                    std::vector<const TFieldDescriptor*>& columns) {
  columns.clear();
  columns.reserve(tag.children.size());
  for (const TBinaryTag& column : tag.children) {
    if (IsHeaderColumn(column.id)) continue;
    if (const TFieldDescriptor* d = structure.FindField(column.id)) {
      columns.push_back(d);
      continue;
    }
    structure.GetField(column.id);  // the structure's warning
    LOG_ERR(u"Failed to read binary project: column %d of table %d is not a field of its structure", column.id,
            tag.id);
    return false;
  }
  return true;
}

// The field values of one object (or of none: values then go to scratch) in
// the columns' order.
bool ReadColumns(TReadState& s, const std::vector<const TFieldDescriptor*>& columns, TCorvantineObject* object,
                 TColumnRead read) {
  if (s.savegame) read |= TColumnRead::RemoveBackLinks;
  for (const TFieldDescriptor* d : columns) {
    uint8_t* storage = object ? object->FieldStorage(*d) : nullptr;
    if (object && HasFlag(read, TColumnRead::PreHandle)) PreHandleLinks(object, *d, storage, read);
    if (!ReadBinaryFieldValue(s.reader, storage, d->kind, d->id)) return EndsEarly(s.reader);
    if (object) RemapReadLinks(s, *d, storage);
    if (object && HasFlag(read, TColumnRead::RegisterLinks)) RegisterLoadedLinks(s.registry, object, *d, storage);
  }
  return true;
}

bool ReadGameRecord(TReadState& s, const TBinaryTag& tag, EventHandler* progressTarget) {
  SendProgress(progressTarget, u"ProgressLoad%s", -1, 1);
  TCorvantineObject* game = s.registry.GetGameObject();
  TTableStructure* structure = game ? game->GetStructure() : nullptr;
  if (!structure) {
    LOG_ERR(u"Failed to read binary project: the registry has no game object structure");
    return false;
  }
  std::vector<const TFieldDescriptor*> columns;
  if (!ResolveColumns(tag, *structure, columns)) return false;
  int32_t lastModified = 0;
  if (s.marked) {
    if (!s.reader.ReadInt32(lastModified)) return EndsEarly(s.reader);
    game->SetLastModified(lastModified);
  }
  const bool firstPass = s.pass != TLoadPass::Rest;
  const TColumnRead read =
      FlagIf(firstPass, TColumnRead::PreHandle | TColumnRead::EmptyLists | TColumnRead::RegisterLinks);
  if (!ReadColumns(s, columns, game, read)) return false;
  // The header keeps the stamp just read.
  game->SetLoadedHeader(1, 1, lastModified, TUtf8Buffer());
  if (!s.savegame) structure->CallReadyHook(game);
  return true;
}

// How a table section meets the objects already in the registry: a project
// file makes every object (an id already listed is refused); a savegame fills
// the project's objects of the tables it shares with the project; the Rest
// pass of a start-up load fills again the loading screens that the First pass
// made, without registering their links a second time.
enum class TSectionObjects : uint8_t { Create, FillSaved, FillAgain };

bool ReadTableSection(TReadState& s, const TBinaryTag& tag, int index, EventHandler* progressTarget,
                      TSectionObjects mode) {
  SendProgress(progressTarget, u"ProgressLoad%s", index, 1);
  TTable* table = s.registry.GetTable(index);
  TTableStructure* structure = table ? table->GetStructure() : nullptr;
  if (!structure) {
    LOG_ERR(u"Failed to read binary project: table %d has no structure", index);
    return false;
  }
  std::vector<const TFieldDescriptor*> columns;
  if (!ResolveColumns(tag, *structure, columns)) return false;
  int32_t word = 0, versionedId = -1, count = 0;
  if (!s.reader.ReadInt32(word)) return EndsEarly(s.reader);
  if (static_cast<uint32_t>(word) == kCbinSectionMarker) {
    if (!s.reader.ReadInt32(versionedId) || !s.reader.ReadInt32(count)) return EndsEarly(s.reader);
  } else {
    count = word;
  }
  if (!s.savegame && versionedId >= 0) table->SetVersionedId(versionedId);
  // Every object takes eight bytes at least (id and order).
  if (count < 0 || static_cast<uint64_t>(count) > s.reader.Remaining() / 8) {
    LOG_ERR(u"Failed to read binary project: table %d claims %d objects", index, count);
    return false;
  }
  const bool hasName = !tag.children.empty() && tag.children[0].id == XML_NAME;
  const bool hasStamp = tag.children.size() >= 4 && tag.children[3].id == XML_LAST_MODIFIED;
  if (mode == TSectionObjects::FillSaved && table->IsSavegameOnly()) mode = TSectionObjects::Create;
  const bool registerLinks = mode != TSectionObjects::FillAgain;
  // The objects filled again: an id seen twice was refused by the First pass.
  std::unordered_set<int32_t> filledAgain;
  // Objects just made take their values through the placed columns.
  TBinaryColumnPlan plan;
  const bool planned = mode == TSectionObjects::Create && !s.savegame && plan.Build(columns);
  for (int32_t i = 0; i < count; ++i) {
    TUtf8Buffer name;
    int32_t id = 0, order = 0, stamp = -1;
    if ((hasName && !s.reader.ReadString(name)) || !s.reader.ReadInt32(id) || !s.reader.ReadInt32(order) ||
        (hasStamp && !s.reader.ReadInt32(stamp))) {
      return EndsEarly(s.reader);
    }
    // A new object is null (with its error line) for a bad or repeated id;
    // its values are then read and dropped.
    TCorvantineObject* object = nullptr;
    const bool refusedBefore = mode == TSectionObjects::FillAgain && !filledAgain.insert(id).second;
    if (mode != TSectionObjects::Create && !refusedBefore) object = table->FindObject(TObjectKey(id, index));
    if (!object && !refusedBefore) object = table->AddLoadedObject(id, order, stamp, std::move(name));
    uint8_t* base = planned && object ? object->InlineStorageHolding(plan.StorageEnd()) : nullptr;
    if (base) {
      if (!plan.Read(s.reader, registerLinks ? &s.registry : nullptr, object, base)) return EndsEarly(s.reader);
    } else if (!ReadColumns(s, columns, object,
                            FlagIf(s.savegame, TColumnRead::PreHandle | TColumnRead::EmptyLists) |
                                FlagIf(registerLinks, TColumnRead::RegisterLinks))) {
      return false;
    }
    if (object) {
      if (!s.savegame) structure->CallReadyHook(object);
      if (id >= 0 && id < INT32_MAX) table->RaiseNextId(id);
    }
  }
  return true;
}

// A savegame's objects made at run time, which no game data holds: per
// table the headers of its objects (id, name, order, stamp, flags, parent
// key and field), then, table after table, their field values. Each saved
// key is restored as it is when it is free, into the object that holds it
// when that one was made at run time too (the same game, loaded again), and
// under a free id when a game-data object holds it (game data that changed
// since the save); every link read from here on follows such a move.
bool ReadRunTimeSection(TReadState& s, const TBinaryTag& tag) {
  if (!s.savegame) {
    LOG_ERR(u"Failed to read binary project: objects made at run time belong to savegames only");
    return false;
  }
  uint32_t marker = 0;
  if (!s.reader.ReadUInt32(marker)) return EndsEarly(s.reader);
  if (marker != kCbinSectionMarker) {
    LOG_ERR(u"Failed to read binary project: the objects made at run time have no section marker");
    return false;
  }
  struct TPart {
    TTable* table;
    std::vector<const TFieldDescriptor*> columns;
    size_t first;  // in s.restored
    size_t count;
  };
  std::vector<TPart> parts;
  std::unordered_set<const TCorvantineObject*> listed;
  // Each object's header takes 29 bytes at least.
  constexpr uint64_t kHeaderBytes = 29;
  for (const TBinaryTag& child : tag.children) {
    const int index = s.registry.GetTableIndexById(child.id, true);
    TTable* table = s.registry.GetTable(index);
    TTableStructure* structure = table ? table->GetStructure() : nullptr;
    if (!structure || table->IsSavegameOnly()) {
      LOG_ERR(u"Failed to read binary project: table %d holds no objects made at run time", child.id);
      return false;
    }
    TPart part{table, {}, s.restored.size(), 0};
    if (!ResolveColumns(child, *structure, part.columns)) return false;
    int32_t count = 0;
    if (!s.reader.ReadCount(count, kHeaderBytes)) return EndsEarly(s.reader);
    // The part's headers first: an object that gives up its id for a free
    // one must not take the id of another object of the part.
    struct THeader {
      int32_t id = 0, order = 0, stamp = -1, parentId = -1, parentTable = -1, parentField = -1;
      uint8_t flags = 0;
      TUtf8Buffer name;
    };
    std::vector<THeader> headers(static_cast<size_t>(count));
    std::unordered_set<int32_t> savedIds;
    for (THeader& h : headers) {
      if (!s.reader.ReadInt32(h.id) || !s.reader.ReadString(h.name) || !s.reader.ReadInt32(h.order) ||
          !s.reader.ReadInt32(h.stamp) || !s.reader.ReadByte(h.flags) || !s.reader.ReadInt32(h.parentId) ||
          !s.reader.ReadInt32(h.parentTable) || !s.reader.ReadInt32(h.parentField)) {
        return EndsEarly(s.reader);
      }
      if (h.id < 0 || h.id > kMaxObjectId) {
        LOG_ERR(u"Failed to read binary project: object made at run time with invalid id %d in table %d", h.id,
                index);
        return false;
      }
      savedIds.insert(h.id);
    }
    for (THeader& h : headers) {
      const int32_t id = h.id;
      const TObjectKey saved(id, index);
      TCorvantineObject* object = table->FindObject(saved);
      TRestoredObject restored{TCorObjRef(), TObjectKey(h.parentId, h.parentTable), h.parentField, TObjectKey(), -1};
      if (!object) {
        object = table->AddLoadedObject(id, h.order, h.stamp, std::move(h.name));
      } else if (object->IsMadeAtRunTime()) {
        if (listed.count(object) != 0) {
          LOG_ERR(u"Failed to read binary project: object %d of table %d is listed twice", id, index);
          return false;
        }
        restored.formerParent = object->GetParentKey();
        restored.formerParentField = object->GetParentFieldId();
        object->SetOrder(h.order);
        object->SetLastModified(h.stamp);
        object->SetName(h.name);
      } else {
        int freeId = table->TakeFreeId();
        for (size_t tries = 0; savedIds.count(freeId) != 0 && tries <= savedIds.size(); ++tries) {
          freeId = table->TakeFreeId();
        }
        object = savedIds.count(freeId) == 0 ? table->InsertObject(TObjectKey(freeId, index), h.order) : nullptr;
        if (object) {
          object->SetLastModified(h.stamp);
          object->SetName(h.name);
          s.remaps.push_back({saved, object->GetKey()});
          LOG_INF(u"Savegame: object %d of table %d, made at run time, is restored as object %d: the game data has "
                  u"an object %d",
                  id, index, freeId, id);
        }
      }
      if (!object) {
        LOG_ERR(u"Failed to read binary project: object %d of table %d, made at run time, finds no id", id, index);
        return false;
      }
      listed.insert(object);
      object->SetMadeAtRunTime(true);
      object->SetTemporary((h.flags & kRunTimeTemporary) != 0);
      restored.object = TCorObjRef(object);
      s.restored.push_back(restored);
      s.registry.AddRestoredRunTimeKey(saved, object->GetKey());
    }
    part.count = static_cast<size_t>(count);
    parts.push_back(std::move(part));
  }
  std::sort(s.remaps.begin(), s.remaps.end(),
            [](const TKeyRemap& a, const TKeyRemap& b) { return KeyLess(a.saved, b.saved); });
  for (TRestoredObject& restored : s.restored) restored.parent = s.Remapped(restored.parent);
  const TColumnRead read = TColumnRead::PreHandle | TColumnRead::EmptyLists | TColumnRead::RegisterLinks;
  for (const TPart& part : parts) {
    for (size_t i = part.first; i < part.first + part.count; ++i) {
      TRestoredObject& restored = s.restored[i];
      TCorvantineObject* object = restored.object.Get();
      if (!ReadColumns(s, part.columns, object, read)) return false;
      object->SetParentKey(restored.parent);
      object->SetParentFieldId(restored.parentField);
    }
  }
  return true;
}

bool ReadPayloadSections(TCorvantine& registry, const TMemoryBuffer& payload, bool savegame, TLoadPass pass,
                         unsigned* versionOut, EventHandler* progressTarget) {
  TBinaryReader reader(payload.GetData(), payload.GetLength());
  // The load's strings take their bytes from one arena, not one allocation each.
  TUtf8Arena arena;
  reader.SetArena(&arena);
  TBinaryTag root;
  if (!ReadBinaryTagTree(reader, root)) return false;
  TReadState s{registry, reader, pass, savegame, false, {}, {}};

  int32_t word = 0, projectType = 0, revision = 0, version = 0;
  if (!reader.ReadInt32(word)) return EndsEarly(reader);
  if (static_cast<uint32_t>(word) == kCbinSectionMarker) {
    s.marked = true;
    if (!reader.ReadInt32(projectType)) return EndsEarly(reader);
  } else {
    projectType = word;
  }
  if (!reader.ReadInt32(revision) || !reader.ReadInt32(version)) return EndsEarly(reader);
  if (versionOut) *versionOut = static_cast<unsigned>(version);
  if (version != kDataFormatVersion) {
    registry.SetupSchema(version);
    registry.AllocateExtraBlocks();
  }
  registry.SetProjectType(projectType);
  registry.SetRevision(revision);

  bool firstTable = true;
  if (pass == TLoadPass::First) g_loadingsReadInFirstPass = false;
  const TSectionObjects creates = savegame ? TSectionObjects::FillSaved : TSectionObjects::Create;
  for (const TBinaryTag& tag : root.children) {
    const int id = tag.id;
    if (id == XML_VERSION || id == XML_PROJECT_TYPE || id == XML_REVISION) continue;
    if (id == kTagRunTimeObjects) {
      if (!ReadRunTimeSection(s, tag)) return false;
      continue;
    }
    if (id == kTagGame) {
      if (!ReadGameRecord(s, tag, progressTarget)) return false;
      continue;
    }
    const int index = registry.GetTableIndexById(id, true);
    if (index < 0) {
      LOG_ERR(u"Failed to read binary project: unknown table %d", id);
      return false;
    }
    if (pass == TLoadPass::First) {
      // Only a loadings section that comes first can be reached without
      // reading the sections before it.
      if (firstTable && index == kLoadingsTableIndex) {
        if (!ReadTableSection(s, tag, index, progressTarget, creates)) return false;
        g_loadingsReadInFirstPass = true;
      }
      break;
    }
    const bool again = pass == TLoadPass::Rest && index == kLoadingsTableIndex && g_loadingsReadInFirstPass;
    if (!ReadTableSection(s, tag, index, progressTarget, again ? TSectionObjects::FillAgain : creates)) return false;
    firstTable = false;
  }
  ReturnRestoredObjectsToParents(registry, s.restored);
  return true;
}


bool ReadPayload(TCorvantine& registry, const TMemoryBuffer& payload, bool savegame, TLoadPass pass,
                 unsigned* versionOut, EventHandler* progressTarget) {
  // The reader rewrites link lists in place.
  ForgetAllLinkedOrders();
  const bool ok = ReadPayloadSections(registry, payload, savegame, pass, versionOut, progressTarget);
  ForgetAllLinkedOrders();
  return ok;
}

}  // namespace

bool ReadBinaryFieldValue(TBinaryReader& r, void* storage, int kind, int fieldId) {
  if (!IsValidFieldKind(kind)) return true;
  if (!storage) {
    TScratchValue scratch(kind);
    return ReadBinaryFieldValue(r, scratch.bytes, kind, fieldId);
  }
  switch (kind) {
    case FK_BOOL: {
      uint8_t b = 0;
      if (!r.ReadByte(b)) return false;
      StoreStored<bool>(storage, b != 0);
      return true;
    }
    case FK_INT: {
      int32_t v = 0;
      if (!r.ReadInt32(v)) return false;
      StoreStored<int32_t>(storage, v);
      return true;
    }
    case FK_FLOAT: {
      float v = 0;
      if (!r.ReadFloat(v)) return false;
      StoreStored<float>(storage, v);
      return true;
    }
    case FK_STRING:
    case FK_PATH: {
      TValueRef<TUtf8Buffer> v = ValueAsString(storage);
      return r.ReadString(*v);
    }
    case FK_POINT: {
      TValueRef<TPoint> v = ValueAsPoint(storage);
      return ReadPoint(r, *v);
    }
    case FK_RECT: {
      TValueRef<TRect> v = ValueAsRect(storage);
      return ReadRect(r, *v);
    }
    case FK_SPRITE: {
      TValueRef<TSprite> v = ValueAsSprite(storage);
      return ReadSprite(r, *v);
    }
    case FK_LINK: {
      TValueRef<TLink> v = ValueAsLink(storage);
      return ReadLink(r, *v, fieldId);
    }
    case FK_RECTLIST: {
      TValueRef<TRectList> v = ValueAsRectList(storage);
      return ReadList(r, *v, kind, [&](TRect& e) { return ReadRect(r, e); });
    }
    case FK_SPRITELIST: {
      TValueRef<TSpriteList> v = ValueAsSpriteList(storage);
      return ReadList(r, *v, kind, [&](TSprite& e) { return ReadSprite(r, e); });
    }
    case FK_POINTLIST: {
      TValueRef<TPointList> v = ValueAsPointList(storage);
      return ReadList(r, *v, kind, [&](TPoint& e) { return ReadPoint(r, e); });
    }
    case FK_STRINGLIST:
    case FK_PATHLIST: {
      TValueRef<TStringList> v = ValueAsStringList(storage);
      return ReadList(r, *v, kind, [&](TUtf8Buffer& e) { return r.ReadString(e); });
    }
    case FK_INTLIST: {
      TValueRef<TIntList> v = ValueAsIntList(storage);
      return ReadList(r, *v, kind, [&](int32_t& e) { return r.ReadInt32(e); });
    }
    case FK_FLOATLIST: {
      TValueRef<TFloatList> v = ValueAsFloatList(storage);
      return ReadList(r, *v, kind, [&](float& e) { return r.ReadFloat(e); });
    }
    case FK_LINKLIST: {
      TValueRef<TLinkList> v = ValueAsLinkList(storage);
      return ReadList(r, *v, kind, [&](TLink& e) { return ReadLink(r, e, fieldId); });
    }
    case FK_TEXTLIST: {
      TValueRef<TTextList> v = ValueAsTextList(storage);
      return ReadList(r, *v, kind, [&](TTextEntry& e) {
        int32_t language = -1;
        if (!r.ReadString(e.text) || !r.ReadString(e.soundFile) || !r.ReadInt32(language)) return false;
        e.languageId = language;
        return true;
      });
    }
    case FK_BOOLLIST: {
      TValueRef<TBitList> v = ValueAsBoolList(storage);
      int32_t count = 0;
      if (!r.ReadCount(count, 1)) return false;
      v->Resize(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!r.ReadByte(b)) return false;
        v->Set(static_cast<size_t>(i), b != 0);
      }
      return true;
    }
    default:
      return true;
  }
}

void WriteBinaryFieldValue(TBinaryWriter& w, void* storage, int kind) {
  if (!IsValidFieldKind(kind)) return;
  if (!storage) {
    TScratchValue scratch(kind);
    WriteBinaryFieldValue(w, scratch.bytes, kind);
    return;
  }
  switch (kind) {
    case FK_BOOL: w.WriteByte(LoadStored<bool>(storage) ? 1 : 0); break;
    case FK_INT: w.WriteInt32(LoadStored<int32_t>(storage)); break;
    case FK_FLOAT: w.WriteFloat(LoadStored<float>(storage)); break;
    case FK_STRING: w.WriteString(*ValueAsString(storage)); break;
    case FK_PATH: {
      // Stored paths take forward slashes on the way out.
      TValueRef<TUtf8Buffer> path = ValueAsPath(storage);
      if (path->IsSet()) {
        for (char* p = path->Data(); *p; ++p) {
          if (*p == '\\') *p = '/';
        }
      }
      w.WriteString(*path);
      break;
    }
    case FK_POINT: {
      const TPoint p = LoadStored<TPoint>(storage);
      w.WriteInt32(p.x);
      w.WriteInt32(p.y);
      break;
    }
    case FK_RECT: {
      const TRect r = LoadStored<TRect>(storage);
      w.WriteInt32(r.x);
      w.WriteInt32(r.y);
      w.WriteInt32(r.width);
      w.WriteInt32(r.height);
      break;
    }
    case FK_SPRITE: WriteSprite(w, *ValueAsSprite(storage)); break;
    case FK_LINK: WriteLink(w, LoadStored<TLink>(storage)); break;
    case FK_RECTLIST:
      WriteList(w, *ValueAsRectList(storage), [&](const TRect& r) {
        w.WriteInt32(r.x);
        w.WriteInt32(r.y);
        w.WriteInt32(r.width);
        w.WriteInt32(r.height);
      });
      break;
    case FK_SPRITELIST: WriteList(w, *ValueAsSpriteList(storage), [&](const TSprite& s) { WriteSprite(w, s); }); break;
    case FK_POINTLIST:
      WriteList(w, *ValueAsPointList(storage), [&](const TPoint& p) {
        w.WriteInt32(p.x);
        w.WriteInt32(p.y);
      });
      break;
    case FK_STRINGLIST:
    case FK_PATHLIST: WriteList(w, *ValueAsStringList(storage), [&](const TUtf8Buffer& s) { w.WriteString(s); }); break;
    case FK_INTLIST: WriteList(w, *ValueAsIntList(storage), [&](int32_t v) { w.WriteInt32(v); }); break;
    case FK_FLOATLIST: WriteList(w, *ValueAsFloatList(storage), [&](float v) { w.WriteFloat(v); }); break;
    case FK_LINKLIST: WriteList(w, *ValueAsLinkList(storage), [&](const TLink& l) { WriteLink(w, l); }); break;
    case FK_TEXTLIST:
      WriteList(w, *ValueAsTextList(storage), [&](const TTextEntry& e) {
        w.WriteString(e.text);
        w.WriteString(e.soundFile);
        w.WriteInt32(e.languageId);
      });
      break;
    case FK_BOOLLIST: {
      TValueRef<TBitList> bits = ValueAsBoolList(storage);
      w.WriteInt32(static_cast<int32_t>(bits->Size()));
      for (size_t i = 0; i < bits->Size(); ++i) w.WriteByte(bits->Get(i) ? 1 : 0);
      break;
    }
    default: break;
  }
}

bool ReadBinaryProjectBytes(TCorvantine& registry, const uint8_t* data, uint64_t size, bool savegame, TLoadPass pass,
                            unsigned* versionOut) {
  if (pass > TLoadPass::All) return false;
  TMemoryBuffer& payload = PayloadBuffer();
  if (pass != TLoadPass::Rest && !ReadCbinPayload(MakeMemoryByteSource(data, size), payload)) {
    payload.Free();
    return false;
  }
  const bool ok = ReadPayload(registry, payload, savegame, pass, versionOut, nullptr);
  // After the First pass the payload stays for the Rest pass, and the game
  // object keeps its legacy block for the upgrade that follows the Rest pass.
  if (pass != TLoadPass::First) payload.Free();
  return ok;
}

bool ReadBinaryProject(TCorvantine& registry, TCedFile& file, TLoadPass pass, TPaintControl* paintHook,
                       unsigned* versionOut, EventHandler* progressTarget) {
  if (pass > TLoadPass::All) return false;
  if (paintHook) paintHook->Paint(TPaintRecord(), TPaintRecord());
  TMemoryBuffer& payload = PayloadBuffer();
  if (pass != TLoadPass::Rest) {
    TByteReadFn read = [&file](void* buffer, int64_t count) { return file.Read(buffer, count); };
    if (!ReadCbinPayload(read, payload)) {
      payload.Free();
      return false;
    }
  }
  const bool ok = ReadPayload(registry, payload, file.IsSavegame(), pass, versionOut, progressTarget);
  // After a good First pass the payload stays for the Rest pass, and the game
  // object keeps its legacy block for the upgrade that follows the Rest pass.
  if (pass != TLoadPass::First || !ok) payload.Free();
  return ok;
}

// ---- writing ---------------------------------------------------------------

namespace {

struct TTableColumns {
  TTable* table;
  bool takesPart = false;
  bool names = false;
};

int32_t SignExtendStamp(int stamp) {
  const uint32_t v = static_cast<uint32_t>(stamp) & 0x00FFFFFFu;
  return static_cast<int32_t>((v & 0x00800000u) ? (v | 0xFF000000u) : v);
}

void WriteFields(TBinaryWriter& w, TCorvantineObject* object, const TTableStructure& structure) {
  for (const TFieldDescriptor* d : structure.GetSelection()) WriteBinaryFieldValue(w, object->FieldStorage(*d), d->kind);
}

// One table's objects made at run time, with every field of both kinds of
// file: no game data holds them.
struct TRunTimePart {
  TTable* table;
  std::vector<const TFieldDescriptor*> columns;
  std::vector<TCorvantineObject*> objects;
};

std::vector<TRunTimePart> CollectRunTimeParts(const TCorvantine& registry) {
  std::vector<TCorvantineObject*> objects;
  registry.GetRunTimeObjects(objects);
  std::vector<TRunTimePart> parts;
  for (TCorvantineObject* object : objects) {
    TTable* table = registry.GetTable(object->GetKey().tableIndex);
    if (!table || !table->GetStructure()) continue;
    if (parts.empty() || parts.back().table != table) parts.push_back({table, {}, {}});
    parts.back().objects.push_back(object);
  }
  for (TRunTimePart& part : parts) {
    TTableStructure* structure = part.table->GetStructure();
    structure->SelectSerializedFields(TFieldSelection::Everything | TFieldSelection::SkipExtra);
    part.columns = structure->GetSelection();
  }
  return parts;
}

void WriteRunTimeSection(TBinaryWriter& w, const std::vector<TRunTimePart>& parts) {
  w.WriteUInt32(kCbinSectionMarker);
  for (const TRunTimePart& part : parts) {
    w.WriteInt32(static_cast<int32_t>(part.objects.size()));
    for (TCorvantineObject* object : part.objects) {
      w.WriteInt32(object->GetKey().objectId);
      w.WriteString(object->GetNameBuffer());
      w.WriteInt32(object->GetOrder());
      w.WriteInt32(SignExtendStamp(object->GetLastModified()));
      w.WriteByte(object->IsTemporary() ? kRunTimeTemporary : 0);
      w.WriteInt32(object->GetParentKey().objectId);
      w.WriteInt32(object->GetParentKey().tableIndex);
      w.WriteInt32(object->GetParentFieldId());
    }
  }
  for (const TRunTimePart& part : parts) {
    for (TCorvantineObject* object : part.objects) {
      for (const TFieldDescriptor* d : part.columns) WriteBinaryFieldValue(w, object->FieldStorage(*d), d->kind);
    }
  }
}

}  // namespace

bool WriteBinaryProject(TCorvantine& registry, const WString& path, EventHandler* progressTarget, bool savegame,
                        TProjectFileWriter* writer) {
  registry.SetupSchema(registry.GetCurrentVersion());
  TCorvantineObject* game = registry.GetGameObject();
  TTableStructure* gameStructure = game ? game->GetStructure() : nullptr;
  if (!game || game->GetKey().objectId == -1 || !gameStructure) return false;

  TMemoryBuffer& payload = PayloadBuffer();
  payload.Free();
  if (!payload.Reserve(kPayloadReserve)) return false;

  TBinaryTag root(kTagRoot);
  root.Add(XML_PROJECT_TYPE);
  root.Add(XML_REVISION);
  root.Add(XML_VERSION);
  // A savegame's objects made at run time come first (kTagRunTimeObjects);
  // a savegame without any has no such section.
  const std::vector<TRunTimePart> runTime = savegame ? CollectRunTimeParts(registry) : std::vector<TRunTimePart>();
  if (!runTime.empty()) {
    TBinaryTag& tag = root.Add(kTagRunTimeObjects);
    for (const TRunTimePart& part : runTime) {
      TBinaryTag& columns = tag.Add(part.table->GetDictionaryId());
      for (const TFieldDescriptor* d : part.columns) columns.Add(d->id);
    }
  }
  SendProgress(progressTarget, u"ProgressSave%s", -1, 1);
  const TFieldSelection selection = FlagIf(savegame, TFieldSelection::Savegame) | TFieldSelection::SkipExtra;
  gameStructure->SelectSerializedFields(selection);
  TBinaryTag& gameTag = root.Add(kTagGame);
  for (const TFieldDescriptor* d : gameStructure->GetSelection()) gameTag.Add(d->id);

  std::vector<TTableColumns> tables;
  for (TTable* table : registry.GetTablesInOrder()) {
    TTableStructure* structure = table->GetStructure();
    TTableColumns t{table};
    if (structure) {
      structure->SelectSerializedFields(selection);
      t.takesPart = structure->TakesPartInKind(savegame);
      t.names = !savegame || structure->GetMode() == TFieldDescriptor::kSavegameOnly;
    }
    if (t.takesPart) {
      TBinaryTag& tag = root.Add(table->GetDictionaryId());
      if (t.names) tag.Add(XML_NAME);
      tag.Add(XML_ID);
      tag.Add(XML_ORDER);
      if (t.names) tag.Add(XML_LAST_MODIFIED);
      for (const TFieldDescriptor* d : structure->GetSelection()) tag.Add(d->id);
    }
    tables.push_back(t);
  }

  TBinaryWriter w(payload);
  WriteBinaryTagTree(w, root);
  w.WriteUInt32(kCbinSectionMarker);
  w.WriteInt32(registry.GetProjectType());
  w.WriteInt32(registry.GetRevision());
  w.WriteInt32(registry.GetCurrentVersion());
  uint32_t objectCount = 0;
  if (!runTime.empty()) {
    WriteRunTimeSection(w, runTime);
    for (const TRunTimePart& part : runTime) objectCount += static_cast<uint32_t>(part.objects.size());
  }
  w.WriteInt32(SignExtendStamp(game->GetLastModified()));
  WriteFields(w, game, *gameStructure);

  for (const TTableColumns& t : tables) {
    SendProgress(progressTarget, u"ProgressSave%s", t.table->GetIndex(), 1);
    if (!t.takesPart) continue;
    std::vector<TCorvantineObject*> objects;
    for (int i = 0; i < t.table->GetObjectCount(); ++i) {
      TCorvantineObject* object = nullptr;
      // A savegame carries an object made at run time in its own section.
      if (t.table->GetObjectAt(i, object) && object && !object->IsEmpty() && !object->IsTemporary() &&
          !(savegame && object->IsMadeAtRunTime())) {
        objects.push_back(object);
      }
    }
    w.WriteUInt32(kCbinSectionMarker);
    w.WriteInt32(t.table->GetVersionedId());
    w.WriteInt32(static_cast<int32_t>(objects.size()));
    for (TCorvantineObject* object : objects) {
      if (t.names) w.WriteString(object->GetNameBuffer());
      w.WriteInt32(object->GetKey().objectId);
      w.WriteInt32(object->GetOrder());
      if (t.names) w.WriteInt32(SignExtendStamp(object->GetLastModified()));
      WriteFields(w, object, *t.table->GetStructure());
    }
    objectCount += static_cast<uint32_t>(objects.size());
    SendProgress(progressTarget, u"ProgressSave%s", t.table->GetIndex(), 1);
  }
  SendProgress(progressTarget, u"Saving", -1, 0);
  if (w.Failed()) {
    LOG_ERR(u"Failed to write binary project: out of memory");
    payload.Free();
    return false;
  }

  bool ok = false;
  if (writer) {
    auto* buffered = dynamic_cast<TBufferedProjectFileWriter*>(writer);
    ok = buffered && AppendCbinFile(buffered->GetAppendBuffer(), objectCount, payload);
  } else {
    TMemoryBuffer file;
    ok = AppendCbinFile(file, objectCount, payload);
    wxFile out;
    if (!out.OpenWithMode(path, u"wb")) {
      LOG_ERR(u"can't open %s", ShownPath(path));
      payload.Free();
      return false;
    }
    // Every write and the close are checked: a short file must not count.
    uint64_t done = 0;
    while (ok && done < file.GetLength()) {
      const uint64_t piece = std::min<uint64_t>(file.GetLength() - done, 0x800000);
      ok = out.Write(file.GetData() + done, static_cast<int32_t>(piece)) == static_cast<int32_t>(piece);
      done += piece;
    }
    ok = out.Close() && ok;
    if (!ok) LOG_ERR(u"Failed to write binary project file %s", ShownPath(path));
  }
  payload.Free();
  return ok;
}
