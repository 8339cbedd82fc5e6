// Savegames through the game control: a numbered bookmark written and loaded
// with its engine events, the saved GameScrollTo turning edge scrolling off,
// the texts on screen restored, every character back where it stood (also
// after a save right after a load), a menu's save keeping its selected slot,
// the saved object back after the scene's entry, the codes of the selected
// slot, a missing file, a savegame naming a game file outside the game's
// folder, one whose data cannot be read, the script references the engine
// holds coming back through all of it, an action made while the game ran
// going on in a new player, and an older savegame's running row whose
// action is gone.
#include <lua.hpp>

#include <functional>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "base/ByteOrder.h"
#include "data/TTextEntry.h"
#include "data/TXMLWriter.h"
#include "data/hooks/LuaState.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TMemoryBuffer.h"
#include "files/TUtf8Buffer.h"
#include "media/PictureTestSupport.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/engine/natives/BehaviourNatives.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "render/ScreenPicture.h"
#include "runtime/ActionParts.h"
#include "runtime/PluginActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TGText.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "scene/savegames/TMSavegame.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "world/WorldSavegames.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

class SavegamesTest : public GameControlTest {
 protected:
  void Start(const std::string& file, bool composed) {
    ASSERT_TRUE(composed ? game.SaveCor5(m_temp.Native(file)) : game.Save(m_temp.Native(file)));
    Play(file);
  }
  // A new player on the game file written: the game control and its
  // registry made anew, as a player started again makes them.
  void Restart(const std::string& file) {
    DeleteControl();
    m_control = std::make_unique<TGameControl>();
    Play(file);
  }
  void Play(const std::string& file) {
    ASSERT_TRUE(OpenAndLoad(m_temp.Native(file)));
    // As the player's start: the game control follows the game's fields.
    m_control->ListenToGameObject();
    m_control->EnterCurrentScene();
    InitLuaState(m_control->GetGameRegistry(), m_temp.Path("config"), m_temp.Path(""));
    ASSERT_EQ(luaL_dostring(GetLuaState(), "events = '' function onEvent(n, d) events = events .. n .. ' ' .. d .. ';' end"),
              LUA_OK);
    m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  }
  std::string Events() {
    lua_State* L = GetLuaState();
    lua_getglobal(L, "events");
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    lua_pushstring(L, "");
    lua_setglobal(L, "events");
    return text;
  }
  // The running game's row of a row of the game built (the same key).
  TCorObjRef Row(const TCorObjRef& built) {
    TCorObjRef found;
    EXPECT_TRUE(m_control->GetGameRegistry()->FindObjectRef(built.GetKey(), found, false));
    return found;
  }
  // An action of the game built with these parts (command, Int, AltInt,
  // String); run by RunAction as a script's or a click's action runs.
  struct TPart {
    int command;
    int value = 0;
    int altValue = 0;
    const char16_t* code = nullptr;
  };
  TCorObjRef AddAction(const TCorObjRef& parent, int parentField, const char* name, int executionType,
                       const std::vector<TPart>& parts) {
    TCorObjRef action = game.Add(T::Actions, parent, parentField, name);
    action.SetInt(F::ActionExecutionType, executionType);
    for (const TPart& wanted : parts) {
      TCorObjRef part = game.Add(T::ActionParts, action, F::ActionActionParts, nullptr);
      part.SetInt(F::ActionPartCommand, wanted.command);
      part.SetInt(F::ActionPartInt, wanted.value);
      part.SetInt(F::ActionPartAltInt, wanted.altValue);
      if (wanted.code != nullptr) part.SetString(F::ActionPartString, wanted.code);
    }
    return action;
  }
  // Its parts run at once, and it leaves the list when done, as in a frame.
  void RunAction(const TCorObjRef& built) {
    if (TGAction* running = AddRunningAction(Row(built))) ExecuteActionParts(running, 0, false, nullptr);
    RemoveFinishedActions();
  }
  lua_Integer LuaInteger(const char* expression) {
    lua_State* L = GetLuaState();
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), LUA_OK) << expression;
    const lua_Integer value = lua_tointeger(L, -1);
    lua_settop(L, 0);
    return value;
  }
  // The screen that savegames with a snapshot (the numbered ones and the
  // menu's) take their picture from: 32 x 16 grey pixels.
  void FillScreen() {
    auto* screen = dynamic_cast<TPictureIO*>((*m_renderer)->GetScreenshotPicture());
    ASSERT_NE(screen, nullptr);
    screen->ShowBlockPixels(m_screenPixels.data(), 32, 16, nullptr);
  }
  void MakeScreen() {
    SetScreenPictureFactory([]() -> TScreenPicture* { return new TPictureIO(); });
    m_renderer = std::make_unique<picture_test::TTestRenderer>();
    SetScreenPictureFactory(nullptr);
    FillScreen();
  }
  void TearDown() override {
    if (m_renderer) {
      if (auto* screen = dynamic_cast<TPictureIO*>((*m_renderer)->GetScreenshotPicture())) screen->Unload();
    }
    GameControlTest::TearDown();
    m_renderer.reset();
  }

  // The savegames as the script commands reach them: the running game's world.
  TWorldSavegames& Savegames() { return *GetWorldSavegames(); }
  TCorObjRef Game() { return m_control->GetGameRegistry()->GetGameObjectRef(); }
  std::string PathOf(int n) {
    TMSavegame savegame(true, n, 0, 0, m_control->GetGameRegistry());
    return WStringToUtf8(MakeCanonicalPath(savegame.GetFilePath()));
  }

  TTestGame game;
  std::unique_ptr<picture_test::TTestRenderer> m_renderer;
  std::vector<uint8_t> m_screenPixels = std::vector<uint8_t>(32 * 16 * 3, 128);  // the screen shows them
};

