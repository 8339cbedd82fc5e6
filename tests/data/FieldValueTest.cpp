#include "data/FieldValue.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Log.h"
#include "data/FieldValueOps.h"

namespace {

// Field storage as an object has it: packed, and here deliberately at an odd
// address so that every kind is reached unaligned.
class PackedStorage {
 public:
  explicit PackedStorage(int kind) : mKind(kind), mBytes(FieldKindSize(kind) + 1) {
    FieldValueInit(kind, Get());
  }
  ~PackedStorage() { FieldValueDestroy(mKind, Get(), nullptr); }
  void* Get() { return mBytes.data() + 1; }

 private:
  int mKind;
  std::vector<unsigned char> mBytes;
};

class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gLogLevel;
    gLogLevel = LOG_WARNING;
  }
  void TearDown() override { gLogLevel = saved; }
  int saved = 0;
};

TEST(FieldKindTest, StorageSizes) {
  const int sizes[kFieldKindCount] = {1, 4, 16, 16, 4, 0, 24, 24, 24, 24, 24, 24, 24, 8, 16, 64, 12, 24, 24, 0, 32};
  for (int kind = 0; kind < kFieldKindCount; ++kind) EXPECT_EQ(FieldKindSize(kind), sizes[kind]) << kind;
  EXPECT_EQ(FieldKindSize(-1), 0);
  EXPECT_EQ(FieldKindSize(21), 0);
}

TEST(FieldValueTest, InitialAndEmptyValues) {
  PackedStorage i(FK_INT), f(FK_FLOAT), b(FK_BOOL), p(FK_POINT), r(FK_RECT), s(FK_SPRITE), l(FK_LINK);
  EXPECT_EQ(ValueAsInt(i.Get()).Get(), -1);
  EXPECT_EQ(ValueAsFloat(f.Get()).Get(), -1.0f);
  EXPECT_FALSE(ValueAsBool(b.Get()).Get());
  EXPECT_EQ(ValueAsPoint(p.Get()).Get(), TPoint(0, 0));
  EXPECT_EQ(ValueAsRect(r.Get()).Get(), TRect(0, 0, 0, 0));
  EXPECT_EQ(ValueAsSprite(s.Get())->GetPause(), -1);
  EXPECT_TRUE(ValueAsLink(l.Get())->target.IsEmpty());
  ValueAsInt(i.Get()) = 7;
  ValueAsPoint(p.Get()) = TPoint(3, 4);
  FieldValueReset(FK_INT, i.Get());
  FieldValueReset(FK_POINT, p.Get());
  FieldValueReset(FK_RECT, r.Get());
  EXPECT_EQ(ValueAsInt(i.Get()).Get(), -1);
  EXPECT_EQ(ValueAsPoint(p.Get()).Get(), TPoint(-1, -1));
  EXPECT_EQ(ValueAsRect(r.Get()).Get(), TRect(-1, -1, -1, -1));
}

TEST_F(QuietLog, StringsAndListsLiveInPackedStorage) {
  PackedStorage s(FK_STRING), list(FK_STRINGLIST), sprites(FK_SPRITELIST), bits(FK_BOOLLIST);
  ValueAsString(s.Get())->AssignCStr("abc");
  EXPECT_STREQ(ValueAsString(s.Get())->CStr(), "abc");
  {
    TValueRef<TStringList> l = ValueAsStringList(list.Get());
    l->PushBack(TUtf8Buffer("a"));
    l->PushBack(TUtf8Buffer("b"));
  }
  EXPECT_EQ(ValueAsStringList(list.Get())->Size(), 2u);
  {
    TValueRef<TSpriteList> l = ValueAsSpriteList(sprites.Get());
    TSprite sprite(u"x.png");
    l->PushBack(sprite);
  }
  EXPECT_EQ(ValueAsSpriteList(sprites.Get())->Size(), 1u);
  for (int i = 0; i < 40; ++i) ValueAsBoolList(bits.Get())->PushBack(i % 3 == 0);
  EXPECT_EQ(ValueAsBoolList(bits.Get())->Size(), 40u);
  EXPECT_TRUE(ValueAsBoolList(bits.Get())->Get(39));
  EXPECT_FALSE(ValueAsBoolList(bits.Get())->Get(38));
  EXPECT_EQ(FieldValueHeapSize(FK_STRINGLIST, list.Get()), 2 * (16 + 2));
  EXPECT_EQ(FieldValueHeapSize(FK_BOOLLIST, bits.Get()), 40);
}

}  // namespace
