// TDialogBox: building and laying out the choices, their tests and used
// state, hover, scrolling by arrows, wheel and script, and running a choice
// as the dialog action.

#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunningGame.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/RunningActions.h"
#include "runtime/texts/TextLanguages.h"

namespace {

using namespace playback_test;

class TDialogBoxTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    control.SetGameRegistry(&game);
    ResetTextLanguages();
    language = New(T::Languages);
    SetCurrentLanguage(language);
    Game().SetPoint(F::GameWindowResolution, TPoint(640, 480));
    hero = NewNamed(T::Characters, "Hero");
    Game().SetLink(F::GameCurrentCharacter, hero, false);
    hero.SetRect(F::CharacterDialogArea, TRect(10, 100, 200, 60));
    hero.SetInt(F::CharacterDialogVerticalSpace, 5);
    for (int field : {F::CharacterActiveDialogFont, F::CharacterInactiveDialogFont, F::CharacterActiveUsedDialogFont,
                      F::CharacterInactiveUsedDialogFont}) {
      TCorObjRef font = New(T::Fonts);
      hero.SetLink(field, font, false);
      fonts.loaded.push_back(font);
    }
    guard = NewNamed(T::Characters, "Guard");
    dialog = NewNamed(T::Dialogs, "Talk", guard, F::CharacterDialogs);
  }
  void TearDown() override { ClearRunningActions(); }

  static void SetText(const TCorObjRef& text, const std::string& utf8, const TCorObjRef& language) {
    TTextEntry entry;
    entry.text = TUtf8Buffer(utf8.c_str());
    entry.languageId = language.GetKey().objectId;
    TCorObjRef(text).SetTexts(F::TextTextLanguages, {entry});
  }
  TCorObjRef AddPart(const TCorObjRef& owner, const std::string& text, bool available = true) {
    TCorObjRef part = New(T::DialogParts, owner, F::DialogDialogParts);
    SetText(part.GetLink(F::DialogPartText), text, language);
    part.SetBool(F::DialogPartAvailable, available);
    return part;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const WString& line : Box().GetLines()) lines.push_back(WStringToUtf8(line));
    return lines;
  }
  TDialogBox& Box() const { return GetTextControl()->GetDialogBox(); }
  TCorObjRef Font(int field) const { return hero.GetLink(field); }

  TRunningGame control;
  TFixedFont fonts;
  TCorObjRef language, hero, guard, dialog;
};

