// The colour picker: its conversions between red, green, blue and hue,
// saturation, value (hues outside the scale too), the colour blend, the
// swatch, the pop-up's square, hue bar and hexadecimal text, its drawing on
// the recording device, opening and closing, and a pop-up shown when the
// program ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "base/Geometry.h"
#include "graphicslib/Matrix.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/ColorPicker.h"

namespace {

using PickerColor::HsvToColor;
using PickerColor::HsvToRgb;
using PickerColor::RgbToHsv;
using ui_test::TTestEvent;
using ui_test::WidgetTest;

// Covers the conversions on their own, then a picker and its pop-up driven by events. Colours are
// packed as 0x00BBGGRR while the text shows red first, so the same colour reads reversed in the
// two forms. The conversions put hue, saturation and value on a scale of 0 to 255, whereas the
// picker and pop-up getters answer fractions from 0 to 1. In the fixture, events go to the pop-up,
// the outcome is read from the picker, and a callback counts the changes. The picker keeps one
// pop-up across openings and deletes it itself.
TEST(PickerColorTest, HueSaturationAndValueBecomeRedGreenAndBlue) {
  struct TCase {
    float hue, saturation, value;
    uint32_t want;  // 0x00BBGGRR
  };
  // The hue circle is 255 long, so a sixth of it is 42.5 (yellow) and half is 127.5 (cyan). Both
  // ends are red. A hue that is not a number has no nearer end and is expected to give red as
  // well.
  const TCase cases[] = {
      {0, 255, 255, 0x0000FF},           // red
      {127.5f, 255, 255, 0xFFFF00},      // cyan
      {42.5f, 255, 255, 0x00FFFF},       // yellow
      {255, 255, 255, 0x0000FF},         // red again
      {100, 0, 128, 0x808080},           // grey
      {0, 255, 0, 0x000000},             // black
      // Hues outside the scale are taken at their nearer end.
      {-30, 255, 255, 0x0000FF},
      {400, 255, 255, 0x0000FF},
      {std::numeric_limits<float>::quiet_NaN(), 255, 255, 0x0000FF},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HsvToColor(c.hue, c.saturation, c.value), c.want) << c.hue << " " << c.saturation << " " << c.value;
  }
  // The unpacked form is checked too: its channels are floats, and each must hold a value even
  // when the hue had to be clamped.
  const PickerColor::TRgb outside = HsvToRgb(-30, 255, 255);
  EXPECT_EQ(outside.red, 255.0f) << "every channel set";
  EXPECT_EQ(outside.green, 0.0f);
  EXPECT_EQ(outside.blue, 0.0f);
}

TEST(PickerColorTest, RedGreenAndBlueBecomeHueSaturationAndValue) {
  const PickerColor::THsv cyan = RgbToHsv(0, 255, 255);
  EXPECT_NEAR(cyan.hue, 127.5f, 1e-3);
  EXPECT_EQ(cyan.saturation, 255.0f);
  EXPECT_EQ(cyan.value, 255.0f);
  const PickerColor::THsv grey = RgbToHsv(64, 64, 64);
  // The value equals -1 * 255 / 360. It lies below the scale, so converting back takes it as 0,
  // and at saturation 0 the hue makes no difference anyway.
  EXPECT_FLOAT_EQ(grey.hue, -0.7083333f) << "grey has no hue";
  EXPECT_EQ(grey.saturation, 0.0f);
  EXPECT_EQ(grey.value, 64.0f);
  const PickerColor::THsv magenta = RgbToHsv(255, 0, 255);
  // Magenta is at 300 of 360 degrees: 300 * 255 / 360 = 212.5.
  EXPECT_NEAR(magenta.hue, 212.5f, 1e-3);
  // Every colour goes there and back.
  for (uint32_t c : {0x10FF05u, 0x000000u, 0xFFFFFFu, 0x7F3F1Fu, 0x0000FEu}) {
    // Red is the lowest byte: 0x10FF05 splits into red 5, green 255 and blue 16. Blue needs no
    // mask because the top byte is zero.
    const PickerColor::THsv hsv = RgbToHsv(float(c & 0xFF), float((c >> 8) & 0xFF), float(c >> 16));
    EXPECT_EQ(HsvToColor(hsv.hue, hsv.saturation, hsv.value), c) << std::hex << c;
  }
}

