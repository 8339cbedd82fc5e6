// Tests of the player's command line: its table, defaults, switches and
// values with their warnings.
#include "entry/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace {

// Gathers what one run of parser and applier leaves behind. Two results lie outside the settings:
// the password, handed over as a pointer, and the paths that the decode callback receives. The
// password starts as "builtin", so a test can tell an untouched one from a replaced one. Each test
// or case makes its own TParsed, as settings from an earlier run would hide a missing change.
struct TParsed {
  TCmdLineParser parser;
  TStartupSettings settings;
  WString password = u"builtin";
  std::vector<WString> decoded;
};

// Parses and applies an argument list (argv[0] is added).
void Apply(TParsed& p, std::vector<std::string> args) {
  // The insert must come before the pointers are taken, since it moves the strings. The list is
  // passed by value, so the caller's arguments stay as they were.
  args.insert(args.begin(), "corplayer");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The list ends with a null pointer, as the argv of main does. The count passed on is
  // args.size(), so this extra entry is not counted.
  argv.push_back(nullptr);
  // A failed ASSERT only leaves Apply, not the calling test, and it needs a function that returns
  // void.
  ASSERT_TRUE(ParseCommandLine((int)args.size(), argv.data(), p.parser));
  ApplyCommandLine(p.parser, (int)args.size(), p.settings, &p.password,
                   [&p](const WString& path) { p.decoded.push_back(path); });
}

TEST(CommandLineTable, HasTheTwentyThreeEntriesWithTheirTexts) {
  // Mirrors a table entry without its flags, which must be 0 in each row.
  struct TExpected {
    int kind;
    const char* shortName;
    const char* longName;
    const char* help;
    int valueType;
  };
  // The order counts: row i is compared with kCommandLineTable[i], and the texts must match to the
  // letter. Kind 0 rows are switches, kind 1 rows take the next argument as value, and the kind 2
  // row is the nameless input file. Only "s" has value type 1; its value ends up as a number.
  const TExpected expected[] = {
      {0, "w", "window", "no full screen", 0},
      {0, "re", "resizeable", "window is resizeable", 0},
      {0, "tc", "compression", "texture compression", 0},
      {0, "ns", "nosounds", "disable sounds", 0},
      {0, "nv", "novideos", "disable videos", 0},
      {1, "prof", "profile", "profiling mode", 0},
      {1, "r", "resolution",
       "resolution of full screen mode (game|auto|desktop) or window size in windowed mode (e.g. 640x480 for a game "
       "with resolution 320x240)",
       0},
      {1, "ll", "loglevel", "log level for log messages (error|warning|info)", 0},
      {1, "lf", "logfile",
       "optional path and filename for log file. this can be useful to create a log file before the input file is "
       "loaded. Otherwise the log file is created after the input file was loaded.",
       0},
      {1, "s", "savegame", "load savegame", 1},
      {1, "g", "graphics", "graphics interface", 0},
      {1, "l", "language", "game language", 0},
      {1, "uld", "uselocaldir",
       "use local directory (default) for savegames, otherwise a common directory will be used (true|false)", 0},
      {1, "dbo", "depthbufferopt", "", 0},
      {1, "dev", "device", "graphics device: dx11 | dx9 | gl", 0},
      {1, "p", "password", "", 0},
      {1, "sc", "scene", "name of start scene", 0},
      {1, "deb", "debugger", "debugger adress", 0},
      {1, "dec", "decode", "decode  savegame", 0},
      {0, "net", "network", "network files", 0},
      {1, "sp", "savepath", "override save path", 0},
      {0, "doc", "gendoc", "gendoc", 0},
      {2, nullptr, nullptr, "input file", 0},
  };
  // strcmp must not get a null pointer, and the input file row has null names. Two nulls count as
  // equal, a null and a text as different.
  auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && strcmp(a, b) == 0); };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TCmdLineEntry& e = kCommandLineTable[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.kind, expected[i].kind);
    EXPECT_TRUE(same(e.shortName, expected[i].shortName));
    EXPECT_TRUE(same(e.longName, expected[i].longName));
    EXPECT_TRUE(same(e.helpText, expected[i].help));
    EXPECT_EQ(e.valueType, expected[i].valueType);
    EXPECT_EQ(e.flags, 0);
  }
  // The rows above cover indexes 0 to 22, so index 23 is the entry that ends the table.
  EXPECT_EQ(kCommandLineTable[23].kind, 4);
}

