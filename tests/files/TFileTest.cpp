// Tests of TFile and TCedFile: entry windows, versions, writing with
// compression and scrambling, chunks and the scrambled head.
#include "files/TFile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "files/TMemoryBuffer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

std::vector<uint8_t> Bytes(const TMemoryBuffer& b) {
  return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength());
}

class TFileTest : public ::testing::Test {
 protected:
  TTempFolder m_temp;
};

TEST_F(TFileTest, EntryWindowClipsReadsAndSeeks) {
  std::vector<uint8_t> bytes = Pattern(1100);
  WriteBytes(m_temp.Native("c.bin"), bytes);
  TFile f;
  ASSERT_TRUE(f.OpenEntry(m_temp.Path("c.bin"), u"pw", 1000, 10));
  uint8_t buffer[16];
  EXPECT_EQ(f.Read(buffer, 16), 10);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 1010));
  EXPECT_EQ(f.Read(buffer, 16), 0);
  EXPECT_TRUE(f.Eof());

  EXPECT_TRUE(f.Seek(0, wxFile::fromEnd));
  EXPECT_EQ(f.GetPosition(), 10);
  EXPECT_TRUE(f.Seek(4, wxFile::fromStart));
  EXPECT_TRUE(f.Seek(2, wxFile::fromCurrent));
  uint8_t b = 0;
  EXPECT_TRUE(f.ReadByte(b));
  EXPECT_EQ(b, bytes[1006]);
  uint16_t w16 = 0;
  EXPECT_TRUE(f.ReadUInt16BE(w16));
  EXPECT_EQ(w16, (bytes[1007] << 8) | bytes[1008]);
  uint32_t w32 = 0;
  EXPECT_FALSE(f.ReadUInt32BE(w32));  // only one byte is left in the window

  TMemoryBuffer all;
  f.Seek(0, wxFile::fromStart);
  EXPECT_EQ(f.ReadAll(all, 0), 10);
  EXPECT_EQ(Bytes(all), std::vector<uint8_t>(bytes.begin() + 1000, bytes.begin() + 1010));
  EXPECT_EQ(f.GetPassword(), u"pw");
}

