// Tests of wxFile, TTextFile and FileExists on local files and on files
// served by a fake editor over the debug link.
#include "base/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "FakeEditor.h"
#include "base/Log.h"
#include "base/RemoteFiles.h"
#include "support/TempFolder.h"

namespace {

// ---------------------------------------------------------------------------
// Local files
// ---------------------------------------------------------------------------

class LocalFile : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests below may use the folder
  // without checking it again.
  void SetUp() override { ASSERT_TRUE(m_tmp.Valid()); }
  TTempFolder m_tmp;
};

TEST_F(LocalFile, WriteThenReadBack) {
  wxFile out;
  EXPECT_FALSE(out.IsOpened());
  ASSERT_TRUE(out.Open(m_tmp.Engine("f.bin"), wxFile::write));
  EXPECT_EQ(out.Write("hello", 5), 5);
  EXPECT_EQ(out.WriteText(u"w\u00e9"), 3);  // UTF-8
  EXPECT_EQ(out.WriteLine(u"!"), 3);
  EXPECT_EQ(out.Length(), 11);
  EXPECT_TRUE(out.Flush());
  EXPECT_TRUE(out.Close());
  EXPECT_FALSE(out.IsOpened());
  EXPECT_EQ(m_tmp.ReadFile("f.bin"), "hellow\xc3\xa9!\r\n");

  wxFile in(m_tmp.Engine("f.bin"));
  ASSERT_TRUE(in.IsOpened());
  char buffer[32] = {};
  EXPECT_EQ(in.Read(buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(in.Tell(), 5);
  EXPECT_FALSE(in.Eof());
  // Six of the 11 bytes are left, so a request for 100 returns a short count instead of failing.
  // Eof() turns true once the position reaches the length, and a further read gives 0.
  EXPECT_EQ(in.Read(buffer, 100), 6);
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.Read(buffer, 100), 0);
}

// On a local file the offset is added to the origin, even for fromEnd: 10 + 4 = 14. A served file
// subtracts it there, see SeekCountsFromTheEndBackwards.
TEST_F(LocalFile, SeekOrigins) {
  m_tmp.WriteFile("s.bin", "0123456789");
  wxFile f(m_tmp.Engine("s.bin"));
  ASSERT_TRUE(f.IsOpened());
  EXPECT_TRUE(f.Seek(0, wxFile::fromEnd));
  EXPECT_EQ(f.Tell(), 10);
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Seek(4, wxFile::fromEnd));  // local files move past the end
  EXPECT_EQ(f.Tell(), 14);
  EXPECT_TRUE(f.Seek(3, wxFile::fromStart));
  // 3 from the start plus 2 from the current position is offset 5, and each digit in the file
  // equals its own offset.
  EXPECT_TRUE(f.Seek(2, wxFile::fromCurrent));
  char c = 0;
  EXPECT_EQ(f.Read(&c, 1), 1);
  EXPECT_EQ(c, '5');
}

TEST_F(LocalFile, ModesAndMissingFiles) {
  // "r+b" reads only and never creates.
  wxFile f;
  EXPECT_FALSE(f.Open(m_tmp.Engine("none.bin"), wxFile::read_write));
  EXPECT_FALSE(m_tmp.Exists("none.bin"));
  EXPECT_FALSE(f.OpenWithMode(m_tmp.Engine("none.bin"), u"a"));
  EXPECT_FALSE(m_tmp.Exists("none.bin"));

  m_tmp.WriteFile("m.txt", "abcdef");
  ASSERT_TRUE(f.Open(m_tmp.Engine("m.txt"), wxFile::read_write));
  EXPECT_EQ(f.Write("x", 1), 0);  // opened for reading
  // "a" writes an existing file from its start; the last letter wins.
  ASSERT_TRUE(f.OpenWithMode(m_tmp.Engine("m.txt"), u"ab"));
  // Opening this way does not truncate: two bytes are replaced at offset 0 and "cdef" stays behind
  // them.
  EXPECT_EQ(f.Write("XY", 2), 2);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(m_tmp.ReadFile("m.txt"), "XYcdef");
  // The last letter is "r", so the file is open for reading and all 6 bytes come back.
  ASSERT_TRUE(f.OpenWithMode(m_tmp.Engine("m.txt"), u"wr"));
  char buffer[8];
  EXPECT_EQ(f.Read(buffer, 8), 6);

  std::filesystem::create_directories(m_tmp.Native("folder"));
  // A folder exists as a path but must not open as a file, and the failed call leaves the object
  // closed.
  EXPECT_FALSE(f.Open(m_tmp.Engine("folder")));
  EXPECT_FALSE(f.IsOpened());
}

