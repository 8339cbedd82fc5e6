// The savegame decoder ("dec") and the field list ("doc"), the two
// command-line tools of the player.
#include "scene/savegames/SavegameTools.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/XmlNames.h"

namespace {

// ---- field list -------------------------------------------------------------

// The length of the schema-name prefix a table's field names carry: its
// singular name's length (the enum name "e" + plural, less 2), except where
// the singular is not the plural less its "s".
size_t FieldPrefixLength(const std::string& plural) {
  struct TException {
    const char* plural;
    size_t length;
  };
  // For "ActiveTexts" the general rule would cut 10 letters, but the fields are prefixed with 4.
  // The other entries deviate from it in the same way.
  static const TException kExceptions[] = {{"ActiveTexts", 4},       {"ActiveActions", 6},
                                           {"ActiveAnimations", 9},  {"CommentSetEntries", 15},
                                           {"InterfaceClasses", 14}, {"AudioBusses", 8}};
  for (const TException& e : kExceptions) {
    if (plural == e.plural) return e.length;
  }
  // "Conditions" has 10 letters and gives 9, the length of "Condition". An empty name is caught
  // first because size() is unsigned and 0 - 1 would wrap to a huge prefix.
  return plural.empty() ? 0 : plural.size() - 1;
}

// Appends one section: the heading, then a line per field. Index -1 stands for the game object,
// which has no plural name to look up. The heading goes out before the lookups, so an index
// without a table or structure still leaves its heading in the list.
void AppendTable(WString& text, TCorvantine& registry, int index) {
  text += FormatWString(u"Table: %d ", index);
  size_t prefix = 4;  // "Game"
  if (index < 0) {
    text += u"game\n\n";
  } else {
    std::string plural = registry.GetTablePluralName(index, false);
    text += Utf8StdStringToWString(plural) + u"\n\n";
    prefix = FieldPrefixLength(plural);
    if (!registry.GetTable(index)) return;
  }
  TTableStructure* structure = registry.GetTableStructure(index);
  if (!structure) return;
  for (int i = 0; i < structure->FieldCount(); ++i) {
    const TFieldDescriptor& field = structure->FieldAt(i);
    // A field without an XML name keeps its line of numbers, with an empty name behind them.
    const char* xmlName = GetXmlName(field.id);
    WString name = xmlName ? MakeWideString(xmlName) : WString();
    text += FormatWString(u"%d %d %d %d %d %d %d ", field.mode, field.id, field.projectFrom, field.projectTo,
                          field.savegameFrom, field.savegameTo, field.kind);
    // The name comes twice, whole and without the table's prefix: with a prefix of 9,
    // "ConditionValue" is followed by "Value".
    text += name + u" " + WStringMid(name, prefix) + u"\n";
  }
}

// ---- savegame decoder -------------------------------------------------------

// A file written piece by piece through wxFile; a file that cannot be
// created is skipped (wxFile logs a write that fails).
class TOutput {
 public:
  // A failed open is logged once here; each later Write then returns at once, so callers need no
  // check of their own.
  explicit TOutput(const WString& path) {
    if (!m_file.OpenWithMode(path, u"wb")) LOG_WARN(u"Could not create %s", ShownPath(path));
  }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;
  void Write(const std::string& text) {
    if (!m_file.IsOpened()) return;
    // wxFile takes a 32-bit count, so longer text goes out in pieces of at most INT32_MAX bytes. A
    // short write continues where it stopped; a result of 0 or less ends the loop, which could
    // otherwise run forever.
    for (size_t done = 0; done < text.size();) {
      const int32_t piece = int32_t(std::min<size_t>(text.size() - done, INT32_MAX));
      const int32_t written = m_file.Write(text.data() + done, piece);
      if (written <= 0) return;
      done += size_t(written);
    }
  }

