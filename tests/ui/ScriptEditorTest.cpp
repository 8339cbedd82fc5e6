// The script editor: the function list of Lua texts (and none for invalid
// UTF-8), the gutter, zoom, spans and diagnostics moving with edits,
// markers, the order of the service's calls, colouring rules (empty matches
// end, touching spans stay), choosing a function, and drawing: background,
// outline, line numbers, coloured text, underlines, markers and the hint.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "base/Clipboard.h"
#include "render/TRenderer.h"
#include "ui/text/EditorFont.h"
#include "ui/text/FunctionDataProvider.h"
#include "ui/text/ScriptEditor.h"
#include "ui/text/ScriptPatterns.h"
#include "ui/widgets/ListBox.h"

namespace {

using ui_test::Outlines;
using ui_test::Press;
using ui_test::PressCtrl;
using ui_test::TDrawnShape;
using ui_test::TextDraws;
using ui_test::TextTest;
using ui_test::TKey;
using ui_test::TRecordingLang;
using ui_test::TTestEvent;
using ui_test::TTextDraw;
using ui_test::Type;

inline std::ostream& operator<<(std::ostream& out, const FunctionEntry& e) {
  return out << "{'" << e.label << "', " << e.position << "}";
}

class ScriptEditorTest : public TextTest {
 protected:
  ScriptEditorTest() { EditorFont().SetSubpixel(true); }

  // An editor in a window, laid out, with a recording service.
  ScriptEditor* Editor(float width = 400, float height = 300, TEditorLanguage language = TEditorLanguage::Lua) {
    auto* editor = new ScriptEditor();
    Placed(editor, width, height);
    editor->Layout();
    lang = new TRecordingLang(&calls);
    editor->SetLanguage(lang, language);
    return editor;
  }
  std::vector<FunctionEntry> Functions(ScriptEditor* editor, const std::string& text) {
    editor->SetText(text);
    return editor->GetFunctionProvider()->GetEntries();
  }
  TFreetypeFont& Mono() { return EditorFont(); }
  int EditorWidth(const std::string& text) { return Mono().GetTextWidth(text); }
  // The text draw of a text in the editor font at a place in a colour.
  TTextDraw EditorText(const std::string& text, float x, float y, uint32_t colour) {
    Mono().SetTextColour(int(colour));
    const std::vector<TTextDraw> draws =
        TextDraws(Drawn([&] { Mono().DrawString(x, y, text, 1.0f, nullptr, false, nullptr); }));
    return draws.empty() ? TTextDraw() : draws[0];
  }

