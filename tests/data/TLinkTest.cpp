// Link values: when two links count as equal (any-object links, links to no
// object, target, field and parent bit).
#include "data/TLink.h"

#include <gtest/gtest.h>

namespace {

// Equals runs both ways round for each pair, so a comparison that is right in one direction alone
// fails. Empty links are equal even if one carries field 300, while two links to the same object
// still differ by field or parent bit.
TEST(TLinkTest, Equality) {
  TLink empty1, empty2(TObjectKey(), 300, false);
  TLink any1 = TLink::TLinkAny(true), any2 = TLink::TLinkAny(true);
  // any1 keeps its default target, so the pair is equal only if the target is ignored.
  any2.target = TObjectKey(4, 4);
  TLink a(TObjectKey(1, 2), 300, false), aOtherField(TObjectKey(1, 2), 301, false),
      aParent(TObjectKey(1, 2), 300, true), aAgain(TObjectKey(1, 2), 300, false);
  struct Case {
    const char* what;
    const TLink& x;
    const TLink& y;
    bool equal;
  } cases[] = {
      {"two empty links with different fields", empty1, empty2, true},
      {"any-object links whatever their targets", any1, any2, true},
      {"any-object and ordinary", any1, a, false},
      {"any-object and empty", any1, empty1, false},
      {"same target, other field", a, aOtherField, false},
      {"parent and ordinary", a, aParent, false},
      {"same everything", a, aAgain, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TLink::Equals(c.x, c.y), c.equal) << c.what;
    EXPECT_EQ(TLink::Equals(c.y, c.x), c.equal) << c.what;
  }
  TLink l;
  EXPECT_EQ(l.Set(3, 4, 200, TLink::kParent | TLink::kAny), 3);
  EXPECT_TRUE(l.IsParent());
  EXPECT_TRUE(l.IsAny());
  // Reset has to undo everything Set stored, both flag bits included.
  l.Reset();
  EXPECT_TRUE(l.target.IsEmpty());
  EXPECT_EQ(l.fieldId, -1);
  EXPECT_EQ(l.flags, 0);
  EXPECT_EQ(TLink::TLinkAny(false).flags, 0);
}

}  // namespace
