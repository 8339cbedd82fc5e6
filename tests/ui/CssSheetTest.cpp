// The skin style sheet's text: rules, selectors, declarations and values as
// parsed, shorthands, the rule index, the name tables and the printers, and
// texts that are not part of the format (the scan always ends, keeps what
// it read, and stays linear).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/skin/CssStyleSheet.h"

namespace {

// Holds the two fields of a path part that these tests compare. The defaulted equality lets whole
// vectors go through EXPECT_EQ. A part's class name is not copied, so a wrong class name would go
// unnoticed here.
struct TPart {
  std::string element;
  int32_t state;
  bool operator==(const TPart&) const = default;
};

// Keeps the order of the path, outermost element first: "dialog label" gives dialog, then label.
std::vector<TPart> PartsOf(const CssSelector& selector) {
  std::vector<TPart> out;
  for (const CssPathPart& p : selector.parts) out.push_back({p.element, p.state});
  return out;
}

// Keeps the order in which the parser stored the declarations. That order is part of what the
// tests check, because shorthands expand in a fixed sequence and the background shorthand stores
// its values back to front.
std::vector<int32_t> KindsOf(const CssRule& rule) {
  std::vector<int32_t> out;
  for (const CssDeclaration& d : rule.declarations) out.push_back(d.kind);
  return out;
}

class CssSheetTest : public ::testing::Test {
 protected:
  // The reference leads to the rules of the fixture's own sheet, so it is not a snapshot that
  // outlives another parse. Tests that need a second text create a separate CssStyleSheet, whose
  // rule indexes start at 0 again.
  const std::vector<CssRule>& Parse(const std::string& text) {
    sheet.ParseSkinCss(text);
    return sheet.GetRules();
  }
  std::vector<int32_t> Filed(const std::string& element) { return sheet.RulesFiledUnder(element); }

  CssStyleSheet sheet;
};

TEST_F(CssSheetTest, ASelectorListFilesOneRuleUnderEachSelector) {
  const auto& rules = Parse("button, label:hover { padding: 2px; }");
  ASSERT_EQ(rules.size(), 1u);
  ASSERT_EQ(rules[0].selectors.size(), 2u);
  EXPECT_EQ(PartsOf(rules[0].selectors[0]), (std::vector<TPart>{{"button", kCssNoState}}));
  EXPECT_EQ(PartsOf(rules[0].selectors[1]), (std::vector<TPart>{{"label", kCssHover}}));
  // One padding shorthand is stored as four declarations in the order bottom, top, right, left.
  // Code that looks for the shorthand itself in a rule will not find it.
  EXPECT_EQ(KindsOf(rules[0]), (std::vector<int32_t>{kCssPaddingBottom, kCssPaddingTop, kCssPaddingRight,
                                                     kCssPaddingLeft}));
  for (const CssDeclaration& d : rules[0].declarations) {
    ASSERT_EQ(d.values.size(), 1u);
    EXPECT_EQ(d.values[0].kind, CssValueKind::Number);
    EXPECT_EQ(d.values[0].number, 2.0);
  }
  EXPECT_EQ(Filed("button"), (std::vector<int32_t>{0}));
  EXPECT_EQ(Filed("label"), (std::vector<int32_t>{0}));
  // A rule twice under one name is listed once.
  CssStyleSheet twice;
  // A rule is filed under the last element of each selector. Both "a" and "b a" end in a, so rule
  // 0 would be entered twice under that name if duplicates were not dropped.
  twice.ParseSkinCss("a, b a { color: #fff; }");
  EXPECT_EQ(twice.RulesFiledUnder("a"), (std::vector<int32_t>{0}));
}

TEST_F(CssSheetTest, TheLastDeclarationNeedsItsSemicolon) {
  // The value runs on past "}" to the next ";": the rule for b is swallowed.
  const auto& rules = Parse("a { color: #fff }\nb { padding: 1px; }\nc { top: 1px; }");
  // The value of color ends at the semicolon inside the block of b, and the brace after it then
  // closes a. Two rules remain, a as 0 and c as 1.
  ASSERT_EQ(rules.size(), 2u);
  ASSERT_EQ(rules[0].declarations.size(), 1u);
  const std::vector<CssValue>& values = rules[0].declarations[0].values;
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].color, 0xFFFFFFFFu);
  // Once a value has to be read as plain text, it takes the whole value text from its beginning,
  // not just what is left. That is why "#fff" appears both as the colour before it and again
  // inside this text.
  EXPECT_EQ(values[1].kind, CssValueKind::Text);
  EXPECT_EQ(values[1].text, "#fff }\nb { padding: 1px");
  EXPECT_TRUE(Filed("b").empty());
  EXPECT_EQ(Filed("c"), (std::vector<int32_t>{1}));
}