  TRecordingLang* lang = nullptr;  // owned by the editor
};

TEST_F(ScriptEditorTest, LuaTextsListTheirFunctionDefinitions) {
  ScriptEditor* editor = Editor();
  EXPECT_EQ(Functions(editor, "function a.b:run(x, y) end"), (std::vector<FunctionEntry>{{"run(x, y)", 13}}));
  EXPECT_EQ(Functions(editor, "M.walk = function (a) end"), (std::vector<FunctionEntry>{{"M.walk(a)", 0}}));
  EXPECT_EQ(Functions(editor, "walk=function()end"), (std::vector<FunctionEntry>{{"walk()", 0}}));
  // Declarations first, then assignments, each in text order.
  EXPECT_EQ(Functions(editor, "M.b = function(x) end\nfunction M.a() end\nfunction c() end"),
            (std::vector<FunctionEntry>{{"a()", 33}, {"c()", 50}, {"M.b(x)", 0}}));
  FunctionDataProvider* functions = editor->GetFunctionProvider();
  EXPECT_EQ(functions->GetCount(), 3u);
  EXPECT_STREQ(functions->GetItemText(2), "M.b(x)");
  // Text that is no UTF-8 is not searched.
  EXPECT_TRUE(Functions(editor, "function \xE9t\xE9() end\nfunction ok() end").empty());

  ScriptEditor* other = Editor(400, 300, TEditorLanguage::Other);
  EXPECT_TRUE(Functions(other, "function run() end").empty()) << "only Lua texts get a list";
}

TEST_F(ScriptEditorTest, TheGutterHasRoomForTheLineNumbers) {
  ScriptEditor* editor = Editor();
  const struct {
    int lines;
    const char* digits;
  } cases[] = {{1, "00"}, {10, "00"}, {11, "000"}, {100, "000"}, {101, "0000"}};
  for (const auto& c : cases) {
    editor->SetText(std::string(size_t(c.lines - 1), '\n'));
    EXPECT_EQ(editor->GetGutterWidth(), EditorWidth(c.digits) + 30) << c.lines;
  }
}

TEST_F(ScriptEditorTest, AnEditorGivenItsTextBeforeItsLayoutWrapsAtTheLayout) {
  auto* editor = new ScriptEditor();
  editor->SetText("ab\ncd");  // no width yet, narrower than its gutter
  EXPECT_EQ(editor->GetRows().size(), 5u) << "a character a row";
  EXPECT_EQ(editor->GetLines(), (std::vector<TextLine>{{0, 3, 0, false}, {3, 2, 0, false}}));
  Placed(editor, 400, 300);
  editor->Layout();
  EXPECT_EQ(editor->GetRows(), (std::vector<TextRow>{{0, 3, 0}, {3, 2, 1}}));
}

TEST_F(ScriptEditorTest, CtrlAndTheWheelZoomWithinSixToAHundred) {
  skin.SetScale(1.5f);
  ScriptEditor* editor = Editor();
  std::vector<int> told;
  editor->SetFontSizeChanged([&told](int32_t size) { told.push_back(size); });
  editor->SetText("x = 1");
  const auto wheel = [&](int32_t kind, bool control) {
    TTestEvent e(kind);
    e.control = control;
    return editor->HandleEvent(&e);
  };
  while (editor->GetFontSize() < ScriptEditor::kMaxFontSize) wheel(kEventWheelAway, true);  // no font file yet
  told.clear();
  g_editorFontPath = ui_test::kSansPath;
  calls.clear();
  editor->ClearDirty();
  EXPECT_TRUE(wheel(kEventWheelAway, true));
  EXPECT_EQ(editor->GetFontSize(), 100);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(calls.empty()) << "nothing reloaded";
  EXPECT_TRUE(editor->IsDirty()) << "but invalidated";

  wheel(kEventWheelToward, true);
  told.clear();
  calls.clear();
  wheel(kEventWheelAway, true);
  EXPECT_EQ(told, (std::vector<int>{100}));
  EXPECT_EQ(EditorFont().GetSize(), 150) << "100 times the UI scale";
  EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "Refresh", "Refresh"})) << "the own text again";
  EXPECT_EQ(editor->GetText(), "x = 1");

  EXPECT_FALSE(wheel(kEventWheelAway, false)) << "the plain wheel scrolls the pane";
  EXPECT_EQ(editor->GetFontSize(), 100);
  while (editor->GetFontSize() > ScriptEditor::kMinFontSize) wheel(kEventWheelToward, true);
  wheel(kEventWheelToward, true);
  EXPECT_EQ(editor->GetFontSize(), 6);
}

TEST_F(ScriptEditorTest, SpansAndDiagnosticsMoveWithEdits) {
  ScriptEditor* editor = Editor();
  editor->SetText("0123456789abcdef");
  editor->ColorSpans() = {{5, 8, 1, false}, {12, 14, 2, false}};
  editor->Diagnostics() = {{10, 12, 3, 1, "d"}};
  editor->RequestFocus();
  SetCaret(editor, 5, 5, 5);
  TSystemClipboard::SetText(u"xyz");
  PressCtrl(editor, kKeyA + 21);
  EXPECT_EQ(editor->ColorSpans(), (std::vector<TextSpan>{{5, 11, 1, false}, {15, 17, 2, false}}))
      << "a span starting at the insertion grows";
  EXPECT_EQ(editor->Diagnostics()[0].start, 13);
  EXPECT_EQ(editor->Diagnostics()[0].end, 15);

  // A removal takes the bounds inside it to its start.
  editor->ColorSpans() = {{5, 8, 1, false}};
  editor->Diagnostics() = {{7, 12, 3, 1, "d"}};
  SetCaret(editor, 10, 6, 10);
  ui_test::PressKey(editor, kKeyDelete);
  EXPECT_EQ(editor->ColorSpans(), (std::vector<TextSpan>{{5, 6, 1, false}}));
  EXPECT_EQ(editor->Diagnostics()[0].start, 6);
  EXPECT_EQ(editor->Diagnostics()[0].end, 8);
}

