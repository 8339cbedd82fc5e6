// The console's keys: which events it takes open and closed, Home and the
// statistics, typing, the history, Tab, the viewer keys (the scale stops at
// 0.1), accepting a suggestion, and the margins that follow the game width.
#include <cmath>

#include "ConsoleTestSupport.h"
#include "files/Passwords.h"

using namespace console_test;

namespace {

// Sends key events to the console and checks both its state and the result of HandleKey, which is
// true when the console keeps the event and false when the game should get it too. Closed, it
// takes none of the listed kinds; open, it lets only controller keys and axes pass. Several keys
// change meaning with the state: Home, Tab, Return, Escape and the paging keys depend on whether
// the console, a suggestion box or a viewer is open. SetOpen(true) also serves as the reset
// between steps, since it empties the line.
TEST_F(ConsoleTest, ControllerInputReachesTheGameAndOtherKindsAreSwallowedWhileOpen) {
  struct TCase {
    TKeyKind kind;
    bool closed;
    bool open;
  };
  const TCase cases[] = {
      {TKeyKind::KeyDown, false, true},
      {TKeyKind::KeyUp, false, true},
      {TKeyKind::KeyTextInput, false, true},
      {TKeyKind::ControllerKeyDown, false, false},
      {TKeyKind::ControllerKeyUp, false, false},
      {TKeyKind::ControllerAxis, false, false},
      {TKeyKind::ControllerConnected, false, true},
      {TKeyKind::ControllerDisconnected, false, true},
      {TKeyKind::ControllerRemapped, false, true},
  };
  for (const TCase& c : cases) {
    console->SetOpen(false);
    EXPECT_EQ(console->HandleKey(c.kind, WString(), SDLK_a, 0), c.closed) << int(c.kind);
    console->SetOpen(true);
    EXPECT_EQ(console->HandleKey(c.kind, WString(), SDLK_a, 0), c.open) << int(c.kind);
  }
  EXPECT_TRUE(console->GetInputLine().empty()) << "a key down without text types nothing";
}

TEST_F(ConsoleTest, HomeTogglesTheStatisticsOfAProjectOnlyAndTheGameStillGetsIt) {
  // The result is false even though the key has an effect, so the game receives Home as well.
  EXPECT_FALSE(Key(SDLK_HOME));
  EXPECT_TRUE(console->IsStatisticsShown());
  EXPECT_FALSE(Key(SDLK_HOME));
  EXPECT_FALSE(console->IsStatisticsShown());

  // Mounting a saved container turns the project into a composed game. The statistics are off at
  // this point, so a toggle that still worked would switch them on and be noticed.
  ASSERT_TRUE(game.SaveCor5(m_temp.Native("quest.cor")));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("quest.cor"), GetGamePassword()));
  ASSERT_TRUE(AreContainersMounted());
  EXPECT_FALSE(Key(SDLK_HOME));
  EXPECT_FALSE(console->IsStatisticsShown()) << "a composed game has no statistics";
}

TEST_F(ConsoleTest, TypingInsertsEachTextOnceAndLeavesTheCaretAfterIt) {
  console->SetOpen(true);
  // The key down is taken but types nothing; the letter comes with the text event. If both
  // inserted it, the line would read hh.
  EXPECT_TRUE(Key(SDLK_h));
  EXPECT_TRUE(Text(u"h"));
  EXPECT_EQ(console->GetInputLine(), u"h");
  EXPECT_TRUE(Text(u"ELP me"));  // the editor sends several characters at once
  EXPECT_EQ(console->GetInputLine(), u"hELP me");
  EXPECT_EQ(console->GetCaret(), 7);
  Key(SDLK_HOME);
  EXPECT_EQ(console->GetCaret(), 0);
  Key(SDLK_BACKSPACE);  // nothing before the caret
  // With the caret at 0, Backspace has nothing to remove, while Delete takes the h behind the
  // caret.
  Key(SDLK_DELETE);
  EXPECT_EQ(console->GetInputLine(), u"ELP me");
  Key(SDLK_END);
  // From the end at 6 the caret goes to 5, and Backspace then removes the m and leaves it at 4.
  Key(SDLK_LEFT);
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(console->GetInputLine(), u"ELP e");
  EXPECT_EQ(console->GetCaret(), 4);
}

