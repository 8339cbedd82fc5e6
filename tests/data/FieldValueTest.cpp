#include "data/FieldValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/FieldValueOps.h"
#include "support/LogCapture.h"

namespace {

// Field storage as an object has it: packed, and here deliberately at an odd
// address so that every kind is reached unaligned.
class Field {
 public:
  explicit Field(int kind) : m_kind(kind), m_bytes(FieldKindSize(kind) + 1) { FieldValueInit(kind, Get()); }
  ~Field() { FieldValueDestroy(m_kind, Get(), nullptr); }
  void* Get() { return m_bytes.data() + 1; }

 private:
  int m_kind;
  std::vector<unsigned char> m_bytes;
};

TEST(FieldKindTest, StorageSizes) {
  const int sizes[kFieldKindCount] = {1, 4, 16, 16, 4, 0, 24, 24, 24, 24, 24, 24, 24, 8, 16, 64, 12, 24, 24, 0, 32};
  for (int kind = 0; kind < kFieldKindCount; ++kind) EXPECT_EQ(FieldKindSize(kind), sizes[kind]) << kind;
  EXPECT_EQ(FieldKindSize(-1), 0);
  EXPECT_EQ(FieldKindSize(21), 0);
  EXPECT_FALSE(IsValidFieldKind(5));
  EXPECT_FALSE(IsValidFieldKind(19));
  EXPECT_TRUE(IsValidFieldKind(20));
}

TEST(FieldValueTest, InitialAndEmptyScalars) {
  Field i(FK_INT), f(FK_FLOAT), b(FK_BOOL), p(FK_POINT), r(FK_RECT), s(FK_SPRITE), l(FK_LINK), t(FK_STRING);
  EXPECT_EQ(ValueAsInt(i.Get()).Get(), -1);
  EXPECT_EQ(ValueAsFloat(f.Get()).Get(), -1.0f);
  EXPECT_FALSE(ValueAsBool(b.Get()).Get());
  EXPECT_EQ(ValueAsPoint(p.Get()).Get(), TPoint(0, 0));
  EXPECT_EQ(ValueAsRect(r.Get()).Get(), TRect(0, 0, 0, 0));
  EXPECT_EQ(ValueAsSprite(s.Get())->GetPause(), -1);
  EXPECT_TRUE(ValueAsLink(l.Get())->target.IsEmpty());
  EXPECT_FALSE(ValueAsString(t.Get())->IsSet());

  ValueAsInt(i.Get()) = 7;
  ValueAsFloat(f.Get()) = 2.0f;
  ValueAsBool(b.Get()) = true;
  ValueAsPoint(p.Get()) = TPoint(3, 4);
  ValueAsRect(r.Get()) = TRect(1, 2, 3, 4);
  ValueAsSprite(s.Get())->SetPath(TUtf8Buffer("a.png"));
  ValueAsSprite(s.Get())->SetSize(9, 9);
  ValueAsLink(l.Get())->Set(1, 2, 300, 0);
  ValueAsString(t.Get())->AssignCStr("abc");
  for (int kind : {FK_INT, FK_FLOAT, FK_BOOL, FK_POINT, FK_RECT, FK_SPRITE, FK_LINK, FK_STRING}) {
    void* storage = kind == FK_INT     ? i.Get()
                    : kind == FK_FLOAT ? f.Get()
                    : kind == FK_BOOL  ? b.Get()
                    : kind == FK_POINT ? p.Get()
                    : kind == FK_RECT  ? r.Get()
                    : kind == FK_SPRITE ? s.Get()
                    : kind == FK_LINK  ? l.Get()
                                       : t.Get();
    FieldValueReset(kind, storage);
  }
  EXPECT_EQ(ValueAsInt(i.Get()).Get(), -1);
  EXPECT_EQ(ValueAsFloat(f.Get()).Get(), -1.0f);
  EXPECT_FALSE(ValueAsBool(b.Get()).Get());
  EXPECT_EQ(ValueAsPoint(p.Get()).Get(), TPoint(-1, -1));
  EXPECT_EQ(ValueAsRect(r.Get()).Get(), TRect(-1, -1, -1, -1));
  EXPECT_TRUE(ValueAsSprite(s.Get())->IsEmpty());
  EXPECT_EQ(ValueAsSprite(s.Get())->GetWidth(), 9);  // the loaded size is not the value's
  EXPECT_TRUE(ValueAsLink(l.Get())->target.IsEmpty());
  EXPECT_FALSE(ValueAsString(t.Get())->IsSet());
}

TEST(FieldValueTest, ListsLiveInPackedStorageAndResetKeepsCapacity) {
  Field strings(FK_STRINGLIST), sprites(FK_SPRITELIST), bits(FK_BOOLLIST), texts(FK_TEXTLIST), ints(FK_INTLIST);
  {
    TValueRef<TStringList> l = ValueAsStringList(strings.Get());
    for (int n = 0; n < 10; ++n) l->PushBack(TUtf8Buffer("abc"));
    l->InsertAt(0, TUtf8Buffer("first"));
    l->EraseAt(1);
  }
  EXPECT_EQ(ValueAsStringList(strings.Get())->Size(), 10u);
  EXPECT_STREQ((*ValueAsStringList(strings.Get()))[0].CStr(), "first");
  ValueAsSpriteList(sprites.Get())->PushBack(TSprite(u"x.png"));
  for (int n = 0; n < 40; ++n) ValueAsBoolList(bits.Get())->PushBack(n % 3 == 0);
  EXPECT_EQ(ValueAsBoolList(bits.Get())->Size(), 40u);
  EXPECT_TRUE(ValueAsBoolList(bits.Get())->Get(39));
  EXPECT_FALSE(ValueAsBoolList(bits.Get())->Get(38));
  EXPECT_EQ(ValueAsBoolList(bits.Get())->Words().Size(), 2u);
  ValueAsTextList(texts.Get())->PushBack(TTextEntry{TUtf8Buffer("hi"), TUtf8Buffer("a.ogg"), 1});
  for (int n = 0; n < 5; ++n) ValueAsIntList(ints.Get())->PushBack(n);

  size_t capacity = ValueAsIntList(ints.Get())->Capacity();
  FieldValueReset(FK_INTLIST, ints.Get());
  FieldValueReset(FK_STRINGLIST, strings.Get());
  FieldValueReset(FK_BOOLLIST, bits.Get());
  FieldValueReset(FK_TEXTLIST, texts.Get());
  FieldValueReset(FK_SPRITELIST, sprites.Get());
  EXPECT_EQ(ValueAsIntList(ints.Get())->Size(), 0u);
  EXPECT_EQ(ValueAsIntList(ints.Get())->Capacity(), capacity);
  EXPECT_TRUE(ValueAsStringList(strings.Get())->Empty());
  EXPECT_TRUE(ValueAsBoolList(bits.Get())->Empty());
  EXPECT_TRUE(ValueAsTextList(texts.Get())->Empty());
  EXPECT_TRUE(ValueAsSpriteList(sprites.Get())->Empty());
}

TEST(FieldValueTest, NullStorageLogsAndUsesTheFallback) {
  {
    TLogCapture log(LOG_INFO);
    EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);
    EXPECT_EQ(ValueAsFloat(nullptr).Get(), 0.0f);
    ValueAsInt(nullptr) = 5;
    EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);  // set again on every use
    EXPECT_EQ(log.Count("value for int is NULL"), 3);
    EXPECT_EQ(log.Count("value for float is NULL"), 1);

