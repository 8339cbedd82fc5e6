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
// quarter full. A name's home slot comes from its length and its first and
// last eight bytes (two loads, whatever its length), which tell the format's
// and the schema's names apart nearly always; the slot's name is then
// compared in full. No name is hashed byte by byte.
class TNameTable {
 public:
  int Find(const char* name, size_t length) const {
    if (m_slots.empty()) return -1;
    for (size_t i = Home(name, length);; i = (i + 1) & m_mask) {
      const TSlot& slot = m_slots[i];
      if (!slot.name) return -1;
      if (slot.length == length && std::memcmp(slot.name, name, length) == 0) return slot.id;
    }
  }
  // A name put again takes the new id.
  void Put(const char* name, int id) {
    const size_t length = std::strlen(name);
    if ((m_count + 1) * 4 > m_slots.size()) Grow();
    size_t i = Home(name, length);
    for (; m_slots[i].name; i = (i + 1) & m_mask) {
      if (m_slots[i].length == length && std::memcmp(m_slots[i].name, name, length) == 0) {
        m_slots[i].id = id;
        return;
      }
    }
    m_slots[i] = TSlot{name, length, id};
    ++m_count;
  }
  void Clear() {
    m_slots.clear();
    m_count = 0;
    m_mask = 0;
  }

 private:
  struct TSlot {
    const char* name = nullptr;
    size_t length = 0;
    int id = -1;
  };

  template <class T>
  static T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // Fixed-size loads only (overlapping for short names): no byte loop.
  size_t Home(const char* name, size_t length) const {
    uint64_t head = 0;
    uint64_t tail = 0;
    if (length >= 8) {
      head = Load<uint64_t>(name);
      tail = Load<uint64_t>(name + length - 8);
    } else if (length >= 4) {
      head = Load<uint32_t>(name);
      tail = Load<uint32_t>(name + length - 4);
    } else if (length > 0) {
      head = static_cast<unsigned char>(name[0]) | (uint64_t{static_cast<unsigned char>(name[length / 2])} << 8);
      tail = static_cast<unsigned char>(name[length - 1]);
    }
    const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
    return static_cast<size_t>((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull >> 32) & m_mask;
  }
  void Grow() {
    std::vector<TSlot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 1024 : old.size() * 2);
    m_mask = m_slots.size() - 1;
    for (const TSlot& slot : old) {
      if (!slot.name) continue;
      size_t i = Home(slot.name, slot.length);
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

  TXmlNameRegistry() { names.reserve(1000); }
};

TXmlNameRegistry& Registry() {
  static TXmlNameRegistry registry;
  return registry;
}

// Built before the program's entry (and safely on an earlier first use).
[[maybe_unused]] TXmlNameRegistry& g_xmlNameRegistryAtStartup = Registry();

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
