// The game control's texts and dialogs: the modal text and GameCurrentText,
// running texts of a speaking character, one background text per owner,
// skipping under a hidden cursor, and dialogs that start and end once.
#include "InputTestSupport.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextsAndDialogs.h"

using namespace input_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Fixture for the text and dialog tests. The texts are spoken by a runtime character, so the
// characters are built before each test, on top of what InputTest sets up.
class TextsAndDialogsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Both checks are fatal: if one fails, gtest skips the test body, so the tests can dereference
    // hero without checking it again.
    ASSERT_TRUE(m_control->BuildCharacters());
    hero = m_control->GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
  }
  // Reads the link anew on each call, so a test sees the state left by the call just before it.
  TCorObjRef CurrentText() { return game.Game().GetLink(F::GameCurrentText); }
  TGCharacter* hero = nullptr;
};

TEST_F(TextsAndDialogsTest, AModalTextReplacesTheSpeakersRunningText) {
  m_control->Texts().AddCharacterText(MakeText("Hum"), hero, 0, TCorObjRef(), TPoint());
  ASSERT_EQ(m_control->Texts().GetRunningTexts().size(), 1u);
  EXPECT_TRUE(m_control->Texts().IsCharacterSpeaking(*hero));
  m_control->Texts().ShowCharacterText(MakeText("Hello"), hero, 0, TCorObjRef(), TPoint());
  EXPECT_TRUE(m_control->Texts().GetRunningTexts().empty());
  ASSERT_NE(m_control->Texts().GetModalText(), nullptr);
  EXPECT_TRUE(CurrentText().Equals(*m_control->Texts().GetModalText()));
  EXPECT_TRUE(m_control->Texts().GetModalText()->GetLink(F::TextOwner).Equals(*hero));
  // The same call that added a running text at the start now adds none, because the modal text
  // holds this speaker.
  m_control->Texts().AddCharacterText(MakeText("Hum"), hero, 0, TCorObjRef(), TPoint());
  EXPECT_TRUE(m_control->Texts().GetRunningTexts().empty()) << "the character speaks the modal text";
}

// No frame or skip comes between showing and checking, so the text has to end within
// ShowCharacterText itself, and the link to it has to be cleared there too.
TEST_F(TextsAndDialogsTest, AnEmptyModalTextGoesAtOnce) {
  m_control->Texts().ShowCharacterText(MakeText(""), hero, 0, TCorObjRef(), TPoint());
  EXPECT_EQ(m_control->Texts().GetModalText(), nullptr);
  EXPECT_TRUE(CurrentText().IsEmpty());
}

TEST_F(TextsAndDialogsTest, ASecondBackgroundTextOfAnOwnerReplacesTheFirst) {
  m_control->Texts().AddBackgroundText(MakeText("Drip"), game.door, 0, TCorObjRef(), TPoint(), false);
  // The hall's text goes in between the door's two so that order shows: replacing drops the door's
  // first entry and appends the new one, giving hall at index 0 and the second door text at index
  // 1.
  m_control->Texts().AddBackgroundText(MakeText("Drop"), game.hall, 0, TCorObjRef(), TPoint(), false);
  const TCorObjRef second = MakeText("Drip drip");
  m_control->Texts().AddBackgroundText(second, game.door, 0, TCorObjRef(), TPoint(), false);
  ASSERT_EQ(m_control->Texts().GetOwnerTexts().size(), 2u);
  EXPECT_TRUE(m_control->Texts().GetOwnerTexts()[1]->GetTextObject().Equals(second));
  m_control->Texts().DeleteObjectText(game.hall);
  EXPECT_EQ(m_control->Texts().GetOwnerTexts().size(), 1u);
}

TEST_F(TextsAndDialogsTest, SkippingShowsTheNextPartUnlessTheCursorIsHidden) {
  // The <p> splits the text into two parts, each shown until a skip.
  m_control->Texts().ShowCharacterText(MakeText("One<p>Two"), hero, 0, TCorObjRef(), TPoint());
  ASSERT_NE(m_control->Texts().GetModalText(), nullptr);
  game.Game().SetBool(F::GameHideCursor, true);
  m_control->Texts().SkipCurrentText();
  EXPECT_EQ(WStringToUtf8(m_control->Texts().GetModalText()->GetStringW(F::TextCurrentText)), "One");
  // GameHideCursor stays set; this flag alone lets the next skip through, from "One" to "Two". One
  // more skip, with no part left, ends the text.
  game.Game().SetBool(F::GameAlwaysAllowSkipText, true);
  m_control->Texts().SkipCurrentText();
  EXPECT_EQ(WStringToUtf8(m_control->Texts().GetModalText()->GetStringW(F::TextCurrentText)), "Two");
  m_control->Texts().SkipCurrentText();
  EXPECT_EQ(m_control->Texts().GetModalText(), nullptr);
  EXPECT_TRUE(CurrentText().IsEmpty());
}

TEST_F(TextsAndDialogsTest, ADialogStartsAndEndsOnce) {
  const TCorObjRef first = game.Add(T::Dialogs, game.hero, F::CharacterDialogs, "First");
  const TCorObjRef second = game.Add(T::Dialogs, game.hero, F::CharacterDialogs, "Second");
  // Ending with no dialog started must leave the link empty.
  m_control->Texts().EndDialog();
  EXPECT_TRUE(game.Game().GetLink(F::GameDialog).IsEmpty());
  m_control->Texts().StartDialog(first);
  EXPECT_TRUE(game.Game().GetLink(F::GameDialog).Equals(first));
  EXPECT_TRUE(m_control->Texts().GetDialogBox().IsShown());
  m_control->Texts().StartDialog(second);
  EXPECT_TRUE(game.Game().GetLink(F::GameDialog).Equals(first)) << "a dialog is shown already";
  // The refused second dialog was not queued: after the end the link is empty instead of moving on
  // to it.
  m_control->Texts().EndDialog();
  EXPECT_TRUE(game.Game().GetLink(F::GameDialog).IsEmpty());
  EXPECT_FALSE(m_control->Texts().GetDialogBox().IsShown());
}

}  // namespace
