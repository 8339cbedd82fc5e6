// Shared helpers of the running-animation, character and text tests: a game
// built in code with a game control, a Lua state and the recording sound
// manager; animations, outfits, characters, scenes and way systems made
// with the creation hooks; a shown scene with an entity; an entity that
// records the animation events it is told; doubles of a 3D model and a
// skeleton with settable time and duration.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "animation/TModel3D.h"
#include "data/hooks/LuaState.h"
#include "data/schema/EngineRandom.h"
#include "entity/EComponent.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntityTestSupport.h"
#include "RunningGame.h"
#include "scene/TSceneControl.h"
#include "scene/CommandState.h"
#include "graphicslib/Matrix.h"
#include "lua/host/LuaRun.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/TGScene.h"
#include "support/BonesSystemDouble.h"
#include "support/ScopedHooks.h"

namespace character_test {

using action_test::CountMessage;
using action_test::Messages;
using action_test::TRecordingSound;
namespace F = SchemaId;
namespace T = SchemaTable;

// An entity that records "attached" and "released" with the animation.
class TOwner : public EComponent {
 public:
  struct TEvent {
    bool attached;
    TGAnimation* animation;
  };
  TOwner() {
    TEntityRegistry& r = GetEntityRegistry();
    m_entity = r.CreateEntity();
    const int kind = SubscriberKind<TOwner>();
    r.SetEntityHandler<&TOwner::OnAttached>(kind);
    r.SetEntityHandler<&TOwner::OnReleased>(kind);
    RegisterEvent(kind);
  }
  ~TOwner() override { GetEntityRegistry().DestroyEntity(m_entity); }
  static void OnAttached(TOwner& o, const AnimationAttachedEvent& e) { o.events.push_back({true, e.animation}); }
  static void OnReleased(TOwner& o, const AnimationReleasedEvent& e) {
    o.events.push_back({false, e.animation});
    if (o.onReleased) o.onReleased(e.animation);
  }
  int Released(const TGAnimation* a) const {
    int n = 0;
    for (const TEvent& e : events) n += !e.attached && e.animation == a;
    return n;
  }
  std::vector<TEvent> events;
  std::function<void(TGAnimation*)> onReleased;
};

// The shown scene: a runtime scene (with its entity and scroll component)
// that is not entered.
class TShownScene : public TGScene {
 public:
  explicit TShownScene(const TCorObjRef& scene) { SetDataObject(scene); }
};

// A model whose duration and frames the test sets; it records what it is
// asked.
class TModelDouble : public TModel3D {
 public:
  int duration = 1000;
  int frames = 10;
  int lastTime = -1;
  int direction = -1;
  int GetDurationMs(double) const override { return duration; }
  int GetFrameCount() const override { return frames; }
  void Update(int d) override { direction = d; }
  int RenderFrame(int timeMs, double) override {
    lastTime = timeMs;
    m_previousFrame = m_currentFrame;
    m_currentFrame = duration > 0 ? timeMs * frames / duration : 0;
    return m_currentFrame;
  }
  void SetFrames(int previous, int current) {
    m_previousFrame = previous;
    m_currentFrame = current;
  }
};

// A skeleton of one track whose end and bounds the test sets; it keeps
// what drawing hands it.
class TSkeletonDouble : public TBonesSystemDouble {
 public:
  float end = 2.0f;
  float x = 0, y = 0, scaleX = 0, scaleY = 0;
  float red = -1, green = -1, blue = -1, alpha = -1;
  TRect bounds;
  int draws = 0;
  int mixes = 0;
  float GetTrackDuration(int) override { return end; }
  int StartAnimationByName(const std::string&, bool) override { return 0; }
  int StartFileAnimation(const std::string&, const std::string&, bool) override { return 0; }
  float GetAnimationDuration(int) override { return end; }
  void SetTrackTime(int, float seconds, bool) override { SetTime(seconds); }
  void MixTrack(int, float seconds) override {
    SetTime(seconds);
    ++mixes;
  }
  void SetPosition(int, float px, float py) override { x = px, y = py; }
  void SetScale(int, float sx, float sy) override { scaleX = sx, scaleY = sy; }
  void Render(int, const TMatrix3&, float r, float g, float b, float a) override {
    red = r, green = g, blue = b, alpha = a;
    ++draws;
  }
  TRect GetBounds(int) override { return bounds; }
};

class TCharacterGameTest : public testing::Test {
 protected:
  TCharacterGameTest() {
    InstallEntityCallbacks();
    game.ResetToNewGame();
    control = std::make_unique<TRunningGame>();
    control->SetGameRegistry(&game);
    SetupLuaEnvironment(&game, WString(), WString());
    // In place of the game control's manager; m_sound puts back what stood
    // before the control (whose manager goes with it).
    SetSoundInterface(&sound);
    g_traceFlags = kTraceAnimations;
    EngineRandomSeed(7);
    Game().SetPoint(F::GameWindowResolution, TPoint(800, 600));
  }
  ~TCharacterGameTest() override {
    control.reset();
    ClearRunningAnimations();
    ClearRunningActions();
    RemoveFinishedActions();
    SetAnimationStartedHandler(WString());
    SetAnimationStoppedHandler(WString());
    SetCharacterDirectionHook(WString());
    g_traceFlags = 0;
    CloseLuaState();
  }

