// Tests of the log: the line stamp, the file, standard output and the debug
// link as targets, levels, long lines, threads and nesting.
#include "base/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/DebugLink.h"
#include "support/ScopedHooks.h"

namespace {

// Standard output sent to /dev/null while a test writes many or long lines.
class TQuietStdout {
 public:
  TQuietStdout() {
    fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    FILE* null = fopen("/dev/null", "w");
    dup2(fileno(null), STDOUT_FILENO);
    fclose(null);
  }
  ~TQuietStdout() {
    fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
  }

 private:
  int m_saved;
};

// Installs a temporary log file and the in-memory link; restores both after.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_target.stream = tmpfile();
    ASSERT_NE(m_target.stream, nullptr);
    m_previousTarget = SetLogFile(&m_target);
    m_previousLink = GetDebugLink();
    SetDebugLink(&m_link);
  }
  void TearDown() override {
    SetDebugLink(m_previousLink);
    EXPECT_EQ(SetLogFile(m_previousTarget), &m_target);
    fclose(m_target.stream);
  }
  std::string FileText() {
    fflush(m_target.stream);
    std::string text;
    rewind(m_target.stream);
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), m_target.stream)) > 0) text.append(chunk, n);
    return text;
  }
  // Empties the file for the lines that follow.
  void ClearFile() {
    fflush(m_target.stream);
    ASSERT_EQ(ftruncate(fileno(m_target.stream), 0), 0);
    rewind(m_target.stream);
  }
  std::vector<std::string> FileLines() {
    std::vector<std::string> lines;
    const std::string text = FileText();
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      lines.push_back(text.substr(start, nl - start));
    }
    EXPECT_EQ(start, text.size()) << "the file ends inside a line";
    return lines;
  }

  TLogTarget m_target;
  TLogTarget* m_previousTarget = nullptr;
  TDebugLink* m_previousLink = nullptr;
  TMemoryDebugLink m_link;
};

// The text of a line behind its stamp "H:MM:SS.mmm: " (one or two hour
// digits); false when the line does not start with such a stamp.
bool StripStamp(const std::string& line, std::string& text) {
  const auto digits = [&](size_t at, size_t count) {
    if (at + count > line.size()) return false;
    for (size_t i = at; i < at + count; ++i) {
      if (line[i] < '0' || line[i] > '9') return false;
    }
    return true;
  };
  const size_t hour = line.find(':');
  if (hour != 1 && hour != 2) return false;
  if (!digits(0, hour)) return false;
  const std::string shape = "dd:dd.ddd: ";  // what follows the hour's colon
  if (line.size() < hour + 1 + shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    const char c = line[hour + 1 + i];
    if (shape[i] == 'd' ? !digits(hour + 1 + i, 1) : c != shape[i]) return false;
  }
  text = line.substr(hour + 1 + shape.size());
  return true;
}

TEST(LogStamp, HoursUnpaddedOthersPaddedMillisecondsFromTicks) {
  const struct {
    int h, m, s;
    uint32_t ticks;
    const char16_t* expected;
  } cases[] = {
      {9, 5, 7, 12042, u"9:05:07.042: "},
      {23, 59, 59, 999, u"23:59:59.999: "},
      {0, 0, 0, 1000, u"0:00:00.000: "},
  };
  char16_t buffer[32];
  for (const auto& c : cases) {
    const int n = FormatLogStamp(buffer, 32, c.h, c.m, c.s, c.ticks);
    EXPECT_EQ(WString(buffer, n), c.expected);
    // The tests' stamp check takes exactly this shape.
    std::string text;
    EXPECT_TRUE(StripStamp(WStringToUtf8(WString(buffer, n)) + "line", text));
    EXPECT_EQ(text, "line");
  }
  std::string text;
  for (const char* bad : {"123:05:07.042: x", "9:5:07.042: x", "9:05:07,042: x", "9:05:07.042 x", "x9:05:07.042: "}) {
    EXPECT_FALSE(StripStamp(bad, text)) << bad;
  }
}

