// Tests of TSprite: defaults and copies, equality and the pause, text and
// path forms.
#include "data/TSprite.h"

#include <gtest/gtest.h>

namespace {

// Copying and assigning carry over what Equals compares but not the size: the copy starts at 0 by
// 0, and the assigned sprite keeps its own width of 10.
TEST(TSpriteTest, DefaultsAndCopies) {
  TSprite s;
  EXPECT_EQ(s.GetPause(), -1);
  EXPECT_EQ(s.GetPosition(), TPoint(0, 0));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.IsMirrored());
  EXPECT_EQ(s.GetName(), u"");

  TSprite loaded(u"pics\\a.png");
  loaded.SetSize(320, 200);
  loaded.SetName(TUtf8Buffer("n"));
  loaded.SetPosition(TPoint(4, 5));
  loaded.SetMirrored(true);
  TSprite copy(loaded);
  EXPECT_EQ(copy.GetWidth(), 0);
  EXPECT_EQ(copy.GetHeight(), 0);
  EXPECT_TRUE(copy.Equals(loaded));
  EXPECT_EQ(copy.GetPath(), u"pics\\a.png");

  TSprite target;
  target.SetSize(10, 11);
  target.Assign(loaded);
  EXPECT_EQ(target.GetWidth(), 10);
  EXPECT_TRUE(target.Equals(loaded));

  // Clear leaves the size alone, so a sprite can be empty and still have width 320.
  loaded.Clear();
  EXPECT_EQ(loaded.GetWidth(), 320);
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_EQ(loaded.GetPause(), -1);
  EXPECT_FALSE(loaded.IsMirrored());
}

TEST(TSpriteTest, EqualityIgnoresSizeAndOtherFlagBits) {
  TSprite a(u"x.png"), b(u"x.png");
  a.SetFlags(0x01);
  b.SetFlags(0x04);
  a.SetSize(1, 1);
  EXPECT_TRUE(a.Equals(b));
  // The mirrored bit counts in Equals although 0x01 against 0x04 did not, and clearing it must
  // leave 0x04 set.
  b.SetMirrored(true);
  EXPECT_FALSE(a.Equals(b));
  b.SetMirrored(false);
  EXPECT_EQ(b.GetFlags(), 0x04);
  b.SetPause(3);
  EXPECT_FALSE(a.Equals(b));
  TSprite c(u"x.png");
  c.SetName(TUtf8Buffer("other"));
  EXPECT_FALSE(TSprite(u"x.png").Equals(c));
}

TEST(TSpriteTest, PauseTextAndPaths) {
  TSprite s(u"D:\\pics\\it's.png");
  // The pause wraps to 16 signed bits: 40000 - 65536 = -25536.
  s.SetPause(40000);
  EXPECT_EQ(s.GetPause(), -25536);
  s.SetPause(-1);
  s.SetPosition(TPoint(10, -5));
  // Backslashes come out as slashes, and the quote is escaped so that it does not end the quoted
  // path.
  EXPECT_EQ(s.ToText(), u"{path='D:/pics/it\\'s.png',position={x=10,y=-5},pause=-1}");
  EXPECT_FALSE(TSprite(u"a/b.png").PathDiffers(TSprite(u"a\\b.png")));
  EXPECT_TRUE(TSprite(u"a/b.png").PathDiffers(TSprite(u"a/c.png")));
}

}  // namespace
