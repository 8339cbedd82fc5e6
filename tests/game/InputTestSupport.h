// Test helpers of the game control's input: a game control on the small test
// game with a Lua state, a Nemra runtime that records the behaviours' key,
// controller and mouse records, and the game behaviours the tests attach
// (named script objects).
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/LuaState.h"
#include "runtime/RunningActions.h"
#include "runtime/texts/TextLanguages.h"

namespace input_test {

// Records every behaviour record as "<slot>:<behaviour> <fields>".
class TInputNemra : public frame_test::TRecordingNemra {
 public:
  void CallBehaviourKeyEvent(const TScriptRef& behaviour, int slot, const TBehaviourKeyEvent& event) override {
    log.push_back(std::to_string(slot) + ":" + Name(behaviour) + " key " + std::to_string(event.type) + " " +
                  std::to_string(event.keyCode) + " " + event.character + " " + std::to_string(event.modifiers));
    Act(behaviour);
  }
  void CallBehaviourControllerEvent(const TScriptRef& behaviour, int slot,
                                    const TBehaviourControllerEvent& event) override {
    controllerEvents.push_back(event);
    log.push_back(std::to_string(slot) + ":" + Name(behaviour) + " controller " + std::to_string(event.type));
    Act(behaviour);
  }
  std::vector<TBehaviourControllerEvent> controllerEvents;
};

class InputTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
    nemra.log.clear();
  }
  void TearDown() override {
    for (const TScriptRef& behaviour : std::vector<TScriptRef>(m_control->GetGameBehaviours())) {
      m_control->RemoveGameBehaviour(behaviour);
    }
    ClearRunningActions();
    m_control->SetGameRegistry(nullptr);
    // The state names the fixture's registry, which goes with the test.
    CloseLuaState();
    GameControlTest::TearDown();
  }
  void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(GetLuaState(), code.c_str()), LUA_OK); }
  // A Lua global's integer value (0 when it is no number).
  int LuaInt(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const int value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
  }
  // A game behaviour that records under its name.
  TScriptRef AttachGameBehaviour(const std::string& name) {
    m_behaviourNames.push_back(std::make_unique<std::string>(name));
    const TScriptRef behaviour = TScriptRef::Retain(m_behaviourNames.back().get());
    m_control->AttachGameBehaviour(behaviour);
    nemra.log.clear();
    return behaviour;
  }
  bool Runs(const TCorObjRef& action) { return IsActionRunning(action); }
  // A Texts row (the door's name) with the text in the current language.
  TCorObjRef MakeText(const std::string& utf8) {
    if (m_language.IsEmpty()) {
      ResetTextLanguages();
      m_language = game.Add(SchemaTable::Languages, game.Game(), SchemaId::GameLanguages, "English");
      SetCurrentLanguage(m_language);
    }
    TCorObjRef text = game.Add(SchemaTable::Texts, game.door, SchemaId::ObjectName, nullptr);
    TTextEntry entry;
    entry.text = TUtf8Buffer(utf8.c_str());
    entry.languageId = m_language.GetKey().objectId;
    text.SetTexts(SchemaId::TextTextLanguages, {entry});
    return text;
  }

  TTestGame game;
  TInputNemra nemra;
  frame_test::TCountingScriptHooks scripts;

 private:
  std::vector<std::unique_ptr<std::string>> m_behaviourNames;
  TCorObjRef m_language;
};

}  // namespace input_test
