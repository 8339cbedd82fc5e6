// The language state and lookups, value tags, and the description of text
// objects with the hooks that publish them.

#include "runtime/texts/TextLanguages.h"

#include <gtest/gtest.h>

#include "data/hooks/TextLanguageHooks.h"
#include "runtime/PlaybackTestSupport.h"

namespace {

using namespace playback_test;

// Looks texts up by language, replaces value tags and builds the one-line descriptions of text
// rows. A text made by NewText has an English and a German entry, so the chosen language decides
// which text and which speech file come back. The languages, the installed hooks and the switch
// for ids are state outside the game object. SetUp therefore resets the languages before choosing
// English, and TearDown removes the hooks and shows ids again.
class TextLanguagesTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    ResetTextLanguages();
    english = New(T::Languages);
    german = New(T::Languages);
    SetCurrentLanguage(english);
  }
  void TearDown() override {
    InstallTextLanguageHooks(nullptr);
    SetShowIdsInDescriptions(true);
  }
  static TTextEntry Entry(const char* text, const char* sound, const TCorObjRef& language) {
    TTextEntry entry;
    entry.text = TUtf8Buffer(text);
    entry.soundFile = TUtf8Buffer(sound);
    entry.languageId = language.GetKey().objectId;
    return entry;
  }
  // The given text is the English one; the German entry is always Hallo with de.ogg. Without a
  // parent the row stands alone, and -1 then means no field.
  TCorObjRef NewText(const char* text, const TCorObjRef& parent = TCorObjRef(), int field = -1) {
    TCorObjRef row = New(T::Texts, parent, field);
    row.SetTexts(F::TextTextLanguages, {Entry(text, "en.ogg", english), Entry("Hallo", "de.ogg", german)});
    return row;
  }
  // Gives a value both a number and a string, so a test can tell which of the two a tag has used.
  TCorObjRef Value(const char* name, int number, const char* string) {
    TCorObjRef value = NewNamed(T::Values, name);
    value.SetInt(F::ValueInt, number);
    value.SetString(F::ValueString, MakeWideString(string));
    return value;
  }

  TCorObjRef english, german;
};

TEST_F(TextLanguagesTest, LanguagesAndSpeechFiles) {
  TCorObjRef text = NewText("Hello");
  WString shown, speech;
  GetTextAndSpeechFile(text, shown, speech);
  EXPECT_EQ(shown, u"Hello");
  EXPECT_EQ(speech, u"en.ogg");  // the speech follows the current language
  // Once set, the speech language is independent: the sound becomes German while the text stays
  // English.
  SetSpeechLanguage(german);
  GetTextAndSpeechFile(text, shown, speech);
  EXPECT_EQ(shown, u"Hello");
  EXPECT_EQ(speech, u"de.ogg");
  EXPECT_EQ(GetSpeechLanguageId(), german.GetKey().objectId);

  // Only a Languages row changes a language.
  SetCurrentLanguage(New(T::Values));
  SetCurrentLanguage(TCorObjRef());
  EXPECT_EQ(TextInCurrentLanguage(text), u"Hello");
  SetCurrentLanguage(german);
  EXPECT_EQ(TextInCurrentLanguage(text), u"Hallo");

  // A language id of -1 marks that no entry was found, either because the language is unknown to
  // the text or because there is no text.
  EXPECT_EQ(GetTextEntry(text, 999).languageId, -1);
  EXPECT_EQ(GetTextEntry(TCorObjRef(), english.GetKey().objectId).languageId, -1);
  GetOrAddTextEntry(text, 999);
  EXPECT_EQ(GetTextEntry(text, 999).languageId, 999);
  const TTextEntry* entries = nullptr;
  // The two entries from NewText and the one just added for 999.
  EXPECT_EQ(text.GetTexts(F::TextTextLanguages, entries), 3);

  TCorObjRef scene = New(T::Scenes);
  // The scene's name is a link to a text row, so the displayed name follows the current language.
  scene.SetLink(F::SceneName, NewText("Cellar"), false);
  SetCurrentLanguage(english);
  EXPECT_EQ(GetSceneDisplayName(scene), u"Cellar");
  EXPECT_EQ(GetSceneDisplayName(TCorObjRef()), u"");
}

TEST_F(TextLanguagesTest, TheGameDatabaseAsksThroughItsHooks) {
  TCorObjRef text = NewText("Hello");
  // English is already current, but without hooks the database functions can't ask for it and
  // return an empty text and -1. The same calls give real answers after the installation.
  EXPECT_EQ(GetTextInCurrentLanguage(text), u"");
  EXPECT_EQ(GetCurrentLanguageId(), -1);
  InstallTextLanguageRuntime();
  EXPECT_EQ(GetTextInCurrentLanguage(text), u"Hello");
  EXPECT_EQ(GetCurrentLanguageId(), english.GetKey().objectId);
}