TEST_F(ConsoleTest, TheHistoryKeepsTheNewest25AndRecallsTheNewestFirst) {
  // One run more than the history holds, so HELP 1 drops out and HELP 2 is the oldest.
  for (int i = 1; i <= 26; ++i) Run("HELP " + std::to_string(i));
  ASSERT_EQ(console->GetHistory().size(), 25u);
  EXPECT_EQ(console->GetHistory().front(), u"HELP 2");
  Key(SDLK_UP, KMOD_LALT);
  EXPECT_EQ(console->GetInputLine(), u"HELP 26");
  EXPECT_EQ(console->GetCaret(), 7);
  Key(SDLK_UP, KMOD_LALT);
  EXPECT_EQ(console->GetInputLine(), u"HELP 25");
  // The first Down goes from 25 back to 26, the second goes past the newest entry.
  Key(SDLK_DOWN, KMOD_LALT);
  Key(SDLK_DOWN, KMOD_LALT);
  EXPECT_EQ(console->GetInputLine(), u"HELP 2") << "from the newest it wraps to the oldest";

  // This run pushes out HELP 2, so HELP 3 is now the oldest and HELP 4 the one after it.
  Run("HELP");
  Key(SDLK_DOWN, KMOD_LALT);
  EXPECT_EQ(console->GetInputLine(), u"HELP 4") << "after a command the first Down gives the second oldest";
}

TEST_F(ConsoleTest, TabWithoutABoxClosesAndTheLineStaysTillTheNextOpening) {
  console->SetOpen(true);
  Type("HELP");
  // A complete verb leaves no box open, which matters because Tab would otherwise accept a
  // suggestion instead of closing the console.
  ASSERT_EQ(console->GetShownCount(), 0u);
  EXPECT_TRUE(Key(SDLK_TAB));
  EXPECT_FALSE(console->IsOpen());
  EXPECT_EQ(console->GetInputLine(), u"HELP");
  console->SetOpen(true);
  EXPECT_TRUE(console->GetInputLine().empty());
  EXPECT_EQ(console->GetShownCount(), 11u) << "a fresh console shows every verb";
}

TEST_F(ConsoleTest, TheViewerScaleRescalesTheOffsetAndStopsAboveZero) {
  console->SetOpen(true);
  console->SetViewerOffset(TPoint(100, 0));
  // One step takes 0.1 off the scale, from 2.5 to 2.4, and the offset is multiplied by old over
  // new: 100 * 2.5 / 2.4 is 104 once cut to a whole number.
  Key(SDLK_KP_9);
  EXPECT_NEAR(console->GetViewerScale(), 2.4f, 1e-5f);
  EXPECT_EQ(console->GetViewerOffset(), TPoint(104, 0));
  // Between them the two keys move the offset by 30 on each axis.
  Key(SDLK_KP_8);
  Key(SDLK_KP_4);
  EXPECT_EQ(console->GetViewerOffset(), TPoint(134, 30));
  // Forty steps of 0.1 would carry the scale from 2.4 far below zero. As the offset is divided by
  // the new scale, a value near zero would also make it huge, which the bound below would catch.
  for (int i = 0; i < 40; ++i) Key(SDLK_KP_9);
  EXPECT_FLOAT_EQ(console->GetViewerScale(), TDevConsole::kMinViewerScale);
  const TPoint offset = console->GetViewerOffset();
  EXPECT_TRUE(std::abs(offset.x) < 1000000 && std::abs(offset.y) < 1000000);
  Key(SDLK_KP_7);
  EXPECT_NEAR(console->GetViewerScale(), 0.2f, 1e-5f);
}

