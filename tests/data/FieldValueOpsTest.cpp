// Whole-value operations on packed field storage: parsing from text,
// comparing, assigning and the heap size of each kind.
#include "data/FieldValueOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TestField.h"
#include "data/FieldValue.h"
#include "support/LogCapture.h"

namespace {

// Parses each text into a fresh field of its kind and reads the result back through the typed
// accessor. The kind alone tells the parser how to treat the characters between the two pointers.
// Empty text still writes a value: an int field starts at -1, so the expected 0 can only come from
// the parse.
TEST(FieldValueOpsTest, ParseCases) {
  // A bool is true for exactly one t or T, so "1" and "TT" both give false. Int parsing does not
  // stop at a non-digit: "1x" becomes 1 * 10 + ('x' - '0') = 10 + 72 = 82.
  struct Case {
    const char* text;
    int kind;
    const char* expectedText;  // string and path kinds
    int expectedInt;           // bool and int kinds
    float expectedFloat;
  } cases[] = {
      {"1", FK_BOOL, nullptr, 0, 0},        {"t", FK_BOOL, nullptr, 1, 0},
      {"T", FK_BOOL, nullptr, 1, 0},        {"TT", FK_BOOL, nullptr, 0, 0},
      {"-12", FK_INT, nullptr, -12, 0},     {"1x", FK_INT, nullptr, 82, 0},
      {"", FK_INT, nullptr, 0, 0},          {"2.5", FK_FLOAT, nullptr, 0, 2.5f},
      {"-0.125000", FK_FLOAT, nullptr, 0, -0.125f},
      {"a\\b\\c.png", FK_PATH, "a/b/c.png", 0, 0},
      {"a\\b\\c.png", FK_STRING, "a\\b\\c.png", 0, 0},
      {"", FK_STRING, "", 0, 0},
  };
  for (const Case& c : cases) {
    TTestField f(c.kind);
    FieldValueParse(c.text, c.text + std::strlen(c.text), c.kind, f.Get());
    switch (c.kind) {
      case FK_BOOL:
        EXPECT_EQ(ValueAsBool(f.Get()).Get(), c.expectedInt != 0) << c.text;
        break;
      case FK_INT:
        EXPECT_EQ(ValueAsInt(f.Get()).Get(), c.expectedInt) << c.text;
        break;
      case FK_FLOAT:
        // 2.5 and -0.125 are exact in binary, so plain equality needs no tolerance.
        EXPECT_EQ(ValueAsFloat(f.Get()).Get(), c.expectedFloat) << c.text;
        break;
      default:
        EXPECT_STREQ(ValueAsString(f.Get())->CStr(), c.expectedText) << c.text;
        // Empty text leaves the buffer unset, although CStr() still yields "" for it.
        EXPECT_EQ(ValueAsString(f.Get())->IsSet(), c.expectedText[0] != 0) << c.text;
        break;
    }
  }
  // A range that is not terminated stops at its end.
  TTestField f(FK_STRING);
  const char text[] = "abcdef";
  FieldValueParse(text, text + 3, FK_STRING, f.Get());
  EXPECT_STREQ(ValueAsString(f.Get())->CStr(), "abc");
  // Size() counts the terminator: three characters plus one.
  EXPECT_EQ(ValueAsString(f.Get())->Size(), 4);
}

// Equal values give 0 and each difference tested here gives -1. The result is not an ordering: the
// longer [A, B] against [A] gives -1 as well.
TEST(FieldValueOpsTest, CompareCases) {
  TTestField s(FK_STRING), empty(FK_STRING), fl(FK_FLOAT), sl(FK_STRINGLIST), ll(FK_LINKLIST), tl(FK_TEXTLIST),
      bl(FK_BOOLLIST), sp(FK_SPRITE), pt(FK_POINT);
  ValueAsString(s.Get())->AssignCStr("abc");
  // The cast allows taking the address of a temporary, which lives until the end of the full
  // expression and so outlasts the call.
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, s.Get(), &static_cast<const TUtf8Buffer&>(TUtf8Buffer("abc"))), 0);
  TUtf8Buffer other("abd"), none;
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, s.Get(), &other), -1);
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, empty.Get(), &none), 0);

  float nan = std::nanf(""), negZero = -0.0f, zero = 0.0f;
  ValueAsFloat(fl.Get()) = zero;
  // Floats are compared as numbers, not as bytes: 0.0 and -0.0 differ in the sign bit but are
  // equal.
  EXPECT_EQ(FieldValueCompareTo(FK_FLOAT, fl.Get(), &negZero), 0);
  ValueAsFloat(fl.Get()) = nan;
  // NaN is unequal even to itself, so a field holding it never matches.
  EXPECT_EQ(FieldValueCompareTo(FK_FLOAT, fl.Get(), &nan), -1);

  ValueAsStringList(sl.Get())->PushBack(TUtf8Buffer("a"));
  ValueAsStringList(sl.Get())->PushBack(TUtf8Buffer("b"));
  TStringList ab, ba;
  ab.PushBack(TUtf8Buffer("a"));
  ab.PushBack(TUtf8Buffer("b"));
  ba.PushBack(TUtf8Buffer("b"));
  ba.PushBack(TUtf8Buffer("a"));
  EXPECT_EQ(FieldValueCompareTo(FK_STRINGLIST, sl.Get(), &ab), 0);
  // String lists are compared position by position, so the same strings in another order differ.
  EXPECT_EQ(FieldValueCompareTo(FK_STRINGLIST, sl.Get(), &ba), -1);
  // Standalone lists that were given elements are destroyed by hand in these tests.
  ab.Destroy();
  ba.Destroy();

  TLink a(TObjectKey(1, 4), 300, false), b(TObjectKey(2, 4), 300, false);
  ValueAsLinkList(ll.Get())->PushBack(a);
  ValueAsLinkList(ll.Get())->PushBack(b);
  TLinkList reversed, twiceA, justA;
  reversed.PushBack(b);
  reversed.PushBack(a);
  twiceA.PushBack(a);
  twiceA.PushBack(a);
  justA.PushBack(a);
  // Unlike string lists, link lists ignore order: [A, B] matches [B, A], because each link is
  // looked up in the other list.
  EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, ll.Get(), &reversed), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, ll.Get(), &justA), -1);
  {
    // [A, A] against [A, B]: each element of the field is found in the value.
    TTestField aa(FK_LINKLIST);
    ValueAsLinkList(aa.Get())->PushBack(a);
    ValueAsLinkList(aa.Get())->PushBack(a);
    EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, aa.Get(), &reversed), 0);
  }
  reversed.Destroy();
  twiceA.Destroy();
  justA.Destroy();

  TTextList noTexts;
  // Even two empty text lists give -1, so a caller cannot use this result to tell that a text list
  // is unchanged.
  EXPECT_EQ(FieldValueCompareTo(FK_TEXTLIST, tl.Get(), &noTexts), -1);  // never equal

  TBitList bits;
  bits.PushBack(true);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOLLIST, bl.Get(), &bits), -1);
  ValueAsBoolList(bl.Get())->PushBack(true);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOLLIST, bl.Get(), &bits), 0);
  bits.Destroy();

  TSprite sprite;
  sprite.SetSize(3, 3);
  // The size is left out of the comparison: a fresh sprite equals one set to 3 by 3.
  EXPECT_EQ(FieldValueCompareTo(FK_SPRITE, sp.Get(), &sprite), 0);

  // A null field stands for the fallback.
  TLogCapture quiet(LOG_WARNING);
  TPoint origin(0, 0);
  bool no = false;
  int zeroInt = 0;
  EXPECT_EQ(FieldValueCompareTo(FK_POINT, nullptr, &origin), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOL, nullptr, &no), 0);
  // The int fallback is 0, not the -1 that a fresh int field holds.
  EXPECT_EQ(FieldValueCompareTo(FK_INT, nullptr, &zeroInt), 0);
}

