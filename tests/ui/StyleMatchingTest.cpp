// Style matching: selectors against style paths, the cascade into the lists
// of a match, the glyph lists, the collections the skin loader reads (and
// their cache), the selector-text queries and the printed rules of a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "ui/skin/CssStyleSheet.h"

namespace {

using ui_test::TSkinnedBox;

CssPath PathOf(std::initializer_list<const char*> names) {
  CssPath path;
  for (const char* name : names) {
    CssPathPart part;
    part.element = name;
    path.push_back(part);
  }
  return path;
}

// The values' first colours of a list, for comparing which declarations won.
std::vector<uint32_t> ColoursOf(const std::vector<const CssDeclaration*>& list) {
  std::vector<uint32_t> out;
  for (const CssDeclaration* d : list) out.push_back(d->values.empty() ? 0 : d->values.back().color);
  return out;
}

class StyleMatchingTest : public ::testing::Test {
 protected:
  std::unique_ptr<CssMatchResult> Match(const std::string& css, const CssPath& path) {
    sheet.Clear();
    sheet.ParseSkinCss(css);
    return std::unique_ptr<CssMatchResult>(sheet.ResolveMatch(path));
  }
  CssSelector SelectorOf(const std::string& text) {
    CssStyleSheet one;
    one.ParseSkinCss(text + " { top: 1; }");
    return one.GetRules().at(0).selectors.at(0);
  }