// The float arithmetic falls just short of whole channels for most colours
// (5 came back 4); the picker still gives every colour back as itself.
TEST(PickerColorTest, EveryColourAPickerIsGivenReadsBackAsItself) {
  ColorPicker picker;
  int wrong = 0;
  // The odd step samples about 16,800 of the 16.7 million colours and runs the low byte through
  // all its values. Misses are counted, so a fault gives one failure and not thousands.
  for (uint32_t c = 0; c < (1u << 24); c += 997) {
    picker.SetColor(int32_t(c));
    if (picker.GetColorValue() != c) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PickerColorTest, BlendColorMixesEveryByteTruncated) {
  // Each byte is mixed by itself: 255 * 0.75 = 191.25 gives BF and 255 * 0.25 = 63.75 gives 3F,
  // where rounding would give 40. The top byte is FF on both sides and stays.
  EXPECT_EQ(BlendColor(0xFF0000FF, 0xFFFF0000, 0.25f), 0xFF3F00BFu);
  EXPECT_EQ(BlendColor(0xFF, 0, 0.5f), 0x7Fu);
  // Weights 0 and 1 must return an input bit for bit.
  EXPECT_EQ(BlendColor(0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
  EXPECT_EQ(BlendColor(0x12345678, 0x9ABCDEF0, 1), 0x9ABCDEF0u);
}

// The window made here belongs to the root and the picker to the window, so a test must not use
// the picker after resetting the root.
class ColorPickerTest : public WidgetTest {
 protected:
  ColorPickerTest() { LoadSkinCss(""); }

  // A picker at (x, y) of a window at (20, 30).
  ColorPicker* MakePicker(float x = 10, float y = 5) {
    // The picker ends up at (30, 35) on the screen, which the pop-up's expected position builds
    // on.
    auto* window = new Container("window");
    window->SetBounds(TRectF(20, 30, 300, 100));
    picker = new ColorPicker();
    picker->SetBounds(TRectF(x, y, 30, 20));
    window->AppendChild(picker);
    root->AddComponent(window);
    // Counts every callback, including those that report an unchanged colour.
    picker->ChangeCallbacks().push_back([this] { ++changes; });
    return picker;
  }
  ColorPickerPopup* Open() {
    // A release opens the pop-up, with no press needed. GetPopup also answers one that has been
    // closed, so a non-null result does not prove it is shown; tests ask IsPopupShown or HasWindow
    // for that.
    SendTo(picker, kEventLeftUp, 5, 5);
    return picker->GetPopup();
  }
  // A pointer event at a pop-up point (left button held on presses and
  // when asked).
  static void Pointer(ColorPickerPopup* popup, int32_t kind, int32_t x, int32_t y, bool held = false) {
    // Coordinates are the pop-up's own and the event skips the root, so positions outside the
    // pop-up can be sent as well.
    TTestEvent e(kind, x, y);
    e.left_down = held || kind == kEventLeftDown;
    popup->HandleEvent(&e);
  }
  // Types into the pop-up's text box as a user would.
  static void TypeText(ColorPickerPopup* popup, const std::string& ascii) {
    for (char c : ascii) {
      TTestEvent e(kEventCharacter);
      // Going through uint8_t keeps a char above 127 from becoming a negative key where char is
      // signed.
      e.key = int32_t(uint8_t(c));
      popup->GetTextBox()->HandleEvent(&e);
    }
  }
  static void Backspace(ColorPickerPopup* popup) { SendTo(popup->GetTextBox(), kEventKeyDown, 0, 0, kKeyBackspace); }

  ColorPicker* picker = nullptr;
  int changes = 0;
};

TEST_F(ColorPickerTest, ANewPickerIsWhiteAndOpensBelowItselfWithItsText) {
  // Set before the picker exists, because sizes take the scale at the moment they are set.
  skin.SetScale(1.5f);
  MakePicker();
  EXPECT_EQ(picker->GetMinWidth(), 45.0f);
  EXPECT_EQ(picker->GetMinHeight(), 30.0f);
  const TColor white = picker->GetColor();
  EXPECT_EQ(white, TColor(255, 255, 255, 255));
  // The fractions show that positions are truncated: 7.9 becomes 7, where rounding would give 8.
  const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(DrawnAt(picker, 7.9f, 8.2f));
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, TRect(7, 8, 45, 30));
  EXPECT_EQ(fills[0].colour, FillColourOf(0xFFFFFF, 1.0f));

  ColorPickerPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(picker->IsPopupShown());
  EXPECT_TRUE(root->HasWindow(popup));
  EXPECT_EQ(root->GetFocusedChild(), popup);
  // The root lists the pop-up as a window but must not delete it; that is left to the picker.
  EXPECT_FALSE(popup->IsOwnedByRoot());
  EXPECT_EQ(popup->GetTextBox()->GetText(), "ffffff");
  // Right below the swatch (20 times the scale high) on the screen.
  EXPECT_EQ(popup->GetX(), 20.0f + 10);
  // Window, picker and the swatch's scaled height: 30 + 5 + 30. The height of 20 given in
  // SetBounds is not what counts.
  EXPECT_EQ(popup->GetY(), 30.0f + 5 + 30);
  // 300 for the square, 30 for the hue bar and 15 left over, which is 230 at scale 1.5.
  EXPECT_EQ(popup->GetWidth(), 345.0f);
  EXPECT_EQ(popup->GetSquareWidth(), 300);
  EXPECT_EQ(popup->GetHueBarWidth(), 30);
  EXPECT_EQ(popup->GetHueBarHeight(), 300);
  EXPECT_EQ(popup->GetTextBox()->GetY(), 300.0f);
  EXPECT_EQ(changes, 0) << "opening changes nothing";
}

TEST_F(ColorPickerTest, AColourShowsAsSixDigitsThatReadBackTheSame) {
  MakePicker();
  picker->SetColor(0x10FF05);  // red 5, green 255, blue 16
  EXPECT_EQ(changes, 0) << "SetColor calls no callback";
  EXPECT_EQ(picker->GetColorValue(), 0x10FF05u);
  ColorPickerPopup* popup = Open();
  // Red comes first in the text, so the bytes run opposite to 0x10FF05.
  EXPECT_EQ(popup->GetTextBox()->GetText(), "05ff10");
  // Emptying the box from code is not read as a colour, so the count below starts from 0.
  popup->GetTextBox()->SetText("");
  TypeText(popup, "05ff10");
  EXPECT_EQ(picker->GetColorValue(), 0x10FF05u);
  EXPECT_EQ(picker->GetColor(), TColor(5, 255, 16, 255));
  EXPECT_EQ(changes, 1) << "only the sixth character made a colour";
}

TEST_F(ColorPickerTest, TheTextChangesTheColourOnlyAtSixCharacters) {
  MakePicker();
  ColorPickerPopup* popup = Open();
  // Puts the caret behind the sixth character, so that typing appends.
  popup->GetTextBox()->Carets()[0] = TextBoxCaret{6, 6, 6, 0};
  TypeText(popup, "0");  // seven characters
  EXPECT_EQ(popup->GetTextBox()->GetText(), "ffffff0");
  EXPECT_EQ(picker->GetColorValue(), 0xFFFFFFu);
  // Seven characters become six, which is read and reported although the colour is white as
  // before. The second deletion leaves five, and those are not read.
  Backspace(popup);
  Backspace(popup);  // five
  EXPECT_EQ(picker->GetColorValue(), 0xFFFFFFu);
  EXPECT_EQ(changes, 1) << "six again after the first deletion: ffffff";
  popup->GetTextBox()->SetText("");
  TypeText(popup, "00ff00");
  EXPECT_EQ(picker->GetColorValue(), 0x00FF00u) << "green";
  EXPECT_EQ(popup->GetHueColor(), 0x00FF00u);
  // Picking a colour by typing must not rewrite the box under the user's caret.
  EXPECT_EQ(popup->GetTextBox()->GetText(), "00ff00") << "the typed text stays";
  popup->GetTextBox()->SetText("zz0000");  // set, not typed: not read
  EXPECT_EQ(picker->GetColorValue(), 0x00FF00u);
}

TEST_F(ColorPickerTest, TheSquarePicksSaturationAndValueClampedAtItsEdges) {
  MakePicker();
  ColorPickerPopup* popup = Open();
  const int w = popup->GetSquareWidth();
  const int h = popup->GetSquareHeight();
  struct TCase {
    int x, y;
    float saturation, value;
  };
  // Saturation is x / w and value is 1 - y / h, each clamped to 0 to 1. The middle of the bottom
  // edge gives 0.5 and 0, and (-40, -40) counts as the top left corner, 0 and 1.
  const TCase cases[] = {{w, 0, 1, 1}, {0, h, 0, 0}, {w / 2, h, 0.5f, 0}, {-40, -40, 0, 1}, {w, h + 100, 1, 0}};
  for (const TCase& c : cases) {
    Pointer(popup, kEventLeftDown, c.x, c.y);
    EXPECT_FLOAT_EQ(picker->GetSaturation(), c.saturation) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(picker->GetValue(), c.value) << c.x << "," << c.y;
    // Ends the press, so that the next case starts without a capture.
    Pointer(popup, kEventLeftUp, c.x, c.y);
  }
  // A press in the square keeps picking there when the pointer leaves it.
  Pointer(popup, kEventLeftDown, 10, 10);
  EXPECT_TRUE(popup->HasMouseCapture());
  // This point is over the hue bar, yet the drag began in the square and stays with it, clamped to
  // the right edge.
  Pointer(popup, kEventMouseMove, w + 10, 0, true);
  EXPECT_FLOAT_EQ(picker->GetSaturation(), 1);
  EXPECT_FLOAT_EQ(picker->GetHueFraction(), 0) << "not the hue bar";
  Pointer(popup, kEventMouseMove, w / 4, 0);
  EXPECT_FLOAT_EQ(picker->GetSaturation(), 1) << "a move without the button picks nothing";
  Pointer(popup, kEventLeftUp, w / 4, 0);
  EXPECT_FALSE(popup->HasMouseCapture());
  // Five presses from the table, the press at (10, 10) and the move with the button held. Releases
  // and the move without the button add nothing.
  EXPECT_EQ(changes, 7);
}

TEST_F(ColorPickerTest, TheHueBarPicksTheHueFromItsTop) {
  MakePicker();
  ColorPickerPopup* popup = Open();
  // Five past the square's right edge, inside the bar.
  const int x = popup->GetSquareWidth() + 5;
  const int h = popup->GetHueBarHeight();
  struct TCase {
    int y;
    float hueFraction;
    uint32_t hueColor;
  };
  // The fraction is y / h, clamped. Fractions 0 and 1 are both red because the circle closes, so
  // only the fraction tells the two ends apart.
  const TCase cases[] = {{0, 0, 0x0000FF}, {h, 1, 0x0000FF}, {h / 2, 0.5f, 0xFFFF00}, {-5, 0, 0x0000FF},
                         {h + 50, 1, 0x0000FF}};
  for (const TCase& c : cases) {
    Pointer(popup, kEventLeftDown, x, c.y);
    EXPECT_FLOAT_EQ(popup->GetHueFraction(), c.hueFraction) << c.y;
    EXPECT_FLOAT_EQ(picker->GetHueFraction(), c.hueFraction) << c.y;
    EXPECT_EQ(popup->GetHueColor(), c.hueColor) << c.y;
    Pointer(popup, kEventLeftUp, x, c.y);
  }
  // Full saturation: the picker shows the hue.
  Pointer(popup, kEventLeftDown, popup->GetSquareWidth(), 0);
  Pointer(popup, kEventLeftUp, popup->GetSquareWidth(), 0);
  Pointer(popup, kEventLeftDown, x, h / 2);
  // The pointer is now over the square, but the drag belongs to the bar.
  Pointer(popup, kEventMouseMove, popup->GetSquareWidth() / 2, h / 2, true);
  EXPECT_FLOAT_EQ(picker->GetHueFraction(), 0.5f) << "a press on the bar picks the hue whatever x is";
  Pointer(popup, kEventLeftUp, x, h / 2);
  EXPECT_EQ(picker->GetColorValue(), 0xFFFF00u);
  EXPECT_EQ(popup->GetTextBox()->GetText(), "00ffff");
}

TEST_F(ColorPickerTest, APressThatEndsOverTheTextBoxStillEnds) {
  MakePicker();
  ColorPickerPopup* popup = Open();
  // Send takes screen positions and goes through the root, unlike Pointer, so the root's own
  // capture is tested as well.
  Send(kEventMouseMove, int(popup->GetX() + 10), int(popup->GetY() + 10));
  Send(kEventLeftDown, int(popup->GetX() + 10), int(popup->GetY() + 10));
  ASSERT_TRUE(popup->HasMouseCapture());
  // A point on the text box, a child that would receive the release itself if the capture did not
  // send it to the pop-up.
  const int textY = int(popup->GetY() + popup->GetTextBox()->GetY() + 5);
  Send(kEventMouseMove, int(popup->GetX() + 10), textY);
  Send(kEventLeftUp, int(popup->GetX() + 10), textY);
  EXPECT_FALSE(popup->HasMouseCapture());
  EXPECT_EQ(root->GetCapturedChild(), nullptr) << "the root routes the mouse again";
}

TEST_F(ColorPickerTest, TheSquareHueBarAndMarkersAreDrawn) {
  MakePicker();
  ColorPickerPopup* popup = Open();
  // At scale 1 the square is 200 by 200, so the value is 1 - 150 / 200.
  Pointer(popup, kEventLeftDown, 200, 150);  // saturation 1, value 0.25
  Pointer(popup, kEventLeftUp, 200, 150);
  Pointer(popup, kEventLeftDown, 205, 100);  // hue 0.5: cyan
  Pointer(popup, kEventLeftUp, 205, 100);
  const std::vector<TRecordedDraw> draws = DrawnAt(popup, 11, 13);
  // The square: six vertices of (x, y, tx, ty).
  const TRecordedDraw* square = nullptr;
  // Found by the kind of draw call; were there several, the last would be taken.
  for (const TRecordedDraw& d : draws) {
    if (d.call == TGraphicsCall::DrawTriangles) square = &d;
  }
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->count, 6);
  // Six vertices of four floats, four bytes each: 6 * 4 * 4.
  ASSERT_EQ(square->vertexBytes.size(), 96u);
  const std::vector<float> v = VertexFloats(*square);
  // Two triangles sharing the diagonal from top left to bottom right. The texture coordinates run
  // from 0 to 1 across the square, starting at its top left.
  const std::vector<float> want = {11,  13, 0, 0, 211, 13,  1, 0, 211, 213, 1, 1,
                                   11,  13, 0, 0, 211, 213, 1, 1, 11,  213, 0, 1};
  EXPECT_EQ(v, want);
  // The square gets the pure hue, cyan, and not the dark colour picked at value 0.25.
  EXPECT_EQ(UniformOf(*square, "color"), (std::vector<float>{0, 1, 1}));
  TMatrix4 projection;
  // The origin is at the top left with y growing downwards. The vertices already hold screen
  // positions, so the matrix must be the bare projection with no offset.
  MakeOrthoMatrix(0, float(kWidth), float(kHeight), 0, projection);
  const std::vector<float> mvp = UniformOf(*square, "mvp_mat");
  ASSERT_EQ(mvp.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(mvp[i], projection.m[i]) << i;

  // The background, then the six hue segments.
  const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(draws);
  // Only a lower bound, as other parts of the pop-up may fill shapes too; the background has to
  // come first, or it would cover them.
  ASSERT_GE(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, TRect(11, 13, 230, 230));
  EXPECT_EQ(fills[0].colour, FillColourOf(0xCCCCCC, 1.0f));
  const std::vector<ui_test::TDrawnGradient> bar = ui_test::Gradients(draws);
  ASSERT_EQ(bar.size(), 6u);
  const uint32_t stops[7] = {0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF};
  for (int k = 0; k < 6; ++k) {
    // 200 / 6 is truncated to 33, so the segments start at 13, 46, 79 and so on.
    EXPECT_EQ(bar[size_t(k)].rect, TRect(211, 13 + k * 33, 20, 33)) << k;
    // Segment k fades from stop k to stop k + 1, so neighbours meet in the same colour. The stops
    // carry no alpha, hence the opaque byte added here.
    EXPECT_EQ(bar[size_t(k)].top, stops[k] | 0xFF000000u) << k;
    EXPECT_EQ(bar[size_t(k)].bottom, stops[k + 1] | 0xFF000000u) << k;
  }
  // The square's marker (white below half value) and the hue's.
  const std::vector<ui_test::TDrawnShape> outlines = ui_test::Outlines(draws);
  ASSERT_EQ(outlines.size(), 2u);
  // Three by three around the picked point (200, 150), so it starts one before it on both axes.
  EXPECT_EQ(outlines[0].rect, TRect(11 + 200 - 1, 13 + 150 - 1, 3, 3));
  EXPECT_EQ(outlines[0].colour, (std::vector<float>{1, 1, 1, 1}));
  // One wider than the 20 of the bar on each side, and three high around y = 100.
  EXPECT_EQ(outlines[1].rect, TRect(11 + 200 - 1, 13 + 100 - 1, 22, 3));
  EXPECT_EQ(outlines[1].colour, (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(ColorPickerTest, AClickElsewhereClosesThePopupAndTheNextClickOpensItAgain) {
  MakePicker();
  auto* other = new Container("other");
  other->SetBounds(TRectF(400, 300, 100, 100));
  // On the screen the field covers 410 to 460 by 310 to 330, so the click at (420, 320) hits it.
  // The pop-up ends at x = 260, well clear of that.
  Component* field = ui_test::Made("field", 10, 10, 50, 20);
  other->AppendChild(field);
  root->AddComponent(other);
  ColorPickerPopup* popup = Open();
  ASSERT_TRUE(root->HasWindow(popup));
  Send(kEventMouseMove, 420, 320);
  Send(kEventLeftDown, 420, 320);
  EXPECT_FALSE(picker->IsPopupShown());
  EXPECT_FALSE(root->HasWindow(popup));
  EXPECT_EQ(picker->GetPopup(), popup) << "kept for the next opening";
  // Changed while the pop-up is closed: the next opening has to take over the new colour instead
  // of showing the old text.
  picker->SetColor(0x0000FF);
  Open();
  EXPECT_EQ(picker->GetPopup(), popup);
  EXPECT_TRUE(root->HasWindow(popup));
  EXPECT_EQ(popup->GetTextBox()->GetText(), "ff0000");
  EXPECT_FLOAT_EQ(popup->GetValue(), 1);
  // The same release that opens a closed pop-up must leave an open one alone.
  SendTo(picker, kEventLeftUp, 5, 5);
  EXPECT_TRUE(root->HasWindow(popup)) << "a release while it is shown opens nothing";
}

// The root going away with the pop-up shown leaves it to the picker, which
// deletes it once (run under the address sanitizer).
TEST_F(ColorPickerTest, AShownPopupIsDeletedOnceWhenTheProgramEnds) {
  MakePicker();
  Open();
  root.reset();  // the picker's window, and with it the picker, go too

  // A picker that outlives the root.
  root = std::make_unique<BaseContainer>();
  // The pop-up needs a root to open in, so a new one stands in for the root just deleted.
  root->Resize(kWidth, kHeight);
  auto* window = new Container("window");
  root->AddComponent(window);
  // Declared on the stack, so it is destroyed at the end of the test, after the root.
  ColorPicker outliving;
  window->AppendChild(&outliving);
  SendTo(&outliving, kEventLeftUp, 1, 1);
  ASSERT_TRUE(outliving.IsPopupShown());
  // Taken out before the root is reset, because the window deletes its children and this one was
  // not allocated with new. Clearing the parent then leaves no pointer to the window that is about
  // to go.
  window->RemoveChild(&outliving);
  outliving.SetParent(nullptr);
  root.reset();
  // The root has let go of the pop-up without deleting it, so the picker's destructor can delete
  // it when the test ends.
  EXPECT_EQ(outliving.GetPopup()->GetParent(), nullptr) << "left to the picker";
}

}  // namespace
