// The Lua language service in a script editor: the colour runs of every
// token, the diagnostic markers, hover texts with their highlights, texts
// that cannot be analysed (not UTF-8, nested too deep), and what the game's
// Lua state tells of globals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "support/LogCapture.h"

namespace lua_lang_test {
namespace {

using LuaService = TLuaEditorTest;

struct TRunCase {
  const char* text;
  std::vector<TRun> runs;
};

// [SECTION] Colours
TEST_F(LuaService, EveryTokenGetsTheRunOfItsClass) {
  const std::vector<TRunCase> cases = {
      {"", {}},
      {"local a = 1 -- note",
       {{0, 5, "keyword"}, {6, 7, "foreground"}, {8, 9, "keyword"}, {10, 11, "knownglobal"}, {12, 19, "comment"}}},
      // After a two-byte character every position is its byte offset.
      {"s = 'é' x = 1",
       {{0, 1, "knownglobal"}, {2, 3, "keyword"}, {4, 8, "string"}, {9, 10, "knownglobal"}, {11, 12, "keyword"},
        {13, 14, "knownglobal"}}},
      {"-- é\nx = 'é'", {{0, 6, "comment"}, {6, 7, "knownglobal"}, {8, 9, "keyword"}, {10, 14, "string"}}},
      // An outer local in a nested function, a global nobody has, a key.
      {"local u function f() return u + zz end t.k = [[s]]",
       {{0, 5, "keyword"}, {6, 7, "foreground"}, {8, 16, "keyword"}, {17, 18, "knownglobal"}, {18, 19, "keyword"},
        {19, 20, "keyword"}, {21, 27, "keyword"}, {28, 29, "upvalue"}, {30, 31, "keyword"}, {32, 34, "unknown"},
        {35, 38, "keyword"}, {39, 40, "knownglobal"}, {40, 41, "keyword"}, {41, 42, "field"}, {43, 44, "keyword"},
        {45, 50, "string"}}},
      // Known to the game's state; numbers of every form; the "#!" line.
      {"#!x\nprint(0x1F, 1.5)",
       {{0, 3, "foreground"}, {4, 9, "knownglobal"}, {9, 10, "keyword"}, {10, 14, "knownglobal"},
        {14, 15, "keyword"}, {16, 19, "knownglobal"}, {19, 20, "keyword"}}},
      // A byte-order mark is no character of the text.
      {"\xEF\xBB\xBFx = 1", {{3, 4, "knownglobal"}, {5, 6, "keyword"}, {7, 8, "knownglobal"}}},
  };
  for (const TRunCase& c : cases) {
    SetText(c.text);
    EXPECT_EQ(Runs(), c.runs) << c.text;
    EXPECT_TRUE(Markers().empty()) << c.text;
    EXPECT_EQ(service->TokenSpans().size(), 2 * c.runs.size()) << c.text;
    EXPECT_EQ(service->Tokens().back()->getType(), size_t(antlr4::Token::EOF));
  }
}

TEST_F(LuaService, ARefreshReplacesEverythingOfTheLastOne) {
  editor->SetLineMarker(0, "breakpoint.png");
  SetText("x = 1 y = 2 z = 3 -- a longer text");
  EXPECT_TRUE(editor->Markers().empty());  // the line annotations go
  SetText("x = ");  // SetText refreshes twice
  EXPECT_EQ(Runs(), (std::vector<TRun>{{0, 1, "knownglobal"}, {2, 3, "keyword"}}));
  EXPECT_EQ(Markers().size(), 1u);
  EXPECT_EQ(service->TokenPositions().size(), service->Tokens().size());
  // Nothing of it changes on F11, a mouse release or a context object.
  service->OnKeyF11();
  service->OnMouseReleased();
  int object = 0;
  service->SetContextObject(&object);
  EXPECT_EQ(service->GetContextObject(), &object);
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Markers().size(), 1u);
  // After a reset, before the next Refresh, nothing of the old tree is found.
  service->Reset();
  std::string hover = "old";
  service->HoverText(hover, 0);
  EXPECT_EQ(hover, "");
  EXPECT_EQ(service->TokenIndexAt(0), -1);
}

// [SECTION] Diagnostics
TEST_F(LuaService, SyntaxErrorsAreUnderlinedWarnings) {
  // Two errors at one token make one marker.
  SetText("(x");
  ASSERT_EQ(editor->Diagnostics().size(), 1u);
  const ScriptDiagnostic& marker = editor->Diagnostics()[0];
  EXPECT_EQ(marker.start, 1);
  EXPECT_EQ(marker.end, 2);
  EXPECT_EQ(ClassOf(marker.color), "warning");
  EXPECT_EQ(marker.underline, 1);
  EXPECT_EQ(marker.message, "no viable alternative at input '(x'");

  // At the end of the input: on the last real token, not on the first
  // character (and not on a comment after it).
  SetText("x = 1\ny = -- no value\n");
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_EQ(Markers()[0], (TRun{8, 9, "warning"}));

  // Markers stay in the order of their starts.
  SetText("x = ) y = = z");
  const std::vector<TRun> markers = Markers();
  ASSERT_GE(markers.size(), 2u);
  for (size_t i = 1; i < markers.size(); ++i) EXPECT_LE(markers[i - 1].start, markers[i].start);
}

TEST_F(LuaService, TextsThatCannotBeAnalysedGetOneWarning) {
  // Not UTF-8: no tokens, no runs, one marker at the first bad byte.
  SetText("x = 'caf\xe9' -- Latin-1");
  EXPECT_TRUE(Runs().empty());
  EXPECT_TRUE(service->Tokens().empty());
  EXPECT_EQ(service->Root(), nullptr);
  ASSERT_EQ(editor->Diagnostics().size(), 1u);
  EXPECT_EQ(editor->Diagnostics()[0].message, LuaLangInterface::kInvalidUtf8Message);
  EXPECT_EQ(Markers()[0], (TRun{8, 9, "warning"}));
  std::string hover = "old";
  service->HoverText(hover, 0);
  EXPECT_EQ(hover, "");
  SetText("x = 1");
  EXPECT_EQ(Runs().size(), 3u);
  EXPECT_TRUE(Markers().empty());

  // Nested too deep for the parser: coloured, not parsed, one marker.
  SetText("x = " + std::string(300, '(') + "1" + std::string(300, ')'));
  EXPECT_EQ(service->Root(), nullptr);
  EXPECT_EQ(Runs().size(), 603u);
  ASSERT_EQ(editor->Diagnostics().size(), 1u);
  EXPECT_EQ(editor->Diagnostics()[0].message, kLuaNestingMessage);
  EXPECT_EQ(Markers()[0].colourClass, "warning");
}

// [SECTION] Hover
TEST_F(LuaService, HoverDescribesTheTokenAndHighlightsWhatBelongsToIt) {
  SetText("local x = 1; print(x)");
  std::string out;
  service->HoverText(out, 19);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{6, 7, "scope"}, {19, 20, "scope"}}));
  EXPECT_EQ(editor->Diagnostics()[0].underline, 0);
  // Between tokens: nothing, and the old highlights are gone.
  service->HoverText(out, 5);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(Markers().empty());
  // The first and the last byte of a token are the token's.
  service->HoverText(out, 13);
  EXPECT_EQ(out, "print");
  service->HoverText(out, 17);
  EXPECT_EQ(out, "print");
  service->HoverText(out, 200);
  EXPECT_EQ(out, "");

  SetText("a.b.c = 1; a.b.c = 2");
  service->HoverText(out, 4);
  EXPECT_EQ(out, "a.b.c");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{4, 5, "scope"}, {15, 16, "scope"}}));

  // A keyword of a block: its keywords, and the innermost node's class.
  SetText("if c then d() else e() end");
  service->HoverText(out, 0);
  EXPECT_EQ(out, "class LScopeNode");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{0, 2, "scope"}, {14, 18, "scope"}, {23, 26, "scope"}}));

  // Hovering keeps the diagnostics.
  SetText("x = 1 y =");
  service->HoverText(out, 0);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{0, 1, "scope"}, {8, 9, "warning"}}));
  // Also under a skin that gives both the same colour.
  skin.ClearColors();
  SetText("x = 1 y =");
  service->HoverText(out, 0);
  service->HoverText(out, 0);
  ASSERT_EQ(editor->Diagnostics().size(), 2u);
  EXPECT_EQ(editor->Diagnostics()[1].underline, 1);
}

