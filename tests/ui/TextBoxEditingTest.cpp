// Editing a text box: deletion by characters, caret moves and Shift
// selections, vertical moves that keep their column, Home and End, block
// indentation, the clipboard, typed characters (Ctrl, Alt, Enter, pairs of
// UTF-16 units), what a disabled box still does, and the mouse: clicks,
// Shift clicks, drags and double clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "base/Clipboard.h"
#include "base/Flags.h"
#include "ui/text/TextBox.h"

namespace {

using ui_test::Press;
using ui_test::PressCtrl;
using ui_test::PressKey;
using ui_test::TextTest;
using ui_test::TKey;
using ui_test::TTestEvent;
using ui_test::Type;

// What is held while a mouse event comes.
enum class THeld : uint8_t { None = 0, Shift = 1, LeftButton = 2 };
CORV_FLAGS(THeld)

class TextBoxEditingTest : public TextTest {
 protected:
  // A focused box with the text and a caret, whose listeners note into
  // `edits` and `calls`.
  TextBox* Box(const std::string& text, uint64_t caret = 0) {
    TextBox* box = Focused(new TextBox(), 300, 200);
    box->SetText(text);
    SetCaret(box, caret, caret, caret);
    box->AddEditListener([this](const TextEdit& e) { edits.push_back(e); });
    box->AddChangedCallback([this] { calls.push_back("changed"); });
    box->AddCaretCallback([this] { calls.push_back("caret"); });
    return box;
  }
  static void Mouse(TextBox* box, int32_t kind, int32_t x, int32_t y, THeld held = THeld::None) {
    TTestEvent e(kind, x, y);
    e.shift = HasFlag(held, THeld::Shift);
    e.left_down = HasFlag(held, THeld::LeftButton);
    box->HandleEvent(&e);
  }
  static std::string Selected(const TextBox* box) {
    const TextBoxCaret& c = Caret(box);
    const uint64_t a = std::min(c.selection_start, c.selection_end);
    const uint64_t b = std::max(c.selection_start, c.selection_end);
    return box->GetText().substr(a, b - a);
  }

  std::vector<TextEdit> edits;
};

TEST_F(TextBoxEditingTest, BackspaceAndDeleteTakeWholeCharacters) {
  TextBox* box = Box("a\xC3\xA9", 3);
  PressKey(box, kKeyBackspace);
  EXPECT_EQ(box->GetText(), "a");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{true, 1, -2, "\xC3\xA9"}}));
  EXPECT_EQ(Caret(box), (TextBoxCaret{1, 1, 1, 0}));
  EXPECT_EQ(calls, (std::vector<std::string>{"changed", "caret"}));

  box->SetText("x\xE2\x82\xACy");
  SetCaret(box, 1, 1, 1);
  edits.clear();
  PressKey(box, kKeyDelete);
  EXPECT_EQ(box->GetText(), "xy");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{true, 1, -3, "\xE2\x82\xAC"}}));

  SetCaret(box, 2, 2, 2);
  edits.clear();
  calls.clear();
  PressKey(box, kKeyDelete);
  EXPECT_EQ(box->GetText(), "xy");
  EXPECT_TRUE(edits.empty());
  EXPECT_TRUE(calls.empty()) << "Delete at the end does nothing at all";

  // A selection goes as one edit, the caret at its start.
  SetCaret(box, 0, 2, 0);
  PressKey(box, kKeyBackspace);
  EXPECT_EQ(box->GetText(), "");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{true, 0, -2, "xy"}}));
}

TEST_F(TextBoxEditingTest, ShiftExtendsTheSelectionAtTheEndTheCaretStoodAt) {
  TextBox* box = Box("abcdef", 2);
  PressKey(box, kKeyRight, true);
  PressKey(box, kKeyRight, true);
  EXPECT_EQ(Caret(box).position, 4u);
  EXPECT_EQ(Selected(box), "cd");
  PressKey(box, kKeyLeft, true);
  EXPECT_EQ(Selected(box), "c");
  EXPECT_EQ(std::min(Caret(box).selection_start, Caret(box).selection_end), 2u);
  PressKey(box, kKeyLeft);
  EXPECT_EQ(Caret(box), (TextBoxCaret{2, 0, 0, 0})) << "a move without Shift empties the selection";
  PressKey(box, kKeyLeft, true);
  PressKey(box, kKeyLeft, true);
  EXPECT_EQ(Selected(box), "ab");
}

TEST_F(TextBoxEditingTest, CaretKeysStepOverCharactersAndWords) {
  TextBox* box = Box("foo  b\xC3\xA9r.baz", 0);
  const struct {
    TKey key;
    uint64_t position;
  } steps[] = {
      {{kEventKeyDown, kKeyRight, true}, 5}, {{kEventKeyDown, kKeyRight, true}, 9},
      {{kEventKeyDown, kKeyRight}, 10},      {{kEventKeyDown, kKeyLeft}, 9},
      {{kEventKeyDown, kKeyLeft}, 8},        {{kEventKeyDown, kKeyLeft}, 6},  // over the two bytes of 'é'
      {{kEventKeyDown, kKeyLeft, true}, 5},  {{kEventKeyDown, kKeyLeft, true}, 0},
      {{kEventKeyDown, kKeyLeft}, 0},
  };
  for (const auto& step : steps) {
    Press(box, step.key);
    EXPECT_EQ(Caret(box).position, step.position);
  }
}

