// Object key texts and object paths.
#include "lua/objects/ObjectText.h"

#include <climits>
#include <vector>

#include "base/CompilerWarnings.h"
#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TFieldKind.h"
#include "data/TTableStructure.h"
#include "files/XmlNames.h"

namespace {

// Turns text into object handles and handles back into text, with every lookup going through one
// registry pointer that SetPathRegistry must set first; while it is null, lookups fail and paths
// come out empty. ResolveObjectText picks the form by the outer parentheses: key text is scanned
// and looked up by key, other text goes to ParseObjectPath, which settles table and object and
// hands the rest to ParseFieldPath. That one moves a single handle from link to link, while
// FormatObjectPath climbs the parents to build the same notation. The key formatters work without
// the registry.
TCorvantine* g_pathRegistry = nullptr;

constexpr int kRingSize = 8;

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The characters of a field name up to "[", "." or the end, from position
// at; a leading "C" before a capital letter is dropped.
WString ReadFieldName(const WString& text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && text[at] != u'[' && text[at] != u'.') ++at;
  WString name = text.substr(start, at - start);
  // The size test keeps a lone "C" as a name. "CSceneObjects" becomes "SceneObjects", while "Code"
  // stays whole because its second letter is small.
  if (name.size() >= 2 && name[0] == u'C' && IsUpper(name[1])) name.erase(0, 1);
  return name;
}

std::string Narrow(const WString& text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) narrow.push_back(static_cast<char>(c & 0xFF));
  return narrow;
}

// The object name in brackets at text[at] == '['; at moves past the "]".
bool ReadBracketName(const WString& text, size_t& at, WString& name) {
  const size_t close = text.find(u']', at + 1);
  if (close == WString::npos) {
    LOG_ERR(u"Missing closing bracket.");
    return false;
  }
  // For "[Door].X" with at on 0, close is 5, the name is the 4 characters from 1, and at ends on
  // 6, the ".".
  name = text.substr(at + 1, close - at - 1);
  at = close + 1;
  return true;
}

}  // namespace

// Keeps the bare pointer without taking ownership, so the registry must outlive its use here or be
// replaced by null first.
void SetPathRegistry(TCorvantine* registry) { g_pathRegistry = registry; }
TCorvantine* GetPathRegistry() { return g_pathRegistry; }

int ResolveFieldName(int tableIndex, const std::string& name) {
  if (g_pathRegistry == nullptr) return -1;
  TTableStructure* structure = g_pathRegistry->GetTableStructure(tableIndex);
  const std::string singular = g_pathRegistry->GetTableSingularName(tableIndex, false);
  // The prefixed name goes first, so where a table has both fields the short reading wins over the
  // name as written.
  int id = XmlNameToId((singular + name).c_str());
  // A known name may belong to another table, so an id counts only when this table's structure has
  // a kind for it.
  if (id != -1 && structure->GetFieldKind(id, false) != -1) return id;
  id = XmlNameToId(name.c_str());
  if (id != -1 && structure->GetFieldKind(id, false) != -1) return id;
  return -1;
}

