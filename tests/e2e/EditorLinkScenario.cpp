// The demo with the test as its editor on 127.0.0.1: the player dials it,
// announces itself with "INIT" and waits for "STRT"; the editor's console
// message "Diag;1" puts the performance overlay over the game (its dark
// header in the top left corner of the frame), and "EXIT" ends the player
// with exit code 0.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "E2eSupport.h"
#include "support/EditorPeer.h"
#include "support/FileHelpers.h"

namespace {

constexpr int kWaitMs = 60000;

void PlayWithTheEditor() {
  TDemoSandbox sandbox;
  TEditorPeer editor;
  const std::string shot = sandbox.WorkDir() + "/overlay.png";
  TDemoRun demo;
  std::thread player([&] {
    const std::string results = sandbox.WorkDir() + "/results.txt";
    TRunOptions options;
    options.timeoutMs = 120000;
    demo.run = sandbox.Run({"-w", "-deb", "127.0.0.1:1"},
                           {"CORPLAYER_TEST_SCRIPT=" + std::string(DEMO_TEST_DIR) + "/editor.script",
                            "CORPLAYER_TEST_RESULTS=" + results, "CORPLAYER_TEST_FRAME_MS=16",
                            "CORVANTINE_DEBUG_PORT=" + std::to_string(editor.Port())},
                           options);
  });
  const bool accepted = editor.Accept(kWaitMs);
  Check(accepted, "the player dials the editor");
  std::string code;
  std::string payload;
  const bool init = accepted && editor.ReceiveNonLog(code, payload, kWaitMs) && code == "INIT";
  Check(init, "the player's first message besides its log is INIT", code);
  // The start, and the overlay for the first pass of the game.
  editor.Send("STRT");
  editor.Send("CONS", "Diag;1");
  uint32_t rgb = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  bool read = false;
  while (accepted && !(read = ReadPixel(shot, 2, 2, rgb)) && std::chrono::steady_clock::now() < end) {
    editor.Receive(code, payload, 50);  // keeps the log flowing
  }
  Check(read, "the frame with the overlay is taken");
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%06X", (unsigned)rgb);
  Check(read && rgb == 0x343434, "the overlay's header is drawn in the top left corner", colour);
  editor.Send("EXIT");
  player.join();
  Check(demo.run.exitCode == 0, "EXIT ends the player with exit code 0",
        "exit code " + std::to_string(demo.run.exitCode) + ", signal " + std::to_string(demo.run.signal));
}

const bool g_registered = RegisterDemoScenario(90, "the editor's link", &PlayWithTheEditor);

}  // namespace
