// The dialog window: its size and title, resizing by its edges and moving
// by its title bar, the cursor over its edges, closing by Escape and by the
// close button, a fixed size that follows the content, modal showing, and
// the message and option dialogs on it with their captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/MessageDialog.h"
#include "ui/widgets/StaticWidgets.h"

namespace {

using ui_test::WidgetTest;

// Notes its deletion.
class TProbe : public Component {
 public:
  // The flag belongs to the test and must outlive the probe, because the destructor writes through
  // the pointer.
  explicit TProbe(bool* deleted) : Component("probe"), m_deleted(deleted) {}
  ~TProbe() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

// The close button 16 pixels square, 4 from the top right corner.
constexpr char kCloseCss[] = "close { right: 4px; top: 4px; width: 16px; height: 16px; } ";

class DialogTest : public WidgetTest {
 protected:
  // Loading a skin text replaces the one before it. A test that loads its own must repeat
  // kCloseCss if it needs the close button, and has a title bar of height 0 unless it gives
  // dialogtitle a height.
  DialogTest() { LoadSkinCss(std::string(kCloseCss) + "dialogtitle { height: 24px; } "); }
  // The captions are process-wide: every test leaves them unset.
  ~DialogTest() override { SetMessageDialogCaptions("", "", ""); }

  // A dialog of that size shown (centred) on the root, with a callback
  // that notes its results.
  Dialog* ShownDialog(float width, float height) {
    // The size must be set before ShowModal, which computes the centred position from it; the zero
    // position is overwritten. A dialog that closes is deleted by the root at its next event, so
    // tests normally do not delete it themselves.
    auto* dialog = new Dialog();
    dialog->SetBounds(TRectF(0, 0, width, height));
    dialog->ShowModal(root.get(), [this](bool result) { results.push_back(result); });
    return dialog;
  }
  // A pointer event at a dialog-local point, through the root.
  bool At(Dialog* dialog, int32_t kind, float x, float y) {
    // The point is converted with the dialog's position at the time of the call. While the left or
    // top edge or the title bar is dragged, the dialog itself moves, and the same local point then
    // means another place on the root. Those tests save the starting position and use Send.
    return Send(kind, int(dialog->GetX() + x), int(dialog->GetY() + y));
  }
  // Looks at the direct children of the content only and keeps their order, which is the order the
  // tests index by. The message label fails the cast and is skipped.
  static std::vector<Button*> Buttons(Dialog& dialog) {
    std::vector<Button*> out;
    for (Component* child : dialog.GetContent()->GetChildren()) {
      if (auto* button = dynamic_cast<Button*>(child)) out.push_back(button);
    }
    return out;
  }
  // A release alone is enough to trigger a button. The point is local to the button.
  static void ClickButton(Button* button) { SendTo(button, kEventLeftUp, 2, 2); }

