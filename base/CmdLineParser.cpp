// TCmdLineParser: matches the arguments against the caller's option table
// by short name and keeps the positional parameters.
#include "base/CmdLineParser.h"

// Gathers arguments and option rows, then sorts the arguments in a single pass into found options,
// extra key=value pairs and positional parameters. Parse works on what SetCmdLine and SetDesc have
// stored; both of these append, so calling one twice adds to the earlier input. The queries only
// read Parse's results, and an option lookup scans the found list from the front.
void TCmdLineParser::SetCmdLine(int argc, const char* const* argv) {
  if (argv == nullptr) {
    return;
  }
  for (int i = 1; i < argc; ++i) {
    m_arguments.push_back(argv[i] != nullptr ? MakeWideString(argv[i]) : WString());
  }
}

void TCmdLineParser::SetDesc(const TCmdLineEntry* table) {
  if (table == nullptr) {
    return;
  }
  // The table has to end with a kCmdLineEndOfTable row, as nothing else stops this walk.
  for (const TCmdLineEntry* row = table; row->kind != kCmdLineEndOfTable; ++row) {
    if (row->kind == kCmdLineSwitch || row->kind == kCmdLineOption || row->kind == kCmdLineParam) {
      m_description.push_back(*row);
    }
  }
}

int TCmdLineParser::Parse() {
  // Results are emptied while the stored arguments and rows stay, so a second Parse gives the same
  // answer instead of doubled entries.
  m_found.clear();
  m_parameters.clear();
  m_extraArguments.clear();
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    const WString& arg = m_arguments[i];
    // A bare "--" is too short for this test and goes on below as an option named "-".
    if (arg.size() > 2 && arg[0] == u'-' && arg[1] == u'-') {
      continue;  // long names are not accepted
    }
    if (arg.size() > 1 && arg[0] == u'-') {
      const WString name = arg.substr(1);
      bool matched = false;
      for (const TCmdLineEntry& row : m_description) {
        if (row.kind == kCmdLineParam || row.shortName == nullptr || MakeWideString(row.shortName) != name) {
          continue;
        }
        if (row.kind == kCmdLineOption) {
          // An option with nothing after it is dropped.
          if (i + 1 < m_arguments.size()) {
            m_found.push_back({name, m_arguments[i + 1]});
            // Steps over the value so that it is not read again as an option or a parameter: "-w
            // 800" uses up both arguments.
            ++i;
          }
        } else {
          m_found.push_back({name, WString()});
        }
        matched = true;
        break;
      }
      const size_t equals = name.find(u'=');
      if (!matched && equals != WString::npos) {
        // A later "=" stays in the value: an unmatched "-k=a=b" stores "a=b" under "k".
        m_extraArguments[WStringToUtf8(name.substr(0, equals))] = WStringToUtf8(name.substr(equals + 1));
      }
      continue;
    }
    m_parameters.push_back(arg);
  }
  return 0;
}

const TCmdLineOption* TCmdLineParser::FindOption(const WString& name) const {
  for (const TCmdLineOption& option : m_found) {
    if (option.name == name) {
      return &option;
    }
  }
  return nullptr;
}

bool TCmdLineParser::Found(const WString& name) const { return FindOption(name) != nullptr; }

bool TCmdLineParser::GetOptionValue(const WString& name, WString& out) const {
  const TCmdLineOption* option = FindOption(name);
  if (option == nullptr) {
    return false;
  }
  out = option->value;
  return true;
}

bool TCmdLineParser::GetOptionValue(const WString& name, int32_t& out) const {
  const TCmdLineOption* option = FindOption(name);
  if (option == nullptr) {
    return false;
  }
  // Never overflows: out-of-range numbers come back clamped to int32.
  long number = 0;
  WStringToLong(option->value, &number, 10);
  out = (int32_t)number;
  return true;
}

std::string TCmdLineParser::GetExtraArgument(const std::string& key) const {
  const auto found = m_extraArguments.find(key);
  return found != m_extraArguments.end() ? found->second : std::string();
}

WString TCmdLineParser::GetParam() const { return m_parameters.empty() ? WString() : m_parameters.front(); }
