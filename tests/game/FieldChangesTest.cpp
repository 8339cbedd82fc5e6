// A change of a game field takes effect at once: the scroll speed and hold
// time, the languages, the scroll position and scroll to a point, the
// cursor's interactive flag, the active command and the used item, the
// shake forces, the object under the cursor, the saved object and the sound
// buses; other fields change nothing.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/TextLanguageHooks.h"
#include "runtime/texts/TextLanguages.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"

using namespace frame_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Writes fields of the game object and checks the engine state that must follow each write without
// a frame being run. SetUp attaches the test registry and then lets the control listen to the game
// object, which is what carries a write to the scroll, cursor, language, command and sound state.
// Writes that merely prepare a case pass false or kSetQuiet, the links under test pass true. The
// sound manager records its calls, so a test clears that record before the write it wants to
// count. Languages and the hold time live outside the fixture and are reset in TearDown.
class FieldChangesTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    m_control->ListenToGameObject();
    // Handed over to the control on the next line; the raw pointer is kept only to read the
    // recorded calls and must not be deleted here.
    sound = new TPausingSound();
    m_control->AdoptSoundManager(sound);
  }
  void TearDown() override {
    m_control->SetGameRegistry(nullptr);
    ResetTextLanguages();
    g_holdTime = 0;
    GameControlTest::TearDown();
  }
  TCorObjRef Game() { return game.Game(); }

  TTestGame game;
  TPausingSound* sound = nullptr;  // the control's
};

TEST_F(FieldChangesTest, ScrollSpeedHoldTimeAndShakeForces) {
  // The field counts in thousandths: 500 becomes a speed of 0.5, and 250 in the last test becomes
  // 0.25.
  Game().SetInt(F::GameScrollSpeed, 500);
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollSpeed(), 0.5f);
  Game().SetInt(F::GameHoldTime, 700);
  EXPECT_EQ(g_holdTime, 700);
  // One write to the common force sets both axis fields. The reverse does not hold: the last test
  // writes the x force alone and y keeps its value.
  Game().SetInt(F::GameQuakeForce, 5);
  EXPECT_EQ(Game().GetInt(F::GameQuakeForceX), 5);
  EXPECT_EQ(Game().GetInt(F::GameQuakeForceY), 5);
}

TEST_F(FieldChangesTest, LanguagesChangeOnlyToLanguageRows) {
  const TCorObjRef german = game.Add(T::Languages, Game(), F::GameLanguages, "Deutsch");
  const TCorObjRef french = game.Add(T::Languages, Game(), F::GameLanguages, "Francais");
  Game().SetLink(F::GameStandardLanguage, german, true);
  EXPECT_EQ(GetCurrentLanguageId(), german.GetKey().objectId);
  Game().SetLink(F::GameSpeechLanguage, french, true);
  EXPECT_EQ(GetSpeechLanguageId(), french.GetKey().objectId);
  // A row of another table is no language.
  TLogCapture log;
  // The link points to a row that is not in the languages table, so the current language id must
  // stay the German one set above.
  Game().SetLink(F::GameStandardLanguage, game.hall, true);
  EXPECT_EQ(GetCurrentLanguageId(), german.GetKey().objectId);
}

TEST_F(FieldChangesTest, ScrollPositionAndScrollToAPoint) {
  Game().SetPoint(F::GameScrollPosition, TPoint(30, 40));
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollTarget().x, 30.0f);
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollTarget().y, 40.0f);
  // Cleared first, so that the true read below can only come from writing the target point.
  Game().SetBool(F::GameScrollTo, false);
  Game().SetPoint(F::GameScrollToPoint, TPoint(5, 6));
  EXPECT_TRUE(Game().GetBool(F::GameScrollTo));
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollElapsed(), 0.0f);
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollDirection().x, 0.0f);
}

TEST_F(FieldChangesTest, TheCursorMayInteractWithoutAModalTextOrAHiddenCursor) {
  TCursorControl* cursor = m_control->GetCursorControl();
  // Each cause is switched on and off again by itself, so the second half starts from an
  // interactive cursor and the false there is due to the text alone.
  Game().SetBool(F::GameHideCursor, true);
  EXPECT_FALSE(cursor->IsInteractive());
  Game().SetBool(F::GameHideCursor, false);
  EXPECT_TRUE(cursor->IsInteractive());
  const TCorObjRef text = game.Add(T::Texts, Game(), F::GameTexts, "Hello");
  Game().SetLink(F::GameCurrentText, text, true);
  EXPECT_FALSE(cursor->IsInteractive());
  Game().ClearLink(F::GameCurrentText, true);
  EXPECT_TRUE(cursor->IsInteractive());
}