TEST_F(LogTest, LineGoesToFileWithNewlineAndToLinkAsLogm) {
  LogMessage(LOG_INFO, u"value %d of %s", 7, WString(u"caf\u00E9"));
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  std::string text;
  ASSERT_TRUE(StripStamp(lines[0], text)) << lines[0];
  EXPECT_EQ(text, "value 7 of caf\xC3\xA9");

  // One frame, the UTF-8 line without its line feed.
  const std::string frame = EncodeDebugLinkFrame(MakeMessageCode("LOGM"), lines[0].data(), (int)lines[0].size());
  EXPECT_EQ(m_link.TakeSent(), frame);
  EXPECT_EQ(frame.substr(0, 4), "LOGM");
}

TEST_F(LogTest, LineGoesToStandardOutputAsUtf8WithNewline) {
  FILE* capture = tmpfile();
  ASSERT_NE(capture, nullptr);
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(capture), STDOUT_FILENO);
  LogMessage(LOG_INFO, u"to stdout %s", WString(u"\u00E9"));
  const off_t written = lseek(STDOUT_FILENO, 0, SEEK_CUR);  // bytes that reached the file
  dup2(saved, STDOUT_FILENO);
  close(saved);

  std::string text;
  rewind(capture);
  char chunk[256];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, capture)) > 0;) text.append(chunk, n);
  fclose(capture);
  // Flushed with the line: it was all there before standard output was given back.
  EXPECT_EQ(written, (off_t)text.size());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::string line = text.substr(0, text.size() - 1);
  std::string stripped;
  ASSERT_TRUE(StripStamp(line, stripped)) << line;
  EXPECT_EQ(stripped, "to stdout \xC3\xA9");
  EXPECT_EQ(FileLines(), std::vector<std::string>{line});  // the same line as in the file
}

TEST_F(LogTest, NothingGoesOverADisconnectedLink) {
  m_link.SetConnected(false);
  LogMessage(LOG_ERROR, u"quiet");
  EXPECT_EQ(m_link.Sent(), "");
  EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(LogTest, NullStringArgumentIsWrittenAsNull) {
  const char16_t* none = nullptr;
  LogMessage(LOG_WARNING, u"name=%s", none);
  LogWithUtf8Arg(LOG_WARNING, u"utf8=[%s]", nullptr);
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(": name=NULL"), std::string::npos);
  EXPECT_NE(lines[1].find(": utf8=[]"), std::string::npos);
}

TEST_F(LogTest, Utf8Wrappers) {
  LogUtf8Message(LOG_INFO, u"one %s", std::string("\xC3\xA9t\xC3\xA9"));
  LogWithUtf8Arg(LOG_INFO, u"two %s", "x");
  LogWithTwoUtf8Args(LOG_INFO, u"three %s %s", "a", "b");
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(": one \xC3\xA9t\xC3\xA9"), std::string::npos);
  EXPECT_NE(lines[1].find(": two x"), std::string::npos);
  EXPECT_NE(lines[2].find(": three a b"), std::string::npos);
}

TEST_F(LogTest, LongMessageIsCutAtTheBuffer) {
  const WString huge(200000, u'x');
  {
    TQuietStdout quiet;
    LogMessage(LOG_INFO, u"%s", huge);
  }
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), kLogLineCapacity - 1);  // 100,023 characters, stamp included
  EXPECT_EQ(lines[0].back(), 'x');
}

TEST_F(LogTest, SetLogFileReturnsTheOldCellAndNullStopsFileOutput) {
  TLogTarget other;
  EXPECT_EQ(SetLogFile(&other), &m_target);  // other has no stream: nothing written, no failure
  LogMessage(LOG_INFO, u"to no stream");
  EXPECT_EQ(SetLogFile(nullptr), &other);
  LogMessage(LOG_INFO, u"to no file");
  EXPECT_EQ(SetLogFile(&m_target), nullptr);
  EXPECT_TRUE(FileLines().empty());
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  {
    TQuietStdout quiet;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) LogMessage(LOG_INFO, u"thread %d line %d end", t, i);
      });
    }
    for (std::thread& th : threads) th.join();
  }
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), (size_t)(kThreads * kLines));
  for (const std::string& line : lines) {
    // Each line whole: its stamp, then "thread T line I end" and nothing else.
    std::string text;
    int thread = -1, index = -1;
    ASSERT_TRUE(StripStamp(line, text)) << line;
    ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d", &thread, &index), 2) << line;
    EXPECT_EQ(text, "thread " + std::to_string(thread) + " line " + std::to_string(index) + " end") << line;
    EXPECT_TRUE(thread >= 0 && thread < kThreads && index >= 0 && index < kLines) << line;
  }

  // The link saw the same lines, one whole frame each.
  std::string sent = m_link.TakeSent();
  std::string payload;
  int frames = 0;
  while (TakeDebugLinkFrame(sent, payload) == MakeMessageCode("LOGM")) ++frames;
  EXPECT_EQ(frames, kThreads * kLines);
  EXPECT_TRUE(sent.empty());
}