TEST_F(LocalFile, FailedWritesAreReported) {
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. That separates a
  // failed write from a failed open; systems without the device skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  wxFile f;
  ASSERT_TRUE(f.OpenWithMode(u"/dev/full", u"w"));
  // Three bytes would fit into a stdio buffer and look written. The expected 0 means the failure
  // has to show in this very call, not later at Flush or Close.
  EXPECT_EQ(f.Write("abc", 3), 0);
  EXPECT_EQ(f.WriteLine(u"line"), 0);
  TTextFile text;
  ASSERT_TRUE(text.Create(u"/dev/full"));
  text.AddLine(u"lost");
  // The lost line is reported by Write(), so a caller of TTextFile has to check its result; a
  // successful Create() says nothing about the content.
  EXPECT_FALSE(text.Write());
}

TEST_F(LocalFile, FileExistsIsLocalWithoutEditor) {
  m_tmp.WriteFile("e.txt", "1");
  std::filesystem::create_directories(m_tmp.Native("dir"));
  EXPECT_TRUE(FileExists(m_tmp.Engine("e.txt")));
  EXPECT_FALSE(FileExists(m_tmp.Engine("dir")));
  EXPECT_FALSE(FileExists(m_tmp.Engine("nope.txt")));
  EXPECT_FALSE(FileExists(u""));
  // tmp.Engine() begins with one backslash: repaired to two, which POSIX
  // reads as the root.
  EXPECT_TRUE(FileExists(m_tmp.Engine("E.TXT")));  // letter case resolved
}

TEST_F(LocalFile, ReadFileToString) {
  // The explicit length 6 keeps the zero byte and what follows it; a plain literal would end after
  // "a". The read must return zero bytes and "\r\n" unchanged.
  std::string bytes("a\0b\r\nc", 6);
  m_tmp.WriteFile("r.bin", bytes);
  m_tmp.WriteFile("empty.bin", "");
  EXPECT_EQ(ReadFileToString(m_tmp.Native("r.bin").c_str()), bytes);
  EXPECT_EQ(ReadFileToString(m_tmp.Native("empty.bin").c_str()), "");
  // A missing file, a null path and an empty file all give the empty string, so the result alone
  // does not tell them apart.
  EXPECT_EQ(ReadFileToString(m_tmp.Native("missing.bin").c_str()), "");
  EXPECT_EQ(ReadFileToString(nullptr), "");
}

