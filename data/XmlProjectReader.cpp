// The walk over a parsed project or savegame document that fills a
// registry: tables, objects, field values, links and parents.
#include "data/XmlProjectReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/DataFormat.h"
#include "data/FieldValueOps.h"
#include "data/LinkedOrderCache.h"
#include "data/RestoredObjects.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaHooks.h"
#include "files/LoadSaveProgressEvent.h"
#include "files/XmlNames.h"

namespace {

constexpr const char16_t* kPrefix = u"Error reading project file. ";
constexpr int kLastSchemaId = 929;
constexpr int kLoadingsTableIndex = 21;
constexpr int kGameElementId = 116;
constexpr int kTextNameId = 209;  // "Text" as the schema registers it again

WString Wide(const char* text, size_t length) { return Utf8StdStringToWString(std::string(text, length)); }
WString NodeName(const TXmlNode* node) { return Wide(node->name(), node->name_size()); }

// A stream of memory read forward (the parser's nodes in the order they
// were made, the text's names in document order) fetched into the caches a
// fixed distance ahead of where it is read, so that the walk's first reads
// do not wait on memory: the processor's own prefetcher stops at each
// page's end. A jump (backwards, or far forward) starts the stream again
// there. Only ever a hint: nothing is read through it.
class TReadAhead {
 public:
  static constexpr uintptr_t kDistance = 1024;
  static constexpr uintptr_t kLine = 64;

  // The stream is being read at address.
  void At(const void* address) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    if (m_next < at || m_next - at > 2 * kDistance) m_next = at + kDistance / 2;
    for (; m_next < at + kDistance; m_next += kLine) __builtin_prefetch(reinterpret_cast<const void*>(m_next));
  }

 private:
  uintptr_t m_next = 0;  // the first address not yet fetched
};

}  // namespace

// The names met at each place of the document: the writer repeats its names
// in the same order for every object of a table and every link, so the name
// at a place (after a given sibling, or first under a given parent; at a
// given position among the attributes of a given element) is nearly always
// the one met there last time. It is compared byte for byte with that one, which then gives its id;
// only a different name is looked up in the registry. The names compared are
// the document's own, which outlive the walk.
struct TXmlNameMemo {
  struct TEntry {
    const char* name = nullptr;
    uint32_t length = 0;  // longer names are not kept
    int id = -1;
  };
  static constexpr size_t kPlaces = 4096;
  TEntry places[kPlaces];

  // The field of each schema id in the structure it was last looked up in:
  // the structures keep their fields for the whole walk once the root has
  // set up the schema (which forgets them all).
  struct TFieldEntry {
    const TTableStructure* structure = nullptr;
    const TFieldDescriptor* field = nullptr;
  };
  TFieldEntry fields[kLastSchemaId + 1];
  void ForgetFields() {
    for (TFieldEntry& f : fields) f = TFieldEntry();
  }

  // Two overlapping words from each end for names of up to sixteen bytes.
  template <class T>
  static bool SameEnds(const char* a, const char* b, size_t n) {
    T a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(T));
    std::memcpy(&b0, b, sizeof(T));
    std::memcpy(&a1, a + n - sizeof(T), sizeof(T));
    std::memcpy(&b1, b + n - sizeof(T), sizeof(T));
    return a0 == b0 && a1 == b1;
  }
  static bool SameBytes(const char* a, const char* b, size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) return SameEnds<uint64_t>(a, b, n);
    if (n >= 4) return SameEnds<uint32_t>(a, b, n);
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  int Find(size_t place, const char* name, size_t length) {
    TEntry& e = places[place & (kPlaces - 1)];
    if (e.name && e.length == length && SameBytes(e.name, name, length)) return e.id;
    const int id = XmlNameToId(name, length);
    if (length <= UINT32_MAX) {
      e.name = name;
      e.length = static_cast<uint32_t>(length);
      e.id = id;
    }
    return id;
  }
  // The walk reads the parser's nodes and the text's names in document
  // order, which is the order both lie in memory (a jump to another block of
  // the parser's pool starts that stream again).
  TReadAhead nodes;
  TReadAhead text;
  void Ahead(const TXmlNode* node) {
    nodes.At(node);
    if (node->name_size() > 0) text.At(node->name());
  }

  // The places of element names: after a sibling, or first under a parent.
  static size_t AfterSibling(int id) { return static_cast<size_t>(static_cast<uint32_t>(id) * 2u) & 2047u; }
  static size_t FirstUnder(int id) { return (static_cast<size_t>(static_cast<uint32_t>(id) * 2u) & 2047u) + 1u; }
  // The places of attribute names: in an element, the attribute's position
  // (which does not wait for the name before it).
  static size_t Attribute(int elementId, uint32_t position) {
    return 2048u + (((static_cast<uint32_t>(elementId) * 0x9E3779B1u + position * 0x85EBCA77u) >> 21) & 2047u);
  }
};

