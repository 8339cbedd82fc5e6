// The name table: the predefined ids, new names, texts of ids and the limit
// of int16 ids.

#include "nemra/ast/NameTable.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"

TEST(NameTable, PredefinedNamesHaveTheirIds) {
  const struct {
    const char* name;
    int id;
  } cases[] = {{"object", kNameObject}, {"null", kNameNull},           {"__ActionPartsNR", kNameActionParts},
               {"Map", 12},            {"Enumerable", 24},             {"this", 26},
               {"GetEnumerator", 28},  {"current", kNameCurrentLower}, {"IntPtr", 43},
               {"__state", 44},        {"AudioSource", 45}};
  TNameTable table;
  for (const auto& c : cases) {
    EXPECT_EQ(table.Intern(c.name), c.id) << c.name;
    EXPECT_STREQ(table.Text(c.id), c.name);
  }
  EXPECT_EQ(table.Count(), kPredefinedNameCount);
  // The program's table is the same.
  EXPECT_EQ(InternName("this"), 26);
  EXPECT_STREQ(GetInternedName(kNameGetEnumerator), "GetEnumerator");
}

TEST(NameTable, NewNamesFollowThePredefinedOnes) {
  TNameTable table;
  EXPECT_EQ(table.Intern(""), 0);
  EXPECT_EQ(table.Count(), 0);  // the empty name fills nothing in
  EXPECT_EQ(table.Intern("Door"), 46);
  EXPECT_EQ(table.Intern("door"), 47);  // case matters
  EXPECT_EQ(table.Intern("Door"), 46);  // the same text adds nothing
  EXPECT_EQ(table.Count(), 48);
  EXPECT_STREQ(table.Text(0), "");
  EXPECT_STREQ(table.Text(-1), "");
  EXPECT_STREQ(table.Text(table.Count()), "");
  EXPECT_STREQ(table.Text(47), "door");
}

TEST(NameTable, TextsOfTheFixedNamesAnswerBeforeAnyName) {
  TNameTable table;
  EXPECT_STREQ(table.Text(kNameThis), "this");
  EXPECT_EQ(table.Intern("Next"), 46);
}

TEST(NameTable, RefusesNamesBeyondTheLastId) {
  TLogCapture log;
  TNameTable table;
  std::string last;
  for (int i = kPredefinedNameCount; i < kMaxNameCount; ++i) {
    last = "n" + std::to_string(i);
    ASSERT_EQ(table.Intern(last), i);
  }
  EXPECT_EQ(table.Intern(last), 32767);
  EXPECT_EQ(table.Intern("one too many"), 0);
  EXPECT_EQ(table.Intern("and another"), 0);
  EXPECT_EQ(table.Count(), kMaxNameCount);
  EXPECT_EQ(log.Count("too many names"), 1);
  // Names already in the table keep answering.
  EXPECT_EQ(table.Intern("this"), kNameThis);
  EXPECT_STREQ(table.Text(32767), last.c_str());
}