TEST_F(SavegamesTest, ABookmarkIsWrittenAndLoadedWithItsEvents) {
  Start("quest.ceb", false);
  EXPECT_FALSE(Savegames().SavegameExists(3));
  Game().SetInt(F::GameFadeEffect, 0);
  Game().SetBool(F::GameScrollTo, true);
  Savegames().SaveSavegameNumber(3);
  EXPECT_TRUE(Savegames().SavegameExists(3));
  Game().SetBool(F::GameScrollTo, false);
  game.hall.SetBool(F::SceneScrollOnEdges, true);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
  EXPECT_EQ(Events(), "LoadingSavegameSuccess " + PathOf(3) + ";");
  EXPECT_FALSE(m_control->IsRestoringSavegame());
  TGScene* scene = m_control->GetCurrentScene();
  ASSERT_NE(scene, nullptr);
  const RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity());
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->scrollOnEdges) << "the saved GameScrollTo holds edge scrolling";
}

TEST_F(SavegamesTest, ScriptGlobalsComeBackWithTheSavegame) {
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  lua_State* L = GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "kept = 42 notes = {door = 'open'}"), LUA_OK);
  Savegames().SaveSavegameNumber(4);
  ASSERT_EQ(luaL_dostring(L, "kept = 0 notes = nil"), LUA_OK);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(4));
  ASSERT_EQ(luaL_dostring(L, "return kept, notes and notes.door"), LUA_OK);
  EXPECT_EQ(lua_tointeger(L, -2), 42);
  ASSERT_NE(lua_tostring(L, -1), nullptr);
  EXPECT_STREQ(lua_tostring(L, -1), "open");
  lua_pop(L, 2);
}

// The script variables are rows of the game data only while a save or a
// load carries them: a second save, and a save after a load, hold the
// globals of their own moment, once each.
TEST_F(SavegamesTest, EachSaveHoldsTheScriptGlobalsOfItsOwnMoment) {
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  lua_State* L = GetLuaState();
  auto variables = [this] {
    std::vector<TCorObjRef> rows;
    m_control->GetGameRegistry()->GetTableObjects(T::ScriptVariables, rows, false);
    return rows.size();
  };
  auto kept = [L] {
    EXPECT_EQ(luaL_dostring(L, "return kept"), LUA_OK);
    const lua_Integer value = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return value;
  };
  ASSERT_EQ(luaL_dostring(L, "kept = 1"), LUA_OK);
  Savegames().SaveSavegameNumber(4);
  EXPECT_EQ(variables(), 0u) << "the save empties the table";
  ASSERT_EQ(luaL_dostring(L, "kept = 2"), LUA_OK);
  Savegames().SaveSavegameNumber(5);
  ASSERT_EQ(luaL_dostring(L, "kept = 0"), LUA_OK);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(5));
  EXPECT_EQ(kept(), 2);
  EXPECT_EQ(variables(), 0u) << "the load empties it once the globals are back";
  ASSERT_EQ(luaL_dostring(L, "kept = 3"), LUA_OK);
  Savegames().SaveSavegameNumber(6);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(4));
  EXPECT_EQ(kept(), 1);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(6));
  EXPECT_EQ(kept(), 3);
}

// A hero's modal line, the Butler's running line and the door's owner text
// are on screen when the game is saved; after other texts replace them, the
// load brings back the saved three, in their places and at their times.
TEST_F(SavegamesTest, TheTextsOnScreenComeBackWithTheSavegame) {
  const TCorObjRef butler = game.AddCharacter("Butler", game.door);
  std::vector<TObjectKey> keys;
  // Each line is the shown name of an object of its own.
  for (const char* line : {"Hello", "Hum", "Drip", "Later"}) {
    const TCorObjRef holder = game.Add(T::Objects, game.hall, F::SceneObjects, line);
    TCorObjRef text = game.Add(T::Texts, holder, F::ObjectName, nullptr);
    TTextEntry entry;
    entry.text = TUtf8Buffer(line);
    text.SetTexts(F::TextTextLanguages, {entry});
    keys.push_back(text.GetKey());
  }
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  TCorvantineGame& registry = *m_control->GetGameRegistry();
  auto row = [&](const TObjectKey& key) {
    TCorObjRef found;
    EXPECT_TRUE(registry.FindObjectRef(key, found, false));
    return found;
  };
  TCorObjRef door;
  ASSERT_TRUE(registry.FindObjectRef(game.door.GetKey(), door, false));
  if (m_control->GetCurrentCharacter() == nullptr) { ASSERT_TRUE(m_control->BuildCharacters()); }
  TGCharacter* hero = m_control->GetCurrentCharacter();
  TGCharacter* other = m_control->FindCharacter(row(butler.GetKey()));
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(other, nullptr);

  m_control->Texts().ShowCharacterText(row(keys[0]), hero, 0, TCorObjRef(), TPoint());
  m_control->Texts().AddCharacterText(row(keys[1]), other, 0, TCorObjRef(), TPoint());
  m_control->Texts().AddBackgroundText(row(keys[2]), door, 0, TCorObjRef(), TPoint(), false);
  ASSERT_NE(m_control->Texts().GetModalText(), nullptr);
  m_control->Texts().GetModalText()->SetElapsed(250);
  Savegames().SaveSavegameNumber(8);

  m_control->Texts().ShowCharacterText(row(keys[3]), hero, 0, TCorObjRef(), TPoint());
  m_control->Texts().DeleteObjectText(door);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(8));

  TSText* modal = m_control->Texts().GetModalText();
  ASSERT_NE(modal, nullptr) << "the hero's line is the modal text again";
  EXPECT_TRUE(modal->GetTextObject().Equals(row(keys[0])));
  EXPECT_TRUE(Game().GetLink(F::GameCurrentText).Equals(*modal));
  EXPECT_EQ(modal->GetElapsed(), 250);
  EXPECT_EQ(static_cast<TGText*>(modal)->GetSpeaker(), hero);
  ASSERT_EQ(m_control->Texts().GetRunningTexts().size(), 1u);
  EXPECT_TRUE(m_control->Texts().GetRunningTexts()[0]->GetTextObject().Equals(row(keys[1])));
  EXPECT_EQ(static_cast<TGText*>(m_control->Texts().GetRunningTexts()[0])->GetSpeaker(), other);
  ASSERT_EQ(m_control->Texts().GetOwnerTexts().size(), 1u);
  EXPECT_TRUE(m_control->Texts().GetOwnerTexts()[0]->GetTextObject().Equals(row(keys[2])));
  std::vector<TCorObjRef> active;
  registry.GetTableObjects(T::ActiveTexts, active, false);
  EXPECT_EQ(active.size(), 3u) << "one row per text, the replaced ones gone";
}