namespace {

int ElementNameId(TXMLReadContext& c, size_t place, const TXmlNode* node) {
  return c.names ? c.names->Find(place, node->name(), node->name_size()) : XmlNameToId(node->name(), node->name_size());
}

int AttributeNameId(TXMLReadContext& c, int elementId, uint32_t position, const TXmlAttribute* a) {
  return c.names ? c.names->Find(TXmlNameMemo::Attribute(elementId, position), a->name(), a->name_size())
                 : XmlNameToId(a->name(), a->name_size());
}

// Calls visit(id, attribute) for each attribute of node in document order,
// each name resolved once; visit returns false once it needs no more. Only
// the names memo sees which names were resolved, so stopping early reads the
// same values.
template <class TVisit>
void VisitAttributes(const TXmlNode* node, int elementId, TXMLReadContext& c, TVisit&& visit) {
  uint32_t position = 0;
  for (const TXmlAttribute* a = node->first_attribute(); a; a = a->next_attribute()) {
    const int id = AttributeNameId(c, elementId, position++, a);
    if (!visit(id, a)) return;
  }
}

// The first attribute of each id asked for (null where there is none), found
// in one pass over the attributes that ends when each has been met.
template <int... kIds>
struct TFirstAttributes {
  static constexpr int kCount = static_cast<int>(sizeof...(kIds));
  static constexpr int kWanted[kCount] = {kIds...};
  const TXmlAttribute* at[kCount] = {};

  TFirstAttributes(const TXmlNode* node, int elementId, TXMLReadContext& c) {
    int missing = kCount;
    VisitAttributes(node, elementId, c, [this, &missing](int id, const TXmlAttribute* a) {
      for (int i = 0; i < kCount; ++i) {
        if (id != kWanted[i]) continue;
        if (!at[i]) {
          at[i] = a;
          --missing;
        }
        break;
      }
      return missing != 0;
    });
  }
};

int IntValue(const TXmlAttribute* a, int missing) {
  return a ? ParseDecimalInt(a->value(), a->value() + a->value_size()) : missing;
}

bool BoolValue(const TXmlAttribute* a) { return a && ParseBoolText(a->value(), a->value() + a->value_size()); }

float FloatValue(const TXmlAttribute* a) { return a ? std::strtof(a->value(), nullptr) : 0.0f; }

TUtf8Buffer TextValue(const TXmlAttribute* a, TXMLReadContext& c) {
  TUtf8Buffer text;
  if (a) text.AssignRange(a->value(), a->value() + a->value_size(), c.arena);
  return text;
}

TUtf8Buffer PathValue(const TXmlAttribute* a, TXMLReadContext& c) {
  TUtf8Buffer path = TextValue(a, c);
  if (path.IsSet()) ToForwardSlashes(path.Data());
  return path;
}

// A wide difference: right - left + 1 must not overflow for any ints.
int Extent(int low, int high) { return static_cast<int>(static_cast<int64_t>(high) - low + 1); }

void ReadPoint(const TXmlNode* node, int id, TXMLReadContext& c, TPoint& p) {
  const TFirstAttributes<XML_X, XML_Y> a(node, id, c);
  p.x = IntValue(a.at[0], -1);
  p.y = IntValue(a.at[1], -1);
}

void ReadRect(const TXmlNode* node, int id, TXMLReadContext& c, TRect& r) {
  const TFirstAttributes<XML_TOP, XML_LEFT, XML_BOTTOM, XML_RIGHT> a(node, id, c);
  const int top = IntValue(a.at[0], 0);
  const int left = IntValue(a.at[1], 0);
  const int bottom = IntValue(a.at[2], 0);
  const int right = IntValue(a.at[3], 0);
  r.x = left;
  r.y = top;
  if (right >= left) r.width = Extent(left, right);
  if (bottom >= top) r.height = Extent(top, bottom);
}

void ReadSpriteHead(const TXmlNode* node, int id, TXMLReadContext& c, TSprite& sprite) {
  const TFirstAttributes<XML_NAME, XML_PAUSE, XML_PATH> a(node, id, c);
  TUtf8Buffer name = TextValue(a.at[0], c);
  TUtf8Buffer path = PathValue(a.at[2], c);
  sprite.GetNameBuffer().AssignTaking(name);  // as SetName and SetPath store them
  sprite.SetPause(IntValue(a.at[1], 0));
  sprite.GetPathBuffer().AssignTaking(path);
  sprite.SetPosition(TPoint{0, 0});
}

// Filled in place and read member by member: a record handed back packed in
// registers is read from the stack before the stores of its parts have
// landed, which stalls each link.
struct TLinkAttributes {
  int objectId;
  int tableIndex;
  bool parent;
  bool any;
  TObjectKey Key() const { return TObjectKey(objectId, tableIndex); }
};

void ReadLinkAttributes(const TXmlNode* node, int id, TXMLReadContext& c, TLinkAttributes& l) {
  const TFirstAttributes<XML_ID, XML_TABLE_ID, XML_PARENT_LINK, XML_LINK_ANY> a(node, id, c);
  l.objectId = IntValue(a.at[0], -1);
  l.tableIndex = IntValue(a.at[1], -2);
  l.parent = BoolValue(a.at[2]);
  l.any = BoolValue(a.at[3]);
}

void SendProgress(TXMLReadContext& c, int tableIndex) {
  if (!c.progressTarget) return;
  QueueProgressEvent(c.progressTarget, LoadSaveProgressEvent(u"ProgressLoad%s", tableIndex, 1));
}

void SetError(TXMLReadContext& c) { c.error = true; }

// The attributes of an object element that are not fields: its header, and
// names that are not known.
bool IsObjectHeaderId(int id) {
  return id == -1 || id == XML_NAME || id == XML_ID || id == XML_ORDER || id == XML_LAST_MODIFIED;
}

// The structure's field of a schema id, or null.
const TFieldDescriptor* SchemaField(TXMLReadContext& c, int id) {
  if (id < 0 || id > kLastSchemaId || !c.names) return id <= kLastSchemaId ? c.structure->FindField(id) : nullptr;
  TXmlNameMemo::TFieldEntry& f = c.names->fields[id];
  if (f.structure != c.structure) {
    f.structure = c.structure;
    f.field = c.structure->FindField(id);
  }
  return f.field;
}

// One scalar field carried as an attribute of an object element: d is
// SchemaField(c, id). An attribute of no field gets the structure's warning.
void ReadFieldAttribute(const TFieldDescriptor* d, int id, const TXmlAttribute* a, TXMLReadContext& c) {
  if (!d) {
    c.structure->GetField(id);  // the structure's warning
    return;
  }
  uint8_t* storage = c.object ? c.object->FieldStorage(*d) : nullptr;
  if (!storage) return;
  // The most common kinds stored here, the rest as FieldValueParse reads them.
  if (d->kind == FK_INT) {
    StoreStored<int32_t>(storage, ParseDecimalInt(a->value(), a->value() + a->value_size()));
  } else if (d->kind == FK_BOOL) {
    StoreStored<bool>(storage, ParseBoolText(a->value(), a->value() + a->value_size()));
  } else {
    FieldValueParse(a->value(), a->value() + a->value_size(), d->kind, storage, c.arena);
  }
}

// The field attributes of an object element in document order, kept while
// its header is read: the object is made, or found, once its id is known.
class TObjectFieldAttributes {
 public:
  TObjectFieldAttributes() = default;
  TObjectFieldAttributes(const TObjectFieldAttributes&) = delete;
  TObjectFieldAttributes& operator=(const TObjectFieldAttributes&) = delete;

