// Field kinds: the stored size of each code, the gaps 5 and 19, which codes
// are lists, and the names messages use.
#include "data/TFieldKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "base/WString.h"

namespace {

TEST(FieldKindTest, StorageSizes) {
  // The array is indexed by field kind, so its order must follow the codes 0 to 20. The zeros at
  // positions 5 and 19 are the gaps.
  const int sizes[kFieldKindCount] = {1, 4, 16, 16, 4, 0, 24, 24, 24, 24, 24, 24, 24, 8, 16, 64, 12, 24, 24, 0, 32};
  for (int kind = 0; kind < kFieldKindCount; ++kind) EXPECT_EQ(FieldKindSize(kind), sizes[kind]) << kind;
  // The codes just below and just above the range have size 0 as well, so a size of 0 covers both
  // gaps and bad codes.
  EXPECT_EQ(FieldKindSize(-1), 0);
  EXPECT_EQ(FieldKindSize(21), 0);
  EXPECT_FALSE(IsValidFieldKind(5));
  EXPECT_FALSE(IsValidFieldKind(19));
  EXPECT_TRUE(IsValidFieldKind(20));
}

TEST(FieldKindTest, ListKindsAreTheTenListCodes) {
  const int lists[] = {FK_RECTLIST, FK_SPRITELIST, FK_POINTLIST, FK_STRINGLIST, FK_INTLIST,
                       FK_PATHLIST, FK_FLOATLIST, FK_LINKLIST,  FK_TEXTLIST,   FK_BOOLLIST};
  int count = 0;
  // The loop starts at -1 and includes kFieldKindCount, so a code on either side of the range must
  // also be reported as no list.
  for (int kind = -1; kind <= kFieldKindCount; ++kind) {
    const bool list = std::find(std::begin(lists), std::end(lists), kind) != std::end(lists);
    EXPECT_EQ(IsListKind(kind), list) << kind;
    count += IsListKind(kind) ? 1 : 0;
  }
  // If two of the named constants shared a value, the loop would still agree but this count would
  // fall below 10.
  EXPECT_EQ(count, 10);
}

TEST(FieldKindTest, NamesForMessages) {
  EXPECT_EQ(WString(FieldKindName(FK_BOOL)), u"bool");
  EXPECT_EQ(WString(FieldKindName(FK_BOOLLIST)), u"bool list");
  EXPECT_EQ(WString(FieldKindName(FK_NONE_5)), u"none");
  EXPECT_EQ(WString(FieldKindName(99)), u"none");
}

}  // namespace
