// Reading a property-list colour theme into the skin's named script colours.
#include "ui/text/EditorTheme.h"

#include <cstring>
#include <initializer_list>

#include "base/File.h"
#include "base/Geometry.h"
#include "base/Log.h"
#include "base/WString.h"
#include "files/XmlReading.h"
#include "ui/skin/Skin.h"

namespace {

// What a scope entry without a "foreground" gives its names.
inline constexpr uint32_t kScopeDefault = 0xCCCCCC;
// "scope": the background this far toward the foreground.
inline constexpr float kScopeBlend = 0.15f;

// The names the foreground of the global settings sets: it is the default
// of every token class.
const std::initializer_list<const char*> kForegroundNames = {
    "foreground", "autocompletefg", "comment", "string",       "keyword",       "numeric",  "unknown", "field",
    "knownglobal", "operator",      "upvalue", "error",        "invisibles",    "lineHighlight", "selection"};

bool IsNamed(const TXmlNode* node, const char* name) {
  return node->name_size() == std::strlen(name) && std::memcmp(node->name(), name, node->name_size()) == 0;
}

// The first child element (of that name, when given) and the next sibling
// element: text between elements is no entry.
const TXmlNode* FirstElement(const TXmlNode* parent, const char* name = nullptr) {
  for (const TXmlNode* n = parent->first_node(); n != nullptr; n = n->next_sibling()) {
    if (n->type() == rapidxml::node_element && (name == nullptr || IsNamed(n, name))) return n;
  }
  return nullptr;
}

const TXmlNode* NextElement(const TXmlNode* node, const char* name = nullptr) {
  for (const TXmlNode* n = node->next_sibling(); n != nullptr; n = n->next_sibling()) {
    if (n->type() == rapidxml::node_element && (name == nullptr || IsNamed(n, name))) return n;
  }
  return nullptr;
}

std::string TextOf(const TXmlNode* node) { return std::string(node->value(), node->value_size()); }

// One theme load: the file's name for the log, and whether it ended early.
class TThemeReader {
 public:
  explicit TThemeReader(const std::string& path) : m_path(path) {}

  // False (logged) when an element the theme needs is missing.
  bool Read(const TXmlNode* document) {
    const TXmlNode* top = FirstElement(document);
    const TXmlNode* dict = top != nullptr ? FirstElement(top) : nullptr;
    const TXmlNode* array = dict != nullptr ? FirstElement(dict, "array") : nullptr;
    if (array == nullptr) return Missing("array");
    for (const TXmlNode* entry = FirstElement(array); entry != nullptr; entry = NextElement(entry)) {
      const TXmlNode* key = FirstElement(entry, "key");
      if (key == nullptr) return Missing("key");
      const std::string kind = TextOf(key);
      if (kind == "settings") {
        if (!ReadSettings(entry)) return false;
      } else if (kind == "name") {
        if (!ReadScope(entry, key)) return false;
      }
    }
    return true;
  }

 private:
  bool Missing(const char* element) {
    LOG_WARN(u"Editor theme '%s' has no \"%s\" element where one is needed; the rest is not read",
             Utf8StdStringToWString(m_path), MakeWideString(element));
    return false;
  }

  static void Set(const char* name, uint32_t colour) { g_skin->SetNamedColor(name, int32_t(colour)); }

  bool ReadSettings(const TXmlNode* entry) {
    const TXmlNode* settings = FirstElement(entry, "dict");
    if (settings == nullptr) return Missing("dict");
    for (const TXmlNode* key = FirstElement(settings, "key"); key != nullptr; key = NextElement(key, "key")) {
      const TXmlNode* value = NextElement(key);
      if (value == nullptr) return Missing("value");
      const std::string name = TextOf(key);
      const uint32_t colour = g_skin->ParseColour(TextOf(value), 0);
      if (name == "background") {
        Set("background", colour);
        Set("autocompletebg", colour);
      } else if (name == "caret") {
        Set("caret", colour);
      } else if (name == "foreground") {
        for (const char* target : kForegroundNames) Set(target, colour);
      }
    }
    return true;
  }

  bool ReadScope(const TXmlNode* entry, const TXmlNode* firstKey) {
    const TXmlNode* scopeKey = NextElement(firstKey, "key");
    const TXmlNode* scopeValue = scopeKey != nullptr ? NextElement(scopeKey) : nullptr;
    if (scopeValue == nullptr) return Missing(scopeKey == nullptr ? "key" : "value");
    const TXmlNode* settings = FirstElement(entry, "dict");
    if (settings == nullptr) return Missing("dict");
    uint32_t colour = kScopeDefault;
    for (const TXmlNode* key = FirstElement(settings, "key"); key != nullptr; key = NextElement(key, "key")) {
      if (TextOf(key) != "foreground") continue;
      const TXmlNode* value = NextElement(key);
      if (value == nullptr) return Missing("value");
      colour = g_skin->ParseColour(TextOf(value), 0);  // the last one holds
    }
    const std::string s = TextOf(scopeValue);
    const auto has = [&s](const char* part) { return s.find(part) != std::string::npos; };
    if (s == "comment" || has("comment,")) Set("comment", colour);
    if (s == "string" || has("string,")) Set("string", colour);
    if (s == "keyword" || has("keyword,")) Set("keyword", colour);
    if (has("constant.numeric")) Set("numeric", colour);
    if (s == "variable") {
      Set("unknown", colour);
      Set("field", colour);
    }
    if (has("storage")) Set("knownglobal", colour);
    if (has("keyword.operator")) Set("operator", colour);
    if (has("variable.parameter")) Set("upvalue", colour);
    if (has("sublimelinter.mark.error")) Set("error", colour);
    return true;
  }

  std::string m_path;
};

}  // namespace

void LoadEditorTheme(const std::string& utf8Path) {
  if (g_skin == nullptr) return;
  std::string bytes = ReadFileToString(utf8Path.c_str());
  if (bytes.empty()) return;
  size_t from = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) from = 3;
  TXmlDocument document;
  std::string error;
  if (!ParseXmlInPlace(document, bytes.data() + from, bytes.size() - from, &error)) {
    LOG_WARN(u"Editor theme '%s' does not parse (%s); no colour was changed", Utf8StdStringToWString(utf8Path),
             Utf8StdStringToWString(error));
    return;
  }
  TThemeReader reader(utf8Path);
  if (!reader.Read(&document)) return;
  const uint32_t background = uint32_t(g_skin->GetNamedColor("background"));
  const uint32_t foreground = uint32_t(g_skin->GetNamedColor("foreground"));
  g_skin->SetNamedColor("scope", int32_t(BlendColor(background, foreground, kScopeBlend)));
}