  void Add(const TFieldDescriptor* d, int id, const TXmlAttribute* a) {
    if (m_count < kInline) {
      m_inline[m_count] = TEntry{d, a, id};
    } else {
      m_more.push_back(TEntry{d, a, id});
    }
    ++m_count;
  }
  void Read(TXMLReadContext& c) const {
    for (int i = 0; i < m_count; ++i) {
      const TEntry& e = i < kInline ? m_inline[i] : m_more[static_cast<size_t>(i - kInline)];
      ReadFieldAttribute(e.field, e.id, e.attribute, c);
    }
  }

 private:
  struct TEntry {
    const TFieldDescriptor* field;
    const TXmlAttribute* attribute;
    int id;
  };
  static constexpr int kInline = 32;

  TEntry m_inline[kInline];
  std::vector<TEntry> m_more;  // the entries past the inline ones
  int m_count = 0;
};

// Any-object links and links to no object have nothing to point back from.
void RegisterLink(TXMLReadContext& c, const TLink& link) {
  if (link.IsAny() || link.target.IsEmpty() || !c.object) return;
  if (link.IsParent()) {
    c.registry->AddPendingParent(c.object->GetKey(), link.target, c.fieldId);
  } else {
    c.registry->AddBackLink(c.object->GetKey(), link.target, c.fieldId, false);
  }
}

// A link field's element (the opening one or a child that overwrites it).
void ReadLinkField(const TXmlNode* node, int id, TXMLReadContext& c) {
  TLinkAttributes l;
  ReadLinkAttributes(node, id, c, l);
  TLink link;
  {
    TValueRef<TLink> held = ValueAsLink(c.fieldStorage);
    if (c.isSavegame && !held->target.IsEmpty() && !held->IsParent()) {
      c.registry->RemoveBackLink(c.object->GetKey(), held->target, c.fieldId);
    }
    held->target = l.Key();
    held->fieldId = static_cast<int16_t>(c.fieldId);
    held->flags = static_cast<uint8_t>((l.parent ? TLink::kParent : 0) | (l.any ? TLink::kAny : 0));
    link = *held;
  }
  RegisterLink(c, link);
}

// The value carried by an element of the open field: the field's own element
// (opening) or one of its children (an item of a list).
void ReadFieldElement(const TXmlNode* node, int id, TXMLReadContext& c, bool opening) {
  uint8_t* s = c.fieldStorage;
  switch (c.fieldKind) {
    case FK_POINT: {
      TValueRef<TPoint> p = ValueAsPoint(s);
      ReadPoint(node, id, c, *p);
      break;
    }
    case FK_RECT: {
      TValueRef<TRect> r = ValueAsRect(s);
      ReadRect(node, id, c, *r);
      break;
    }
    case FK_LINK:
      ReadLinkField(node, id, c);
      break;
    case FK_SPRITE:
      if (opening) {
        TValueRef<TSprite> sprite = ValueAsSprite(s);
        ReadSpriteHead(node, id, c, *sprite);
        c.spriteNode = node;
        c.spriteIndex = -1;
        c.state = ReadSprite;
      }
      break;
    default:
      break;
  }
  if (opening) {
    if (c.fieldKind == FK_LINKLIST && c.isSavegame) {
      TValueRef<TLinkList> list = ValueAsLinkList(s);
      for (const TLink& old : *list) {
        if (!old.IsParent() && !old.IsAny()) c.registry->RemoveBackLink(c.object->GetKey(), old.target, c.fieldId);
      }
      list->Clear();
      ReleaseCachedLuaObject(c.object->GetKey(), c.fieldId);
    }
    return;
  }
  switch (c.fieldKind) {
    case FK_RECTLIST: {
      TRect r{0, 0, 0, 0};
      ReadRect(node, id, c, r);
      ValueAsRectList(s)->PushBack(r);
      break;
    }
    case FK_SPRITELIST: {
      TValueRef<TSpriteList> list = ValueAsSpriteList(s);
      list->PushBack(TSprite());
      ReadSpriteHead(node, id, c, (*list)[list->Size() - 1]);
      c.spriteIndex = static_cast<int>(list->Size() - 1);
      c.spriteNode = node;
      c.state = ReadSprite;
      break;
    }
    case FK_POINTLIST: {
      TPoint p;
      ReadPoint(node, id, c, p);
      ValueAsPointList(s)->PushBack(p);
      break;
    }
    case FK_STRINGLIST: {
      // The first attribute that is a text or a path.
      TUtf8Buffer text;
      VisitAttributes(node, id, c, [&text, &c](int aid, const TXmlAttribute* a) {
        if (aid != XML_TEXT && aid != XML_PATH) return true;
        text.AssignRange(a->value(), a->value() + a->value_size(), c.arena);
        return false;
      });
      ValueAsStringList(s)->PushBack(std::move(text));
      break;
    }
    case FK_INTLIST:
      ValueAsIntList(s)->PushBack(IntValue(TFirstAttributes<XML_INT>(node, id, c).at[0], 0));
      break;
    case FK_PATHLIST:
      ValueAsPathList(s)->PushBack(PathValue(TFirstAttributes<XML_PATH>(node, id, c).at[0], c));
      break;
    case FK_FLOATLIST:
      ValueAsFloatList(s)->PushBack(FloatValue(TFirstAttributes<XML_FLOAT>(node, id, c).at[0]));
      break;
    case FK_LINKLIST: {
      TLinkAttributes l;
      ReadLinkAttributes(node, id, c, l);
      TLink link = l.any ? TLink::TLinkAny(true) : TLink(l.Key(), c.fieldId, l.parent);
      ValueAsLinkList(s)->PushBack(link);
      break;
    }
    case FK_TEXTLIST: {
      TTextEntry entry;
      entry.languageId = -1;
      const TFirstAttributes<kTextNameId, XML_TEXT_UPPER, XML_PATH, XML_INT> a(node, id, c);
      const TXmlAttribute* text = a.at[0] ? a.at[0] : a.at[1];
      if (text) entry.text.AssignRange(text->value(), text->value() + text->value_size(), c.arena);
      entry.soundFile = TextValue(a.at[2], c);
      entry.languageId = IntValue(a.at[3], -1);
      ValueAsTextList(s)->PushBack(std::move(entry));
      break;
    }
    case FK_BOOLLIST: {
      const TXmlAttribute* a = TFirstAttributes<XML_VALUE>(node, id, c).at[0];
      const bool value = a && a->value_size() == 1 && a->value()[0] == 'T';
      ValueAsBoolList(s)->PushBack(value);
      break;
    }
    default:
      break;
  }
}

int CountChildElements(const TXmlNode* node) {
  int n = 0;
  for (const TXmlNode* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) ++n;
  }
  return n;
}