  TCorObjRef Game() const { return game.GetGameObjectRef(); }
  TCorObjRef NewScene(const char* name = "room") {
    TCorObjRef scene = game.CreateObject(T::Scenes, Game(), F::GameSceneLinks, true);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }
  TCorObjRef NewObject(const TCorObjRef& scene, const char* name = "thing") {
    TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, true);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // An animation of `frames` pictures of `pause` ms under parent's field.
  TCorObjRef NewAnimation(const TCorObjRef& parent, int field, const char* name = "Walk", int frames = 4,
                          int pause = 100, int loops = 0) {
    TCorObjRef data = game.CreateObject(T::Animations, parent, field, true);
    data.SetName(TUtf8Buffer(name));
    data.SetSprites(F::AnimationSprites, std::vector<TSprite>(static_cast<size_t>(frames)));
    data.SetInt(F::AnimationPause, pause);
    data.SetInt(F::AnimationNumberOfLoops, loops);
    return data;
  }
  // A character without the outfit its creation hook gives it.
  TCorObjRef NewCharacterRow(const char* name = "hero") {
    TCorObjRef c = game.CreateObject(T::Characters, Game(), F::GameCharacterLinks, true);
    c.SetName(TUtf8Buffer(name));
    c.SetFloat(F::CharacterSize, 100.0f);
    c.SetBool(F::CharacterActive, true);
    c.SetBool(F::CharacterScale, false);
    TCorObjRef outfit = c.GetLink(F::CharacterCurrentOutfit);
    c.ClearLink(F::CharacterCurrentOutfit, false);
    outfit.RemoveObject();
    return c;
  }
  // An outfit of speed 100 that does not slide, without the walk and
  // standing animations its creation hook gives it.
  TCorObjRef NewOutfit(TCorObjRef& character, const char* name = "clothes") {
    TCorObjRef outfit = game.CreateObject(T::Outfits, character, F::CharacterOutfits, true);
    outfit.SetName(TUtf8Buffer(name));
    outfit.SetInt(F::OutfitCharacterSpeed, 100);
    outfit.SetBool(F::OutfitSlideWalkAnimation, false);
    for (int list : {F::OutfitWalkAnimations, F::OutfitStandingAnimations}) {
      std::vector<TCorObjRef> animations;
      outfit.GetLinks(list, TLinkOrder::Stored, animations);
      for (TCorObjRef& animation : animations) animation.RemoveObject();
    }
    return outfit;
  }
  // Four directions (0, 90, 180, 270) of one outfit list.
  void FourDirections(TCorObjRef& outfit, int field, const char* prefix, int frames = 4) {
    for (int d : {0, 90, 180, 270}) {
      const std::string name = std::string(prefix) + std::to_string(d);
      TCorObjRef a = NewAnimation(outfit, field, name.c_str(), frames);
      a.SetInt(F::AnimationDirection, d);
    }
  }
  // A runtime character owned by the game control, placed at position on
  // scene.
  THCharacter* NewCharacter(TCorObjRef& row, const TCorObjRef& scene, const TPoint& position, int direction = 270) {
    auto* c = new THCharacter(row, scene);
    control->AddCharacter(c);
    c->ApplyOutfit();
    c->SetScenePosition(scene, position, direction);
    return c;
  }
  void Show(const TCorObjRef& scene) { Game().SetLink(F::GameCurrentScene, scene, false); }
  int LuaInt(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const int value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
  }
  void Lua(const std::string& code) { ASSERT_TRUE(RunLuaString(code, "test")); }
  // A frame of the running animations and then of the characters.
  void Frame(int ms) {
    UpdateRunningAnimations(ms);
    for (TGCharacter* c : control->GetCharacters()) c->Update(ms);
  }

  entity_test::TEntitySweep m_sweep;  // the characters' entities
  TCorvantineGame game;
  TRecordingSound sound;

 private:
  TScopedHooks m_sound{&SetSoundInterface, &sound};

 protected:
  std::unique_ptr<TRunningGame> control;
};

}  // namespace character_test