TEST(CommandLine, WithoutArgumentsEverythingKeepsItsDefault) {
  TParsed p;
  Apply(p, {});
  TStartupSettings defaults;
  EXPECT_TRUE(p.settings.fullScreen);
  EXPECT_EQ(p.settings.resolutionMode, kResolutionAuto);
  EXPECT_EQ(p.settings.logLevel, LOG_INFO);
  // -1 means that no savegame was asked for.
  EXPECT_EQ(p.settings.savegame, -1);
  EXPECT_EQ(p.settings.device, kDeviceAuto);
  EXPECT_TRUE(p.settings.gameFile.empty());
  EXPECT_FALSE(p.settings.givenInputFile);
  EXPECT_EQ(p.password, u"builtin");
}

TEST(CommandLine, SwitchesAndInputFile) {
  TParsed p;
  // None of these switches takes a value, so the text after "-doc" is free to become the input
  // file. Its blank survives because it arrives as one argument.
  Apply(p, {"-w", "-re", "-tc", "-ns", "-nv", "-net", "-doc", "my game.ceb"});
  EXPECT_FALSE(p.settings.fullScreen);
  // Kept apart from fullScreen, because this flag later stops the Fullscreen key of config.ini
  // from undoing "-w".
  EXPECT_TRUE(p.settings.givenWindow);
  EXPECT_TRUE(p.settings.resizeable);
  EXPECT_TRUE(p.settings.textureCompression);
  EXPECT_TRUE(p.settings.soundOff);
  EXPECT_TRUE(p.settings.moviesOff);
  EXPECT_TRUE(p.settings.networkFiles);
  EXPECT_TRUE(p.settings.fieldListDump);
  EXPECT_EQ(p.settings.gameFile, u"my game.ceb");
  EXPECT_TRUE(p.settings.givenInputFile);
}

TEST(CommandLine, LongNamesHaveNoEffect) {
  TParsed p;
  // "-W" shows that option names are matched by case, unlike values such as "GAME" for "-r".
  Apply(p, {"--window", "-window", "-W", "-loglevel", "error"});
  EXPECT_TRUE(p.settings.fullScreen);
  EXPECT_EQ(p.settings.logLevel, LOG_INFO);
  // "error" is not an option's value here, so it is the input file.
  EXPECT_EQ(p.settings.gameFile, u"error");
}