TEST_F(LocalFile, TextFileLoadSplitsLines) {
  struct {
    std::string content;
    bool ok;
    std::vector<WString> lines;
  } cases[] = {
      {"a\r\nb", true, {u"a", u"b"}},
      {"a\n\n", true, {u"a", u""}},
      {"a\n", true, {u"a"}},
      {"one\r\r\ntwo\n", true, {u"one\r", u"two"}},
      {std::string("x\ny\0z\nw", 7), true, {u"x", u"y"}},
      {"gr\xc3\xbc\xc3\x9f", true, {u"gr\u00fc\u00df"}},
      {"", false, {}},
  };
  // The cases fix the splitting rules: "\n" ends a line and takes one "\r" before it along, so
  // "one\r\r\n" keeps a "\r". A final "\n" opens no extra line, a zero byte ends the text
  // ("y\0z\nw" gives just "y"), and an empty file counts as a failed load.
  int n = 0;
  for (auto& c : cases) {
    char name[32];
    std::snprintf(name, sizeof name, "t%d.txt", n++);
    m_tmp.WriteFile(name, c.content);
    TTextFile file;
    EXPECT_EQ(TextFileLoad(file, m_tmp.Engine(name)), c.ok) << name;
    std::vector<WString> lines;
    // Eof() turns true only when the walk steps past the last line, not when it reaches it. That
    // is why the loop still collects the empty last line of "a\n\n", and collects nothing from an
    // empty file.
    for (WString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << name;
    EXPECT_EQ(file.GetLineCount(), (int)c.lines.size());
  }
}

TEST_F(LocalFile, TextFileWriteAndReload) {
  TTextFile out;
  ASSERT_TRUE(out.Create(m_tmp.Engine("lines.txt")));
  out.AddLine(u"first");
  out.AddLine(u"");
  out.AddLine(u"\u00e4 third");
  EXPECT_TRUE(out.Write());
  EXPECT_TRUE(out.Close());
  // Every line gets its own "\r\n", the last one too, and an empty line is nothing but that pair.
  // Reloading must still give 3 lines, not 4.
  EXPECT_EQ(m_tmp.ReadFile("lines.txt"), "first\r\n\r\n\xc3\xa4 third\r\n");

  TTextFile in(m_tmp.Engine("lines.txt"));
  EXPECT_TRUE(in.Exists());
  ASSERT_TRUE(in.Open());
  ASSERT_EQ(in.GetLineCount(), 3);
  EXPECT_EQ(in.GetLine(2), u"\u00e4 third");
  // Indexes start at 0, so 3 is one past the end; it gives an empty line, which looks the same as
  // the stored empty line at index 1.
  EXPECT_EQ(in.GetLine(3), u"");
  EXPECT_EQ(in.GetFirstLine(), u"first");
  EXPECT_EQ(in.GetNextLine(), u"");
  EXPECT_EQ(in.GetNextLine(), u"\u00e4 third");
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.GetNextLine(), u"");
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.GetNextLine(), u"");
}

// ---------------------------------------------------------------------------
// Files served by the editor
// ---------------------------------------------------------------------------

class ServedFile : public ::testing::Test {
 protected:
  // The link, the serving switch and the time-out are global settings, so TearDown has to put each
  // of them back for the tests that follow.
  void SetUp() override {
    m_editor.files["data\\a.png"] = "12345";
    m_editor.files["data\\big.bin"] = std::string(150, 'b');
    // The bytes run through a to z again and again, so a byte tells where it was read: offset 60
    // holds 'a' + 60 % 26, which is 'i'.
    for (size_t i = 0; i < 150; ++i) m_editor.files["data\\big.bin"][i] = (char)('a' + i % 26);
    SetDebugLink(&m_editor);
    SetFileServing(true);
    SetEditorAnswerTimeout(200);
  }
  void TearDown() override {
    SetFileServing(false);
    // The fake editor is a member of the fixture and dies right after TearDown; the global link
    // must not keep pointing at it.
    SetDebugLink(nullptr);
    SetEditorAnswerTimeout(kDefaultEditorAnswerTimeoutMs);
  }
  TFakeEditor m_editor;
};

TEST_F(ServedFile, OnlyRelativePathsAreServed) {
  wxFile f;
  EXPECT_FALSE(f.Open(u"C:\\data\\a.png"));
  EXPECT_FALSE(f.Open(u"\\\\server\\data\\a.png"));
  EXPECT_FALSE(f.Open(u"/no/such/a.png"));
  // Drive, network and rooted paths must fail without a request reaching the editor. The relative
  // path is then sent with its length in front, 10 for "data\a.png".
  EXPECT_EQ(m_editor.Count("OPEN"), 0);
  ASSERT_TRUE(f.Open(u"data\\a.png"));
  ASSERT_EQ(m_editor.requests.size(), 1u);
  EXPECT_EQ(m_editor.requests[0].code, "OPEN");
  EXPECT_EQ(m_editor.requests[0].payload, "10;data\\a.png;");
  EXPECT_TRUE(f.IsRemote());
  EXPECT_TRUE(f.IsOpened());

  SetFileServing(false);
  EXPECT_FALSE(f.Open(u"data\\a.png"));  // now a local path, which does not exist
  EXPECT_EQ(m_editor.Count("OPEN"), 1);
}