TEST_F(TDialogBoxTest, ChoicesBecomeLinesLaidOutByChoice) {
  AddPart(dialog, "Hello<br/>World");
  AddPart(dialog, "Not now", false);
  AddPart(dialog, "Bye<p2>later");
  control.Texts().StartDialog(dialog);
  ASSERT_TRUE(Box().IsShown());
  EXPECT_TRUE(Game().GetLink(F::GameDialog).Equals(dialog));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Hello", "World", "Bye"}));
  EXPECT_EQ(Box().GetLineOptions(), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(Box().GetOptions().size(), 2u);
  EXPECT_EQ(Box().GetLineCount(), 3);
  // A line height within a choice, line height and vertical space between.
  const std::vector<TRect> expected{TRect(10, 100, 40, 10), TRect(10, 110, 40, 10), TRect(10, 125, 24, 10)};
  EXPECT_EQ(Box().GetLinePositions(), expected);
  EXPECT_FALSE(Box().CanScrollUp());
  EXPECT_FALSE(Box().CanScrollDown());
  // A second start while shown changes nothing.
  TCorObjRef other = New(T::Dialogs);
  control.Texts().StartDialog(other);
  EXPECT_TRUE(Box().GetDialog().Equals(dialog));
  control.Texts().EndDialog();
  EXPECT_FALSE(Box().IsShown());
  EXPECT_TRUE(Game().GetLink(F::GameDialog).IsEmpty());
}

TEST_F(TDialogBoxTest, AnEmptyDialogAndAnAreaOfTheWholeGame) {
  AddPart(dialog, "Hidden", false);
  TCorObjRef failing = AddPart(dialog, "Negated");
  failing.SetBool(F::DialogPartConditionNegate, true);
  Box().Build(dialog);
  EXPECT_TRUE(Box().IsShown());
  EXPECT_TRUE(Box().GetLines().empty());
  EXPECT_FALSE(Box().CanScrollDown());
  Box().Build(TCorObjRef());
  EXPECT_FALSE(Box().IsShown());

  // y = -1: the whole game, wrapping at its width (8 characters).
  Game().SetPoint(F::GameWindowResolution, TPoint(64, 480));
  hero.SetRect(F::CharacterDialogArea, TRect(10, -1, 200, 60));
  TCorObjRef talk = New(T::Dialogs);
  AddPart(talk, "abcdefghij");
  Box().Build(talk);
  EXPECT_EQ(Box().GetArea(), TRect(0, 0, 64, 480));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abcdefgh", "ij"}));
}

TEST_F(TDialogBoxTest, ConditionAndValueTests) {
  TCorObjRef value = New(T::Values);
  value.SetInt(F::ValueInt, 5);
  TCorObjRef falseCondition = New(T::Conditions);
  falseCondition.SetBool(F::ConditionIsVariable, true);
  falseCondition.SetBool(F::ConditionValue, false);
  struct TCase {
    const char* name;
    bool condition;
    bool negate;
    bool withValue;
    int op;
    int operand;
    bool shown;
  };
  const TCase cases[] = {
      {"nothing", false, false, false, 0, 0, true},
      {"nothing negated", false, true, false, 0, 0, false},
      {"value holds, negate ignored", false, true, true, 0, 5, true},
      {"value fails", false, false, true, 1, 5, false},
      {"condition fails, value holds", true, false, true, 4, 5, true},
      {"condition fails", true, false, false, 0, 0, false},
      {"condition fails, negated", true, true, false, 0, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCorObjRef part = New(T::DialogParts);
    if (c.condition) part.SetLink(F::DialogPartCondition, falseCondition, false);
    part.SetBool(F::DialogPartConditionNegate, c.negate);
    if (c.withValue) part.SetLink(F::DialogPartValue, value, false);
    part.SetInt(F::DialogPartValueOperator, c.op);
    part.SetInt(F::DialogPartValueInt, c.operand);
    EXPECT_EQ(Box().IsPartActive(part), c.shown);
  }
}

// A chosen choice is drawn as used only when every available, active choice
// below it through next dialogs has been chosen too.
TEST_F(TDialogBoxTest, UsedChoicesAndTheirFonts) {
  TCorObjRef ask = AddPart(dialog, "Ask");
  AddPart(dialog, "Leave");
  TCorObjRef below = New(T::Dialogs, ask, F::DialogPartNextDialog);
  TCorObjRef more = AddPart(below, "More");
  AddPart(below, "Unavailable", false);
  ask.SetBool(F::DialogPartUsed, true);
  Box().Build(dialog);
  EXPECT_EQ(Box().GetLineUsed(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(Box().LineFont(0).Equals(Font(F::CharacterInactiveDialogFont)));

  more.SetBool(F::DialogPartUsed, true);
  Box().Build(dialog);
  EXPECT_EQ(Box().GetLineUsed(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(Box().LineFont(0).Equals(Font(F::CharacterInactiveUsedDialogFont)));
  Box().SetActiveOption(0);
  EXPECT_TRUE(Box().LineFont(0).Equals(Font(F::CharacterActiveUsedDialogFont)));
  EXPECT_TRUE(Box().LineFont(1).Equals(Font(F::CharacterInactiveDialogFont)));
  // Without a used font the normal one.
  hero.ClearLink(F::CharacterActiveUsedDialogFont, false);
  Box().Build(dialog);
  Box().SetActiveOption(0);
  EXPECT_TRUE(Box().LineFont(0).Equals(Font(F::CharacterActiveDialogFont)));

  // Drawing: the visible lines, each with its font.
  fonts.draws.clear();
  Box().Draw();
  ASSERT_EQ(fonts.draws.size(), 2u);
  EXPECT_EQ(fonts.draws[0].text, u"Ask");
  EXPECT_TRUE(fonts.draws[0].font.Equals(Font(F::CharacterActiveDialogFont)));
  EXPECT_EQ(fonts.draws[1].position, TPoint(10, 115));
}

TEST_F(TDialogBoxTest, HoverAndTheScriptsChoice) {
  AddPart(dialog, "First");
  AddPart(dialog, "Second");
  AddPart(dialog, "Third");
  hero.SetRect(F::CharacterDialogArea, TRect(10, 100, 200, 35));  // the third line leaves it
  Box().Build(dialog);
  EXPECT_TRUE(Box().CanScrollDown());
  Box().UpdateHover(TPoint(12, 102));
  EXPECT_EQ(Box().GetActiveOption(), 0);
  // A line partly outside the area is neither hovered nor drawn.
  Box().UpdateHover(TPoint(12, 131));
  EXPECT_EQ(Box().GetActiveOption(), -1);
  fonts.draws.clear();
  Box().Draw();
  EXPECT_EQ(fonts.draws.size(), 2u);

  Box().SetActiveOption(1);
  EXPECT_TRUE(Box().IsActiveSetByScript());
  Box().UpdateHover(TPoint(300, 300));
  EXPECT_EQ(Box().GetActiveOption(), 1);
  Box().UpdateHover(TPoint(12, 102));
  EXPECT_EQ(Box().GetActiveOption(), 0);
  EXPECT_FALSE(Box().IsActiveSetByScript());
  // An index without a line: set, nothing scrolls.
  Box().SetActiveOption(7);
  EXPECT_EQ(Box().GetActiveOption(), 7);
  EXPECT_EQ(Box().GetScrollPosition(), 0);
  EXPECT_TRUE(Box().IsActiveSetByScript());
  EXPECT_FALSE(Box().IsOverScrollUp());
  EXPECT_FALSE(Box().IsOverScrollDown());
  // Out of range: choosing does nothing.
  Box().SelectPart();
  EXPECT_TRUE(Box().IsShown());
}

TEST_F(TDialogBoxTest, ScrollingByScriptWheelAndArrows) {
  for (const char* text : {"One", "Two", "Three", "Four"}) AddPart(dialog, text);
  hero.SetRect(F::CharacterDialogArea, TRect(10, 100, 200, 30));
  Box().Build(dialog);
  // The script's choice scrolls down until its line fits: the fourth line
  // (bottom 154) needs two steps of 15.
  Box().SetActiveOption(3);
  EXPECT_EQ(Box().GetScrollPosition(), 2);
  EXPECT_EQ(Box().GetLinePositions()[3].y, 115);
  EXPECT_TRUE(Box().CanScrollUp());
  EXPECT_FALSE(Box().CanScrollDown());
  // A choice above the scroll position scrolls to its index.
  Box().SetActiveOption(0);
  EXPECT_EQ(Box().GetScrollPosition(), 0);
  EXPECT_EQ(Box().GetLinePositions()[0].y, 100);

  // Any position, negative too.
  Box().SetScrollPosition(-2);
  EXPECT_EQ(Box().GetLinePositions()[0].y, 130);
  EXPECT_FALSE(Box().CanScrollUp());
  Box().SetScrollPosition(1000000000);
  Box().SetScrollPosition(0);
  EXPECT_EQ(Box().GetLinePositions()[0].y, 100);
  // An arrow step from a negative position reads no line before the list.
  Box().SetScrollPosition(-1);
  Box().UpdateHover(TPoint(500, 500));
  TManualClock clock;
  clock.Advance(100);
  Box().ScrollByWheel(TMouseKind::WheelDown);
  EXPECT_EQ(Box().GetScrollPosition(), -1);
  Box().SetScrollPosition(0);

  // Two wheel steps less than 10 ms apart scroll once; each step is the
  // line's measured height and the space.
  Box().UpdateHover(TPoint(500, 500));
  clock.Advance(100);
  Box().ScrollByWheel(TMouseKind::WheelDown);
  EXPECT_EQ(Box().GetScrollPosition(), 1);
  EXPECT_TRUE(Box().IsOverScrollDown());
  clock.Advance(9);
  Box().ScrollByWheel(TMouseKind::WheelDown);
  EXPECT_EQ(Box().GetScrollPosition(), 1);
  clock.Advance(1);
  Box().ScrollByWheel(TMouseKind::WheelDown);
  EXPECT_EQ(Box().GetScrollPosition(), 2);
  EXPECT_EQ(Box().GetLinePositions()[0].y, 70);
  // Choosing while an arrow flag is set scrolls instead.
  Box().UpdateHover(TPoint(500, 500));
  clock.Advance(10);
  Box().ScrollByWheel(TMouseKind::WheelUp);
  EXPECT_EQ(Box().GetScrollPosition(), 1);
}

// A vertical space that cancels the line height makes a step lower
// nothing: the script's scroll-into-view stops instead of looping.
// Scroll arrows without a picture have no rectangle to be hovered in: a
// pointer at (0, 0), where a headless run starts, neither hovers them nor
// turns a click into a scroll step, and the click runs the active choice.
TEST_F(TDialogBoxTest, ArrowsWithoutAPictureAreNeverHovered) {
  for (const char* text : {"One", "Two", "Three"}) AddPart(dialog, text);
  hero.SetRect(F::CharacterDialogArea, TRect(0, 0, 200, 20));  // one line fits
  control.Texts().StartDialog(dialog);
  ASSERT_TRUE(Box().CanScrollDown());
  for (const TPoint& at : {TPoint(0, 0), TPoint(1, 1), TPoint(0, 1)}) {
    SCOPED_TRACE(at.x * 10 + at.y);
    Box().UpdateHover(at);
    EXPECT_FALSE(Box().IsOverScrollDown());
    EXPECT_FALSE(Box().IsOverScrollUp());
  }
  // Scrolled by one, the up arrow can scroll too; neither is hovered.
  Box().SetScrollPosition(1);
  ASSERT_TRUE(Box().CanScrollUp());
  Box().UpdateHover(TPoint(0, 0));
  EXPECT_FALSE(Box().IsOverScrollUp());
  EXPECT_FALSE(Box().IsOverScrollDown());
  Box().SetScrollPosition(0);

  // The pointer at (0, 0) lies on the first choice: a click chooses it.
  Box().UpdateHover(TPoint(0, 0));
  ASSERT_EQ(Box().GetActiveOption(), 0);
  Box().SelectPart();
  EXPECT_EQ(Box().GetScrollPosition(), 0);
  EXPECT_FALSE(Box().IsShown()) << "the choice runs and closes the box";
  EXPECT_TRUE(Game().GetLink(F::GameDialog).IsEmpty());

  // A choice a script made active, the pointer at (0, 0) outside the
  // area: the click runs it, it does not scroll.
  hero.SetRect(F::CharacterDialogArea, TRect(10, 100, 200, 20));
  control.Texts().StartDialog(dialog);
  ASSERT_TRUE(Box().CanScrollDown());
  Box().SetActiveOption(1);
  Box().UpdateHover(TPoint(0, 0));
  EXPECT_EQ(Box().GetActiveOption(), 1);
  Box().SelectPart();
  EXPECT_FALSE(Box().IsShown());
}

TEST_F(TDialogBoxTest, ScrollingIntoViewEndsWhenAStepMovesNothing) {
  hero.SetInt(F::CharacterDialogVerticalSpace, -10);
  hero.SetRect(F::CharacterDialogArea, TRect(10, 100, 200, 5));
  AddPart(dialog, "A");
  AddPart(dialog, "B");
  Box().Build(dialog);
  ASSERT_EQ(Box().GetLineCount(), 2);
  EXPECT_EQ(Box().GetLinePositions()[1].y, 100);
  Box().SetActiveOption(1);
  EXPECT_EQ(Box().GetActiveOption(), 1);
  EXPECT_EQ(Box().GetScrollPosition(), 1);
}

TEST_F(TDialogBoxTest, ChoosingWritesAndRunsTheDialogAction) {
  TCorObjRef ask = AddPart(dialog, "Who are you?");
  AddPart(dialog, "Bye");
  SetText(ask.GetLink(F::DialogPartAnswerText), "The guard.", language);
  ask.SetBool(F::DialogPartRemove, true);
  TCorObjRef own = New(T::Actions);
  for (int command : {5, 6}) New(T::ActionParts, own, F::ActionActionParts).SetInt(F::ActionPartCommand, command);
  ask.SetLink(F::DialogPartAction, own, false);
  TCorObjRef linked = New(T::Actions);
  New(T::ActionParts, linked, F::ActionActionParts).SetInt(F::ActionPartCommand, 7);
  ask.SetLink(F::DialogPartLinkedAction, linked, false);
  TCorObjRef next = New(T::Dialogs, ask, F::DialogPartNextDialog);
  AddPart(next, "Tell me more");

  control.Texts().StartDialog(dialog);
  Box().SetActiveOption(0);
  TFieldRecorder used(ask);
  Box().SelectPart();

  EXPECT_FALSE(Box().IsShown());
  EXPECT_TRUE(Game().GetLink(F::GameDialog).IsEmpty());
  EXPECT_TRUE(ask.GetBool(F::DialogPartUsed));
  EXPECT_EQ(used.Count(F::DialogPartUsed), 1);
  EXPECT_FALSE(ask.GetBool(F::DialogPartAvailable));
  EXPECT_EQ(used.Count(F::DialogPartAvailable), 0);

  TCorObjRef action = Game().GetLink(F::GameDialogAction);
  ASSERT_FALSE(action.IsEmpty());
  EXPECT_TRUE(IsActionRunning(action));
  std::vector<TCorObjRef> parts;
  action.GetSortedLinks(F::ActionActionParts, parts);
  ASSERT_EQ(parts.size(), 6u);
  std::vector<int> commands;
  for (const TCorObjRef& part : parts) commands.push_back(part.GetInt(F::ActionPartCommand));
  EXPECT_EQ(commands, (std::vector<int>{23, 23, 5, 6, 7, 13}));
  EXPECT_TRUE(parts[0].GetLink(F::ActionPartLink).Equals(ask.GetLink(F::DialogPartText)));
  EXPECT_TRUE(parts[0].GetLink(F::ActionPartAltLink).Equals(hero));
  EXPECT_TRUE(parts[1].GetLink(F::ActionPartLink).Equals(ask.GetLink(F::DialogPartAnswerText)));
  EXPECT_TRUE(parts[1].GetLink(F::ActionPartAltLink).Equals(guard));
  EXPECT_TRUE(parts[5].GetLink(F::ActionPartLink).Equals(next));
  // The copies are new parts; the sources stay.
  EXPECT_FALSE(parts[2].Equals(own));
  std::vector<TCorObjRef> sources;
  own.GetSortedLinks(F::ActionActionParts, sources);
  EXPECT_EQ(sources.size(), 2u);

  // The next choice reuses the action: its old parts are gone.
  const TObjectKey oldKey = parts[2].GetKey();
  control.Texts().StartDialog(dialog);
  Box().SetActiveOption(0);  // "Bye": return 0 to the same dialog
  Box().SelectPart();
  EXPECT_TRUE(Game().GetLink(F::GameDialogAction).Equals(action));
  EXPECT_EQ(game.FindObject(oldKey), nullptr);
  action.GetSortedLinks(F::ActionActionParts, parts);
  commands.clear();
  for (const TCorObjRef& part : parts) commands.push_back(part.GetInt(F::ActionPartCommand));
  EXPECT_EQ(commands, (std::vector<int>{23, 23, 13}));
  EXPECT_TRUE(parts.back().GetLink(F::ActionPartLink).Equals(dialog));
}

// Return 0 from a dialog whose last available part was removed goes to the
// upper dialog; at the top (the dialog's parent is a character) nothing
// follows.
TEST_F(TDialogBoxTest, ReturningToTheSameOrTheUpperDialog) {
  TCorObjRef ask = AddPart(dialog, "Ask");
  TCorObjRef below = New(T::Dialogs, ask, F::DialogPartNextDialog);
  TCorObjRef last = AddPart(below, "Last");
  last.SetBool(F::DialogPartRemove, true);
  last.SetInt(F::DialogPartReturn, kDialogReturnToSame);
  Box().Build(below);
  Box().SetActiveOption(0);
  Box().SelectPart();
  std::vector<TCorObjRef> parts;
  Game().GetLink(F::GameDialogAction).GetSortedLinks(F::ActionActionParts, parts);
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts.back().GetInt(F::ActionPartCommand), 13);
  EXPECT_TRUE(parts.back().GetLink(F::ActionPartLink).Equals(dialog));

  TCorObjRef top = AddPart(dialog, "Top");
  top.SetBool(F::DialogPartRemove, true);
  ask.SetBool(F::DialogPartAvailable, false);
  top.SetInt(F::DialogPartReturn, kDialogReturnToUpper);
  Box().Build(dialog);
  Box().SetActiveOption(0);
  Box().SelectPart();
  Game().GetLink(F::GameDialogAction).GetSortedLinks(F::ActionActionParts, parts);
  for (const TCorObjRef& part : parts) EXPECT_NE(part.GetInt(F::ActionPartCommand), 13);
}

// An action that begins with a part linking the chosen part writes itself:
// nothing is added to its copied parts.
TEST_F(TDialogBoxTest, AnActionThatScriptsTheChoiceIsTakenAsItIs) {
  TCorObjRef ask = AddPart(dialog, "Ask");
  TCorObjRef own = New(T::Actions);
  TCorObjRef first = New(T::ActionParts, own, F::ActionActionParts);
  first.SetLink(F::ActionPartLink, ask, false);
  first.SetInt(F::ActionPartCommand, 40);
  ask.SetLink(F::DialogPartAction, own, false);
  Box().Build(dialog);
  Box().SetActiveOption(0);
  Box().SelectPart();
  std::vector<TCorObjRef> parts;
  Game().GetLink(F::GameDialogAction).GetSortedLinks(F::ActionActionParts, parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].GetInt(F::ActionPartCommand), 40);
}

TEST_F(TDialogBoxTest, TheOwningCharacter) {
  TCorObjRef part = AddPart(dialog, "x");
  TCorObjRef below = New(T::Dialogs, part, F::DialogPartNextDialog);
  EXPECT_TRUE(TDialogBox::FindOwningCharacter(below).Equals(guard));
  EXPECT_TRUE(TDialogBox::FindOwningCharacter(guard).Equals(guard));
  EXPECT_TRUE(TDialogBox::FindOwningCharacter(New(T::Dialogs)).IsEmpty());
}

}  // namespace
