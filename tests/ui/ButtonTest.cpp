// Buttons and choices: captions and their mnemonic mark, the centred
// caption, clicks of enabled buttons; check boxes toggled by the space key's
// release and by clicks on their label; radio options and their group's
// grid, selection and handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/core/GridSizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/RadioButton.h"

namespace {

using ui_test::WidgetTest;

// Each test builds a widget, styles and places it, sends it events and compares what its handlers
// stored in local variables. SendTo hands an event straight to one widget and returns whether it
// was taken, while Send goes through the root by position, as real input does. Expected sizes are
// computed from the font's own measurements, so they hold for whichever font the tests load. State
// builds up within a test, so the counts and lists checked late depend on every earlier step.
class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, ALongerCaptionLosesItsLeadingAmpersand) {
  struct TCase {
    const char* caption;
    const char* shown;
  };
  // The mark is dropped only in front of at least two more characters: "&ab" becomes "ab", but
  // "&a" stays whole. An ampersand further in is left alone.
  const TCase cases[] = {{"&Open", "Open"}, {"&ab", "ab"}, {"&a", "&a"}, {"&", "&"}, {"a&b", "a&b"}, {"", ""}};
  for (const TCase& c : cases) {
    Button button(c.caption);
    EXPECT_EQ(button.GetCaption(), c.shown) << c.caption;
    // The setter must follow the same rule as the constructor.
    button.SetCaption(c.caption);
    EXPECT_EQ(button.GetCaption(), c.shown) << c.caption;
  }
}

TEST_F(ButtonTest, AButtonCentresItsCaptionAndIsClickedByAnEnabledRelease) {
  LoadSkinCss("button { padding-left: 4px; padding-right: 4px; padding-top: 2px; padding-bottom: 2px; }");
  auto* button = new Button("Apply");
  // The height before any style is applied. CalculateMinSize later replaces it with the line
  // height plus the 2 + 2 of padding.
  EXPECT_EQ(button->GetMinHeight(), 30.0f);
  Placed(button, 101, 31);
  button->ApplyStyle();
  button->CalculateMinSize();
  EXPECT_EQ(button->GetMinWidth(), float(Width("Apply") + 8));
  EXPECT_EQ(button->GetMinHeight(), float(Font().GetLineHeight() + 4));

  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(button, 10, 10));
  ASSERT_EQ(texts.size(), 1u);
  // Each half is truncated on its own: 101 / 2 is 50, so a caption 41 wide would start at 10 + 50
  // - 20 = 40.
  const float x = float(10 + 101 / 2 - Width("Apply") / 2);
  const float y = float(10 + 31 / 2 - Font().GetLineHeight() / 2);
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"Apply", x, y}})[0]));

  int clicks = 0;
  button->Actions().AddClickHandler([&clicks] { ++clicks; });
  // The release alone is the click; no press has to come before it.
  EXPECT_TRUE(SendTo(button, kEventLeftUp));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(SendTo(button, kEventLeftDown)) << "other events go to its own handlers";
  button->Disable();
  // A disabled button does not take the release, whereas a disabled Bitmap answers true to the
  // same event.
  EXPECT_FALSE(SendTo(button, kEventLeftUp));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ACheckBoxTogglesOnTheSpaceKeysReleaseAndOnClicksOfItsLabel) {
  LoadSkinCss("checkbox { padding-left: 20px; }");
  auto* box = Placed(new CheckBox("Snap to grid"), 300, 24);
  box->ApplyStyle();
  std::vector<bool> changes;
  box->AddChangedHandler([&changes](bool checked) { changes.push_back(checked); });

  EXPECT_TRUE(SendTo(box, kEventKeyDown, 0, 0, kKeySpace));
  EXPECT_TRUE(box->IsPressed());
  EXPECT_FALSE(box->IsChecked()) << "not on the key going down";
  SendTo(box, kEventKeyUp, 0, 0, kKeySpace);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_FALSE(box->IsPressed());
  // The handler is given the new state, once per change.
  EXPECT_EQ(changes, std::vector<bool>{true});

  // The part that reacts to the mouse ends where the label does: the left padding of 20 plus the
  // text's width. The clicks below land one pixel to either side of that edge, well inside the
  // box's 300.
  const int labelEnd = Width("Snap to grid") + 20;
  SendTo(box, kEventLeftDown, labelEnd - 1, 5);
  EXPECT_TRUE(box->IsPressed());
  SendTo(box, kEventLeftUp, labelEnd - 1, 5);
  EXPECT_FALSE(box->IsChecked());
  // Right of the label the box ignores the click.
  SendTo(box, kEventLeftDown, labelEnd + 1, 5);
  EXPECT_FALSE(box->IsPressed());
  SendTo(box, kEventLeftUp, labelEnd + 1, 5);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // A disabled box does not change, by mouse or key.
  box->SetEnabled(false);
  // A release alone is sent here, without a press, and it must not toggle either.
  SendTo(box, kEventLeftUp, 2, 5);
  SendTo(box, kEventKeyDown, 0, 0, kKeySpace);
  SendTo(box, kEventKeyUp, 0, 0, kKeySpace);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(changes.size(), 2u);
  // Pressed while enabled and released once disabled: the press is let go
  // of, and the box stays as it is.
  box->SetEnabled(true);
  SendTo(box, kEventKeyDown, 0, 0, kKeySpace);
  EXPECT_TRUE(box->IsPressed());
  box->SetEnabled(false);
  SendTo(box, kEventKeyUp, 0, 0, kKeySpace);
  EXPECT_FALSE(box->IsPressed());
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(changes.size(), 2u);
  // SetChecked tells nobody; leaving forgets a press.
  box->SetEnabled(true);
  box->SetChecked(true);
  EXPECT_EQ(changes.size(), 2u);
  SendTo(box, kEventLeftDown, 2, 5);
  SendTo(box, kEventMouseLeave);
  EXPECT_FALSE(box->IsPressed());
}

