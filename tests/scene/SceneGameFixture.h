// Shared helpers of the scene and scene-object tests: a game built in code
// with a game control over it, the Lua state and a recording sound manager;
// scenes, objects, components and actions made in a line each; scenes
// entered and left in the scene control's order; and a fake Nemra runtime
// whose behaviours record the operations called on them.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntityTestSupport.h"
#include "RunningGame.h"
#include "lua/objects/LuaParticles.h"
#include "scene/TSceneControl.h"
#include "scene/CommandState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/LuaParticles.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/ActionTestSupport.h"
#include "runtime/RunningActions.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/ComponentBehaviour.h"
#include "scene/EPhysicsSystem.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "sound/manager/TSoundInterface.h"
#include "support/ScopedHooks.h"

namespace scene_test {

namespace F = SchemaId;
namespace T = SchemaTable;
using action_test::TPart;

// Behaviours of the fake runtime: one record per behaviour, named after its
// class; every operation called on them is logged as "<class>:<slot>".
class TFakeBehaviours : public TNemraRuntimeHooks {
 public:
  struct TBehaviour {
    std::string name;
  };
  // Class names that make behaviours; those in renderers override "Render".
  std::set<std::string> classes;
  std::set<std::string> renderers;
  // "<class>:<slot>" calls that fail (through the failure guard).
  std::set<std::string> failing;
  std::vector<std::string> calls;
  // The object under construction at each call.
  std::vector<EComponent*> underConstruction;
  // The running game whose object under construction the calls note.
  const TRunningGame* running = nullptr;

  const TNemraClassInfo* FindCompiledClass(uint16_t nameId) override {
    for (const std::string& name : classes) {
      if (InternName(name) != nameId) continue;
      TNemraClassInfo& info = m_infos[name];
      info.handle = &info;
      info.constructorCompiled = true;
      info.constructorParameters = {TNemraParameter{"self", kNemraKindClass, "", false, ""}};
      m_names[&info] = name;
      return &info;
    }
    return nullptr;
  }
  TScriptRef InvokeConstructor(const TNemraClassInfo& cls, int, uint64_t*) override {
    m_made.push_back(std::make_unique<TBehaviour>(TBehaviour{m_names[&cls]}));
    return TScriptRef::Adopt(m_made.back().get());
  }
  void CallBehaviour(const TScriptRef& behaviour, int slot, float) override { Call(behaviour, std::to_string(slot)); }
  bool BehaviourOverrides(const TScriptRef& behaviour, const char* baseClass, const char* member) override {
    const std::string name = static_cast<TBehaviour*>(behaviour.Get())->name;
    return std::string(member) == "Render" && std::string(baseClass).find("Behaviour") != std::string::npos &&
           renderers.count(name) != 0;
  }
  void CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot, const TBehaviourMouseEvent& event) override {
    Call(behaviour, std::to_string(slot) + " mouse " + std::to_string(event.kind));
  }
  void CallBehaviourContact(const TScriptRef& behaviour, int slot, b2Contact*) override {
    Call(behaviour, std::to_string(slot) + " contact");
  }
  size_t Made() const { return m_made.size(); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

 private:
  void Call(const TScriptRef& behaviour, const std::string& what) {
    underConstruction.push_back(running ? running->GetObjectUnderSetup() : nullptr);
    const std::string entry = static_cast<TBehaviour*>(behaviour.Get())->name + ":" + what;
    calls.push_back(entry);
    if (failing.count(entry)) throw 1;
  }
  std::map<std::string, TNemraClassInfo> m_infos;
  std::map<const TNemraClassInfo*, std::string> m_names;
  std::vector<std::unique_ptr<TBehaviour>> m_made;
};

// The failure guard of a script runtime: a failing call (here: a thrown
// value) comes back as false; releases are counted net of the references
// taken meanwhile (a walk over a copy of a list takes one per entry and
// gives it back).
class TGuardHooks : public TScriptHooks {
 public:
  int released = 0;
  void IncRef(void* object) override {
    if (object) --released;
  }
  void DecRef(void* object) override {
    if (object) ++released;
  }
  bool RunGuarded(void (*fn)(void* context), void* context) override {
    try {
      fn(context);
      return true;
    } catch (int) {
      return false;
    }
  }
};

// A runtime character of the game control on the scene its row names; its
// entity goes with it.
class TTestCharacter : public TGCharacter {
 public:
  explicit TTestCharacter(const TCorObjRef& row) : TGCharacter(row, row.GetLink(SchemaId::CharacterScene)) {}
  ~TTestCharacter() override { GetEntityRegistry().DestroyEntity(m_entity); }
  // The runtime position and CharacterPosition (quietly) together.
  void StandAt(const TPoint& position) { PlaceAt(position, true); }
};

class TSceneGameTest : public testing::Test {
 protected:
  TSceneGameTest() {
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    behaviours.running = &control;
    SetupLuaEnvironment(&game, WString(), WString());
  }
  ~TSceneGameTest() override {
    while (!m_scenes.empty()) LeaveCurrentScene();
    m_objects.clear();
    ClearRunningActions();
    RemoveFinishedActions();
    CloseLuaState();
    EPhysicsSystem& physics = GetPhysicsSystem();
    physics.RunDeferred();
    b2World& world = physics.GetWorld();
    while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
  }

