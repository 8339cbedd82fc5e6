// The widgets' shared pieces: the event kind tests, rectangles and points,
// the text background a text inherits from at most six components above it,
// line breaking, and the text caches a skin load makes every widget rebuild.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/WidgetBasics.h"

namespace {

using ui_test::TSkinnedPanel;
using ui_test::TTestEvent;
using ui_test::WidgetTest;

TEST(EventKindTest, EachTestAnswersForItsKinds) {
  using TTest = bool (Event::*)() const;
  struct TCase {
    const char* name;
    TTest test;
    std::set<int32_t> kinds;
  };
  const TCase cases[] = {
      {"IsButtonDown", &Event::IsButtonDown, {5, 7, 9}},
      {"IsButtonUp", &Event::IsButtonUp, {6, 8, 10}},
      {"IsMouseButtonEvent", &Event::IsMouseButtonEvent, {5, 6, 7, 8, 9, 10, 11, 12}},
      {"IsKeyboardEvent", &Event::IsKeyboardEvent, {2, 3, 4, 22}},
      {"IsMouseEvent", &Event::IsMouseEvent, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"IsKeyDown", &Event::IsKeyDown, {2}},
      {"IsLeftDown", &Event::IsLeftDown, {5}},
      {"IsLeftUp", &Event::IsLeftUp, {6}},
      {"IsRightDown", &Event::IsRightDown, {9}},
      {"IsDoubleClick", &Event::IsDoubleClick, {12}},
      {"IsMouseMove", &Event::IsMouseMove, {13}},
      {"IsMouseEnter", &Event::IsMouseEnter, {14}},
      {"IsMouseLeave", &Event::IsMouseLeave, {15}},
      {"IsKind11", &Event::IsKind11, {11}},
  };
  for (const TCase& c : cases) {
    for (int32_t kind = 0; kind <= 40; ++kind) {
      const Event event(kind);
      EXPECT_EQ((event.*c.test)(), c.kinds.count(kind) == 1) << c.name << " of kind " << kind;
    }
  }
  // A drag is a move with any button held.
  for (int held = 0; held < 8; ++held) {
    Event move(kEventMouseMove);
    move.left_down = (held & 1) != 0;
    move.middle_down = (held & 2) != 0;
    move.right_down = (held & 4) != 0;
    EXPECT_EQ(move.IsDragMove(), held != 0) << held;
    Event press(kEventLeftDown);
    press.left_down = true;
    EXPECT_FALSE(press.IsDragMove());
  }
}

TEST(WidgetGeometryTest, RectanglesCountTheirFarEdgesAndGrowToPoints) {
  const TRectF r(10, 20, 30, 40);
  struct TCase {
    TPointF point;
    bool inside;
  };
  const TCase cases[] = {{{10, 20}, true},  {{40, 60}, true},   {{40, 20}, true},  {{10, 60}, true},
                         {{40.5f, 30}, false}, {{9.9f, 30}, false}, {{20, 60.1f}, false}, {{25, 19}, false}};
  for (const TCase& c : cases) EXPECT_EQ(RectContains(r, c.point), c.inside) << c.point.x << "," << c.point.y;

  const TRectF grown = RectInflate(r, 2);
  EXPECT_EQ(grown.x, 8);
  EXPECT_EQ(grown.height, 44);
  const TRectF back = RectDeflate(grown, 2);
  EXPECT_EQ(back.x, r.x);
  EXPECT_EQ(back.width, r.width);

  // A point before the rectangle moves its edge and keeps its size; one
  // beyond it stretches it.
  TRectF extended = r;
  RectExtendTo(extended, 5, 70);
  EXPECT_EQ(extended.x, 5);
  EXPECT_EQ(extended.width, 30);
  EXPECT_EQ(extended.y, 20);
  EXPECT_EQ(extended.height, 50);

  EXPECT_TRUE(PointBefore(TPoint(1, 9), TPoint(2, 0)));
  EXPECT_TRUE(PointBefore(TPoint(2, 3), TPoint(2, 3)));
  EXPECT_FALSE(PointBefore(TPoint(2, 4), TPoint(2, 3)));
  TTestEvent e(kEventMouseMove, 7, -3);
  EXPECT_EQ(EventPosition(e).x, 7.0f);
  EXPECT_EQ(EventPosition(e).y, -3.0f);
}

TEST(ContainerAddingTest, AWidgetAddedAfterAllStaysBehindLaterChildren) {
  Container row("row");
  row.SetSizer(new AlignSizer(kSizerRow));
  auto* last = new Component("last");
  auto* first = new Component("first");
  auto* second = new Component("second");
  for (Component* c : {last, first, second}) c->SetMinSize(20, kUnsetSize);
  row.AddWidgetAfterAll(last);
  row.AddChildAtEnd(first);
  row.AddChildAtEnd(second);
  EXPECT_EQ(row.GetChildren(), (std::vector<Component*>{last, first, second}));
  row.Resize(100, 10);
  EXPECT_EQ(first->GetX(), 0.0f);
  EXPECT_EQ(second->GetX(), 20.0f);
  EXPECT_EQ(last->GetX(), 40.0f);
  // Without a row or column sizer the widgets only become children.
  Container bare("bare");
  auto* child = new Component("child");
  bare.AddChildAtEnd(child);
  EXPECT_EQ(child->GetParent(), &bare);
}

class WidgetBasicsTest : public WidgetTest {
 protected:
  // The "bg" uniform of the first text drawn.
  static std::vector<float> TextBackgroundOf(const std::vector<TRecordedDraw>& draws) {
    const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(draws);
    return texts.empty() ? std::vector<float>() : texts[0].background;
  }
  // The "bg" a text drawn over this background colour gets.
  std::vector<float> TextBackgroundFor(int colour) {
    const int kept = Font().GetSubpixelBackground();
    Font().SetSubpixelBackground(colour);
    std::vector<float> bg = TextBackgroundOf(Drawn([&] { Font().DrawString(0, 0, "x", 1.0f, nullptr, false, nullptr); }));
    Font().SetSubpixelBackground(kept);
    return bg;
  }
  // BufferUpload calls while fn runs.
  template <class F>
  int Uploads(F fn) {
    const size_t from = Device().Calls().size();
    fn();
    int n = 0;
    for (size_t i = from; i < Device().Calls().size(); ++i) n += Device().Calls()[i].call == TGraphicsCall::BufferUpload;
    return n;
  }
};

TEST_F(WidgetBasicsTest, ATextTakesItsBackgroundFromTheParentAndFiveMoreAncestors) {
  // far > a6 > a5 > a4 > a3 > a2 > parent > label: the parent and the five
  // above it are looked at, "far" is one too many.
  for (const char* coloured : {"far", "a6", "parent", "none"}) {
    LoadSkinCss(std::string(coloured) + " { background-color: #204060; }");
    auto* far = new TSkinnedPanel("far");
    Container* at = far;
    for (const char* name : {"a6", "a5", "a4", "a3", "a2", "parent"}) {
      auto* next = new TSkinnedPanel(name);
      at->AppendChild(next);
      at = next;
    }
    auto* label = new Label("Text");
    at->AppendChild(label);
    far->SetBounds(TRectF(0, 0, 200, 40));
    root->AddComponent(far);
    label->SetBounds(TRectF(0, 0, 200, 20));
    label->Layout();
    for (Component* c = label; c != nullptr; c = c->GetParent()) {
      if (CssSkinnedObject* s = SkinOf(c)) s->ApplyStyle();
    }

    Font().SetSubpixelBackground(0x0A0B0C);  // what an earlier text left
    const std::vector<float> bg = TextBackgroundOf(DrawnAt(label));
    const bool inherits = std::string(coloured) == "a6" || std::string(coloured) == "parent";
    EXPECT_EQ(bg, TextBackgroundFor(inherits ? 0x604020 : 0x0A0B0C)) << coloured;
    root->RemoveComponent(far);
    delete far;
  }
}

TEST_F(WidgetBasicsTest, ASkinLoadMakesEveryWidgetPrepareItsTextAgain) {
  LoadSkinCss("");
  Label* label = Placed(new Label("Label text"), 200, 20);
  label->Layout();
  Button* button = Placed(new Button("Button"), 100, 30, 0, 40, "other");
  for (Component* widget : {static_cast<Component*>(label), static_cast<Component*>(button)}) {
    EXPECT_GE(Uploads([&] { DrawnAt(widget); }), 1);
    EXPECT_EQ(Uploads([&] { DrawnAt(widget); }), 0) << "kept in the widget's cache slot";
  }
  // The load releases the font's glyph page too; the slots themselves are
  // emptied by it as well.
  Load(ui_test::kSansFontRule);
  for (Component* widget : {static_cast<Component*>(label), static_cast<Component*>(button)}) {
    EXPECT_GE(Uploads([&] { DrawnAt(widget); }), 1) << "prepared again after the load";
    EXPECT_EQ(Uploads([&] { DrawnAt(widget); }), 0);
  }
  InvalidateAllTextCacheSlots();
  for (Component* widget : {static_cast<Component*>(label), static_cast<Component*>(button)}) {
    EXPECT_GE(Uploads([&] { DrawnAt(widget); }), 1) << "every widget's slot is registered";
  }
}

TEST_F(WidgetBasicsTest, LinesBreakAtLineFeedsAndAtTheWidth) {
  LoadSkinCss("");
  const std::string text = "one two\nthree";
  using L = std::vector<TTextLine>;
  EXPECT_EQ(BreakTextLines(Font(), text, 10000, TLineWrap::AtWidth), (L{{0, 8}, {8, 5}}));
  EXPECT_EQ(BreakTextLines(Font(), "", 100, TLineWrap::AtWidth), L{});
  EXPECT_EQ(BreakTextLines(Font(), "a\n", 100, TLineWrap::AtWidth), (L{{0, 2}, {1, 0}}));
  EXPECT_EQ(BreakTextLines(Font(), std::string("a\0b", 3), 100, TLineWrap::AtWidth), (L{{0, 2}, {2, 1}}));
  // A width below one character still takes a character a line.
  EXPECT_EQ(BreakTextLines(Font(), "ab", -5, TLineWrap::AtWidth), (L{{0, 1}, {1, 1}}));
  // Without wrapping only line breaks count.
  EXPECT_EQ(BreakTextLines(Font(), "aaaa bbbb cccc", 1, TLineWrap::AtLineBreaksOnly), (L{{0, 14}}));
  // A character of several bytes stays whole.
  EXPECT_EQ(BreakTextLines(Font(), "\xC3\xA9\xC3\xA9", 1, TLineWrap::AtWidth), (L{{0, 2}, {2, 2}}));
}

}  // namespace