// Where every character stood is where the loaded game has it: the one the
// player plays, another on the same scene and one on another scene stand,
// are sorted and walk from their saved CharacterPosition, face their saved
// direction, wear their saved outfit and are active as saved; the next
// save stores those places, so a save right after the load gives them
// again. For a bookmark and for a numbered savegame.
TEST_F(SavegamesTest, EveryCharacterComesBackWhereItWasSaved) {
  TCorObjRef study = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Study");
  TCorObjRef desk = game.Add(T::Objects, study, F::SceneObjects, "Desk");
  desk.SetPoint(F::ObjectPosition, TPoint(300, 200));
  game.AddCharacter("Butler", game.door);
  game.AddCharacter("Guest", desk);
  const TCorObjRef evening = game.Add(T::Outfits, game.hero, F::CharacterOutfits, "Evening");
  MakeScreen();
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  if (m_control->GetCurrentCharacter() == nullptr) {
    ASSERT_TRUE(m_control->BuildCharacters());
  }
  struct TPlace {
    const char* name;
    TPoint saved;
    int savedDirection;
    bool savedActive;
    TPoint moved;  // where a script puts it after the save
    int movedDirection;
  };
  const TPlace places[] = {
      {"Hero", TPoint(480, 410), 0, true, TPoint(100, 420), 180},
      {"Butler", TPoint(300, 350), 180, false, TPoint(90, 372), 270},
      {"Guest", TPoint(250, 220), 90, true, TPoint(400, 260), 270},
  };
  const auto character = [&](const TPlace& place) {
    TCorObjRef row;
    EXPECT_TRUE(m_control->GetGameRegistry()->FindObjectByName(T::Characters, Utf8StdStringToWString(place.name), row));
    return row;
  };
  // As a game's script moves them: the fields written, their listeners told.
  const auto move = [&](const TCorObjRef& row, const TPoint& at, int direction, bool active) {
    TCorObjRef moving = row;
    moving.SetPoint(F::CharacterPosition, at, kSetIfChanged);
    moving.SetInt(F::CharacterDirection, direction, kSetIfChanged);
    moving.SetBool(F::CharacterActive, active, kSetIfChanged);
  };
  const auto expectSaved = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const TPlace& place : places) {
      SCOPED_TRACE(place.name);
      const TCorObjRef row = character(place);
      TGCharacter* runtime = m_control->FindCharacter(row);
      ASSERT_NE(runtime, nullptr);
      EXPECT_EQ(row.GetPoint(F::CharacterPosition), place.saved);
      EXPECT_EQ(runtime->GetPosition(), place.saved) << "stands there";
      const uint32_t entity = runtime->GetEntity();
      EXPECT_EQ(GetEntityRegistry().Get<EWalkPosition>(entity).position, place.saved) << "is reached there";
      EXPECT_EQ(GetEntityRegistry().Get<EParent>(entity).sortKey, static_cast<float>(place.saved.y))
          << "is sorted by it";
      EXPECT_EQ(row.GetInt(F::CharacterDirection), place.savedDirection);
      EXPECT_EQ(GetEntityRegistry().Has<EActive>(entity), place.savedActive);
      EXPECT_EQ(runtime->GetState(), TCharacterState::Standing);
    }
    TGCharacter* hero = m_control->FindCharacter(character(places[0]));
    EXPECT_TRUE(hero->GetCurrentOutfit().Equals(Row(game.hero).GetLink(F::CharacterCurrentOutfit)));
    EXPECT_FALSE(hero->GetCurrentOutfit().Equals(Row(evening))) << "the saved outfit, not the one worn before";
  };
  const auto moveAway = [&] {
    for (const TPlace& place : places) move(character(place), place.moved, place.movedDirection, true);
    TCorObjRef hero = Row(game.hero);
    hero.SetLink(F::CharacterCurrentOutfit, Row(evening), true);
    ASSERT_TRUE(m_control->FindCharacter(hero)->GetCurrentOutfit().Equals(Row(evening)));
  };
  for (const TPlace& place : places) move(character(place), place.saved, place.savedDirection, place.savedActive);

  struct TWay {
    const char* name;
    std::function<void(int)> save;
    std::function<bool(int)> load;
  };
  const TWay ways[] = {
      {"a bookmark", [&](int n) { Savegames().SaveSavegameNumber(n); },
       [&](int n) { return Savegames().LoadSavegameNumber(n); }},
      {"a numbered savegame",
       [&](int n) {
         TMSavegame savegame(false, n, 32, 16, m_control->GetGameRegistry());
         Savegames().SaveSavegame(savegame);
       },
       [&](int n) {
         TMSavegame savegame(false, n, -1, -1, m_control->GetGameRegistry());
         return Savegames().LoadSavegame(savegame);
       }},
  };
  for (const TWay& way : ways) {
    SCOPED_TRACE(way.name);
    way.save(1);
    moveAway();
    ASSERT_TRUE(way.load(1));
    expectSaved("loaded");
    // Saved right after the load, moved away and loaded again.
    way.save(2);
    moveAway();
    ASSERT_TRUE(way.load(2));
    expectSaved("saved after the load and loaded again");
  }
}