  CssStyleSheet sheet;
};

TEST_F(StyleMatchingTest, SelectorsMatchInOrderAndEndAtTheWidget) {
  struct TCase {
    const char* selector;
    CssPath path;
    bool match;
    bool ignoringState;
  };
  const TCase cases[] = {
      {"dialog label", PathOf({"basecontainer", "dialog", "panel", "label"}), true, true},
      {"label", PathOf({"basecontainer", "label", "label"}), false, false},  // no button in a button
      {"label", PathOf({"basecontainer", "dialog", "label"}), true, true},
      {"dialog", PathOf({"basecontainer", "dialog", "label"}), false, false},
      {"panel dialog", PathOf({"basecontainer", "dialog", "panel"}), false, false},
      {"label:hover", PathOf({"basecontainer", "label"}), false, true},
      {"checkbox glyph", PathOf({"basecontainer", "checkbox"}), false, true},
      {"checkbox glyph2", PathOf({"basecontainer", "checkbox"}), false, true},
      {"dialog glyph", PathOf({"basecontainer", "checkbox"}), false, false},
      {"basecontainer", PathOf({"basecontainer"}), true, true},
  };
  for (const TCase& c : cases) {
    const CssSelector selector = SelectorOf(c.selector);
    EXPECT_EQ(CssStyleSheet::MatchPath(c.path, selector), c.match) << c.selector;
    EXPECT_EQ(CssStyleSheet::MatchPathIgnoringState(c.path, selector), c.ignoringState) << c.selector;
  }
  EXPECT_FALSE(CssStyleSheet::MatchPath(CssPath(), SelectorOf("a")));
}

TEST_F(StyleMatchingTest, AStateRuleBeforeAStatelessOneLosesAndAfterItWins) {
  const CssPath button = PathOf({"basecontainer", "button"});
  auto before = Match("button:hover { color: #f00; } button { color: #0f0; }", button);
  EXPECT_EQ(ColoursOf(before->base), (std::vector<uint32_t>{0xFF00FF00u}));
  EXPECT_TRUE(before->hover.empty());  // overridden, then dropped as base's own
  auto after = Match("button { color: #0f0; } button:hover { color: #f00; }", button);
  EXPECT_EQ(ColoursOf(after->base), (std::vector<uint32_t>{0xFF00FF00u}));
  EXPECT_EQ(ColoursOf(after->hover), (std::vector<uint32_t>{0xFF0000FFu}));
  // Each state has its list; a later rule replaces an earlier one property by property.
  auto states = Match(
      "button:down { color: #001; } button:disabled { color: #002; } button:active { color: #003; }"
      "button { color: #004; top: 1; } dialog button { color: #005; }",
      PathOf({"basecontainer", "dialog", "button"}));
  EXPECT_EQ(ColoursOf(states->base), (std::vector<uint32_t>{0xFF550000u, 0}));
  EXPECT_TRUE(states->down.empty());
  auto kept = Match("button { color: #004; } button:down { color: #001; } button:disabled { color: #002; }"
                    "button:active { color: #003; }",
                    PathOf({"basecontainer", "button"}));
  EXPECT_EQ(ColoursOf(kept->down), (std::vector<uint32_t>{0xFF110000u}));
  EXPECT_EQ(ColoursOf(kept->disabled), (std::vector<uint32_t>{0xFF220000u}));
  EXPECT_EQ(ColoursOf(kept->active), (std::vector<uint32_t>{0xFF330000u}));
}

TEST_F(StyleMatchingTest, UniversalRulesGoToTheBaseList) {
  auto match = Match("*:hover { color: #f00; } * label { top: 1; } dialog * { left: 2; }",
                     PathOf({"basecontainer", "dialog", "label"}));
  ASSERT_EQ(match->base.size(), 2u);
  EXPECT_EQ(match->base[0]->kind, kCssColor);
  EXPECT_EQ(match->base[1]->kind, kCssTop);  // filed under label, begins with "*"
  EXPECT_TRUE(match->hover.empty());
}

TEST_F(StyleMatchingTest, GlyphRulesFillTheGlyphLists) {
  const CssPath checkbox = PathOf({"basecontainer", "checkbox"});
  auto checked = Match("checkbox glyph:checked { width: 4px; } checkbox glyph { width: 5px; }", checkbox);
  ASSERT_EQ(checked->glyph_checked.size(), 1u);
  EXPECT_EQ(checked->glyph_checked[0]->values[0].number, 4.0);
  ASSERT_EQ(checked->glyph.size(), 1u);
  EXPECT_EQ(checked->glyph[0]->values[0].number, 5.0);
  EXPECT_TRUE(checked->base.empty());
  // "tab glyph2" is filed under glyph2: a tab never sees it.
  auto tab = Match("tab glyph2 { width: 6px; }", PathOf({"basecontainer", "tab"}));
  EXPECT_TRUE(tab->glyph2.empty());
  auto own = Match("tab glyph2 { width: 6px; }", PathOf({"basecontainer", "tab", "glyph2"}));
  EXPECT_EQ(own->glyph2.size(), 1u);
}

TEST_F(StyleMatchingTest, UnknownPropertiesAreNeverMerged) {
  auto match = Match("label { foo: 1; foo: 2; } label { foo: 3; }", PathOf({"basecontainer", "label"}));
  EXPECT_EQ(match->base.size(), 3u);
  EXPECT_TRUE(Match("", PathOf({"basecontainer", "label"}))->base.empty());
  EXPECT_TRUE(Match("label { top: 1; }", CssPath())->base.empty());
}

TEST_F(StyleMatchingTest, PathsAreEqualPartByPart) {
  CssPath hovered = PathOf({"a", "b"});
  hovered[1].state = kCssHover;
  EXPECT_TRUE(PathEquals(hovered, PathOf({"a", "b"})));  // b's state 0 matches any
  EXPECT_FALSE(PathEquals(PathOf({"a", "b"}), hovered));
  EXPECT_FALSE(PathEquals(PathOf({"a"}), PathOf({"a", "b"})));
  CssPath classed = PathOf({"a"});
  classed[0].class_name = "x";
  EXPECT_FALSE(PathEquals(classed, PathOf({"a"})));
}

TEST_F(StyleMatchingTest, CollectedDeclarationsAreCachedByTheirPath) {
  sheet.ParseSkinCss("script { keyword: #f00; color: #111; } script { color: #222; } scroll { color: #333; }"
                     "* { top: 1; }");
  const std::vector<CssDeclaration>& script = sheet.CollectDeclarations(PathOf({"script"}));
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[0].kind, kCssTop);
  EXPECT_EQ(script[2].values[0].color, 0xFF222222u);
  EXPECT_EQ(&sheet.CollectDeclarations(PathOf({"script"})), &script);
  // "scroll" hashes as "script" does (same length, same first two letters):
  // it still gets its own declarations.
  ASSERT_EQ(CssStyleSheet::PathHash(PathOf({"scroll"})), CssStyleSheet::PathHash(PathOf({"script"})));
  const std::vector<CssDeclaration>& scroll = sheet.CollectDeclarations(PathOf({"scroll"}));
  ASSERT_EQ(scroll.size(), 2u);
  EXPECT_EQ(scroll[1].values[0].color, 0xFF333333u);
  EXPECT_EQ(sheet.CollectDeclarations(PathOf({"script"}))[2].values[0].color, 0xFF222222u);
  // A new sheet collects anew.
  sheet.Clear();
  sheet.ParseSkinCss("script { color: #444; }");
  const std::vector<CssDeclaration>& fresh = sheet.CollectDeclarations(PathOf({"script"}));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].values[0].color, 0xFF444444u);
}