TEST_F(CssSheetTest, ShorthandsGiveEverySideTheWholeValueList) {
  const auto& rules = Parse("a { padding: 2px 6px; margin: 3; border: 1px solid #000; }");
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(KindsOf(rules[0]),
            (std::vector<int32_t>{kCssPaddingBottom, kCssPaddingTop, kCssPaddingRight, kCssPaddingLeft,
                                  kCssMarginBottom, kCssMarginTop, kCssMarginRight, kCssMarginLeft, kCssBorderBottom,
                                  kCssBorderTop, kCssBorderRight, kCssBorderLeft}));
  // Indexes 0 to 3 are the paddings, 4 to 7 the margins and 8 to 11 the borders. Unlike in browser
  // CSS, "2px 6px" is not split into vertical and horizontal: padding-left also starts with 2, and
  // 6 is merely its second value.
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(rules[0].declarations[i].values.size(), 2u);
    EXPECT_EQ(rules[0].declarations[i].values[0].number, 2.0);  // the first value is the one used
    EXPECT_EQ(rules[0].declarations[4 + i].values[0].number, 3.0);
    EXPECT_EQ(rules[0].declarations[8 + i].values.size(), 3u);
  }
}

TEST_F(CssSheetTest, TheBackgroundShorthandKeepsColoursPicturesAndRepeat) {
  struct TCase {
    const char* value;
    std::vector<int32_t> kinds;
  };
  // A url or transparent yields a colour and then a picture declaration, a gradient only a
  // picture, a plain colour only a colour. In the first case the url's pair is therefore stored
  // ahead of the declaration for #102030. A value that yields nothing still leaves the rule itself
  // in place.
  const TCase cases[] = {
      // The last value's declarations come first; no-repeat is dropped.
      {"#102030 url(x.png) no-repeat", {kCssBackgroundColor, kCssBackgroundImage, kCssBackgroundColor}},
      {"url(x.png) repeat", {kCssBackgroundRepeat, kCssBackgroundColor, kCssBackgroundImage}},
      {"linear-gradient(#000, #fff)", {kCssBackgroundImage}},
      {"transparent", {kCssBackgroundColor, kCssBackgroundImage}},
      {"4px none solid repeat-x", {}},
  };
  for (const TCase& c : cases) {
    CssStyleSheet one;
    one.ParseSkinCss(std::string("a { background: ") + c.value + "; }");
    ASSERT_EQ(one.GetRules().size(), 1u) << c.value;
    EXPECT_EQ(KindsOf(one.GetRules()[0]), c.kinds) << c.value;
  }
  CssStyleSheet colour;
  colour.ParseSkinCss("a { background: #102030 url(x.png); }");
  const std::vector<CssDeclaration>& d = colour.GetRules()[0].declarations;
  // The colour declaration made from a url carries that url as its values, so a reader of
  // background-color must look at the value's kind before using its colour.
  EXPECT_EQ(d[0].values.size(), 2u);  // the url twice
  EXPECT_EQ(d[1].values[0].text, "x.png");
  // Colours are stored with alpha in the top byte, then blue, green and red: #102030 becomes
  // 0xFF302010.
  EXPECT_EQ(d[2].values[0].color, 0xFF302010u);
}

