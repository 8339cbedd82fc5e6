// Test helper: the developer console over the small test game (a game
// control with its registry and Lua state), drawn on a recording canvas,
// with a hand-moved clock. Keys go through HandleKey as the game's key
// handler sends them; Run types a whole line and presses Enter.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "data/schema/SchemaValues.h"
#include "devtools/console/DevConsole.h"
#include "devtools/profiler/DevSwitches.h"
#include "game/InputTestSupport.h"
#include "runtime/RunningAnimations.h"
#include "support/ScopedClock.h"

namespace console_test {

class ConsoleTest : public input_test::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_traceFlags = 0;
    m_control->AdoptSoundManager(new frame_test::TPausingSound());
    console = std::make_unique<TDevConsole>();
    console->AdjustMarginsToScreen();
  }
  void TearDown() override {
    console.reset();
    ClearRunningAnimations();
    g_traceFlags = 0;
    InputTest::TearDown();
  }

  bool Key(int code, uint16_t modifiers = 0) { return console->HandleKey(TKeyKind::KeyDown, WString(), code, modifiers); }
  bool Text(const WString& text) { return console->HandleKey(TKeyKind::KeyTextInput, text, 0, 0); }
  // Each character as its own text event, as typing sends them.
  void Type(const std::string& utf8) {
    for (char16_t c : Utf8StdStringToWString(utf8)) Text(WString(1, c));
  }
  // Opens the console when closed, types the line and runs it (a box shown
  // at the end of the line is dismissed first); the replies.
  std::vector<std::string> Run(const std::string& line) {
    if (!console->IsOpen()) console->SetOpen(true);
    while (!console->GetInputLine().empty()) Key(SDLK_ESCAPE);
    Type(line);
    if (console->GetShownCount() > 0) Key(SDLK_ESCAPE);
    Key(SDLK_RETURN);
    return Output();
  }
  std::vector<std::string> Output() const {
    std::vector<std::string> lines;
    for (const WString& line : console->GetOutputLines()) lines.push_back(WStringToUtf8(line));
    return lines;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    for (size_t i = 0; i < console->GetShownCount(); ++i) {
      rows.push_back(WStringToUtf8(console->GetSuggestions()[console->GetFirstShown() + i]));
    }
    return rows;
  }
  void SetGameSize(int width, int height) {
    game.Game().SetPoint(SchemaId::GameWindowResolution, TPoint(width, height));
  }

  TScopedClock clock;
  TRecordingCanvas canvas;
  std::unique_ptr<TDevConsole> console;
};

}  // namespace console_test
