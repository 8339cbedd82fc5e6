// Tests of the generated name dictionary: every id once and in order,
// unique names, known ids and the range.
#include "data/schema/NameDictionary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(NameDictionary, EveryIdOnceInOrder) {
  auto names = SchemaNames();
  ASSERT_EQ(names.size(), 830u);
  std::set<int> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].id, kFirstSchemaNameId + static_cast<int>(i));
    EXPECT_TRUE(seen.insert(names[i].id).second) << names[i].id;
    ASSERT_NE(names[i].name, nullptr);
    EXPECT_FALSE(std::string(names[i].name).empty()) << names[i].id;
  }
  EXPECT_EQ(*seen.begin(), 100);
  EXPECT_EQ(*seen.rbegin(), 929);
}

TEST(NameDictionary, NamesAreUniqueExceptNone) {
  // "Text" is also a generic name (58), but within 100..929 every name is unique,
  // so the name-to-id map is a bijection over the schema ids.
  std::set<std::string> seen;
  for (const TSchemaName& entry : SchemaNames()) {
    EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
  }
}

TEST(NameDictionary, KnownIds) {
  struct Case {
    int id;
    const char* name;
  };
  const Case cases[] = {
      {100, "CorvantineAdventure"}, {101, "Scenes"},         {116, "Game"},
      {129, "Scene"},               {171, "ObjectAnimation"}, {192, "Condition"},
      {209, "Text"},                {225, "Cursors"},         {226, "Cursor"},
      {285, "AnimationDirection"},  {349, "GameItems"},       {531, "ActiveText"},
      {532, "ActiveTexts"},         {624, "TextSavedObject"}, {827, "AudioBus"},
      {828, "AudioBusses"},         {898, "Component"},       {925, "ComponentSubObject"},
      {928, "GameLimitFramerate"},  {929, "CorvantineAdventureMax"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(SchemaNameOf(c.id), nullptr) << c.id;
    EXPECT_STREQ(SchemaNameOf(c.id), c.name) << c.id;
  }
}

TEST(NameDictionary, OutsideTheRangeIsNull) {
  EXPECT_EQ(SchemaNameOf(99), nullptr);
  EXPECT_EQ(SchemaNameOf(930), nullptr);
  EXPECT_EQ(SchemaNameOf(-1), nullptr);
  EXPECT_EQ(SchemaNameOf(0), nullptr);
}