TEST(CommandLine, ValuesAndTheirWarnings) {
  // Each case lists all the checked settings, not just the one its option sets, so a change that
  // spills over into another setting fails too.
  struct TCase {
    std::vector<std::string> args;
    const char* warning;  // null: no warning
    int resolutionMode, width, height, logLevel, device;
    bool useLocalDir;
  };
  // "800x600" gives explicit mode with 800 and 600, while the word modes leave the size at 1280 by
  // 720. Words are accepted in any case, but the "x" must be small, a leading blank is refused and
  // so is a zero width. A refused value warns and leaves the default. Device 0 in the other rows
  // is kDeviceAuto.
  const TCase cases[] = {
      {{"-r", "800x600"}, nullptr, kResolutionExplicit, 800, 600, LOG_INFO, 0, true},
      {{"-r", "desktop"}, nullptr, kResolutionDesktop, 1280, 720, LOG_INFO, 0, true},
      {{"-r", "GAME"}, nullptr, kResolutionGame, 1280, 720, LOG_INFO, 0, true},
      {{"-r", "800X600"}, "Invalid value for command line parameter 'resolution'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
      {{"-r", " 800x600"}, "Invalid value for command line parameter 'resolution'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
      {{"-r", "0x600"}, "Invalid value for command line parameter 'resolution'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
      {{"-ll", "max"}, nullptr, kResolutionAuto, 1280, 720, LOG_MAX, 0, true},
      {{"-ll", "Error"}, nullptr, kResolutionAuto, 1280, 720, LOG_ERROR, 0, true},
      {{"-ll", "verbose"}, "Invalid value for command line parameter 'loglevel'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
      {{"-dev", "gl"}, nullptr, kResolutionAuto, 1280, 720, LOG_INFO, kDeviceOpenGL, true},
      {{"-dev", "DX9"}, nullptr, kResolutionAuto, 1280, 720, LOG_INFO, kDeviceDX9, true},
      {{"-dev", "dx11"}, nullptr, kResolutionAuto, 1280, 720, LOG_INFO, kDeviceDX11, true},
      {{"-dev", "metal"}, nullptr, kResolutionAuto, 1280, 720, LOG_INFO, kDeviceMetal, true},
      {{"-dev", "vulkan"}, "Invalid value for command line parameter 'device'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
      {{"-uld", "false"}, nullptr, kResolutionAuto, 1280, 720, LOG_INFO, 0, false},
      {{"-uld", "maybe"}, "Invalid value for command line parameter 'uselocaldir'.", kResolutionAuto, 1280, 720,
       LOG_INFO, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Must exist before Apply runs to catch its warnings, and is new for each case so that an
    // earlier warning cannot satisfy a later check.
    TLogCapture log;
    TParsed p;
    Apply(p, c.args);
    EXPECT_EQ(p.settings.resolutionMode, c.resolutionMode);
    EXPECT_EQ(p.settings.windowSize[0], c.width);
    EXPECT_EQ(p.settings.windowSize[1], c.height);
    EXPECT_EQ(p.settings.logLevel, c.logLevel);
    EXPECT_EQ(p.settings.device, c.device);
    EXPECT_EQ(p.settings.useLocalDir, c.useLocalDir);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
    } else {
      // Looks for the common start of the warnings, so a complaint about any parameter fails the
      // case.
      EXPECT_FALSE(log.Contains("Invalid value")) << log.Text();
    }
  }
}

TEST(CommandLine, SavegameLanguagePasswordSceneAndDecode) {
  TParsed p;
  Apply(p, {"-s", "3", "-l", "German", "-p", "SECRET", "-sc", "Hall", "-dec", "save1.sav"});
  EXPECT_EQ(p.settings.savegame, 3);
  EXPECT_EQ(p.settings.language, u"German");
  EXPECT_TRUE(p.settings.givenLanguage);
  EXPECT_EQ(p.password, u"SECRET");
  EXPECT_TRUE(p.settings.givenPassword);
  EXPECT_EQ(p.settings.startScene, u"Hall");
  // Stops the test if the callback never ran, as reading element 0 of an empty vector is
  // undefined. It also shows that the path is reported just once.
  ASSERT_EQ(p.decoded.size(), 1u);
  EXPECT_EQ(p.decoded[0], u"save1.sav");
}

TEST(CommandLine, SavegameAsLastArgumentIsIgnored) {
  TParsed p;
  // "-s" has no argument left to take as its value. Parsing still succeeds, which Apply asserts,
  // and the "-w" before it still counts.
  Apply(p, {"-w", "-s"});
  EXPECT_EQ(p.settings.savegame, -1);
  EXPECT_FALSE(p.settings.fullScreen);
}

TEST(CommandLine, DebuggerNeedsAColonAndProfilingNeedsADebugger) {
  {
    TParsed p;
    // Without a colon the whole debugger value is dropped, so the valid "lua" has no debugger to
    // work with and stays off.
    Apply(p, {"-deb", "localhost", "-prof", "lua"});
    EXPECT_TRUE(p.settings.debuggerHost.empty());
    EXPECT_FALSE(p.settings.debuggerGiven);
    EXPECT_FALSE(p.settings.luaProfiling);
  }
  {
    TParsed p;
    // The colon is there, so the debugger counts as given, but nothing stands before it. Profiling
    // depends on the host, not on debuggerGiven.
    Apply(p, {"-deb", ":40001", "-prof", "frame"});  // asked for, but no host
    EXPECT_TRUE(p.settings.debuggerGiven);
    EXPECT_TRUE(p.settings.debuggerHost.empty());
    EXPECT_FALSE(p.settings.frameProfiling);
  }
  {
    TParsed p;
    // The text before the colon becomes the host and the number after it the port: "editor.local"
    // and 4711.
    Apply(p, {"-deb", "editor.local:4711", "-prof", "lua"});
    EXPECT_EQ(p.settings.debuggerHost, "editor.local");
    EXPECT_EQ(p.settings.debuggerPort, 4711);
    EXPECT_TRUE(p.settings.luaProfiling);
    EXPECT_FALSE(p.settings.frameProfiling);
  }
  {
    TParsed p;
    Apply(p, {"-deb", "h:1", "-prof", "Frame"});  // exact: case matters here
    EXPECT_FALSE(p.settings.frameProfiling);
  }
}

}  // namespace
