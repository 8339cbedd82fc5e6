// Tests of TUtf8Buffer: sizes, copies and moves, comparisons and
// conversions; buffers whose bytes are pieces of a load's arena.
#include "files/TUtf8Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// A buffer of the arena's bytes keeps every rule of a heap buffer: copies
// are the heap's and never share, moves and the stored form hand the piece
// over, setting again gives it back, and the block lives until its last
// piece and its arena are gone.
TEST(TUtf8BufferTest, ArenaPiecesFollowTheBuffersOwnershipRules) {
  const int64_t blocks = TUtf8Arena::LiveBlockCount();
  const char hello[] = "hello";
  TUtf8Buffer piece;
  TUtf8Buffer moved;
  TUtf8Buffer copy;
  TUtf8Raw raw;
  {
    TUtf8Arena arena;
    piece.AssignRange(hello, hello + 5, &arena);
    EXPECT_TRUE(piece.IsArenaPiece());
    EXPECT_EQ(piece.Size(), 6);
    EXPECT_STREQ(piece.CStr(), "hello");
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks + 1);

    copy = piece;
    EXPECT_FALSE(copy.IsArenaPiece());
    EXPECT_NE(copy.Data(), piece.Data());
    EXPECT_TRUE(copy.Equals(piece));
    EXPECT_EQ(copy.Compare(piece), 0);
    EXPECT_EQ(copy.ToStdString(), piece.ToStdString());
    EXPECT_TRUE(piece.EqualsWString(u"hello"));

    TUtf8Buffer other;
    other.AssignRange(hello, hello + 3, &arena);
    moved = std::move(other);
    EXPECT_FALSE(other.IsSet());
    EXPECT_TRUE(moved.IsArenaPiece());
    EXPECT_STREQ(moved.CStr(), "hel");

    TUtf8Buffer handed;
    handed.AssignRange(hello + 1, hello + 5, &arena);
    raw = handed.ReleaseRaw();
    EXPECT_EQ(TUtf8Buffer::RawSize(raw), 5);

    // Too long for a piece: the heap's.
    const std::string longText(TUtf8Arena::kMaxPiece + 1, 'x');
    TUtf8Buffer large;
    large.AssignRange(longText.data(), longText.data() + longText.size(), &arena);
    EXPECT_FALSE(large.IsArenaPiece());
    EXPECT_EQ(large.Size(), static_cast<int64_t>(longText.size()) + 1);
  }
  // The arena is gone; its pieces are not.
  EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks + 1);
  EXPECT_STREQ(piece.CStr(), "hello");
  piece.AssignCStr("again");  // set again: the heap's bytes
  EXPECT_FALSE(piece.IsArenaPiece());
  EXPECT_STREQ(moved.CStr(), "hel");
  moved.Clear();
  TUtf8Buffer adopted;
  adopted.AdoptRaw(raw);
  EXPECT_STREQ(adopted.CStr(), "ello");
  EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks + 1);
  adopted.Clear();
  EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  EXPECT_STREQ(copy.CStr(), "hello");
}

// Pieces given back on other threads while their arena still carves from
// the same blocks: every block is freed exactly once, when its last piece
// and its arena are gone (ThreadSanitizer checks the counts' order).
TEST(TUtf8BufferTest, ArenaPiecesMayEndOnAnyThread) {
  const int64_t blocks = TUtf8Arena::LiveBlockCount();
  constexpr int kThreads = 4;
  constexpr int kPieces = 20000;  // several blocks
  std::vector<std::vector<TUtf8Buffer>> handed(kThreads);
  std::vector<std::thread> threads;
  {
    TUtf8Arena arena;
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 0; i < kPieces; ++i) {
        const std::string text = "piece " + std::to_string(t) + " " + std::to_string(i);
        TUtf8Buffer piece;
        piece.AssignRange(text.data(), text.data() + text.size(), &arena);
        handed[static_cast<size_t>(t)].push_back(std::move(piece));
      }
      threads.emplace_back([&handed, t] {
        std::vector<TUtf8Buffer> mine = std::move(handed[static_cast<size_t>(t)]);
        for (size_t i = 0; i < mine.size(); ++i) {
          const std::string text = "piece " + std::to_string(t) + " " + std::to_string(i);
          if (mine[i].ToStdString() != text + '\0') ADD_FAILURE() << "piece " << i << " of thread " << t;
          mine[i].Clear();
        }
      });
    }
    // The arena goes on carving from its last block while the threads give
    // pieces back.
    TUtf8Buffer last;
    for (int i = 0; i < kPieces; ++i) last.AssignRange("abc", "abc" + 3, &arena);
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
}

}  // namespace