// A character that walked when the game was saved walks on from his saved
// place to his saved destination.
TEST_F(SavegamesTest, AWalkingCharacterWalksOnFromWhereHeWasSaved) {
  TCorObjRef floor = game.Add(T::WaySystems, game.hall, F::SceneWaySystems, "Floor");
  floor.SetPoints(F::WaySystemBorder, {TPoint(0, 0), TPoint(640, 0), TPoint(640, 480), TPoint(0, 480)});
  game.hall.SetLink(F::SceneCurrentWaySystem, floor, false);
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  if (m_control->GetCurrentCharacter() == nullptr) {
    ASSERT_TRUE(m_control->BuildCharacters());
  }
  TCorObjRef hero = Row(game.hero);
  TGCharacter* runtime = m_control->FindCharacter(hero);
  ASSERT_NE(runtime, nullptr);
  hero.SetPoint(F::CharacterPosition, TPoint(100, 300), kSetIfChanged);
  hero.SetPoint(F::CharacterDestination, TPoint(500, 300), kSetIfChanged);
  ASSERT_EQ(runtime->GetState(), TCharacterState::Walking);
  Savegames().SaveSavegameNumber(3);
  hero.SetPoint(F::CharacterPosition, TPoint(50, 400), kSetIfChanged);  // stops the walk
  ASSERT_EQ(runtime->GetState(), TCharacterState::Standing);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
  EXPECT_EQ(runtime->GetPosition(), TPoint(100, 300));
  EXPECT_EQ(GetEntityRegistry().Get<EWalkPosition>(runtime->GetEntity()).position, TPoint(100, 300));
  EXPECT_EQ(runtime->GetState(), TCharacterState::Walking);
  EXPECT_EQ(runtime->GetWaySystem().GetPathDestination(), TPoint(500, 300));
}

// A save into the selected slot of a menu writes that slot and leaves the
// menu as it is: not entered again (its entry's action ran once), the slot
// still selected (system.selectedSavegame, "if the selected savegame
// exists"), so that Load and Delete of the selected slot act on it.
TEST_F(SavegamesTest, AMenuSaveKeepsTheMenuAndItsSelectedSlot) {
  TCorObjRef menu = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Menu");
  menu.SetBool(F::SceneIsMenu, true);
  menu.SetRects(F::SceneSavegameAreas, {TRect(40, 80, 160, 120), TRect(240, 80, 160, 120), TRect(440, 80, 160, 120)});
  constexpr int kAtBeginningOfScene = 31;
  constexpr int kCalledByOtherAction = 5;
  constexpr int kElse = 5;
  constexpr int kEndif = 6;
  constexpr int kDeleteSavegame = 121;
  constexpr int kIfSavegameExists = 123;
  constexpr int kExecuteScript = 138;
  constexpr int kLoadOrSaveSelected = 146;
  AddAction(menu, F::SceneActions, "Entered", kAtBeginningOfScene,
            {{kExecuteScript, 0, 0, u"menuEntries = (menuEntries or 0) + 1"}});
  const TCorObjRef save = AddAction(game.Game(), F::GameActions, "Save", kCalledByOtherAction, {{kLoadOrSaveSelected, 1}});
  const TCorObjRef load = AddAction(game.Game(), F::GameActions, "Load", kCalledByOtherAction, {{kLoadOrSaveSelected, 0}});
  const TCorObjRef remove = AddAction(game.Game(), F::GameActions, "Delete", kCalledByOtherAction, {{kDeleteSavegame, 0}});
  const TCorObjRef exists = AddAction(game.Game(), F::GameActions, "Exists", kCalledByOtherAction,
                                      {{kIfSavegameExists, 0},
                                       {kExecuteScript, 0, 0, u"selectedExists = 1"},
                                       {kElse},
                                       {kExecuteScript, 0, 0, u"selectedExists = 0"},
                                       {kEndif}});
  MakeScreen();
  Start("quest.ceb", false);
  Game().SetInt(F::GameFadeEffect, 0);
  m_control->GetSceneControl()->ChangeScene(Row(menu), TSceneChange::None);
  RemoveFinishedActions();  // the entry's action is done, as after a frame
  TGScene* shown = m_control->GetCurrentScene();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->IsMenu());
  ASSERT_EQ(LuaInteger("menuEntries"), 1);
  FillScreen();
  shown->SelectSavegameAt(TPoint(120, 140));  // the first slot: no savegame yet
  ASSERT_EQ(LuaInteger("system.selectedSavegame"), 0);

  RunAction(save);
  const TMSavegame written(false, 0, 0, 0, m_control->GetGameRegistry());
  EXPECT_TRUE(written.Exists()) << "the selected slot's file, savegame00.dat";
  ASSERT_EQ(m_control->GetCurrentScene(), shown) << "the menu is not entered again";
  EXPECT_EQ(LuaInteger("menuEntries"), 1) << "its entry's action ran once";
  EXPECT_EQ(Row(game.Game()).GetLink(F::GameCurrentScene).GetKey(), Row(menu).GetKey());
  EXPECT_EQ(LuaInteger("system.selectedSavegame"), 0) << "the slot just written stays selected";
  ASSERT_EQ(shown->GetSavegames().size(), 1u);
  EXPECT_EQ(shown->GetSavegames()[0]->GetNumber(), 0);
  EXPECT_TRUE(Savegames().SavegameExists(-1));
  RunAction(exists);
  EXPECT_EQ(LuaInteger("selectedExists"), 1) << "if the selected savegame exists (Int 0)";

  // Load acts on the selected slot: the saved game, in the hall.
  Events();
  RunAction(load);
  EXPECT_EQ(Events(), "LoadingSavegameSuccess " + WStringToUtf8(MakeCanonicalPath(written.GetFilePath())) + ";");
  ASSERT_NE(m_control->GetCurrentScene(), nullptr);
  EXPECT_EQ(m_control->GetCurrentScene()->GetDataObject().GetKey(), game.hall.GetKey());

  // And Delete, in the menu again, on the slot selected there.
  m_control->GetSceneControl()->ChangeScene(Row(menu), TSceneChange::None);
  shown = m_control->GetCurrentScene();
  ASSERT_NE(shown, nullptr);
  shown->SelectSavegameAt(TPoint(120, 140));
  RunAction(remove);
  EXPECT_FALSE(written.Exists()) << "Delete removes the selected slot's file";
  EXPECT_TRUE(shown->GetSavegames().empty());
}

