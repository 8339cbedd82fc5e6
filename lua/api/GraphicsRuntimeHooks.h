// What the graphics table reaches of the game above the Lua host: the game
// control's font manager and scroll position, the running animations, the
// characters and the particle systems of scene objects. The game control
// installs its implementation while it exists (game/GraphicsLuaRuntime.cpp);
// until then there is no font manager, no scene, no running animation and no
// character, and every operation does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class BonesSystem;
class TFontManager;
class TParticles;
class TPictureIO;

// A running animation as a script drives it. A pointer from the hooks stays
// valid until the next call into them.
class TScriptAnimation {
 public:
  virtual ~TScriptAnimation() = default;
  // The current frame picture; null without one.
  virtual TPictureIO* GetFramePicture() = 0;
  virtual bool HasModel() = 0;
  // Without a 3D model: the current frame picture's texture, loaded
  // synchronously when needed.
  virtual void EnsureFramePicture() = 0;
  // The skeleton's bones system; null for other animations.
  virtual BonesSystem* GetBones() = 0;
  // The current frame at the animation's own position (identity transform,
  // no render list, no custom shader); colour 0x00BBGGRR.
  virtual void Draw(float alpha, uint32_t colour) = 0;
  // The skeleton or model time: (int)(seconds x 1000) milliseconds.
  virtual void SetSkeletonTime(float seconds) = 0;
};

// The particle components of a scene object's entity.
struct TObjectParticles {
  bool hasLuaIndex = false;         // RParticlesLuaIndex
  int luaRef = -1;                  // its registry reference, -1 none
  TParticles* particles = nullptr;  // RParticles' system, null without one
};

class TGraphicsRuntimeHooks {
 public:
  virtual ~TGraphicsRuntimeHooks() = default;

  // The game control's font manager; null without a game control.
  virtual TFontManager* GetFontManager() { return nullptr; }
  // The first two values of the current scene's RSceneScroll; false
  // without a scene.
  virtual bool GetScrollPosition(float& x, float& y);
  // Into the current scene's RSceneScroll and the game control's stored
  // scroll position.
  virtual void SetScrollPosition(float x, float y);

  // The runtime character of the row (the current character when the row
  // names none): the active object of its current animation, empty when it
  // has none or there is no character.
  virtual TCorObjRef GetCharacterAnimationObject(const TCorObjRef& character);
  // Its current frame's screen rectangle, scaled by its size; false
  // without a character.
  virtual bool GetCharacterAnimationRect(const TCorObjRef& character, TRect& rect);

  // The running animation (instances included) whose active object is the
  // given one; null when none.
  virtual TScriptAnimation* FindRunningAnimation(const TCorObjRef& activeObject);
  // The first running animation (no instance) of the data object.
  virtual TScriptAnimation* FindRunningAnimationByData(const TCorObjRef& dataObject);
  // Starts a new running instance of the animation (reverse, size in
  // percent); its active object, empty when it cannot start.
  virtual TCorObjRef StartAnimationInstance(const TCorObjRef& animation, bool reverse, float size);

  // The particle components of the object's entity in the current scene;
  // false when the object has no entity there.
  virtual bool GetObjectParticles(const TCorObjRef& object, TObjectParticles& out);
  // Gives the object's entity an RParticlesLuaIndex holding the reference.
  virtual void SetObjectParticlesLuaRef(const TCorObjRef& object, int luaRef);
};

// Installs the hooks (not owned), null the do-nothing ones; returns the
// previous hooks (null for the do-nothing ones).
TGraphicsRuntimeHooks* InstallGraphicsRuntimeHooks(TGraphicsRuntimeHooks* hooks);
TGraphicsRuntimeHooks& GetGraphicsRuntimeHooks();
