// Tests of field value storage: initial and empty values, lists in packed
// storage, null storage, gap kinds and destruction.
#include "data/FieldValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "TestField.h"
#include "data/FieldValueOps.h"
#include "support/LogCapture.h"

namespace {

// Checks fresh scalars, changes them all, resets them and checks again. Initial and reset values
// are not the same for every kind: int and float return to -1, but a point or rect starts at zeros
// and resets to -1 in each coordinate. Code that tests for an unset point must therefore allow for
// both.
TEST(FieldValueTest, InitialAndEmptyScalars) {
  TTestField i(FK_INT), f(FK_FLOAT), b(FK_BOOL), p(FK_POINT), r(FK_RECT), s(FK_SPRITE), l(FK_LINK), t(FK_STRING);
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
  // Pairs each kind with its own storage, since a reset trusts the kind it is given. The chain
  // ends in the string field, so a kind added to this list also needs its own branch.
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
  // The sprite counts as empty once its path is gone, even with a size still set.
  EXPECT_TRUE(ValueAsSprite(s.Get())->IsEmpty());
  EXPECT_EQ(ValueAsSprite(s.Get())->GetWidth(), 9);  // the loaded size is not the value's
  EXPECT_TRUE(ValueAsLink(l.Get())->target.IsEmpty());
  EXPECT_FALSE(ValueAsString(t.Get())->IsSet());
}

// Fills lists of five element types inside packed fields, then resets them. A reset drops the
// elements but keeps the buffer, so refilling an int list up to its old size needs no new
// allocation.
TEST(FieldValueTest, ListsLiveInPackedStorageAndResetKeepsCapacity) {
  TTestField strings(FK_STRINGLIST), sprites(FK_SPRITELIST), bits(FK_BOOLLIST), texts(FK_TEXTLIST), ints(FK_INTLIST);
  {
    TValueRef<TStringList> l = ValueAsStringList(strings.Get());
    for (int n = 0; n < 10; ++n) l->PushBack(TUtf8Buffer("abc"));
    // Ten strings become eleven, with "first" in front; erasing index 1 then removes one "abc" and
    // leaves ten.
    l->InsertAt(0, TUtf8Buffer("first"));
    l->EraseAt(1);
  }
  EXPECT_EQ(ValueAsStringList(strings.Get())->Size(), 10u);
  EXPECT_STREQ((*ValueAsStringList(strings.Get()))[0].CStr(), "first");
  ValueAsSpriteList(sprites.Get())->PushBack(TSprite(u"x.png"));
  // Bit n is set when n is a multiple of 3, so 39 reads true and 38 false.
  for (int n = 0; n < 40; ++n) ValueAsBoolList(bits.Get())->PushBack(n % 3 == 0);
  EXPECT_EQ(ValueAsBoolList(bits.Get())->Size(), 40u);
  EXPECT_TRUE(ValueAsBoolList(bits.Get())->Get(39));
  EXPECT_FALSE(ValueAsBoolList(bits.Get())->Get(38));
  // 40 bits take two words, as packing 32 to a word gives, so the last bits are read from beyond
  // the first word.
  EXPECT_EQ(ValueAsBoolList(bits.Get())->Words().Size(), 2u);
  ValueAsTextList(texts.Get())->PushBack(TTextEntry{TUtf8Buffer("hi"), TUtf8Buffer("a.ogg"), 1});
  for (int n = 0; n < 5; ++n) ValueAsIntList(ints.Get())->PushBack(n);

  // Taken before the reset, as the value to compare against afterwards.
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

// Shows that an accessor given null storage logs a message and hands out a shared fallback instead
// of failing. Most fallbacks tried here are set back on each use, so writes to them are lost, but
// the string one keeps what was written. The message counts are cumulative over the capture, so
// adding an access above a count changes the expected number.
TEST(FieldValueTest, NullStorageLogsAndUsesTheFallback) {
  {
    // The level must admit informational lines, or the counts below would be zero.
    TLogCapture log(LOG_INFO);
    EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);
    EXPECT_EQ(ValueAsFloat(nullptr).Get(), 0.0f);
    ValueAsInt(nullptr) = 5;
    EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);  // set again on every use
    // The two reads and the one write each log once, making three.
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
    // Only the two string accesses count; the path access does not log under this text.
    EXPECT_EQ(log.Count("value for string is NULL"), 2);
    EXPECT_EQ(log.Count("value for sprite is NULL"), 2);

    // Init of bool, int and float tolerates null; the other kinds leave it.
    FieldValueInit(FK_INT, nullptr);
    FieldValueInit(FK_STRING, nullptr);
    FieldValueReset(FK_RECT, nullptr);
    // Resetting a null rect logs once, like the accessors.
    EXPECT_EQ(log.Count("value for rect is NULL"), 1);
    // The string fallback still holds "abc" and would carry it into later uses, so it is emptied
    // by hand.
    ValueAsString(nullptr)->Clear();
  }
  // The first capture has ended with its block, so the two do not overlap. At this level the
  // fallback works the same but no message is written.
  TLogCapture quiet(LOG_WARNING);
  EXPECT_EQ(ValueAsInt(nullptr).Get(), 0);
  EXPECT_EQ(quiet.Count("NULL"), 0);
}

