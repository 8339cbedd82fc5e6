// Tests of the text scroll panes on the recording renderer: the Lua type's
// functions and fields, a destroyed pane, the shown list, layout with
// "<br/>" and fontless entries, clamping, the wheel, the buttons, paging
// and dragging the thumb, and a pane without content.
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "support/RendererTestSupport.h"

namespace lua_test {
namespace {

// rect (10, 10, 100, 50), padding 5: inner (15, 15, 90, 40). Entries: three
// lines, one without a usable font, one line after 4 pixels: 52 high.
constexpr char kThreeEntries[] = R"(
  pane = graphics.createTextScrollPane()
  pane.rect = {x = 10, y = 10, width = 100, height = 50}
  pane.padding = 5
  pane:addText(first, mono, 0xFFFFFF, 0, 0, "", {x = 0, y = 0})
  pane:addText(second, nofont, 0xFFFFFF, 0, 0, "", {x = 0, y = 0})
  pane:addText(third, mono, 0xFFFFFF, 0, 4, "", {x = 0, y = 0}, 2)
)";

class TextScrollPanes : public TPaneLuaTest {
 protected:
  TextScrollPanes() { Prepare(); }
  ~TextScrollPanes() override { Release(); }

  // The pane "pane" of kThreeEntries with its texts.
  void ThreeEntries() {
    Text("first", u"A<br/>B<br/>A");
    Text("second", u"AAAA");
    Text("third", u"B");
    Expect(kThreeEntries);
  }

  TRecordingRenderer m_renderer{TRecordingOptions(), TPoint(200, 200), TPoint(200, 200)};
};

TEST_F(TextScrollPanes, FieldsAndFunctions) {
  Text("first", u"AB");
  Expect(R"(
    pane = graphics.createTextScrollPane()
    for _, name in ipairs({"destroy", "show", "addText", "__index", "__newindex", "__gc"}) do
      assert(type(pane[name]) == "function", name)
    end
    assert(pane.scrollPosition == 0 and math.type(pane.scrollPosition) == "float")
    assert(pane.lineHeight == 0)
    assert(pane.unknown == nil and pane[1] == nil)
    pane.alwaysShowScrollbar = true
    pane.padding = 3.0
    pane.rect = {x = 1, y = 2, width = 30.7}
    pane.bg9R = {x = 4, y = 5, width = 6, height = 7}
    pane.scroll = "corpath:pictures/thumb.png"
    pane.padding = "4"
    pane.alwaysShowScrollbar = 1
    pane.unknown = 5
    pane.button = emptyObject
    pane:addText(first, mono, 255, 2, 3, "corpath:pictures\\mark.png", {x = 4}, 1)
    assert(pane.lineHeight == 12.0)
  )");
  TextScrollPane* pane = Pane("pane");
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->GetAlwaysShowScrollbar());
  EXPECT_EQ(pane->GetPadding(), 3);
  EXPECT_EQ(pane->Rect(), TRect(1, 2, 30, 0));  // reading stops at the missing key
  EXPECT_EQ(pane->BackgroundInsets(), TRect(4, 5, 6, 7));
  ASSERT_EQ(pane->GetEntries().size(), 1u);
  const TextScrollPaneEntry& entry = *pane->GetEntries()[0];
  EXPECT_EQ(entry.colour, 255);
  EXPECT_EQ(entry.indent, 2);
  EXPECT_EQ(entry.spacingBefore, 3);
  EXPECT_EQ(entry.pictureOffset, TPoint(4, 0));
  EXPECT_EQ(entry.alignment, kPaneAlignCentre);

  ExpectError("pane:addText(first, mono, 'red', 0, 0, '', {})", "number expected");
  ExpectError("pane:addText(first, 5, 0, 0, 0, '', {})", "expected");
  ExpectError("pane:addText(first, mono, 0, 0, 0, '', 7)", "index");
  ExpectError("pane.button = io.stdout", "expected");
  ExpectError("graphics.createTextScrollPane().show({})", "Corvantine.TextScrollPane expected");

