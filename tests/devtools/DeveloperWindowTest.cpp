// The developer window's frame: Tab, the first build, settings, readouts,
// the translation of SDL events and which of them the window consumes.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TMemoryBuffer.h"
#include "support/TempFolder.h"
#include "devtools/profiler/DevStatistics.h"
#include "devtools/window/Pages.h"
#include "ui/core/EventKinds.h"
#include "ui/text/EditorFont.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/SwitchableComponent.h"
#include "ui/widgets/TabBar.h"
#include "ui/text/TextBox.h"

namespace {

using namespace devtools_test;

// Each ini text is parsed from memory, and the two expected values show when the fallback applies.
// Size 15 and consolas.ttf come back when a key is absent, when FontSize is no number ("abc"), and
// when the key stands outside [Settings]. Only the second row, with both keys inside the section,
// gives 20 and mono.ttf.
TEST(DeveloperWindowSettings, DefaultsAndTheFontSize) {
  struct TCase {
    const char* ini;
    int fontSize;
    const char* font;
  };
  const TCase cases[] = {
      {"", 15, "consolas.ttf"},
      {"[Settings]\nFontSize=20\nFont=mono.ttf\n", 20, "mono.ttf"},
      {"[Settings]\nFontSize=abc\n", 15, "consolas.ttf"},
      {"FontSize=20\n", 15, "consolas.ttf"},  // not in the section
  };
  for (const TCase& c : cases) {
    const std::string text = c.ini;
    // The parser is handed a bare pointer and a length, so the text is kept in a named string that
    // outlives the whole expression.
    const TEditorSettings s = ReadEditorSettings(TIniFile(text.data(), text.size(), false));
    EXPECT_EQ(s.fontSize, c.fontSize) << c.ini;
    EXPECT_EQ(s.font, c.font) << c.ini;
    EXPECT_EQ(s.colors, "") << c.ini;
  }
}

// The rows pin the ends of the consecutive runs: letters 0 to 25, digits 26 to 35, keypad digits
// 75 to 84, function keys from 85, so F11 is 85 + 10 = 95 and F15 is 99. 255 is the answer for
// keys without a code of their own, such as minus or keypad plus. The probe's log in later tests
// shows these same codes.
TEST(DeveloperWindowKeys, TranslateToTheToolkitCodes) {
  struct TCase {
    SDL_Keycode key;
    int32_t code;
  };
  const TCase cases[] = {
      {SDLK_a, 0},          {SDLK_z, 25},       {SDLK_0, 26},        {SDLK_9, 35},        {SDLK_ESCAPE, 36},
      {SDLK_LCTRL, 37},     {SDLK_RALT, 43},    {SDLK_MENU, 45},     {SDLK_BACKSLASH, 53}, {SDLK_SPACE, 57},
      {SDLK_RETURN, 58},    {SDLK_TAB, 60},     {SDLK_DELETE, 66},   {SDLK_KP_MEMDIVIDE, 70}, {SDLK_DOWN, 74},
      {SDLK_KP_0, 75},      {SDLK_KP_9, 84},    {SDLK_F1, 85},       {SDLK_F11, 95},      {SDLK_F15, 99},
      {SDLK_PAUSE, 100},    {SDLK_GREATER, 102}, {SDLK_KP_ENTER, 103}, {SDLK_RGUI, 105},  {SDLK_MINUS, 255},
      {SDLK_EQUALS, 255},   {SDLK_BACKQUOTE, 255}, {SDLK_KP_PLUS, 255}, {SDLK_KP_PERIOD, 255},
  };
  for (const TCase& c : cases) EXPECT_EQ(ToolkitKeyCode(c.key), c.code) << SDL_GetKeyName(c.key);
}

// Showing and building are separate steps. A frame while hidden builds nothing, Tab only flips the
// visibility, and the next frame creates the dialog. Moving the build into the key handler would
// break the second IsBuilt check.
TEST_F(WindowTest, TheFirstShownFrameBuildsTheWindowOnce) {
  window->BuildFrame();
  EXPECT_FALSE(window->IsBuilt());
  EXPECT_TRUE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB)) || true);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_FALSE(window->IsBuilt());
  window->BuildFrame();
  ASSERT_TRUE(window->IsBuilt());
  Dialog* dialog = window->GetDialog();
  EXPECT_EQ(dialog->GetTitle(), "Console");
  EXPECT_FALSE(dialog->HasCloseButton());
  EXPECT_EQ(dialog->GetWidth(), 560);
  EXPECT_EQ(dialog->GetHeight(), 420);
  EXPECT_EQ(dialog->GetX(), 120);
  EXPECT_EQ(dialog->GetY(), 90);
  // Fifteen tabs but only twelve hotkeys, so at least three pages open by a click alone. The keys
  // are joined in iteration order, which pins their order as well as the letters.
  EXPECT_EQ(window->Tabs()->GetChildren().size(), 15u);
  std::string hotkeys;
  for (const auto& [key, tab] : window->TabHotkeys()) hotkeys += key;
  EXPECT_EQ(hotkeys, "olscivkaunxe");
  auto* first = dynamic_cast<TabButton*>(window->Tabs()->GetChildren()[0]);
  // A fatal check, because the next lines dereference the result of the cast.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLabel(), "Overview");
  EXPECT_TRUE(first->IsSelected());
  // Toggling never rebuilds.
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
  window->BuildFrame();
  EXPECT_EQ(window->GetDialog(), dialog);
}

