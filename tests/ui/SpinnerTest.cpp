// The spinner: its value as text (fixed-point with its decimals, large
// values kept), typing that sets the value after each edit (a trailing
// point waits, a removal counts), the arrow zone's clicks and drags, keys
// and the wheel within the range, focus loss, and the decimals' limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "ui/widgets/Spinner.h"

namespace {

using ui_test::Press;
using ui_test::PressKey;
using ui_test::TextTest;
using ui_test::TTestEvent;
using ui_test::Type;

class SpinnerTest : public TextTest {
 protected:
  // A spinner 120 x 32 in a window, laid out, noting its handlers' values.
  Spinner* Made(int32_t a, int32_t b, int32_t value) {
    auto* spinner = new Spinner(a, b, value);
    Placed(spinner, 120, 32);
    spinner->Layout();
    // The handler is added last, so nothing that happens during construction or layout gets into
    // values.
    spinner->AddChangedHandler([this](int v) { values.push_back(v); });
    return spinner;
  }
  static void Mouse(Spinner* s, int32_t kind, int32_t x, int32_t y) {
    TTestEvent e(kind, x, y);
    s->HandleEvent(&e);
  }

  // What the changed handlers reported, in order. It shows which steps were reported as well as
  // where the value ended.
  std::vector<int> values;
};

TEST_F(SpinnerTest, TheValueShowsWithItsDecimals) {
  Spinner* spinner = Made(-100000000, 100000000, 1234);
  EXPECT_EQ(spinner->GetText(), "1234");
  // The decimals change only how the whole number is shown: 1234 stays the value and reads as
  // hundredths.
  spinner->SetDecimals(2);
  EXPECT_EQ(spinner->GetText(), "12.34");
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{1200, "12"}, {1230, "12.3"}, {-5, "-0.05"}, {0, "0"}, {1234567, "12345.67"}, {-1234567, "-12345.67"}};
  // Zeros at the end of the fraction are dropped, and the point with them, so 1200 shows as 12. A
  // value below one gets a leading zero after its sign: -5 is -0.05.
  for (const auto& c : cases) {
    spinner->SetValue(c.value);
    EXPECT_EQ(spinner->GetText(), c.text) << c.value;
  }
  // A large value reads back as itself when the focus goes.
  spinner->SetValue(1234567);
  spinner->RequestFocus();
  SendTo(spinner, kEventFocusLost);
  EXPECT_EQ(spinner->GetValue(), 1234567);
  EXPECT_EQ(Spinner().GetText(), "0");
}

TEST_F(SpinnerTest, TypingSetsTheValueAfterEveryEditAndATrailingPointWaits) {
  Spinner* spinner = Made(0, 100000, 0);
  spinner->SetDecimals(2);
  spinner->RequestFocus();
  // Emptying the text and putting the caret at 0 makes the typed characters the whole text.
  spinner->SetText("");
  SetCaret(spinner, 0);
  Type(spinner, "12");
  EXPECT_EQ(spinner->GetValue(), 1200);
  Type(spinner, ".");
  EXPECT_EQ(spinner->GetValue(), 1200) << "a number being typed";
  Type(spinner, "34");
  EXPECT_EQ(spinner->GetValue(), 1234) << "12.34 is 1234 hundredths, not 1233";
  EXPECT_EQ(spinner->GetText(), "12.34") << "the text is the user's while focused";
  PressKey(spinner, kKeyBackspace);
  EXPECT_EQ(spinner->GetValue(), 1230) << "the value of the text after the removal";
  // One entry for each change: "1" gives 100, "12" gives 1200, "12.3" gives 1230, "12.34" gives
  // 1234, and the removal gives 1230 again. The point changed nothing and so was not reported.
  EXPECT_EQ(values, (std::vector<int>{100, 1200, 1230, 1234, 1230}));
  // The text is now "12.3x", which is no number, so the last good value stays.
  Type(spinner, "x");
  EXPECT_EQ(spinner->GetValue(), 1230);
}