TEST_F(CssSheetTest, ValuesParseByTheirFirstCharacter) {
  struct TCase {
    const char* text;
    std::vector<CssValueKind> kinds;
    double number;
    uint32_t color;
  };
  // Three, six or eight hex digits make a colour, while the one and four digit texts here give no
  // value at all. A number may carry an exponent or lack its unit. In "50%" the number stops at
  // the percent sign, which then starts a text value.
  const TCase cases[] = {
      {"#abc", {CssValueKind::Color}, 0, 0xFFCCBBAAu},
      {"#aabbcc", {CssValueKind::Color}, 0, 0xFFCCBBAAu},
      {"#aabbccdd", {CssValueKind::Color}, 0, 0xFFCCBBAAu},  // opaque all the same
      {"#ff8000", {CssValueKind::Color}, 0, 0xFF0080FFu},
      {"#abcd", {}, 0, 0},
      {"#a", {}, 0, 0},
      {"2px", {CssValueKind::Number}, 2, 0},
      {"-3.5px", {CssValueKind::Number}, -3.5, 0},
      {"12", {CssValueKind::Number}, 12, 0},
      {"1e2", {CssValueKind::Number}, 100, 0},
      {"-", {CssValueKind::Number}, 0, 0},
      {"50%", {CssValueKind::Number, CssValueKind::Text}, 50, 0},
      {"solid none transparent", {CssValueKind::Solid, CssValueKind::None, CssValueKind::Transparent}, 0, 0},
      {"no-repeat repeat-x repeat-y repeat",
       {CssValueKind::NoRepeat, CssValueKind::RepeatX, CssValueKind::RepeatY, CssValueKind::Repeat}, 0, 0},
      {"DINPro-Light", {CssValueKind::Text}, 0, 0},
      {"url", {CssValueKind::Url}, 0, 0},  // no "(" and nothing after it
      {"linear-gradient", {CssValueKind::LinearGradient}, 0, 0},
      {"", {}, 0, 0},
  };
  for (const TCase& c : cases) {
    const std::vector<CssValue> values = CssStyleSheet::ParseCssValues(c.text);
    std::vector<CssValueKind> kinds;
    for (const CssValue& v : values) kinds.push_back(v.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
    // The number and color columns count only when the first value is of that kind. In the other
    // rows they are placeholders and are not compared.
    if (!values.empty() && values[0].kind == CssValueKind::Number) { EXPECT_EQ(values[0].number, c.number) << c.text; }
    if (!values.empty() && values[0].kind == CssValueKind::Color) { EXPECT_EQ(values[0].color, c.color) << c.text; }
  }
  // A text value holds the whole value text; url keeps its text as written.
  EXPECT_EQ(CssStyleSheet::ParseCssValues("4px 'x'")[1].text, "4px 'x'");
  EXPECT_EQ(CssStyleSheet::ParseCssValues("url( a b.png )")[0].text, " a b.png ");
  // The arguments are parsed as values in their own right, and the scan goes on behind the closing
  // bracket, so 3px becomes a second value beside the gradient and not a third argument.
  const std::vector<CssValue> gradient = CssStyleSheet::ParseCssValues("linear-gradient(#000, #fff) 3px");
  ASSERT_EQ(gradient.size(), 2u);
  ASSERT_EQ(gradient[0].arguments.size(), 2u);
  EXPECT_EQ(gradient[0].arguments[1].color, 0xFFFFFFFFu);
  EXPECT_EQ(gradient[1].number, 3.0);
}

TEST_F(CssSheetTest, PropertyAndPseudoClassNames) {
  // Hyphen and underscore are interchangeable in property names, but case matters: "font-Size" is
  // unknown.
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("text-background-color"), kCssTextBackgroundColor);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("text_background-color"), kCssTextBackgroundColor);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("border-left"), kCssBorderLeft);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("min-height"), kCssMinHeight);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("font-Size"), kCssUnknownProperty);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind("a-b-c-d"), kCssUnknownProperty);
  EXPECT_EQ(CssStyleSheet::CssPropertyKind(""), kCssUnknownProperty);
  // Each name the table gives out must be read back as the same kind. A property added to one
  // table and forgotten in the other fails here.
  for (int32_t kind = 1; kind < kCssPropertyCount; ++kind) {
    EXPECT_EQ(CssStyleSheet::CssPropertyKind(CssPropertyName(kind)), kind);
  }
  // Kinds without a name give an empty string. EXPECT_STREQ tells that apart from a null pointer,
  // so callers may print the result without a check.
  EXPECT_STREQ(CssPropertyName(0), "");
  EXPECT_STREQ(CssPropertyName(35), "");

  // "Hover" and "hover" are both recognised, "HOVER" is not. A pseudo-class that is not recognised
  // leaves its selector in the rule with no state instead of dropping it.
  const auto& rules = Parse("a:Hover, b:hover, c:HOVER, d:checked, e:down, f:disabled, g:active, h:odd { top: 1; }");
  const int32_t want[] = {kCssHover, kCssHover, kCssNoState, kCssChecked, kCssDown, kCssDisabled, kCssActive,
                          kCssNoState};
  ASSERT_EQ(rules[0].selectors.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(rules[0].selectors[i].parts[0].state, want[i]) << i;
}