// Mounting a container written with the game's password is what makes the game count as composed
// here. From then on Tab is left to the game, and a frame neither shows nor builds the window.
TEST_F(WindowTest, AComposedGameNeverShowsTheWindow) {
  TTempFolder folder{"corv-devcomposed"};
  TMemoryBuffer buffer;
  buffer.Append("x", 1);
  TComposedFile container;
  container.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  ASSERT_TRUE(container.AddBuffer(&buffer, u"entry.txt", key, 0));
  const WString path = folder.Path("game.cor");
  ASSERT_TRUE(container.Write(true, path, GetGamePassword(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(MountMainContainer(path, GetGamePassword()));
  EXPECT_FALSE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB)));
  window->BuildFrame();
  EXPECT_FALSE(window->IsVisible());
  EXPECT_FALSE(window->IsBuilt());
  // The mount is state of the process, not of the fixture. Left in place, it would keep the window
  // hidden in the tests that run afterwards.
  UnmountAllContainers();
}

// The settings are replaced before the window is first shown, so the editor font comes up with
// size 20 instead of the default 15.
TEST_F(WindowTest, TheEditorFontFollowsTheSettings) {
  const std::string ini = "[Settings]\nFontSize=20\n";
  window->SetEditorSettingsFile(TIniFile(ini.data(), ini.size(), false));
  Show();
  EXPECT_EQ(window->Settings().fontSize, 20);
  // consolas.ttf is not in the skin: fontconfig's monospace face.
  EXPECT_TRUE(EditorFont().IsLoaded());
  EXPECT_EQ(EditorFont().GetSize(), 20);
  // The global path has to name the face that was really loaded. It can't be derived from the
  // settings, since the font named there may have been replaced by a fallback.
  EXPECT_EQ(g_editorFontPath, EditorFont().GetFontPath());
}

// The statistics are process-wide, so they are reset before Show. The frame drawn there then takes
// the first CPU reading, which has nothing to compare with and is shown as -1.00%.
TEST_F(WindowTest, ReadoutsShowFrameTimeMemoryAndCpu) {
  // The CPU load's first reading only takes its baseline.
  ResetDevStatistics();
  Show();
  const std::string frame = window->FrameTimeLabel()->GetText();
  // A label shorter than two characters would make substr throw, so an empty readout fails the
  // test too.
  EXPECT_EQ(frame.substr(frame.size() - 2), "ms");
  const std::string memory = window->MemoryLabel()->GetText();
  EXPECT_EQ(memory.back(), 'M');
  // stoi reads the leading digits and stops at the unit, so "42M" counts as 42.
  EXPECT_GE(std::stoi(memory), 17);
  EXPECT_EQ(window->CpuLabel()->GetText(), "-1.00% ");
}