// The saved object (GameSavedObject, an action's "save current object")
// is the same object after a load: the entry of the saved scene, which
// forgets it with the objects of the scene left, is followed by taking it
// from the savegame again, with a fade of the scenes as without one.
TEST_F(SavegamesTest, TheSavedObjectComesBackAfterTheScenesEntry) {
  constexpr int kCalledByOtherAction = 5;
  constexpr int kSaveCurrentObject = 99;
  constexpr int kClearSavedObject = 106;
  const TCorObjRef keep = AddAction(game.Game(), F::GameActions, "Keep", kCalledByOtherAction, {{kSaveCurrentObject}});
  const TCorObjRef forget =
      AddAction(game.Game(), F::GameActions, "Forget", kCalledByOtherAction, {{kClearSavedObject}});
  Start("quest.ceb", false);
  struct TCase {
    const char* what;
    int fadeEffect;
  };
  // 0: the change is done at once; 5: the scene left stays during the
  // fade-in and goes at its end.
  const TCase cases[] = {{"without a fade", 0}, {"with a fade the scene left stays for", 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Game().SetInt(F::GameFadeEffect, c.fadeEffect);
    Game().SetInt(F::GameFadeDelay, 100);
    TCorObjRef door = Row(game.door);
    // The pointer on the door, which an action keeps as the saved object.
    SetCurrentObject(*m_control->GetCommandState(), m_control->FindEntityId(door));
    RunAction(keep);
    ASSERT_TRUE(Game().GetLink(F::GameSavedObject).Equals(door));
    Savegames().SaveSavegameNumber(3);
    RunAction(forget);
    ASSERT_TRUE(Game().GetLink(F::GameSavedObject).IsEmpty());
    ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
    m_control->GetSceneControl()->CompleteSceneChange();
    ASSERT_FALSE(m_control->GetSceneControl()->IsChanging());
    EXPECT_TRUE(Game().GetLink(F::GameSavedObject).Equals(door));
    const uint32_t entity = m_control->FindEntityId(door);
    EXPECT_NE(entity, kNoEntity);
    EXPECT_EQ(SavedObjectEntity(*m_control->GetCommandState()), entity) << "the door of the scene entered";
  }
}

TEST_F(SavegamesTest, MissingFilesAndTheSelectedSlotCodes) {
  Start("quest.ceb", false);
  EXPECT_FALSE(Savegames().LoadSavegameNumber(7));
  EXPECT_EQ(Events(), "LoadingSavegameFailed " + PathOf(7) + ";");
  EXPECT_FALSE(Savegames().LoadSavegameNumber(-1)) << "no menu slot is selected";
  EXPECT_EQ(Events(), "");
  EXPECT_FALSE(Savegames().SavegameExists(-1));
  EXPECT_FALSE(Savegames().SavegameExists(-2));
  EXPECT_FALSE(Savegames().SavegameExists(-4));
  Savegames().DeleteSavegameSlot(-1);  // nothing selected: nothing happens
}

TEST_F(SavegamesTest, ASavegameOfAGameFileOutsideTheFolderLeavesTheGameAsItIs) {
  Start("quest.cor", true);
  const size_t characters = m_control->GetCharacters().size();
  const WString own = Game().GetPath(F::GameComposedFile);
  Game().SetPath(F::GameComposedFile, u"../elsewhere/other.cor");
  Savegames().SaveSavegameNumber(4);
  Game().SetPath(F::GameComposedFile, own);
  EXPECT_FALSE(Savegames().LoadSavegameNumber(4));
  EXPECT_EQ(Events(), "LoadingSavegameFailed " + PathOf(4) + ";");
  EXPECT_EQ(m_control->GetCharacters().size(), characters);
  EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine("quest.cor"));
}