TEST_F(CssSheetTest, ANestedRuleFollowsItsParent) {
  // The parent takes its index before its nested rule, although the nested block is complete
  // first. Declarations after that block still go to the parent, so border lands in rule 0. The
  // "&" puts the state on the parent's own last part and adds no further part.
  const auto& rules = Parse("button { &:hover { color: #fff; } border: 1px solid #000; }");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(PartsOf(rules[0].selectors[0]), (std::vector<TPart>{{"button", kCssNoState}}));
  EXPECT_EQ(KindsOf(rules[0]), (std::vector<int32_t>{kCssBorderBottom, kCssBorderTop, kCssBorderRight, kCssBorderLeft}));
  EXPECT_EQ(PartsOf(rules[1].selectors[0]), (std::vector<TPart>{{"button", kCssHover}}));
  EXPECT_EQ(KindsOf(rules[1]), (std::vector<int32_t>{kCssColor}));
  EXPECT_EQ(Filed("button"), (std::vector<int32_t>{0, 1}));

  // A descendant, and a parent of two selectors: the nested text continues each.
  CssStyleSheet more;
  more.ParseSkinCss("dialog { label { top: 1; } } a, b { &:down { top: 2; } }");
  // Indexes run parent first: dialog is 0, dialog label 1, the list "a, b" 2 and its nested rule
  // 3.
  ASSERT_EQ(more.GetRules().size(), 4u);
  EXPECT_EQ(PartsOf(more.GetRules()[1].selectors[0]), (std::vector<TPart>{{"dialog", 0}, {"label", 0}}));
  ASSERT_EQ(more.GetRules()[3].selectors.size(), 2u);
  EXPECT_EQ(PartsOf(more.GetRules()[3].selectors[0]), (std::vector<TPart>{{"a", kCssDown}}));
  EXPECT_EQ(PartsOf(more.GetRules()[3].selectors[1]), (std::vector<TPart>{{"b", kCssDown}}));
}

TEST_F(CssSheetTest, CommentsAreSkippedWhereATokenMayStart) {
  const auto& rules = Parse("/*/ a { top: 1; } /* b { top: 2; } */ c /* x */ { /* y */ left: 3; }");
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].selectors[0].parts[0].element, "a");
  EXPECT_EQ(rules[1].selectors[0].parts[0].element, "c");
  EXPECT_EQ(KindsOf(rules[1]), (std::vector<int32_t>{kCssLeft}));
  CssStyleSheet open;
  // An unclosed comment swallows the rest of the text, so b never becomes a rule while a stays.
  open.ParseSkinCss("a { top: 1; } /* never closed b { top: 2; }");
  EXPECT_EQ(open.GetRules().size(), 1u);
}

