// The generated schema ids: spot checks of field and table numbers that the
// file formats and the tables rely on.
#include "data/schema/SchemaIds.h"

#include <gtest/gtest.h>

TEST(SchemaIds, NamesAndTables) {
  static_assert(SchemaId::GameLimitFramerate == 928);
  static_assert(SchemaId::CorvantineAdventureMax == 929);
  static_assert(SchemaId::Text == 209);
  static_assert(SchemaId::CommentSetEntries == 557);
  static_assert(SchemaTable::CommentSetEntries == 27);
  static_assert(SchemaTable::Loadings == 21);
  static_assert(SchemaTable::Game == -1);
  static_assert(SchemaTable::Components == 43);
  SUCCEED();
}