TEST_F(ScriptEditorTest, MarkersFillFreeSlotsOfTheirLine) {
  ScriptEditor* editor = Editor();
  editor->SetLineMarker(3, "a");
  editor->SetLineMarker(3, "b");
  editor->SetLineMarker(3, "c");
  editor->SetLineMarker(1, "d");
  EXPECT_EQ(editor->Markers(), (std::vector<LineMarker>{{1, "d", ""}, {3, "a", "b"}, {3, "c", ""}}));
  editor->RemoveLineMarker("a");
  EXPECT_EQ(editor->Markers(), (std::vector<LineMarker>{{1, "d", ""}, {3, "", "b"}, {3, "c", ""}}));
  editor->RemoveLineMarker("d");
  EXPECT_EQ(editor->Markers(), (std::vector<LineMarker>{{3, "", "b"}, {3, "c", ""}}));
  editor->RemoveLineMarker("");
  EXPECT_TRUE(editor->Markers().empty());
}

TEST_F(ScriptEditorTest, SetTextResetsTheServiceOnceAndRefreshesTwice) {
  ScriptEditor* editor = Editor();
  editor->Diagnostics() = {{0, 1, 3, 1, "d"}};
  editor->ColorSpans() = {{0, 1, 1, false}};
  editor->SetLineMarker(0, "a");
  calls.clear();
  editor->SetText("local a = 1");
  EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "Refresh", "Refresh"}));
  EXPECT_TRUE(editor->Diagnostics().empty());
  EXPECT_TRUE(editor->ColorSpans().empty());
  EXPECT_TRUE(editor->Markers().empty());
}

TEST_F(ScriptEditorTest, ATypedCharacterReachesTheServiceLastAfterTheScroll) {
  ScriptEditor* editor = Editor(400, 60);
  editor->SetText(std::string(30, '\n'));
  editor->RequestFocus();
  SetCaret(editor, 30, 30, 30);
  editor->AddEditListener([this](const TextEdit&) { calls.push_back("edit"); });
  editor->AddChangedCallback([this] { calls.push_back("changed"); });
  editor->AddCaretCallback([this, editor] { calls.push_back("caret at " + std::to_string(editor->GetScrollY())); });
  lang->onCharTyped = [this, editor] { calls.push_back("typed at " + std::to_string(editor->GetScrollY())); };
  calls.clear();
  Type(editor, "x");
  const std::string scrolled = std::to_string(editor->GetScrollY());
  ASSERT_LT(editor->GetScrollY(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"edit", "Refresh", "changed", "OnCaretMoved", "caret at 0",
                                             "OnCharTyped 120", "typed at " + scrolled}));
}

TEST_F(ScriptEditorTest, KeysButtonsAndTheFilterReachTheService) {
  ScriptEditor* editor = Editor();
  editor->SetText("abc");
  calls.clear();
  Press(editor, {kEventKeyUp, kKeyF1 + 10});
  Press(editor, {kEventKeyUp, kKeyF1 + 9});
  TTestEvent up(kEventLeftUp);
  editor->HandleEvent(&up);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnKeyF11", "OnMouseReleased"}));
  SendTo(editor, kEventMouseLeave);
  EXPECT_EQ(editor->GetCursorKind(), kCursorDefault);
  SendTo(editor, kEventMouseEnter);
  EXPECT_EQ(editor->GetCursorKind(), kCursorText);

  std::vector<int32_t> filtered;
  editor->SetEventFilter([&filtered](Event* e) {
    filtered.push_back(e->kind);
    return e->kind != kEventCharacter;
  });
  calls.clear();
  SetCaret(editor, 3, 3, 3);
  EXPECT_FALSE(Press(editor, {kEventCharacter, 'x'}));
  EXPECT_EQ(editor->GetText(), "abc");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(filtered, (std::vector<int32_t>{kEventCharacter}));

  lang->hover = "a number";
  EXPECT_EQ(editor->HoverTextAt(float(editor->GetGutterWidth() + EditorWidth("a") + 1), 1), u"a number");
  EXPECT_EQ(calls.back(), "HoverText 1");
}