  std::vector<bool> results;
};

TEST_F(DialogTest, ANewDialogIsSixHundredPixelsSquareTimesTheScaleAndHidden) {
  // The scale has to be set first, because the constructor turns the 600 into pixels: 600 times 2
  // is 1200.
  skin.SetScale(2.0f);
  Dialog dialog;
  EXPECT_EQ(dialog.GetBounds().width, 1200.0f);
  EXPECT_EQ(dialog.GetBounds().height, 1200.0f);
  EXPECT_EQ(dialog.GetX(), 0.0f);
  EXPECT_EQ(dialog.GetTitle(), "Dialog");
  EXPECT_TRUE(dialog.HasCloseButton());
  EXPECT_FALSE(dialog.HasFixedSize());
  EXPECT_FALSE(root->HasWindow(&dialog));
  // The content is the single child. Title bar and close button are not components, so they cannot
  // be found among the children.
  ASSERT_EQ(dialog.GetChildren().size(), 1u);
  EXPECT_EQ(dialog.GetChildren()[0], dialog.GetContent());
  EXPECT_EQ(dialog.GetContent()->GetName(), "content");
  // All four numbers are multiplied by the scale, position as well as size: 1, 2, 30, 40 become 2,
  // 4, 60, 80.
  dialog.SetScaledRect(TRectF(1, 2, 30, 40));
  EXPECT_EQ(dialog.GetX(), 2.0f);
  EXPECT_EQ(dialog.GetY(), 4.0f);
  EXPECT_EQ(dialog.GetWidth(), 60.0f);
  EXPECT_EQ(dialog.GetHeight(), 80.0f);
}

TEST_F(DialogTest, APressNearAnEdgeStartsAResizeUnlessTheSizeIsFixed) {
  struct TCase {
    float x, y;
    bool fixed;
    TDialogDrag want;
  };
  // An edge is less than 4 pixels deep: with a width of 400, x = 3 and x = 397 hit it while 4 and
  // 396 miss. The top edge takes precedence over the title bar, which gets the press from y = 4
  // on. With a fixed size the title bar reaches up to the top.
  const TCase cases[] = {
      {3, 200, false, TDialogDrag::LeftEdge},    {4, 200, false, TDialogDrag::None},
      {397, 200, false, TDialogDrag::RightEdge}, {396, 200, false, TDialogDrag::None},
      {200, 3, false, TDialogDrag::TopEdge},     {200, 4, false, TDialogDrag::Move},  // the title bar
      {200, 397, false, TDialogDrag::BottomEdge}, {200, 396, false, TDialogDrag::None},
      {3, 200, true, TDialogDrag::None},          {397, 200, true, TDialogDrag::None},
      {200, 3, true, TDialogDrag::Move},          {200, 397, true, TDialogDrag::None},
  };
  for (const TCase& c : cases) {
    Dialog* dialog = ShownDialog(400, 400);
    if (c.fixed) dialog->SetFixedSize();
    SendTo(dialog, kEventLeftDown, int(c.x), int(c.y));
    EXPECT_EQ(dialog->GetDragMode(), c.want) << c.x << "," << c.y << (c.fixed ? " fixed" : "");
    SendTo(dialog, kEventLeftUp, int(c.x), int(c.y));
    EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::None);
    // Removing a dialog this way does not delete it, unlike closing, so the delete after it is
    // needed.
    root->RemoveComponent(dialog);
    delete dialog;
  }
}

TEST_F(DialogTest, TheEdgesAndTheSmallestSideScaleWithTheUi) {
  skin.SetScale(2.0f);
  Dialog* dialog = ShownDialog(800, 800);
  // At scale 2 the edge is 8 pixels deep, so 7 hits and 8 misses, and the smallest side is 600.
  // Dragging the left edge to 500 would leave about 300 of the 800, and the limit holds it at 600.
  SendTo(dialog, kEventLeftDown, 7, 400);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::LeftEdge);
  SendTo(dialog, kEventMouseMove, 500, 400);
  EXPECT_EQ(dialog->GetWidth(), 600.0f);
  SendTo(dialog, kEventLeftUp, 500, 400);
  SendTo(dialog, kEventLeftDown, 8, 400);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::None);
}