 private:
  wxFile m_file;
};

// Compares bytes, so upper case sorts before lower case: "Zeta" comes before "alpha". Used with
// stable_sort, equal names keep the order they were fetched in.
bool NameLess(const TCorObjRef& a, const TCorObjRef& b) {
  return strcmp(a.GetNameBuffer().CStr(), b.GetNameBuffer().CStr()) < 0;
}

std::string Name(const TCorObjRef& object) {
  return object.GetNameBuffer().CStr();
}

// These two value types get special output: strings are quoted, tables are followed by a block of
// their items. Other types are printed as their stored text.
constexpr int kScriptValueString = 4;
constexpr int kScriptValueTable = 5;
// Savegames are outside input: a table nested deeper than this, or one that
// contains itself, is not followed.
constexpr int kMaxTableDepth = 32;

std::string ScriptValue(const TCorObjRef& variable) {
  std::string value = WStringToUtf8(variable.GetStringW(SchemaId::ScriptVariableValue));
  if (variable.GetInt(SchemaId::ScriptVariableValueType) == kScriptValueString) return "\"" + value + "\"";
  return value;
}

// Appends the table's items between braces and recurses into items that are tables themselves.
// path holds only the tables from the outermost down to this one, so a table reached through two
// branches is printed in both, while one that contains itself is cut off. A table that is cut off
// adds nothing after its "name=value".
void AppendTableBlock(std::string& text, const TCorObjRef& table, int depth, std::vector<TCorvantineObject*>& path) {
  if (depth > kMaxTableDepth || std::find(path.begin(), path.end(), table.Get()) != path.end()) return;
  path.push_back(table.Get());
  // depth starts at 1, and a smaller one would wrap in the cast. Depth 1 puts the braces at column
  // 0 and the items at 2, depth 3 at 4 and 6.
  std::string outer((size_t)(depth - 1) * 2, ' ');
  std::string inner((size_t)depth * 2, ' ');
  text += outer + "{\n";
  std::vector<TCorObjRef> items;
  table.GetLinks(SchemaId::ScriptVariableItems, TLinkOrder::Stored, items);
  std::stable_sort(items.begin(), items.end(), NameLess);
  for (const TCorObjRef& item : items) {
    text += inner + Name(item) + "=" + ScriptValue(item);
    if (item.GetInt(SchemaId::ScriptVariableValueType) == kScriptValueTable) {
      AppendTableBlock(text, item, depth + 1, path);
    }
    text += "\n";
  }
  text += outer + "}";
  // Pairs with the push_back above. Without it, a sibling that links the same table would be taken
  // for a cycle.
  path.pop_back();
}

void WriteConditionsAndValues(TCorvantine& registry, const WString& path) {
  TOutput out(path + u".cc.txt");
  std::vector<TCorObjRef> objects;
  registry.GetTableObjects(SchemaTable::Conditions, objects, true);
  for (const TCorObjRef& condition : objects) {
    out.Write(Name(condition) + "=" + (condition.GetBool(SchemaId::ConditionValue) ? "true" : "false") + "\n");
  }
  out.Write("\n\nValues\n\n");
  objects.clear();
  registry.GetTableObjects(SchemaTable::Values, objects, true);
  for (const TCorObjRef& value : objects) {
    WString text = value.GetStringW(SchemaId::ValueString);
    // The string wins if there is one; a value with an empty string and the integer 7 is shown as
    // "name=7".
    std::string shown = text.empty() ? std::to_string(value.GetInt(SchemaId::ValueInt)) : WStringToUtf8(text);
    out.Write(Name(value) + "=" + shown + "\n");
  }
}

void WriteScriptVariables(TCorvantine& registry, const WString& path) {
  TOutput out(path + u".lua");
  std::vector<TCorObjRef> variables;
  registry.GetTableObjects(SchemaTable::ScriptVariables, variables, true);
  std::stable_sort(variables.begin(), variables.end(), NameLess);
  for (const TCorObjRef& variable : variables) {
    // Only globals start an entry of their own; the items of a table are printed through the table
    // that links them.
    if (!variable.GetBool(SchemaId::ScriptVariableIsGlobalVar)) continue;
    std::string text = Name(variable) + "=" + ScriptValue(variable);
    if (variable.GetInt(SchemaId::ScriptVariableValueType) == kScriptValueTable) {
      text += "\n";
      // A fresh chain for each variable, hiding the file path of the same name inside this block.
      std::vector<TCorvantineObject*> path;
      AppendTableBlock(text, variable, 1, path);
    }
    out.Write(text + "\n");
  }
}

}  // namespace

WString FormatFieldList(TCorvantine& registry) {
  WString text;
  // Starts at -1 for the game object and goes on through table indexes 0 to 43.
  for (int index = -1; index < 44; ++index) AppendTable(text, registry, index);
  return text;
}

bool DumpFieldList(TCorvantine& registry, const WString& path) {
  WString folder = GetDirectory(path);
  // A bare file name has no folder part, so there is nothing to create.
  if (!folder.empty() && !DirectoryExists(folder)) MakeDirectories(folder);
  wxFile file;
  if (!file.OpenWithMode(path, u"wb")) {
    LOG_ERR(u"Could not write the field list to %s", ShownPath(path));
    return false;
  }
  WString text = FormatFieldList(registry);
  // WriteLine's count is expected to include a two-byte line end: 100 bytes of UTF-8 must report
  // 102. Any other count makes the result false.
  bool ok = file.WriteLine(text) == (int64_t)WStringToUtf8(text).size() + 2;
  // Close comes first in the condition so that the file is closed even after a short write.
  return file.Close() && ok;
}

bool WriteFieldListFile(TCorvantine& registry, const WString& folder) {
  return DumpFieldList(registry, MakeCanonicalPath(folder + u"\\docs\\fields.lst"));
}

void DecodeSavegame(const WString& savegamePath) {
  WString path = CanonicalizePath(savegamePath);
  TCorvantineGame registry;
  // The container has to be open before the load, because the entry key names a member inside it
  // and not a file on disk.
  if (OpenSavegameContainer(path, GetSavegamePassword())) {
    WString entry = MakeCanonicalPath(u"ctp_savedata" + FormatWString(u"%d", 0) + u".xml#g#-01#00000#");
    // Data of an older version gets the runtime fields it lacks.
    LoadAndUpgrade(registry, entry);
  }
  // Whatever could be read is written out; a failed open leaves no objects.
  WriteConditionsAndValues(registry, path);
  WriteScriptVariables(registry, path);

  // The savegame writer's own form is binary; the tool wants text.
  TXMLStringWriter writer;
  writer.SetSavegame(true);
  // The .xml file is created only after the whole document was built in memory, so a failed write
  // leaves any earlier .xml as it was.
  if (registry.Write(writer, nullptr, true) && writer.Close()) {
    TOutput out(path + u".xml");
    const TMemoryBuffer& buffer = writer.GetBuffer();
    out.Write(std::string((const char*)buffer.GetData(), (size_t)buffer.GetLength()));
  }
}