// [SECTION] The game's state
TEST_F(LuaService, GlobalsTheGameHoldsAreKnown) {
  SetText("zz = nil\nprint(zz, yy)");
  // zz is written first; yy is nobody's; print is the game's.
  EXPECT_EQ(Runs()[5].colourClass, "knownglobal");
  EXPECT_EQ(Runs()[7].colourClass, "unknown");
  ASSERT_TRUE(RunLua("yy = 1"));
  SetText("print(zz, yy)");
  EXPECT_EQ(Runs()[0].colourClass, "knownglobal");
  EXPECT_EQ(Runs()[2].colourClass, "unknown");
  EXPECT_EQ(Runs()[4].colourClass, "knownglobal");
}

TEST_F(LuaService, ALookupThatRaisesLeavesTheNameUnknownAndTheStateAsItWas) {
  ASSERT_TRUE(RunLua("setmetatable(_G, {__index = function(t, k) error('no ' .. k) end})"));
  TLogCapture log;
  SetText("print(missing)");
  EXPECT_EQ(Runs()[2].colourClass, "unknown");
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_FALSE(log.Contains("no missing"));
  // A lookup that never ends is stopped.
  ASSERT_TRUE(RunLua("setmetatable(_G, {__index = function(t, k) while true do end end})"));
  SetText("print(forever)");
  EXPECT_EQ(Runs()[2].colourClass, "unknown");
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_TRUE(RunLua("setmetatable(_G, nil) known = 1"));
  SetText("print(known)");
  EXPECT_EQ(Runs()[2].colourClass, "knownglobal");
}

}  // namespace
}  // namespace lua_lang_test
