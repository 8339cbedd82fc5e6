// The real corplayer with an editor on 127.0.0.1 (in this test's process):
// the start-up handshake, the log and frame profiles, the Lua debugger in a
// main-loop handler, the end through "EXIT" and through a lost editor, and
// a game whose files the editor serves. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PlayerProcess.h"
#include "TestGame.h"
#include "support/EditorPeer.h"

namespace {

constexpr int kWaitMs = 60000;  // a loaded machine and a sanitizer build

const char* const kConfig = "MusicVolume = 40\nLogLevel = Max\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The player in its sandbox on a thread of its own, dialling the peer.
class TEditorRun {
 public:
  TEditorRun() {
    std::filesystem::create_directories(sandbox.Root() + "/data/Acme/Quest");
    WriteText(ConfigPath(), kConfig);
  }
  ~TEditorRun() {
    peer.CloseClient();
    peer.CloseListener();
    if (m_player.joinable()) m_player.join();
  }
  void Start(const std::vector<std::string>& args) {
    const std::vector<std::string> env = {"CORVANTINE_DEBUG_PORT=" + std::to_string(peer.Port())};
    TRunOptions options;
    options.timeoutMs = 120000;
    m_player = std::thread([this, args, env, options] { run = sandbox.Run(args, env, options); });
  }
  // Runs the game with the link, answers the handshake and waits for the
  // game's first frame.
  bool StartGame(TTestGame& game) {
    if (!game.SaveCor5(sandbox.WorkDir() + "/game.ceb")) return false;
    Start({"-w", "-deb", "127.0.0.1:1", "game.ceb"});
    std::string payload;
    if (!peer.Accept(kWaitMs) || !WaitFor("INIT", payload)) return false;
    peer.Send("STRT");
    return WaitForLog("First frame of the game shown");
  }
  TPlayerRun& Finish() {
    if (m_player.joinable()) m_player.join();
    return run;
  }
  std::string ConfigPath() const { return sandbox.Root() + "/data/Acme/Quest/config.ini"; }
  // Messages until one with the code (the others kept in order).
  bool WaitFor(const std::string& code, std::string& payload) {
    std::string got;
    while (peer.ReceiveNonLog(got, payload, kWaitMs)) {
      seen.push_back(got);
      if (got == code) return true;
    }
    return false;
  }
  // Until a log line holds the text.
  bool WaitForLog(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    std::string code;
    std::string payload;
    while (!Has(peer.logged, text) && std::chrono::steady_clock::now() < end) {
      if (!peer.Receive(code, payload, 500)) continue;
      if (code == "LOGM") {
        peer.logged += payload + "\n";
      } else {
        seen.push_back(code);
      }
    }
    return Has(peer.logged, text);
  }

  TPlayerSandbox sandbox;
  TEditorPeer peer;
  TPlayerRun run;
  std::vector<std::string> seen;  // the codes other than "LOGM", in order

 private:
  std::thread m_player;
};

TEST(DebugLinkRun, FrameProfilingSendsTheLogThenInitThenOneProfileAPass) {
  TEditorRun editor;
  TTestGame game;
  ASSERT_TRUE(game.SaveCor5(editor.sandbox.WorkDir() + "/game.ceb"));
  editor.Start({"-w", "-deb", "127.0.0.1:5", "-prof", "frame", "game.ceb"});
  ASSERT_TRUE(editor.peer.Accept(kWaitMs));
  std::string code;
  std::string payload;
  // Log lines first (the connect's warning among them), then "INIT".
  ASSERT_TRUE(editor.peer.Receive(code, payload, kWaitMs));
  EXPECT_EQ(code, "LOGM");
  EXPECT_TRUE(Has(payload, "Debug link connected to 127.0.0.1; the editor can run code in this game."));
  ASSERT_TRUE(editor.WaitFor("INIT", payload));
  EXPECT_EQ(editor.seen, std::vector<std::string>{"INIT"});
  editor.peer.Send("LSET", "(5,30);3;");
  editor.peer.Send("STRT");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(editor.WaitFor("PFFR", payload));
  EXPECT_EQ(editor.seen, (std::vector<std::string>{"INIT", "PFFR", "PFFR", "PFFR"}));
  // A pass's profile: its total, then the main loop's nameless sections.
  EXPECT_TRUE(Has(payload, ";4;")) << payload;
  EXPECT_TRUE(Has(payload, ";3;")) << payload;
  // The editor types a command into the console and runs it with Enter.
  editor.peer.Send("CONS", "Console;1");
  editor.peer.Send("CONS", "Char;EXEC print('video ' .. system.vramUsed)");
  editor.peer.Send("CONS", "Down;13;0");
  EXPECT_TRUE(editor.WaitForLog("video 17")) << editor.peer.logged;
  editor.peer.Send("CONS", "Diag;1");
  editor.peer.Send("EXIT");
  const TPlayerRun& run = editor.Finish();
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadText(editor.ConfigPath()), kConfig);  // the shutdown did not run
  // Each log line after the connect reached the editor as it was written.
  const std::string log = editor.sandbox.ReadMessagesLog();
  EXPECT_TRUE(Has(log, "Time needed for loading game: ")) << log;
  size_t lines = 0;
  for (size_t at = 0, nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = log.substr(at, nl - at);
    if (Has(line, "Time needed for loading game") || Has(line, "Engine Version")) {
      EXPECT_TRUE(Has(editor.peer.logged, line + "\n")) << line;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 2u);
}

TEST(DebugLinkRun, ThePauseOfAMainLoopHandlerAnswersTheEditor) {
  TEditorRun editor;
  TTestGame game;
  TCorObjRef script = game.Add(SchemaTable::Scripts, game.Game(), SchemaId::GameScriptLinks, "loop.lua");
  script.SetString(SchemaId::ScriptScript,
                   u"function onMainLoop()<br/>  local n = 1<br/>end<br/>registerEventHandler(\"mainLoop\", \"onMainLoop\")");
  script.SetInt(SchemaId::ScriptType, 1);
  ASSERT_TRUE(editor.StartGame(game));
  std::string payload;
  editor.peer.Send("LPAU");
  ASSERT_TRUE(editor.WaitFor("LSTA", payload));
  EXPECT_TRUE(Has(payload, "9;#MainLoop;0;;-1;0;;0;;")) << payload;
  ASSERT_TRUE(editor.WaitFor("LBRK", payload));
  editor.peer.Send("LVAL", "1+1");
  ASSERT_TRUE(editor.WaitFor("LVAL", payload));
  EXPECT_EQ(payload, "3;1+1;8;2.000000;");
  editor.peer.Send("LCON");
  editor.peer.Send("CONS", "Console;1");
  editor.peer.Send("EXIT");
  const TPlayerRun& run = editor.Finish();
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DebugLinkRun, ALostEditorIsDialledOnceAgainThenThePlayerEnds) {
  TEditorRun editor;
  TTestGame game;
  ASSERT_TRUE(editor.StartGame(game));
  std::string payload;
  editor.peer.CloseClient();
  ASSERT_TRUE(editor.peer.Accept(kWaitMs));  // the one reconnect
  editor.peer.CloseClient();
  editor.peer.CloseListener();
  const TPlayerRun& run = editor.Finish();
  EXPECT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadText(editor.ConfigPath()), kConfig);
  EXPECT_TRUE(Has(editor.sandbox.ReadMessagesLog(), "closed"));
}