TEST_F(StyleMatchingTest, SelectorTextsFindTheirRules) {
  sheet.ParseSkinCss("checkbox glyph:checked { width: 4px; color: #111; } checkbox glyph { width: 5px; }"
                     "button { color: #222; top: 1; } button:hover { color: #333; }");
  const std::vector<CssDeclaration>& checked = sheet.FindSelectorDeclarations(" checkbox  glyph:checked ");
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_EQ(checked[0].values[0].number, 5.0);  // the state-less glyph rule matches too, and comes later
  const std::vector<CssDeclaration>& hover = sheet.FindSelectorDeclarations("button", "button:hover");
  ASSERT_EQ(hover.size(), 2u);
  EXPECT_EQ(hover[0].values[0].color, 0xFF333333u);
  EXPECT_EQ(sheet.FindSelectorDeclarations("button > x").size(), 2u);  // stops at ">"
  EXPECT_TRUE(sheet.FindSelectorDeclarations("").empty());
}

TEST_F(StyleMatchingTest, ExtraStyleNamesAddTheirRules) {
  sheet.ParseSkinCss(
      "title { color: #f00; } dialog title { top: 2; } other title { left: 3; } title glyph { bottom: 4; }");
  CssPath path = PathOf({"basecontainer", "dialog", "label"});
  std::vector<const CssDeclaration*> list;
  sheet.AddStyleNameRules(list, path, "title");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->kind, kCssTop);
  EXPECT_EQ(path[2].element, "label");
  std::vector<CssDeclaration> copies;
  CssPath glyph = PathOf({"basecontainer", "label", "glyph"});
  sheet.AddStyleNameRules(copies, glyph, "title");  // the part before a glyph takes the name
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].kind, kCssBottom);
  EXPECT_EQ(glyph[1].element, "label");
}

TEST_F(StyleMatchingTest, MatchingRulesPrintAsSheetText) {
  sheet.ParseSkinCss("* { top: 1px; } label:hover { color: #a1b2c3; } dialog label { left: 2px; color: #fff; }");
  EXPECT_EQ(sheet.GetMatchingCss(PathOf({"basecontainer", "dialog", "label"})),
            "* {\ntop: 1px;\n}\n"
            "dialog label \n{\n  left: 2px;\n  color: #ffffffff;\n}\n");
}

class SkinnedMatchingTest : public ui_test::UiTest {};

TEST_F(SkinnedMatchingTest, AWidgetPrintsItsRulesOnceUnderTheRoot) {
  g_styleSheet.ParseSkinCss("window box { top: 3px; }");
  TSkinnedBox alone("box");
  EXPECT_EQ(alone.GetMatchingCss(), "");
  auto* window = new Container("window");
  auto* box = new TSkinnedBox("box");
  window->AppendChild(box);
  EXPECT_EQ(box->GetMatchingCss(), "");
  root->AddComponent(window);
  EXPECT_EQ(box->GetMatchingCss(), "window box \n{\n  top: 3px;\n}\n");
}

}  // namespace