TEST_F(ServedFile, ContentSentWithOpenIsReadFromMemory) {
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\a.png"));
  EXPECT_EQ(f.Length(), 5);
  char buffer[10] = {};
  EXPECT_EQ(f.Read(buffer, 10), 5);
  EXPECT_EQ(std::string(buffer, 5), "12345");
  EXPECT_EQ(f.Read(buffer, 10), 0);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(m_editor.Count("READ"), 0);
  // Served files are read-only.
  EXPECT_EQ(f.Write("x", 1), 0);
  EXPECT_EQ(f.WriteText(u"x"), 0);
  EXPECT_EQ(f.WriteLine(u"x"), 0);
  // Nothing can be written here, yet Flush() reports success, because there is nothing pending
  // that could be lost.
  EXPECT_TRUE(f.Flush());
}

// Each Read sends one request and returns what that answer holds, so 150 bytes arrive as 60, 60
// and 30. The payload is id, position and wanted count; 7 is the first id the fake hands out. The
// read at the end asks as well, which makes four requests.
TEST_F(ServedFile, ReadsWithoutContentAskTheEditor) {
  m_editor.sendContentWithOpen = false;
  m_editor.readLimit = 60;
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\big.bin"));
  char buffer[200];
  EXPECT_EQ(f.Read(buffer, 100), 60);
  EXPECT_EQ(f.Tell(), 60);
  EXPECT_EQ(m_editor.requests.back().payload, "7;0;100;");
  EXPECT_EQ(f.Read(buffer, 100), 60);
  EXPECT_EQ(m_editor.requests.back().payload, "7;60;100;");
  EXPECT_EQ(buffer[0], 'a' + 60 % 26);
  EXPECT_EQ(f.Read(buffer, 100), 30);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.Read(buffer, 100), 0);
  EXPECT_EQ(m_editor.Count("READ"), 4);
}

TEST_F(ServedFile, OverlongReadAnswerIsCut) {
  m_editor.sendContentWithOpen = false;
  m_editor.override = [](const TFakeEditor::TRequest& r, std::string& answer) {
    // Returning false leaves the answer to the fake itself, so only "READ" is replaced and the
    // open works as usual.
    if (r.code != "READ") return false;
    answer.assign(200, 'z');
    return true;
  };
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\big.bin"));
  char buffer[128];
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(f.Read(buffer, 100), 100);
  // The editor sent 200 bytes for a request of 100. The untouched byte at index 100 shows that the
  // copy stops at the count the caller asked for.
  EXPECT_EQ(buffer[100], 0);
}

TEST_F(ServedFile, SeekCountsFromTheEndBackwards) {
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\big.bin"));
  EXPECT_TRUE(f.Seek(0, wxFile::fromEnd));
  EXPECT_EQ(f.Tell(), 150);
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Seek(4, wxFile::fromEnd));
  // 150 - 4 = 146, then 10 back to 136, which leaves 14 bytes for the read below.
  EXPECT_EQ(f.Tell(), 146);
  EXPECT_TRUE(f.Seek(-10, wxFile::fromCurrent));
  EXPECT_EQ(f.Tell(), 136);
  char buffer[200];
  EXPECT_EQ(f.Read(buffer, 200), 14);
  // Positions outside the file read nothing rather than outside the buffer.
  EXPECT_TRUE(f.Seek(-5, wxFile::fromStart));
  EXPECT_EQ(f.Read(buffer, 10), 0);
  EXPECT_TRUE(f.Seek(500, wxFile::fromStart));
  EXPECT_EQ(f.Read(buffer, 10), 0);
}

TEST_F(ServedFile, CloseTellsTheEditor) {
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\a.png"));
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.IsRemote());
  EXPECT_FALSE(f.IsOpened());
  ASSERT_EQ(m_editor.Count("CLOS"), 1);
  // The payload is the bare id, without the ";" that ends the fields of other requests. The fake
  // never answers "CLOS", so Close() must succeed without a reply.
  EXPECT_EQ(m_editor.requests.back().payload, "7");
}