// Stored bools are single bytes that may hold any value. Reading tests for non-zero, so 0x7E is
// true, while writing normalizes to exactly 1.
TEST(FieldValueTest, AnyNonZeroBoolByteReadsTrue) {
  unsigned char byte = 0x7E;
  EXPECT_TRUE(ValueAsBool(&byte).Get());
  ValueAsBool(&byte) = true;
  EXPECT_EQ(byte, 1);
}

// Runs every operation on numbers that name no field kind. Each must leave the storage alone, with
// a comparison giving -1 and a heap size of 0, so unknown kinds never count as equal.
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
  // The bytes started as 1 to 8, so any write by one of the operations would show here.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], i + 1);
}

// Back-link removal goes through the registry's handler.
struct Removed {
  TCorvantineObject* holder;
  TObjectKey target;
  int fieldId;
};
// The handler below captures nothing, so it records its calls in this shared vector.
std::vector<Removed> g_removed;

// Destroys four link fields and records which targets are passed to the back-link handler. Parent
// links are skipped in both forms. An empty target is skipped for a single link but reported for a
// list element, so a handler must cope with an empty key.
TEST(FieldValueTest, DestroyRemovesBackLinksOfNonParentLinks) {
  // Drops records left by an earlier run in the same process.
  g_removed.clear();
  SetBackLinkRemover([](TCorvantineObject* holder, const TObjectKey& target, int fieldId) {
    g_removed.push_back({holder, target, fieldId});
  });
  // A made-up address: it is only passed through and compared, so nothing on this path may
  // dereference it.
  auto* holder = reinterpret_cast<TCorvantineObject*>(0x1000);
  // The fields are laid out by hand at offsets 0, 12, 24 and 48, which allows 12 bytes for a link
  // and 24 for the list. The offsets must be changed together with the kind sizes.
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
  // The order of these calls fixes the order of the records: the single link first, then the
  // list's elements.
  FieldValueDestroy(FK_LINK, single, holder);
  FieldValueDestroy(FK_LINK, parent, holder);
  FieldValueDestroy(FK_LINK, emptyLink, holder);
  FieldValueDestroy(FK_LINKLIST, list, holder);
  // Three of six links are reported: (1, 2), (4, 2) and the empty list element. Both parent links
  // and the empty single link are not. The assertion also guards the indexing that follows.
  ASSERT_EQ(g_removed.size(), 3u);
  EXPECT_EQ(g_removed[0].target, TObjectKey(1, 2));
  EXPECT_EQ(g_removed[0].fieldId, 300);
  EXPECT_EQ(g_removed[1].target, TObjectKey(4, 2));
  EXPECT_EQ(g_removed[2].target, TObjectKey());
  EXPECT_EQ(g_removed[2].holder, holder);
  // The handler is process-wide, so it is removed to keep later tests from recording here.
  SetBackLinkRemover(nullptr);
}

}  // namespace