TEST_F(FieldChangesTest, AnActiveCommandBecomesItsInterfacesAndDropsTheUsedItemUnlessDraggable) {
  // The buttons are created under the panel, and that parent is the interface whose active command
  // has to follow the game's.
  TCorObjRef panel = game.Add(T::Interfaces, Game(), F::GameInterfaces, "Panel");
  const TCorObjRef look = game.Add(T::Buttons, panel, F::InterfaceButtons, "Look");
  TCorObjRef drag = game.Add(T::Buttons, panel, F::InterfaceButtons, "Drag");
  drag.SetBool(F::ButtonDraggable, true);
  const TCorObjRef item = game.Add(T::Buttons, panel, F::InterfaceButtons, "Key");
  struct TCase {
    const char* name;
    TCorObjRef command;
    bool picked;
    bool keeps;
  };
  // The item survives only when both conditions hold: it was picked and the new command is
  // draggable. The other two rows each break one of them.
  const TCase cases[] = {
      {"picked for a draggable command", drag, true, true},
      {"picked for another command", look, true, false},
      {"not picked", drag, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts every case at the same start. The item has to be linked again each time because a case
    // that does not keep it has removed it from the field.
    Game().ClearLink(F::GameActiveCommand, false);
    Game().SetLink(F::GameUsedItem, item, false);
    Game().SetBool(F::GameUsedItemPicked, c.picked, kSetQuiet);
    Game().SetLink(F::GameActiveCommand, c.command, true);
    EXPECT_TRUE(panel.GetLink(F::InterfaceActiveCommand).Equals(c.command));
    EXPECT_EQ(Game().GetLink(F::GameUsedItem).Equals(item), c.keeps);
  }
}

TEST_F(FieldChangesTest, TheObjectUnderTheCursorAndTheSavedObjectFollowTheirFields) {
  TCommandState& state = *m_control->GetCommandState();
  TEntityRegistry& registry = GetEntityRegistry();
  const uint32_t hovered = registry.CreateEntity();
  const uint32_t saved = registry.CreateEntity();
  // The state first points at living entities, so the kNoEntity expected below must come from the
  // field change and not from an untouched default.
  state.currentObject = registry.GetHandle(hovered);
  state.savedObject = registry.GetHandle(saved);
  // The door has no runtime object here: it stands for no entity.
  Game().SetLink(F::GameCurrentObject, game.door, true);
  EXPECT_EQ(CurrentObjectEntity(state), kNoEntity);
  Game().SetLink(F::GameSavedObject, game.door, true);
  EXPECT_EQ(SavedObjectEntity(state), kNoEntity);
  // The entities were made in a registry that the fixture does not own, so the test removes them
  // itself.
  registry.DestroyEntity(hovered);
  registry.DestroyEntity(saved);
}

TEST_F(FieldChangesTest, TheDefaultBusesRerouteTheSounds) {
  const TCorObjRef bus = game.registry.CreateObject(T::AudioBusses, TCorObjRef(), -1, true);
  for (int field : {F::GameDefaultSpeechBus, F::GameDefaultSoundBus, F::GameWalksoundBus, F::GameDefaultMusicBus}) {
    // Emptied for each field, so the count of 1 belongs to this write alone and does not add up
    // over the loop.
    sound->calls.clear();
    Game().SetLink(field, bus, true);
    EXPECT_EQ(sound->Count("RerouteSounds"), 1) << field;
  }
}

TEST_F(FieldChangesTest, OtherFieldsChangeNothingHere) {
  Game().SetInt(F::GameScrollSpeed, 250);
  // Written past the field on purpose: if one of the writes below made the control apply the hold
  // time again, 11 would be overwritten.
  g_holdTime = 11;
  const int forceY = Game().GetInt(F::GameQuakeForceY);
  // Comes after the preparing writes, so the record holds only what the three unrelated fields
  // cause.
  sound->calls.clear();
  Game().SetString(F::GameGameName, u"Other");
  Game().SetInt(F::GameQuakeForceX, 9);
  Game().SetInt(F::GameLimitFramerate, 30);
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollSpeed(), 0.25f);
  EXPECT_EQ(g_holdTime, 11);
  EXPECT_EQ(Game().GetInt(F::GameQuakeForceY), forceY);
  EXPECT_TRUE(sound->calls.empty());
}

}  // namespace