TEST_F(SpinnerTest, TheArrowsStepByClicksAndDrags) {
  Spinner* spinner = Made(0, 100, 50);
  // Ten pixels in from the right edge of the 120 wide spinner, inside the arrow zone.
  const int32_t arrows = 120 - 10;
  Mouse(spinner, kEventLeftDown, arrows, 5);
  EXPECT_TRUE(spinner->IsDragging());
  Mouse(spinner, kEventLeftUp, arrows, 5);
  EXPECT_EQ(spinner->GetValue(), 51) << "a click in the upper 16 pixels";
  Mouse(spinner, kEventLeftDown, arrows, 20);
  Mouse(spinner, kEventLeftUp, arrows, 20);
  EXPECT_EQ(spinner->GetValue(), 50) << "below them";
  EXPECT_FALSE(spinner->IsDragging());

  // The press is at y 20, so the move to 14 gives 50 + 6 = 56 and the move to 10 gives 60. The
  // release ends the drag without counting as a click, though the press was on the lower arrow.
  Mouse(spinner, kEventLeftDown, arrows, 20);
  Mouse(spinner, kEventMouseMove, arrows, 14);
  Mouse(spinner, kEventMouseMove, arrows, 10);
  Mouse(spinner, kEventLeftUp, arrows, 10);
  EXPECT_EQ(spinner->GetValue(), 60) << "10 pixels up, 10 units";
  EXPECT_EQ(spinner->GetText(), "60");
  EXPECT_EQ(values, (std::vector<int>{51, 50, 56, 60}));

  // A double click on the arrows counts as the second click; one in the
  // text selects there and steps nothing.
  Mouse(spinner, kEventLeftDown, arrows, 5);
  // No release follows the press, so the step from 60 to 61 comes from the double click alone.
  Mouse(spinner, kEventDoubleClick, arrows, 5);
  EXPECT_EQ(spinner->GetValue(), 61);
  Mouse(spinner, kEventLeftDown, 5, 5);
  Mouse(spinner, kEventDoubleClick, 5, 5);
  EXPECT_EQ(spinner->GetValue(), 61);
  EXPECT_EQ(spinner->GetCursorKind(), kCursorText);
  Mouse(spinner, kEventMouseMove, arrows, 5);
  EXPECT_EQ(spinner->GetCursorKind(), kCursorHand);
}

TEST_F(SpinnerTest, StepsStayInTheRangeWhileSetValueMayLeaveIt) {
  // The ends are given the wrong way round and are put in order. From 9, the first key up reaches
  // 10 and the second is held there.
  Spinner* spinner = Made(10, 0, 9);
  EXPECT_EQ(spinner->GetMinimum(), 0);
  EXPECT_EQ(spinner->GetMaximum(), 10);
  PressKey(spinner, kKeyUp);
  PressKey(spinner, kKeyUp);
  EXPECT_EQ(spinner->GetValue(), 10);
  Press(spinner, {kEventWheelToward});
  EXPECT_EQ(spinner->GetValue(), 9);
  spinner->SetValue(-5);
  EXPECT_EQ(spinner->GetValue(), -5);
  EXPECT_EQ(spinner->GetText(), "-5");
  // One step up from -5 would be -4, which is still outside the range, so the value lands on the
  // minimum.
  Press(spinner, {kEventWheelAway});
  EXPECT_EQ(spinner->GetValue(), 0) << "a step clamps";
  spinner->SetRange(7, 3);
  EXPECT_EQ(spinner->GetMinimum(), 3);
  // The value was last 0, below the new range of 3 to 7, so even a step down ends at 3.
  PressKey(spinner, kKeyDown);
  EXPECT_EQ(spinner->GetValue(), 3);
}

TEST_F(SpinnerTest, LosingTheFocusParsesTheTextAndWritesItAgain) {
  Spinner* spinner = Made(0, 100, 5);
  spinner->RequestFocus();
  spinner->SetText("007");
  SendTo(spinner, kEventFocusLost);
  EXPECT_EQ(spinner->GetValue(), 7);
  EXPECT_EQ(spinner->GetText(), "7");
  spinner->SetText("500");
  SendTo(spinner, kEventFocusLost);
  EXPECT_EQ(spinner->GetValue(), 100) << "clamped";
  EXPECT_EQ(spinner->GetText(), "100");
  spinner->SetText("none");
  SendTo(spinner, kEventFocusLost);
  EXPECT_EQ(spinner->GetValue(), 100);
  EXPECT_EQ(spinner->GetText(), "none") << "a text that does not parse stays";
  // Only real changes are reported: the text that did not parse adds no entry.
  EXPECT_EQ(values, (std::vector<int>{7, 100}));

  // While focused, SetValue leaves the user's text alone.
  spinner->RequestFocus();
  spinner->SetText("4");
  spinner->SetValue(9);
  EXPECT_EQ(spinner->GetText(), "4");
}

TEST_F(SpinnerTest, DecimalsStayWithinNine) {
  // Nine decimals are the most whose power of ten, 1000000000, fits in an int32_t. With 12 cut to
  // nine, 1500000000 reads as 1.5, and -3 is raised to 0.
  Spinner* spinner = Made(0, 2000000000, 1500000000);
  spinner->SetDecimals(12);
  EXPECT_EQ(spinner->GetDecimals(), Spinner::kMaxDecimals);
  EXPECT_EQ(spinner->GetText(), "1.5");
  spinner->SetDecimals(-3);
  EXPECT_EQ(spinner->GetDecimals(), 0);
  EXPECT_EQ(spinner->GetText(), "1500000000");
}

}  // namespace
