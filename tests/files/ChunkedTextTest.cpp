// Tests of the chunked and plain project text: chains split anywhere, the
// end mark, scrambling, short chunks and damage.
#include "files/ChunkedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/FileHelpers.h"
#include "support/LogCapture.h"

namespace {

// One chunk holding text, compressed and, with a password, scrambled.
void AppendChunk(std::vector<uint8_t>& out, const std::string& text, const WString& password = WString(),
                 int sizeDelta = 0) {
  // Compression comes before scrambling, as the reader undoes them in the opposite order. A new
  // buffer for each call starts the scramble anew for each chunk.
  TMemoryBuffer chunk;
  ASSERT_TRUE(chunk.Append(text.data(), text.size()));
  ASSERT_TRUE(chunk.Compress());
  if (!password.empty()) chunk.ApplyPasswordScramble(password);
  // The head is two big-endian words: the text size before compression, then the number of stored
  // bytes that follow. Only the first is shifted by sizeDelta, so a test can misstate the text
  // size while the stored length stays right.
  PutBE32(out, static_cast<uint32_t>(static_cast<int>(text.size()) + sizeDelta));
  PutBE32(out, static_cast<uint32_t>(chunk.GetLength()));
  out.insert(out.end(), chunk.GetData(), chunk.GetData() + chunk.GetLength());
}

std::string AsString(const TMemoryBuffer& b) {
  // The length is passed on because the buffer need not end in a zero and may hold zeros.
  return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength());
}

bool ReadChunks(const std::vector<uint8_t>& bytes, TMemoryBuffer& text, const WString& password = WString()) {
  // The scrambled flag follows from the password, so a test cannot ask for unscrambling without
  // giving one.
  return ReadChunkedText(MakeMemoryByteSource(bytes.data(), bytes.size()), !password.empty(), password, text);
}

}  // namespace

TEST(ChunkedTextTest, JoinsChunksSplitAnywhereInTheText) {
  std::vector<uint8_t> bytes;
  // The split falls inside the element name, so the reader has to join bytes and cannot expect a
  // chunk to hold whole markup.
  AppendChunk(bytes, "<Corvantine");
  AppendChunk(bytes, "Adventure version=\"203\"/>");
  TMemoryBuffer text;
  ASSERT_TRUE(ReadChunks(bytes, text));
  EXPECT_EQ(AsString(text), "<CorvantineAdventure version=\"203\"/>");
}

TEST(ChunkedTextTest, EndMarkStopsTheChainWhateverFollows) {
  std::vector<uint8_t> bytes;
  AppendChunk(bytes, "abc");
  PutBE32(bytes, kChunkChainEnd);
  // These seven bytes are too few for an eight-byte head. If the reader went on past the end mark,
  // it would fail on them as a head cut short.
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
  TMemoryBuffer text;
  ASSERT_TRUE(ReadChunks(bytes, text));
  EXPECT_EQ(AsString(text), "abc");
}

TEST(ChunkedTextTest, EachChunkIsUnscrambledFromItsOwnFirstByte) {
  std::vector<uint8_t> bytes;
  AppendChunk(bytes, "first part, ", u"secret");
  AppendChunk(bytes, "second part", u"secret");
  TMemoryBuffer text;
  ASSERT_TRUE(ReadChunks(bytes, text, u"secret"));
  EXPECT_EQ(AsString(text), "first part, second part");
}

TEST(ChunkedTextTest, AShorterChunkThanItsHeadSaysIsAcceptedALongerOneFails) {
  std::vector<uint8_t> shorter;
  // The head claims 5 + 10 = 15 bytes and the chunk inflates to 5. The text takes the real length,
  // not the claimed one.
  AppendChunk(shorter, "hello", WString(), +10);
  TMemoryBuffer text;
  ASSERT_TRUE(ReadChunks(shorter, text));
  EXPECT_EQ(AsString(text), "hello");

  std::vector<uint8_t> longer;
  // Here the head claims 3 bytes while the chunk inflates to 5, more than the reader was told to
  // expect.
  AppendChunk(longer, "hello", WString(), -2);
  TLogCapture log;
  EXPECT_FALSE(ReadChunks(longer, text));
  EXPECT_TRUE(log.Contains("Failed to uncompress buffer of project file. File is corrupt."));
}

