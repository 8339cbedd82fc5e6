// Tests of the process services: command-line splitting, starting programs
// without a shell, desktop addresses, user name and clock.
#include "base/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/platform/Spawn.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

TEST(Process, SplitCommandLineLikeTheWindowsRuntime) {
  struct {
    const char16_t* line;
    std::vector<WString> args;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"  \"C:\\Program Files\\x.exe\"  \"a b\"\tc", {u"C:\\Program Files\\x.exe", u"a b", u"c"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},             // 3 backslashes + quote: 1 backslash, literal quote
      {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},           // 2 backslashes + quote: 1 backslash, quote ends
      {u"p a\\b\\\\c", {u"p", u"a\\b\\\\c"}},             // backslashes without a quote stay
      {u"p \"say \"\"hi\"\"\"", {u"p", u"say \"hi\""}},   // "" inside quotes
      {u"p \"\"", {u"p", u""}},
      {u"p \"$(rm -rf x);|&\"", {u"p", u"$(rm -rf x);|&"}},
      {u"", {}},
      {u"   ", {}},
  };
  for (auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << WStringToUtf8(WString(c.line));
}

TEST(Process, RunProgramResults) {
  EXPECT_EQ(RunProgram(u"true"), 0);
  EXPECT_EQ(RunProgram(u"no-such-program-corv-test"), 2);
  EXPECT_EQ(RunProgram(u"\\no\\such\\folder\\prog arg"), 2);
  EXPECT_EQ(RunProgram(u""), 2);
  EXPECT_EQ(RunProgram(u"true", {u"a b", u";", u"$(x)"}), 0);
}

// Outside text reaches the program as one argument and is never shell
// syntax: the file gets exactly the odd name, and nothing else runs.
TEST(Process, ArgumentsAreNeverShellSyntax) {
  TTempFolder tmp;
  ASSERT_TRUE(tmp.Valid());
  TCurrentFolder cwd(tmp.Native());
  std::string odd = tmp.Native("a b;touch pwned;$(touch pwned2)'\"`touch pwned3`");
  std::string output;
  int exitCode = -1;
  ASSERT_TRUE(SpawnAndCapture({"touch", odd}, output, exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(odd));
  EXPECT_FALSE(tmp.Exists("pwned"));
  EXPECT_FALSE(tmp.Exists("pwned2"));
  EXPECT_FALSE(tmp.Exists("pwned3"));

  ASSERT_TRUE(SpawnAndCapture({"printf", "%s|", "one arg", "two"}, output, exitCode));
  EXPECT_EQ(output, "one arg|two|");
  EXPECT_FALSE(SpawnAndCapture({"no-such-program-corv-test"}, output, exitCode));
}

TEST(Process, ShellOpenAddress) {
  EXPECT_EQ(ShellOpenAddress(u"https://example.com/a?b=c&d"), "https://example.com/a?b=c&d");
  EXPECT_EQ(ShellOpenAddress(u"mailto:someone@example.com"), "mailto:someone@example.com");
  EXPECT_EQ(ShellOpenAddress(u"\\tmp\\my log;x.txt"), "file:///tmp/my%20log%3Bx.txt");
  std::string relative = ShellOpenAddress(u"messages.log");
  EXPECT_EQ(relative.rfind("file:///", 0), 0u);
  EXPECT_NE(relative.find("/messages.log"), std::string::npos);
}

TEST(Process, UserName) {
  {
    TScopedEnv user("USER", "alice");
    EXPECT_EQ(GetUserName(), u"alice");
  }
  {
    TScopedEnv user("USER", nullptr);
    TScopedEnv logname("LOGNAME", "bob");
    EXPECT_EQ(GetUserName(), u"bob");
  }
  TScopedEnv user("USER", nullptr);
  TScopedEnv logname("LOGNAME", nullptr);
  EXPECT_FALSE(GetUserName().empty());  // from the password database
}

TEST(Process, ClockAndTime) {
  uint32_t a = GetMilliseconds();
  SleepMilliseconds(0);
  SleepMilliseconds(2);
  EXPECT_GE(GetMilliseconds() - a, 2u);
  struct tm* now = LocalTimeNow();
  ASSERT_NE(now, nullptr);
  EXPECT_GE(now->tm_year, 100);
}

}  // namespace
