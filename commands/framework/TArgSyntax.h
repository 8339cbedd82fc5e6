// TArgSyntax: what a script command accepts (positional argument types with
// the count of leading mandatory ones, and named flags) and the texts its
// documentation is written from. Built once per command by its syntax
// builder at registration, then owned by the command registry.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Hash.h"
#include "base/HashMap.h"
#include "base/WString.h"

// The short type name of a TArgType code in messages and the syntax log
// ("int", "corobject", ...); "none" outside 0..22.
const char16_t* ArgTypeName(int32_t type);

// Flag names are case-sensitive; their maps hash the UTF-16 units.
struct TWideNameBucket {
  static uint32_t Bucket(const WString& key, uint32_t bucketCount) {
    return (uint32_t)(NameHash64(std::u16string_view(key)) % bucketCount);
  }
};
template <class Value>
using TWideNameMap = TBucketHashMap<WString, Value, TWideNameBucket>;

// Walks the map bucket by bucket, each chain from its head. (The map's
// const iterator does not compile, so a const map is walked through the
// mutable one; nothing is changed.)
template <class Value, class F>
void ForEachEntry(const TWideNameMap<Value>& map, F&& f) {
  for (auto& node : const_cast<TWideNameMap<Value>&>(map)) f(static_cast<const WString&>(node.key), node.value);
}

inline constexpr uint32_t kFlagMapBuckets = 16;

// One named flag of a syntax.
struct TArgFlag {
  WString shortName;    // 1 to 3 characters
  WString longName;     // 4 characters or more
  bool mandatory = false;
  int32_t type = 0;     // TArgType of the value
  WString displayName;  // "short/long", set when documented
  WString description;
  WString valueText;    // shown in the syntax line; empty: the type's text
};

// A documented argument or result: its name and text.
struct TArgDoc {
  WString name;
  WString text;
};

struct TArgExample {
  WString description;
  WString code;
};

class TArgSyntax {
 public:
  TArgSyntax();
  ~TArgSyntax();
  TArgSyntax(const TArgSyntax&) = delete;
  TArgSyntax& operator=(const TArgSyntax&) = delete;

  // Appends an argument. A mandatory argument after an optional one stays
  // optional (with an error line). Always true.
  bool AddArgument(int32_t type, bool mandatory);
  // Documents the next undocumented argument (a warning when none is left).
  void DocumentArgument(const WString& name, const WString& text);
  // False, with an error line, for a missing name, a short name of more than
  // 3 or a long name of fewer than 4 characters, or a short name in use. A
  // long name in use is taken over by the new flag.
  bool AddFlag(const WString& shortName, const WString& longName, int32_t type, bool mandatory);
  // Names of fewer than 4 characters are short names. Nothing for a flag
  // that was not added.
  void DocumentFlag(const WString& name, const WString& description, const WString& valueText);

  void SetDescription(const WString& text) { m_description = text; }
  void SetSinceVersion(const WString& text) { m_sinceVersion = text; }
  void SetDetails(const WString& text) { m_details = text; }
  void DocumentResult(const WString& name, const WString& text);
  void DocumentBoolResult(const WString& trueText, const WString& falseText);
  void AddExample(const WString& description, const WString& code);

  // Replace a flag name by the other name of the same flag; false (name
  // unchanged) when no flag has it.
  bool ShortToLongName(WString& name) const;
  bool LongToShortName(WString& name) const;

  // Drops the flags, the argument types and the mandatory count.
  void Clear();

  const TArgFlag* FindFlagByShortName(const WString& name) const;
  const TArgFlag* FindFlagByLongName(const WString& name) const;
  // Visits the flags of the long-name map, bucket by bucket, each chain
  // from its head (the parser's order).
  template <class F>
  void ForEachFlagByLongName(F&& f) const {
    ForEachEntry(m_flagsByLongName, [&](const WString&, TArgFlag* flag) { f(*flag); });
  }
  // The same over the short-name map (the syntax log's order).
  template <class F>
  void ForEachFlagByShortName(F&& f) const {
    ForEachEntry(m_flagsByShortName, [&](const WString&, TArgFlag* flag) { f(*flag); });
  }
  // Short names in the order the flags were added.
  const std::vector<WString>& GetFlagShortNames() const { return m_flagShortNames; }
  bool HasFlags() const { return !m_flagShortNames.empty(); }

  const std::vector<int32_t>& GetArgumentTypes() const { return m_argumentTypes; }
  int GetArgumentCount() const { return (int)m_argumentTypes.size(); }
  int GetMandatoryCount() const { return m_mandatoryCount; }
  const WString& GetSinceVersion() const { return m_sinceVersion; }
  const WString& GetDetails() const { return m_details; }
  const WString& GetDescription() const { return m_description; }
  const std::vector<TArgDoc>& GetArgumentDocs() const { return m_argumentDocs; }
  const std::vector<TArgDoc>& GetResultDocs() const { return m_resultDocs; }
  const std::vector<TArgExample>& GetExamples() const { return m_examples; }

 private:
  std::vector<WString> m_flagShortNames;
  // Both maps point at the same flags; the short-name map owns them (every
  // flag keeps its own short name there).
  TWideNameMap<TArgFlag*> m_flagsByShortName{kFlagMapBuckets};
  TWideNameMap<TArgFlag*> m_flagsByLongName{kFlagMapBuckets};
  std::vector<int32_t> m_argumentTypes;
  int m_mandatoryCount = 0;
  WString m_sinceVersion;
  WString m_details;
  WString m_description;
  std::vector<TArgDoc> m_argumentDocs;
  std::vector<TArgDoc> m_resultDocs;
  std::vector<TArgExample> m_examples;
};