TEST(ChunkedTextTest, DamagedChainsFailWithTheirMessages) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  std::vector<uint8_t> good;
  AppendChunk(good, "payload text");
  // The head still states the full stored length, good.size() - 8, but three bytes of the payload
  // are gone, which leaves good.size() - 11 to read.
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  std::vector<uint8_t> fiveBytes(good);
  // A complete chunk comes first, so the failure arises at the second head, which has only five of
  // its eight bytes.
  fiveBytes.insert(fiveBytes.end(), {0, 0, 0, 1, 0});
  std::vector<uint8_t> huge;
  PutBE32(huge, 100);
  // 0x200001 is 2097153, one more than the largest size allowed. No payload follows, so the size
  // has to be refused from the head alone; reading first would give the truncated chunk's message
  // instead.
  PutBE32(huge, 0x200001);
  std::vector<uint8_t> garbage;
  PutBE32(garbage, 100);
  PutBE32(garbage, 4);
  // Four bytes are announced and four are there, so the length checks pass and only inflating can
  // fail: a first byte of 1 does not name the deflate method that a zlib stream needs.
  garbage.insert(garbage.end(), {1, 2, 3, 4});
  const Case cases[] = {
      {"head cut short", fiveBytes, "Invalid chunk, file is corrupt."},
      {"oversized chunk", huge,
       "Invalid chunk size, compressed chunk size is 2097153, maximum chunk size is 2097152. File is corrupt."},
      {"truncated chunk", cut,
       "Invalid chunk size, expected chunk size is " + std::to_string(good.size() - 8) + ", read chunk size is " +
           std::to_string(good.size() - 11) + ". File is corrupt."},
      {"not zlib", garbage, "Failed to uncompress buffer of project file. File is corrupt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own capture, so a message logged by an earlier case cannot satisfy this
    // one.
    TLogCapture log;
    TMemoryBuffer text;
    EXPECT_FALSE(ReadChunks(c.bytes, text));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
  }
}

TEST(ChunkedTextTest, EmptyDataIsAnEmptyText) {
  TMemoryBuffer text;
  // Data that ends where a head would begin is a normal end of the chain, with or without an end
  // mark. With no chunk at all this gives success and a length of 0.
  EXPECT_TRUE(ReadChunks({}, text));
  EXPECT_EQ(text.GetLength(), 0u);
}

TEST(ChunkedTextTest, PlainTextIsReadWholeAndUnscrambled) {
  const std::string xml = "<SaveGame version=\"203\"/>";
  TMemoryBuffer scrambled;
  ASSERT_TRUE(scrambled.Append(xml.data(), xml.size()));
  // Plain text has no heads and no compression. The scramble is its own inverse, so the same call
  // that hides the text here is what the reader needs to restore it.
  scrambled.ApplyPasswordScramble(u"pw");
  TMemoryBuffer text;
  ASSERT_TRUE(ReadPlainText(MakeMemoryByteSource(scrambled.GetData(), scrambled.GetLength()), true, u"pw", text));
  EXPECT_EQ(AsString(text), xml);
}

// With the length the text is expected to have (a file's), right or wrong,
// and reads that stop short of what was asked, the same bytes arrive, with a
// byte of room left after them for the parser's zero.
TEST(ChunkedTextTest, PlainTextReadsTheSameWhateverLengthWasExpected) {
  std::string text;
  // The letters run a, h, o, v, c and so on, repeating only after 26, so a block that is lost,
  // doubled or put in the wrong place shows up in the comparison.
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + (i * 7) % 26);
  const uint64_t size = text.size();
  for (uint64_t expected : {uint64_t{0}, size, size - 1, size + 1, size / 3, size * 4, uint64_t{1}}) {
    // Step 0 answers each request as fully as the text allows; step 999 hands out at most 999
    // bytes at a time, so a short read must not be taken for the end.
    for (int64_t step : {int64_t{0}, int64_t{999}}) {
      // The source remembers its position, so each run needs a new one starting at 0.
      uint64_t at = 0;
      TByteReadFn read = [&](void* buffer, int64_t count) -> int64_t {
        // Once the text is used up this gives 0, which is how the reader learns of the end.
        const int64_t n = std::min<int64_t>(step > 0 ? std::min(count, step) : count, static_cast<int64_t>(size - at));
        std::memcpy(buffer, text.data() + at, static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
        return n;
      };
      TMemoryBuffer out;
      ASSERT_TRUE(ReadPlainText(read, false, WString(), out, expected)) << expected;
      EXPECT_EQ(AsString(out), text) << expected << " " << step;
      EXPECT_GT(out.GetCapacity(), out.GetLength()) << expected << " " << step;
    }
  }
  // A failing read is a failure.
  TMemoryBuffer out;
  // A negative count means an error, unlike 0, which means the end of the data.
  TByteReadFn broken = [](void*, int64_t) -> int64_t { return -1; };
  EXPECT_FALSE(ReadPlainText(broken, false, WString(), out, 100));
}