TEST_F(ConsoleTest, ACandidateWithASpaceIsQuotedAndAcceptingRunsNothing) {
  game.AddCharacter("Old Man", game.door);
  console->SetOpen(true);
  Type("CHANGE CHARACTER ");
  ASSERT_EQ(Shown(), (std::vector<std::string>{"Hero", "Old Man"}));
  // Moves the choice from Hero to Old Man, whose name would count as two arguments without the
  // quotes.
  Key(SDLK_DOWN);
  EXPECT_TRUE(Key(SDLK_RETURN));
  EXPECT_EQ(console->GetInputLine(), u"CHANGE CHARACTER \"Old Man\"");
  EXPECT_EQ(console->GetCaret(), int(console->GetInputLine().size()));
  EXPECT_TRUE(console->GetOutputLines().empty()) << "Enter with a box only completes";
  EXPECT_TRUE(console->GetHistory().empty());

  console->SetOpen(true);
  Type("PR");
  ASSERT_EQ(Shown(), (std::vector<std::string>{"PRINT"}));
  // With a box open, Tab accepts the suggestion just as Return does, and the console stays open.
  Key(SDLK_TAB);
  EXPECT_TRUE(console->IsOpen());
  EXPECT_EQ(console->GetInputLine(), u"PRINT");
}

TEST_F(ConsoleTest, EscapeHidesTheBoxFirstThenClearsTheLine) {
  console->SetOpen(true);
  Type("S");
  ASSERT_EQ(console->GetShownCount(), 3u);
  // The first Escape uses itself up on the box, so clearing the line takes a second one.
  Key(SDLK_ESCAPE);
  EXPECT_EQ(console->GetShownCount(), 0u);
  EXPECT_EQ(console->GetInputLine(), u"S");
  Key(SDLK_ESCAPE);
  EXPECT_TRUE(console->GetInputLine().empty());
}

TEST_F(ConsoleTest, TheMarginsFollowTheGameWidth) {
  // Each limit is tested on both sides: 30 from a width of 1024, 20 from 800, and 10 below that.
  const std::pair<int, int> cases[] = {{1280, 30}, {1024, 30}, {1023, 20}, {800, 20}, {799, 10}};
  for (const auto& [width, margin] : cases) {
    // A new console for each width, so no margin carries over from the row before. The game size
    // has to be set before the margins are adjusted, as they are worked out in that call.
    console = std::make_unique<TDevConsole>();
    SetGameSize(width, 600);
    console->AdjustMarginsToScreen();
    EXPECT_EQ(console->GetMargin(), margin) << width;
    EXPECT_EQ(console->GetTopMargin(), margin) << width;
  }
}

TEST_F(ConsoleTest, PagingKeysMoveThePageOrTheViewerIndex) {
  console->SetOpen(true);
  // On the first page already, so the page stays at 0 and does not become negative.
  Key(SDLK_PAGEUP);
  EXPECT_EQ(console->GetOutputPage(), 0);
  Key(SDLK_PAGEDOWN);
  Key(SDLK_PAGEDOWN);
  EXPECT_EQ(console->GetOutputPage(), 2);
  Key(SDLK_HOME, KMOD_LCTRL);
  EXPECT_EQ(console->GetOutputPage(), 0);
  Key(SDLK_END, KMOD_RCTRL);
  // Ctrl+End stores this number as it is and does not look for the last page that has lines.
  // Either Ctrl key will do.
  EXPECT_EQ(console->GetOutputPage(), 65535);

  // Three pages give the indices 0 to 2, and the keys that turned the output's pages now move the
  // viewer's index within them. Page Down at 2 therefore stays at 2.
  canvas.texturePages = 3;
  Run("SHOW TEXTURES ON");
  ASSERT_EQ(console->GetViewerMode(), kViewerTextures);
  Key(SDLK_END, KMOD_LCTRL);
  EXPECT_EQ(console->GetViewerIndex(), 2);
  Key(SDLK_PAGEDOWN);
  EXPECT_EQ(console->GetViewerIndex(), 2);
  Key(SDLK_PAGEUP);
  EXPECT_EQ(console->GetViewerIndex(), 1);
  Key(SDLK_HOME, KMOD_LCTRL);
  EXPECT_EQ(console->GetViewerIndex(), 0);
}

}  // namespace
