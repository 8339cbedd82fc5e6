// The developer window's frame: settings, skin and font, layout, side tabs
// and hotkeys, the per-frame readouts and drawing, and the translation of
// SDL events into the toolkit's.
//
// [SECTION] Settings and key codes
// [SECTION] The two small widgets
// [SECTION] Construction and building
// [SECTION] Each frame
// [SECTION] Events
#include "devtools/window/DeveloperWindow.h"

#include <array>
#include <cstdlib>

#include "base/CallbackList.h"
#include "base/Clock.h"
#include "base/File.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "devtools/profiler/DevStatistics.h"
#include "devtools/profiler/FrameStatistics.h"
#include "devtools/window/Pages.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "media/fonts/SystemFonts.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "render/TexturePages.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/Sizer.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/SkinLoader.h"
#include "ui/skin/StyleFontCache.h"
#include "ui/text/EditorFont.h"
#include "ui/text/EditorTheme.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StaticWidgets.h"
#include "ui/widgets/SwitchableComponent.h"
#include "ui/widgets/TabBar.h"

namespace {

// The skin is made on the first shown frame and stays for the process.
std::unique_ptr<Skin> g_developerSkin;

// Shared by the menu bar and the spacer beside it, so both ask for the same height in the top row.
constexpr float kMenuBarHeight = 25;
constexpr float kSideTabWidth = 300;
constexpr uint32_t kPointerColour = 0xFFFFFFFF;

struct TTabEntry {
  const char* label;
  char hotkey;  // 0: none
  void (*build)(TDeveloperWindow&);
};

// The position in this table is the tab's index everywhere: BuildDialog adds the buttons in this
// order, OpenTab uses the index to find the builder, and BeginPage gets it back to mark the
// button. More entries than kTabCount do not compile; fewer would leave null builders at the end.
constexpr std::array<TTabEntry, TDeveloperWindow::kTabCount> kTabs = {{
    {"Overview", 'o', BuildOverviewPage},
    {"Log", 'l', BuildLogPage},
    {"Scenes", 's', BuildScenesPage},
    {"Characters", 'c', BuildCharactersPage},
    {"Items", 'i', BuildItemsPage},
    {"Values", 'v', BuildValuesPage},
    {"Conditions", 'k', BuildConditionsPage},
    {"Actions", 'a', BuildActionsPage},
    {"Sounds", 'u', BuildSoundsPage},
    {"Animations", 'n', BuildAnimationsPage},
    {"Textures", 'x', BuildTexturesPage},
    {"Lua Execute", 'e', BuildLuaExecutePage},
    {"Lua Handlers", 0, BuildLuaHandlersPage},
    {"Lua Errors", 0, BuildLuaErrorsPage},
    {"Savegames", 0, BuildSavegamesPage},
}};

// The UI scale: the display's diagonal DPI over 96; 1.0 where SDL knows
// none (the offscreen driver).
float DisplayScale() {
  float diagonal = 0;
  // A failed query and a diagonal of 0 both fall back to 1, so the skin and the editor font are
  // never scaled to nothing. A display of 144 DPI gives 1.5.
  if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0) return 1.0f;
  return diagonal / 96.0f;
}

// The font file of the script editors: the skin's, else fontconfig's
// monospace face.
std::string EditorFontFile(const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
  if (FileExists(Utf8StdStringToWString(path))) return path;
  return FindSystemFontFile("monospace");
}

}  // namespace

void ReleaseDeveloperWindowResources() {
  // g_skin is a plain pointer, so it is cleared before the skin it points to is destroyed. If
  // another skin is current it stays untouched. A later Build finds g_developerSkin empty and
  // creates it again.
  if (g_skin == g_developerSkin.get()) g_skin = nullptr;
  g_developerSkin.reset();
  EditorFont().ReleaseFont();
  g_editorFontPath.clear();
  ReleaseStyleFonts();
  SkinDefaultFont().ReleaseFont();
}

// ---------------------------------------------------------------------------
// [SECTION] Settings and key codes
// ---------------------------------------------------------------------------