TEST_F(TextLanguagesTest, ValueTags) {
  Value("Coins", 12, "gold");
  // A value whose text holds a tag is shown as it is.
  Value("Loop", 0, "<vs=Loop>");
  struct TCase {
    const char16_t* text;
    bool ok;
    const char16_t* result;
  };
  // The v and vi tags insert the number, and vs inserts the string. An unknown name becomes '?'
  // and still counts as success, while an unclosed or unknown tag makes the call fail. Inserted
  // text is not searched again; otherwise Loop, which contains its own tag, would never finish.
  // The last case shows that a failure keeps earlier replacements: Coins is already 12.
  const TCase cases[] = {
      {u"You have <v=Coins> coins", true, u"You have 12 coins"},
      {u"<vi=Coins>", true, u"12"},
      {u"<vs=Coins> and <v=Coins>", true, u"gold and 12"},
      {u"<v=Nobody>!", true, u"'?'!"},
      {u"<vs=Loop><vs=Loop>", true, u"<vs=Loop><vs=Loop>"},
      {u"No tags", true, u"No tags"},
      {u"x", true, u"x"},
      {u"<v=Coins", false, u"<v=Coins"},
      {u"<vx=Coins>", false, u"<vx=Coins>"},
      {u"<v=Coins> <vs>", false, u"12 <vs>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WStringToUtf8(WString(c.text)));
    WString text = c.text;
    // The text is changed in place, so both the returned flag and the text are checked.
    EXPECT_EQ(ResolveValueTags(text, &game), c.ok);
    EXPECT_EQ(text, c.result);
  }
  // 130 ms a character: 5 * 130 = 650. The huge length below would overflow and is held at the
  // largest int.
  EXPECT_EQ(TextLengthToMs(5), 650);
  EXPECT_EQ(TextLengthToMs(uint64_t{1} << 40), 2147483647);
}

TEST_F(TextLanguagesTest, DescriptionsOfTexts) {
  TCorObjRef scene = NewNamed(T::Scenes, "Hall");
  TCorObjRef door = NewNamed(T::Objects, "Door", scene, F::SceneObjects);
  TCorObjRef objectText = NewText("A heavy oak door", door, F::ObjectName);
  const std::string id = std::to_string(objectText.GetKey().objectId);
  // The first ten characters, "A heavy oa", and three dots, after the names of the scene and the
  // object.
  EXPECT_EQ(WStringToUtf8(DescribeTextObject(objectText)), "Id: " + id + " - Hall: Door: A heavy oa...");
  SetShowIdsInDescriptions(false);
  EXPECT_EQ(WStringToUtf8(DescribeTextObject(objectText)), "Hall: Door: A heavy oa...");

  // Comment-set entries: the set, the label, ten characters and "...", the
  // text object's name.
  TCorObjRef set = NewNamed(T::CommentSets, "Barks");
  TCorObjRef entry = New(T::CommentSetEntries, set, F::CommentSetElements);
  TCorObjRef bark = NewText("Hm", entry, F::CommentSetEntryText);
  bark.SetName(TUtf8Buffer("Bark1"));
  SetCommentSetEntryLabel(u"Entry");
  // Even the two characters of Hm are followed by dots here; the dialog parts below treat short
  // texts differently.
  EXPECT_EQ(WStringToUtf8(DescribeTextObject(bark)), "Barks: Entry: Hm...: Bark1");
  // The label is kept outside the fixture and TearDown does not restore it, so it is put back
  // here.
  SetCommentSetEntryLabel(u"CommentSetEntry");

  // Dialog parts shorten only texts longer than 13 characters.
  TCorObjRef dialog = NewNamed(T::Dialogs, "Chat");
  TCorObjRef part = NewNamed(T::DialogParts, "Ask", dialog, F::DialogDialogParts);
  TCorObjRef question = NewText("Thirteen char", part, F::DialogPartText);
  EXPECT_EQ(WStringToUtf8(DescribeTextObject(question)), "Chat: Ask: Thirteen char");
  // One character over the limit: ten characters and three dots make 13, the longest length that
  // is shown in full.
  question.SetTexts(F::TextTextLanguages, {Entry("Fourteen chars", "", english)});
  EXPECT_EQ(WStringToUtf8(DescribeTextObject(question)), "Chat: Ask: Fourteen c...");

  EXPECT_EQ(DescribeTextObject(TCorObjRef()), u"");

  // The Texts table describes its rows so.
  SetShowIdsInDescriptions(true);
  InstallTextDescription(game);
  EXPECT_EQ(WStringToUtf8(objectText.Get()->GetDisplayName()), "Id: " + id + " - Hall: Door: A heavy oa...");
}

}  // namespace
