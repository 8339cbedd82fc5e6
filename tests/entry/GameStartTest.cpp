// The real corplayer loading games headless: every game-file form, the log
// moving into the game's folder, the game's own "config.ini", the failure
// roads, the field list of a loaded game, a savegame whose stored
// GameShaderExclude would have stalled the scene changes, a quit signal at
// any moment, start-up scripts that loop or allocate for ever, and an X
// display that goes away under a running game.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "support/SavegameFile.h"
#include "support/TestGame.h"
#include "support/VirtualDisplay.h"

namespace {

constexpr int kFailureExit = 255;  // main returns -1

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of the log, in order, that contain each of the parts in order.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = log.find(part, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << part << "\n" << log;
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// The error lines (the log marks no level, so the known error texts).
bool HasErrorLine(const std::string& log) {
  for (const char* text : {"failed", "Failed", "Error", "error", "Unable", "problem", "missing"}) {
    if (Has(log, text)) return true;
  }
  return false;
}

// The log in the game's own per-user folder (company, then game name).
std::string GameLog(const TPlayerSandbox& sandbox) { return ReadText(sandbox.Root() + "/data/Acme/Quest/messages.log"); }

// The game's own per-user "config.ini", written before the run.
void WriteGameConfig(const TPlayerSandbox& sandbox, const std::string& text) {
  std::filesystem::create_directories(sandbox.Root() + "/data/Acme/Quest");
  WriteText(sandbox.Root() + "/data/Acme/Quest/config.ini", text);
}

TEST(GameStart, ComposedGameLoadsAndTheLogMovesIntoTheGamesFolder) {
  TPlayerSandbox sandbox;
  TTestGame game;
  game.QuitAtStart();
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  WriteGameConfig(sandbox, "MusicVolume = 40\nFile = other.ceb\nLogLevel = Max\n");
  TPlayerRun run = sandbox.Run({"game.ceb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = GameLog(sandbox);
  EXPECT_TRUE(InOrder(log, {"Engine Version: 5.2 (Build 1234 from Build date: May 24 2023)",
                            "Time needed for preloading game: ", "Using GL Subsystem as fallback",
                            "Interfaces loaded. Needed time: ", "Scripts loaded. Needed time: ",
                            "Time needed for loading game: "}));
  EXPECT_FALSE(HasErrorLine(log)) << log;
  // The game's own config.ini was read there ("File" names nothing there).
  EXPECT_TRUE(Has(log, "Loading from " + sandbox.Root() + "/data/Acme/Quest/config.ini")) << log;
  EXPECT_FALSE(Has(log, "other.ceb")) << log;
  // The log of the start stays behind with what came before the move.
  const std::string first = ReadText(sandbox.Root() + "/data/CorvantineStudio/messages.log");
  EXPECT_FALSE(Has(first, "Engine Version")) << first;
}

// At the default level the log names what runs: SDL's video driver and the
// OpenGL context's vendor, renderer and version. Where SDL took its
// offscreen driver by itself, one warning line on the terminal (standard
// output) and in the log says why and how to get a window; asked for under
// SDL_VIDEODRIVER, it is no news.
TEST(GameStart, TheLogNamesWhatRunsAndAWindowlessStartSaysSo) {
  const std::string hint = "For a window, play on a desktop or under a virtual X server: "
                           "xvfb-run -a -s \"-screen 0 1280x720x24\" make run ARGS=-w";
  struct TCase {
    const char* name;
    std::vector<std::string> env;
    std::string why;  // empty: no such line
  };
  const TCase cases[] = {
      {"offscreen asked for", {}, ""},
      {"no display given",
       {"SDL_VIDEODRIVER="},
       "no display was given (neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set)"},
      {"an X display that is not there",
       {"SDL_VIDEODRIVER=", "DISPLAY=:4093"},
       "the display given could not be opened (DISPLAY=:4093)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerSandbox sandbox;
    TTestGame game;
    game.QuitAtStart();
    ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
    const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, c.env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = GameLog(sandbox);
    EXPECT_TRUE(InOrder(log, {"Using GL Subsystem as fallback",
                              "Graphics: SDL's video driver \"offscreen\", OpenGL: vendor \"", "\", renderer \"",
                              "\", version \"", "\"\n", "Time needed for loading game: "}));
    const std::string line = "Playing offscreen, without a window: " + c.why + ". " + hint + "\n";
    for (const std::string* text : {&log, &run.out}) {
      int lines = 0;
      for (size_t at = text->find("Playing offscreen"); at != std::string::npos;
           at = text->find("Playing offscreen", at + 1)) {
        ++lines;
      }
      EXPECT_EQ(lines, c.why.empty() ? 0 : 1) << *text;
      if (!c.why.empty()) {
        EXPECT_TRUE(Has(*text, line)) << line << "\n" << *text;
      }
    }
  }
}

TEST(GameStart, EveryFormOfGameFileLoads) {
  struct TCase {
    const char* name;
    int form;
  };
  const TCase cases[] = {{"COR5", 0}, {"COR3", 1}, {"CBIN", 2}, {"XML", 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerSandbox sandbox;
    TTestGame game;
    game.QuitAtStart();
    const std::string file = sandbox.WorkDir() + (c.form == 3 ? "/game.xml" : "/game.ceb");
    const bool saved = c.form == 0   ? game.SaveCor5(file)
                       : c.form == 1 ? game.SaveCor3(file, 3)
                                     : game.Save(file);
    ASSERT_TRUE(saved);
    TPlayerRun run = sandbox.Run({"-w", file.substr(file.rfind('/') + 1)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = GameLog(sandbox);
    EXPECT_TRUE(InOrder(log, {"Using GL Subsystem as fallback", "Time needed for loading game: "}));
    EXPECT_FALSE(HasErrorLine(log)) << log;
  }
}

TEST(GameStart, AMissingOrBrokenGameFileEndsTheStart) {
  TPlayerSandbox sandbox;
  WriteText(sandbox.WorkDir() + "/broken.ceb", "ZZZZ this is no game");
  for (const char* file : {"missing.ceb", "broken.ceb"}) {
    SCOPED_TRACE(file);
    TPlayerRun run = sandbox.Run({file});
    EXPECT_EQ(run.exitCode, kFailureExit);
    const std::string log = sandbox.ReadMessagesLog();
    EXPECT_TRUE(Has(log, std::string("Loading game from file '") + file + "' failed!")) << log;
    EXPECT_TRUE(Has(run.err, "Init failed")) << run.err;
  }
}

// A loaded game runs until it is told to end: SIGTERM arrives as a quit, and
// the player shuts down, writes the sound manager's volumes back and exits
// 0; also with a fixed frame time (the end-to-end test mode). The signal
// is counted from the load's end (a quit before the load touches nothing).
TEST(GameStart, ALoadedGameRunsUntilTerminated) {
  const struct {
    const char* name;
    std::vector<std::string> env;
  } cases[] = {{"SDL's clock", {}}, {"a fixed frame time", {"CORPLAYER_TEST_FRAME_MS=20"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerSandbox sandbox;
    TTestGame game;
    ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
    TRunOptions options;
    options.signalAfterMs = 1500;
    options.fromText = "Time needed for loading game: ";
    const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, c.env, options);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = GameLog(sandbox);
    EXPECT_TRUE(Has(log, "Time needed for loading game: ")) << log;
    EXPECT_FALSE(HasErrorLine(log)) << log;
    const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
    for (const char* key : {"MusicVolume = ", "SoundVolume = ", "SpeechVolume = ", "MovieVolume = ", "GlobalVolume = "}) {
      EXPECT_TRUE(Has(config, key)) << key << "\n" << config;
    }
  }
}

// The game's own quit (the start action's "quit") ends the run with exit 0;
// the volumes go back into the game's "config.ini", whose other lines stay.
TEST(GameStart, TheGamesQuitEndsTheRunAndWritesTheVolumesBack) {
  TPlayerSandbox sandbox;
  TTestGame game;
  game.QuitAtStart();
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  WriteGameConfig(sandbox, "MusicVolume = 40\nLogLevel = Max\n");
  TRunOptions options;
  options.timeoutMs = 60000;
  const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, {}, options);
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
  EXPECT_TRUE(Has(config, "LogLevel = Max")) << config;
  EXPECT_TRUE(Has(config, "MusicVolume = 40")) << config;
  int volumeLines = 0;
  for (size_t at = config.find("Volume = "); at != std::string::npos; at = config.find("Volume = ", at + 1)) {
    ++volumeLines;
  }
  EXPECT_EQ(volumeLines, 5) << config;
}

// The game's per-user "config.ini" applies: a log level of errors only
// keeps the load's info lines out.
TEST(GameStart, TheGamesOwnConfigApplies) {
  TPlayerSandbox sandbox;
  TTestGame game;
  game.QuitAtStart();
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  WriteGameConfig(sandbox, "LogLevel = Error\nPassword = WRONG\n");
  TPlayerRun run = sandbox.Run({"-w", "game.ceb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = GameLog(sandbox);
  EXPECT_TRUE(Has(log, "Engine Version")) << log;
  EXPECT_FALSE(Has(log, "Time needed for loading game")) << log;
  EXPECT_FALSE(Has(log, "WRONG")) << log;
}

// The field list of the loaded game goes where the player started, not into
// the game's folder; without a game nothing is written.
TEST(GameStart, TheFieldListOfALoadedGameGoesToTheStartFolder) {
  TPlayerSandbox sandbox;
  TTestGame game;
  std::filesystem::create_directories(sandbox.WorkDir() + "/games");
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/games/game.ceb"));
  TPlayerRun run = sandbox.Run({"-doc", "-w", "games/game.ceb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string list = ReadText(sandbox.WorkDir() + "/docs/fields.lst");
  EXPECT_EQ(list.rfind("Table: -1 game\n\n", 0), 0u) << list.substr(0, 200);
  EXPECT_FALSE(PathExists(sandbox.WorkDir() + "/games/docs"));

  TPlayerSandbox empty;
  TPlayerRun failed = empty.Run({"-doc"});
  EXPECT_EQ(failed.exitCode, kFailureExit);
  EXPECT_FALSE(PathExists(empty.WorkDir() + "/docs/fields.lst"));
}

// The savegame (-s 0) holds a GameShaderExclude outside 0 to 3: the fading
// change that entering its scene starts still ends, and the next scene's
// quit ends the run; read as it stood, no frame stepped the fade.
TEST(GameStart, AFadingChangeFromASavegameEndsWhateverItsGameShaderExcludeHolds) {
  namespace F = SchemaId;
  namespace T = SchemaTable;
  constexpr int kChangeScenePart = 46;
  constexpr int kQuitPart = 55;
  constexpr int kSceneEntered = 31;
  TPlayerSandbox sandbox;
  TTestGame game;
  TCorObjRef cellar = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  const auto onEntering = [&](TCorObjRef& scene, int command, const TCorObjRef& link) {
    TCorObjRef action = game.Add(T::Actions, scene, F::SceneActions, "entered");
    action.SetInt(F::ActionExecutionType, kSceneEntered);
    TCorObjRef part = game.Add(T::ActionParts, action, F::ActionActionParts, nullptr);
    part.SetInt(F::ActionPartCommand, command);
    part.SetInt(F::ActionPartInt, 1);  // with a fade
    part.SetLink(F::ActionPartLink, link, false);
  };
  onEntering(game.hall, kChangeScenePart, cellar);
  onEntering(cellar, kQuitPart, TCorObjRef());
  game.Game().SetInt(F::GameFadeEffect, 2);
  game.Game().SetInt(F::GameFadeDelay, 200);
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  game.Game().SetInt(F::GameShaderExclude, 7);
  game.Game().SetLink(F::GameCurrentScene, game.hall, false);
  std::filesystem::create_directories(sandbox.Root() + "/data/Acme/Quest/Savegames");
  WString key;
  ASSERT_TRUE(WriteSavegameFile(game.registry, Utf8StdStringToWString(sandbox.Root() +
                                                                      "/data/Acme/Quest/Savegames/savegame00.dat"),
                                key));
  UnmountAllContainers();
  TRunOptions options;
  options.timeoutMs = 30000;
  const TPlayerRun run = sandbox.Run({"-w", "-s", "0", "game.ceb"}, {}, options);
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = GameLog(sandbox);
  EXPECT_TRUE(Has(log, "GameShaderExclude 7 lies outside 0 to 3; it is taken as 3")) << log;
}

// What a quit must leave: no temporary or crash files anywhere in the
// sandbox.
std::vector<std::string> StrayFiles(const TPlayerSandbox& sandbox) {
  std::vector<std::string> stray;
  for (const char* name : {"config.tmp", "config.tmp2", "crplayer.dmp"}) {
    for (const std::string& path : sandbox.FindFiles(name)) stray.push_back(path);
  }
  return stray;
}

// The game's per-user "config.ini" keeps its lines, and holds the five
// volumes when the player wrote them back.
void ExpectConfigIntact(const TPlayerSandbox& sandbox) {
  const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
  EXPECT_TRUE(Has(config, "MusicVolume = 40")) << config;
  EXPECT_TRUE(Has(config, "LogLevel = Max")) << config;
}

// A quit by signal at a moment from the player's first line on, into the
// test game with a config.ini of its own; repeatAfterMs >= 0 sends the
// signal again that long after. The run must end with exit 0, its
// config.ini intact, nothing left behind.
void ExpectQuitBySignal(int signal, int afterMs, int repeatAfterMs) {
  TPlayerSandbox sandbox;
  TTestGame game;
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  WriteGameConfig(sandbox, "MusicVolume = 40\nLogLevel = Max\n");
  TRunOptions options;
  options.signal = signal;
  options.signalAfterMs = afterMs;
  options.repeatAfterMs = repeatAfterMs;
  options.fromFirstLine = true;
  options.timeoutMs = 60000;
  const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, {}, options);
  EXPECT_EQ(run.signal, 0) << run.out << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  ExpectConfigIntact(sandbox);
  // Once the game has shown a frame, the shutdown writes the volumes back.
  if (Has(GameLog(sandbox), "First frame of the game shown")) {
    const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
    EXPECT_TRUE(Has(config, "GlobalVolume = ")) << "written back: " << config;
  }
  EXPECT_EQ(StrayFiles(sandbox), std::vector<std::string>());
}

// SIGINT or SIGTERM at the player's first log line and 20, 50 and 200 ms
// after it (before the window, during the load, in the first frames).
TEST(GameStart, AQuitSignalAtAnyMomentEndsThePlayerCleanly) {
  for (int signal : {SIGINT, SIGTERM}) {
    for (int afterMs : {0, 20, 50, 200}) {
      SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(afterMs) + " ms");
      ExpectQuitBySignal(signal, afterMs, -1);
    }
  }
}

// Two signals 1 ms apart (Ctrl-C pressed twice, `timeout` signalling the
// player and then its group) are one quit, twenty times at moments from
// the first line on (before the window, during the load, in the first
// frames).
TEST(GameStart, TwoQuitSignalsAMillisecondApartAreOneQuit) {
  const int delays[] = {0, 10, 30, 60, 100, 150, 250, 400, 700, 1000};
  for (int signal : {SIGINT, SIGTERM}) {
    for (int afterMs : delays) {
      SCOPED_TRACE(std::to_string(signal) + " twice after " + std::to_string(afterMs) + " ms");
      ExpectQuitBySignal(signal, afterMs, 1);
    }
  }
}

// A start-up script that loops for ever is interrupted by SIGTERM; the
// player then shuts down as on any quit (the volumes written back). One
// that allocates without end gets "not enough memory" at the configured
// limit, the load goes on, and the game runs until it is told to end.
TEST(GameStart, StartUpScriptsThatLoopOrAllocateForEverDoNotHoldThePlayer) {
  // The signal: 3 s after the first line, or 500 ms after the first frame.
  const struct {
    const char* name;
    const char* script;
    const char* logged;
    const char* signalFrom;
  } cases[] = {
      {"loop", "started = true<br/>while true do end", "\"]:2: execution interrupted", ""},
      {"allocate", "local kept = {}<br/>while true do kept[#kept + 1] = string.rep('x', 1 << 20) .. #kept end",
       "asked for more than the 64 MiB that scripts may hold (\"LuaMemoryLimit\" in config.ini)",
       "First frame of the game shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerSandbox sandbox;
    TTestGame game;
    TCorObjRef script = game.Add(SchemaTable::Scripts, game.Game(), SchemaId::GameScriptLinks,
                                 (std::string(c.name) + ".lua").c_str());
    script.SetString(SchemaId::ScriptScript, MakeWideString(c.script));
    script.SetInt(SchemaId::ScriptType, 1);
    ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
    WriteGameConfig(sandbox, "MusicVolume = 40\nLogLevel = Max\nLuaMemoryLimit = 64\n");
    TRunOptions options;
    options.signalAfterMs = c.signalFrom[0] == 0 ? 3000 : 500;
    options.fromFirstLine = true;
    options.fromText = c.signalFrom;
    options.timeoutMs = 60000;
    const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, {}, options);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = GameLog(sandbox);
    EXPECT_TRUE(Has(log, c.logged)) << log;
    EXPECT_TRUE(Has(log, "Time needed for loading game: ")) << log;
    EXPECT_TRUE(Has(log, "First frame of the game shown")) << log;
    ExpectConfigIntact(sandbox);
    const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
    EXPECT_TRUE(Has(config, "GlobalVolume = ")) << "written back: " << config;
    EXPECT_EQ(StrayFiles(sandbox), std::vector<std::string>());
  }
}

// The X server ends under a running game (the session logged out, the
// server killed): the player logs the lost connection once and ends through
// its shutdown with exit 1, the volumes written back into config.ini,
// instead of dying of SIGPIPE or waiting on the dead connection with a core
// busy until it is killed.
TEST(GameStart, AnXDisplayThatGoesAwayEndsThePlayerThroughItsShutdown) {
  const struct {
    int signal;
    int afterMs;
  } cases[] = {{SIGTERM, 200}, {SIGKILL, 0}, {SIGKILL, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE("X server ended by " + std::to_string(c.signal) + " " + std::to_string(c.afterMs) + " ms in");
    TVirtualDisplay x;
    if (x.display.empty()) GTEST_SKIP() << "Xvfb did not start";
    TPlayerSandbox sandbox;
    TTestGame game;
    ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
    WriteGameConfig(sandbox, "MusicVolume = 40\nLogLevel = Max\n");
    TRunOptions options;
    options.signalPid = x.Pid();
    options.signal = c.signal;
    options.signalAfterMs = c.afterMs;
    options.fromText = "First frame of the game shown";
    options.timeoutMs = 30000;
    const TPlayerRun run = sandbox.Run({"-w", "game.ceb"}, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display}, options);
    EXPECT_EQ(run.signal, 0) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string log = GameLog(sandbox);
    EXPECT_TRUE(Has(log, "First frame of the game shown")) << log;
    const std::string lost = "The connection to the X display was lost; the player ends";
    EXPECT_TRUE(Has(log, lost)) << log;
    EXPECT_EQ(log.find(lost), log.rfind(lost)) << "logged once: " << log;
    ExpectConfigIntact(sandbox);
    const std::string config = ReadText(sandbox.Root() + "/data/Acme/Quest/config.ini");
    EXPECT_TRUE(Has(config, "GlobalVolume = ")) << "written back: " << config;
    EXPECT_EQ(StrayFiles(sandbox), std::vector<std::string>());
  }
}

}  // namespace