    ValueAsString(nullptr)->AssignCStr("abc");
    EXPECT_STREQ(ValueAsString(nullptr)->CStr(), "abc");  // not reset
    EXPECT_FALSE(ValueAsPath(nullptr)->IsSet());          // a fallback of its own
    ValueAsPoint(nullptr) = TPoint(4, 4);
    EXPECT_EQ(ValueAsPoint(nullptr).Get(), TPoint(0, 0));
    ValueAsIntList(nullptr)->PushBack(3);
    EXPECT_TRUE(ValueAsIntList(nullptr)->Empty());
    ValueAsSprite(nullptr)->SetPath(TUtf8Buffer("p"));
    EXPECT_TRUE(ValueAsSprite(nullptr)->IsEmpty());
    EXPECT_TRUE(ValueAsLink(nullptr)->target.IsEmpty());
    EXPECT_EQ(log.Count("value for TLink is NULL"), 1);
    EXPECT_EQ(log.Count("value for list is NULL"), 2);
    EXPECT_EQ(log.Count("value for string is NULL"), 2);
    EXPECT_EQ(log.Count("value for sprite is NULL"), 2);

    // Init of bool, int and float tolerates null; the other kinds leave it.
    FieldValueInit(FK_INT, nullptr);
    FieldValueInit(FK_STRING, nullptr);
    FieldValueReset(FK_RECT, nullptr);
    EXPECT_EQ(log.Count("value for rect is NULL"), 1);
    ValueAsString(nullptr)->Clear();
  }
  TLogCapture quiet(LOG_WARNING);
  EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);
  EXPECT_EQ(quiet.Count("NULL"), 0);
}