TEST_F(DialogTest, DraggingAnEdgeResizesDownToThreeHundred) {
  LoadSkinCss(std::string(kCloseCss) + "dialog { margin-right: 6px; margin-bottom: 5px; }");
  Dialog* dialog = ShownDialog(400, 400);
  // Saved before the drag, since the left edge is about to move. The centred dialog spans 120 to
  // 520 on the root. The pointer goes from 121 to 271, which would leave about 250 pixels, so the
  // width stops at 300 and the dialog's x at 220.
  const float left = dialog->GetX();
  const float right = left + 400;
  // The left edge 150 to the right: 300 wide, the right edge where it was.
  At(dialog, kEventLeftDown, 1, 200);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::LeftEdge);
  Send(kEventMouseMove, int(left + 151), 200);
  EXPECT_EQ(dialog->GetWidth(), 300.0f);
  EXPECT_EQ(dialog->GetX() + dialog->GetWidth(), right);
  Send(kEventLeftUp, int(left + 151), 200);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::None);
  EXPECT_EQ(dialog->GetCursorKind(), kCursorArrow);
  // The right edge follows the pointer plus the right margin.
  At(dialog, kEventLeftDown, 295, 200);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::RightEdge);
  At(dialog, kEventMouseMove, 350, 200);
  // The margin lies outside the visible frame, so the pointer is taken to hold the frame and 6 is
  // added: 350 + 6 = 356. The press at 295 of 300 counted as the edge for the same reason, as the
  // margin deepens the zone.
  EXPECT_EQ(dialog->GetWidth(), 356.0f);
  At(dialog, kEventMouseMove, 100, 200);
  EXPECT_EQ(dialog->GetWidth(), 300.0f) << "never below 300";
  At(dialog, kEventLeftUp, 100, 200);
  // The bottom edge likewise with the bottom margin.
  At(dialog, kEventLeftDown, 150, 398);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::BottomEdge);
  At(dialog, kEventMouseMove, 150, 420);
  // 420 plus the bottom margin of 5.
  EXPECT_EQ(dialog->GetHeight(), 425.0f);
  At(dialog, kEventLeftUp, 150, 420);
  // The top edge moves down and keeps the bottom edge.
  const float bottom = dialog->GetY() + dialog->GetHeight();
  At(dialog, kEventLeftDown, 150, 1);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::TopEdge);
  // The drag asks for 425 - 300 = 125 pixels of height and is held at 300. The top must be worked
  // out from the limited height; taken from the pointer, it would push the bottom edge down.
  At(dialog, kEventMouseMove, 150, 301);
  EXPECT_EQ(dialog->GetHeight(), 300.0f);
  EXPECT_EQ(dialog->GetY() + dialog->GetHeight(), bottom);
  At(dialog, kEventLeftUp, 150, 301);
}

TEST_F(DialogTest, TheTitleBarMovesTheDialog) {
  Dialog* dialog = ShownDialog(400, 400);
  const TPointF start{dialog->GetX(), dialog->GetY()};
  At(dialog, kEventLeftDown, 100, 10);
  ASSERT_EQ(dialog->GetDragMode(), TDialogDrag::Move);
  // The pointer was pressed at 100, 10 inside the dialog and is now 130, 25 from the old corner,
  // so the dialog moves by 30 and 15. The grabbed point stays under the pointer.
  Send(kEventMouseMove, int(start.x + 130), int(start.y + 25));
  EXPECT_EQ(dialog->GetX(), start.x + 30);
  EXPECT_EQ(dialog->GetY(), start.y + 15);
  EXPECT_EQ(dialog->GetWidth(), 400.0f);
  Send(kEventLeftUp, int(start.x + 130), int(start.y + 25));
  // The dialog and the root each keep a record of the capture, and the release must clear both.
  // Otherwise later pointer events would still go to this dialog.
  EXPECT_FALSE(dialog->HasMouseCapture());
  EXPECT_EQ(root->GetCapturedChild(), nullptr);
}

TEST_F(DialogTest, TheCursorShowsWhichEdgeAPressWouldResize) {
  Dialog* dialog = ShownDialog(400, 400);
  struct TCase {
    float x, y;
    int32_t cursor;
  };
  const TCase cases[] = {{2, 200, kCursorSizeWe}, {398, 200, kCursorSizeWe}, {200, 2, kCursorSizeNs},
                         {200, 398, kCursorSizeNs}, {200, 200, kCursorArrow}};
  for (const TCase& c : cases) {
    SendTo(dialog, kEventMouseMove, int(c.x), int(c.y));
    EXPECT_EQ(dialog->GetCursorKind(), c.cursor) << c.x << "," << c.y;
  }
  // The resize cursor is set again so that the leave event has something to reset.
  SendTo(dialog, kEventMouseMove, 2, 200);
  SendTo(dialog, kEventMouseLeave);
  EXPECT_EQ(dialog->GetCursorKind(), kCursorArrow);
  dialog->SetFixedSize();
  SendTo(dialog, kEventMouseMove, 2, 200);
  EXPECT_EQ(dialog->GetCursorKind(), kCursorArrow) << "a fixed size shows no resize cursor";
}