// Absolute 64-bit seeks stay inside the window, also beyond 4 GiB (a sparse file).
TEST_F(TFileTest, SeekToClampsToTheWindowAndReachesPast4GiB) {
  std::vector<uint8_t> bytes = Pattern(1100);
  WriteBytes(m_temp.Native("c.bin"), bytes);
  TFile f;
  ASSERT_TRUE(f.OpenEntry(m_temp.Path("c.bin"), u"", 1000, 10));
  uint8_t b = 0;
  struct Case {
    int64_t to, position;
  } cases[] = {{4, 4}, {-5, 0}, {99, 10}, {10, 10}, {9, 9}};
  for (const Case& c : cases) {
    EXPECT_TRUE(f.SeekTo(c.to));
    EXPECT_EQ(f.GetPosition(), c.position) << c.to;
    if (c.position < 10) {
      ASSERT_TRUE(f.ReadByte(b));
      EXPECT_EQ(b, bytes[1000 + c.position]);
    } else {
      EXPECT_FALSE(f.ReadByte(b));
    }
  }
  f.Close();
  EXPECT_FALSE(f.SeekTo(0));

  const int64_t far = (int64_t{5} << 30) + 3;
  {
    std::FILE* out = std::fopen(m_temp.Native("sparse.bin").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(fseeko(out, far, SEEK_SET), 0);
    std::fputc(0x5A, out);
    std::fclose(out);
  }
  ASSERT_TRUE(f.Open(m_temp.Path("sparse.bin")));
  EXPECT_EQ(f.GetLength(), far + 1);
  EXPECT_TRUE(f.SeekTo(far));
  ASSERT_TRUE(f.ReadByte(b));
  EXPECT_EQ(b, 0x5A);
}

TEST_F(TFileTest, ClosedFileReadsNothing) {
  TFile f;
  uint8_t b;
  EXPECT_FALSE(f.Seek(0, wxFile::fromStart));
  EXPECT_EQ(f.Read(&b, 1), 0);
  EXPECT_EQ(f.GetPosition(), 0);
  EXPECT_TRUE(f.Eof());
  EXPECT_FALSE(f.Open(m_temp.Path("missing.bin")));
  EXPECT_FALSE(f.OpenEntry(m_temp.Path("c.bin"), u"", -5, 3));
}

TEST_F(TFileTest, DetectBinaryRewindsToTheEntryStart) {
  std::vector<uint8_t> bytes = {'x', 'x', 'C', 'B', 'I', 'N', 1, 2};
  WriteBytes(m_temp.Native("p.bin"), bytes);
  TCedFile f;
  ASSERT_TRUE(f.OpenEntry(m_temp.Path("p.bin"), u"", 2, 6));
  f.DetectBinary();
  EXPECT_TRUE(f.IsBinary());
  EXPECT_EQ(f.GetPosition(), 0);
  uint8_t b = 0;
  ASSERT_TRUE(f.ReadByte(b));
  EXPECT_EQ(b, 'C');

  TCedFile plain;
  ASSERT_TRUE(plain.OpenEntry(m_temp.Path("p.bin"), u"", 0, 8));
  plain.DetectBinary();
  EXPECT_FALSE(plain.IsBinary());
}

TEST_F(TFileTest, VersionRanges) {
  TCedFile f;
  f.SetVersions(5, 203);
  struct Case {
    int32_t from, to;
    bool expected;
  } cases[] = {{5, -1, true}, {0, 5, false}, {0, 6, true}, {6, -1, false}, {5, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(f.IsVersionInRange(c.from, c.to), c.expected) << c.from << "," << c.to;
  ASSERT_TRUE(f.Create(m_temp.Path("w.bin")));
  EXPECT_TRUE(f.IsVersionInRange(203, -1));  // writing counts the write version
  EXPECT_FALSE(f.IsVersionInRange(5, 203));
}

TEST_F(TFileTest, WriteBufferCompressesThenScrambles) {
  std::string text(5000, 'z');
  TMemoryBuffer b;
  b.Append(text.data(), text.size());
  TFile out;
  ASSERT_TRUE(out.Create(m_temp.Path("wb.bin")));
  int64_t stored = -1;
  ASSERT_TRUE(out.WriteBuffer(b, u"secret", 3, &stored));
  EXPECT_EQ(stored, static_cast<int64_t>(b.GetLength()));
  EXPECT_LT(stored, 5000);
  EXPECT_EQ(out.GetPosition(), stored);
  ASSERT_TRUE(out.Close());

  TFile in;
  ASSERT_TRUE(in.OpenEntry(m_temp.Path("wb.bin"), u"secret", 0, stored));
  in.SetFlags(3);
  in.SetUncompressedSize(5000);
  TMemoryBuffer decoded;
  ASSERT_TRUE(in.ReadDecoded(decoded));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.GetData()), decoded.GetLength()), text);
}

// AppendFile in every stored form, read back through ReadDecoded.
TEST_F(TFileTest, AppendFileRoundTripsEveryForm) {
  struct Case {
    uint32_t flags;
    size_t size;
  } cases[] = {{0, 1000},      {0x01, 70000},          {0x02, 1000},  {0x01 | 0x02, 5000},
               {0x04, 200},    {0x04, 10 * 1024 + 7},  {0x10, 50000}, {0x10 | 0x02, 50000},
               {0x02, 0},      {0x08, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::vector<uint8_t> source = Pattern(c.size, c.flags + 7);
    WriteBytes(m_temp.Native("src.png"), source);
    TFile out;
    ASSERT_TRUE(out.Create(m_temp.Path("out.bin")));
    const uint8_t lead[5] = {9, 9, 9, 9, 9};
    ASSERT_TRUE(out.WriteBytes(lead, 5));
    int64_t stored = static_cast<int64_t>(c.size);
    ASSERT_TRUE(out.AppendFile(m_temp.Path("src.png"), u"PW", c.flags & ~0x08u, &stored));
    const int64_t written = out.GetPosition() - 5;
    ASSERT_TRUE(out.Close());
    if ((c.flags & (0x01 | 0x10)) == 0) {
      EXPECT_EQ(written, static_cast<int64_t>(c.size));
    } else {
      EXPECT_EQ(written, stored);
    }
    const std::vector<uint8_t> raw = ReadBytes(m_temp.Native("out.bin"));
    if (c.flags == 0x04 && c.size > 300) {
      // Only the head is scrambled.
      EXPECT_NE(std::vector<uint8_t>(raw.begin() + 5, raw.begin() + 305),
                std::vector<uint8_t>(source.begin(), source.begin() + 300));
      EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 305, raw.end()),
                std::vector<uint8_t>(source.begin() + 300, source.end()));
    }
    TFile in;
    ASSERT_TRUE(in.OpenEntry(m_temp.Path("out.bin"), u"PW", 5, written));
    in.SetFlags(c.flags & ~0x08u);
    in.SetUncompressedSize(static_cast<int64_t>(c.size));
    TMemoryBuffer decoded;
    ASSERT_TRUE(in.ReadDecoded(decoded));
    EXPECT_EQ(Bytes(decoded), source);
  }
}

