// On-screen texts: lines from "<br/>" and wrapping, the place beside or
// above the speaker inside the view, the five Lua hooks and the Nemra
// handlers, pausing and resuming around menus, the speaker talking and
// standing again, and a text restored from a savegame.

#include "runtime/texts/TGText.h"
#include "runtime/texts/TextsAndDialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "graphicslib/Matrix.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "runtime/CharacterTestSupport.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/texts/TextLanguages.h"
#include "support/ScopedHooks.h"

namespace character_test {
namespace {

using playback_test::TFixedFont;

// Fixture for running texts: it prepares a language, a shown scene, a font and one speaker row.
// The tests then either build THText objects directly through Free and Spoken, or go through
// control->Texts(), which creates and ends the texts itself.
class TGTextTest : public TCharacterGameTest {
 protected:
  TGTextTest() {
    // The order matters here: the language has to be current before a text is laid out, since
    // NewText files its string under this language's id, and the font has to exist before
    // NewSpeakerRow links it.
    ResetTextLanguages();
    language = game.CreateObject(T::Languages, TCorObjRef(), -1, true);
    SetCurrentLanguage(language);
    Game().SetInt(F::GameTextSpeed, 100);
    room = NewScene("room");
    Show(room);
    font = game.CreateObject(T::Fonts, Game(), F::GameFontLinks, true);
    fonts.loaded.push_back(font);
    hero = NewSpeakerRow("hero");
  }
  // A character speaking in the font, standing and talking in four
  // directions.
  TCorObjRef NewSpeakerRow(const char* name) {
    TCorObjRef row = NewCharacterRow(name);
    // Spoken passes no font, so this link is where a spoken text gets its font from.
    row.SetLink(F::CharacterFont, font, false);
    TCorObjRef outfit = NewOutfit(row);
    FourDirections(outfit, F::OutfitStandingAnimations, "stand");
    FourDirections(outfit, F::OutfitTalkAnimations, "talk");
    row.SetLink(F::CharacterCurrentOutfit, outfit, false);
    return row;
  }
  // The hook names are set through free functions and would outlast the test, so all five are
  // emptied. A derived destructor runs before the base one, so this happens before the base
  // fixture is torn down.
  ~TGTextTest() override {
    SetTextStartedHandler(WString());
    SetTextStoppedHandler(WString());
    SetTextTextHook(WString());
    SetTextPositionHook(WString());
    SetTextRenderHook(WString());
  }

  // Makes the source row with a single entry, for the current language. The running text is a
  // second row, created from this one with CreateActiveObject.
  TCorObjRef NewText(const std::string& utf8) {
    TCorObjRef text = game.CreateObject(T::Texts, Game(), F::GameTexts, false);
    TTextEntry entry;
    entry.text = TUtf8Buffer(utf8.c_str());
    entry.languageId = language.GetKey().objectId;
    text.SetTexts(F::TextTextLanguages, {entry});
    return text;
  }
  // A running text without a speaker at position.
  std::unique_ptr<THText> Free(const std::string& utf8, const TPoint& position = TPoint(100, 100)) {
    const TCorObjRef text = NewText(utf8);
    // With a null speaker there is no character to supply a font, so it is passed explicitly.
    return std::make_unique<THText>(game.CreateActiveObject(T::ActiveTexts, text), text, nullptr, TCorObjRef(), 0, font,
                                    position, TTextFlags::Timed);
  }
  // Leaves the font and the position empty: the font comes from the speaker's row, and the place
  // comes from UpdatePosition. The speaker talks from construction on, so the character must stand
  // in its scene before this is called.
  std::unique_ptr<THText> Spoken(TGCharacter* speaker, const std::string& utf8, bool background = false) {
    const TCorObjRef text = NewText(utf8);
    return std::make_unique<THText>(game.CreateActiveObject(T::ActiveTexts, text), text, speaker, TCorObjRef(), 2,
                                    TCorObjRef(), TPoint(),
                                    FlagIf(background, TTextFlags::Background) | TTextFlags::Timed);
  }