TEST_F(ButtonTest, ACheckBoxDrawsItsGlyphOnlyWhileChecked) {
  // The rule matches only the checked state, so an unchecked box has no background to fill and
  // records nothing.
  LoadSkinCss("checkbox glyph:checked { background-color: #00ff00; width: 10px; height: 10px; }");
  CheckBox* box = Placed(new CheckBox("Box"), 100, 20);
  box->ApplyStyle();
  EXPECT_TRUE(ui_test::Fills(DrawnAt(box)).empty());
  box->SetChecked(true);
  EXPECT_EQ(ui_test::Fills(DrawnAt(box)).size(), 1u);
  box->CalculateMinSize();
  // The height is that of one line of text; the glyph's 10px is not added to it.
  EXPECT_EQ(box->GetBestHeight(), float(Font().GetLineHeight()));
}

TEST_F(ButtonTest, RadioOptionsSitInTheGridBelowTheTitle) {
  LoadSkinCss("");
  auto* group = new RadioButtonCollector(3);
  EXPECT_EQ(group->GetSelection(), -1);
  // Selected before there are any options: the index is kept and checks option 1 once SetOptions
  // creates it.
  group->SetSelectionSilently(1);
  group->SetOptions("Align", {u"left", u"centre", u"right", u"top", u"middle", u"bottom"});
  ASSERT_EQ(group->GetOptionCount(), 6);
  EXPECT_EQ(group->GetTitleLabel()->GetText(), "Align");
  EXPECT_EQ(group->GetButtons()[4]->GetLabel(), "middle");
  EXPECT_TRUE(group->GetButtons()[1]->IsChecked());
  EXPECT_FALSE(group->GetButtons()[0]->IsChecked());
  // Six options and the title, which stays the first child.
  EXPECT_EQ(group->GetChildren().size(), 7u);
  EXPECT_EQ(group->GetChildren()[0], group->GetTitleLabel());

  // Laid out: every option has its own width; option 4 is in row 2 of the
  // rows (title, first three, last three), column 1.
  Placed(group, 300, 90);
  // Positions mean nothing until the grid has been laid out.
  group->Layout();
  const std::vector<RadioButton*>& buttons = group->GetButtons();
  EXPECT_EQ(group->GetTitleLabel()->GetX(), 0.0f);
  EXPECT_EQ(group->GetTitleLabel()->GetY(), 0.0f);
  // With three columns, option 4 falls in column 4 % 3 = 1, under option 1, and shares its row
  // with option 3.
  EXPECT_EQ(buttons[4]->GetX(), buttons[1]->GetX());
  EXPECT_EQ(buttons[4]->GetY(), buttons[3]->GetY());
  EXPECT_GT(buttons[1]->GetX(), buttons[0]->GetX());
  EXPECT_GT(buttons[3]->GetY(), buttons[0]->GetY());
  EXPECT_GT(buttons[0]->GetY(), group->GetTitleLabel()->GetY());

  // New options replace the old ones; the title stays one child.
  group->SetOptions("Two", {u"a", u"b"});
  // Two options and the title; were the old ones kept there would be more.
  EXPECT_EQ(group->GetChildren().size(), 3u);
  EXPECT_EQ(group->GetTitleLabel()->GetText(), "Two");
}

