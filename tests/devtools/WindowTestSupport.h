// The developer window's test fixture: a window over the recording renderer
// with our skin from the tree, a hand-moved clock, SDL events made in code
// and offered through FilterEvent's path, and a probe window that logs the
// toolkit events it receives.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/window/DeveloperWindow.h"
#include "support/RendererTestSupport.h"
#include "support/ScopedClock.h"
#include "ui/UiTestSupport.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/Component.h"

namespace devtools_test {

// A window of the root that logs the kinds (and keys) it is given.
class TProbe : public Component {
 public:
  explicit TProbe(std::vector<std::string>& log) : Component("probe"), m_log(log) {}
  bool HandleEvent(Event* event) override {
    std::string line = std::to_string(event->kind);
    if (event->kind == kEventKeyDown || event->kind == kEventKeyUp || event->kind == kEventCharacter) {
      line += ":" + std::to_string(event->key);
    }
    m_log.push_back(line);
    return true;
  }

 private:
  std::vector<std::string>& m_log;
};

inline SDL_Event KeyEvent(uint32_t type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}
inline SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}
inline SDL_Event MotionEvent(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
inline SDL_Event ButtonEvent(uint32_t type, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  WindowTest() : m_renderer(TRecordingOptions(), TPoint(kWidth, kHeight), TPoint(kWidth, kHeight)) {
    window = std::make_unique<TDeveloperWindow>();
    window->SetResourceFolder(DEVTOOLS_WINDOW_DIR);
    window->SetEditorSettingsFile(TIniFile());
  }
  ~WindowTest() override {
    window.reset();
    ReleaseDeveloperWindowResources();
    ui_test::ResetSkinGlobals();
    g_drawOrigin = TPointF{0, 0};
  }

  bool Offer(SDL_Event e) { return window->HandleEvent(e); }
  bool Offer(SDL_Event* e) { return window->HandleEvent(*e); }
  // Tab pressed (shown) and one frame built.
  void Show() {
    if (!window->IsVisible()) Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
    window->BuildFrame();
  }
  // A probe window at the top left, hovered and focused.
  TProbe* AddProbe() {
    auto* probe = new TProbe(log);
    probe->SetBounds(TRectF(0, 40, 100, 100));
    window->Root()->AddComponent(probe);
    probe->RequestFocus();
    Offer(MotionEvent(50, 80));
    log.clear();
    return probe;
  }
  TGraphicsSubSystemRecording& Device() { return m_renderer.Device(); }

  TScopedClock clock;
  TRecordingRenderer m_renderer;
  std::unique_ptr<TDeveloperWindow> window;
  std::vector<std::string> log;
};

}  // namespace devtools_test
