#include "base/CmdLineParser.h"

void TCmdLineParser::SetCmdLine(int argc, const char* const* argv) {
  if (argv == nullptr) {
    return;
  }
  for (int i = 1; i < argc; ++i) {
    mArguments.push_back(argv[i] != nullptr ? MakeWideString(argv[i]) : WString());
  }
}

void TCmdLineParser::SetDesc(const TCmdLineEntry* table) {
  if (table == nullptr) {
    return;
  }
  for (const TCmdLineEntry* row = table; row->kind != kCmdLineEndOfTable; ++row) {
    if (row->kind == kCmdLineSwitch || row->kind == kCmdLineOption || row->kind == kCmdLineParam) {
      mDescription.push_back(*row);
    }
  }
}

int TCmdLineParser::Parse() {
  mFound.clear();
  mParameters.clear();
  for (size_t i = 0; i < mArguments.size(); ++i) {
    const WString& arg = mArguments[i];
    if (arg.size() > 2 && arg[0] == u'-' && arg[1] == u'-') {
      continue;  // long names are not accepted
    }
    if (arg.size() > 1 && arg[0] == u'-') {
      const WString name = arg.substr(1);
      for (const TCmdLineEntry& row : mDescription) {
        if (row.kind == kCmdLineParam || row.shortName == nullptr || MakeWideString(row.shortName) != name) {
          continue;
        }
        if (row.kind == kCmdLineOption) {
          // An option with nothing after it is dropped.
          if (i + 1 < mArguments.size()) {
            mFound.push_back({name, mArguments[i + 1]});
            ++i;
          }
        } else {
          mFound.push_back({name, WString()});
        }
        break;
      }
      continue;
    }
    mParameters.push_back(arg);
  }
  return 0;
}

const TCmdLineOption* TCmdLineParser::FindOption(const WString& name) const {
  for (const TCmdLineOption& option : mFound) {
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

WString TCmdLineParser::GetParam() const { return mParameters.empty() ? WString() : mParameters.front(); }
