// Tests of the Lua type "Corvantine.TextScrollPane" on the game control of a
// game built in memory: its functions and fields, a destroyed pane, the
// shown list, the clamped scroll position, and a pane without a game
// control. (The widget itself is tested in tests/ui.)
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "lua/api/LuaSystemTables.h"
#include "media/fonts/TFontManager.h"
#include "support/RendererTestSupport.h"
#include "ui/PaneTestSupport.h"
#include "ui/widgets/TextScrollPane.h"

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

// The panes' fonts are the game control's; "mono" and "nofont" are globals.
class LuaTextScrollPane : public TSystemLuaTest {
 protected:
  LuaTextScrollPane() {
    lua_getglobal(L, "graphics");
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
    }
    lua_pushcfunction(L, GraphicsCreateTextScrollPane);
    lua_setfield(L, -2, "createTextScrollPane");
    lua_setglobal(L, "graphics");
    m_panes->Prepare(*control->GetFontManager());
    SetLuaGlobalObject("mono", m_panes->mono);
    SetLuaGlobalObject("nofont", m_panes->nofont);
  }
  // The texts' hooks are put back before the game control clears its own;
  // the panes with their pictures and the fonts go before the renderer.
  ~LuaTextScrollPane() override {
    m_panes.reset();
    DeleteControl();
    CloseLuaState();
  }

  // A Texts object with this current-language text, as the global.
  TCorObjRef Text(const char* global, const WString& text) {
    TCorObjRef object = m_panes->Text(text);
    SetLuaGlobalObject(global, object);
    return object;
  }

  // The pane of the userdata in the global, or null.
  TextScrollPane* Pane(const char* global) {
    lua_getglobal(L, global);
    auto** slot = static_cast<TextScrollPane**>(luaL_testudata(L, -1, "Corvantine.TextScrollPane"));
    lua_pop(L, 1);
    return slot != nullptr ? *slot : nullptr;
  }

  TRecordingRenderer m_renderer{TRecordingOptions(), TPoint(200, 200), TPoint(200, 200)};
  std::unique_ptr<pane_test::TPaneWorld> m_panes = std::make_unique<pane_test::TPaneWorld>(game);
};

TEST_F(LuaTextScrollPane, FieldsAndFunctions) {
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
  // A rect whose metamethod raises: its error, and the rect as it was.
  ExpectError("pane.rect = setmetatable({x = 8, y = 9}, {__index = function(t, k) error('no ' .. k) end})",
              "no width");
  EXPECT_EQ(pane->Rect(), TRect(1, 2, 30, 0));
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

TEST_F(LuaTextScrollPane, ShownOnceUntilDeleted) {
  const std::vector<TextScrollPane*>& panes = control->GetTextScrollPanes();
  Expect(R"(
    a = graphics.createTextScrollPane()
    b = graphics.createTextScrollPane()
    a:show(); a:show(); b:show()
  )");
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0], Pane("a"));
  EXPECT_EQ(panes[1], Pane("b"));
  Expect("a:destroy()");
  ASSERT_EQ(panes.size(), 1u);
  EXPECT_EQ(panes[0], Pane("b"));
  // A pane no script holds leaves the screen at the next collection.
  Expect("b = nil");
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_TRUE(panes.empty());
}

TEST_F(LuaTextScrollPane, TheScrollPositionIsClamped) {
  Text("first", u"A<br/>B<br/>A");
  Text("second", u"AAAA");
  Text("third", u"B");
  Expect(kThreeEntries);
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
}

// Without a game control the pane has no fonts and is never shown.
TEST_F(LuaTextScrollPane, WithoutGameControlNoFontsAndNotShown) {
  Text("first", u"AB");
  m_panes.reset();  // its texts' hooks first, as at the end
  DeleteControl();
  Expect(R"(
    pane = graphics.createTextScrollPane()
    pane:addText(first, mono, 0, 0, 0, "", {})
    pane:show()
    assert(pane.lineHeight == 0)
    pane:destroy()
  )");
}

}  // namespace
}  // namespace lua_test
