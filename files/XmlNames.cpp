// The XML name registry: names by id and ids by name, the format's own
// names, and the checks on every registration.
#include "files/XmlNames.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "files/XmlReading.h"

namespace {

// The ids by name: open addressing over a power-of-two table kept at most a
// quarter full. A name is summed up by its length and two words, its first
// and last eight bytes (overlapping halves of four for shorter names, three
// of its bytes below four): fixed loads, whatever its length. The words give
// the home slot and, for names of up to sixteen bytes, which cover the whole
// name, are the comparison itself; longer names compare their middle too.
// No name is hashed byte by byte.
class TNameTable {
 public:
  int Find(const char* name, size_t length) const {
    if (m_slots.empty()) return -1;
    const TShape shape = ShapeOf(name, length);
    for (size_t i = Home(shape); ; i = (i + 1) & m_mask) {
      const TSlot& slot = m_slots[i];
      if (!slot.name) return -1;
      if (Same(slot, shape, name)) return slot.id;
    }
  }
  // A name put again takes the new id.
  void Put(const char* name, int id) {
    const TShape shape = ShapeOf(name, std::strlen(name));
    if ((m_count + 1) * 4 > m_slots.size()) Grow();
    size_t i = Home(shape);
    for (; m_slots[i].name; i = (i + 1) & m_mask) {
      if (Same(m_slots[i], shape, name)) {
        m_slots[i].id = id;
        return;
      }
    }
    m_slots[i] = TSlot{shape, name, id};
    ++m_count;
  }
  void Clear() {
    m_slots.clear();
    m_count = 0;
    m_mask = 0;
  }

 private:
  struct TShape {
    uint64_t head = 0;
    uint64_t tail = 0;
    size_t length = 0;
  };
  struct TSlot {
    TShape shape;
    const char* name = nullptr;
    int id = -1;
  };

  template <class T>
  static T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static TShape ShapeOf(const char* name, size_t length) {
    TShape shape;
    shape.length = length;
    if (length >= 8) {
      shape.head = Load<uint64_t>(name);
      shape.tail = Load<uint64_t>(name + length - 8);
    } else if (length >= 4) {
      shape.head = Load<uint32_t>(name);
      shape.tail = Load<uint32_t>(name + length - 4);
    } else if (length > 0) {
      shape.head = static_cast<unsigned char>(name[0]) | (uint64_t{static_cast<unsigned char>(name[length / 2])} << 8);
      shape.tail = static_cast<unsigned char>(name[length - 1]);
    }
    return shape;
  }
  static bool Same(const TSlot& slot, const TShape& shape, const char* name) {
    if (slot.shape.length != shape.length || slot.shape.head != shape.head || slot.shape.tail != shape.tail) {
      return false;
    }
    return shape.length <= 16 || std::memcmp(slot.name + 8, name + 8, shape.length - 16) == 0;
  }
  size_t Home(const TShape& shape) const {
    const uint64_t mixed = (shape.head * 0x9E3779B97F4A7C15ull) ^ (shape.tail * 0xC2B2AE3D27D4EB4Full) ^ shape.length;
    return static_cast<size_t>((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull >> 32) & m_mask;
  }
  void Grow() {
    std::vector<TSlot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 1024 : old.size() * 2);
    m_mask = m_slots.size() - 1;
    for (const TSlot& slot : old) {
      if (!slot.name) continue;
      size_t i = Home(slot.shape);
      while (m_slots[i].name) i = (i + 1) & m_mask;
      m_slots[i] = slot;
    }
  }

  std::vector<TSlot> m_slots;
  size_t m_count = 0;
  size_t m_mask = 0;
};

struct TXmlNameRegistry {
  std::vector<const char*> names;  // id N is entry N - 1
  TNameTable ids;                  // the registered literals themselves
  bool formatNamesDone = false;
};

// Constant-initialised: ready before any code runs, and a lookup needs no
// guard of a first use.
constinit TXmlNameRegistry g_xmlNames;

TXmlNameRegistry& Registry() { return g_xmlNames; }


const char* const kFormatNames[] = {
    "x",           "y",           "top",         "left",      "bottom",        "right",
    "path",        "position",    "cutting",     "transparent", "areaInFront", "name",
    "id",          "order",       "Link",        "Links",     "version",       "newId",
    "tableId",     "field",       "parentLink",  "rect",      "motiv",         "point",
    "string",      "text",        "int",         "standing",  "sprite",        "spritepart",
    "spriteparts", "pause",       "SaveGame",    "float",     "SavedObject",   "LinkAny",
    "Clipboard",   "ClipboardObjects", "type",   "Structures", "Structure",    "Attribute",
    "Field",       "value",       "ValidLinks",  "tablecount", "ObjFilter",    "ObjFilterPair",
    "ObjFilterArray", "Transparency", "TranspColor", "versionedId", "projectType", "revision",
    "lastModified", "ClipboardParentTable", "ClipboardParentField", "Text",
};
static_assert(sizeof(kFormatNames) / sizeof(kFormatNames[0]) == XML_LAST_FORMAT_NAME);

}  // namespace

bool AddXMLName(const char* name, int id) {
  TXmlNameRegistry& r = Registry();
  if (name == nullptr || id != static_cast<int>(r.names.size()) + 1) {
    LOG_ERR(u"AddXMLName failed: %s", MakeWideString(name ? name : ""));
    return false;
  }
  r.names.push_back(name);
  r.ids.Put(name, id);
  return true;
}

void RegisterXMLFormatNames() {
  TXmlNameRegistry& r = Registry();
  if (r.formatNamesDone) return;
  r.formatNamesDone = true;
  int id = 1;
  for (const char* name : kFormatNames) AddXMLName(name, id++);
  for (; id <= XML_LAST_PLACEHOLDER; ++id) AddXMLName("DSunused", id);
}

int RegisteredXmlNameCount() { return static_cast<int>(Registry().names.size()); }

const char* GetXmlName(int id) {
  const TXmlNameRegistry& r = Registry();
  if (id <= 0 || id > static_cast<int>(r.names.size())) return "";
  return r.names[static_cast<size_t>(id - 1)];
}

WString GetXmlNameW(int id) { return MakeWideString(GetXmlName(id)); }

int XmlNameToId(const char* name, size_t length) {
  if (name == nullptr) return -1;
  if (length >= 3 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9') {
    return ParseDecimalInt(name + 1, name + length);
  }
  return Registry().ids.Find(name, length);
}

int XmlNameToId(const char* name) { return name ? XmlNameToId(name, std::strlen(name)) : -1; }

int XmlNameToIdW(const WString& name) {
  const std::string utf8 = WStringToUtf8(name);
  return Registry().ids.Find(utf8.data(), utf8.size());
}

void ResetXmlNamesForTest() {
  TXmlNameRegistry& r = Registry();
  r.names.clear();
  r.ids.Clear();
  r.formatNamesDone = false;
}