namespace {

// Checks what ReadPlainText tells: every arrival is a longer prefix of the
// text, and the text's memory never moves (nor, unscrambled, changes) before
// Moving was told.
class TArrivalCheck : public TTextArrival {
 public:
  // Only a reference is kept, so the text must outlive the checker.
  explicit TArrivalCheck(const std::string& text) : m_text(text) {}
  void Arrived(uint8_t* text, uint64_t length) override {
    // The comparison is strict: an arrival that adds no bytes is an error. Moving does not reset
    // m_length, so the length has to keep growing across a move too.
    EXPECT_GT(length, m_length);
    EXPECT_LE(length, m_text.size());
    EXPECT_TRUE(m_at == nullptr || m_at == text) << "moved without being told";
    // The whole prefix is compared each time, not just the new bytes, so damage to earlier ones is
    // noticed as well.
    EXPECT_EQ(std::memcmp(text, m_text.data(), static_cast<size_t>(length)), 0);
    m_at = text;
    m_length = length;
    ++arrivals;
  }
  void Moving() override {
    // A null m_at lets the next arrival come at a new address. Without this call, a changed
    // address counts as an unannounced move.
    m_at = nullptr;
    ++movings;
  }
  int arrivals = 0;
  int movings = 0;

 private:
  const std::string& m_text;
  const uint8_t* m_at = nullptr;
  uint64_t m_length = 0;
};

}  // namespace

// Whoever is told of the arrivals sees prefixes of the text in one place, and
// is told before the buffer grows (a text longer than expected) or is
// unscrambled in place.
TEST(ChunkedTextTest, PlainTextTellsOfItsArrivalsAndOfMovesBeforeThem) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += static_cast<char>('a' + (i * 7) % 26);
  const uint64_t size = text.size();
  struct Case {
    uint64_t expected;
    bool scrambled;
    bool moves;
  };
  // A text of the expected size or shorter must fit without a move, including the spare byte after
  // it. One byte more than expected already forces growth, and the scrambled case has to announce
  // a move even though its size is exact.
  for (const Case& c : {Case{size, false, false}, Case{size + 10, false, false}, Case{size - 1, false, true},
                        Case{size / 3, false, true}, Case{0, false, true}, Case{size, true, true}}) {
    TMemoryBuffer stored;
    ASSERT_TRUE(stored.Append(text.data(), text.size()));
    if (c.scrambled) stored.ApplyPasswordScramble(u"pw");
    // Arrivals show the bytes as stored, before unscrambling, so the scrambled case is checked
    // against the scrambled form. The conditional yields a temporary string whose life this
    // reference extends to the end of the loop body, which the checker relies on.
    const std::string& seen = c.scrambled ? std::string(reinterpret_cast<const char*>(stored.GetData()), size) : text;
    TArrivalCheck check(seen);
    TMemoryBuffer out;
    ASSERT_TRUE(ReadPlainText(MakeMemoryByteSource(stored.GetData(), stored.GetLength()), c.scrambled,
                              c.scrambled ? WString(u"pw") : WString(), out, c.expected, &check));
    EXPECT_EQ(AsString(out), text) << c.expected;
    EXPECT_EQ(check.movings > 0, c.moves) << c.expected;
  }
}