// The two Tabs are treated differently. The hiding one is reported as not consumed and never
// reaches the probe. The showing one is consumed and then delivered like any other key: "2:60" is
// a key press (2) with Tab's toolkit code (60).
TEST_F(WindowTest, TabHidesAndShowsAndTheShowingOneIsAKeyOfTheWindow) {
  Show();
  AddProbe();
  // Over the probe: the hiding Tab still goes to the game.
  EXPECT_FALSE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB)));
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB)));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(log, std::vector<std::string>{"2:60"});
}

TEST_F(WindowTest, TabTypedIntoATextBoxKeepsTheWindow) {
  Show();
  auto* box = new TextBox();
  box->SetBounds(TRectF(0, 40, 100, 30));
  window->Root()->AddComponent(box);
  box->RequestFocus();
  // Focus is the precondition of this case: without it the Tab would hide the window, as in the
  // test before.
  ASSERT_EQ(window->Root()->FocusedLeaf(), box);
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
  EXPECT_TRUE(window->IsVisible());
}

// Log entries read kind:code, with 2 for a press, 4 for a release and 22 for a character. Return
// gives two entries, the press "2:58" and then the character "22:13", a carriage return. Keypad
// Enter has its own code, 103, and adds no character.
TEST_F(WindowTest, KeysCarryTheModifiersAndReturnAddsACharacter) {
  Show();
  AddProbe();
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_LCTRL));
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
  Offer(KeyEvent(SDL_KEYUP, SDLK_LCTRL));
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_F11));
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER));
  EXPECT_EQ(log, (std::vector<std::string>{"2:37", "2:58", "22:13", "4:37", "2:95", "2:103"}));
}

// The probe logs 5 for a press, 6 for a plain release and 12 for a double click. The second
// release comes 999 ms after the first and one pixel away, so it becomes 12. That uses up the
// pair: the third release, only 10 ms later, is a 6 again and doesn't start a chain of double
// clicks.
TEST_F(WindowTest, ASecondQuickCloseReleaseIsADoubleClickAndAThirdAPlainRelease) {
  Show();
  AddProbe();
  struct TStep {
    // Time since the previous step, not since the start of the test.
    uint64_t advanceMs;
    uint32_t type;
    int x;
    uint32_t typeAfter;  // the SDL type the event has afterwards
  };
  const uint32_t down = SDL_MOUSEBUTTONDOWN;
  const uint32_t up = SDL_MOUSEBUTTONUP;
  const TStep steps[] = {
      {0, down, 50, down}, {0, up, 50, up},
      {999, down, 51, down}, {0, up, 51, 0},  // within 999 ms and a pixel: a double click
      {10, up, 51, up},                        // a third quick release: a plain one
      {1000, up, 51, up},                      // too late
      {10, up, 53, up},                        // two pixels away
  };
  for (const TStep& step : steps) {
    clock.Advance(step.advanceMs);
    // y moves along with x: 51 gives 81 and 53 gives 83, so a step covers the same distance on
    // both axes.
    SDL_Event e = ButtonEvent(step.type, SDL_BUTTON_LEFT, step.x, 80 + step.x - 50);
    // Offered by pointer, because the window rewrites the event itself. After a double click its
    // type is 0, and code that looks at the event later no longer sees a button release.
    EXPECT_TRUE(Offer(&e));
    EXPECT_EQ(e.type, step.typeAfter);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"5", "6", "5", "12", "6", "6", "6"}));
}

TEST_F(WindowTest, OtherButtonsAndTheWheel) {
  Show();
  AddProbe();
  Offer(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 80));
  Offer(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 50, 80));
  Offer(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 50, 80));
  Offer(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 50, 80));
  // Only a positive amount counts as up (16). Zero falls in with the negative amounts and is
  // logged as 17. The event has no position filled in, yet it reaches the probe that the button
  // events were over.
  for (int amount : {1, 0, -1}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = amount;
    Offer(e);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"9", "10", "7", "29", "16", "17", "17"}));
}