TEST_F(DialogTest, EscapeClosesWithFalseOnlyWithACloseButton) {
  Dialog* dialog = ShownDialog(300, 300);
  dialog->SetCloseButton(false);
  SendTo(dialog, kEventKeyUp, 0, 0, kKeyEscape);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(root->HasWindow(dialog));
  dialog->SetCloseButton(true);
  SendTo(dialog, kEventKeyDown, 0, 0, kKeyEscape);
  EXPECT_TRUE(results.empty()) << "the release closes";
  bool deleted = false;
  // The probe sits inside the content, so its deletion shows that the whole dialog was deleted.
  dialog->GetContent()->AppendChild(new TProbe(&deleted));
  Send(kEventKeyUp, 0, 0);  // through the root to the focused dialog, another key
  EXPECT_TRUE(results.empty());
  SendTo(dialog, kEventKeyUp, 0, 0, kKeyEscape);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(root->HasWindow(dialog));
  // Escape arrives in the dialog's own event handler. Deleting it there would destroy the object
  // while its method is still running, so the deletion waits for the root's next event.
  EXPECT_FALSE(deleted) << "deleted at the root's next event";
  // Must come before the next Send, which deletes the dialog. The callback is not called again,
  // and the first result stands.
  dialog->Close(true);
  EXPECT_EQ(results, std::vector<bool>{false}) << "a closed dialog closes once";
  Send(kEventMouseMove, 1, 1);
  EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, AReleaseOverTheCloseButtonClosesOnlyWhileItIsShown) {
  Dialog* dialog = ShownDialog(400, 400);
  // The close rectangle is worked out by the layout, so it has to run before the rectangle is
  // read. x is 400 - 4 - 16 = 380.
  dialog->Layout();
  const TRectF close = dialog->GetCloseRect();
  EXPECT_EQ(close.x, 380.0f);
  EXPECT_EQ(close.y, 4.0f);
  EXPECT_EQ(close.width, 16.0f);
  dialog->SetCloseButton(false);
  At(dialog, kEventMouseMove, 385, 10);
  At(dialog, kEventLeftDown, 385, 10);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::Move) << "without the button it is the title bar";
  At(dialog, kEventLeftUp, 385, 10);
  EXPECT_TRUE(results.empty());
  dialog->SetCloseButton(true);
  At(dialog, kEventLeftDown, 385, 10);
  EXPECT_EQ(dialog->GetDragMode(), TDialogDrag::None);
  EXPECT_TRUE(results.empty()) << "the press waits for the release";
  At(dialog, kEventLeftUp, 385, 10);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(DialogTest, AFixedSizeDialogIsAsHighAsItsContentAfterTheNextDraw) {
  LoadSkinCss(std::string(kCloseCss) + "dialog { padding-top: 8px; padding-bottom: 8px; } dialogtitle { height: 24px; }");
  auto* dialog = new Dialog();
  auto* column = new AlignSizer(kSizerColumn);
  dialog->SetSizer(column);
  column->AddComponent(new EmptySpace(50, 120));
  dialog->Show(root.get());
  dialog->SetFixedSize();
  // Fixing the size does not change the height by itself; that happens in the layout done for
  // drawing. Until then the default of 600 stands.
  EXPECT_EQ(dialog->GetHeight(), 600.0f);
  DrawnAt(dialog);
  EXPECT_EQ(dialog->GetTitleHeight(), 24);
  // Top padding 8, title 24, content 120 and bottom padding 8 make 160.
  EXPECT_EQ(dialog->GetHeight(), 160.0f);
  EXPECT_EQ(dialog->GetContent()->GetY(), 8.0f + 24.0f);
  EXPECT_EQ(dialog->GetContent()->GetHeight(), 120.0f);

  LoadSkinCss(kCloseCss);  // a title style without a height
  Dialog plain;
  plain.Show(root.get());
  plain.Layout();
  EXPECT_EQ(plain.GetTitleHeight(), 0);
  // This dialog lives on the stack and was never closed, so it must leave the root before the
  // scope ends, or the root would keep a pointer to a destroyed object.
  root->RemoveComponent(&plain);
}