void ReserveList(TXMLReadContext& c, int count) {
  uint8_t* s = c.fieldStorage;
  const size_t n = static_cast<size_t>(count);
  switch (c.fieldKind) {
    case FK_RECTLIST: { TValueRef<TRectList> l = ValueAsRectList(s); l->Reserve(l->Size() + n); break; }
    case FK_SPRITELIST: { TValueRef<TSpriteList> l = ValueAsSpriteList(s); l->Reserve(l->Size() + n); break; }
    case FK_POINTLIST: { TValueRef<TPointList> l = ValueAsPointList(s); l->Reserve(l->Size() + n); break; }
    case FK_STRINGLIST:
    case FK_PATHLIST: { TValueRef<TStringList> l = ValueAsStringList(s); l->Reserve(l->Size() + n); break; }
    case FK_INTLIST: { TValueRef<TIntList> l = ValueAsIntList(s); l->Reserve(l->Size() + n); break; }
    case FK_FLOATLIST: { TValueRef<TFloatList> l = ValueAsFloatList(s); l->Reserve(l->Size() + n); break; }
    case FK_LINKLIST: { TValueRef<TLinkList> l = ValueAsLinkList(s); l->Reserve(l->Size() + n); break; }
    case FK_TEXTLIST: { TValueRef<TTextList> l = ValueAsTextList(s); l->Reserve(l->Size() + n); break; }
    default: break;  // bool lists grow by words as they are filled
  }
}

void CloseField(TXMLReadContext& c) {
  if (c.fieldKind == FK_LINKLIST && c.fieldStorage && c.object) {
    // A look at the list without taking it over: registering a link touches
    // only the registry's lists, never this one.
    const TLinkList links = LoadStored<TLinkList>(c.fieldStorage);
    for (const TLink& link : links) RegisterLink(c, link);
  }
  c.fieldNode = nullptr;
  c.fieldId = -1;
  c.fieldKind = -1;
  c.fieldStorage = nullptr;
  c.spriteNode = nullptr;
  c.spriteIndex = -1;
}