TEST_F(TextBoxEditingTest, VerticalMovesKeepTheirColumnAndStayBeforeALineFeed) {
  TextBox* box = Box("abcdefgh\nab\nabcdefgh", 17);  // column 5 of the last line
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 11u) << "before the short line's line feed";
  EXPECT_EQ(Caret(box).column, 5u);
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 5u) << "the column again";
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 5u) << "no row above";
  PressKey(box, kKeyDown);
  PressKey(box, kKeyDown);
  EXPECT_EQ(Caret(box).position, 17u);
  PressKey(box, kKeyLeft);  // Left and Right measure the column afresh
  PressKey(box, kKeyEnd);
  PressKey(box, kKeyUp);
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 8u) << "the first line's end, before its line feed";
  PressKey(box, kKeyDown);
  PressKey(box, kKeyDown);
  EXPECT_EQ(Caret(box).position, 20u) << "the last line's end is reached";

  // Rows broken inside a word: the caret stops at the start of the row's
  // last character, never inside it.
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "\xC3\xA9";
  box->SetBounds(TRectF(0, 0, float(Width(twelve.substr(0, 8))), 200));
  box->EnableWrap();
  box->SetText(twelve);
  ASSERT_EQ(box->GetRows().size(), 3u);
  SetCaret(box, 24, 24, 24);
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 14u);
  PressKey(box, kKeyUp);
  EXPECT_EQ(Caret(box).position, 6u);
}

TEST_F(TextBoxEditingTest, HomeAndEndGoToTheLogicalLinesEnds) {
  TextBox* box = Box("first\nsecond", 3);
  PressKey(box, kKeyEnd);
  EXPECT_EQ(Caret(box).position, 5u) << "before the line feed, not on the next line";
  PressKey(box, kKeyHome, true);
  EXPECT_EQ(Selected(box), "first");
  SetCaret(box, 8, 8, 8);
  PressKey(box, kKeyEnd);
  EXPECT_EQ(Caret(box).position, 12u);
  PressKey(box, kKeyHome);
  EXPECT_EQ(Caret(box), (TextBoxCaret{6, 0, 0, 0}));
}

TEST_F(TextBoxEditingTest, TabIndentsTheSelectedLinesFromTheLastAndShiftTabTakesTheIndentBack) {
  TextBox* box = Box("one\ntwo\nthree", 0);
  SetCaret(box, 10, 1, 10);
  PressKey(box, kKeyTab);
  EXPECT_EQ(box->GetText(), "  one\n  two\n  three");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{false, 8, 2, "  "}, {false, 4, 2, "  "}, {false, 0, 2, "  "}}));
  EXPECT_EQ(Caret(box), (TextBoxCaret{10, 1, 16, 0})) << "the end grows by 6, the caret stays";

  box->SetText("  a\n\tb\nc");
  SetCaret(box, 0, 0, 7);
  edits.clear();
  PressKey(box, kKeyTab, true);
  EXPECT_EQ(box->GetText(), "a\nb\nc");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{true, 4, -1, "\t"}, {true, 0, -2, "  "}}));
  EXPECT_EQ(Caret(box).selection_end, 4u);

  // Within one line Tab is two spaces in place of the selection.
  box->SetText("abc");
  SetCaret(box, 1, 1, 2);
  PressKey(box, kKeyTab);
  EXPECT_EQ(box->GetText(), "a  c");
  EXPECT_EQ(Caret(box), (TextBoxCaret{3, 3, 3, 0}));
}

TEST_F(TextBoxEditingTest, TheClipboardCopiesCutsAndPastesWithoutCarriageReturns) {
  TextBox* box = Box("hello world", 0);
  SetCaret(box, 5, 0, 5);
  PressCtrl(box, kKeyA + 2);  // C
  TClipboardText text;
  TSystemClipboard::GetText(text);
  EXPECT_EQ(text.GetText(), u"hello");
  PressCtrl(box, kKeyA + 23);  // X
  EXPECT_EQ(box->GetText(), " world");

  TSystemClipboard::SetText(u"a\r\nb");
  SetCaret(box, 0, 0, 0);
  edits.clear();
  PressCtrl(box, kKeyA + 21);  // V
  EXPECT_EQ(box->GetText(), "a\nb world");
  EXPECT_EQ(edits, (std::vector<TextEdit>{{false, 0, 3, "a\nb"}}));
  EXPECT_EQ(Caret(box), (TextBoxCaret{3, 3, 3, 0}));

  PressCtrl(box, kKeyA);
  EXPECT_EQ(Caret(box), (TextBoxCaret{9, 0, 9, 0}));
}