  // Stands in for real font drawing: each character is 8 wide, which makes line widths
  // predictable, and every line drawn is recorded in draws.
  TFixedFont fonts;
  TCorObjRef language, room, font, hero;
  TMatrix3 identity;
};

TEST_F(TGTextTest, LineBreaksAndWrappingMakeTheLines) {
  auto text = Free("Hello<br/>World");
  EXPECT_EQ(text->GetLines(), (std::vector<WString>{u"Hello", u"World"}));
  // Both words have five characters, and 5 * 8 = 40.
  EXPECT_EQ(text->GetLineWidths(), (std::vector<int>{40, 40}));

  // The font's automatic line width wraps a long line further.
  font.SetBool(F::FontAutoLineBreak, true);
  // A width of 32 holds 32 / 8 = 4 characters. "abcdefgh" has no space to break at and is cut into
  // two lines of four, while "xy" keeps its own line of 16.
  font.SetInt(F::FontLineWidth, 32);
  auto wrapped = Free("abcdefgh<br/>xy");
  EXPECT_EQ(wrapped->GetLines(), (std::vector<WString>{u"abcd", u"efgh", u"xy"}));
  EXPECT_EQ(wrapped->GetLineWidths(), (std::vector<int>{32, 32, 16}));

  // Drawn as laid out, one line height apart, at TextPosition.
  text->Render(identity, 1.0f);
  // "Hello" is 40 wide and would no longer fit the limit of 32 set above. Two draws show that
  // Render uses the lines laid out at construction and does not wrap them again.
  ASSERT_EQ(fonts.draws.size(), 2u);
  EXPECT_EQ(fonts.draws[0].text, u"Hello");
  EXPECT_EQ(fonts.draws[1].text, u"World");
  EXPECT_EQ(fonts.draws[0].position, TPoint(100, 100));
}

TEST_F(TGTextTest, TheTextStandsAboveOrBesideTheSpeakerInsideTheView) {
  struct TCase {
    const char* name;
    TPoint at;
    const char* text;
  };
  const TCase cases[] = {
      {"room above: centred over the speaker", TPoint(400, 300), "Hi there"},
      {"no room above: beside it, on the side with more room", TPoint(600, 5), "Hi there"},
      {"near the left edge: moved right into the view", TPoint(4, 300), "A longer sentence"},
      {"near the right edge: moved left into the view", TPoint(796, 300), "A longer sentence"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own row and character, so no state of an earlier speaker, such as its
    // place or its animation, carries over.
    TCorObjRef row = NewSpeakerRow(c.name);
    THCharacter* speaker = NewCharacter(row, room, c.at, 270);
    auto text = Spoken(speaker, c.text);
    text->UpdatePosition();
    EXPECT_TRUE(text->IsPlacedAtSpeaker());
    ASSERT_EQ(text->GetLines().size(), 1u);
    // The expected place is worked out from the speaker's actual rectangle, so the test does not
    // depend on the size of the animation frames.
    const TRect a = speaker->GetAnimationRect();
    // Counting bytes is enough because the sentences are plain ASCII and fit on one line: "Hi
    // there" is 8 * 8 = 64 wide, "A longer sentence" 17 * 8 = 136.
    const int w = TFixedFont::kCharWidth * static_cast<int>(std::string(c.text).size());
    const int h = TFixedFont::kLineHeight;
    // The view is the game's 800 x 600 at scroll (0, 0).
    int x = 0, y = 0;
    if (a.y - h < 0) {
      // Compares the free space left of the speaker with that on its right; a tie goes to the
      // right. For a rectangle at x 580 with width 40, 580 is free on the left and 799 - 619 = 180
      // on the right, so a text 64 wide starts at 580 - 64 = 516.
      x = a.x > 799 - (a.x + a.width - 1) ? a.x - w : a.x + a.width - 1;
      y = a.y;
    } else {
      x = a.x + a.width / 2 - w / 2;
      y = a.y - h;
    }
    // Keeps the whole line in the view, whose last column is 799. A text 136 wide starting at 728
    // would reach column 863, so it is moved to 799 - 136 = 663.
    x = x < 0 ? 0 : (x + w - 1 > 799 ? 799 - w : x);
    // TextPosition holds the horizontal middle and the top of the text, not its left corner: a
    // left edge of 663 and a width of 136 give 663 + 68 = 731.
    EXPECT_EQ(text->GetPoint(F::TextPosition), TPoint(x + w / 2, y));
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 800);
  }
}

TEST_F(TGTextTest, TheSpeakerTalksAndStandsAgain) {
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  auto text = Spoken(speaker, "Hello");
  EXPECT_EQ(speaker->GetState(), TCharacterState::Talking);
  EXPECT_TRUE(text->GetLink(F::TextOwner).Equals(hero));
  // No font was passed to the text, so this one was taken from the speaker's CharacterFont.
  EXPECT_TRUE(text->GetLink(F::TextFont).Equals(font));
  // Stop does more than end the talking animation: it also drops the speaker pointer and clears
  // the owner link, so the speaker must not be looked up through the text afterwards.
  text->Stop();
  EXPECT_EQ(speaker->GetState(), TCharacterState::Standing);
  EXPECT_EQ(text->GetSpeaker(), nullptr);
  EXPECT_TRUE(text->GetLink(F::TextOwner).IsEmpty());
}

TEST_F(TGTextTest, ScriptHooksChangePlaceAndDrawTheText) {
  Lua(R"(
    started, stopped = 0, 0
    function onStarted(t) started = started + 1 end
    function onStopped(t) stopped = stopped + 1 end
    function replace(t) return "Changed<br/>text" end
    function place(t) return placeAnswer end
    function draw(t, lines, widths, pos, align, alpha) drawnLines = #lines return drawAnswer end
  )");
  // The names have to be set before the text is built, because the constructor already calls the
  // started handler and the text hook.
  SetTextStartedHandler(u"onStarted");
  SetTextStoppedHandler(u"onStopped");
  SetTextTextHook(u"replace");
  SetTextPositionHook(u"place");
  SetTextRenderHook(u"draw");
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  auto text = Spoken(speaker, "Original");
  EXPECT_EQ(LuaInt("started"), 1);
  // The text hook's string is the part shown, laid out again.
  EXPECT_EQ(text->GetStringW(F::TextCurrentText), u"Changed<br/>text");
  EXPECT_EQ(text->GetLines(), (std::vector<WString>{u"Changed", u"text"}));

  // The position hook answering true leaves TextPosition as it is.
  Lua("placeAnswer = true");
  // After this quiet write the engine may still place the text, as the steps below show. A write
  // with kSetIfChanged marks the position as coming from data instead.
  text->SetPoint(F::TextPosition, TPoint(7, 8), kSetQuiet);
  text->UpdatePosition();
  EXPECT_EQ(text->GetPoint(F::TextPosition), TPoint(7, 8));
  EXPECT_FALSE(text->IsPlacedAtSpeaker());
  // False lets the engine place it.
  Lua("placeAnswer = false");
  text->UpdatePosition();
  EXPECT_NE(text->GetPoint(F::TextPosition), TPoint(7, 8));
  EXPECT_TRUE(text->IsPlacedAtSpeaker());

  // The render hook answering true draws instead of the engine.
  Lua("drawAnswer = true");
  text->Render(identity, 1.0f);
  EXPECT_EQ(LuaInt("drawnLines"), 2);
  EXPECT_TRUE(fonts.draws.empty());
  // The hook is still called, but its false answer lets the engine draw both lines of the replaced
  // text.
  Lua("drawAnswer = false");
  text->Render(identity, 1.0f);
  EXPECT_EQ(fonts.draws.size(), 2u);

  // Destroying the text without calling Stop first must also report the stop, and exactly once.
  text.reset();
  EXPECT_EQ(LuaInt("stopped"), 1);
}

TEST_F(TGTextTest, AFailingHookChangesNothing) {
  // A hook that raises an error counts as one that gave no answer: the original string stays, the
  // position is kept and the engine draws the text.
  Lua("function broken(t) error('no') end");
  SetTextTextHook(u"broken");
  SetTextPositionHook(u"broken");
  SetTextRenderHook(u"broken");
  auto text = Free("Kept");
  EXPECT_EQ(text->GetStringW(F::TextCurrentText), u"Kept");
  text->UpdatePosition();
  EXPECT_EQ(text->GetPoint(F::TextPosition), TPoint(100, 100));
  text->Render(identity, 1.0f);
  ASSERT_EQ(fonts.draws.size(), 1u);
  EXPECT_EQ(fonts.draws[0].text, u"Kept");
}

TEST_F(TGTextTest, MenusPauseTheTextsAndTheSpeakersTalkAgain) {
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  auto text = Spoken(speaker, "Hello");
  auto other = Free("Sign");
  // Texts enter the global list when they are constructed, which is how PauseAllTexts and
  // ResumeTalkingAll reach them without the game control having created them.
  ASSERT_EQ(GetRunningTexts().size(), 2u);
  PauseAllTexts();
  EXPECT_TRUE(text->IsPaused());
  EXPECT_TRUE(other->IsPaused());
  text->Render(identity, 1.0f);
  other->Render(identity, 1.0f);
  EXPECT_TRUE(fonts.draws.empty());

  // The speaker stopped talking while the menu was shown.
  speaker->SetStanding();
  EXPECT_EQ(speaker->GetState(), TCharacterState::Standing);
  // Besides lifting the pause, this has to start the talking animation again, as the speaker was
  // left standing. The text without a speaker is just resumed.
  ResumeTalkingAll();
  EXPECT_FALSE(text->IsPaused());
  EXPECT_FALSE(other->IsPaused());
  EXPECT_EQ(speaker->GetState(), TCharacterState::Talking);

  // A text whose speaker is on another scene is not drawn.
  fonts.draws.clear();
  Show(NewScene("elsewhere"));
  text->Render(identity, 1.0f);
  EXPECT_TRUE(fonts.draws.empty());
}

TEST_F(TGTextTest, ATextMovedByAScriptIsNoLongerKeptOnScreen) {
  auto text = Free("Moved");
  // A position given to the constructor does not count as set by data; a later write to
  // TextPosition does.
  EXPECT_FALSE(text->IsPositionFromData());
  text->SetPoint(F::TextPosition, TPoint(900, 700), kSetIfChanged);
  EXPECT_TRUE(text->IsPositionFromData());
}

TEST_F(TGTextTest, NemraHandlersSeeNewPartsAndMayDrawTheText) {
  // Counts the new parts and keeps the lines of the last render call. The draw flag decides the
  // handled answer, and with it whether the engine still draws.
  struct TRuntime : TNemraRuntimeHooks {
    int parts = 0;
    bool draw = false;
    std::vector<WString> lines;
    void CallTextTextHandlers(const TCorObjRef&) override { ++parts; }
    void CallTextRenderHandlers(const TCorObjRef&, const std::vector<WString>& l, const std::vector<int>&,
                                const TPoint&, int, float, bool& handled) override {
      lines = l;
      handled = draw;
    }
  } runtime;
  // Declared after runtime and therefore destroyed before it, so the installed hooks never point
  // to an object that is gone.
  const TScopedHooks installed(&InstallNemraRuntimeHooks, &runtime);
  // "<pt>" divides the text into parts shown one after the other. Construction starts the first
  // part and so makes the first handler call; Advance makes the second.
  auto text = Free("One<pt>Two");
  EXPECT_EQ(runtime.parts, 1);
  text->Render(identity, 1.0f);
  EXPECT_EQ(runtime.lines, (std::vector<WString>{u"One"}));
  EXPECT_EQ(fonts.draws.size(), 1u);
  runtime.draw = true;
  text->Advance();
  EXPECT_EQ(runtime.parts, 2);
  text->Render(identity, 1.0f);
  EXPECT_EQ(runtime.lines, (std::vector<WString>{u"Two"}));
  EXPECT_EQ(fonts.draws.size(), 1u) << "the handler drew it";
  text.reset();
}

// The runtime's own hooks: a script TextTextHook registered with "+=" is
// called with the text's wrapper on each new part.
struct TScriptTextHook {
  // Called through a native table with raw pointers, so it is static and leaves its result in the
  // static list. It notes the table id of the wrapper it receives.
  static void TextText(void*, void* wrapper) { seen.push_back(CorObjTableId(wrapper)); }
  static inline std::vector<int> seen;
};

TEST_F(TGTextTest, AScriptTextHookSeesEachNewPart) {
  using THook = TScriptTextHook;
  // The list is static and would still hold the entries of an earlier run in the same process.
  THook::seen.clear();
  InstallScriptRuntime();
  TNativeTable<1> hookClass;
  hookClass.Set(0, reinterpret_cast<void*>(&THook::TextText));
  // A hand-built object whose first member is the table pointer, so that a call through the
  // table's slot 0 arrives in TextText.
  struct {
    void* table;
    uint64_t count;
  } hook{hookClass.Table(), 1};
  THandlerList* hooks = TextTextHookListValue();
  HandlerListAddAssign(&hooks, &hook);
  auto text = Free("One<pt>Two");
  text->Advance();
  // One entry comes from construction and one from Advance. The id is that of the running text,
  // not of the Texts row it was made from.
  EXPECT_EQ(THook::seen, (std::vector<int>{T::ActiveTexts, T::ActiveTexts}));
  text.reset();
  // The hook lives on this test's stack, so the list has to let go of it before the function
  // returns.
  TextTextHooks().clear();  // slot 0 is the hook itself: no release through it
  ReleaseNemraRuntime();
}

TEST_F(TGTextTest, ASavedTextComesBackWithItsSpeakerTimeAndLines) {
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  const TCorObjRef source = NewText("Saved<br/>speech");
  TCorObjRef row = game.CreateActiveObject(T::ActiveTexts, source);
  {
    THText before(row, source, speaker, TCorObjRef(), 0, TCorObjRef(), TPoint(), TTextFlags::Timed);
    before.Update(120);
    // Update counts the time in the text object; this call writes it to the row, which is what a
    // savegame keeps.
    before.SaveElapsedTime();
    EXPECT_EQ(row.GetInt(F::TextTimeElapsed), 120);
  }
  // The row as a savegame brings it back.
  row = game.CreateActiveObject(T::ActiveTexts, source);
  row.SetString(F::TextCurrentText, u"Saved<br/>speech", kSetQuiet);
  row.SetInt(F::TextTimeElapsed, 120, kSetQuiet);
  row.SetLink(F::TextOwner, hero, false);
  row.SetLink(F::TextFont, font, false);
  // This constructor takes neither speaker nor font. RestoreAfterLoad reads both from the row's
  // links and finds the character already running for the owner row, so the fields above must be
  // filled before it is called.
  THText after(row, source, TTextFlags::Timed);
  after.RestoreAfterLoad();
  EXPECT_EQ(after.GetSpeaker(), speaker);
  EXPECT_EQ(after.GetElapsed(), 120);
  EXPECT_FALSE(after.IsPaused());
  EXPECT_FALSE(after.IsPlacedAtSpeaker());
  EXPECT_EQ(after.GetLines(), (std::vector<WString>{u"Saved", u"speech"}));
}

// The game control's texts: the modal text, running speech and owner texts.
TEST_F(TGTextTest, TheModalTextReplacesTheSpeakersRunningText) {
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  const TCorObjRef chatter = NewText("Chatter");
  control->Texts().AddCharacterText(chatter, speaker, 0, TCorObjRef(), TPoint());
  EXPECT_TRUE(control->Texts().IsCharacterSpeaking(hero));
  ASSERT_EQ(GetRunningTexts().size(), 1u);
  // A second running text for a speaker who speaks adds nothing.
  control->Texts().AddCharacterText(NewText("More"), speaker, 0, TCorObjRef(), TPoint());
  EXPECT_EQ(GetRunningTexts().size(), 1u);

  const TCorObjRef line = NewText("Listen");
  // The modal text first ends what the same speaker is saying, so the count stays at one and the
  // source row tells which text is left.
  control->Texts().ShowCharacterText(line, speaker, 2, TCorObjRef(), TPoint());
  ASSERT_EQ(GetRunningTexts().size(), 1u) << "the running text went";
  EXPECT_TRUE(GetRunningTexts()[0]->GetTextObject().Equals(line));
  EXPECT_FALSE(control->Texts().IsFreeOfTextAndDialog());
  EXPECT_TRUE(control->Texts().IsModalTextOf(hero));
  // The speaking action parts wait while their own text is the modal one.
  EXPECT_TRUE(control->Texts().IsTextActive(line));
  EXPECT_FALSE(control->Texts().IsTextActive(chatter));
  EXPECT_FALSE(control->Texts().IsTextActive(hero)) << "a speaker is no text";
  // The game links the running text's own row here, not the source row in line.
  const TCorObjRef current = Game().GetLink(F::GameCurrentText);
  EXPECT_TRUE(current.Equals(*GetRunningTexts()[0]));
  EXPECT_EQ(speaker->GetState(), TCharacterState::Talking);
  // Also the running speech of the modal speaker adds nothing.
  control->Texts().AddCharacterText(chatter, speaker, 0, TCorObjRef(), TPoint());
  EXPECT_EQ(GetRunningTexts().size(), 1u);

  // Skipping the last part ends it; the speaker stands again.
  control->Texts().SkipCurrentText();
  // "Listen" has a single part, so one skip finishes the text and clears the game's link to it.
  EXPECT_FALSE(control->Texts().IsTextActive(line));
  EXPECT_TRUE(GetRunningTexts().empty());
  EXPECT_TRUE(Game().GetLink(F::GameCurrentText).IsEmpty());
  EXPECT_TRUE(control->Texts().IsFreeOfTextAndDialog());
  EXPECT_EQ(speaker->GetState(), TCharacterState::Standing);
}

TEST_F(TGTextTest, NoAnimationOutlivesTheGameControl) {
  THCharacter* speaker = NewCharacter(hero, room, TPoint(400, 300), 270);
  control->Texts().ShowCharacterText(NewText("Last words"), speaker, 0, TCorObjRef(), TPoint());
  ASSERT_EQ(speaker->GetState(), TCharacterState::Talking);
  // The text's end makes the speaker stand (a new standing animation)
  // while the game control ends.
  fonts.Uninstall();
  control.reset();
  EXPECT_TRUE(GetRunningAnimationList().empty());
  EXPECT_TRUE(GetRunningTexts().empty());
}

TEST_F(TGTextTest, AnEmptyModalTextGoesAtOnceAndSkippingMayBeHeldBack) {
  // A text with nothing to show must not stay modal, or the game would wait for a line nobody can
  // see.
  control->Texts().ShowCharacterText(NewText(""), nullptr, 0, font, TPoint());
  EXPECT_TRUE(GetRunningTexts().empty());
  EXPECT_TRUE(Game().GetLink(F::GameCurrentText).IsEmpty());

  const TCorObjRef line = NewText("Wait");
  control->Texts().ShowCharacterText(line, nullptr, 0, font, TPoint(10, 10));
  ASSERT_FALSE(Game().GetLink(F::GameCurrentText).IsEmpty());
  Game().SetBool(F::GameHideCursor, true);
  control->Texts().SkipCurrentText();
  EXPECT_FALSE(Game().GetLink(F::GameCurrentText).IsEmpty()) << "a hidden cursor holds the skip back";
  // This setting outweighs the hidden cursor, which is still on during the second skip.
  Game().SetBool(F::GameAlwaysAllowSkipText, true);
  control->Texts().SkipCurrentText();
  EXPECT_TRUE(Game().GetLink(F::GameCurrentText).IsEmpty());

  // Removing a text by its row.
  control->Texts().ShowCharacterText(line, nullptr, 0, font, TPoint(10, 10));
  control->Texts().RemoveText(line);
  EXPECT_TRUE(GetRunningTexts().empty());
  EXPECT_TRUE(Game().GetLink(F::GameCurrentText).IsEmpty());
}

TEST_F(TGTextTest, AnOwnersSecondTextReplacesTheFirstOnItsEntity) {
  THCharacter* owner = NewCharacter(hero, room, TPoint(400, 300), 270);
  const uint32_t entity = owner->GetEntity();
  control->Texts().AddBackgroundText(NewText("Open"), hero, 0, font, TPoint(5, 5), false);
  ASSERT_EQ(GetRunningTexts().size(), 1u);
  // This pointer may be used only until the next AddBackgroundText for the same owner, which ends
  // the text behind it.
  TGText* first = GetRunningTexts()[0];
  EXPECT_EQ(first->GetEntity(), entity);
  control->Texts().AddBackgroundText(NewText("Closed"), hero, 0, font, TPoint(5, 5), false);
  ASSERT_EQ(GetRunningTexts().size(), 1u);
  TGText* second = GetRunningTexts()[0];
  EXPECT_EQ(second->GetStringW(F::TextCurrentText), u"Closed");
  EXPECT_TRUE(second->GetLink(F::TextOwner).Equals(hero));
  EXPECT_EQ(second->GetEntity(), entity);
  ASSERT_TRUE(GetEntityRegistry().Has<RText>(entity));
  // The component must point to the new text: removing the first one must not take away or leave
  // behind the entry on the entity both share.
  EXPECT_EQ(GetEntityRegistry().Get<RText>(entity).text, second);
  EXPECT_TRUE(GetEntityRegistry().Has<ERenderable>(entity));
  control->Texts().DeleteObjectText(hero);
  EXPECT_TRUE(GetRunningTexts().empty());
  EXPECT_FALSE(GetEntityRegistry().Has<RText>(entity)) << "the deleted text takes its RText away";
}

TEST_F(TGTextTest, TheGameControlDrawsTheTextsNoEntityDraws) {
  // The sign below is drawn by its owner's entity, so the owner must have a character in the
  // scene.
  THCharacter* owner = NewCharacter(hero, room, TPoint(400, 300), 270);
  ASSERT_NE(owner, nullptr);
  control->Texts().ShowCharacterText(NewText("Modal"), nullptr, 0, font, TPoint(10, 10));
  control->Texts().AddCharacterText(NewText("Aside"), nullptr, 0, font, TPoint(50, 50));
  control->Texts().AddBackgroundText(NewText("Sign"), hero, 0, font, TPoint(5, 5), false);
  // Hands out the recorded lines and empties the record, so each check sees just the draws since
  // the previous one.
  auto drawn = [&] {
    std::vector<WString> texts;
    for (const TFixedFont::TDraw& draw : fonts.draws) texts.push_back(draw.text);
    fonts.draws.clear();
    return texts;
  };
  fonts.draws.clear();
  EXPECT_TRUE(control->Texts().DrawTexts()) << "the modal text was drawn";
  // The modal text was added first but is drawn last, so it lies on top of the running ones.
  EXPECT_EQ(drawn(), (std::vector<WString>{u"Aside", u"Modal"})) << "the owner text is its entity's to draw";

  control->Texts().SkipCurrentText();
  EXPECT_FALSE(control->Texts().DrawTexts());
  EXPECT_EQ(drawn(), (std::vector<WString>{u"Aside"}));
  // A running text that ended goes before the drawing.
  ASSERT_EQ(control->Texts().GetRunningTexts().size(), 1u);
  // Stop ends the text but leaves it in the list; the next DrawTexts removes it.
  control->Texts().GetRunningTexts()[0]->Stop();
  EXPECT_FALSE(control->Texts().DrawTexts());
  EXPECT_TRUE(control->Texts().GetRunningTexts().empty());
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace character_test