TEST_F(CssSheetTest, UnknownPropertiesKeepTheirNameAsTheFirstValue) {
  // A repeated property is not merged or overwritten; both declarations remain in source order.
  // For an unknown property the real values begin at index 1, behind its name.
  const auto& rules = Parse("script { keyword: #ff8000; keyword: #000; }");
  ASSERT_EQ(rules[0].declarations.size(), 2u);
  const CssDeclaration& d = rules[0].declarations[0];
  EXPECT_EQ(d.kind, kCssUnknownProperty);
  ASSERT_EQ(d.values.size(), 2u);
  EXPECT_EQ(d.values[0].kind, CssValueKind::Text);
  EXPECT_EQ(d.values[0].text, "keyword");
  EXPECT_EQ(d.values[1].color, 0xFF0080FFu);
}

TEST_F(CssSheetTest, GlyphSelectorsAreFiledUnderTheirWidget) {
  Parse("checkbox glyph:checked { top: 1; } tab glyph2 { top: 2; } glyph { top: 3; } * { top: 4; }");
  EXPECT_EQ(Filed("checkbox"), (std::vector<int32_t>{0}));
  // Only an element named exactly "glyph" is passed over in favour of the part before it. "glyph2"
  // is an ordinary element, so its rule is filed under itself and not under tab.
  EXPECT_EQ(Filed("glyph2"), (std::vector<int32_t>{1}));
  EXPECT_TRUE(Filed("tab").empty());
  EXPECT_EQ(Filed("glyph"), (std::vector<int32_t>{2}));  // a lone glyph under itself
  EXPECT_EQ(Filed("*"), (std::vector<int32_t>{3}));
}

TEST_F(CssSheetTest, DeclarationsAndPartsPrintAsSheetText) {
  const auto& rules = Parse(
      "label:hover { border-left: 2px solid #ff0000; color: #a1b2c3; keyword: #ff8000; top: 12.7px;"
      " background: url(x.png) linear-gradient(#000, #fff); background-repeat: no-repeat repeat-x repeat-y; }");
  const std::vector<CssDeclaration>& d = rules[0].declarations;
  // Colours print as the stored number, alpha first and red last. The output is for reading and
  // cannot be parsed back: "#ffc3b2a1" would be taken as red ff, green c3 and blue b2.
  EXPECT_EQ(d[0].ToCss(), "border_left: 2px solid #ff0000ff;");
  EXPECT_EQ(d[1].ToCss(), "color: #ffc3b2a1;");
  // An unknown kind has no name to print before the colon. Its name follows the colon because it
  // is the first value.
  EXPECT_EQ(d[2].ToCss(), ":keyword #ff0080ff;");
  EXPECT_EQ(d[3].ToCss(), "top: 12px;");  // the formatter truncates
  EXPECT_EQ(d[4].ToCss(), "background_image: linear-gradient();");
  EXPECT_EQ(d[5].ToCss(), "background_color: url(x.png) url(x.png);");
  EXPECT_EQ(d[6].ToCss(), "background_image: url(x.png);");
  EXPECT_EQ(d[7].ToCss(), "background_repeat: no-repeat repeat-x repeat-y;");
  EXPECT_EQ(rules[0].selectors[0].parts[0].ToCss(), "label:hover");
  CssPathPart classed;
  classed.element = "a";
  classed.class_name = "b";
  classed.state = kCssChecked;
  EXPECT_EQ(classed.ToCss(), "a.b:checked");
}