TEST(FieldValueTest, AnyNonZeroBoolByteReadsTrue) {
  unsigned char byte = 0x7E;
  EXPECT_TRUE(ValueAsBool(&byte).Get());
  ValueAsBool(&byte) = true;
  EXPECT_EQ(byte, 1);
}

TEST(FieldValueTest, GapKindsAreIgnored) {
  unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int kind : {5, 19, 21, -3}) {
    FieldValueInit(kind, bytes);
    FieldValueReset(kind, bytes);
    FieldValueParse("12", "12" + 2, kind, bytes);
    int v = 1;
    FieldValueAssign(kind, bytes, &v);
    EXPECT_EQ(FieldValueCompareTo(kind, bytes, &v), -1) << kind;
    EXPECT_EQ(FieldValueHeapSize(kind, bytes), 0) << kind;
    FieldValueDestroy(kind, bytes, nullptr);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], i + 1);
}

TEST(FieldValueOpsTest, ParseCases) {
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
    Field f(c.kind);
    FieldValueParse(c.text, c.text + std::strlen(c.text), c.kind, f.Get());
    switch (c.kind) {
      case FK_BOOL:
        EXPECT_EQ(ValueAsBool(f.Get()).Get(), c.expectedInt != 0) << c.text;
        break;
      case FK_INT:
        EXPECT_EQ(ValueAsInt(f.Get()).Get(), c.expectedInt) << c.text;
        break;
      case FK_FLOAT:
        EXPECT_EQ(ValueAsFloat(f.Get()).Get(), c.expectedFloat) << c.text;
        break;
      default:
        EXPECT_STREQ(ValueAsString(f.Get())->CStr(), c.expectedText) << c.text;
        EXPECT_EQ(ValueAsString(f.Get())->IsSet(), c.expectedText[0] != 0) << c.text;
        break;
    }
  }
  // A range that is not terminated stops at its end.
  Field f(FK_STRING);
  const char text[] = "abcdef";
  FieldValueParse(text, text + 3, FK_STRING, f.Get());
  EXPECT_STREQ(ValueAsString(f.Get())->CStr(), "abc");
  EXPECT_EQ(ValueAsString(f.Get())->Size(), 4);
}

