// The demo with the test as its editor on 127.0.0.1: the player dials it,
// announces itself with "INIT" and waits for "STRT". In one run the
// editor's console message "Diag;1" puts the performance overlay over the
// game (its dark header in the top left corner of the frame); in another
// the editor opens the console, types "EXEC demoConsole = 7" and presses
// Enter, and the script reads the global and pictures the open console.
// "EXIT" ends each run with exit code 0.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "E2eSupport.h"
#include "support/EditorPeer.h"
#include "support/FileHelpers.h"

namespace {

constexpr int kWaitMs = 60000;

using TMessages = std::vector<std::pair<std::string, std::string>>;

// Plays the demo under the script with the editor, which sends "STRT" and
// then the messages (all handled by the first pass), waits for the picture
// the script takes and ends the run with "EXIT".
TDemoRun PlayWithEditor(const TDemoSandbox& sandbox, const std::string& script, const TMessages& messages,
                        const std::string& picture, const std::string& what) {
  TEditorPeer editor;
  const std::string results = sandbox.WorkDir() + "/results.txt";
  TDemoRun demo;
  std::thread player([&] {
    TRunOptions options;
    options.timeoutMs = 120000;
    demo.run = sandbox.Run({"-w", "-deb", "127.0.0.1:1"},
                           {"CORPLAYER_TEST_SCRIPT=" + std::string(DEMO_TEST_DIR) + "/" + script,
                            "CORPLAYER_TEST_RESULTS=" + results, "CORPLAYER_TEST_FRAME_MS=16",
                            "CORVANTINE_DEBUG_PORT=" + std::to_string(editor.Port())},
                           options);
  });
  const bool accepted = editor.Accept(kWaitMs);
  Check(accepted, what + ": the player dials the editor");
  std::string code;
  std::string payload;
  const bool init = accepted && editor.ReceiveNonLog(code, payload, kWaitMs) && code == "INIT";
  Check(init, what + ": the player's first message besides its log is INIT", code);
  editor.Send("STRT");
  for (const auto& [c, p] : messages) editor.Send(c, p);
  uint32_t rgb = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  bool taken = false;
  while (accepted && !(taken = ReadPixel(picture, 0, 0, rgb)) && std::chrono::steady_clock::now() < end) {
    editor.Receive(code, payload, 50);  // keeps the log flowing
  }
  Check(taken, what + ": the script's picture is taken");
  // The results of the frames before the picture are written by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  editor.Send("EXIT");
  player.join();
  Check(demo.run.exitCode == 0, what + ": EXIT ends the player with exit code 0",
        "exit code " + std::to_string(demo.run.exitCode) + ", signal " + std::to_string(demo.run.signal));
  demo.resultsText = ReadText(results);
  demo.lines = Lines(demo.resultsText);
  return demo;
}

void PlayWithTheEditor() {
  {
    TDemoSandbox sandbox;
    const std::string shot = sandbox.WorkDir() + "/overlay.png";
    PlayWithEditor(sandbox, "editor.script", {{"CONS", "Diag;1"}}, shot, "the overlay");
    uint32_t rgb = 0;
    const bool read = ReadPixel(shot, 2, 2, rgb);
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%06X", (unsigned)rgb);
    Check(read && rgb == 0x343434, "the overlay's header is drawn in the top left corner", colour);
  }
  {
    TDemoSandbox sandbox;
    const std::string shot = sandbox.WorkDir() + "/console.png";
    const TDemoRun run = PlayWithEditor(sandbox, "console.script",
                                        {{"CONS", "Console;1"}, {"CONS", "Char;EXEC demoConsole = 7"}, {"CONS", "Down;13;0"}},
                                        shot, "the console");
    Check(run.Has("frame 10 lua demoConsole = 7"), "the editor's EXEC ran in the game's Lua",
          run.Last("frame 10 lua demoConsole"));
    CheckScreenshot("editor-console", shot, kScreenshotTolerance);
  }
}

const bool g_registered = RegisterDemoScenario(90, "the editor's link", &PlayWithTheEditor);

}  // namespace