TEST_F(SavegamesTest, ASavegameOfAnotherGameFileBesideTheGameReplacesTheGameFirst) {
  TTestGame sequel;
  sequel.AddCharacter("Sidekick", sequel.door);
  ASSERT_TRUE(sequel.SaveCor5(m_temp.Native("sequel.cor")));
  Start("quest.cor", true);
  ASSERT_EQ(m_control->GetCharacters().size(), 1u);
  const WString own = Game().GetPath(F::GameComposedFile);
  Game().SetPath(F::GameComposedFile, u"sequel.cor");
  Savegames().SaveSavegameNumber(5);
  Game().SetPath(F::GameComposedFile, own);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(5));
  EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine("sequel.cor"));
  EXPECT_EQ(m_control->GetCharacters().size(), 2u) << "the sequel's characters, not started";
}

// A savegame whose data (member 0) cannot be read, in a file cut short or
// that is no savegame, or in a sound container whose data entry is damaged,
// leaves the game as it is, gives the failure event and a log line naming
// the file and what was wrong.
TEST_F(SavegamesTest, ASavegameWhoseDataCannotBeReadIsReportedAndLeavesTheGame) {
  Start("quest.ceb", false);
  Savegames().SaveSavegameNumber(3);
  const std::string file = SystemPathOf(Utf8StdStringToWString(PathOf(3)));
  const std::string saved = ReadText(file);
  ASSERT_GT(saved.size(), 100u);
  TXMLStringWriter data;
  ASSERT_TRUE(m_control->GetGameRegistry()->SaveToWriter(data));
  const std::string xml(reinterpret_cast<const char*>(data.GetBuffer().GetData()), data.GetBuffer().GetLength());
  // A sound container around the given data entry.
  const auto container = [&](const std::string& entry, bool withEntry = true) {
    TMemoryBuffer buffer;
    buffer.Append(entry.data(), entry.size());
    TComposedFile archive;
    archive.Reset(kUnnumberedContainer, kContainerSavegame, true);
    WString key;
    if (withEntry) {
      EXPECT_TRUE(archive.AddBuffer(&buffer, kSavegameDataEntryName, key, 0));
    }
    EXPECT_TRUE(archive.Write(true, Utf8StdStringToWString(file), GetSavegamePassword(), nullptr, nullptr, nullptr));
    UnmountAllContainers();
    return ReadText(file);
  };
  // The savegame whose table gives its data entry (member 0) that size.
  const auto withDataSize = [&](uint32_t size) {
    std::string bytes = saved;
    const uint32_t count = LoadBE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4);
    TMemoryBuffer table;
    const size_t tableSize = 6 + 20 * size_t(count);
    table.Append(bytes.data() + 8, tableSize);
    table.ApplyPasswordScramble(GetSavegamePassword());
    StoreBE32(table.GetData() + 3 + 4 * count + 8, size);  // the first record's size
    table.ApplyPasswordScramble(GetSavegamePassword());
    bytes.replace(8, tableSize, reinterpret_cast<const char*>(table.GetData()), tableSize);
    return bytes;
  };
  const std::string unreadable = "its data (member 0) cannot be read; the game goes on as it was";
  // alone: the line is the only one; data that does not parse also has the
  // reader's own lines about the member before it.
  const struct {
    const char* name;
    std::string bytes;
    std::string logged;
    bool alone;
  } cases[] = {
      {"cut in half", saved.substr(0, saved.size() / 2), "Entry 0 lies outside the file.", true},
      {"no savegame at all", "this is no savegame at all", "is not a composed file.", true},
      {"data that is no savegame", container("this is no savegame data"), unreadable, false},
      {"data cut short", container(xml.substr(0, xml.size() / 2)), unreadable, false},
      {"no data entry", container("", false), "it has no data (member 0); the game goes on as it was", true},
      {"a huge data entry", withDataSize(0x7FFFFFF0u), "Entry 0 lies outside the file.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(file, c.bytes);
    UnmountAllContainers();
    for (int load = 0; load < 2; ++load) {
      // Each load that fails says so.
      TLogCapture log(LOG_WARNING);
      EXPECT_FALSE(Savegames().LoadSavegameNumber(3));
      EXPECT_EQ(Events(), "LoadingSavegameFailed " + PathOf(3) + ";");
      EXPECT_TRUE(log.Contains(file)) << log.Text();
      EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
      if (c.alone) { EXPECT_EQ(log.Lines().size(), 1u) << log.Text(); }
      EXPECT_EQ(m_control->GetCharacters().size(), 1u);
    }
  }
}