// Assigns through untyped storage, so the value passed must have the type that belongs to the
// kind. The cases differ in what is carried over: strings, rects and int lists are copied, a link
// is left alone, and a sprite list depends on its capacity.
TEST(FieldValueOpsTest, AssignCases) {
  TTestField s(FK_STRING), sp(FK_SPRITE), link(FK_LINK), sl(FK_SPRITELIST), il(FK_INTLIST), r(FK_RECT);
  TUtf8Buffer text("hello");
  FieldValueAssign(FK_STRING, s.Get(), &text);
  EXPECT_STREQ(ValueAsString(s.Get())->CStr(), "hello");
  TUtf8Buffer none;
  // Assigning an unset buffer clears the earlier "hello" instead of keeping it.
  FieldValueAssign(FK_STRING, s.Get(), &none);
  EXPECT_FALSE(ValueAsString(s.Get())->IsSet());

  TSprite sprite(u"a.png");
  sprite.SetSize(32, 16);
  FieldValueAssign(FK_SPRITE, sp.Get(), &sprite);
  EXPECT_EQ(ValueAsSprite(sp.Get())->GetWidth(), 32);  // the field copy takes the size too
  EXPECT_TRUE(ValueAsSprite(sp.Get())->Equals(sprite));

  TLink target(TObjectKey(3, 3), 300, false);
  FieldValueAssign(FK_LINK, link.Get(), &target);
  // Assigning to a link kind has no effect here: the field stays empty although the given target
  // is (3, 3).
  EXPECT_TRUE(ValueAsLink(link.Get())->target.IsEmpty());

  TRect rect(1, 2, 3, 4);
  FieldValueAssign(FK_RECT, r.Get(), &rect);
  EXPECT_EQ(ValueAsRect(r.Get()).Get(), rect);

  TIntList ints;
  ints.PushBack(1);
  ints.PushBack(2);
  FieldValueAssign(FK_INTLIST, il.Get(), &ints);
  ints.PushBack(3);  // the field holds its own copy
  EXPECT_EQ(ValueAsIntList(il.Get())->Size(), 2u);
  ints.Destroy();

  // Sprite lists: within the capacity, existing elements keep their loaded size.
  {
    TValueRef<TSpriteList> list = ValueAsSpriteList(sl.Get());
    // Room for four lets the later two-element assignment reuse the existing elements, while eight
    // elements will not fit.
    list->Reserve(4);
    TSprite old(u"old.png");
    old.SetSize(5, 5);
    list->PushBack(old);
    (*list)[0].SetSize(5, 5);
    list->PushBack(old);
    list->PushBack(old);
  }
  TSpriteList source;
  source.PushBack(TSprite(u"n1.png"));
  source.PushBack(TSprite(u"n2.png"));
  // Two elements fit, so the first two of the three are overwritten in place and the third is
  // dropped.
  FieldValueAssign(FK_SPRITELIST, sl.Get(), &source);
  {
    TValueRef<TSpriteList> list = ValueAsSpriteList(sl.Get());
    // Stops the test on a wrong size, before the elements are indexed.
    ASSERT_EQ(list->Size(), 2u);
    EXPECT_EQ((*list)[0].GetPath(), u"n1.png");
    // The source sprite was never given a size, so this 5 is left over from old.png: only the
    // value was replaced.
    EXPECT_EQ((*list)[0].GetWidth(), 5);
    EXPECT_EQ((*list)[1].GetPath(), u"n2.png");
  }
  // 2 + 6 = 8 elements exceed the reserved four, which forces the other path through the
  // assignment.
  for (int n = 0; n < 6; ++n) source.PushBack(TSprite(u"more.png"));
  FieldValueAssign(FK_SPRITELIST, sl.Get(), &source);
  EXPECT_EQ(ValueAsSpriteList(sl.Get())->Size(), 8u);
  EXPECT_EQ((*ValueAsSpriteList(sl.Get()))[0].GetWidth(), 0);  // rebuilt by copies
  source.Destroy();
}