TEST_F(ScriptEditorTest, TheDiagnosticUnderAPointGivesItsMessage) {
  ScriptEditor* editor = Editor();
  editor->SetText("0123456789");
  editor->Diagnostics() = {{2, 4, 3, 1, "first"}, {6, 9, 3, 1, "second"}};
  const auto at = [&](const char* before) {
    return editor->DiagnosticAt(float(editor->GetGutterWidth() + EditorWidth(before) + 1), 2);
  };
  EXPECT_EQ(at("012"), "first");
  EXPECT_EQ(at("01234"), "") << "between the two";
  EXPECT_EQ(at("0123456"), "second");
  EXPECT_EQ(at("0"), "");
}

TEST_F(ScriptEditorTest, ColouringRulesReplaceTheSpansAndTheFirstOfOverlappingSpansStays) {
  skin.SetNamedColor("keyword", 0x0000FF);
  skin.SetNamedColor("string", 0x00FF00);
  ScriptEditor* editor = Editor();
  editor->SetLanguage(nullptr, TEditorLanguage::Other);
  editor->ColorRules() = {{R"(\bfoo\b)", "keyword"}, {"o+", "string"}};
  editor->SetText("foo boo");
  EXPECT_EQ(editor->ColorSpans(), (std::vector<TextSpan>{{0, 3, 0x0000FF, false}, {5, 7, 0x00FF00, false}}));

  editor->ColorRules() = {{"a", "keyword"}, {"b", "string"}};
  editor->SetText("ab");
  EXPECT_EQ(editor->ColorSpans(), (std::vector<TextSpan>{{0, 1, 0x0000FF, false}, {1, 2, 0x00FF00, false}}))
      << "spans that only touch both stay";

  // An empty match moves the search on; invalid UTF-8 matches nothing.
  std::vector<TextSpan> spans;
  ApplyColorRule("x*", "a\xC3\xA9x", spans, 7);
  EXPECT_EQ(spans, (std::vector<TextSpan>{{0, 0, 7, false}, {1, 1, 7, false}, {3, 4, 7, false}}));
  spans.clear();
  ApplyColorRule("x", "x\xFFx", spans, 7);
  EXPECT_TRUE(spans.empty());
  ApplyColorRule("(", "x", spans, 7);
  EXPECT_TRUE(spans.empty()) << "a pattern that does not compile";
}

TEST_F(ScriptEditorTest, ChoosingAFunctionPutsTheCaretOnItsNameInTheMiddleOfTheView) {
  ScriptEditor* editor = Editor(400, 120);
  const std::string text = std::string(40, '\n') + "function far() end";
  editor->SetText(text);
  auto* list = new ListBox();
  Placed(list, 100, 100, 0, 0, "list");
  FunctionDataProvider* functions = editor->GetFunctionProvider();
  list->SetDataProvider(functions);
  EXPECT_EQ(functions->GetOwner(), list);
  calls.clear();
  functions->OnSelectionChanged({0, 1});
  functions->OnSelectionChanged({5});
  EXPECT_TRUE(calls.empty()) << "not exactly one valid index";
  functions->OnSelectionChanged({0});
  EXPECT_EQ(Caret(editor), (TextBoxCaret{49, 49, 49, 0}));
  EXPECT_EQ(editor->Carets().size(), 1u);
  EXPECT_TRUE(editor->IsFocused());
  EXPECT_EQ(calls, (std::vector<std::string>{"OnCaretMoved"}));
  const int h = Mono().GetLineHeight();
  EXPECT_EQ(editor->GetScrollY(), h * ((120 / 2) / h - 40));

  Container* window = editor->GetParent();
  root->RemoveComponent(window);
  delete window;  // and the editor with it
  EXPECT_EQ(list->GetDataProvider(), nullptr) << "the list no longer shows the editor's functions";
}