  TCorObjRef Game() { return game.GetGameObjectRef(); }

  TCorObjRef NewScene(const char* name = "scene") {
    TCorObjRef scene = game.CreateObject(T::Scenes, Game(), F::GameSceneLinks, false);
    scene.SetName(TUtf8Buffer(name));
    // What a game load gives every scene.
    scene.SetInt(F::SceneBrightness, 100, kSetQuiet);
    return scene;
  }
  TCorObjRef NewObject(TCorObjRef& scene, const char* name = "object") {
    TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // An object outside any scene's list.
  TCorObjRef LooseObject(const char* name = "loose") {
    TCorObjRef object = game.CreateObject(T::Objects, TCorObjRef(), -1, true);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // A component of the owner's list (ObjectComponents, SceneComponents).
  TCorObjRef AddComponent(TCorObjRef& owner, int listField, TComponentType type, const std::string& json,
                          const std::vector<TCorObjRef>& links = {}) {
    TCorObjRef component = game.CreateObject(T::Components, owner, listField, false);
    component.SetInt(F::ComponentType, type);
    component.SetString(F::ComponentData, Utf8StdStringToWString(json));
    if (!links.empty()) component.SetLinks(F::ComponentLinks, links, false);
    return component;
  }
  TCorObjRef AddComponent(TCorObjRef& object, TComponentType type, const std::string& json,
                          const std::vector<TCorObjRef>& links = {}) {
    return AddComponent(object, F::ObjectComponents, type, json, links);
  }
  TCorObjRef NewValue(int value) {
    TCorObjRef v = game.CreateObject(T::Values, TCorObjRef(), -1, true);
    v.SetInt(F::ValueInt, value);
    return v;
  }
  TCorObjRef NewCondition(bool value) {
    TCorObjRef c = game.CreateObject(T::Conditions, TCorObjRef(), -1, true);
    c.SetBool(F::ConditionIsVariable, true);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  TCorObjRef NewSprite(const WString& path, int width, int height) {
    TCorObjRef row = game.CreateObject(T::Sprites, TCorObjRef(), -1, true);
    TSprite sprite;
    sprite.SetPath(TUtf8Buffer(path));
    sprite.SetSize(width, height);
    row.SetSprite(F::SpriteSprite, sprite);
    return row;
  }
  // An action of the owner's list with the execution type and parts.
  TCorObjRef AddAction(TCorObjRef& owner, int listField, int executionType, const std::vector<TPart>& parts = {}) {
    TCorObjRef action = game.CreateObject(T::Actions, owner, listField, false);
    action.SetInt(F::ActionExecutionType, executionType);
    for (const TPart& p : parts) {
      TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
      part.SetInt(F::ActionPartCommand, p.kind);
      part.SetInt(F::ActionPartInt, p.i);
      part.SetInt(F::ActionPartAltInt, p.altInt);
      part.SetInt(F::ActionPartAltInt2, p.altInt2);
      if (!p.link.IsEmpty()) part.SetLink(F::ActionPartLink, p.link, false);
    }
    return action;
  }
  TCorObjRef NewCharacter(const char* name = "hero") {
    TCorObjRef c = game.CreateObject(T::Characters, Game(), F::GameCharacterLinks, false);
    c.SetName(TUtf8Buffer(name));
    return c;
  }
  // A runtime character of the game control (which deletes it).
  TTestCharacter& AddRuntimeCharacter(const TCorObjRef& row) {
    auto* character = new TTestCharacter(row);
    control.AddCharacter(character);
    return *character;
  }
  // A scene object living outside a scene, under no parent.
  TObject& MakeObject(const TCorObjRef& row) {
    m_objects.push_back(std::make_unique<TObject>(row));
    return *m_objects.back();
  }
  void DeleteObjects() { m_objects.clear(); }

  // The scene control's order: created, attached, (the previous scene
  // detached, left, deleted), entered.
  THScene& EnterScene(const TCorObjRef& row) {
    auto scene = std::make_unique<THScene>();
    scene->SetDataObject(row);
    scene->AttachEventHandler(row);
    Game().SetLink(F::GameCurrentScene, row, false);
    if (!m_scenes.empty()) LeaveCurrentScene();
    control.GetSceneControl()->SetCurrentScene(scene.get());
    m_scenes.push_back(std::move(scene));
    m_scenes.back()->Enter();
    return *m_scenes.back();
  }
  void LeaveCurrentScene() {
    std::unique_ptr<THScene> scene = std::move(m_scenes.back());
    m_scenes.pop_back();
    TSceneViewState& view = control.GetSceneControl()->GetViewState();
    view.previousWasMenu = scene->IsMenu();
    const RSceneScroll& scroll = registry.Get<RSceneScroll>(scene->GetEntity());
    view.previousScroll = TPoint(static_cast<int>(scroll.scrollX), static_cast<int>(scroll.scrollY));
    scene->DetachEventHandler();
    scene->Leave();
    control.GetSceneControl()->SetCurrentScene(nullptr);
    scene.reset();
  }
  THScene* CurrentScene() { return m_scenes.empty() ? nullptr : m_scenes.back().get(); }

  entity_test::TEntitySweep m_sweep;  // the characters' entities
  TEntityRegistry& registry = GetEntityRegistry();
  TCorvantineGame game;
  TRunningGame control;
  action_test::TRecordingSound sound;
  TFakeBehaviours behaviours;
  TGuardHooks guard;

 private:
  std::vector<std::unique_ptr<THScene>> m_scenes;
  std::vector<std::unique_ptr<TObject>> m_objects;
  // Over the game control's own: they go before it.
  TScopedHooks m_sound{&SetSoundInterface, &sound};
  TScopedHooks m_nemra{&InstallNemraRuntimeHooks, &behaviours};
  TScopedHooks m_guard{&InstallScriptHooks, &guard};
};

// "particleSystem:new(settings)" in Lua: a "Corvantine.TParticles" userdata
// holding a new system (settings false: a userdata holding none).
inline void InstallFakeParticleSystem(lua_State* L) {
  luaL_newmetatable(L, "Corvantine.TParticles");
  // A system nobody took goes with its value.
  lua_pushcfunction(L, [](lua_State* S) -> int {
    auto* value = static_cast<TLuaParticlesValue*>(luaL_checkudata(S, 1, "Corvantine.TParticles"));
    delete value->particles;
    value->particles = nullptr;
    return 0;
  });
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushcfunction(L, [](lua_State* S) -> int {
    // A whole value (it owns what it holds), as the real type makes it.
    auto* value = new (lua_newuserdatauv(S, sizeof(TLuaParticlesValue), 0)) TLuaParticlesValue();
    value->particles = lua_toboolean(S, 2) ? new TParticles() : nullptr;
    luaL_setmetatable(S, "Corvantine.TParticles");
    return 1;
  });
  lua_setfield(L, -2, "new");
  lua_setglobal(L, "particleSystem");
}

}  // namespace scene_test
