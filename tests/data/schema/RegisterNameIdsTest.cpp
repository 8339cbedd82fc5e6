// Tests that the format's and the schema's XML names are registered.
#include "data/schema/RegisterNameIds.h"

#include <gtest/gtest.h>

#include "files/XmlNames.h"

namespace {

TEST(RegisterNameIds, RegistersFormatAndSchemaNames) {
  // The registry is shared by the whole process, so it is emptied before and after to keep the
  // count exact.
  ResetXmlNamesForTest();
  RegisterNameIds();
  // Ids 1 to 99 belong to the format and the 830 from 100 to 929 to the schema.
  EXPECT_EQ(RegisteredXmlNameCount(), 929);
  struct Case {
    int id;
    const char* name;
  } cases[] = {{1, "x"},          {58, "Text"},        {59, "DSunused"},        {100, "CorvantineAdventure"},
               {101, "Scenes"},   {116, "Game"},       {209, "Text"},           {351, "Loadings"},
               {531, "ActiveText"}, {536, "ActiveAnimations"}, {928, "GameLimitFramerate"},
               {929, "CorvantineAdventureMax"}};
  for (const Case& c : cases) EXPECT_STREQ(GetXmlName(c.id), c.name) << c.id;
  // Ids 58 and 209 share this name; the lookup gives the schema's.
  EXPECT_EQ(XmlNameToId("Text"), 209);
  EXPECT_EQ(XmlNameToId("GameLimitFramerate"), 928);
  EXPECT_EQ(XmlNameToId("T928"), 928);
  // Later calls change nothing.
  RegisterNameIds();
  EXPECT_EQ(RegisteredXmlNameCount(), 929);
  // An unregistered id gives an empty string, not null.
  EXPECT_STREQ(GetXmlName(930), "");
  ResetXmlNamesForTest();
}

}  // namespace