// An action made while the game runs, as a script makes one (under the
// game's actions, which no savegame holds): its cutscene begins, it waits
// a second, the cutscene ends. Started, and 400 ms into its pause.
TCorObjRef StartMadeCutscene(TCorvantineGame& registry) {
  TCorObjRef action = registry.CreateObject(T::Actions, registry.GetGameObjectRef(), F::GameActions, true);
  action.SetName(TUtf8Buffer("MadeCutscene"));
  const struct {
    TActionCommand command;
    int value;
  } parts[] = {{TActionCommand::BeginEndCutscene, 0}, {TActionCommand::MakePause, 1000},
               {TActionCommand::BeginEndCutscene, 1}};
  for (const auto& wanted : parts) {
    TCorObjRef part = registry.CreateObject(T::ActionParts, action, F::ActionActionParts, true);
    part.SetInt(F::ActionPartCommand, int(wanted.command));
    part.SetInt(F::ActionPartInt, wanted.value);
  }
  TGAction* running = AddRunningAction(action);
  EXPECT_NE(running, nullptr);
  if (running != nullptr) {
    ExecuteActionParts(running, 0, false, nullptr);
    ExecuteActionParts(running, 400, false, nullptr);
  }
  return action;
}

bool RunsUnfinished(const TCorObjRef& action) {
  for (const TGAction* entry : GetRunningActionList()) {
    if (!entry->IsFinished() && entry->GetDataObject().GetKey() == action.GetKey()) return true;
  }
  return false;
}

// A line made while the game runs (a text of no game data, as a dialog
// choice copies one), said by the hero as the modal text.
TCorObjRef SayMadeLine(TGameControl& control, const char* words) {
  TCorvantineGame& registry = *control.GetGameRegistry();
  TCorObjRef text = registry.CreateObject(T::Texts, TCorObjRef(), -1, true);
  text.SetName(TUtf8Buffer("MadeLine"));
  TTextEntry entry;
  entry.text = TUtf8Buffer(words);
  text.SetTexts(F::TextTextLanguages, {entry});
  if (control.GetCurrentCharacter() == nullptr) {
    EXPECT_TRUE(control.BuildCharacters());
  }
  control.Texts().ShowCharacterText(text, control.GetCurrentCharacter(), 0, TCorObjRef(), TPoint());
  EXPECT_NE(control.Texts().GetModalText(), nullptr);
  return text;
}

std::string ModalWords(TGameControl& control) {
  const TSText* modal = control.Texts().GetModalText();
  if (modal == nullptr) return "<none>";
  std::vector<TTextEntry> entries;
  modal->GetTextObject().CopyTexts(F::TextTextLanguages, entries);
  return entries.empty() ? std::string("<no words>") : std::string(entries[0].text.CStr());
}

// Saved 400 ms into the pause of an action made while the game ran, the
// game goes on in a new player: the hero says the line made then again,
// the action runs from its pause with the cutscene on, the pause ends once
// more than its second has passed, and the cutscene's end brings back the
// cursor and the interfaces.
TEST_F(SavegamesTest, AnActionMadeWhileTheGameRanGoesOnInANewPlayer) {
  Start("quest.ceb", false);
  const TCorObjRef made = StartMadeCutscene(*m_control->GetGameRegistry());
  SayMadeLine(*m_control, "Where is the key?");
  ASSERT_TRUE(Game().GetBool(F::GameHideCursor));
  ASSERT_FALSE(Game().GetLink(F::GameCutsceneAction).IsEmpty());
  Savegames().SaveSavegameNumber(3);
  const TObjectKey key = made.GetKey();

  Restart("quest.ceb");
  {
    TLogCapture log(LOG_WARNING);
    ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
    EXPECT_EQ(log.Text(), "");
  }
  TCorObjRef action;
  ASSERT_TRUE(m_control->GetGameRegistry()->FindObjectRef(key, action, false));
  EXPECT_EQ(action.GetName(), u"MadeCutscene");
  EXPECT_EQ(ModalWords(*m_control), "Where is the key?");
  EXPECT_TRUE(RunsUnfinished(action));
  EXPECT_TRUE(Game().GetBool(F::GameHideCursor));
  EXPECT_TRUE(Game().GetBool(F::GameHideInterfaces));
  EXPECT_TRUE(Game().GetLink(F::GameCutsceneAction).Equals(FindRunningAction(action)));
  ExecuteRunningActions(600, false);
  EXPECT_TRUE(Game().GetBool(F::GameHideCursor)) << "a second has passed, not more";
  ExecuteRunningActions(1, false);
  RemoveFinishedActions();
  EXPECT_FALSE(Game().GetBool(F::GameHideCursor));
  EXPECT_FALSE(Game().GetBool(F::GameHideInterfaces));
  EXPECT_TRUE(Game().GetLink(F::GameCutsceneAction).IsEmpty());
  EXPECT_FALSE(RunsUnfinished(action));
}

