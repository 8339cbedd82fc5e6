// A small settings file held in memory as typed entries addressed by
// "section/name" (the bare name before any section header). Keys compare
// exactly; duplicates are kept and every look-up takes the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/WString.h"

struct TIniEntry {
  enum Kind { kString = 1, kBool = 2, kInt = 3, kDouble = 4 };
  int kind = kString;
  WString key;
  union {
    bool b;
    int32_t i;
    double d;
  } value{};
  WString text;  // kind 1 only
};

class TIniFile {
 public:
  TIniFile() = default;
  // A missing, unreadable or empty file gives no entries.
  TIniFile(const WString& path, bool stringsOnly);
  // A UTF-8 buffer (such as a memory file out of a container).
  TIniFile(const char* buffer, size_t byteCount, bool stringsOnly);

  // Kind 1 as stored, kind 2 "0"/"1", kind 3 "%d", kind 4 "%f". Without an
  // entry: false, and out gets the default when one is given.
  bool GetValueAsString(const WString& key, WString& out, const char16_t* defaultValue = nullptr) const;
  // The first entry with the key whose kind fits (3, or 2 as 0/1); others are passed over.
  bool GetInt(const WString& key, int& out) const;
  bool GetDouble(const WString& key, double& out) const;
  bool GetBool(const WString& key, bool& out) const;
  int GetKind(const WString& key) const;  // 0 when no entry has the key

  const std::vector<TIniEntry>& GetEntries() const { return m_entries; }
  const WString& GetFileName() const { return m_fileName; }

  // Decides kind and value of one raw value as the loaders do (for the tests).
  static TIniEntry MakeEntry(const WString& key, const WString& rawValue, bool stringsOnly);

 private:
  void ParseLines(const std::vector<WString>& lines, bool stringsOnly);
  const TIniEntry* Find(const WString& key) const;

  std::vector<TIniEntry> m_entries;
  WString m_fileName;
};