TEST_F(ButtonTest, ClickingTheSelectedOptionAgainTellsTheGroupsHandlersAgain) {
  LoadSkinCss("");
  RadioButtonCollector* group = Placed(new RadioButtonCollector(2), 300, 90);
  group->SetOptions("Mode", {u"walk", u"run", u"fly"});
  group->Layout();
  std::vector<int> selections;
  group->AddChangedHandler([&selections](int index) { selections.push_back(index); });
  RadioButton* run = group->GetButtons()[1];
  // Two units in from the option's corner, so that the pointer is inside it and not on its edge.
  const int x = int(run->GetX() + 2);
  const int y = int(run->GetY() + 2);
  // The move comes before the press, so that the option is already under the pointer when the
  // button goes down.
  Send(kEventMouseMove, x, y);
  Send(kEventLeftDown, x, y);
  Send(kEventLeftUp, x, y);
  EXPECT_EQ(group->GetSelection(), 1);
  EXPECT_TRUE(run->IsChecked());
  Send(kEventLeftDown, x, y);
  Send(kEventLeftUp, x, y);
  // The second click changes nothing yet is reported, so handlers must cope with the same index
  // twice in a row.
  EXPECT_EQ(selections, (std::vector<int>{1, 1}));
  // Selecting from code tells the handlers too, which makes this the third entry. The silent form
  // below leaves the list at three.
  group->SetSelection(2);
  EXPECT_FALSE(run->IsChecked());
  EXPECT_TRUE(group->GetButtons()[2]->IsChecked());
  EXPECT_EQ(selections.back(), 2);
  group->SetSelectionSilently(0);
  EXPECT_EQ(selections.size(), 3u);
  // A disabled option is not picked; an option passes every event on.
  run->SetEnabled(false);
  // The result is false because the option leaves the event to others; the selection stays at the
  // 0 set silently above.
  EXPECT_FALSE(SendTo(run, kEventLeftUp));
  EXPECT_EQ(group->GetSelection(), 0);
}

TEST_F(ButtonTest, AGroupWithoutColumnsKeepsOneColumn) {
  LoadSkinCss("");
  RadioButtonCollector* group = Placed(new RadioButtonCollector(0), 300, 90);
  group->SetOptions("One", {u"a", u"b"});
  group->Layout();
  // A column count of 0 behaves like 1: equal x, growing y.
  EXPECT_EQ(group->GetButtons()[0]->GetX(), group->GetButtons()[1]->GetX());
  EXPECT_LT(group->GetButtons()[0]->GetY(), group->GetButtons()[1]->GetY());
}

}  // namespace
