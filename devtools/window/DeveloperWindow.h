// The in-game developer window: while an editor project runs, Tab shows a
// menu bar of three readouts (frame time, video memory, CPU load) and a
// dialog "Console" with fifteen pages on a side tab bar, drawn with the
// widget toolkit over the game. The main loop offers it every SDL event
// first (HandleEvent); the painter and the movie player's picture callback
// build and draw it once a frame (BuildFrame). Main thread only.
//
//   construction  paths, "coreditor.ini" (read only, never written)
//   first shown   skin, editor font, layout, dialog, tabs, hotkeys, cursor
//   each frame    size, page refresh, readouts, draw, own pointer picture
//   each event    Tab test, queued toolkit events, SDL -> toolkit event,
//                 consumed while the mouse is over the window's widgets
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "base/WString.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

class BaseContainer;
class Component;
class Dialog;
class Event;
class Label;
class SwitchableComponent;
class TabBar;
class TabButton;

// The script editors' settings of "coreditor.ini".
struct TEditorSettings {
  static constexpr int kDefaultFontSize = 15;
  std::string font = "consolas.ttf";  // in "skins/lua/"
  std::string colors;                 // colour scheme in "skins/lua/"; none when empty
  int fontSize = kDefaultFontSize;    // pixels before the UI scale
};
// "Settings/Font", "Settings/Colors" and "Settings/FontSize"; a FontSize
// that is no int or bool keeps the default.
TEditorSettings ReadEditorSettings(const TIniFile& ini);

// The toolkit key code of an SDL keycode; kKeyUnknown for keys without one.
int32_t ToolkitKeyCode(SDL_Keycode key);

// The menu bar: a skinned container that draws its face, then its children.
class SimpleBar : public Container, public CssSkinnedObject {
 public:
  explicit SimpleBar(const std::string& name) : Container(name) {}
  void Draw() override;
};

// A component whose event, draw and destroy behaviour are callables (the
// Animations and Textures pages' previews). It takes every event it gets.
class OverrideableComponent : public Component, public CssSkinnedObject {
 public:
  explicit OverrideableComponent(const std::string& name) : Component(name) {}
  ~OverrideableComponent() override;
  bool HandleEvent(Event* event) override;
  void Draw() override;
  void CalculateMinSize() override {}

  std::function<void(Event*)> EventHook;
  std::function<void()> DrawHook;
  std::function<void()> DestroyHook;
};

// Gives up the process-wide skin and the script editors' font (their
// textures belong to the graphics device): before the renderer goes.
void ReleaseDeveloperWindowResources();

class TDeveloperWindow {
 public:
  static constexpr int kTabCount = 15;
  // The dialog's share of the screen, each way.
  static constexpr float kDialogShare = 0.7f;
  // A second left release this soon and this close is a double click
  // (milliseconds of the engine clock's frame time, so a run at a fixed
  // frame time clicks the same).
  static constexpr uint32_t kDoubleClickMs = 1000;
  static constexpr int32_t kDoubleClickPixels = 2;

  // Paths and "coreditor.ini"; nothing of the toolkit is made yet.
  TDeveloperWindow();
  // The components go with the root; the skin and the editor font stay.
  ~TDeveloperWindow();
  TDeveloperWindow(const TDeveloperWindow&) = delete;
  TDeveloperWindow& operator=(const TDeveloperWindow&) = delete;

  // True when the window consumed the event. A double click's second
  // release gets SDL type 0, so no later handler acts on it.
  bool HandleEvent(SDL_Event& event);
  // Once per painted frame.
  void BuildFrame();
  // The page's per-frame refresh (replacing the previous one).
  void SetRefreshCallback(std::function<void()> callback);
  // Every page builder starts here: its tab selected, the old refresh off;
  // and ends by showing its container (owned by the page area from then).
  void BeginPage(int tabIndex);
  void ShowPage(Container* page);

  bool IsVisible() const { return m_visible; }
  bool IsBuilt() const { return m_dialog != nullptr; }
  bool RefreshPending() const { return m_refreshPending; }
  void SetAlwaysShowStats(bool shown) { m_alwaysShowStats = shown; }
  bool AlwaysShowStats() const { return m_alwaysShowStats; }

  BaseContainer* Root() const { return m_root.get(); }
  Dialog* GetDialog() const { return m_dialog; }
  TabBar* Tabs() const { return m_tabs; }
  SwitchableComponent* Pages() const { return m_pages; }
  SimpleBar* MenuBar() const { return m_menuBar; }
  const Label* FrameTimeLabel() const { return m_frameTimeLabel; }
  const Label* MemoryLabel() const { return m_memoryLabel; }
  const Label* CpuLabel() const { return m_cpuLabel; }
  const std::vector<std::pair<char, TabButton*>>& TabHotkeys() const { return m_tabHotkeys; }
  const TEditorSettings& Settings() const { return m_settings; }
  const TIniFile& EditorSettingsFile() const { return m_editorSettings; }
  // The program folder with a trailing "/" (UTF-8).
  const std::string& ResourceFolder() const { return m_resourceFolder; }
  // Runs the tab's click callables, as its hotkey does.
  void OpenTab(int tabIndex);
  // Where "skins/" is looked for (the program folder unless set), with a
  // trailing separator; the skin folder within it.
  void SetResourceFolder(const std::string& folder);
  std::string SkinFolder() const;
  // The settings read at the first build (tests).
  void SetEditorSettingsFile(const TIniFile& ini);

  // The Lua Execute page's inputs that ran, kept across page switches.
  std::vector<std::string> LuaHistory;
  int32_t LuaHistoryPosition = 0;

 private:
  void Build();
  void BuildLayout();
  void BuildDialog();
  void UpdateReadouts();
  void DrawPointer();
  // The toolkit event with the kept modifiers (and, for the mouse, the
  // position and buttons).
  void FillModifiers(Event& event) const;
  void FillMouse(Event& event) const;
  void Dispatch(Event& event);
  void TranslateKey(const SDL_KeyboardEvent& key, bool down);
  void TranslateText(const SDL_TextInputEvent& text);
  void TranslateButton(SDL_Event& event, bool down);
  // Whether the mouse rests over the window's own widgets.
  bool MouseOverWindow() const;

  std::function<void()> m_refreshCallback;
  bool m_refreshPending = false;
  std::vector<std::pair<char, TabButton*>> m_tabHotkeys;
  std::unique_ptr<BaseContainer> m_root;
  TIniFile m_editorSettings;
  TEditorSettings m_settings;
  int32_t m_layoutWidth = 0;
  int32_t m_layoutHeight = 0;
  SimpleBar* m_menuBar = nullptr;  // owned by the tree
  bool m_visible = false;
  bool m_alwaysShowStats = false;
  Label* m_frameTimeLabel = nullptr;
  Label* m_memoryLabel = nullptr;
  Label* m_cpuLabel = nullptr;
  Dialog* m_dialog = nullptr;  // a window of the root
  TabBar* m_tabs = nullptr;
  SwitchableComponent* m_pages = nullptr;
  std::vector<TabButton*> m_tabButtons;
  std::string m_resourceFolder;

  // The input state the toolkit events carry.
  int32_t m_mouseX = 0;
  int32_t m_mouseY = 0;
  bool m_control = false;
  bool m_shift = false;
  bool m_alt = false;
  bool m_left = false;
  bool m_middle = false;
  bool m_right = false;
  bool m_clockTaken = false;
  uint32_t m_lastReleaseMs = 0;
  int32_t m_lastReleaseX = 0;
  int32_t m_lastReleaseY = 0;
};
