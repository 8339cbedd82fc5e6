// The argument syntax of script commands: the builders' operations with
// their messages, and the short type names.
#include "commands/framework/TArgSyntax.h"

#include "base/Log.h"
#include "lua/host/TArgValue.h"

namespace {

// Indexed by TArgType. The codes 10, 19, 20 and 22 have names too, so no
// message of a syntax reads past the table.
constexpr const char16_t* kArgTypeNames[] = {
    u"none",       u"bool",       u"int",        u"float",         u"point",    u"rect",
    u"string",     u"path",       u"sprite",     u"corobject",     u"text",     u"intlist",
    u"floatlist",  u"pointlist",  u"rectlist",   u"stringlist",    u"pathlist", u"spritelist",
    u"corobjectlist", u"textlist", u"boollist",  u"variant",       u"table",
};
// Ties the table's length to the highest type code: raising kArgLuaTable without adding a name
// stops the build, as ArgTypeName relies on it for its upper bound.
static_assert(sizeof(kArgTypeNames) / sizeof(kArgTypeNames[0]) == kArgLuaTable + 1);

// Builder messages name the operation first: "%s %s" with the operation
// and the text.
void LogBuilderError(const char16_t* operation, const char16_t* text) {
  LOG_ERR(u"%s %s", operation, text);
}

}  // namespace

const char16_t* ArgTypeName(int32_t type) {
  if (type < 0 || type > kArgLuaTable) return kArgTypeNames[0];
  return kArgTypeNames[type];
}

TArgSyntax::TArgSyntax() { Clear(); }

TArgSyntax::~TArgSyntax() { Clear(); }

bool TArgSyntax::AddArgument(int32_t type, bool mandatory) {
  m_argumentTypes.push_back(type);
  if (mandatory) {
    // The type is already appended, so this holds only while every earlier argument is mandatory.
    // For mandatory, optional, mandatory the third call compares 1 + 1 with 3, and the count stays
    // 1.
    if (m_mandatoryCount + 1 == GetArgumentCount()) {
      ++m_mandatoryCount;
    } else {
      LOG_ERR(u"Can't add mandatory argument after optional argument (argument added as optional).");
    }
  }
  return true;
}

void TArgSyntax::DocumentArgument(const WString& name, const WString& text) {
  // Texts are matched to arguments by position alone, so each argument must be added before its
  // text, and the texts must come in the same order.
  if (m_argumentDocs.size() < m_argumentTypes.size()) {
    m_argumentDocs.push_back({name, text});
  } else {
    LOG_WARN(u"Can't add doc, no undocumented arguments present");
  }
}

bool TArgSyntax::AddFlag(const WString& shortName, const WString& longName, int32_t type, bool mandatory) {
  if (shortName.empty() || longName.empty()) {
    LogBuilderError(u"TArgSyntax::AddFlag", u"You must specify both short and long name for the flag.");
    return false;
  }
  // These limits keep the two kinds of name apart by length, which DocumentFlag and the parser's
  // FindFlagArgument rely on to choose the map.
  if (shortName.size() > 3 || longName.size() < 4) {
    LogBuilderError(u"TArgSyntax::AddFlag",
                    u"Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang sein.");
    return false;
  }
  if (m_flagsByShortName.Contains(shortName)) {
    LOG_ERR(u"The flag \"%s\" already exists.", longName);
    return false;
  }
  auto* flag = new TArgFlag{shortName, longName, mandatory, type, WString(), WString(), WString()};
  m_flagShortNames.push_back(shortName);
  // This entry owns the flag. When the long name is already in use, the line after it only
  // redirects that name; the earlier flag stays reachable by its short name and is still freed in
  // Clear.
  m_flagsByShortName.GetOrAdd(shortName) = flag;
  m_flagsByLongName.GetOrAdd(longName) = flag;
  return true;
}

void TArgSyntax::DocumentFlag(const WString& name, const WString& description, const WString& valueText) {
  // A documentation call has to follow the AddFlag of its flag; for an unknown name it returns
  // without a message.
  TArgFlag* const* slot = name.size() < 4 ? m_flagsByShortName.Find(name) : m_flagsByLongName.Find(name);
  if (slot == nullptr) return;
  TArgFlag* flag = *slot;
  // Set only here, so a flag without documentation keeps an empty displayName.
  flag->displayName = FormatWString(u"%s/%s", flag->shortName, flag->longName);
  flag->description = description;
  flag->valueText = valueText;
}

void TArgSyntax::DocumentResult(const WString& name, const WString& text) { m_resultDocs.push_back({name, text}); }

void TArgSyntax::DocumentBoolResult(const WString& trueText, const WString& falseText) {
  m_resultDocs.push_back({u"true", trueText});
  m_resultDocs.push_back({u"false", falseText});
}

void TArgSyntax::AddExample(const WString& description, const WString& code) {
  m_examples.push_back({description, code});
}

bool TArgSyntax::ShortToLongName(WString& name) const {
  const TArgFlag* flag = FindFlagByShortName(name);
  if (flag == nullptr) return false;
  name = flag->longName;
  return true;
}

bool TArgSyntax::LongToShortName(WString& name) const {
  const TArgFlag* flag = FindFlagByLongName(name);
  if (flag == nullptr) return false;
  name = flag->shortName;
  return true;
}

void TArgSyntax::Clear() {
  // Flags are deleted through the short-name map alone: it holds every flag exactly once, while
  // the long-name map points at the same objects and would delete them a second time.
  for (auto& node : m_flagsByShortName) delete node.value;
  m_flagsByShortName.Clear();
  m_flagsByLongName.Clear();
  m_flagShortNames.clear();
  m_argumentTypes.clear();
  // Must be reset together with the types, since AddArgument compares the two counts to tell
  // whether an argument may be mandatory.
  m_mandatoryCount = 0;
}

const TArgFlag* TArgSyntax::FindFlagByShortName(const WString& name) const {
  // Find gives the address of the map's slot, so it is tested before the flag pointer is read from
  // it; a miss adds no entry.
  TArgFlag* const* slot = m_flagsByShortName.Find(name);
  return slot != nullptr ? *slot : nullptr;
}

const TArgFlag* TArgSyntax::FindFlagByLongName(const WString& name) const {
  TArgFlag* const* slot = m_flagsByLongName.Find(name);
  return slot != nullptr ? *slot : nullptr;
}