TEST_F(TFileTest, ChunkedEntryOfTwentyMebibytesHasThreeChunks) {
  std::vector<uint8_t> source(20 * 1024 * 1024);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>((i / 4096) * 7);
  WriteBytes(m_temp.Native("big.bin"), source);
  TFile out;
  ASSERT_TRUE(out.Create(m_temp.Path("chunks.bin")));
  int64_t stored = 0;
  ASSERT_TRUE(out.AppendFile(m_temp.Path("big.bin"), u"", 0x10, &stored));
  ASSERT_TRUE(out.Close());
  const std::vector<uint8_t> raw = ReadBytes(m_temp.Native("chunks.bin"));
  ASSERT_EQ(static_cast<int64_t>(raw.size()), stored);
  std::vector<uint32_t> rawLengths;
  size_t at = 0;
  for (;;) {
    ASSERT_LE(at + 8, raw.size());
    const uint32_t rawLength = (raw[at] << 24) | (raw[at + 1] << 16) | (raw[at + 2] << 8) | raw[at + 3];
    const uint32_t storedLength = (raw[at + 4] << 24) | (raw[at + 5] << 16) | (raw[at + 6] << 8) | raw[at + 7];
    at += 8;
    if (rawLength == 0xFFEEFFEE) {
      EXPECT_EQ(storedLength, 0u);
      break;
    }
    rawLengths.push_back(rawLength);
    at += storedLength;
  }
  EXPECT_EQ(at, raw.size());
  EXPECT_EQ(rawLengths, (std::vector<uint32_t>{0x800000, 0x800000, 0x400000}));
}

TEST_F(TFileTest, DamagedChunksAreRefused) {
  // A chunk claiming 8 MiB from 10 stored bytes, and a stored length past the end.
  std::vector<uint8_t> a;
  PutBE32(a, 0x800000);
  PutBE32(a, 10);
  a.resize(a.size() + 10, 0x78);
  PutBE32(a, 0xFFEEFFEE);
  PutBE32(a, 0);
  std::vector<uint8_t> b;
  PutBE32(b, 100);
  PutBE32(b, 0x7FFFFFF0);
  for (const auto& bytes : {a, b}) {
    WriteBytes(m_temp.Native("bad.bin"), bytes);
    TFile in;
    ASSERT_TRUE(in.Open(m_temp.Path("bad.bin")));
    in.SetFlags(0x10);
    TMemoryBuffer out;
    TLogCapture log;
    EXPECT_FALSE(in.ReadDecoded(out));
  }
}

TEST_F(TFileTest, TimingsCompanionFollowsAZeroByte) {
  WriteText(m_temp.Native("speech.ogg"), "OGGDATA");
  WriteText(m_temp.Native("speech.ogg.tsv"), "0\t1\n");
  TFile out;
  ASSERT_TRUE(out.Create(m_temp.Path("o.bin")));
  int64_t stored = 0;
  ASSERT_TRUE(out.AppendFile(m_temp.Path("speech.ogg"), u"", 0x40, &stored));
  ASSERT_TRUE(out.Close());
  const std::vector<uint8_t> raw = ReadBytes(m_temp.Native("o.bin"));
  const std::string expected = std::string("OGGDATA") + '\0' + "0\t1\n";
  EXPECT_EQ(std::string(raw.begin(), raw.end()), expected);
}