// The same moment in a savegame of the player before it kept what the game
// made (the same data without those objects): in a new player the running
// rows name an action and a text that neither the game data nor the
// savegame holds; each is dropped with one warning that names it, no line
// is shown, and the cutscene the action held ends, so that the cursor and
// the interfaces are back.
TEST_F(SavegamesTest, AnOlderSavegameWhoseRunningActionIsGoneDropsItAndEndsItsCutscene) {
  Start("quest.ceb", false);
  TCorvantineGame& registry = *m_control->GetGameRegistry();
  const TCorObjRef made = StartMadeCutscene(registry);
  const TCorObjRef line = SayMadeLine(*m_control, "Where is the key?");
  std::vector<TCorvantineObject*> objects;
  registry.GetRunTimeObjects(objects);
  ASSERT_EQ(objects.size(), 5u) << "the action, its three parts and the line";
  for (TCorvantineObject* object : objects) object->SetMadeAtRunTime(false);
  Savegames().SaveSavegameNumber(3);
  const std::string gone = ", which neither the game data nor the savegame holds";
  const std::string action = "names object " + std::to_string(made.GetKey().objectId) + " of table 7" + gone;
  const std::string text =
      "names object " + std::to_string(line.GetKey().objectId) + " of table " + std::to_string(T::Texts) + gone;

  Restart("quest.ceb");
  TLogCapture log(LOG_WARNING);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
  EXPECT_EQ(log.Lines().size(), 2u) << log.Text();
  EXPECT_EQ(log.Count(action), 1) << log.Text();
  EXPECT_EQ(log.Count(text), 1) << log.Text();
  EXPECT_EQ(ModalWords(*m_control), "<none>");
  std::vector<TCorObjRef> textRows;
  m_control->GetGameRegistry()->GetTableObjects(T::ActiveTexts, textRows, false);
  EXPECT_TRUE(textRows.empty());
  EXPECT_EQ(m_control->GetGameRegistry()->FindObject(made.GetKey()), nullptr);
  std::vector<TCorObjRef> rows;
  m_control->GetGameRegistry()->GetTableObjects(T::ActiveActions, rows, false);
  EXPECT_TRUE(rows.empty());
  for (const TGAction* entry : GetRunningActionList()) EXPECT_TRUE(entry->IsFinished());
  EXPECT_TRUE(Game().GetLink(F::GameCutsceneAction).IsEmpty());
  EXPECT_FALSE(Game().GetBool(F::GameHideCursor));
  EXPECT_FALSE(Game().GetBool(F::GameHideInterfaces));
}

// Every script object the engine holds is counted: attaching takes one
// reference per holder, removing gives it back, a savegame load gives back
// those of the scene and its objects it rebuilds, and the game's end the
// rest (the data objects' wrappers with the data), so every count ends where
// it started.
// The shutdown takes the game registry before the game control goes: a save
// asked for then writes nothing (and says so), a load finds nothing.
TEST_F(SavegamesTest, WithoutAGameRegistryNothingIsWrittenOrLoaded) {
  Start("quest.ceb", false);
  TMSavegame savegame(true, 5, 0, 0, m_control->GetGameRegistry());
  std::unique_ptr<TCorvantineGame> registry = m_control->TakeGameRegistry();
  ASSERT_NE(GetWorldSavegames(), nullptr);
  {
    TLogCapture log(LOG_ERROR);
    GetWorldSavegames()->SaveSavegame(savegame);
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
  }
  EXPECT_FALSE(savegame.Exists());
  Savegames().SaveSavegameNumber(5);
  EXPECT_FALSE(Savegames().SavegameExists(5));
  EXPECT_FALSE(Savegames().LoadSavegameNumber(5));
  m_control.reset();
  registry.reset();
}

TEST_F(SavegamesTest, ScriptReferencesAreAllGivenBackByRemovalLoadAndTeardown) {
  Start("quest.ceb", false);
  frame_test::TCountingScriptHooks scripts;
  g_pluginActionPartKinds["blink"] = 1000;
  std::string gameBehaviour = "game", sceneBehaviour = "scene", objectBehaviour = "object",
              characterBehaviour = "character", removed = "removed", timer = "timer", tween = "tween",
              drawFunction = "draw", actionPart = "part", wrapper = "wrapper";
  const auto held = [](std::string& object) { return TScriptRef::Retain(&object); };
  ASSERT_NE(m_control->FindEntityId(game.door), kNoEntity);
  ASSERT_NE(m_control->FindCharacter(game.hero), nullptr);
  AttachBehaviour(TBehaviourHolder::Game, TCorObjRef(), held(gameBehaviour));
  AttachBehaviour(TBehaviourHolder::Scene, game.hall, held(sceneBehaviour));
  AttachBehaviour(TBehaviourHolder::Object, game.door, held(objectBehaviour));
  AttachBehaviour(TBehaviourHolder::Character, game.hero, held(characterBehaviour));
  AttachBehaviour(TBehaviourHolder::Object, game.door, held(removed));
  m_control->Tweens().AddNemraTimer(60000, held(timer));
  m_control->Tweens().AddNemraTween(TTween(0, 1, 60000, &Easing::LinearInOut), held(tween));
  AddScriptDrawFunction(held(drawFunction), TDrawStage::AfterScene);
  RegisterActionPart("blink", held(actionPart));
  scripts.IncRef(&wrapper);  // the wrapper's own reference goes to the data object
  Game().GetLink(F::GameFirstScene).Get()->SetScriptWrapper(TScriptRef::Adopt(&wrapper));
  for (std::string* object : {&gameBehaviour, &sceneBehaviour, &objectBehaviour, &characterBehaviour, &removed, &timer,
                              &tween, &drawFunction, &actionPart, &wrapper}) {
    EXPECT_EQ(scripts.references[object], 1) << *object;
  }

  RemoveBehaviour(TBehaviourHolder::Object, game.door, held(removed));
  EXPECT_EQ(scripts.references[&removed], 0);

  Game().SetInt(F::GameFadeEffect, 0);  // the scene changes at once
  Savegames().SaveSavegameNumber(3);
  ASSERT_TRUE(Savegames().LoadSavegameNumber(3));
  EXPECT_EQ(scripts.references[&sceneBehaviour], 0) << "the scene was built anew";
  EXPECT_EQ(scripts.references[&objectBehaviour], 0) << "and its objects";

  ClearScriptDrawFunctions();  // the script runtime's own release
  DeleteControl();
  g_pluginActionPartKinds.clear();
  for (const auto& [object, count] : scripts.references) {
    EXPECT_EQ(count, 0) << *static_cast<std::string*>(object);
  }
}

}  // namespace
