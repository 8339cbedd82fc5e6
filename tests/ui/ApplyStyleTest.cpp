// Styling widgets: the match made once under the root, paddings, records,
// text colours and fonts from the sheet; state changes with their 200 ms
// transitions, for a widget and for the items of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "base/Geometry.h"
#include "data/PlayerActive.h"
#include "media/fonts/SystemFonts.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/StyleFontCache.h"

namespace {

using ui_test::SkinTest;
using ui_test::TSkinnedBox;
using ui_test::TSkinnedPanel;

class ApplyStyleTest : public SkinTest {
 protected:
  // n state updates of the widget (or of an item).
  static void Update(CssSkinnedObject& w, TSkinState state, int n, int32_t item = kNoItem) {
    for (int i = 0; i < n; ++i) w.UpdateState(state, item);
  }
};

TEST_F(ApplyStyleTest, AWidgetIsStyledOnceWhenItSitsUnderTheRoot) {
  Load("box { padding: 1px 9px; padding-right: 2px; margin: 3px; margin-top: 4px; line-height: 15.7px; min-height: 7;"
       " background-image: linear-gradient(#000, #f00); color: #0f0; }"
       "title { padding-left: 5px; } box glyph { width: 3px; } box glyph:checked { width: 4px; }");
  auto* window = new Container("window");
  auto* box = new TSkinnedBox("box");
  window->AppendChild(box);
  box->ApplyStyle();
  EXPECT_EQ(box->GetMatch(), nullptr);  // not under the root yet
  EXPECT_EQ(box->GetComponent(), box);
  box->SetStyleName("title");
  root->AddComponent(window);
  box->Layout();  // styles a skinned component
  ASSERT_NE(box->GetMatch(), nullptr);
  EXPECT_EQ(box->GetPaddings().left, 5.0f);  // the extra style name's rules come last
  EXPECT_EQ(box->GetPaddings().right, 2.0f);
  EXPECT_EQ(box->GetPaddings().top, 1.0f);
  EXPECT_EQ(box->GetMargins().top, 4.0f);
  EXPECT_EQ(box->GetMargins().left, 3.0f);
  EXPECT_EQ(box->GetLineHeight(), 15);
  EXPECT_EQ(box->GetStyleMinHeight(), 7);
  EXPECT_EQ(box->GetTextBackground(), 0xFE00007Fu);
  EXPECT_EQ(box->GetTextColor(), 0x00FF00u);
  EXPECT_EQ(box->GetDisabledTextColor(), 0x00FF00u);
  EXPECT_EQ(box->GetGlyphStyle().width, 3);
  EXPECT_EQ(box->GetGlyphCheckedStyle().width, 4);
  EXPECT_EQ(box->GetFont(), &SkinDefaultFont());  // no family and no size

  // Styled once: a changed sheet does not restyle it; ReapplyStyle keeps the
  // match and only resets the colours and the font.
  const CssMatchResult* match = box->GetMatch();
  box->ReapplyStyle();
  EXPECT_EQ(box->GetMatch(), match);
  EXPECT_EQ(box->GetTextBackground(), kUnsetColor);
  EXPECT_EQ(box->GetTextColor(), uint32_t(SkinDefaultFont().GetTextColour()));
}

TEST_F(ApplyStyleTest, TheStateSelectsTheLook) {
  Load("button { background-color: #111; }"
       "button:hover { background-color: #222; color: #fff; }"
       "button:disabled { background-color: #333; }"
       "button:down { background-color: #444; }"
       "button:active { border-top: 1px solid #555; }");
  TSkinnedBox* button = Styled(new TSkinnedBox("button"));
  struct TCase {
    TSkinState state;
    uint32_t background;
    uint32_t color;
  };
  const TCase cases[] = {
      {TSkinState::Normal, 0xFF111111u, kUnsetColor},
      {TSkinState::Hovered, 0xFF222222u, 0xFFFFFFu},
      {TSkinState::Disabled | TSkinState::Hovered, 0xFF333333u, kUnsetColor},  // disabled hides hover
      {TSkinState::Pressed | TSkinState::Hovered, 0xFF444444u, 0xFFFFFFu},     // down over hover
      {TSkinState::Pressed | TSkinState::Disabled, 0xFF444444u, kUnsetColor},
  };
  for (const TCase& c : cases) {
    Update(*button, c.state, 13);
    EXPECT_EQ(button->GetStyle().background_color, c.background) << FlagBits(c.state);
    EXPECT_EQ(button->GetStyle().color, c.color) << FlagBits(c.state);
    EXPECT_EQ(button->GetStateFlags(), FlagBits(c.state));
    EXPECT_TRUE(button->GetTransitions().empty());
  }
  Update(*button, TSkinState::Active, 13);
  EXPECT_EQ(button->GetStyle().border_top_color, 0xFF555555u);
}

TEST_F(ApplyStyleTest, AHoverColourFadesInOverThirteenDrawsAndBackFromWhereItIs) {
  Load("button { background-color: #000; } button:hover { background-color: #fff; }");
  TSkinnedBox* button = Styled(new TSkinnedBox("button"));
  button->UpdateState(TSkinState::Normal);  // the state the record already shows: nothing to fade
  EXPECT_TRUE(button->GetTransitions().empty());
  button->UpdateState(TSkinState::Hovered);
  ASSERT_EQ(button->GetTransitions().size(), 1u);
  EXPECT_EQ(button->GetTransitions()[0].kind, uint32_t(kCssBackgroundColor));
  Update(*button, TSkinState::Hovered, 11);
  EXPECT_NE(button->GetStyle().background_color, 0xFFFFFFFFu);
  ASSERT_EQ(button->GetTransitions().size(), 1u);
  button->UpdateState(TSkinState::Hovered);  // the 13th
  EXPECT_EQ(button->GetStyle().background_color, 0xFFFFFFFFu);
  EXPECT_TRUE(button->GetTransitions().empty());

  // Leaving after 6 draws starts from the blended colour.
  Update(*button, TSkinState::Normal, 13);
  Update(*button, TSkinState::Hovered, 6);
  const uint32_t halfway = button->GetStyle().background_color;
  EXPECT_EQ(halfway, BlendColor(0xFF000000u, 0xFFFFFFFFu, 1 - (1 - 96.0f / 200) * (1 - 96.0f / 200)));
  button->UpdateState(TSkinState::Normal);
  ASSERT_EQ(button->GetTransitions().size(), 1u);
  EXPECT_EQ(button->GetTransitions()[0].from_color, halfway);
  EXPECT_EQ(button->GetTransitions()[0].to_color, 0xFF000000u);
}

TEST_F(ApplyStyleTest, TransitionsOfGradientsOpacityAndBorders) {
  Load("a { background-image: linear-gradient(#000, #000); opacity: 1; border-bottom: 1px solid #fff; }"
       "a:hover { background-image: linear-gradient(#fff, #fff); opacity: 0.5; border-bottom: 3px; }"
       "b { color: #fff; } b:hover { background-image: linear-gradient(#fff, #fff); border-top: 1px solid #f00; }");
  TSkinnedBox* a = Styled(new TSkinnedBox("a"));
  a->UpdateState(TSkinState::Normal);
  a->UpdateState(TSkinState::Hovered);
  std::vector<uint32_t> kinds;
  for (const StyleTransition& t : a->GetTransitions()) kinds.push_back(t.kind);
  // The bottom border's colour goes (it fades out), the gradient, opacity and width blend.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kCssBorderBottom, kTransitionGradient, kCssOpacity,
                                          kTransitionBorderBottomWidth}));
  EXPECT_EQ(a->GetTransitions()[0].to_color, 0x00FFFFFFu);
  Update(*a, TSkinState::Hovered, 12);
  EXPECT_EQ(a->GetStyle().gradient[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(a->GetStyle().opacity, 0.5f);
  EXPECT_EQ(a->GetStyle().border_bottom_width, 3.0f);
  EXPECT_EQ(a->GetStyle().border_bottom_color, kUnsetColor);

  // A gradient that appears changes at once; a border colour that appears
  // fades in from itself without alpha.
  TSkinnedBox* b = Styled(new TSkinnedBox("b"));
  b->UpdateState(TSkinState::Normal);
  b->UpdateState(TSkinState::Hovered);
  ASSERT_EQ(b->GetTransitions().size(), 1u);
  EXPECT_EQ(b->GetTransitions()[0].kind, uint32_t(kCssBorderTop));
  EXPECT_EQ(b->GetTransitions()[0].from_color, 0x000000FFu);
  EXPECT_EQ(b->GetStyle().gradient.size(), 2u);
  EXPECT_LT(b->GetStyle().border_top_color >> 24, 0x30u);
}

TEST_F(ApplyStyleTest, AWidgetFirstDrawnDisabledFadesIntoThatLook) {
  Load("button { background-color: #000; } button:disabled { background-color: #fff; }");
  TSkinnedBox* button = Styled(new TSkinnedBox("button"));
  button->DrawSkin(TRectF(0, 0, 4, 4), TSkinState::Disabled);
  EXPECT_EQ(button->GetTransitions().size(), 1u);
  EXPECT_NE(button->GetStyle().background_color, 0xFFFFFFFFu);
}

TEST_F(ApplyStyleTest, AColourOnlyInTheDisabledRulesIsTheDisabledTextColour) {
  Load("label:disabled { color: #f00; } title { color: #0f0; } title:disabled { color: #00f; }");
  TSkinnedBox* label = Styled(new TSkinnedBox("label"));
  EXPECT_EQ(label->GetDisabledTextColor(), 0x0000FFu);
  EXPECT_EQ(label->GetTextColor(), kUnsetColor);
  TSkinnedBox* title = Styled(new TSkinnedBox("title"));
  EXPECT_EQ(title->GetTextColor(), 0x00FF00u);
  EXPECT_EQ(title->GetDisabledTextColor(), 0xFF0000u);
}

TEST_F(ApplyStyleTest, WidgetsOfOneFamilyAndSizeShareAFont) {
  Load("a { font-family: DINPro-Light; font-size: 14px; } b { font-family: DINPro-Light; font-size: 14px; }"
       "c { font-family: DINPro-Light; font-size: 15px; opacity: 0.5; } d { font-size: 13px; }"
       "e { font-family: DINPro-Light; }");
  TSkinnedBox* a = Styled(new TSkinnedBox("a"));
  TSkinnedBox* b = Styled(new TSkinnedBox("b"));
  TSkinnedBox* c = Styled(new TSkinnedBox("c"));
  TSkinnedBox* d = Styled(new TSkinnedBox("d"));
  TSkinnedBox* e = Styled(new TSkinnedBox("e"));
  EXPECT_EQ(a->GetFont(), b->GetFont());
  EXPECT_NE(a->GetFont(), c->GetFont());
  EXPECT_EQ(StyleFontCount(), 4);
  EXPECT_EQ(FindStyleFont("DINPro-Light;" + WStringToUtf8(FormatWString(u"%f", 14.0))), a->GetFont());
  EXPECT_EQ(a->GetFont()->GetFontPath(), FindSystemFontFile("DINPro-Light"));
  EXPECT_EQ(a->GetFont()->GetSize(), 14);
  EXPECT_TRUE(a->GetFont()->IsSubpixel());
  EXPECT_TRUE(a->GetFont()->IsFixedMetrics());
  EXPECT_EQ(c->GetFont()->GetAlpha(), 0.5f);
  // A size alone is Arial at that size, keyed ";" and the size.
  EXPECT_EQ(FindStyleFont(";" + WStringToUtf8(FormatWString(u"%f", 13.0))), d->GetFont());
  EXPECT_EQ(d->GetFont()->GetFontPath(), FindSystemFontFile("Arial"));
  EXPECT_EQ(d->GetFont()->GetSize(), 13);
  // A family alone is keyed with the unset size and loaded at 12.
  EXPECT_EQ(FindStyleFont("DINPro-Light;" + WStringToUtf8(FormatWString(u"%f", -1.0))), e->GetFont());
  EXPECT_EQ(e->GetFont()->GetSize(), 12);
}

TEST_F(ApplyStyleTest, ADINProFaceGetsItsCompanionOutsideThePlayer) {
  CopyFont("DINPro-Light.ttf");
  CopyFont("DINPro-Medium.ttf");
  Load("a { font-family: DINPro-Light.ttf; font-size: 10px; } b { font-family: DINPro-Light.ttf; font-size: 11px; }");
  TSkinnedBox* a = Styled(new TSkinnedBox("a"));
  EXPECT_EQ(a->GetFont()->GetFontPath(), Folder() + "DINPro-Light.ttf");
  ASSERT_NE(a->GetFont()->GetAlternateFont(), nullptr);
  EXPECT_EQ(a->GetFont()->GetAlternateFont()->GetFontPath(), Folder() + "DINPro-Medium.ttf");
  SetPlayerActive(true);
  TSkinnedBox* b = Styled(new TSkinnedBox("b"));
  SetPlayerActive(false);
  EXPECT_EQ(b->GetFont()->GetAlternateFont(), nullptr);
}

TEST_F(ApplyStyleTest, ItemsKeepTheirOwnStatesAndTransitions) {
  Load("item { background-color: #000; } item:hover { background-color: #fff; }");
  TSkinnedPanel* list = Styled(new TSkinnedPanel("item"));
  Update(*list, TSkinState::Hovered, 3, 0);
  list->UpdateState(TSkinState::Normal, 1);
  list->UpdateState(TSkinState::Hovered, 2);
  ASSERT_NE(list->GetItemTransitions(0), nullptr);
  EXPECT_EQ(list->GetItemTransitions(0)->at(0).elapsed, 48);
  EXPECT_EQ(list->GetItemTransitions(1), nullptr);  // no change, no list
  ASSERT_NE(list->GetItemTransitions(2), nullptr);
  EXPECT_EQ(list->GetItemTransitions(2)->at(0).elapsed, 16);

  // Item 1 leaves the shared record at its look; item 2 takes its own back
  // first, and its drawing leaves the record at its end values.
  list->DrawSkin(TRectF(0, 0, 4, 4), TSkinState::Normal, 1);
  EXPECT_EQ(list->GetStyle().background_color, 0xFF000000u);
  list->DrawSkin(TRectF(0, 0, 4, 4), TSkinState::Hovered, 2);
  EXPECT_EQ(list->GetStyle().background_color, 0xFFFFFFFFu);
  EXPECT_EQ(list->GetItemTransitions(2)->at(0).elapsed, 32);
  EXPECT_EQ(list->GetStateFlags(), FlagBits(TSkinState::Hovered));
  // Leaving item 0 halfway starts from its blended colour, not the record's.
  list->UpdateState(TSkinState::Normal, 0);
  const StyleTransition& back = list->GetItemTransitions(0)->at(0);
  EXPECT_EQ(back.from_color, BlendColor(0xFF000000u, 0xFFFFFFFFu, 1 - (1 - 48.0f / 200) * (1 - 48.0f / 200)));
  Update(*list, TSkinState::Normal, 12, 0);
  EXPECT_EQ(list->GetItemTransitions(0), nullptr);  // finished lists go
}

}  // namespace
