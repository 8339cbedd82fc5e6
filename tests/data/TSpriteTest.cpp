#include "data/TSprite.h"

#include <gtest/gtest.h>

#include "data/TLink.h"

namespace {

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
  s.SetPause(40000);
  EXPECT_EQ(s.GetPause(), -25536);
  s.SetPause(-1);
  s.SetPosition(TPoint(10, -5));
  EXPECT_EQ(s.ToText(), u"{path='D:/pics/it\\'s.png',position={x=10,y=-5},pause=-1}");
  EXPECT_FALSE(TSprite(u"a/b.png").PathDiffers(TSprite(u"a\\b.png")));
  EXPECT_TRUE(TSprite(u"a/b.png").PathDiffers(TSprite(u"a/c.png")));
}

TEST(TLinkTest, Equality) {
  TLink empty1, empty2(TObjectKey(), 300, false);
  TLink any1 = TLink::TLinkAny(true), any2 = TLink::TLinkAny(true);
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
  l.Reset();
  EXPECT_TRUE(l.target.IsEmpty());
  EXPECT_EQ(l.fieldId, -1);
  EXPECT_EQ(l.flags, 0);
  EXPECT_EQ(TLink::TLinkAny(false).flags, 0);
}

}  // namespace