TEST_F(DialogTest, TheTitleIsDrawnInsideThePaddingsInTheTitleColour) {
  LoadSkinCss(std::string(kCloseCss) +
              "dialog { padding-left: 7px; padding-top: 8px; } "
              "dialogtitle { height: 24px; padding-left: 3px; padding-top: 2px; color: #ff0000; }");
  Dialog* dialog = ShownDialog(400, 300);
  dialog->SetTitle("Settings");
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(dialog, 11, 13));
  ASSERT_EQ(texts.size(), 1u);
  // The paddings of the dialog and of its title add up, 7 + 3 across and 8 + 2 down. The expected
  // colour has red in its lowest byte, so #ff0000 is 0x0000FF.
  const ui_test::TTextDraw want = Expected({{"Settings", 11 + 10 + 7 + 3, 13 + 5 + 8 + 2, 0x0000FF}})[0];
  EXPECT_TRUE(ui_test::SamePlace(texts[0], want));
  EXPECT_EQ(texts[0].colour, want.colour);
}

TEST_F(DialogTest, ShowModalAnswersFalseCentresAndFocuses) {
  auto* dialog = new Dialog();
  dialog->SetBounds(TRectF(0, 0, 300, 200));
  // The call does not wait for the user. It returns false at once, and the answer comes later
  // through the callback, so the return value must not be read as the result.
  EXPECT_FALSE(dialog->ShowModal(root.get(), [](bool) {}));
  // The root is 640 by 480: (640 - 300) / 2 = 170 and (480 - 200) / 2 = 140. Show centres in the
  // same way.
  EXPECT_EQ(dialog->GetX(), 170.0f);
  EXPECT_EQ(dialog->GetY(), 140.0f);
  EXPECT_TRUE(root->HasVisibleModalWindow());
  EXPECT_EQ(root->GetFocusedChild(), dialog);
  auto* plain = new Dialog();
  plain->SetBounds(TRectF(0, 0, 100, 80));
  plain->Show(root.get());
  EXPECT_EQ(plain->GetX(), 270.0f);
  EXPECT_EQ(plain->GetY(), 200.0f);
  EXPECT_TRUE(root->HasWindow(plain));
}

// ---------------------------------------------------------------------------
// Message and option dialogs
// ---------------------------------------------------------------------------