TEST(FieldValueOpsTest, CompareCases) {
  Field s(FK_STRING), empty(FK_STRING), fl(FK_FLOAT), sl(FK_STRINGLIST), ll(FK_LINKLIST), tl(FK_TEXTLIST),
      bl(FK_BOOLLIST), sp(FK_SPRITE), pt(FK_POINT);
  ValueAsString(s.Get())->AssignCStr("abc");
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, s.Get(), &static_cast<const TUtf8Buffer&>(TUtf8Buffer("abc"))), 0);
  TUtf8Buffer other("abd"), none;
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, s.Get(), &other), -1);
  EXPECT_EQ(FieldValueCompareTo(FK_STRING, empty.Get(), &none), 0);

  float nan = std::nanf(""), negZero = -0.0f, zero = 0.0f;
  ValueAsFloat(fl.Get()) = zero;
  EXPECT_EQ(FieldValueCompareTo(FK_FLOAT, fl.Get(), &negZero), 0);
  ValueAsFloat(fl.Get()) = nan;
  EXPECT_EQ(FieldValueCompareTo(FK_FLOAT, fl.Get(), &nan), -1);

  ValueAsStringList(sl.Get())->PushBack(TUtf8Buffer("a"));
  ValueAsStringList(sl.Get())->PushBack(TUtf8Buffer("b"));
  TStringList ab, ba;
  ab.PushBack(TUtf8Buffer("a"));
  ab.PushBack(TUtf8Buffer("b"));
  ba.PushBack(TUtf8Buffer("b"));
  ba.PushBack(TUtf8Buffer("a"));
  EXPECT_EQ(FieldValueCompareTo(FK_STRINGLIST, sl.Get(), &ab), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_STRINGLIST, sl.Get(), &ba), -1);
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
  EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, ll.Get(), &reversed), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, ll.Get(), &justA), -1);
  {
    // [A, A] against [A, B]: each element of the field is found in the value.
    Field aa(FK_LINKLIST);
    ValueAsLinkList(aa.Get())->PushBack(a);
    ValueAsLinkList(aa.Get())->PushBack(a);
    EXPECT_EQ(FieldValueCompareTo(FK_LINKLIST, aa.Get(), &reversed), 0);
  }
  reversed.Destroy();
  twiceA.Destroy();
  justA.Destroy();

  TTextList noTexts;
  EXPECT_EQ(FieldValueCompareTo(FK_TEXTLIST, tl.Get(), &noTexts), -1);  // never equal

  TBitList bits;
  bits.PushBack(true);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOLLIST, bl.Get(), &bits), -1);
  ValueAsBoolList(bl.Get())->PushBack(true);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOLLIST, bl.Get(), &bits), 0);
  bits.Destroy();

  TSprite sprite;
  sprite.SetSize(3, 3);
  EXPECT_EQ(FieldValueCompareTo(FK_SPRITE, sp.Get(), &sprite), 0);

  // A null field stands for the fallback.
  TLogCapture quiet(LOG_WARNING);
  TPoint origin(0, 0);
  bool no = false;
  int zeroInt = 0;
  EXPECT_EQ(FieldValueCompareTo(FK_POINT, nullptr, &origin), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_BOOL, nullptr, &no), 0);
  EXPECT_EQ(FieldValueCompareTo(FK_INT, nullptr, &zeroInt), 0);
}