// Savegames name the three tables of active objects and their objects apart.
int SavegameTableName(const WString& name, int& id) {
  if (name == u"TextsSave") return id = 532, 24;
  if (name == u"ActionsSave") return id = 534, 25;
  if (name == u"AnimationsSave") return id = 536, 26;
  return -2;
}
int SavegameObjectName(const WString& name) {
  if (name == u"TextSave") return 531;
  if (name == u"ActionSave") return 533;
  if (name == u"AnimationSave") return 535;
  return -1;
}

void ReadRootElement(const TXmlNode* node, int id, TXMLReadContext& c, bool& stopLevel) {
  if (id != c.expectedRootId) {
    LOG_ERR(u"%sExpected tag %s but found %s", kPrefix, GetXmlNameW(c.expectedRootId), NodeName(node));
    SetError(c);
    stopLevel = true;
    return;
  }
  const TFirstAttributes<XML_VERSION, XML_PROJECT_TYPE, XML_REVISION> attributes(node, id, c);
  const TXmlAttribute* versionAttribute = attributes.at[0];
  const int projectType = IntValue(attributes.at[1], -1);
  const int revision = IntValue(attributes.at[2], -1);
  if (!versionAttribute) {
    LOG_ERR(u"%sMissing file version.", kPrefix);
    SetError(c);
    return;
  }
  const int version =
      ParseDecimalInt(versionAttribute->value(), versionAttribute->value() + versionAttribute->value_size());
  if (c.versionOut) *c.versionOut = static_cast<unsigned>(version);
  if (version != kDataFormatVersion) {
    c.registry->SetupSchema(version);
    if (c.names) c.names->ForgetFields();
    if (TCorvantineObject* game = c.registry->GetGameObject()) game->CreateExtraBlock();
    if (c.isSavegame) c.registry->AllocateExtraBlocks();
  }
  if (!c.isSavegame) {
    c.registry->SetProjectType(projectType);
    c.registry->SetRevision(revision);
  }
  c.state = ReadTables;
}

void ReadGameElement(const TXmlNode* node, int id, TXMLReadContext& c) {
  SendProgress(c, -1);
  c.object = c.registry->GetGameObject();
  c.structure = c.object ? c.object->GetStructure() : nullptr;
  c.table = nullptr;
  if (!c.skip) {
    if (!c.structure) {
      LOG_ERR(u"%sCould not find type group for game object.", kPrefix);
      SetError(c);
      c.object = nullptr;
    } else {
      // The fields in one pass; the first stamp counts.
      const TXmlAttribute* stampAttribute = nullptr;
      VisitAttributes(node, id, c, [&c, &stampAttribute](int aid, const TXmlAttribute* a) {
        if (!IsObjectHeaderId(aid)) {
          ReadFieldAttribute(SchemaField(c, aid), aid, a, c);
        } else if (aid == XML_LAST_MODIFIED && !stampAttribute) {
          stampAttribute = a;
        }
        return true;
      });
      const int stamp = IntValue(stampAttribute, -1);
      if (c.pass != TLoadPass::Rest) c.object->SetLoadedHeader(1, 1, stamp, TUtf8Buffer());
    }
  }
  c.objectNode = node;
  c.objectElementId = id;
  c.state = ReadFields;
}

void ReadTableElement(const TXmlNode* node, int id, TXMLReadContext& c) {
  int index = c.registry->GetTableIndexById(id, true);
  if (c.isSavegame && index == -2) {
    int savedId = id;
    const int savedIndex = SavegameTableName(NodeName(node), savedId);
    if (savedIndex != -2) {
      index = savedIndex;
      id = savedId;
    }
  }
  SendProgress(c, index);
  c.tableNode = node;
  c.tableElementId = id;
  const bool passedOver = (c.pass == TLoadPass::First && index != kLoadingsTableIndex) ||
                          (c.pass == TLoadPass::Rest && index == kLoadingsTableIndex);
  if (passedOver) {
    c.skip = true;
    c.state = ReadObjects;
    return;
  }
  // A table that cannot be read is passed over as a whole, so that its
  // objects are not taken for tables.
  auto refuse = [&c]() {
    SetError(c);
    c.skip = true;
    c.state = ReadObjects;
  };
  TTable* table = c.registry->GetTable(index);
  if (!table) {
    LOG_ERR(u"%sFailed to get table %s (identifier %d).", kPrefix, NodeName(node), index);
    refuse();
    return;
  }
  const TFirstAttributes<XML_TABLE_ID, XML_VERSIONED_ID> attributes(node, id, c);
  const int tableId = IntValue(attributes.at[0], -2);
  const int versionedId = IntValue(attributes.at[1], -1);
  if (tableId != index) {
    LOG_ERR(u"%sTable %s has invalid identifier. Expected identifier %d but found %d.", kPrefix,
            table->GetEnumName(), index, tableId);
    refuse();
    return;
  }
  if (c.runTimeNode && table->IsSavegameOnly()) {
    LOG_ERR(u"%sTable %s holds no objects made at run time.", kPrefix, table->GetEnumName());
    refuse();
    return;
  }
  if (!c.isSavegame) table->SetVersionedId(versionedId);
  c.table = table;
  c.structure = table->GetStructure();
  if (!c.structure) {
    LOG_ERR(u"%sCould not find type group for table %s", kPrefix, table->GetEnumName());
    refuse();
    return;
  }
  c.state = ReadObjects;
}