TKeyTextScan ScanObjectKeyText(const WString& text) {
  TKeyTextScan scan;
  size_t at = 0;
  if (text.empty() || text[0] != u'(') return scan;
  ++at;
  // One number as %d reads it; false when there is none.
  auto number = [&](int32_t& out) {
    while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
    bool negative = false;
    // A separate position looks past the sign, so a sign without digits leaves at in front of it;
    // blanks already skipped stay skipped.
    size_t digits = at;
    if (digits < text.size() && (text[digits] == u'-' || text[digits] == u'+')) {
      negative = text[digits] == u'-';
      ++digits;
    }
    if (digits >= text.size() || text[digits] < u'0' || text[digits] > u'9') return false;
    int64_t value = 0;
    for (at = digits; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
      // Adding stops once the value is past 2147483648, so a long run of digits cannot overflow,
      // yet the loop still consumes it. That bound itself is let through because it is valid with
      // a minus, and a further digit must still push it out of range.
      if (value <= int64_t{INT32_MAX} + 1) value = value * 10 + (text[at] - u'0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) {
      // The number still counts as read, but out keeps its old value, so callers have to test
      // fits.
      scan.fits = false;
    } else {
      out = static_cast<int32_t>(value);
    }
    return true;
  };
  // "(4,12)" gives table 4, id 12, count 2 and end 5, on the ")". "(4)" stops with count 1 and id
  // still -1.
  if (number(scan.table)) {
    scan.count = 1;
    if (at < text.size() && text[at] == u',') {
      ++at;
      if (number(scan.id)) scan.count = 2;
    }
  }
  scan.end = at;
  return scan;
}

bool ResolveObjectText(const WString& text, TCorObjRef& out, bool logNotFound) {
  if (text.empty()) return false;
  bool ok = false;
  if (text.front() == u'(' && text.back() == u')') {
    // count and end are not consulted here: whatever the scan did not read simply stays -1, so
    // "(4)" looks up id -1 in table 4.
    const TKeyTextScan scan = ScanObjectKeyText(text);
    if (!scan.fits) {
      if (logNotFound) LOG_WARN(u"Can't find object %s: a key's numbers must fit in 32 bits.", text);
      out.Reset();
      return false;
    }
    const int table = scan.table;
    const int id = scan.id;
    if (table == -1 && id == -1) return true;
    if (table == -1) {
      // Any id other than -1 beside table -1 lands here, so "(-1,5)" also names the game object.
      if (g_pathRegistry) out = g_pathRegistry->GetGameObjectRef();
      ok = g_pathRegistry != nullptr;
    } else {
      // TObjectKey takes the id first, the reverse of the order in the text.
      ok = g_pathRegistry && g_pathRegistry->FindObjectRef(TObjectKey(id, table), out, !logNotFound);
    }
  } else {
    ok = ParseObjectPath(text, out, logNotFound);
  }
  // A path that fails midway leaves out on the last object it reached, so it is emptied here.
  if (!ok) out.Reset();
  return ok;
}

bool ParseObjectPath(const WString& path, TCorObjRef& out, bool logNotFound) {
  if (g_pathRegistry == nullptr) return false;
  size_t at = 0;
  while (at < path.size() && path[at] != u'[' && path[at] != u'.') ++at;
  const WString tableName = path.substr(0, at);
  const int table = g_pathRegistry->GetTableIndexByPlural(tableName, LogEnabled(LOG_WARNING));
  if (table == -2) {
    LOG_ERR(u"Path must start with a valid table-name.");
    return false;
  }
  if (table == -1) {
    if (at < path.size() && path[at] == u'[') {
      LOG_ERR(u"Table \"Game\" must not be indexed. There is only one game-object.");
      return false;
    }
    out = g_pathRegistry->GetGameObjectRef();
    // The rest is empty or begins with the "." that ended the table name, as ParseFieldPath
    // expects.
    return ParseFieldPath(path.substr(at), out, logNotFound);
  }
  if (at >= path.size() || path[at] != u'[') {
    LOG_ERR(u"Table is missing \"index\". You must give an object-name or a number in square-brackets.");
    return false;
  }
  WString objectName;
  if (!ReadBracketName(path, at, objectName)) return false;
  // The object found becomes the starting point of the field walk, which then moves out itself.
  if (!g_pathRegistry->FindObjectByName(table, objectName, out)) {
    if (logNotFound) LOG_WARN(u"Can't find object \"%s\" in table \"%s\".", objectName, tableName);
    return false;
  }
  return ParseFieldPath(path.substr(at), out, logNotFound);
}

bool ParseFieldPath(const WString& text, TCorObjRef& ref, bool logNotFound) {
  if (g_pathRegistry == nullptr) return false;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] != u'.') {
      LOG_ERR(u"Expecting '.' before next field-name in path.");
      return false;
    }
    ++at;
    const WString fieldName = ReadFieldName(text, at);
    // Taken anew for each step, since a link may lead into another table with other fields.
    const int tableIndex = ref.IsEmpty() ? -1 : ref.GetKey().tableIndex;
    const int fieldId = ResolveFieldName(tableIndex, Narrow(fieldName));
    const TFieldDescriptor* field =
        fieldId == -1 ? nullptr : g_pathRegistry->GetTableStructure(tableIndex)->FindField(fieldId);
    if (field == nullptr) {
      LOG_ERR(u"Unknown data-field \"%s\".", fieldName);
      return false;
    }
    const bool bracket = at < text.size() && text[at] == u'[';
    if (field->kind == FK_LINK) {
      if (bracket) {
        LOG_ERR(u"Field \"%s\" must not be indexed.", fieldName);
        return false;
      }
      // The link's result is not tested, so this step itself cannot fail.
      ref = ref.GetLink(fieldId);
    } else if (field->kind == FK_LINKLIST) {
      if (!bracket) {
        LOG_ERR(u"Field is missing \"index\". You must give an object-name or a number in square-brackets.");
        return false;
      }
      WString objectName;
      if (!ReadBracketName(text, at, objectName)) return false;
      // A separate handle receives the search result, so ref still holds the last good object if
      // nothing is found.
      TCorObjRef found;
      if (!ref.FindLinkedByName(objectName, fieldId, found)) {
        if (logNotFound) LOG_WARN(u"Can't find object \"%s\" in field \"%s\".", objectName, fieldName);
        return false;
      }
      ref = found;
    } else {
      LOG_ERR(u"Field \"%s\" is not a link-field.", fieldName);
      return false;
    }
  }
  return true;
}