TEST_F(TFileTest, HeadScrambleIsUndoneWhileReading) {
  std::vector<uint8_t> plain = Pattern(1000, 3);
  TMemoryBuffer head;
  head.Append(plain.data(), 300);
  head.ApplyPasswordScramble(u"MOVIE");
  std::vector<uint8_t> disk(head.GetData(), head.GetData() + 300);
  disk.insert(disk.end(), plain.begin() + 300, plain.end());
  WriteBytes(m_temp.Native("m.cv000"), disk);

  TFile f;
  ASSERT_TRUE(f.Open(m_temp.Path("m.cv000")));
  f.SetHeadScramble(u"MOVIE");
  std::vector<uint8_t> got;
  uint8_t piece[77];
  int64_t n;
  while ((n = f.Read(piece, sizeof piece)) > 0) got.insert(got.end(), piece, piece + n);
  EXPECT_EQ(got, plain);
  f.Seek(290, wxFile::fromStart);
  TMemoryBuffer rest;
  f.ReadAll(rest, 20);
  EXPECT_EQ(Bytes(rest), std::vector<uint8_t>(plain.begin() + 290, plain.begin() + 310));
  f.Close();
  EXPECT_EQ(ReadBytes(m_temp.Native("m.cv000")), disk);  // the file itself is untouched
}

// A file object opened again carries nothing of the entry it had open.
TEST_F(TFileTest, ReopeningForgetsTheEntryData) {
  const std::vector<uint8_t> bytes = Pattern(100, 4);
  WriteBytes(m_temp.Native("plain.bin"), bytes);
  struct Case {
    const char* what;
    bool entry;
  } cases[] = {{"Open", false}, {"OpenEntry", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFile f;
    ASSERT_TRUE(f.OpenEntry(m_temp.Path("plain.bin"), u"PW", 0, 50));
    f.SetFlags(0x01 | 0x02);
    f.SetUncompressedSize(1000);
    ASSERT_TRUE(c.entry ? f.OpenEntry(m_temp.Path("plain.bin"), u"", 0, 100) : f.Open(m_temp.Path("plain.bin")));
    EXPECT_EQ(f.GetFlags(), 0u);
    EXPECT_EQ(f.GetUncompressedSize(), 0);
    EXPECT_EQ(f.GetPassword(), u"");
    TMemoryBuffer decoded;
    ASSERT_TRUE(f.ReadDecoded(decoded));
    EXPECT_EQ(Bytes(decoded), bytes);
  }
}

TEST_F(TFileTest, CopyToCopiesTheWindow) {
  std::vector<uint8_t> bytes = Pattern(5000, 9);
  WriteBytes(m_temp.Native("c.bin"), bytes);
  TFile f;
  ASSERT_TRUE(f.OpenEntry(m_temp.Path("c.bin"), u"", 100, 4000));
  f.Seek(50, wxFile::fromStart);
  ASSERT_TRUE(f.CopyTo(m_temp.Path("copy.bin")));
  EXPECT_EQ(ReadBytes(m_temp.Native("copy.bin")), std::vector<uint8_t>(bytes.begin() + 100, bytes.begin() + 4100));
  EXPECT_FALSE(f.CopyTo(m_temp.Path("no/such/folder/copy.bin")));
}

TEST(TFileNames, SetNameAndFileStem) {
  TFile f;
  f.SetName(u"scenes/sub//a.png");
  EXPECT_EQ(f.GetName(), u"scenes\\sub\\a.png");
  EXPECT_EQ(FileStem(u"a/b/c.png"), u"c");
  EXPECT_EQ(FileStem(u"a\\b.tar.gz"), u"b.tar");
  EXPECT_EQ(FileStem(u"plain"), u"plain");
  EXPECT_EQ(FileStem(u"a.png#p#-01#00003#"), u"a");
}

}  // namespace