// Whether an attribute from a on names a header field. Only the header
// fields' own names, and names of the "T<id>" form, can: the names' lengths
// pass the others over without a lookup.
bool HeaderAttributeFollows(const TXmlAttribute* a) {
  static const size_t kLengths[] = {std::strlen(GetXmlName(XML_NAME)), std::strlen(GetXmlName(XML_ID)),
                                    std::strlen(GetXmlName(XML_ORDER)), std::strlen(GetXmlName(XML_LAST_MODIFIED))};
  for (; a; a = a->next_attribute()) {
    const size_t n = a->name_size();
    const char* name = a->name();
    const bool numbered = n >= 3 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9';
    if (!numbered && n != kLengths[0] && n != kLengths[1] && n != kLengths[2] && n != kLengths[3]) continue;
    const int id = XmlNameToId(name, n);
    if (id != -1 && IsObjectHeaderId(id)) return true;
  }
  return false;
}

// The element of a savegame's objects made at run time, and the attributes
// of such an object that no field has: its parent and whether it is
// temporary.
constexpr const char kRunTimeObjectsName[] = "RunTimeObjects";

bool NamedRunTimeObjects(const TXmlNode* node) {
  constexpr size_t n = sizeof(kRunTimeObjectsName) - 1;
  return node->type() == rapidxml::node_element && node->name_size() == n &&
         std::memcmp(node->name(), kRunTimeObjectsName, n) == 0;
}

int NamedIntAttribute(const TXmlNode* node, const char* name, int missing) {
  const size_t n = std::strlen(name);
  for (const TXmlAttribute* a = node->first_attribute(); a; a = a->next_attribute()) {
    if (a->name_size() == n && std::memcmp(a->name(), name, n) == 0) return IntValue(a, missing);
  }
  return missing;
}

// Whether every object of a "RunTimeObjects" element can have its id: free,
// or held by an object made at run time too (a load in the same player). A
// game file that changed since the save may hold one of them in its own
// data; the text form has no way to move it, and nothing is read.
bool RunTimeIdsAreFree(const TXmlNode* element, TXMLReadContext& c) {
  for (const TXmlNode* t = element->first_node(); t; t = t->next_sibling()) {
    if (t->type() != rapidxml::node_element) continue;
    TTable* table = c.registry->GetTable(c.registry->GetTableIndexById(XmlNameToId(t->name(), t->name_size()), false));
    if (!table) continue;  // reported when the table is read
    for (const TXmlNode* o = t->first_node(); o; o = o->next_sibling()) {
      if (o->type() != rapidxml::node_element) continue;
      const TObjectKey key(NamedIntAttribute(o, GetXmlName(XML_ID), -1), table->GetIndex());
      const TCorvantineObject* held = table->FindObject(key);
      if (held && !held->IsMadeAtRunTime()) {
        LOG_ERR(u"%sThe game data has object %d of table %d, which was made while the game ran when it was saved.",
                kPrefix, key.objectId, key.tableIndex);
        return false;
      }
    }
  }
  return true;
}

// An object of the "RunTimeObjects" element: made under its id when that is
// free, filled again when the object holding it was made at run time too.
TCorvantineObject* RestoreRunTimeObject(const TXmlNode* node, TXMLReadContext& c, int objectId, int order, int stamp,
                                        const TXmlAttribute* nameAttribute) {
  const int index = c.table->GetIndex();
  if (objectId < 0 || objectId > kMaxObjectId) {
    LOG_ERR(u"%sObject made at run time with invalid id %d in table %d.", kPrefix, objectId, index);
    SetError(c);
    return nullptr;
  }
  const TObjectKey key(objectId, index);
  TRestoredObject restored;
  restored.parent = TObjectKey(NamedIntAttribute(node, "parentId", -1), NamedIntAttribute(node, "parentTableId", -1));
  restored.parentField = NamedIntAttribute(node, "parentField", -1);
  TCorvantineObject* object = c.table->FindObject(key);
  if (!object) {
    object = c.table->AddLoadedObject(objectId, order, stamp, TextValue(nameAttribute, c));
  } else if (object->IsMadeAtRunTime()) {
    restored.formerParent = object->GetParentKey();
    restored.formerParentField = object->GetParentFieldId();
    object->SetOrder(order);
    object->SetLastModified(stamp);
    object->SetName(TextValue(nameAttribute, c));
  } else {
    return nullptr;  // RunTimeIdsAreFree has refused the element
  }
  if (!object) return nullptr;
  object->SetMadeAtRunTime(true);
  object->SetTemporary(NamedIntAttribute(node, "temporary", 0) != 0);
  object->SetParentKey(restored.parent);
  object->SetParentFieldId(restored.parentField);
  restored.object = TCorObjRef(object);
  if (c.restored) c.restored->push_back(restored);
  c.registry->AddRestoredRunTimeKey(key, key);
  return object;
}