  // A destroyed pane still checks its arguments and otherwise does nothing.
  Expect(R"(
    pane:destroy()
    assert(pane.scrollPosition == nil and pane.lineHeight == nil)
    assert(type(pane.show) == "function")
    pane.padding = 4
    pane:show()
    pane:destroy()
    pane:addText(first, mono, 0, 0, 0, "", {})
  )");
  EXPECT_EQ(Pane("pane"), nullptr);
  ExpectError("pane:addText(first, mono, 0, 0, nil, '', {})", "number expected");
}

TEST_F(TextScrollPanes, ShownOnceUntilDeleted) {
  Expect(R"(
    a = graphics.createTextScrollPane()
    b = graphics.createTextScrollPane()
    a:show(); a:show(); b:show()
  )");
  ASSERT_EQ(hooks.panes.size(), 2u);
  EXPECT_EQ(hooks.panes[0], Pane("a"));
  EXPECT_EQ(hooks.panes[1], Pane("b"));
  Expect("a:destroy()");
  ASSERT_EQ(hooks.panes.size(), 1u);
  EXPECT_EQ(hooks.panes[0], Pane("b"));
  // A pane no script holds leaves the screen at the next collection.
  Expect("b = nil");
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_TRUE(hooks.panes.empty());
}

TEST_F(TextScrollPanes, LayoutAndClamping) {
  ThreeEntries();
  TextScrollPane* pane = Pane("pane");
  ASSERT_NE(pane, nullptr);
  pane->Layout();
  const auto& entries = pane->GetEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]->lines, (std::vector<WString>{u"A", u"B", u"A"}));
  EXPECT_EQ(entries[0]->lineWidths, (std::vector<int32_t>{10, 10, 10}));
  EXPECT_TRUE(entries[1]->lines.empty());
  EXPECT_EQ(pane->GetContentHeight(), 36 + 4 + 12);
  // The end: content + 2 x padding - rect height = 12.
  Expect(R"(
    pane.scrollPosition = 99
    assert(pane.scrollPosition == 12.0 and math.type(pane.scrollPosition) == "float")
    pane.scrollPosition = -5
    assert(pane.scrollPosition == 0)
    assert(pane.lineHeight == 12)
  )");

  // Text shorter than the pane: nothing to scroll.
  Text("short", u"A");
  Expect(R"(
    small = graphics.createTextScrollPane()
    small:addText(short, mono, 0, 0, 0, "", {})
    small.rect = {x = 0, y = 0, width = 50, height = 50}
    small.scrollPosition = 5
    assert(small.scrollPosition == 0)
  )");
  // An entry added before the rect wraps to the rect of its first layout;
  // it keeps its lines afterwards.
  Text("words", u"AB AB AB");
  Expect(R"(
    late = graphics.createTextScrollPane()
    late:addText(words, mono, 0, 0, 0, "", {})
    late.rect = {x = 0, y = 0, width = 50, height = 100}
    late.scrollPosition = 0
    late.rect = {x = 0, y = 0, width = 200, height = 100}
  )");
  TextScrollPane* late = Pane("late");
  ASSERT_NE(late, nullptr);
  late->Layout();
  EXPECT_EQ(late->GetEntries()[0]->lines.size(), 3u);
}