TEditorSettings ReadEditorSettings(const TIniFile& ini) {
  // Starts from the defaults of TEditorSettings. A key missing from the file leaves its field as
  // it is, so an empty file is a valid one.
  TEditorSettings settings;
  WString text;
  if (ini.GetValueAsString(u"Settings/Font", text)) settings.font = WStringToUtf8(text);
  if (ini.GetValueAsString(u"Settings/Colors", text)) settings.colors = WStringToUtf8(text);
  int size = 0;
  if (ini.GetInt(u"Settings/FontSize", size)) settings.fontSize = size;
  return settings;
}

// Letters, digits, keypad 1 to 9 and the function keys are mapped by their distance from the first
// key of the run, which works because both sides number them consecutively: SDLK_c becomes kKeyA +
// 2. The remaining keys are listed one by one.
int32_t ToolkitKeyCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return kKeyA + int32_t(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return kKey0 + int32_t(key - SDLK_0);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kKeyPad1 + int32_t(key - SDLK_KP_1);
  if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + int32_t(key - SDLK_F1);
  // SDL numbers F13 to F15 apart from F1 to F12, so they need their own run; F14 becomes kKeyF1 +
  // 13.
  if (key >= SDLK_F13 && key <= SDLK_F15) return kKeyF1 + 12 + int32_t(key - SDLK_F13);
  switch (key) {
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_LCTRL: return kKeyLeftControl;
    case SDLK_LSHIFT: return kKeyLeftShift;
    case SDLK_LALT: return kKeyLeftAlt;
    case SDLK_RCTRL: return kKeyRightControl;
    case SDLK_RSHIFT: return kKeyRightShift;
    case SDLK_RALT: return kKeyRightAlt;
    case SDLK_MENU: return kKeyMenu;
    case SDLK_LEFTBRACKET: return kKeyLeftBracket;
    case SDLK_RIGHTBRACKET: return kKeyRightBracket;
    case SDLK_SEMICOLON: return kKeySemicolon;
    case SDLK_COMMA: return kKeyComma;
    case SDLK_PERIOD: return kKeyPeriod;
    case SDLK_QUOTE: return kKeyQuote;
    case SDLK_SLASH: return kKeySlash;
    case SDLK_BACKSLASH: return kKeyBackslash;
    case SDLK_SPACE: return kKeySpace;
    case SDLK_RETURN: return kKeyReturn;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_TAB: return kKeyTab;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    case SDLK_END: return kKeyEnd;
    case SDLK_HOME: return kKeyHome;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_KP_MEMADD: return kKeyPadMemAdd;
    case SDLK_KP_MEMSUBTRACT: return kKeyPadMemSubtract;
    case SDLK_KP_MEMMULTIPLY: return kKeyPadMemMultiply;
    case SDLK_KP_MEMDIVIDE: return kKeyPadMemDivide;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_UP: return kKeyUp;
    case SDLK_DOWN: return kKeyDown;
    // SDL places the keypad's 0 after its 9, outside the run handled above.
    case SDLK_KP_0: return kKeyPad0;
    case SDLK_PAUSE: return kKeyPause;
    case SDLK_LESS: return kKeyLess;
    case SDLK_GREATER: return kKeyGreater;
    case SDLK_KP_ENTER: return kKeyPadEnter;
    case SDLK_LGUI: return kKeyLeftGui;
    case SDLK_RGUI: return kKeyRightGui;
    default: return kKeyUnknown;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The two small widgets
// ---------------------------------------------------------------------------

void SimpleBar::Draw() {
  // Draws at the global g_drawOrigin and not at the bar's own position, so the caller must have
  // moved the origin there first, as BuildFrame does for a hidden window. The background comes
  // first so that the children lie on top.
  DrawSkin(TRectF(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height), TSkinState::Normal);
  Container::Draw();
}

OverrideableComponent::~OverrideableComponent() {
  // Gives the hook's owner a last chance to let go of what it keeps for this component; it runs
  // while the component is still being destroyed, so the hook must not keep a pointer to it.
  if (DestroyHook) DestroyHook();
}

bool OverrideableComponent::HandleEvent(Event* event) {
  if (EventHook) EventHook(event);
  // Reports the event as handled whether or not a hook is set.
  return true;
}

void OverrideableComponent::Draw() {
  if (DrawHook) DrawHook();
}

// ---------------------------------------------------------------------------
// [SECTION] Construction and building
// ---------------------------------------------------------------------------

TDeveloperWindow::TDeveloperWindow() : m_root(std::make_unique<BaseContainer>()) {
  TStandardPaths paths;
  m_resourceFolder = WStringToUtf8(paths.GetExecutableDir());
  // Paths are made by plain concatenation, so the folder has to end in a separator. An empty
  // folder stays empty, since adding a slash would turn relative paths into ones from the root.
  if (!m_resourceFolder.empty() && m_resourceFolder.back() != '\\' && m_resourceFolder.back() != '/') {
    m_resourceFolder += '/';
  }
  WString config = paths.GetUserConfigDir() + u"coreditor.ini";
  NormalizePathSeparators(config);
  m_editorSettings = TIniFile(config, false);
}

TDeveloperWindow::~TDeveloperWindow() {
  // The refresh callback goes first, as it may refer to widgets of the tree. The tree is then
  // destroyed in the body and not with the members, so that callbacks run by dying widgets still
  // find the window's other members alive.
  m_refreshCallback = nullptr;
  m_root.reset();
}

// Taken as it is: the folder must already end in a separator. It is read during Build, so a change
// after that does not reload the skin.
void TDeveloperWindow::SetResourceFolder(const std::string& folder) { m_resourceFolder = folder; }

void TDeveloperWindow::SetEditorSettingsFile(const TIniFile& ini) { m_editorSettings = ini; }

std::string TDeveloperWindow::SkinFolder() const { return m_resourceFolder + "skins/0/"; }

// Runs once, on the first visible frame. The order matters: the skin has to be current and loaded
// before widgets that use it are created, and the menu bar's layout stands before the dialog is
// shown in the same root.
void TDeveloperWindow::Build() {
  // Without a renderer the layout keeps the size the members already have.
  if (g_renderer != nullptr) {
    m_layoutWidth = g_renderer->GetRenderWidth();
    m_layoutHeight = g_renderer->GetRenderHeight();
  }
  m_root->Resize(m_layoutWidth, m_layoutHeight);
  m_settings = ReadEditorSettings(m_editorSettings);

  // The skin is shared by the process, so a second window reuses the object but sets its scale and
  // folder and loads skin.xml again.
  if (g_developerSkin == nullptr) g_developerSkin = std::make_unique<Skin>();
  Skin& skin = *g_developerSkin;
  const float scale = DisplayScale();
  // Scale, folder and variant are set before LoadSkin, so that they are in place when skin.xml is
  // read.
  skin.SetScale(scale);
  skin.SetFolder(WStringToUtf8(CanonicalizePath(Utf8StdStringToWString(SkinFolder()))));
  skin.SetVariant(0);
  g_skin = &skin;
  LoadSkin(skin, "skin.xml");

  const std::string luaFolder = m_resourceFolder + "skins/lua/";
  const std::string font = EditorFontFile(luaFolder, m_settings.font);
  TFreetypeFont& editorFont = EditorFont();
  // A font that does not load leaves the editors without text; the window
  // goes on.
  editorFont.LoadFont(Utf8StdStringToWString(font), float(m_settings.fontSize) * scale, 0xFFFFFF, TFontEffects::None,
                      0.0f, 0, TPoint(0, 0));
  editorFont.SetSubpixel(false);
  g_editorFontPath = font;
  // Without a colours entry in the settings, no theme file is loaded and the editors keep the
  // theme they have.
  if (!m_settings.colors.empty()) LoadEditorTheme(luaFolder + m_settings.colors);

  BuildLayout();
  BuildDialog();
  // Sized a second time because the sizers and components did not exist at the first call; this
  // one gives them their places.
  m_root->Resize(m_layoutWidth, m_layoutHeight);
}

void TDeveloperWindow::BuildLayout() {
  auto* column = new AlignSizer(kSizerColumn);
  m_root->SetSizer(column);
  auto* topRow = new AlignSizer(kSizerRow);
  column->AddSizer(topRow);
  m_menuBar = new SimpleBar("menubar");
  m_menuBar->SetMinSize(kUnsetSize, kMenuBarHeight);
  topRow->AddComponent(m_menuBar);
  topRow->AddComponent(new EmptySpace(kUnsetSize, kMenuBarHeight));
  // Fills the screen below the bar with an EmptySpace. MouseOverWindow and DrawPointer recognise
  // this type as not being part of the window, so replacing it with another component would take
  // the game's mouse input away.
  column->AddComponent(new EmptySpace(kUnsetSize, kUnsetSize));

  auto* readouts = new AlignSizer(kSizerRow);
  m_menuBar->SetSizer(readouts);
  // Placeholder texts until the first UpdateReadouts, which runs before the first draw.
  m_frameTimeLabel = new Label("00.0ms");
  m_memoryLabel = new Label("000M");
  m_cpuLabel = new Label("00.00%");
  readouts->AddComponent(m_frameTimeLabel);
  readouts->AddComponent(m_memoryLabel);
  readouts->AddComponent(m_cpuLabel);
}

// Makes the dialog with the column of tabs on the left and the switchable page area beside it,
// then opens the first page. Page builders rely on m_tabButtons and m_pages, so both are complete
// before OpenTab is called.
void TDeveloperWindow::BuildDialog() {
  m_dialog = new Dialog();
  m_dialog->SetBounds(
      TRectF(0, 0, float(int(kDialogShare * float(m_layoutWidth))), float(int(kDialogShare * float(m_layoutHeight)))));
  m_dialog->SetCloseButton(false);
  m_dialog->SetTitle("Console");
  auto* content = new AlignSizer(kSizerRow);
  m_dialog->SetSizer(content);
  m_tabs = new TabBar(kTabColumn, "sidetab", "sidebutton");
  m_tabs->SetMinSize(kSideTabWidth, kUnsetSize);
  content->AddComponent(m_tabs);
  m_pages = new SwitchableComponent(new Container(""), true);
  content->AddComponent(m_pages);
  for (int i = 0; i < kTabCount; ++i) {
    const TTabEntry& entry = kTabs[size_t(i)];
    // Copied into a local so that the lambda holds the function pointer itself. The lambda also
    // holds this, so the buttons must not outlive the window.
    auto build = entry.build;
    auto* tab = new TabButton(entry.label, "sidebutton", [this, build] { build(*this); }, 0);
    m_tabs->AddTab(tab);
    m_tabButtons.push_back(tab);
    // Tabs with hotkey 0 are left out of the list, and so no typed character can reach them.
    if (entry.hotkey != 0) m_tabHotkeys.emplace_back(entry.hotkey, tab);
  }
  m_dialog->Show(m_root.get());
  // The page is opened before Layout, so the dialog's first layout already includes its contents.
  OpenTab(0);
  m_dialog->Layout();
}

void TDeveloperWindow::OpenTab(int tabIndex) {
  // m_tabs is null until Build has run, so a call before that does nothing; the tab asked for is
  // not remembered.
  if (tabIndex < 0 || tabIndex >= kTabCount || m_tabs == nullptr) return;
  // The page is built anew each time, even when its tab is already open, which also brings its
  // contents up to date.
  kTabs[size_t(tabIndex)].build(*this);
  m_tabs->SetSelectedIndex(tabIndex);
}

void TDeveloperWindow::SetRefreshCallback(std::function<void()> callback) {
  m_refreshCallback = std::move(callback);
  // BuildFrame calls the callback while this flag is set and does not clear it, so it runs on each
  // visible frame until BeginPage or an empty callback turns it off.
  m_refreshPending = m_refreshCallback != nullptr;
}

// Page builders start here. The refresh of the previous page is switched off, because its callback
// may refer to widgets that are about to be replaced; a page that wants its own refresh must call
// SetRefreshCallback after this, not before.
void TDeveloperWindow::BeginPage(int tabIndex) {
  for (size_t i = 0; i < m_tabButtons.size(); ++i) m_tabButtons[i]->SetSelected(int(i) == tabIndex);
  m_refreshPending = false;
}

void TDeveloperWindow::ShowPage(Container* page) {
  if (m_pages != nullptr) m_pages->SwitchTo(page);
}

// ---------------------------------------------------------------------------
// [SECTION] Each frame
// ---------------------------------------------------------------------------

void TDeveloperWindow::UpdateReadouts() {
  // The three labels are created together in BuildLayout, so testing one is enough to know that
  // Build has run.
  if (m_frameTimeLabel == nullptr) return;
  m_frameTimeLabel->SetText(WStringToUtf8(FormatWString(u"%.1fms", GetMeanFrameTime())));
  // Shifting by 20 turns bytes into whole mebibytes, cut and not rounded: 1610612736 bytes are
  // shown as 1536M.
  const int64_t memory = EstimateVideoMemoryUsed(TexturePageMemoryEntries()) >> 20;
  m_memoryLabel->SetText(WStringToUtf8(FormatWString(u"%dM", int(memory))));
  m_cpuLabel->SetText(WStringToUtf8(FormatWString(u"%.2f%% ", GetCpuLoad())));
}

void TDeveloperWindow::BuildFrame() {
  if (!m_visible) {
    // m_menuBar is null until Build has run, and Build needs a visible frame. The readouts of a
    // hidden window therefore appear only after it has been shown once.
    if (m_alwaysShowStats && m_menuBar != nullptr) {
      UpdateReadouts();
      const TPointF origin = g_drawOrigin;
      // The bar is drawn here without its parents, which would otherwise move the origin to it.
      // The old origin is put back afterwards, so that later drawing is not shifted.
      g_drawOrigin = TPointF{origin.x + m_menuBar->GetX(), origin.y + m_menuBar->GetY()};
      m_menuBar->Draw();
      g_drawOrigin = origin;
    }
    return;
  }
  if (!IsBuilt()) Build();
  // The render size is compared with the last one laid out, so the tree is laid out again when it
  // changes and not on every frame.
  if (g_renderer != nullptr &&
      (g_renderer->GetRenderWidth() != m_layoutWidth || g_renderer->GetRenderHeight() != m_layoutHeight)) {
    m_layoutWidth = g_renderer->GetRenderWidth();
    m_layoutHeight = g_renderer->GetRenderHeight();
    m_root->Resize(m_layoutWidth, m_layoutHeight);
  }
  // Refreshed before drawing, so the page shows this frame's values. The pointer comes last of
  // all, to lie above everything else.
  if (m_refreshPending && m_refreshCallback) m_refreshCallback();
  UpdateReadouts();
  m_root->Draw();
  DrawPointer();
}

void TDeveloperWindow::DrawPointer() {
  Component* under = m_root->ComponentAt(float(m_mouseX), float(m_mouseY));
  // No pointer is drawn over the empty area, nor where there is no component.
  if (under == nullptr || dynamic_cast<EmptySpace*>(under) != nullptr || g_skin == nullptr) return;
  g_skin->DrawImage("cursor.png", TPointF{float(m_mouseX), float(m_mouseY)}, kPointerColour);
}

// ---------------------------------------------------------------------------
// [SECTION] Events
// ---------------------------------------------------------------------------

void TDeveloperWindow::FillModifiers(Event& event) const {
  event.control = m_control;
  event.shift = m_shift;
  event.alt = m_alt;
}

void TDeveloperWindow::FillMouse(Event& event) const {
  FillModifiers(event);
  event.x = m_mouseX;
  event.y = m_mouseY;
  event.left_down = m_left;
  event.middle_down = m_middle;
  event.right_down = m_right;
  // Button and motion events carry no wheel amount; the wheel event sets its own in HandleEvent.
  event.wheel = 0;
}

void TDeveloperWindow::Dispatch(Event& event) { m_root->DispatchEvent(&event); }

// Decides whether input belongs to the window or goes on to the game. The spacers count as the
// game's area, while a point with no component under it counts as the window's.
bool TDeveloperWindow::MouseOverWindow() const {
  Component* under = m_root->ComponentAt(float(m_mouseX), float(m_mouseY));
  if (under == nullptr) return true;
  if (dynamic_cast<EmptySpace*>(under) != nullptr) return false;
  // The readout labels are children of the bar, so a click on them passes through to the game.
  if (under->GetParent() != nullptr && dynamic_cast<SimpleBar*>(under->GetParent()) != nullptr) return false;
  return true;
}

void TDeveloperWindow::TranslateKey(const SDL_KeyboardEvent& key, bool down) {
  Event event(down ? kEventKeyDown : kEventKeyUp);
  const int32_t code = ToolkitKeyCode(key.keysym.sym);
  // The modifier flags change before the event is filled, so pressing Shift is delivered with
  // shift already true and releasing it with shift already false.
  if (code == kKeyLeftControl || code == kKeyRightControl) m_control = down;
  if (code == kKeyLeftShift || code == kKeyRightShift) m_shift = down;
  if (code == kKeyLeftAlt || code == kKeyRightAlt) m_alt = down;
  FillModifiers(event);
  event.x = m_mouseX;
  event.y = m_mouseY;
  event.key = code;
  Dispatch(event);
  // SDL sends no text input for Return, so the character event that text widgets expect after the
  // key event is made here.
  if (down && code == kKeyReturn) {
    Event character(kEventCharacter);
    FillModifiers(character);
    character.key = kCharacterReturn;
    Dispatch(character);
  }
}

void TDeveloperWindow::TranslateText(const SDL_TextInputEvent& text) {
  const WString wide = Utf8StdStringToWString(text.text);
  if (wide.empty()) return;
  Event event(kEventCharacter);
  FillModifiers(event);
  event.key = int32_t(wide[0]);
  Component* focused = m_root->FocusedLeaf();
  // A focused list or text box takes the character as typing, so tab hotkeys don't fire there.
  // FocusedLeaf may give null; both casts then give null and the hotkeys apply.
  if (dynamic_cast<ListBox*>(focused) != nullptr || dynamic_cast<TextBox*>(focused) != nullptr) {
    Dispatch(event);
    return;
  }
  for (const auto& [hotkey, tab] : m_tabHotkeys) {
    // Compared exactly, so case counts: "s" opens Scenes, "S" opens nothing.
    if (int32_t(static_cast<signed char>(hotkey)) != int32_t(wide[0])) continue;
    // The hotkey list holds buttons and OpenTab wants an index, so the button is looked up in
    // m_tabButtons, which is in the order of kTabs.
    for (size_t i = 0; i < m_tabButtons.size(); ++i) {
      if (m_tabButtons[i] == tab) OpenTab(int(i));
    }
    return;
  }
}

void TDeveloperWindow::TranslateButton(SDL_Event& sdl, bool down) {
  const SDL_MouseButtonEvent& button = sdl.button;
  // A position of -1000 or less is not taken over; the event then uses the last known mouse
  // position.
  if (button.x > -1000) {
    m_mouseX = button.x;
    m_mouseY = button.y;
  }
  int32_t kind = kEventBuildProgress;  // any other button
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      if (down) {
        kind = kEventLeftDown;
        m_left = true;
        break;
      }
      m_left = false;
      // A double click is recognised at the second release, near the first in time and in both
      // directions. It replaces the release, so a widget receives down, up, down, double click,
      // and must not wait for a second left-up.
      if (uint32_t(FrameMs()) - m_lastReleaseMs < kDoubleClickMs && std::abs(m_mouseX - m_lastReleaseX) < kDoubleClickPixels &&
          std::abs(m_mouseY - m_lastReleaseY) < kDoubleClickPixels) {
        kind = kEventDoubleClick;
        // Changes the caller's SDL event, so that code looking at it afterwards no longer sees a
        // button release. This is why the event is passed by a non-const reference.
        sdl.type = 0;
        // Forgets the release, so that a third quick click starts a new pair and does not count as
        // another double click.
        m_lastReleaseMs = 0;
      } else {
        kind = kEventLeftUp;
        m_lastReleaseMs = uint32_t(FrameMs());
        m_lastReleaseX = m_mouseX;
        m_lastReleaseY = m_mouseY;
      }
      break;
    case SDL_BUTTON_RIGHT:
      kind = down ? kEventRightDown : kEventRightUp;
      m_right = down;
      break;
    case SDL_BUTTON_MIDDLE:
      kind = down ? kEventMiddleDown : kEventMiddleUp;
      m_middle = down;
      break;
    default: break;
  }
  Event event(kind);
  // Filled after the switch, so the button flags already include this press or release.
  FillMouse(event);
  Dispatch(event);
}

// Returns true when the window has used the event and the game should not get it. While the window
// is hidden, the Tab key that shows it is the one thing handled here.
bool TDeveloperWindow::HandleEvent(SDL_Event& event) {
  // Tab does not toggle the window while containers are mounted or while a text box has the focus.
  // The Tab that hides the window is passed on to the game by the next test; the one that shows it
  // continues below as an ordinary key.
  if (!AreContainersMounted() && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_TAB &&
      dynamic_cast<TextBox*>(m_root->FocusedLeaf()) == nullptr) {
    m_visible = !m_visible;
  }
  if (!m_visible) return false;
  if (!m_clockTaken) {
    m_clockTaken = true;
    m_lastReleaseMs = uint32_t(FrameMs());
  }
  DrainPendingEvents();
  // Only input can be the window's: a quit, a controller, render or user
  // event over the dialog still reaches the game.
  bool input = true;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_RESIZED) {
        // Takes the size from the event and leaves m_layoutWidth and m_layoutHeight alone, so
        // BuildFrame still compares the renderer's size with its own last layout.
        m_root->Resize(event.window.data1, event.window.data2);
        Event resized(kEventLayout);
        FillModifiers(resized);
        Dispatch(resized);
      }
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key, event.type == SDL_KEYDOWN); break;
    case SDL_TEXTINPUT: TranslateText(event.text); break;
    case SDL_MOUSEMOTION: {
      m_mouseX = event.motion.x;
      m_mouseY = event.motion.y;
      Event move(kEventMouseMove);
      FillMouse(move);
      // Sent to the widgets even when the mouse is over the game's area, so that they can notice
      // the pointer leaving them; just the return value depends on the place.
      Dispatch(move);
      if (!MouseOverWindow()) return false;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event, event.type == SDL_MOUSEBUTTONDOWN);
      if (!MouseOverWindow()) return false;
      break;
    case SDL_MOUSEWHEEL: {
      Event wheel(event.wheel.y >= 1 ? kEventWheelAway : kEventWheelToward);
      FillModifiers(wheel);
      wheel.wheel = event.wheel.y;
      wheel.left_down = m_left;
      wheel.middle_down = m_middle;
      wheel.right_down = m_right;
      Dispatch(wheel);
      break;
    }
    case SDL_DROPFILE: {
      Event drop(kEventFileDrop);
      FillModifiers(drop);
      const WString path = Utf8StdStringToWString(event.drop.file != nullptr ? event.drop.file : "");
      // path is a local and the event holds its address, so a handler that wants the file name
      // later must copy it.
      drop.text = &path;
      m_root->HandleEvent(&drop);
      break;
    }
    // Nothing in the window handles these, but they are input and are kept from the game in the
    // same way when the mouse is over the window.
    case SDL_TEXTEDITING:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: break;
    default: input = false;
  }
  // The mouse position decides for keys and text as well: a key pressed while the pointer is over
  // the game's area has been sent to the widgets and still reaches the game.
  return input && MouseOverWindow();
}
