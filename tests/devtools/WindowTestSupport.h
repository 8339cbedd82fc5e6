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

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "RunningGame.h"
#include "scene/TSceneControl.h"
#include "scene/CommandState.h"
#include "ui/widgets/SwitchableComponent.h"

namespace devtools_test {

// Every component of a class under the component, depth first, in order
// (a switchable's content counts as its child).
template <class W>
void CollectAll(Component* at, std::vector<W*>& out) {
  if (at == nullptr) return;
  if (auto* w = dynamic_cast<W*>(at)) out.push_back(w);
  if (auto* s = dynamic_cast<SwitchableComponent*>(at)) CollectAll(s->GetContent(), out);
  if (auto* c = dynamic_cast<Container*>(at)) {
    for (Component* child : c->GetChildren()) CollectAll(child, out);
  }
}

// The window over a game built in memory with a game control.
class PageTest : public WindowTest {
 protected:
  PageTest() { control.SetGameRegistry(&game); }
  ~PageTest() override { window.reset(); }

  TCorObjRef Game() { return game.GetGameObjectRef(); }
  TCorObjRef NewNamed(int table, const char* name, const TCorObjRef& parent = TCorObjRef(), int parentField = -1) {
    TCorObjRef object = game.CreateObject(table, parent, parentField, parentField == -1);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // The shown page's widgets of a class.
  template <class W>
  std::vector<W*> PageWidgets() {
    std::vector<W*> out;
    CollectAll(window->Pages(), out);
    return out;
  }
  // The shown window with the page open.
  void Open(int page) {
    Show();
    window->OpenTab(page);
  }
  // A left click at the component's point (its own coordinates).
  void ClickAt(Component* c, int dx, int dy) {
    int x = dx, y = dy;
    c->LocalToScreen(x, y);
    Offer(MotionEvent(x, y));
    Offer(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y));
    Offer(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y));
    clock.Advance(1500);  // no double click with the next one
  }

  TCorvantineGame game;
  TRunningGame control;
};

}  // namespace devtools_test