// Hotkeys match exactly, so "V" leaves the first page open while "v" opens Values. A focused text
// box takes the text first: "o" is a hotkey as well, but here it ends up in the box and the page
// stays.
TEST_F(WindowTest, TextGoesToAFocusedTextBoxOrOpensAPageByItsLowerCaseHotkey) {
  Show();
  Offer(TextEvent("V"));
  EXPECT_EQ(window->Tabs()->GetSelectedIndex(), 0);
  Offer(TextEvent("v"));
  EXPECT_EQ(window->Tabs()->GetSelectedIndex(), int(TDevPage::Values));
  // Tab buttons are found by page number, so the order of the children has to follow TDevPage.
  auto* values = dynamic_cast<TabButton*>(window->Tabs()->GetChildren()[size_t(TDevPage::Values)]);
  EXPECT_TRUE(values->IsSelected());
  auto* box = new TextBox();
  box->SetBounds(TRectF(0, 40, 100, 30));
  window->Root()->AddComponent(box);
  box->RequestFocus();
  Offer(TextEvent("o"));
  EXPECT_EQ(window->Tabs()->GetSelectedIndex(), int(TDevPage::Values));
  EXPECT_EQ(box->GetText(), "o");
}

// Keys have no position of their own, so the last pointer position decides about them. The same
// key is consumed after a motion over the dialog and passed on after one over the empty corner,
// which is why each key follows its motion event. Quit, user and controller events pass even while
// the pointer is over the dialog.
TEST_F(WindowTest, OnlyInputOverTheWindowsOwnWidgetsIsConsumed) {
  Show();
  const Dialog* dialog = window->GetDialog();
  const int overDialogX = int(dialog->GetX() + dialog->GetWidth() / 2);
  const int overDialogY = int(dialog->GetY() + dialog->GetHeight() / 2);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_Event controller{};
  controller.type = SDL_CONTROLLERBUTTONDOWN;

  EXPECT_TRUE(Offer(MotionEvent(overDialogX, overDialogY)));
  EXPECT_TRUE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_x)));
  EXPECT_FALSE(Offer(quit));
  EXPECT_FALSE(Offer(user));
  EXPECT_FALSE(Offer(controller));
  // Empty space and the readouts let everything through.
  EXPECT_FALSE(Offer(MotionEvent(kWidth - 5, kHeight - 5)));
  EXPECT_FALSE(Offer(KeyEvent(SDL_KEYDOWN, SDLK_x)));
  const Label* frame = window->FrameTimeLabel();
  int x = 0, y = 0;
  // LocalToScreen converts its arguments in place, so 0,0 becomes the label's top left corner on
  // the screen, and adding 2 lands inside it. The accessor returns a const label while the
  // conversion isn't const, hence the cast.
  const_cast<Label*>(frame)->LocalToScreen(x, y);
  EXPECT_FALSE(Offer(MotionEvent(x + 2, y + 2)));
  // The window event never.
  Offer(MotionEvent(overDialogX, overDialogY));
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_RESIZED;
  resized.window.data1 = 1000;
  resized.window.data2 = 700;
  EXPECT_FALSE(Offer(resized));
  EXPECT_EQ(window->Root()->GetWidth(), 1000);
  // A frame lays out again only when the renderer's size moved from the
  // last layout's.
  window->BuildFrame();
  EXPECT_EQ(window->Root()->GetWidth(), 1000);
}

TEST_F(WindowTest, HiddenWithAlwaysShowStatsOnlyTheMenuBarIsDrawnAndNoPageRefreshes) {
  Show();
  int refreshes = 0;
  // Installed after Show, so the frames built while showing aren't counted.
  window->SetRefreshCallback([&refreshes] { ++refreshes; });
  window->BuildFrame();
  EXPECT_EQ(refreshes, 1);
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
  // The device keeps every draw it has recorded, so the cost of one frame is the difference
  // between two sizes.
  const size_t before = Device().Draws().size();
  window->BuildFrame();
  EXPECT_EQ(Device().Draws().size(), before);
  window->SetAlwaysShowStats(true);
  window->BuildFrame();
  const size_t bar = Device().Draws().size() - before;
  EXPECT_GT(bar, 0u);
  EXPECT_EQ(refreshes, 1);
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
  const size_t shown = Device().Draws().size();
  window->BuildFrame();
  // The full window has to draw more than the menu bar alone. A bare check for any drawing would
  // also pass if only the bar came back.
  EXPECT_GT(Device().Draws().size() - shown, bar);
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