TEST_F(LogTest, MutexesAreRecursiveSoNestedLoggingDoesNotBlock) {
  ASSERT_NE(gLogMutex, nullptr);
  ASSERT_NE(gDebugLinkMutex, nullptr);
  SDL_LockMutex(gLogMutex);
  SDL_LockMutex(gDebugLinkMutex);
  LogMessage(LOG_INFO, u"while holding both");
  SDL_UnlockMutex(gDebugLinkMutex);
  SDL_UnlockMutex(gLogMutex);

  // A link that logs while it sends (as a send error would) re-enters the log.
  int nested = 0;
  m_link.SetResponder([&](TMemoryDebugLink&, int, const std::string&) {
    if (nested++ == 0) LogMessage(LOG_ERROR, u"send failed");
  });
  LogMessage(LOG_INFO, u"outer");
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find(": send failed"), std::string::npos);
  EXPECT_NE(lines[2].find(": outer"), std::string::npos);
}

TEST_F(LogTest, StandardOutputThatIsABrokenPipeIsIgnored) {
  fflush(stdout);
  fflush(m_target.stream);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Standard output becomes a pipe whose reader is gone.
    int fds[2];
    if (pipe(fds) != 0) _exit(2);
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    LogMessage(LOG_INFO, u"into a closed pipe");
    LogMessage(LOG_INFO, u"and once more");
    _exit(FileLines().size() == 2 ? 0 : 3);  // reached only when SIGPIPE did not end the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

std::vector<std::string> g_observedLines;
void ObserveLine(const std::string& line) { g_observedLines.push_back(line); }

// Each observer sees the lines of its own level alone, as written to the
// file, and nothing once it is taken out.
TEST_F(LogTest, ObserversSeeOnlyTheLinesOfTheirLevelAsWritten) {
  struct TCase {
    const char* name;
    void (*install)(TLogErrorObserver);
    int level;
    size_t fileLine;
    const char* text;
  };
  const TCase cases[] = {
      {"errors", &SetLogErrorObserver, LOG_ERROR, 2, "error 3"},
      {"warnings", &SetLogWarningObserver, LOG_WARNING, 1, "warning 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFile();
    g_observedLines.clear();
    {
      const TScopedHooks observer(c.install, &ObserveLine);
      LogMessage(LOG_INFO, u"info %d", 1);
      LogMessage(LOG_WARNING, u"warning %d", 2);
      LogMessage(LOG_ERROR, u"error %d", 3);
      LogMessage(LOG_MAX, u"trace %d", 4);
    }
    LogMessage(c.level, u"after %d", 5);
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(g_observedLines.size(), 1u);
    EXPECT_EQ(g_observedLines[0], lines[c.fileLine]);
    std::string text;
    ASSERT_TRUE(StripStamp(g_observedLines[0], text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(LogLevel, MacrosTestTheLevelBeforeEvaluatingArguments) {
  const int saved = gLogLevel;
  SetLogLevel(LOG_WARNING);
  EXPECT_EQ(gLogLevel, LOG_WARNING);
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  TLogTarget* savedTarget = SetLogFile(nullptr);
  {
    TQuietStdout quiet;
    LOG_INF(u"%d", count());
    LOG_TRACE(u"%d", count());
    LOG_WARN(u"%d", count());
    LOG_ERR(u"%d", count());
  }
  EXPECT_EQ(evaluated, 2);
  SetLogFile(savedTarget);
  SetLogLevel(saved);
}

}  // namespace