WString FormatObjectPath(const TCorObjRef& ref, bool fullPath) {
  if (ref.IsEmpty() || g_pathRegistry == nullptr) return WString();
  std::vector<TCorObjRef> chain;
  TCorObjRef current = ref;
  // Parent links come from files: a cycle of parents must not loop for ever.
  const size_t limit = 1024;
  while (!current.IsEmpty() && current.GetKey().tableIndex >= 0 && chain.size() < limit) {
    chain.push_back(current);
    if (!fullPath) break;
    current = current.GetParent();
  }
  if (!fullPath && !chain.empty()) current = TCorObjRef();
  // The loop above stops at negative table indices, so the game object is added here, either as
  // the outer end of a full chain or as ref itself.
  if (!current.IsEmpty() && current.GetKey().tableIndex == -1 && (fullPath || chain.empty())) {
    chain.push_back(current);
  }
  if (chain.empty()) return WString();
  const TCorObjRef& outer = chain.back();
  WString text = Utf8StdStringToWString(g_pathRegistry->GetTablePluralName(outer.GetKey().tableIndex, false));
  // The game object gets no brackets, which ParseObjectPath would reject.
  if (outer.GetKey().tableIndex != -1) text += u"[" + outer.GetNameBuffer().ToWString() + u"]";
  // Runs from the second outermost element inward; a chain of one has no turn. With the chain
  // {Door, Kitchen} it runs once, for i = 0, and appends Door's field to "Scenes[Kitchen]".
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const TCorObjRef& element = chain[i];
    const TCorObjRef& parent = chain[i + 1];
    const int fieldId = element.GetParentField();
    CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
    text += u"." + GetXmlNameW(fieldId);
    // Brackets follow link lists and not single links, the same rule ParseFieldPath enforces when
    // reading.
    if (parent.GetFieldKind(fieldId) == FK_LINKLIST) text += u"[" + element.GetNameBuffer().ToWString() + u"]";
    CORV_IGNORE_STRING_OVERLAP_END
  }
  return text;
}

const char16_t* FormatObjectKeyW(const TObjectKey& key) {
  // The ring is not deleted, so returned pointers are not cut off by destructors at program exit.
  static WString* ring = new WString[kRingSize];
  static int next = 0;
  WString& slot = ring[next];
  next = (next + 1) % kRingSize;
  slot = FormatWString(u"(%d,%d)", key.tableIndex, key.objectId);
  return slot.c_str();
}

const char* FormatIntPair(const TObjectKey& key) {
  static std::string* ring = new std::string[kRingSize];
  static int next = 0;
  std::string& slot = ring[next];
  next = (next + 1) % kRingSize;
  slot = WStringToUtf8(FormatWString(u"(%d,%d)", key.tableIndex, key.objectId));
  return slot.c_str();
}

const char16_t* FormatObjectRefKey(const TCorObjRef& ref) {
  // A literal is returned, so this case uses up no slot of the ring.
  if (ref.IsAnyObject()) return u"(-2,-2)";
  return FormatObjectKeyW(ref.GetKey());
}

const char16_t* FormatObjectKeyOf(const TCorvantineObject& object) {
  if (object.IsAnyObject()) return u"(-2,-2)";
  return FormatObjectKeyW(object.GetKey());
}

int GetFieldConstantId(const WString& name) {
  // The cut below starts at position 1, which an empty name does not have.
  if (name.empty()) return -1;
  return XmlNameToIdW(name.substr(1));
}
