// The graphics table's entries on running animations, characters, Spine
// skeletons and the particle systems of scene objects, answered by the game
// that serves the graphics table (world/Serving.h); with none they find
// nothing. Each takes an engine object first, checked and taken off the
// stack before the other arguments.
//
// [SECTION] Lookups
// [SECTION] Characters and frames
// [SECTION] Instances, drawing and skeletons
// [SECTION] Particles
#include <lua.hpp>

#include <cmath>
#include <string>

#include "animation/BonesSystem.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"
#include "lua/api/LuaGraphicsFunctions.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/LuaParticles.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderTexture.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGScene.h"
#include "world/Serving.h"
#include "world/WorldScene.h"

namespace T = SchemaTable;

// ---------------------------------------------------------------------------
// [SECTION] Lookups
// ---------------------------------------------------------------------------

namespace {

// The text a lookup gives back, kept between calls so that pushing it has
// no C++ object to unwind.
std::string g_text;

int TableOf(const TCorObjRef& object) { return object.IsEmpty() ? -1 : object.GetKey().tableIndex; }

// The runtime character of the row (the current character when the row
// names none): the active object of its current animation, empty when it
// has none, there is no character or no serving game control.
TCorObjRef CharacterAnimationObject(const TCorObjRef& character) {
  TWorldScene* world = Served(TServed::Graphics, GetWorldScene);
  TGCharacter* found = world != nullptr ? world->FindCharacterOrCurrent(character) : nullptr;
  TGAnimation* animation = found != nullptr ? found->GetCurrentAnimation() : nullptr;
  return animation != nullptr ? TCorObjRef(animation->GetActiveCopy()) : TCorObjRef();
}

// Its current frame's screen rectangle, scaled by its size; false without a
// character.
bool CharacterAnimationRect(const TCorObjRef& character, TRect& rect) {
  TWorldScene* world = Served(TServed::Graphics, GetWorldScene);
  TGCharacter* found = world != nullptr ? world->FindCharacterOrCurrent(character) : nullptr;
  if (found == nullptr) return false;
  rect = found->GetAnimationRect();
  return true;
}

// The running animation (instances included) whose active object is the
// given one; null when none.
TGAnimation* FindByActiveObject(const TCorObjRef& activeObject) {
  return IsServed(TServed::Graphics) ? FindRunningAnimation(activeObject) : nullptr;
}

TGAnimation* FindByActiveObject(TCorvantineObject* value) { return FindByActiveObject(TCorObjRef(value)); }

// A character stands for the active object of its current animation; an
// ActiveAnimations row gives the running animation it is the active object
// of, an Animations row the first running animation (no instance) of that
// data.
TGAnimation* LookupAnimation(TCorvantineObject* value) {
  TCorObjRef object(value);
  if (TableOf(object) == T::Characters) object = CharacterAnimationObject(object);
  switch (TableOf(object)) {
    case T::ActiveAnimations: return FindByActiveObject(object);
    case T::Animations: return IsServed(TServed::Graphics) ? FindRunningAnimationByData(object) : nullptr;
    default: return nullptr;
  }
}

// The object a character stands for, or the object itself; the raw object
// (null for an empty one), which the registry keeps alive.
TCorvantineObject* CurrentAnimationObject(TCorvantineObject* value) {
  TCorObjRef object(value);
  if (TableOf(object) == T::Characters) object = CharacterAnimationObject(object);
  return object.IsEmpty() ? nullptr : object.Get();
}

bool CharacterTextPosition(TCorvantineObject* value, TPoint& out) {
  TCorObjRef character(value);
  if (TableOf(character) != T::Characters) return false;
  TRect rect;
  if (!CharacterAnimationRect(character, rect)) return false;
  out = TPoint(rect.x + static_cast<int>(std::floor(rect.width / 2.0)), rect.y);
  return true;
}

// The path of the animation's current frame picture, as the game data holds
// it, into g_text; false without one.
bool CurrentSpritePath(TCorvantineObject* value) {
  TGAnimation* animation = LookupAnimation(value);
  TPictureIO* picture = animation != nullptr ? animation->GetFramePicture() : nullptr;
  if (picture == nullptr) return false;
  const TUtf8Buffer& path = picture->GetPathBuffer();
  g_text.assign(path.IsSet() && path.Data() != nullptr ? path.CStr() : "");
  return true;
}

bool AnimationSize(TCorvantineObject* value, TPoint& size) {
  TGAnimation* animation = LookupAnimation(value);
  if (animation == nullptr || animation->GetFramePicture() == nullptr) return false;
  if (!animation->HasModel()) animation->EnsureCurrentTexture();
  TPictureIO* picture = animation->GetFramePicture();
  if (picture == nullptr) return false;
  size = TPoint(picture->GetWidth(), picture->GetHeight());
  return true;
}

// The source rectangle of the first tile of the frame picture's texture
// (the visible content when transparent borders were dropped); the
// texture is not loaded here.
bool AnimationInnerRect(TCorvantineObject* value, TRect& rect) {
  TGAnimation* animation = LookupAnimation(value);
  TPictureIO* picture = animation != nullptr ? animation->GetFramePicture() : nullptr;
  const TRenderTexture* texture = picture != nullptr ? picture->GetTexture() : nullptr;
  if (texture == nullptr || texture->GetTiles().empty()) return false;
  const TRenderTile* tile = texture->GetTiles().front();
  rect = TRect(tile->srcX0, tile->srcY0, tile->srcX1 - tile->srcX0, tile->srcY1 - tile->srcY0);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Characters and frames
// ---------------------------------------------------------------------------

int GraphicsGetCharacterTextPosition(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  TPoint position;
  if (!CharacterTextPosition(object, position)) return 0;
  PushIntPoint(L, position.x, position.y);
  return 1;
}

int GraphicsGetCurrentAnimation(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  PushObject(L, CurrentAnimationObject(object));
  return 1;
}

int GraphicsGetCurrentSprite(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  if (!CurrentSpritePath(object)) return 0;
  lua_pushlstring(L, g_text.data(), g_text.size());
  return 1;
}

int GraphicsGetCurrentSpritePath(lua_State* L) { return GraphicsGetCurrentSprite(L); }

int GraphicsGetAnimationSize(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  TPoint size;
  if (!AnimationSize(object, size)) return 0;
  PushIntPoint(L, size.x, size.y);
  return 1;
}

int GraphicsGetAnimationInnerSize(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  TRect rect;
  if (!AnimationInnerRect(object, rect)) return 0;
  PushIntRect(L, rect.x, rect.y, rect.width, rect.height);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Instances, drawing and skeletons
// ---------------------------------------------------------------------------

namespace {

// A new running instance of the animation (reverse, size in percent); its
// active object, null when it cannot start.
TCorvantineObject* StartInstance(TCorvantineObject* value, bool reverse, float size) {
  TGAnimation* started =
      IsServed(TServed::Graphics) ? AddRunningAnimationInstance(TCorObjRef(value), reverse, size) : nullptr;
  const TCorObjRef active = started != nullptr ? TCorObjRef(started->GetActiveCopy()) : TCorObjRef();
  if (active.IsEmpty()) {
    LOG_ERR(u"Can't start animation %s", TCorObjRef(value).GetName());
    return nullptr;
  }
  return active.Get();
}

void DrawRunningAnimation(TCorvantineObject* value, float alpha, uint32_t colour) {
  if (TGAnimation* animation = FindByActiveObject(value)) {
    // The current frame at the animation's own position: identity
    // transform, its own model direction, no custom shader.
    constexpr int kOwnDirection = -1;
    animation->Draw(TMatrix3(), alpha, colour, kOwnDirection, nullptr);
  } else {
    LOG_ERR(u"graphics_drawAnimation: Animation %s not found", TCorObjRef(value).GetName());
  }
}

void SetSpineSlot(TCorvantineObject* value, const char* slot, const char* attachment) {
  TGAnimation* animation = FindByActiveObject(value);
  BonesSystem* bones = animation != nullptr ? animation->GetSkeleton() : nullptr;
  if (bones != nullptr) bones->SetAttachment(slot, attachment);
}

}  // namespace

int GraphicsInstantiateAnimation(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  const int reverse = OptIntArg(L, 1, 0);
  const int size = OptIntArg(L, 2, 100);
  TCorvantineObject* active = StartInstance(object, reverse == 1, static_cast<float>(size));
  if (active == nullptr) return 0;
  PushObject(L, active);
  return 1;
}

int GraphicsDrawAnimation(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  const float alpha = OptFloatArg(L, 1, 1.0f);
  const uint32_t colour = OptColourArg(L, 2, 0xFFFFFF);
  DrawRunningAnimation(object, alpha, colour);
  return 0;
}

int GraphicsSetSpineTime(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  const float seconds = CheckFloatArg(L, 1);
  // The skeleton or model time: (int)(seconds x 1000) milliseconds.
  if (TGAnimation* animation = FindByActiveObject(object)) {
    animation->SetElapsed(SaturatingFloatToInt(static_cast<double>(seconds * 1000.0f)));
  }
  return 0;
}

int GraphicsSetSpineSlot(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  const char* slot = luaL_checkstring(L, 1);
  const char* attachment = luaL_checkstring(L, 2);
  SetSpineSlot(object, slot, attachment);
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Particles
// ---------------------------------------------------------------------------

namespace {

// What getParticles finds: a reference to push, a system to wrap, or
// nothing.
struct TParticlesLookup {
  int luaRef = -1;
  TParticles* particles = nullptr;
};

// The entity of the object in the current scene of the serving game
// control; kNoEntity for none (an id of 0 counts as none).
uint32_t ObjectEntity(const TCorObjRef& object) {
  TWorldScene* world = Served(TServed::Graphics, GetWorldScene);
  TGScene* scene = world != nullptr ? world->GetCurrentScene() : nullptr;
  if (scene == nullptr) return kNoEntity;
  const uint32_t entity = scene->FindObjectEntity(object);
  return entity == 0 ? kNoEntity : entity;
}

// The reference of the object's RParticlesLuaIndex when it has one, else
// the system of its RParticles (null without one); nothing when the object
// has no entity in the current scene.
TParticlesLookup FindObjectParticles(TCorvantineObject* value) {
  TParticlesLookup found;
  const TCorObjRef object(value);
  if (TableOf(object) != T::Objects) return found;
  const uint32_t entity = ObjectEntity(object);
  if (entity == kNoEntity) return found;
  TEntityRegistry& registry = GetEntityRegistry();
  if (const RParticlesLuaIndex* index = registry.TryGet<RParticlesLuaIndex>(entity)) {
    found.luaRef = index->luaRef;
  } else if (const RParticles* particles = registry.TryGet<RParticles>(entity)) {
    found.particles = particles->particles;
  }
  return found;
}

// Gives the object's entity an RParticlesLuaIndex holding the reference.
void RecordParticlesRef(TCorvantineObject* value, int luaRef) {
  const uint32_t entity = ObjectEntity(TCorObjRef(value));
  if (entity != kNoEntity) GetEntityRegistry().Emplace<RParticlesLuaIndex>(entity, RParticlesLuaIndex{luaRef});
}

}  // namespace

int GraphicsGetParticles(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  TParticlesLookup found = FindObjectParticles(object);
  if (found.particles != nullptr) {
    // The component keeps the system; the value only shows it to scripts.
    PushParticlesValue(L, found.particles, TParticlesOwnership::Borrowed);
    found.luaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    RecordParticlesRef(object, found.luaRef);
  }
  if (found.luaRef < 0) return 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, found.luaRef);
  return 1;
}
