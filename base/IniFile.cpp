// TIniFile: parses the settings text into typed entries and answers typed
// look-ups by "section/name".
#include "base/IniFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/File.h"

namespace {

// Every pair of backslashes becomes one, left to right without overlap.
WString Unescape(const WString& raw) {
  WString out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    out += raw[i];
    // Skipping the second backslash keeps pairs from overlapping: three in a row give two, and a
    // lone one is kept.
    if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'\\') ++i;
  }
  return out;
}

TIniEntry StringEntry(const WString& key, const WString& raw) {
  TIniEntry e;
  e.kind = TIniEntry::kString;
  e.key = key;
  e.text = Unescape(raw);
  return e;
}

}  // namespace

// Picks the narrowest kind the raw text fits and falls back to a string entry. With stringsOnly
// every entry is a string, so GetInt, GetDouble and GetBool find nothing. The empty check also
// makes raw[0] below valid.
TIniEntry TIniFile::MakeEntry(const WString& key, const WString& raw, bool stringsOnly) {
  if (stringsOnly || raw.empty()) return StringEntry(key, raw);
  // Has to come before the leading-zero test, which would turn "0" into text. GetInt accepts these
  // entries too, so "1" can be read as a number or a bool.
  if (raw == u"0" || raw == u"1") {
    TIniEntry e;
    e.kind = TIniEntry::kBool;
    e.key = key;
    e.value.b = raw == u"1";
    return e;
  }
  bool hasDot = false, hasDigit = false;
  for (char16_t c : raw) {
    if (c == u'.') {
      hasDot = true;
    } else if (c >= u'0' && c <= u'9') {
      hasDigit = true;
    } else {
      return StringEntry(key, raw);  // "-5", "+5", "1e3", " 1", "yes"
    }
  }
  // "0.5" passes, while "00.5" stays text like "007".
  if (raw[0] == u'0' && (raw.size() < 2 || raw[1] != u'.')) return StringEntry(key, raw);  // "007"
  if (!hasDigit) return StringEntry(key, raw);  // only dots: no number at all

  if (!hasDot) {
    // Digit by digit with a bound, so no value can overflow: one beyond
    // 32 bits stays the text it was.
    int64_t v = 0;
    for (char16_t c : raw) {
      v = v * 10 + (c - u'0');
      // Checked after each digit, so v is at most INT32_MAX before the next multiplication and
      // cannot overflow 64 bits. "2147483647" is an int, "2147483648" stays text.
      if (v > INT32_MAX) return StringEntry(key, raw);
    }
    TIniEntry e;
    e.kind = TIniEntry::kInt;
    e.key = key;
    e.value.i = (int32_t)v;
    return e;
  }
  // The digits up to a second "." (which ends the number: "1.2.3" is 1.2).
  std::string number;
  bool seenDot = false;
  for (char16_t c : raw) {
    if (c == u'.') {
      if (seenDot) break;
      seenDot = true;
    }
    number += (char)c;
  }
  // from_chars: the same result whatever the process locale's decimal point.
  double d = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), d);
  // "..5" ends up here as text: only "." was collected, which does not parse. A number too large
  // for a double does too.
  if (result.ec != std::errc() || !std::isfinite(d)) return StringEntry(key, raw);
  TIniEntry e;
  e.kind = TIniEntry::kDouble;
  e.key = key;
  e.value.d = d;
  return e;
}

