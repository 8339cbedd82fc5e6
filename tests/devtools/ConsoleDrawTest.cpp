// The console's picture on the recording canvas: the command bar, prompt and
// blinking caret, output pages, the line's scroll, the suggestion box with
// its "more" row, and the two viewers.
#include "ConsoleTestSupport.h"

using namespace console_test;

namespace {

using TCalls = std::vector<std::string>;

class ConsoleDrawTest : public ConsoleTest {
 protected:
  void Draw() {
    // The record is emptied first, so the checks after a Draw see a single frame.
    canvas.calls.clear();
    console->Draw();
  }
  // The calls that draw text t, with their positions.
  TCalls TextCalls(const std::string& t) const {
    TCalls found;
    for (const std::string& call : canvas.Calls("text ")) {
      // Compares the end of the call and asks for a space before it, so "HELP" is found in "text
      // 26,10 1.00 HELP" but not in a text ending in "XHELP".
      if (call.size() >= t.size() && call.compare(call.size() - t.size(), t.size(), t) == 0 &&
          call[call.size() - t.size() - 1] == ' ') {
        found.push_back(call);
      }
    }
    return found;
  }
  void FillOutput(int lines) {
    for (int i = 0; i < lines; ++i) console->AddOutputLine(FormatWString(u"line %d", i + 1));
  }
};

TEST_F(ConsoleDrawTest, AClosedConsoleDrawsNothing) {
  Draw();
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(ConsoleDrawTest, TheBarHoldsThePromptTheLineAndTheBlinkingCaret) {
  console->SetOpen(true);
  Type("HELP");
  Draw();
  EXPECT_TRUE(canvas.Has("fill 0,10,640,10 A00000@0.70"));
  EXPECT_TRUE(canvas.Has("text 10,10 1.00 >"));
  EXPECT_TRUE(canvas.Has("text 26,10 1.00 HELP")) << "after the width of \"> \"";
  EXPECT_TRUE(canvas.Has("text 58,10 1.00 _"));
  // The caret is shown and hidden for 400 ms each: it is gone at 401 and 601 ms, and back at 802
  // ms.
  clock.Advance(401);
  Draw();
  EXPECT_TRUE(TextCalls("_").empty()) << "hidden for the next 400 ms";
  clock.Advance(200);
  Draw();
  EXPECT_TRUE(TextCalls("_").empty());
  clock.Advance(201);
  Draw();
  EXPECT_EQ(TextCalls("_").size(), 1u);
}

TEST_F(ConsoleDrawTest, OutputIsPagedAndTheLastPageIsClamped) {
  canvas.height = 140;  // (140 - 20) / 10 = 12 lines a page
  console->SetOpen(true);
  Key(SDLK_ESCAPE);  // no box
  FillOutput(30);
  Draw();
  // The label is aligned to the right margin: 640 - 10 - 8 characters of 8 pixels = 566.
  EXPECT_EQ(TextCalls("Page 1/3"), (TCalls{"text 566,10 1.00 Page 1/3"}));
  EXPECT_TRUE(canvas.Has("fill 0,20,640,120 FF0000@0.60"));
  EXPECT_TRUE(canvas.Has("text 10,20 1.00 line 1"));
  // Output starts at 20, so the twelfth line lies at 20 + 11 * 10 = 130.
  EXPECT_TRUE(canvas.Has("text 10,130 1.00 line 12"));
  Key(SDLK_END, KMOD_LCTRL);
  Draw();
  // Pages count from 0 inside and from 1 on screen. Thirty lines make pages of 12, 12 and 6, so
  // the last one has index 2.
  EXPECT_EQ(console->GetOutputPage(), 2);
  EXPECT_EQ(TextCalls("Page 3/3").size(), 1u);
  EXPECT_TRUE(canvas.Has("fill 0,20,640,60 FF0000@0.60")) << "six lines on a shorter background";
  EXPECT_TRUE(canvas.Has("text 10,70 1.00 line 30"));
}

TEST_F(ConsoleDrawTest, NoOutputDrawsNoPageAndATinyTargetStillPages) {
  console->SetOpen(true);
  Key(SDLK_ESCAPE);
  Draw();
  EXPECT_TRUE(canvas.Calls("text 566").empty());
  EXPECT_EQ(canvas.Calls("fill").size(), 1u) << "the bar only";

  canvas.height = 25;  // room for no whole line below the bar
  // 25 - 20 leaves 5 pixels, less than a line, yet a page still holds one line. Three lines
  // therefore make three pages, and drawing pulls the requested page 5 back to index 2.
  FillOutput(3);
  console->SetOutputPage(5);
  Draw();
  EXPECT_EQ(console->GetOutputPage(), 2);
  EXPECT_EQ(TextCalls("Page 3/3").size(), 1u);
  EXPECT_TRUE(canvas.Has("text 10,20 1.00 line 3"));
}

TEST_F(ConsoleDrawTest, TheLineJumpsByHalfTheWidthNearTheEdges) {
  canvas.width = 400;
  console->SetOpen(true);
  Key(SDLK_ESCAPE);
  Text(WString(41, u'x'));  // 328 pixels, past 80 % of 400
  Draw();
  EXPECT_EQ(console->GetInputScroll(), 200);
  // After the jump the caret stands at 328 - 200 = 128, between the limits of 80 and 320, so a
  // second frame must not scroll again.
  Draw();
  EXPECT_EQ(console->GetInputScroll(), 200) << "the caret is inside again";
  for (int i = 0; i < 25; ++i) Key(SDLK_LEFT);  // 16 characters: 128 - 200 is below 20 %
  Draw();
  EXPECT_EQ(console->GetInputScroll(), 0);
  Key(SDLK_HOME);
  Draw();
  EXPECT_EQ(console->GetInputScroll(), 0) << "never before the line's start";
}

TEST_F(ConsoleDrawTest, TheBoxShowsItsRowLimitAndAMoreRow) {
  // The row limit depends on the game height and is worked out when the font is applied, so
  // ApplyConsoleFont has to follow the size change.
  SetGameSize(640, 140);
  console->ApplyConsoleFont();
  ASSERT_EQ(console->GetRowLimit(), 10u);
  console->SetOpen(true);
  Type("SET ");
  ASSERT_EQ(console->GetShownCount(), 14u);
  // More key presses than there are suggestions, to show that the selection stops at the last
  // visible row and does not wrap or run on into the hidden ones.
  for (int i = 0; i < 15; ++i) Key(SDLK_DOWN);
  EXPECT_EQ(console->GetSelectedRow(), 9u) << "the selection stays on the shown rows";
  Draw();
  // The box starts under the word being typed: after "> SET ".
  const int x = 10 + 16 + 32;
  const std::string at = std::to_string(x);
  // The widest of the shown rows is CHARACTERTOSCENEOBJECT (22 characters).
  EXPECT_TRUE(canvas.Has("rect " + std::to_string(x - 1) + ",21,178,112 A0A0A0@1.00"));
  // The rows start at 22 and are 10 high. Nine rows of 90 pixels come before the selected tenth at
  // 112, and the more row follows at 122; the frame lies one pixel outside them all.
  EXPECT_TRUE(canvas.Has("fill " + at + ",22,176,90 000000@0.70")) << "the rows above the selection";
  EXPECT_TRUE(canvas.Has("fill " + at + ",122,176,10 A0A0A0@0.70")) << "the more row";
  EXPECT_TRUE(canvas.Has("text " + at + ",122 1.00 ..."));
  EXPECT_TRUE(canvas.Has("fill " + at + ",112,176,10 0000D0@0.90")) << "the selected row";
  EXPECT_TRUE(canvas.Has("text " + at + ",22 1.00 CHARACTERTOOBJECT"));
  EXPECT_TRUE(canvas.Has("text " + at + ",112 1.00 CONSOLEFONT"));
  EXPECT_TRUE(TextCalls("CONSOLETEXTWRAP").empty()) << "beyond the row limit";
}

TEST_F(ConsoleDrawTest, TheTextureViewerShowsThePageOrSaysItIsEmpty) {
  Run("SHOW TEXTURES ON");
  Draw();
  // The shown index counts from 1 even when there are no pages, hence 1/0.
  EXPECT_TRUE(canvas.Has("text 10,20 1.00 Texture Index: 1/0"));
  EXPECT_TRUE(canvas.Has("text 10,30 1.00 Texture Is Empty"));
  canvas.texturePages = 2;
  // The offset shifts the whole viewer: the title moves from 10,20 to 40,-10, and the page follows
  // one line below it.
  console->SetViewerOffset(TPoint(30, -30));
  Draw();
  EXPECT_TRUE(canvas.Has("text 40,-10 1.00 Texture Index: 1/2"));
  EXPECT_TRUE(canvas.Has("page 0 40,0 FF0000@0.60 scale 2.500000"));
  EXPECT_TRUE(canvas.Has("text 40,110 1.00 Ratio: 50%")) << "a line below what the page drew";
}

TEST_F(ConsoleDrawTest, TheAnimationViewerClampsItsIndexAndListsTheDetails) {
  Run("SHOW ANIMATIONDETAILS ON");
  Draw();
  // With no animation to show, drawing sets the index to -1, which appears as 0 in the title and
  // is handed to the preview as it is.
  EXPECT_EQ(console->GetViewerIndex(), -1);
  // The list also fixes the drawing order: the bar's prompt, line and caret come before the
  // viewer's texts.
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{">", "", "_", "Animation: 0/0", "Invalid Animation", "",
                                                      "Total size of all active animations in graphics memory: "
                                                      "0 Bytes",
                                                      "SHOW"}));
  EXPECT_TRUE(canvas.Has("preview -1 10,30 FF0000@0.60"));
  EXPECT_TRUE(canvas.Has("text 10,40 1.00 Invalid Animation"));
}

TEST_F(ConsoleDrawTest, TheStatisticsSwitchDrawsTheOverlayButNotTheConsole) {
  console->SetStatisticsShown(true);
  Draw();
  EXPECT_TRUE(canvas.Has("fill 0,0,300,30 343434@1.00"));  // the overlay's header
  // The overlay draws texts of its own, so the test looks for the prompt and does not expect an
  // empty canvas.
  for (const std::string& text : canvas.Texts()) EXPECT_NE(text, ">") << "no prompt while the console is closed";
  console->SetStatisticsShown(false);
  canvas.calls.clear();
  Draw();
  EXPECT_TRUE(canvas.calls.empty());
  canvas.fontCount = 0;
  console->SetOpen(true);
  Draw();
  EXPECT_TRUE(canvas.calls.empty()) << "without a font nothing is drawn";
}

}  // namespace