TEST_F(TextScrollPanes, WheelButtonsPagingAndDragging) {
  Picture("thumb", 6, 10, TColor(0, 255, 0, 255));
  ThreeEntries();
  Expect("pane.scroll = thumb");
  TextScrollPane* pane = Pane("pane");
  ASSERT_NE(pane, nullptr);

  // Outside the pane nothing is taken.
  EXPECT_FALSE(pane->HandleMouseEvent(kPaneMouseWheelDown, TPoint(5, 5)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseWheelDown, TPoint(20, 20)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseWheelUp, TPoint(20, 20)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
  EXPECT_FALSE(pane->HandleMouseEvent(7, TPoint(20, 20)));

  // Track 40, content 52: the thumb is 30 long at offset 0, x 99 to 105.
  const TPaneScrollbar bar = pane->MeasureScrollbar(false);
  EXPECT_EQ(bar.track, 40);
  EXPECT_EQ(bar.thumbLength, 30);
  EXPECT_EQ(bar.thumbOffset, 0);
  // A click on the track below the thumb pages forward (by 39, clamped).
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(102, 50)));
  EXPECT_FALSE(pane->IsThumbHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseClick, TPoint(102, 50)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  // Thumb offset now (int)(12 / 52 x 40) = 9, limited to track - length = 10.
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseClick, TPoint(102, 16)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);

  // Dragging the thumb; leaving the pane keeps the drag going.
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(102, 20)));
  EXPECT_TRUE(pane->IsThumbHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseLeftDown, TPoint(102, 20)));
  EXPECT_TRUE(pane->IsDragging());
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(102, 28)));
  EXPECT_EQ(pane->GetScrollPosition(), 10);  // (int)(8 / 40 x 52)
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(300, 300)));
  EXPECT_EQ(pane->GetScrollPosition(), 12);
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseHoldReleased, TPoint(300, 300)));
  EXPECT_FALSE(pane->IsDragging());
  EXPECT_FALSE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(300, 300)));
  EXPECT_FALSE(pane->IsThumbHovered());
}

TEST_F(TextScrollPanes, UpAndDownButtons) {
  Text("first", u"A<br/>B<br/>A<br/>B<br/>A<br/>B");
  Picture("thumb", 6, 10, TColor(0, 255, 0, 255));
  Picture("up", 6, 5, TColor(255, 0, 0, 255));
  Picture("down", 6, 5, TColor(0, 0, 255, 255));
  Expect(R"(
    pane = graphics.createTextScrollPane()
    pane.rect = {x = 0, y = 0, width = 100, height = 40}
    pane.scrollUp = up
    pane.scrollDown = down
    pane.scroll = thumb
    pane:addText(first, mono, 0, 0, 0, "", {})
  )");
  TextScrollPane* pane = Pane("pane");
  ASSERT_NE(pane, nullptr);
  pane->ClampScrollPosition();
  // The button pictures load with the first draw.
  pane->Draw();
  const TPaneScrollbar bar = pane->MeasureScrollbar(false);
  EXPECT_EQ(bar.upHeight, 5);
  EXPECT_EQ(bar.downHeight, 5);
  EXPECT_EQ(bar.track, 30);
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(97, 38)));
  EXPECT_TRUE(pane->IsDownHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseClick, TPoint(97, 38)));
  EXPECT_EQ(pane->GetScrollPosition(), 32);  // 72 - 40: 3 x 12 clamped
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseMove, TPoint(97, 2)));
  EXPECT_TRUE(pane->IsUpHovered());
  EXPECT_TRUE(pane->HandleMouseEvent(kPaneMouseDoubleClick, TPoint(97, 2)));
  EXPECT_EQ(pane->GetScrollPosition(), 0);
}

TEST_F(TextScrollPanes, NoContentNoThumb) {
  Picture("thumb", 6, 10, TColor(0, 255, 0, 255));
  Expect(R"(
    pane = graphics.createTextScrollPane()
    pane.rect = {x = 0, y = 0, width = 100, height = 40}
    pane.scroll = thumb
    pane.alwaysShowScrollbar = true
    pane:addText(emptyObject, nofont, 0, 0, 0, "", {})
  )");
  TextScrollPane* pane = Pane("pane");
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->MeasureScrollbar(true).usable);
  pane->Draw();
  for (int kind : {kPaneMouseMove, kPaneMouseLeftDown, kPaneMouseMove, kPaneMouseClick, kPaneMouseWheelDown}) {
    EXPECT_TRUE(pane->HandleMouseEvent(kind, TPoint(97, 20)));
  }
  EXPECT_FALSE(pane->IsDragging());
  EXPECT_EQ(pane->GetScrollPosition(), 0);
}

}  // namespace
}  // namespace lua_test