TEST_F(TextBoxEditingTest, TypedCharactersHonourCtrlAltEnterAndTheSingleLineFlag) {
  TextBox* box = Box("", 0);
  Type(box, "ab\r");
  EXPECT_EQ(box->GetText(), "ab\n");
  Press(box, {kEventCharacter, 'c', true, false, false});
  EXPECT_EQ(box->GetText(), "ab\n") << "Ctrl alone: a shortcut, not text";
  Press(box, {kEventCharacter, '@', true, false, true});
  EXPECT_EQ(box->GetText(), "ab\n@") << "Ctrl with Alt: a character";
  Press(box, {kEventCharacter, 27});
  EXPECT_EQ(box->GetText(), "ab\n@");
  Press(box, {kEventCharacter, 0xE9});
  EXPECT_EQ(box->GetText(), "ab\n@\xC3\xA9");
  // A character beyond the first plane in two units; half of one is no text.
  Press(box, {kEventCharacter, 0xD83D});
  Press(box, {kEventCharacter, 0xDE00});
  Press(box, {kEventCharacter, 0xDE00});
  EXPECT_EQ(box->GetText(), "ab\n@\xC3\xA9\xF0\x9F\x98\x80");

  box->SetText("");
  SetCaret(box, 0, 0, 0);
  box->SetSingleLine();
  Type(box, "x\ry\n");
  EXPECT_EQ(box->GetText(), "xy");
}

TEST_F(TextBoxEditingTest, ADisabledBoxMovesAndCopiesButNeverEdits) {
  TextBox* box = Box("abc", 3);
  box->Disable();
  PressKey(box, kKeyBackspace);
  Type(box, "z");
  PressKey(box, kKeyLeft, true);
  EXPECT_EQ(box->GetText(), "abc");
  EXPECT_EQ(Selected(box), "c");
  PressCtrl(box, kKeyA + 2);
  TClipboardText text;
  TSystemClipboard::GetText(text);
  EXPECT_EQ(text.GetText(), u"c");
  PressCtrl(box, kKeyA + 23);
  PressCtrl(box, kKeyA + 21);
  EXPECT_EQ(box->GetText(), "abc");
  EXPECT_TRUE(edits.empty());
}

TEST_F(TextBoxEditingTest, ClicksPlaceTheCaretShiftClicksAndDragsSelect) {
  TextBox* box = Box("foo bar", 0);
  // The hit point lies 5 pixels right of the mouse.
  Mouse(box, kEventLeftDown, Width("foo") - 4, 1);
  EXPECT_EQ(Caret(box), (TextBoxCaret{3, 3, 3, 0}));
  EXPECT_TRUE(box->HasMouseCapture());
  Mouse(box, kEventMouseMove, Width("foo b") - 4, 1, THeld::LeftButton);
  EXPECT_EQ(Selected(box), " b");
  Mouse(box, kEventLeftUp, 0, 0);
  EXPECT_FALSE(box->HasMouseCapture());
  Mouse(box, kEventLeftDown, -10, 1, THeld::Shift);
  EXPECT_EQ(Selected(box), "foo") << "Shift moves the end the caret stood at";
  EXPECT_EQ(Caret(box).position, 0u);
  Mouse(box, kEventLeftUp, 0, 0);
  Mouse(box, kEventMouseMove, 200, 1);
  EXPECT_EQ(Caret(box).position, 0u) << "a move without the button changes nothing";
}

TEST_F(TextBoxEditingTest, ADoubleClickSelectsTheWordWithItsSpaceAndReleasesTheMouse) {
  TextBox* box = Box("foo bar", 0);
  Mouse(box, kEventLeftDown, 1, 1);
  Mouse(box, kEventLeftUp, 1, 1);
  Mouse(box, kEventLeftDown, 1, 1);
  ASSERT_TRUE(box->HasMouseCapture());
  Mouse(box, kEventDoubleClick, 1, 1);
  EXPECT_EQ(Selected(box), "foo ");
  EXPECT_EQ(Caret(box).position, 4u);
  EXPECT_FALSE(box->HasMouseCapture()) << "the double click stands for the release";
}

TEST_F(TextBoxEditingTest, AnEditTellsTheListenersThenTheCallbacksThenTheCaret) {
  TextBox* box = Box("ab", 1);
  box->AddEditListener([this](const TextEdit&) { calls.push_back("edit"); });
  Type(box, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"edit", "changed", "caret"}));
  EXPECT_EQ(edits, (std::vector<TextEdit>{{false, 1, 1, "x"}}));
  calls.clear();
  PressKey(box, kKeyRight);
  EXPECT_EQ(calls, (std::vector<std::string>{"caret"}));
  TTestEvent wheel(kEventWheelAway);
  EXPECT_FALSE(box->HandleEvent(&wheel)) << "the wheel is left to the scroll pane";
}

}  // namespace
