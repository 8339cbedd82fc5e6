// The XML name registry: names by id and ids by name, the format's own
// names, and the checks on every registration.
#include "files/XmlNames.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "files/XmlReading.h"

namespace {

struct TXmlNameRegistry {
  std::vector<const char*> names;                    // id N is entry N - 1
  std::unordered_map<std::string_view, int> ids;     // views of the registered literals
  bool formatNamesDone = false;

  TXmlNameRegistry() {
    names.reserve(1000);
    ids.reserve(1024);
  }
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
  r.ids[std::string_view(name)] = id;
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
  const TXmlNameRegistry& r = Registry();
  auto it = r.ids.find(std::string_view(name, length));
  return it == r.ids.end() ? -1 : it->second;
}

int XmlNameToId(const char* name) { return name ? XmlNameToId(name, std::strlen(name)) : -1; }

int XmlNameToIdW(const WString& name) {
  std::string utf8 = WStringToUtf8(name);
  const TXmlNameRegistry& r = Registry();
  auto it = r.ids.find(std::string_view(utf8));
  return it == r.ids.end() ? -1 : it->second;
}

void ResetXmlNamesForTest() {
  TXmlNameRegistry& r = Registry();
  r.names.clear();
  r.ids.clear();
  r.formatNamesDone = false;
}