TEST(FieldValueOpsTest, AssignCases) {
  Field s(FK_STRING), sp(FK_SPRITE), link(FK_LINK), sl(FK_SPRITELIST), il(FK_INTLIST), r(FK_RECT);
  TUtf8Buffer text("hello");
  FieldValueAssign(FK_STRING, s.Get(), &text);
  EXPECT_STREQ(ValueAsString(s.Get())->CStr(), "hello");
  TUtf8Buffer none;
  FieldValueAssign(FK_STRING, s.Get(), &none);
  EXPECT_FALSE(ValueAsString(s.Get())->IsSet());

  TSprite sprite(u"a.png");
  sprite.SetSize(32, 16);
  FieldValueAssign(FK_SPRITE, sp.Get(), &sprite);
  EXPECT_EQ(ValueAsSprite(sp.Get())->GetWidth(), 32);  // the field copy takes the size too
  EXPECT_TRUE(ValueAsSprite(sp.Get())->Equals(sprite));

  TLink target(TObjectKey(3, 3), 300, false);
  FieldValueAssign(FK_LINK, link.Get(), &target);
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
  FieldValueAssign(FK_SPRITELIST, sl.Get(), &source);
  {
    TValueRef<TSpriteList> list = ValueAsSpriteList(sl.Get());
    ASSERT_EQ(list->Size(), 2u);
    EXPECT_EQ((*list)[0].GetPath(), u"n1.png");
    EXPECT_EQ((*list)[0].GetWidth(), 5);
    EXPECT_EQ((*list)[1].GetPath(), u"n2.png");
  }
  for (int n = 0; n < 6; ++n) source.PushBack(TSprite(u"more.png"));
  FieldValueAssign(FK_SPRITELIST, sl.Get(), &source);
  EXPECT_EQ(ValueAsSpriteList(sl.Get())->Size(), 8u);
  EXPECT_EQ((*ValueAsSpriteList(sl.Get()))[0].GetWidth(), 0);  // rebuilt by copies
  source.Destroy();
}

TEST(FieldValueOpsTest, HeapSizes) {
  Field s(FK_STRING), sp(FK_SPRITE), rl(FK_RECTLIST), ll(FK_LINKLIST), sl(FK_SPRITELIST), tl(FK_TEXTLIST),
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

// Back-link removal goes through the registry's handler.
struct Removed {
  TCorvantineObject* holder;
  TObjectKey target;
  int fieldId;
};
std::vector<Removed> g_removed;

TEST(FieldValueTest, DestroyRemovesBackLinksOfNonParentLinks) {
  g_removed.clear();
  SetBackLinkRemover([](TCorvantineObject* holder, const TObjectKey& target, int fieldId) {
    g_removed.push_back({holder, target, fieldId});
  });
  auto* holder = reinterpret_cast<TCorvantineObject*>(0x1000);
  std::vector<unsigned char> bytes(FieldKindSize(FK_LINK) + FieldKindSize(FK_LINKLIST) * 2 + FieldKindSize(FK_LINK) * 2);
  void* single = bytes.data();
  void* parent = bytes.data() + 12;
  void* list = bytes.data() + 24;
  void* emptyLink = bytes.data() + 48;
  FieldValueInit(FK_LINK, single);
  FieldValueInit(FK_LINK, parent);
  FieldValueInit(FK_LINKLIST, list);
  FieldValueInit(FK_LINK, emptyLink);
  ValueAsLink(single)->Set(1, 2, 300, 0);
  ValueAsLink(parent)->Set(3, 2, 301, TLink::kParent);
  ValueAsLinkList(list)->PushBack(TLink(TObjectKey(4, 2), 302, false));
  ValueAsLinkList(list)->PushBack(TLink(TObjectKey(5, 2), 302, true));
  ValueAsLinkList(list)->PushBack(TLink());  // empty targets are not tested in lists
  FieldValueDestroy(FK_LINK, single, holder);
  FieldValueDestroy(FK_LINK, parent, holder);
  FieldValueDestroy(FK_LINK, emptyLink, holder);
  FieldValueDestroy(FK_LINKLIST, list, holder);
  ASSERT_EQ(g_removed.size(), 3u);
  EXPECT_EQ(g_removed[0].target, TObjectKey(1, 2));
  EXPECT_EQ(g_removed[0].fieldId, 300);
  EXPECT_EQ(g_removed[1].target, TObjectKey(4, 2));
  EXPECT_EQ(g_removed[2].target, TObjectKey());
  EXPECT_EQ(g_removed[2].holder, holder);
  SetBackLinkRemover(nullptr);
}

}  // namespace
