// Tests of TIniFile: value kinds, line rules, typed look-ups and reading
// from a file.
#include "base/IniFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>


namespace {

// Built by appending: GCC 12 warns falsely about "k" + std::to_string(n).
std::string KeyName(int n) {
  std::string key = std::to_string(n);
  // The letter keeps even the line with an empty value long enough to count: "k12=" is stored,
  // while a two-character line such as "a=" is dropped, as LineRules shows.
  key.insert(key.begin(), 'k');
  return key;
}

TIniFile FromText(const std::string& text, bool stringsOnly = false) {
  // The length is passed along with the pointer, so the parser is given the exact extent of the
  // text.
  return TIniFile(text.data(), text.size(), stringsOnly);
}

// Each raw value is checked twice: first through MakeEntry alone, then as a line of a whole text,
// so that splitting the line is shown to leave the value and its kind unchanged. Only a lone 0 or
// 1 is a bool; leading zeros, signs, exponents and blanks keep a value as text. In text a pair of
// backslashes becomes one and a single one stays, so three before "x" come out as two.
TEST(IniFile, ValueKinds) {
  struct {
    const char16_t* raw;
    int kind;
    const char16_t* asText;
  } cases[] = {
      {u"1", TIniEntry::kBool, u"1"},
      {u"0", TIniEntry::kBool, u"0"},
      {u"01", TIniEntry::kString, u"01"},
      {u"00", TIniEntry::kString, u"00"},
      {u"007", TIniEntry::kString, u"007"},
      {u"0.5", TIniEntry::kDouble, u"0.500000"},
      {u".5", TIniEntry::kDouble, u"0.500000"},
      {u"1.25.3", TIniEntry::kDouble, u"1.250000"},  // a second "." ends the number
      {u"800", TIniEntry::kInt, u"800"},
      {u"2147483647", TIniEntry::kInt, u"2147483647"},
      {u"2147483648", TIniEntry::kString, u"2147483648"},  // beyond 32 bits: kept as text
      {u"99999999999999999999999", TIniEntry::kString, u"99999999999999999999999"},
      {u"", TIniEntry::kString, u""},
      {u"-3", TIniEntry::kString, u"-3"},
      {u"+5", TIniEntry::kString, u"+5"},
      {u"1e3", TIniEntry::kString, u"1e3"},
      {u" 1", TIniEntry::kString, u" 1"},
      {u"yes", TIniEntry::kString, u"yes"},
      {u".", TIniEntry::kString, u"."},
      {u"..", TIniEntry::kString, u".."},
      {u"C:\\\\dir", TIniEntry::kString, u"C:\\dir"},
      {u"\\\\\\x", TIniEntry::kString, u"\\\\x"},
  };
  for (auto& c : cases) {
    TIniEntry e = TIniFile::MakeEntry(u"k", c.raw, false);
    EXPECT_EQ(e.kind, c.kind) << WStringToUtf8(WString(c.raw));
  }
  std::string text;
  int n = 0;
  for (auto& c : cases) {
    text += KeyName(n++);
    text += '=';
    text += WStringToUtf8(WString(c.raw));
    text += '\n';
  }
  TIniFile ini = FromText(text);
  // Numbering restarts so that the n-th case asks for the key the n-th line was written with.
  n = 0;
  for (auto& c : cases) {
    WString key = Utf8StdStringToWString(KeyName(n++));
    WString out;
    ASSERT_TRUE(ini.GetValueAsString(key, out)) << WStringToUtf8(key);
    // Numbers are turned back into text from the parsed value and not from the raw characters:
    // ".5" comes back as "0.500000".
    EXPECT_EQ(out, c.asText) << WStringToUtf8(WString(c.raw));
    EXPECT_EQ(ini.GetKind(key), c.kind);
  }
}

TEST(IniFile, SecondDotEndsTheNumber) {
  TIniFile ini = FromText("v=1.2.3\n");
  double d = 0;
  EXPECT_TRUE(ini.GetDouble(u"v", d));
  EXPECT_EQ(d, 1.2);
}

TEST(IniFile, TypedLookups) {
  TIniFile ini = FromText("[General]\nWidth=800\nTitle=Main\nScale=0.5\nOn=1\n");
  int width = 0;
  EXPECT_TRUE(ini.GetInt(u"General/Width", width));
  EXPECT_EQ(width, 800);
  WString title;
  EXPECT_TRUE(ini.GetValueAsString(u"General/Title", title));
  EXPECT_EQ(title, u"Main");
  double scale = 0;
  EXPECT_TRUE(ini.GetDouble(u"General/Scale", scale));
  EXPECT_EQ(scale, 0.5);
  int asInt = 7;
  EXPECT_FALSE(ini.GetInt(u"General/Scale", asInt));
  // A look-up of the wrong kind fails and leaves the caller's value alone; 0.5 is not rounded to
  // an int.
  EXPECT_EQ(asInt, 7);
  bool on = false;
  EXPECT_TRUE(ini.GetBool(u"General/On", on));
  EXPECT_TRUE(on);
  // "1" is stored as a bool, yet GetInt accepts it, since a setting of 0 or 1 may be meant as a
  // number. The reverse does not hold: 800 is neither a bool nor a double to the checks below.
  EXPECT_TRUE(ini.GetInt(u"General/On", asInt));
  EXPECT_EQ(asInt, 1);
  EXPECT_FALSE(ini.GetBool(u"General/Width", on));
  EXPECT_FALSE(ini.GetDouble(u"General/Width", scale));
  EXPECT_EQ(ini.GetKind(u"Width"), 0);  // keys are exact: the section belongs to it
  EXPECT_EQ(ini.GetKind(u"general/width"), 0);

  WString out = u"keep";
  EXPECT_FALSE(ini.GetValueAsString(u"General/None", out));
  EXPECT_EQ(out, u"keep");
  // With a fallback the output is written even though the result is false, so the return value
  // still tells a stored setting from a default.
  EXPECT_FALSE(ini.GetValueAsString(u"General/None", out, u"fallback"));
  EXPECT_EQ(out, u"fallback");
}

TEST(IniFile, LineRules) {
  TIniFile ini = FromText(
      "top=before any section\n"
      "a=\n"
      "[]\n"
      "x=b\n"
      "[a]\n"
      "k=a=b\n"
      "name = 1\n"
      "; a comment without equals\n"
      "dup=first\n"
      "dup=second\n"
      "n=5\r\n"
      "n=x\n");
  WString out;
  EXPECT_TRUE(ini.GetValueAsString(u"top", out));
  EXPECT_EQ(out, u"before any section");
  EXPECT_EQ(ini.GetKind(u"a"), 0);  // "a=" has 2 characters
  EXPECT_TRUE(ini.GetValueAsString(u"x", out));  // "[]" set no section
  EXPECT_EQ(out, u"b");
  EXPECT_TRUE(ini.GetValueAsString(u"a/k", out));
  EXPECT_EQ(out, u"a=b");
  EXPECT_TRUE(ini.GetValueAsString(u"a/name ", out));  // nothing is trimmed
  EXPECT_EQ(out, u" 1");
  EXPECT_TRUE(ini.GetValueAsString(u"a/dup", out));
  // Both lines are stored, and the look-up returns the earlier one.
  EXPECT_EQ(out, u"first");
  int n = 0;
  // Had the carriage return stayed, the value would be "5\r", which is text, and GetInt would
  // fail.
  EXPECT_TRUE(ini.GetInt(u"a/n", n));  // CR dropped
  EXPECT_EQ(n, 5);
  // Of the twelve lines, "a=", the two section lines and the comment give no entry. The eight left
  // include both "dup" and both "n" lines, as duplicates are kept.
  EXPECT_EQ(ini.GetEntries().size(), 8u);
}

// A typed look-up goes on past entries of another kind, so GetInt skips "text" and reaches 42.
// GetValueAsString accepts the kinds shown here and stops at the first entry.
TEST(IniFile, LaterEntryOfTheRightKindIsFound) {
  TIniFile ini = FromText("v=text\nv=42\n");
  int value = 0;
  EXPECT_TRUE(ini.GetInt(u"v", value));
  EXPECT_EQ(value, 42);
  WString out;
  EXPECT_TRUE(ini.GetValueAsString(u"v", out));
  EXPECT_EQ(out, u"text");
}

TEST(IniFile, StringsOnly) {
  TIniFile ini = FromText("Version=1\nCount=12\nName=Plug\n", true);
  EXPECT_EQ(ini.GetKind(u"Version"), TIniEntry::kString);
  EXPECT_EQ(ini.GetKind(u"Count"), TIniEntry::kString);
  int count = 0;
  // The digits stay text in this mode, so typed look-ups find nothing even for a value like 12.
  EXPECT_FALSE(ini.GetInt(u"Count", count));
}

TEST(IniFile, FromFile) {
  TTempFolder tmp;
  ASSERT_TRUE(tmp.Valid());
  tmp.WriteFile("coreditor.ini", "[Settings]\r\nFont=consolas.ttf\r\nFontSize=14\r\nPath=C:\\\\dir\r\n");
  TIniFile ini(tmp.Engine("coreditor.ini"), false);
  EXPECT_EQ(ini.GetFileName(), tmp.Engine("coreditor.ini"));
  WString font;
  // The stored value equals the fallback here, so it is the true result that shows the file was
  // read.
  EXPECT_TRUE(ini.GetValueAsString(u"Settings/Font", font, u"consolas.ttf"));
  EXPECT_EQ(font, u"consolas.ttf");
  int size = 0;
  EXPECT_TRUE(ini.GetInt(u"Settings/FontSize", size));
  EXPECT_EQ(size, 14);
  WString path;
  EXPECT_TRUE(ini.GetValueAsString(u"Settings/Path", path));
  EXPECT_EQ(path, u"C:\\dir");

  // A missing file, an empty one and a default-constructed object all end as an object without
  // entries, and none of them throws.
  TIniFile missing(tmp.Engine("none.ini"), false);
  EXPECT_TRUE(missing.GetEntries().empty());
  tmp.WriteFile("empty.ini", "");
  TIniFile empty(tmp.Engine("empty.ini"), false);
  EXPECT_TRUE(empty.GetEntries().empty());
  TIniFile none;
  EXPECT_TRUE(none.GetEntries().empty());
  EXPECT_TRUE(none.GetFileName().empty());
}

}  // namespace
