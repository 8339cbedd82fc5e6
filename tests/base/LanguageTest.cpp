// Tests of the language table: its shape, Windows identifiers, codes,
// names, locales and the user's language from the environment.
#include "base/Language.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <set>


namespace {

int Windows(int primary, int sub) {
  // A Windows language identifier holds the primary language in its low 10 bits and the
  // sublanguage above them: 7 and 2 give 7 | 2048 == 2055, which the table maps to 94.
  return LanguageIdOfWindowsCode(primary | (sub << 10));
}

TEST(Language, TableShape) {
  const std::vector<TLanguageEntry>& table = LanguageTable();
  ASSERT_EQ(table.size(), 234u);
  EXPECT_EQ(table.front().id, 2);
  EXPECT_STREQ(table.front().name, "Abkhazian");
  EXPECT_EQ(table.back().id, 233);
  EXPECT_STREQ(table.back().code, "zu");
  int withoutWindows = 0;
  // Identifiers may repeat between rows, so a multiset is needed to count them; a set would hide
  // the second rows of 166 and 167.
  std::multiset<int> ids;
  for (const TLanguageEntry& row : table) {
    withoutWindows += row.primary == 0 && row.sublanguage == 0;
    ids.insert(row.id);
  }
  EXPECT_EQ(withoutWindows, 80);
  EXPECT_EQ(ids.count(166), 2u);
  EXPECT_EQ(ids.count(167), 2u);
  EXPECT_EQ(ids.count(0), 0u);
  LanguageTableBuild();  // a second build adds nothing
  EXPECT_EQ(LanguageTable().size(), 234u);
}

TEST(Language, WindowsIdentifiers) {
  // Code 0 is not "unknown": it gives 2, the id of the first row. The pair 5 and 9 matches no row
  // and gives 0.
  struct {
    int primary, sub, id;
  } cases[] = {{7, 2, 94},  {4, 1, 45},   {9, 2, 58},   {44, 1, 29}, {62, 1, 132}, {67, 1, 221},
               {32, 1, 218}, {26, 3, 166}, {10, 1, 178}, {5, 9, 0},   {0, 0, 2},    {9, 1, 60}};
  for (auto& c : cases) EXPECT_EQ(Windows(c.primary, c.sub), c.id) << c.primary << "/" << c.sub;
}

TEST(Language, CodesAndNames) {
  EXPECT_EQ(LanguageCodeOf(94), u"de_CH");
  EXPECT_EQ(LanguageNameOf(94), u"German (Swiss)");
  EXPECT_EQ(LanguageCodeOf(0), u"");
  EXPECT_EQ(LanguageNameOf(0), u"");
  EXPECT_EQ(LanguageCodeOf(122), u"");
  EXPECT_EQ(LanguageNameOf(122), u"Konkani");
  EXPECT_EQ(LanguageNameOf(167), u"Serbian (Latin)");
  EXPECT_EQ(LanguageCodeOf(167), u"sr_RS@latin");
  EXPECT_EQ(LanguageNameOf(149), u"(Afan) Oromo");
  EXPECT_EQ(LanguageNameOf(150), u"Pashto, Pushto");
  EXPECT_EQ(LanguageIdOfCode(u"zh_TW"), 45);
  // Two codes lead to one language: 167 answers with "sr_RS@latin", but this second spelling is
  // accepted too.
  EXPECT_EQ(LanguageIdOfCode(u"sr_YU@latin"), 167);
  // Language 122 has an empty code, yet an empty search must not find it.
  EXPECT_EQ(LanguageIdOfCode(u""), 0);
  EXPECT_EQ(LanguageIdOfName(u"Arabic (Saudi Arabia)"), 19);
  EXPECT_EQ(LanguageIdOfName(u"Klingon"), 0);
}

TEST(Language, Locales) {
  struct {
    const char* locale;
    int id;
  } cases[] = {
      {"de_CH.UTF-8", 94}, {"de_CH", 94},    {"de-CH", 94},      {"en_US.UTF-8", 60}, {"en_GB", 58},
      {"zh_TW", 45},       {"pt_BR", 153},   {"sr_RS@latin", 167}, {"sr_RS", 165},    {"ca_ES@valencia", 224},
      {"fr", 80},          {"de_IT", 89},    {"ab", 2},          {"C", 0},            {"POSIX", 0},
      {"C.UTF-8", 0},      {"xx_YY", 0},     {"", 0},            {"tlh", 0},
  };
  // An unknown territory falls back to the language, so "de_IT" gives 89, but an unknown language
  // gives 0.
  for (auto& c : cases) EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(Language, SystemLanguageFromTheEnvironment) {
  TScopedEnv language("LANGUAGE", nullptr);
  TScopedEnv lang("LANG", nullptr);
  TScopedEnv all("LC_ALL", "de_CH.UTF-8");
  EXPECT_EQ(LanguageIdOfSystem(), 94);
  EXPECT_EQ(LanguageCodeOf(LanguageIdOfSystem()), u"de_CH");
  // Locals are destroyed in reverse order, so this second guard on LC_ALL ends before the first.
  TScopedEnv unknown("LC_ALL", "C");
  TScopedEnv messages("LC_MESSAGES", nullptr);
  EXPECT_EQ(LanguageIdOfSystem(), 0);
}

}  // namespace