TEST_F(DialogTest, AYesNoDialogReportsTrueForYesAndFalseForNo) {
  // Set before the dialogs are built, as the buttons take their captions from here.
  SetMessageDialogCaptions("OK", "Yes", "No");
  // Index 0 is Yes and 1 is No. A click closes the dialog, so each pass builds a new one.
  for (size_t pressed = 0; pressed < 2; ++pressed) {
    auto* dialog = new MessageDialog("Save the changes?", "Editor", TMessageButtons::YesNo);
    EXPECT_EQ(dialog->GetName(), "messagedialog");
    EXPECT_EQ(dialog->GetTitle(), "Editor");
    dialog->ShowModal(root.get(), [this](bool result) { results.push_back(result); });
    const std::vector<Button*> buttons = Buttons(*dialog);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetCaption(), "Yes");
    EXPECT_EQ(buttons[1]->GetCaption(), "No");
    auto* label = dynamic_cast<Label*>(dialog->GetContent()->GetChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Save the changes?");
    ClickButton(buttons[pressed]);
    EXPECT_FALSE(root->HasWindow(dialog));
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  auto* ok = new MessageDialog("Done", "Build", TMessageButtons::Ok);
  Dialog::ShowSmall(ok, root.get(), [this](bool result) { results.push_back(result); });
  ASSERT_EQ(Buttons(*ok).size(), 1u);
  EXPECT_EQ(Buttons(*ok)[0]->GetCaption(), "OK");
  ClickButton(Buttons(*ok)[0]);
  EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
}

TEST_F(DialogTest, AnOptionDialogShowsAButtonForEachCaptionAndRemembersTheChoice) {
  // An empty caption makes no button but keeps its place in the numbering. The second visible
  // button, "three", therefore reports choice 2 and not 1.
  auto* dialog = new OptionDialog("Which one?", "Pick", "one", "", "three", "");
  EXPECT_EQ(dialog->GetChoice(), -1);
  Dialog::ShowLarge(dialog, root.get(), [this](bool result) { results.push_back(result); });
  const std::vector<Button*> buttons = Buttons(*dialog);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->GetCaption(), "one");
  EXPECT_EQ(buttons[1]->GetCaption(), "three");
  ClickButton(buttons[1]);
  // The dialog is already closed but still exists until the root's next event, which is when a
  // caller can read the choice. The callback's true says only that an option was taken.
  EXPECT_EQ(dialog->GetChoice(), 2);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(DialogTest, BeforeTheCaptionsAreSetTheButtonsHaveNone) {
  // Never shown, so the root does not own it and it can live on the stack. The captions are empty
  // because the fixture's destructor resets them after each test, whatever the test order.
  MessageDialog yesNo("?", "", TMessageButtons::YesNo);
  for (Button* button : Buttons(yesNo)) EXPECT_EQ(button->GetCaption(), "");
  MessageDialog ok("!", "", TMessageButtons::Ok);
  ASSERT_EQ(Buttons(ok).size(), 1u);
  EXPECT_EQ(Buttons(ok)[0]->GetCaption(), "");
}

TEST_F(DialogTest, ShowSmallAndShowLargeSizeTheDialogByTheScaleAndCentreIt) {
  struct TCase {
    float scale;
    bool small;
    TRectF want;
  };
  // Small is 400 by 200 and large 600 by 600 before scaling. At 1.5 the small one is 600 by 300,
  // centred at (640 - 600) / 2 = 20 and (480 - 300) / 2 = 90.
  const TCase cases[] = {
      {1.0f, true, TRectF(120, 140, 400, 200)},
      {1.5f, true, TRectF(20, 90, 600, 300)},
      {0.5f, false, TRectF(170, 90, 300, 300)},
  };
  for (const TCase& c : cases) {
    skin.SetScale(c.scale);
    auto* dialog = new MessageDialog("m", "t", TMessageButtons::Ok);
    const bool answer = c.small ? Dialog::ShowSmall(dialog, root.get(), [](bool) {})
                                : Dialog::ShowLarge(dialog, root.get(), [](bool) {});
    EXPECT_FALSE(answer);
    EXPECT_EQ(dialog->GetX(), c.want.x) << c.scale;
    EXPECT_EQ(dialog->GetY(), c.want.y) << c.scale;
    EXPECT_EQ(dialog->GetWidth(), c.want.width) << c.scale;
    EXPECT_EQ(dialog->GetHeight(), c.want.height) << c.scale;
    EXPECT_TRUE(root->HasVisibleModalWindow());
    // Takes the modal dialog off the root, so that the check in the next pass concerns the new
    // dialog and not this one.
    dialog->Close(true);
  }
}

}  // namespace