// Checks the bytes a value owns outside its packed field. List elements count by size in use, not
// by capacity, and text counts with its terminator.
TEST(FieldValueOpsTest, HeapSizes) {
  TTestField s(FK_STRING), sp(FK_SPRITE), rl(FK_RECTLIST), ll(FK_LINKLIST), sl(FK_SPRITELIST), tl(FK_TEXTLIST),
      pl(FK_PATHLIST), i(FK_INT);
  ValueAsString(s.Get())->AssignCStr("abc");
  ValueAsSprite(sp.Get())->SetPath(TUtf8Buffer("p.png"));
  ValueAsSprite(sp.Get())->SetName(TUtf8Buffer("n"));
  ValueAsRectList(rl.Get())->PushBack(TRect());
  ValueAsRectList(rl.Get())->PushBack(TRect());
  ValueAsLinkList(ll.Get())->PushBack(TLink());
  ValueAsSpriteList(sl.Get())->PushBack(TSprite(u"ab"));
  ValueAsTextList(tl.Get())->PushBack(TTextEntry{TUtf8Buffer("hi"), TUtf8Buffer(), 0});
  ValueAsPathList(pl.Get())->PushBack(TUtf8Buffer("x"));
  // Worked sizes: "abc" is 3 + 1 = 4, and a sprite adds its path (5 + 1) and name (1 + 1). Two
  // rects take 2 * 16 and one link 12. The other lists add the text of their elements: 64 + 3 for
  // "ab", 40 + 3 for "hi" with the unset second buffer adding nothing, and 16 + 2 for "x". An int
  // owns no heap.
  struct Case {
    int kind;
    void* storage;
    int64_t bytes;
  } cases[] = {
      {FK_STRING, s.Get(), 4},     {FK_SPRITE, sp.Get(), 6 + 2},  {FK_RECTLIST, rl.Get(), 32},
      {FK_LINKLIST, ll.Get(), 12}, {FK_SPRITELIST, sl.Get(), 64 + 3}, {FK_TEXTLIST, tl.Get(), 40 + 3},
      {FK_PATHLIST, pl.Get(), 16 + 2}, {FK_INT, i.Get(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldValueHeapSize(c.kind, c.storage), c.bytes) << c.kind;
}

}  // namespace