TEST_F(ScriptEditorTest, DrawingShowsTheGutterTheTextTheDiagnosticsAndTheHint) {
  skin.SetNamedColor("background", 0x202020);
  skin.SetNamedColor("foreground", 0xEEEEEE);
  skin.SetNamedColor("caret", 0x00FFFF);
  SolidPng("mark.png", 8, 8, ui_test::TPixel{255, 0, 0, 255});
  ScriptEditor* editor = Editor(300, 200);
  editor->SetText("ab\ncd");
  editor->Diagnostics() = {{3, 5, 0x0000FF, 1, "bad"}};
  editor->ColorSpans() = {{0, 1, 0x00FF00, false}};
  editor->SetLineMarker(4, "mark.png");
  editor->SetHint("hint");
  editor->RequestFocus();
  SetCaret(editor, 1, 1, 1);
  editor->GetBlink().Restart();

  const std::vector<TRecordedDraw> drawn = DrawnAt(editor);
  const int g = editor->GetGutterWidth();
  const int h = Mono().GetLineHeight();
  const int d = EditorWidth("0");
  const std::vector<TDrawnShape> fills = ui_test::Fills(drawn);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[0].rect, TRect(0, 0, 300, 200));
  EXPECT_EQ(fills[0].colour, FillColourOf(0x202020, 1));
  EXPECT_EQ(fills[1].rect, TRect(g, 2 + 2 * h - 4, EditorWidth("cd"), 4)) << "a 4-pixel underline";
  EXPECT_EQ(fills[1].colour, FillColourOf(0x0000FF, 1));
  EXPECT_EQ(fills[2].rect, TRect(g + EditorWidth("a"), h, EditorWidth("hint") + 10, h)) << "the hint box";
  EXPECT_EQ(fills[2].colour, FillColourOf(0xFFCC88, 1));

  const std::vector<TDrawnShape> outlines = Outlines(drawn);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].rect, TRect(0, 0, 300, 200));
  EXPECT_EQ(outlines[1].rect, TRect(g + EditorWidth("a"), 0, 1, h)) << "the caret";

  const std::vector<TTextDraw> texts = TextDraws(drawn);
  // The numbers end one digit before the gutter's edge.
  const TTextDraw one = EditorText("1", float(g - 2 * d), 2, 0xAAAAAA);
  const TTextDraw two = EditorText("2", float(g - 2 * d), float(2 + h), 0xAAAAAA);
  const TTextDraw cd = EditorText("cd", float(g), float(2 + h), 0xEEEEEE);
  const TTextDraw hint = EditorText("hint", float(g + EditorWidth("a")), float(h), 0xEEEEEE);
  const TTextDraw green = EditorText("a", float(g), 2, 0x00FF00);
  const auto has = [&texts](const TTextDraw& t, bool colour) {
    for (const TTextDraw& x : texts) {
      if (ui_test::SamePlace(x, t) && (!colour || x.colour == t.colour)) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(one, true));
  EXPECT_TRUE(has(two, true));
  EXPECT_TRUE(has(cd, true));
  EXPECT_TRUE(has(hint, false));
  bool spanColoured = false;
  for (const TTextDraw& x : texts) spanColoured = spanColoured || x.colour == green.colour;
  EXPECT_TRUE(spanColoured) << "the span's character in its colour";

  // The marker of a line beyond the text stands at row 0.
  const std::vector<ui_test::TTexturedQuad> quads = ui_test::TexturedQuads(drawn);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].rect.x, 5.0f);
  EXPECT_EQ(quads[0].rect.y, 0.0f);
}

}  // namespace
