// Tests of the XML name registry: the format's ids, the empty name out of
// range, lookups, and refused registrations.
#include "files/XmlNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/Log.h"

namespace {

// Every test starts from the format names plus a few schema-like names.
class XmlNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetXmlNamesForTest();
    RegisterXMLFormatNames();
    ASSERT_TRUE(AddXMLName("CorvantineAdventure", 100));
    ASSERT_TRUE(AddXMLName("Scenes", 101));
  }
  void TearDown() override { ResetXmlNamesForTest(); }
};

TEST_F(XmlNamesTest, FormatNamesHoldTheirIds) {
  struct Case {
    int id;
    const char* name;
  } cases[] = {{1, "x"},        {7, "path"},          {15, "Link"},       {33, "SaveGame"},
               {36, "LinkAny"}, {44, "value"},        {50, "Transparency"}, {52, "versionedId"},
               {55, "lastModified"}, {57, "ClipboardParentField"}, {58, "Text"}, {59, "DSunused"},
               {99, "DSunused"}, {100, "CorvantineAdventure"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(GetXmlName(c.id), c.name) << c.id;
  }
  EXPECT_EQ(RegisteredXmlNameCount(), 101);
  EXPECT_EQ(XmlNameToId("lastModified"), 55);
  EXPECT_EQ(GetXmlNameW(15), u"Link");
}

TEST_F(XmlNamesTest, OutOfRangeIdsGiveTheEmptyName) {
  for (int id : {0, -5, 930, 102}) EXPECT_STREQ(GetXmlName(id), "") << id;
  EXPECT_EQ(GetXmlNameW(930), u"");
}

TEST_F(XmlNamesTest, NumericNamesAndLookups) {
  EXPECT_EQ(XmlNameToId("T351"), 351);  // numeric whether or not registered
  EXPECT_EQ(XmlNameToId("T2"), -1);     // too short: a map lookup
  EXPECT_EQ(XmlNameToId("Text"), 58);   // a letter after T: a map lookup
  EXPECT_EQ(XmlNameToId("nosuchname"), -1);
  // The length bounds the name.
  EXPECT_EQ(XmlNameToId("pathX", 4), 7);
  EXPECT_EQ(XmlNameToIdW(u"Scenes"), 101);
  EXPECT_EQ(XmlNameToIdW(u"T351"), -1);
}

TEST_F(XmlNamesTest, ASecondRegistrationOfANameWinsTheMap) {
  for (int id = 102; id < 209; ++id) ASSERT_TRUE(AddXMLName("DSunused", id));
  ASSERT_TRUE(AddXMLName("Text", 209));
  EXPECT_EQ(XmlNameToId("Text"), 209);
  EXPECT_STREQ(GetXmlName(58), "Text");
  EXPECT_STREQ(GetXmlName(209), "Text");
}

TEST_F(XmlNamesTest, OutOfOrderRegistrationFails) {
  ResetXmlNamesForTest();
  RegisterXMLFormatNames();
  int saved = gLogLevel;
  gLogLevel = -1;  // keep the expected error out of the test output
  EXPECT_FALSE(AddXMLName("Scenes", 101));
  EXPECT_FALSE(AddXMLName("Again", 99));
  gLogLevel = saved;
  EXPECT_EQ(RegisteredXmlNameCount(), 99);
  EXPECT_EQ(XmlNameToId("Scenes"), -1);
  // Running the format registration again changes nothing.
  RegisterXMLFormatNames();
  EXPECT_EQ(RegisteredXmlNameCount(), 99);
}

}  // namespace

// Every registered name, of any length, is found; names that differ from one
// in a single byte (at the ends, in the middle of a long name, or one byte
// longer or shorter) find only a name registered so, as a plain map gives it.
TEST_F(XmlNamesTest, LookupsAgreeWithAPlainMapOfTheRegisteredNames) {
  static std::vector<std::string> texts;  // registered names are not copied
  texts.clear();
  texts.reserve(400);
  for (int length = 1; length <= 40; ++length) {
    for (int variant = 0; variant < 8; ++variant) {
      std::string name(static_cast<size_t>(length), 'a');
      for (int i = 0; i < length; ++i) name[static_cast<size_t>(i)] = static_cast<char>('A' + (i * 7 + variant) % 26);
      texts.push_back(name);
    }
  }
  std::map<std::string, int> plain;
  for (int id = 1; id <= RegisteredXmlNameCount(); ++id) plain[GetXmlName(id)] = id;
  int id = RegisteredXmlNameCount() + 1;
  for (const std::string& text : texts) {
    ASSERT_TRUE(AddXMLName(text.c_str(), id));
    plain[text] = id++;
  }
  auto expected = [&plain](const std::string& name) {
    if (name.size() >= 3 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9') return 0;  // numeric: not compared
    auto it = plain.find(name);
    return it == plain.end() ? -1 : it->second;
  };
  for (const auto& [name, wanted] : plain) {
    EXPECT_EQ(XmlNameToId(name.data(), name.size()), wanted) << name;
    std::vector<std::string> near = {name + "x", name.substr(0, name.size() - 1)};
    for (size_t at : {size_t{0}, name.size() / 2, name.size() - 1}) {
      std::string changed = name;
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      near.push_back(changed);
    }
    for (const std::string& other : near) {
      const int e = expected(other);
      if (e == 0) continue;
      EXPECT_EQ(XmlNameToId(other.data(), other.size()), e) << other;
    }
  }
}