void ReadObjectElement(const TXmlNode* node, int id, TXMLReadContext& c) {
  if (c.objectNode) return;
  c.objectNode = node;
  c.objectElementId = id;
  // The header's last attributes count. The writer puts the header first:
  // once the first field attribute is met with no header attribute after
  // it, the object is made (or found) and each field's value goes straight
  // into its storage as it is read. Otherwise the field attributes wait for
  // the object. Either way values and warnings come in document order,
  // after the object's own lines.
  const TXmlAttribute* nameAttribute = nullptr;
  int objectId = -1, order = -1, stamp = -1;
  TObjectFieldAttributes fields;
  bool streaming = false;
  auto header = [&](int aid, const TXmlAttribute* a) {
    if (aid == XML_NAME) {
      nameAttribute = a;
    } else if (aid != -1) {
      const int value = IntValue(a, 0);
      if (aid == XML_ID) objectId = value;
      else if (aid == XML_ORDER) order = value;
      else stamp = value;
    }
  };
  auto makeObject = [&]() {
    TCorvantineObject* object = nullptr;
    if (c.runTimeNode) {
      object = RestoreRunTimeObject(node, c, objectId, order, stamp, nameAttribute);
    } else if (!c.isSavegame || c.table->IsSavegameOnly()) {
      object = c.table->AddLoadedObject(objectId, order, stamp, TextValue(nameAttribute, c));
    } else {
      object = c.registry->FindObject(TObjectKey(objectId, c.table->GetIndex()));
    }
    c.object = object;
  };
  bool decided = false;
  VisitAttributes(node, id, c, [&](int aid, const TXmlAttribute* a) {
    if (IsObjectHeaderId(aid)) {
      header(aid, a);
      return true;
    }
    if (!decided) {
      decided = true;
      streaming = !HeaderAttributeFollows(a->next_attribute());
      if (streaming) makeObject();
    }
    if (!streaming) {
      fields.Add(SchemaField(c, aid), aid, a);
    } else if (c.object) {
      ReadFieldAttribute(SchemaField(c, aid), aid, a, c);
    }
    return true;
  });
  if (!streaming) {
    makeObject();
    if (c.object) fields.Read(c);
  }
  c.state = ReadFields;
}

// Returns false when the element and its children are to be passed over.
bool ReadFieldsElement(const TXmlNode* node, int id, TXMLReadContext& c) {
  if (!c.object) {
    if (!c.fieldNode) {
      c.fieldNode = node;
      c.fieldId = id;
      c.fieldKind = -1;
      c.fieldStorage = nullptr;
    }
    return true;
  }
  if (!c.fieldNode) {
    const TFieldDescriptor* d = id >= 0 ? SchemaField(c, id) : nullptr;
    if (!d) {
      c.structure->GetField(id);  // the structure's warning
      return false;
    }
    uint8_t* storage = c.object->FieldStorage(*d);
    if (!storage || !IsValidFieldKind(d->kind)) return false;
    c.fieldNode = node;
    c.fieldId = id;
    c.fieldKind = d->kind;
    c.fieldStorage = storage;
    ReadFieldElement(node, id, c, true);
    if (IsListKind(c.fieldKind)) {
      const int children = CountChildElements(node);
      if (children > 0) ReserveList(c, children);
    }
  } else if (c.fieldStorage) {
    ReadFieldElement(node, id, c, false);
  }
  return true;
}

void ReadSpriteChild(const TXmlNode* node, int id, TXMLReadContext& c) {
  if (id == XML_POSITION) {
    const TFirstAttributes<XML_X, XML_Y> attributes(node, id, c);
    TPoint p{IntValue(attributes.at[0], 0), IntValue(attributes.at[1], 0)};
    if (c.spriteIndex < 0) {
      ValueAsSprite(c.fieldStorage)->SetPosition(p);
    } else {
      TValueRef<TSpriteList> list = ValueAsSpriteList(c.fieldStorage);
      if (static_cast<size_t>(c.spriteIndex) < list->Size()) (*list)[static_cast<size_t>(c.spriteIndex)].SetPosition(p);
    }
  } else if (id != XML_CUTTING && id != XML_TRANSPARENT) {
    LOG_ERR(u"%sFailed to read sprite. Expected tag %s but found %s.", kPrefix, GetXmlNameW(XML_POSITION),
            NodeName(node));
    SetError(c);
  }
}

void EndElement(const TXmlNode* node, int id, TXMLReadContext& c) {
  switch (c.state) {
    case ReadObjects:
      if (node == c.tableNode) {
        if (c.objectNode) {
          SetError(c);
          return;
        }
        c.state = ReadTables;
        c.skip = false;
        c.table = nullptr;
        c.structure = nullptr;
        c.tableNode = nullptr;
        c.tableElementId = -1;
      } else if (!c.skip) {
        const bool objectOpen = c.objectNode != nullptr;
        const int expected = objectOpen ? c.objectElementId : c.tableElementId;
        LOG_ERR(u"%sFound invalid end tag. Excepted %s (id: %d) but found %s (id: %d).", kPrefix,
                GetXmlNameW(expected), expected, NodeName(node), id);
        SetError(c);
      }
      break;
    case ReadFields:
      if (node == c.fieldNode) {
        if (!c.skip) CloseField(c);
      } else if (node == c.objectNode) {
        const bool inTable = c.table != nullptr;
        if (c.object && !c.skip && !c.isSavegame && c.structure) c.structure->CallReadyHook(c.object);
        if (inTable) {
          // The next id is one past the object's; INT_MAX has no successor.
          if (c.object && c.object->GetKey().objectId < INT32_MAX) c.table->RaiseNextId(c.object->GetKey().objectId);
          c.state = ReadObjects;
        } else {
          c.skip = false;
          c.structure = nullptr;
          c.state = ReadTables;
        }
        c.object = nullptr;
        c.objectNode = nullptr;
        c.objectElementId = -1;
      }
      break;
    case ReadSprite:
      if (node == c.spriteNode) {
        const bool spriteField = c.spriteNode == c.fieldNode;
        c.spriteNode = nullptr;
        c.spriteIndex = -1;
        c.state = ReadFields;
        if (spriteField) CloseField(c);
      } else if (id != XML_POSITION && id != XML_CUTTING) {
        LOG_ERR(u"%sFound invalid end tag. Excepted %s (id: %d) or %s (id: %d) but found %s (id: %d).", kPrefix,
                GetXmlNameW(XML_POSITION), static_cast<int>(XML_POSITION), GetXmlNameW(c.fieldId), c.fieldId,
                NodeName(node), id);
        SetError(c);
      }
      break;
    default:
      break;
  }
}

