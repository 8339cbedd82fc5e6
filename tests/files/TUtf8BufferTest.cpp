// Tests of TUtf8Buffer: sizes, copies and moves, comparisons and
// conversions.
#include "files/TUtf8Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TUtf8BufferTest, ConstructionSizes) {
  struct Case {
    const char* what;
    TUtf8Buffer buffer;
    int64_t size;
    const char* text;
  };
  const char abz[] = {'a', 'b', 0};
  const char ab[] = {'a', 'b'};
  const char zero[] = {0};
  Case cases[] = {
      {"default", TUtf8Buffer(), 0, ""},
      {"empty C string", TUtf8Buffer(""), 0, ""},
      {"null C string", TUtf8Buffer(static_cast<const char*>(nullptr)), 0, ""},
      {"one letter", TUtf8Buffer("a"), 2, "a"},
      {"wide", TUtf8Buffer(WString(u"\u00e9t\u00e9")), 6, "\xc3\xa9t\xc3\xa9"},
      {"empty wide", TUtf8Buffer(WString()), 0, ""},
      {"unpaired surrogate only", TUtf8Buffer(WString(1, char16_t(0xD800))), 0, ""},
      {"range with its zero", TUtf8Buffer(abz, abz + 3), 3, "ab"},
      {"range without zero", TUtf8Buffer(ab, ab + 2), 3, "ab"},
      {"empty range", TUtf8Buffer(ab, ab), 0, ""},
      {"negative range", TUtf8Buffer(ab + 2, ab), 0, ""},
      {"range of only the zero", TUtf8Buffer(zero, zero + 1), 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.buffer.Size(), c.size) << c.what;
    EXPECT_STREQ(c.buffer.CStr(), c.text) << c.what;
    EXPECT_EQ(c.buffer.IsSet(), c.size != 0) << c.what;
  }
}

TEST(TUtf8BufferTest, CopyMoveAndTake) {
  TUtf8Buffer a("hello");
  TUtf8Buffer b(a);
  EXPECT_NE(a.Data(), b.Data());
  EXPECT_TRUE(a.Equals(b));
  TUtf8Buffer c(std::move(b));
  EXPECT_FALSE(b.IsSet());
  EXPECT_STREQ(c.CStr(), "hello");
  TUtf8Buffer d("x");
  d.TakeFrom(c);
  EXPECT_FALSE(c.IsSet());
  EXPECT_STREQ(d.CStr(), "hello");
  d.Assign(TUtf8Buffer());
  EXPECT_FALSE(d.IsSet());
  d.Allocate(0);
  EXPECT_EQ(d.Size(), 0);
  d.Allocate(4);
  EXPECT_EQ(d.Size(), 4);
  d.Clear();
  EXPECT_EQ(d.Data(), nullptr);
}

TEST(TUtf8BufferTest, Comparisons) {
  TUtf8Buffer empty, a("a"), ab("ab"), latin("b"), accented("\xc3\xa9");
  EXPECT_TRUE(empty.Equals(TUtf8Buffer()));
  EXPECT_FALSE(empty.Equals(a));
  EXPECT_TRUE(a.NotEquals(ab));
  EXPECT_FALSE(empty.EqualsWString(u""));
  EXPECT_TRUE(a.EqualsWString(u"a"));
  EXPECT_FALSE(ab.EqualsWString(u"a"));
  EXPECT_TRUE(accented.EqualsWString(u"\u00e9"));
  EXPECT_TRUE(empty.EqualsText(u""));
  EXPECT_TRUE(ab.EqualsText(u"ab"));
  EXPECT_TRUE(a.EqualsCStr("a"));
  EXPECT_FALSE(empty.EqualsCStr(""));
  EXPECT_TRUE(empty.EqualsCStr(nullptr));

  EXPECT_EQ(empty.Compare(a), -1);
  EXPECT_EQ(a.Compare(empty), 1);
  EXPECT_EQ(empty.Compare(empty), 0);
  EXPECT_EQ(a.Compare(ab), -1);
  EXPECT_EQ(ab.Compare(a), 1);
  EXPECT_EQ(accented.Compare(latin), -1);  // 0xC3 is negative as a signed byte
  EXPECT_EQ(TUtf8Buffer("ABC").CompareNoCase(TUtf8Buffer("abc")), 0);
  EXPECT_EQ(TUtf8Buffer("ABC").Compare(TUtf8Buffer("abc")), -1);
}

TEST(TUtf8BufferTest, Conversions) {
  TUtf8Buffer path("a\\b/c.png");
  EXPECT_EQ(path.ToWString(), u"a\\b/c.png");
  EXPECT_EQ(path.ToWStringWithSlashes(), u"a/b/c.png");
  EXPECT_EQ(path.ToWString(), u"a\\b/c.png");
  EXPECT_EQ(path.ToCanonicalPath(), u"a\\b\\c.png");
  EXPECT_EQ(TUtf8Buffer("ab").ToStdString().size(), 3u);
  EXPECT_EQ(TUtf8Buffer().ToStdString().size(), 0u);
  EXPECT_EQ(TUtf8Buffer("-42").ToLong(), -42);
}

}  // namespace
