// TCmdLineParser: turns the program's arguments into the given switches and
// options (matched by short name against the caller's table) and the
// positional parameters. It knows nothing of the options' meanings.
//
// Order of use: SetCmdLine, SetDesc, Parse, then any number of queries.
// "-name" selects a row by its short name (exact, case-sensitive); an option
// takes the next argument verbatim as its value (even one that begins with
// "-"); "--long" names, unknown names and an option with nothing after it are
// dropped silently; every other argument (a lone "-" too) is a parameter.
// An unknown "-key=value" is kept as an extra argument (the text between the
// dash and the first "=" is the key, UTF-8; a repeated key keeps its last
// value), for the store platforms' login.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/WString.h"

enum TCmdLineKind {
  kCmdLineSwitch = 0,     // no value
  kCmdLineOption = 1,     // takes the next argument as its value
  kCmdLineParam = 2,      // described only, never matched
  kCmdLineEndOfTable = 4  // ends the table
};

// One row of the caller's table; rows of other kinds are skipped.
struct TCmdLineEntry {
  int kind;
  const char* shortName;  // the only name matched; null for a parameter
  const char* longName;   // kept, not matched
  const char* helpText;   // kept, not printed
  int valueType = 0;      // 1 for numbers; kept, not looked at
  int flags = 0;
};

struct TCmdLineOption {
  WString name;   // the argument without its leading "-"
  WString value;  // empty for a switch
};

class TCmdLineParser {
 public:
  // Appends argv[1] .. argv[argc - 1], each decoded from UTF-8 (null gives "").
  void SetCmdLine(int argc, const char* const* argv);
  // Copies rows of kind 0, 1 and 2 up to the first row of kind 4.
  void SetDesc(const TCmdLineEntry* table);
  // Fills the found options and the parameters; returns 0.
  int Parse();

  // Queries compare names exactly; a name given twice answers with its first.
  bool Found(const WString& name) const;
  // True and the value when the option was given; out is untouched otherwise.
  bool GetOptionValue(const WString& name, WString& out) const;
  // The value as a decimal number (WStringToLong): leading blanks and a sign
  // are accepted, reading stops at the first non-digit, a non-number gives 0,
  // and values beyond the int32 range are clamped to it.
  bool GetOptionValue(const WString& name, int32_t& out) const;
  bool GetOptionNumber(const WString& name, int32_t& out) const { return GetOptionValue(name, out); }

  // The first parameter, or "" when there is none.
  WString GetParam() const;
  int GetParamCount() const { return (int)m_parameters.size(); }
  const std::vector<WString>& GetParams() const { return m_parameters; }
  const std::vector<TCmdLineOption>& GetFoundOptions() const { return m_found; }
  // By exact, case-sensitive key; a missing key reads as "".
  const std::map<std::string, std::string>& GetExtraArguments() const { return m_extraArguments; }
  std::string GetExtraArgument(const std::string& key) const;

 private:
  const TCmdLineOption* FindOption(const WString& name) const;

  std::vector<WString> m_arguments;
  std::vector<TCmdLineEntry> m_description;
  std::vector<TCmdLineOption> m_found;
  std::vector<WString> m_parameters;
  std::map<std::string, std::string> m_extraArguments;
};