// A good answer is "id;length;" with two whole numbers, followed by either no content or at least
// length bytes. "7;10;abc" fails because 3 bytes are neither, "7;99999999999;" because the length
// exceeds an int, and "7;5x;12345" because of the letter after the number.
TEST_F(ServedFile, BadOpenAnswersFail) {
  const char* answers[] = {"abc", "7", "7;", "7;;", "7;-5;", "7;10;abc", "7;99999999999;", "x;5;", ";5;12345",
                           "7;5x;12345"};
  for (const char* a : answers) {
    std::string text = a;
    // The text is captured by value because the override stays installed after this round's
    // variables are gone.
    m_editor.override = [text](const TFakeEditor::TRequest& r, std::string& answer) {
      if (r.code != "OPEN") return false;
      answer = text;
      return true;
    };
    wxFile f;
    EXPECT_FALSE(f.Open(u"data\\a.png")) << a;
    EXPECT_FALSE(f.IsOpened()) << a;
  }
  // Negative ids are the editor's business; more bytes than the length are ignored.
  m_editor.override = [](const TFakeEditor::TRequest& r, std::string& answer) {
    if (r.code != "OPEN") return false;
    answer = "-3;3;abcdef";
    return true;
  };
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\a.png"));
  char buffer[10];
  EXPECT_EQ(f.Read(buffer, 10), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(m_editor.requests.back().payload, "-3");
}

TEST_F(ServedFile, UnknownFileFailsTheOpen) {
  wxFile f;
  EXPECT_FALSE(f.Open(u"data\\missing.png"));
  EXPECT_FALSE(f.IsOpened());
}

TEST_F(ServedFile, OtherMessagesMeanwhileAreDropped) {
  m_editor.noiseBeforeAnswer = true;
  wxFile f;
  ASSERT_TRUE(f.Open(u"data\\a.png"));
  EXPECT_EQ(f.Length(), 5);
}

TEST_F(ServedFile, SilentEditorTimesOut) {
  m_editor.silent = true;
  wxFile f;
  EXPECT_FALSE(f.Open(u"data\\a.png"));
  EXPECT_FALSE(FileExists(u"data\\slow.png"));
  // A failed exchange is not cached: the next call asks again.
  m_editor.silent = false;
  // The fake builds its answer when the request arrives, so the late answer for this path is still
  // "". Getting true here means that one was skipped and the second answer used.
  m_editor.files["data\\slow.png"] = "s";
  EXPECT_TRUE(FileExists(u"data\\slow.png"));
}

TEST_F(ServedFile, LateAnswersAreNotTakenForLaterRequests) {
  m_editor.files["late\\there.png"] = "t";  // paths of its own: existence answers stay cached
  m_editor.silent = true;                   // stuck longer than the time-out; its answers come later
  EXPECT_FALSE(FileExists(u"late\\there.png"));
  wxFile f;
  EXPECT_FALSE(f.Open(u"data\\a.png"));
  EXPECT_FALSE(f.Open(u"data\\a.png"));
  m_editor.silent = false;                         // the late answers now arrive ahead of the next ones
  EXPECT_FALSE(FileExists(u"late\\missing.png"));  // not the late "exists" of there.png
  ASSERT_TRUE(f.Open(u"data\\big.bin"));
  EXPECT_EQ(f.Length(), 150);  // not a.png's 5 bytes
  char buffer[3];
  ASSERT_EQ(f.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_TRUE(FileExists(u"late\\there.png"));
  // Three requests each: there.png is asked again because its first try timed out, and two opens
  // timed out before big.bin. Late answers are dropped, not used to fill the cache.
  EXPECT_EQ(m_editor.Count("EXIS"), 3);
  EXPECT_EQ(m_editor.Count("OPEN"), 3);
}

TEST_F(ServedFile, EditorThatHangsUpFailsTheCall) {
  m_editor.hangUpAfterRequest = true;
  wxFile f;
  EXPECT_FALSE(f.Open(u"data\\a.png"));
  EXPECT_FALSE(f.IsOpened());
  EXPECT_EQ(m_editor.Count("OPEN"), 1);
  // Without a connected editor the same relative path is a local one.
  EXPECT_FALSE(FileExists(u"data\\a.png"));
  EXPECT_EQ(m_editor.Count("EXIS"), 0);
}

// A "no" is cached just like a "yes": later.png stays missing for FileExists even after the editor
// has it.
TEST_F(ServedFile, ExistenceIsAskedOnceAndCached) {
  EXPECT_TRUE(FileExists(u"data\\a.png"));
  EXPECT_FALSE(FileExists(u"data\\later.png"));
  ASSERT_EQ(m_editor.Count("EXIS"), 2);  // requests[0] below must exist
  EXPECT_EQ(m_editor.requests[0].payload, "10;data\\a.png;");
  m_editor.files["data\\later.png"] = "now it exists";
  EXPECT_FALSE(FileExists(u"data\\later.png"));
  EXPECT_TRUE(FileExists(u"data\\a.png"));
  EXPECT_EQ(m_editor.Count("EXIS"), 2);
}

// The serving switch governs opening files only; FileExists asks a connected editor about relative
// paths either way.
TEST_F(ServedFile, ExistenceAsksTheEditorEvenWithoutServing) {
  SetFileServing(false);
  m_editor.files["only\\remote.txt"] = "r";
  EXPECT_TRUE(FileExists(u"only\\remote.txt"));
  EXPECT_EQ(m_editor.Count("EXIS"), 1);
  EXPECT_FALSE(FileExists(u"/only/remote.txt"));  // absolute: local
  EXPECT_EQ(m_editor.Count("EXIS"), 1);
}

TEST_F(ServedFile, WholeFileHelpers) {
  m_editor.files["cfg\\lines.txt"] = "one\r\ntwo\n";
  EXPECT_EQ(ReadFileToString("data/a.png"), "");  // "/" is not "\": the editor does not know it
  EXPECT_EQ(ReadFileToString("data\\a.png"), "12345");
  TTextFile text;
  ASSERT_TRUE(TextFileLoad(text, u"cfg\\lines.txt"));
  EXPECT_EQ(text.GetLineCount(), 2);
  EXPECT_EQ(text.GetLine(1), u"two");
}

TEST_F(ServedFile, WholeFileReadsCollectShortReadAnswers) {
  const std::string content = "line one\r\nline two\nline three\n";
  m_editor.files["cfg\\long.txt"] = content;
  m_editor.sendContentWithOpen = false;
  m_editor.readLimit = 7;  // every "READ" answer is short
  // The content has 30 bytes, so it takes answers of 7, 7, 7, 7 and 2 bytes. A single Read would
  // return 7, so the helpers must go on reading.
  EXPECT_EQ(ReadFileToString("cfg\\long.txt"), content);
  TTextFile text;
  ASSERT_TRUE(TextFileLoad(text, u"cfg\\long.txt"));
  ASSERT_EQ(text.GetLineCount(), 3);
  EXPECT_EQ(text.GetLine(2), u"line three");

  // An editor that announces far more than it delivers: what arrived, no
  // filler bytes, and no allocation of the announced size.
  m_editor.override = [](const TFakeEditor::TRequest& r, std::string& answer) {
    if (r.code != "OPEN") return false;
    answer = "7;2000000000;";  // id 7 is cfg\long.txt, opened first above
    return true;
  };
  EXPECT_EQ(ReadFileToString("cfg\\long.txt"), content);
  ASSERT_TRUE(TextFileLoad(text, u"cfg\\long.txt"));
  EXPECT_EQ(text.GetLineCount(), 3);
}

TEST_F(ServedFile, ExistenceCacheIsThreadSafe) {
  // The fake's request list and queue have no lock of their own, so the threads below depend on
  // this mutex.
  if (!gDebugLinkMutex) GTEST_SKIP() << "no debug-link mutex";
  for (int i = 0; i < 20; ++i) {
    char path[16];
    std::snprintf(path, sizeof path, "t\\%d", i);
    m_editor.files.emplace(path, std::string(1, 'x'));
  }
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&found] {
      for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
          WString path = u"t\\" + Utf8StdStringToWString(std::to_string(i));
          if (FileExists(path)) ++found;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Only 20 of the 40 paths exist, and 4 threads ask for each in 3 rounds: 240 hits.
  EXPECT_EQ(found.load(), 4 * 3 * 20);
  // Threads may ask for the same path before its answer is cached, so up to 4 requests per path
  // are fine. Later rounds must find the cache, and no path can do with less than one request.
  EXPECT_LE(m_editor.Count("EXIS"), 4 * 40);
  EXPECT_GE(m_editor.Count("EXIS"), 40);
}

}  // namespace
