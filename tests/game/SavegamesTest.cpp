// Savegames through the game control: a numbered bookmark written and loaded
// with its engine events, the saved GameScrollTo turning edge scrolling off,
// the texts on screen restored, the codes of the selected slot, a missing
// file, a savegame naming a game file outside the game's folder, one whose
// data cannot be read, and the script references the engine holds coming
// back through all of it.
#include <lua.hpp>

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
#include "nemra/engine/natives/BehaviourNatives.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "runtime/PluginActionParts.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TGText.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/TGScene.h"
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
    ASSERT_TRUE(OpenAndLoad(m_temp.Native(file)));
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
  // The savegames as the script commands reach them: the running game's world.
  TWorldSavegames& Savegames() { return *GetWorldSavegames(); }
  TCorObjRef Game() { return m_control->GetGameRegistry()->GetGameObjectRef(); }
  std::string PathOf(int n) {
    TMSavegame savegame(true, n, 0, 0, m_control->GetGameRegistry());
    return WStringToUtf8(MakeCanonicalPath(savegame.GetFilePath()));
  }

  TTestGame game;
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
  if (m_control->GetCurrentCharacter() == nullptr) ASSERT_TRUE(m_control->BuildCharacters());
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
      if (c.alone) EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
      EXPECT_EQ(m_control->GetCharacters().size(), 1u);
    }
  }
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