TEST(DebugLinkRun, TheEditorServesTheGameFile) {
  TEditorRun editor;
  TTestGame game;
  const std::string file = editor.sandbox.Root() + "/served.ceb";
  ASSERT_TRUE(game.SaveCor5(file));
  const std::string bytes = ReadText(file);
  editor.Start({"-w", "-net", "-deb", "127.0.0.1:1"});
  ASSERT_TRUE(editor.peer.Accept(kWaitMs));
  // The game file is asked for before the handshake begins.
  std::string code;
  std::string payload;
  std::vector<std::string> order;
  std::vector<std::string> opened;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  bool started = false;
  while (!Has(editor.peer.logged, "Time needed for loading game") && std::chrono::steady_clock::now() < end) {
    if (!editor.peer.Receive(code, payload, 500)) continue;
    if (code == "LOGM") {
      editor.peer.logged += payload + "\n";
      continue;
    }
    order.push_back(code);
    // "%d;%s;": the counted path.
    const size_t semicolon = payload.find(';');
    const std::string path = semicolon == std::string::npos ? "" : payload.substr(semicolon + 1, payload.size() - semicolon - 2);
    if (code == "OPEN") {
      opened.push_back(path);
      editor.peer.Send("OPEN", path == "<cor>" ? "1;" + std::to_string(bytes.size()) + ";" + bytes : "");
    } else if (code == "EXIS") {
      editor.peer.Send("EXIS", path == "<cor>" ? "1" : "");
    } else if (code == "READ") {
      editor.peer.Send("READ", "");
    } else if (code == "INIT" && !started) {
      started = true;
      editor.peer.Send("STRT");
    }
  }
  std::string requests;
  for (const std::string& c : order) requests += c + " ";
  for (const std::string& o : opened) requests += "[" + o + "] ";
  ASSERT_FALSE(opened.empty()) << editor.peer.logged;
  EXPECT_EQ(opened[0], "<cor>") << requests << editor.peer.logged;
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order[0], "OPEN");
  EXPECT_TRUE(started);
  EXPECT_TRUE(Has(editor.peer.logged, "Time needed for loading game")) << editor.peer.logged;
  editor.peer.Send("EXIT");
  const TPlayerRun& run = editor.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(DebugLinkRun, AHostWithoutColonOrWithoutNameDialsNothing) {
  for (const char* value : {"127.0.0.1", ":40001"}) {
    SCOPED_TRACE(value);
    TEditorRun editor;
    TTestGame game;
    game.QuitAtStart();
    ASSERT_TRUE(game.SaveCor5(editor.sandbox.WorkDir() + "/game.ceb"));
    editor.Start({"-w", "-deb", value, "game.ceb"});
    const TPlayerRun& run = editor.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(editor.peer.Accept(0));
    EXPECT_EQ(Has(editor.sandbox.ReadMessagesLog() + run.out, "names no host"), value[0] == ':') << run.out;
  }
}

}  // namespace