void ReadNodes(const TXmlNode* node, int parentId, TXMLReadContext& c);

// One element at the place given for its name: returns false when the walk
// of this level ends. nameId becomes the id of its name as looked up.
bool ReadElement(const TXmlNode* node, size_t place, int& nameId, TXMLReadContext& c) {
  if (c.skip) return false;
  if (c.names) c.names->Ahead(node);
  int id = -1;
  if (node->type() == rapidxml::node_element) id = ElementNameId(c, place, node);
  nameId = id;
  if (id == -1 && c.isSavegame && c.state == ReadObjects) id = SavegameObjectName(NodeName(node));
  if (id == -1 && c.isSavegame && c.state == ReadTables) {
    int savedId = -1;
    if (SavegameTableName(NodeName(node), savedId) != -2) id = savedId;
  }
  // A savegame's objects made at run time: tables as below the root.
  if (id == -1 && c.isSavegame && c.state == ReadTables && !c.runTimeNode && NamedRunTimeObjects(node)) {
    if (c.pass != TLoadPass::First && node->first_node()) {
      if (!RunTimeIdsAreFree(node, c)) {
        SetError(c);
        c.skip = true;  // nothing more is read
        return false;
      }
      c.runTimeNode = node;
      ++c.depth;
      ReadNodes(node->first_node(), -1, c);
      --c.depth;
      c.runTimeNode = nullptr;
    }
    return true;
  }
  // Object elements and the items of a field are not named by anything the
  // reader compares; every other element must have a known name. An unknown
  // element is passed over with its children, and its siblings are read.
  const bool nameCompared = node->type() != rapidxml::node_element ||
                            !(c.state == ReadObjects || c.state == ReadSprite ||
                              (c.state == ReadFields && c.fieldNode != nullptr));
  if (id == -1 && nameCompared) {
    LOG_ERR(u"%sFound unknown tag: %s.", kPrefix, NodeName(node));
    return true;
  }
  if (c.depth >= kMaxProjectElementDepth) {
    LOG_ERR(u"%sElements are nested deeper than %d levels.", kPrefix, kMaxProjectElementDepth);
    SetError(c);
    return true;
  }

  bool visitChildren = true;
  bool stopLevel = false;
  switch (c.state) {
    case ReadRoot:
      ReadRootElement(node, id, c, stopLevel);
      if (stopLevel) return false;
      break;
    case ReadTables:
      if (id == kGameElementId || id == XML_CLIPBOARD) {
        if (c.pass == TLoadPass::Rest) c.skip = true;
        ReadGameElement(node, id, c);
      } else {
        ReadTableElement(node, id, c);
      }
      break;
    case ReadGame:
      ReadGameElement(node, id, c);
      break;
    case ReadObjects:
      if (!c.skip) ReadObjectElement(node, id, c);
      break;
    case ReadFields:
      if (!c.skip) visitChildren = ReadFieldsElement(node, id, c);
      break;
    case ReadSprite:
      ReadSpriteChild(node, id, c);
      break;
    default:
      LOG_ERR(u"%sInvalid parser state.", kPrefix);
      SetError(c);
      break;
  }

  if (visitChildren && node->first_node()) {
    ++c.depth;
    ReadNodes(node->first_node(), nameId, c);
    --c.depth;
  }
  EndElement(node, id, c);
  return true;
}

void ReadNodes(const TXmlNode* node, int parentId, TXMLReadContext& c) {
  size_t place = TXmlNameMemo::FirstUnder(parentId);
  for (const TXmlNode* n = node; n; n = n->next_sibling()) {
    int nameId = -1;
    if (!ReadElement(n, place, nameId, c)) return;
    place = TXmlNameMemo::AfterSibling(nameId);
  }
}

}  // namespace

void ReadProjectXmlNode(const TXmlNode* node, TXMLReadContext& context) {
  // The outermost call keeps the names met for the whole walk; the walk
  // rewrites link lists in place, so no remembered highest order survives it.
  std::unique_ptr<TXmlNameMemo> names;
  std::unique_ptr<TUtf8Arena> arena;
  if (!context.names) {
    names = std::make_unique<TXmlNameMemo>();
    context.names = names.get();
    ForgetAllLinkedOrders();
  }
  if (!context.arena) {
    arena = std::make_unique<TUtf8Arena>();
    context.arena = arena.get();
  }
  std::vector<TRestoredObject> restored;
  const bool outermost = context.restored == nullptr;
  if (outermost) context.restored = &restored;
  ReadNodes(node, -1, context);
  if (outermost) {
    context.restored = nullptr;
    if (context.registry) ReturnRestoredObjectsToParents(*context.registry, restored);
  }
  if (arena) context.arena = nullptr;
  if (names) {
    context.names = nullptr;
    ForgetAllLinkedOrders();
  }
}