void TIniFile::ParseLines(const std::vector<WString>& lines, bool stringsOnly) {
  WString section;
  for (const WString& line : lines) {
    // The shortest line that counts is like "a=1"; "a=" and "[]" are skipped, but "ab=" is stored
    // with an empty string.
    if (line.size() < 3) continue;
    // Tested before the search for "=", so "[a=b]" is a section header. Nothing is trimmed: a
    // space after the bracket makes it an ordinary line.
    if (line.front() == u'[' && line.back() == u']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // The first "=" splits the line, so "a=b=c" gives the name "a" and the value "b=c".
    size_t eq = line.find(u'=');
    if (eq == WString::npos) continue;
    WString name = line.substr(0, eq);
    WString key = section.empty() ? name : section + u"/" + name;
    // Duplicate keys are all kept in line order, which the look-ups below depend on.
    m_entries.push_back(MakeEntry(key, line.substr(eq + 1), stringsOnly));
  }
}

TIniFile::TIniFile(const WString& path, bool stringsOnly) : m_fileName(path) {
  TTextFile file;
  // A file that fails to load or is empty leaves the object without entries.
  if (!TextFileLoad(file, path)) return;
  std::vector<WString> lines;
  lines.reserve((size_t)file.GetLineCount());
  for (int i = 0; i < file.GetLineCount(); ++i) lines.push_back(file.GetLine(i));
  file.Close();
  ParseLines(lines, stringsOnly);
}

TIniFile::TIniFile(const char* buffer, size_t byteCount, bool stringsOnly) {
  if (!buffer || byteCount == 0) return;
  WString text = Utf8StdStringToWString(std::string(buffer, byteCount));
  WString withoutCr;
  withoutCr.reserve(text.size());
  for (char16_t c : text) {
    // Drops every CR, not just one before an LF as TextFileLoad does.
    if (c != u'\r') withoutCr += c;
  }
  std::vector<WString> lines;
  size_t start = 0;
  // Text ending in LF adds no empty last line; a last line without LF is still taken.
  while (start < withoutCr.size()) {
    size_t lf = withoutCr.find(u'\n', start);
    if (lf == WString::npos) {
      lines.push_back(withoutCr.substr(start));
      break;
    }
    lines.push_back(withoutCr.substr(start, lf - start));
    start = lf + 1;
  }
  ParseLines(lines, stringsOnly);
}

// Linear search; the first of several equal keys wins. The pointer refers into m_entries, so it is
// invalid once that vector grows.
const TIniEntry* TIniFile::Find(const WString& key) const {
  for (const TIniEntry& e : m_entries) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

bool TIniFile::GetValueAsString(const WString& key, WString& out, const char16_t* defaultValue) const {
  const TIniEntry* e = Find(key);
  if (!e) {
    // The result is false even when the default was written; without a default, out keeps its
    // value.
    if (defaultValue) out = defaultValue;
    return false;
  }
  switch (e->kind) {
    case TIniEntry::kBool: out = FormatWString(u"%d", e->value.b ? 1 : 0); break;
    case TIniEntry::kInt: out = FormatWString(u"%d", e->value.i); break;
    case TIniEntry::kDouble: {
      // The buffer form: six decimals always ("0.500000").
      char16_t buffer[128];
      int n = FormatWBuffer(buffer, 128, u"%f", e->value.d);
      out.assign(buffer, n > 0 ? (size_t)n : 0);
      break;
    }
    default: out = e->text; break;
  }
  return true;
}

bool TIniFile::GetInt(const WString& key, int& out) const {
  for (const TIniEntry& e : m_entries) {
    // Entries of other kinds are passed over rather than ending the search: with "x=abc" before
    // "x=5" this gives 5, while GetValueAsString gives "abc".
    if (e.key != key) continue;
    if (e.kind == TIniEntry::kInt) {
      out = e.value.i;
      return true;
    }
    if (e.kind == TIniEntry::kBool) {
      out = e.value.b ? 1 : 0;
      return true;
    }
  }
  return false;
}

bool TIniFile::GetDouble(const WString& key, double& out) const {
  for (const TIniEntry& e : m_entries) {
    // No conversion from int or bool: "2" is not found here, "2.0" is.
    if (e.key == key && e.kind == TIniEntry::kDouble) {
      out = e.value.d;
      return true;
    }
  }
  return false;
}

bool TIniFile::GetBool(const WString& key, bool& out) const {
  for (const TIniEntry& e : m_entries) {
    if (e.key == key && e.kind == TIniEntry::kBool) {
      out = e.value.b;
      return true;
    }
  }
  return false;
}

int TIniFile::GetKind(const WString& key) const {
  const TIniEntry* e = Find(key);
  return e ? e->kind : 0;
}