TEST_F(CssSheetTest, TextsOutsideTheFormatAreSkippedAndTheRestIsKept) {
  struct TCase {
    const char* text;
    std::vector<std::vector<TPart>> selectors;  // of the last rule
  };
  const TCase cases[] = {
      {"a > b { top: 1; }", {{{"a", 0}, {"b", 0}}}},
      {"#id { top: 1; }", {{{"id", 0}}}},
      {"a, * { top: 1; }", {{{"a", 0}}, {{"*", 0}}}},
      {"a, >b { top: 1; }", {{{"a", 0}}, {{"b", 0}}}},
      {"{ top: 1; } x { top: 2; }", {{{"x", 0}}}},  // a block with no rule before it
      {"} ; , : x { top: 2; }", {{{"x", 0}}}},
      {"a::hover { top: 1; }", {{{"a", kCssHover}}}},
      {"a / b { top: 1; }", {{{"a", 0}, {"b", 0}}}},
  };
  for (const TCase& c : cases) {
    CssStyleSheet one;
    one.ParseSkinCss(c.text);
    // An assertion and not an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(one.GetRules().empty()) << c.text;
    const CssRule& last = one.GetRules().back();
    std::vector<std::vector<TPart>> selectors;
    for (const CssSelector& s : last.selectors) selectors.push_back(PartsOf(s));
    EXPECT_EQ(selectors, c.selectors) << c.text;
    EXPECT_FALSE(last.declarations.empty()) << c.text;
  }
  // Ends that stop in the middle of a rule, a value or a word.
  const char* const ends[] = {"a { background: url",         "a { background: linear-gradient",
                              "a { font-family: \"Arial; }", "a { top",
                              "a {",                         "a:",
                              "a { b {",                     "a { : 1px; }",
                              "a { >> 1; top: 2; }",         "a { & }"};
  // What each text yields is left open. Checked are that the parse returns and that a kept rule
  // has at least one selector, each with at least one part, which code reading the last part
  // relies on.
  for (const char* text : ends) {
    CssStyleSheet one;
    one.ParseSkinCss(text);
    for (const CssRule& rule : one.GetRules()) {
      EXPECT_FALSE(rule.selectors.empty()) << text;
      for (const CssSelector& s : rule.selectors) EXPECT_FALSE(s.parts.empty()) << text;
    }
  }
  // Rules read before the trouble stay.
  CssStyleSheet kept;
  kept.ParseSkinCss("a { top: 1; } b { left: \"x; } c { right: 3; }");
  EXPECT_EQ(kept.RulesFiledUnder("a"), (std::vector<int32_t>{0}));
}

TEST_F(CssSheetTest, RandomBytesParseToAnEnd) {
  // The fixed seed yields the same bytes on each run, so a failure can be repeated. The first
  // parse has no expectation after it: returning at all is the result.
  std::mt19937 random(70);
  std::string text(1 << 20, '\0');
  for (char& c : text) c = char(random() & 0xFF);
  sheet.ParseSkinCss(text);
  // And random bytes of the sheet's own characters, which make many rules.
  const char alphabet[] = "ab:{};,*/& \n#-1(glyph)";
  text.resize(1 << 17);
  // The subtraction leaves out the terminating zero of the array, so the busy text consists of
  // sheet characters alone.
  for (char& c : text) c = alphabet[random() % (sizeof(alphabet) - 1)];
  CssStyleSheet busy;
  busy.ParseSkinCss(text);
  EXPECT_FALSE(busy.GetRules().empty());
}

TEST_F(CssSheetTest, TextsThatWouldMultiplyTheScanStayBounded) {
  // Nested rules copy their parent's selectors (5000 x 5000 parts without
  // a bound); property names without ";" look ahead for a "{" (quadratic
  // without remembering the stop found).
  std::string many = "a";
  for (int i = 0; i < 5000; ++i) many += ",a";
  many += " {";
  for (int i = 0; i < 5000; ++i) many += " b{}";
  // None of the 50,000 names is followed by a "{". A search to the end of the text for each would
  // take about 2.5 billion steps. No time is measured, so lost linearity shows only as a slow
  // test.
  std::string names = "a {";
  for (int i = 0; i < 50000; ++i) names += " x";
  CssStyleSheet copies;
  copies.ParseSkinCss(many);
  CssStyleSheet lookahead;
  lookahead.ParseSkinCss(names);
  size_t parts = 0;
  for (const CssRule& rule : copies.GetRules()) {
    for (const CssSelector& s : rule.selectors) parts += s.parts.size();
  }
  // The bound is tied to the length of the text, not to a fixed count, so a longer sheet may copy
  // more.
  EXPECT_LE(parts, many.size() + 4096);
  EXPECT_EQ(lookahead.GetRules()[0].declarations.size(), 50000u);
}

}  // namespace
