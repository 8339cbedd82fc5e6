// The natives of scripts' game-object classes (see the header).

#include "nemra/engine/natives/GameObjectNatives.h"

#include <new>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TCurve.h"
#include "data/TSprite.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"
#include "media/fonts/TCFont.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ActionPartHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "render/TRenderTexture.h"
#include "runtime/ActionParts.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningActions.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "world/WorldState.h"
#include "world/WorldDevices.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace {

// Gives scripts their entry points for actions, animations, characters, fonts, curves and entity
// behaviours. An instance native usually turns its wrapper pointer into an object reference, then
// looks up the live engine object through the world's scene, devices, registry or entity
// components. A failed lookup ends in null, zero or an empty value, not in an error. Struct
// results are written to the caller's buffer on the failing path too, so the script never reads an
// unfilled one. Script callbacks run over copied lists, one guarded call at a time.
const TCorObjRef& Receiver(const void* self) { return WrapperReference(self); }

// The wrapper of a reference that is not empty; null (the script null) else.
void* WrapperOrNull(const TCorObjRef& object) { return object.IsEmpty() ? nullptr : GetCorObjWrapper(object); }

// The key's table decides the search: an ActiveAnimations row names one running copy, while any
// other row is taken as animation data. The empty test comes first because the key is read after
// it.
TGAnimation* RunningAnimation(const TCorObjRef& object) {
  if (object.IsEmpty() || !GetWorldScene()) return nullptr;
  if (object.GetKey().tableIndex == SchemaTable::ActiveAnimations) return FindRunningAnimation(object);
  return FindRunningAnimationByData(object);
}

// An empty receiver is passed on, not refused, because the lookup then falls back to the current
// character.
TGCharacter* CharacterOf(const void* self) {
  return GetWorldScene() ? GetWorldScene()->FindCharacterOrCurrent(Receiver(self)) : nullptr;
}

// Missing devices, a missing font manager and an unknown font all end as null, so callers test a
// single pointer.
TCFont* FontOf(const void* self) {
  TFontManager* fonts = GetWorldDevices() ? GetWorldDevices()->GetFontManager() : nullptr;
  return fonts ? fonts->FindFont(Receiver(self)) : nullptr;
}

// Script strings hold UTF-8 and the font calls take wide text. A null string becomes the empty
// one, so callers need no test of their own.
WString WideText(const void* string) {
  return string ? Utf8StdStringToWString(std::string(ScriptStringView(string))) : WString();
}

// Returns the buffer it filled, since the natives with a struct result hand that address back.
void* StorePoint(void* result, const TPoint& point) {
  StoreValue(result, NrPoint{point.x, point.y});
  return result;
}

// The entity's component of a runtime object; null without one.
template <class T>
T* EntityObject(uint32_t entity) {
  if (entity == kNoEntity) return nullptr;
  // The component is itself a pointer, so there are two nulls to tell apart: no component at all,
  // and a component that holds null. Both come out as null.
  T** component = GetEntityRegistry().TryGet<T*>(entity);
  return component ? *component : nullptr;
}

b2Body* EntityBody(uint32_t entity) {
  if (entity == kNoEntity) return nullptr;
  EPhysicsBody* body = GetEntityRegistry().TryGet<EPhysicsBody>(entity);
  return body ? body->body : nullptr;
}

// Each behaviour of the entity's scene object, from a copy of its list: a
// call may attach or remove behaviours.
void CallEntityBehaviours(uint32_t entity, void* callback) {
  const TObject* object = EntityObject<TObject>(entity);
  if (!object) return;
  const std::vector<TScriptRef> behaviours = object->GetBehaviours();
  for (const TScriptRef& behaviour : behaviours) {
    // The guard sits inside the loop, so a behaviour whose call fails does not keep the later ones
    // from being called.
    RunScriptGuarded([&] { CallSlot<void(void*)>(callback, kFuncInvokeSlot, behaviour.Get()); });
  }
}

const TCurve* CurveOf(const void* self) {
  const TCorObjRef& object = Receiver(self);
  return object.IsEmpty() ? nullptr : GetCurve(object.Get());
}

}  // namespace

extern "C" {

// [SECTION] Action
void ActionStart(ScriptArg<kTypeAction> self) {
  const TCorObjRef& action = Receiver(self);
  if (!action.IsEmpty()) AddRunningAction(action);
}

// The flag given with the reference is false for an ActiveActions row and true for a row of any
// other table.
void ActionStop(ScriptArg<kTypeAction> self) {
  const TCorObjRef& action = Receiver(self);
  // A data action is found by its data, a running copy by itself.
  if (!action.IsEmpty()) StopRunningAction(action, action.GetKey().tableIndex != SchemaTable::ActiveActions);
}

// A search that finds nothing gives an empty reference, which WrapperOrNull turns into the script
// null.
ScriptArg<kTypeActiveAction> ActionGetActiveAction(ScriptArg<kTypeAction> self) {
  const TCorObjRef& action = Receiver(self);
  return action.IsEmpty() ? nullptr : WrapperOrNull(FindRunningAction(action));
}

bool ActionIsRunning(void* self) {
  const TCorObjRef& action = Receiver(self);
  return !action.IsEmpty() && IsActionRunning(action) ? 1 : 0;
}

// [SECTION] Animation and ActiveAnimation
void AnimationStart(ScriptArg<kTypeAnimation> self) { AnimationStartReversed(self, 0); }

// Outside a running game the call is dropped silently; nothing is queued for later.
void AnimationStartReversed(ScriptArg<kTypeAnimation> self, bool reversed) {
  const TCorObjRef& animation = Receiver(self);
  if (!animation.IsEmpty() && IsGameRunning()) StartAnimation(animation, reversed != 0);
}

void AnimationStop(ScriptArg<kTypeAnimation> self) {
  const TCorObjRef& animation = Receiver(self);
  if (!animation.IsEmpty() && IsGameRunning()) StopAnimation(animation);
}

void* ActiveAnimationGetSize(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypePoint> result) {
  TPoint size;
  if (TGAnimation* animation = RunningAnimation(Receiver(self)); animation && animation->GetFramePicture()) {
    // The picture is fetched again after this step and not reused from the test above, so the size
    // comes from the picture that is current once the texture has been seen to.
    if (!animation->HasModel()) animation->EnsureCurrentTexture();
    if (const TPictureIO* picture = animation->GetFramePicture()) {
      size = TPoint(picture->GetWidth(), picture->GetHeight());
    }
  }
  return StorePoint(result, size);
}

void* ActiveAnimationGetInnerSize(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypeRect> result) {
  NrRect rect{0, 0, 0, 0};
  TGAnimation* animation = RunningAnimation(Receiver(self));
  TPictureIO* picture = animation ? animation->GetFramePicture() : nullptr;
  const TRenderTexture* texture = picture ? picture->GetTexture() : nullptr;
  if (texture && !texture->GetTiles().empty()) {
    // Only the first tile counts. The tile stores two corners and the result wants a size: corners
    // (2, 3) and (66, 35) give {2, 3, 64, 32}.
    const TRenderTile* tile = texture->GetTiles().front();
    rect = NrRect{tile->srcX0, tile->srcY0, tile->srcX1 - tile->srcX0, tile->srcY1 - tile->srcY0};
  }
  StoreValue(result, rect);
  return result;
}

void* ActiveAnimationGetCurrentSprite(ScriptArg<kTypeActiveAnimation> self, ScriptResult<kTypeSprite> result) {
  TGAnimation* animation = RunningAnimation(Receiver(self));
  const TSprite* sprite = animation ? animation->GetCurrentSprite() : nullptr;
  if (sprite) {
    // The copy keeps the size, which a sprite's copy leaves to its owner.
    new (result) TSprite(*sprite);
    static_cast<TSprite*>(result)->SetSize(sprite->GetWidth(), sprite->GetHeight());
  } else {
    // The buffer is raw memory that the caller takes over as a finished TSprite, so this path must
    // construct one as well.
    new (result) TSprite();
  }
  return result;
}

// [SECTION] Character
ScriptArg<kTypeActiveAnimation> CharacterGetCurrentAnimation(void* self) {
  TGCharacter* character = CharacterOf(self);
  TGAnimation* animation = character ? character->GetCurrentAnimation() : nullptr;
  // Unlike ActionGetActiveAction, this wraps the empty reference too: without an animation the
  // script gets an object that refers to nothing, not null.
  return GetCorObjWrapper(animation ? TCorObjRef(animation->GetActiveCopy()) : TCorObjRef());
}

void* CharacterGetTextPosition(void* self, ScriptResult<kTypePoint> result) {
  TPoint position;
  if (TGCharacter* character = CharacterOf(self)) {
    const TRect rect = character->GetAnimationRect();
    // The horizontal middle with y unchanged. The shift rounds an odd width down: x 100 and width
    // 51 give 125.
    position = TPoint(rect.x + (rect.width >> 1), rect.y);
  }
  return StorePoint(result, position);
}

// [SECTION] Font
void* FontDimension(ScriptArg<kTypeFont> self, ScriptResult<kTypePoint> result, ScriptArg<kTypeString> text) {
  TTextSize size;
  if (TCFont* font = FontOf(self)) font->MeasureText(WideText(text), size);
  return StorePoint(result, TPoint(size.width, size.height));
}

void FontDraw(ScriptArg<kTypeFont> self, ScriptArg<kTypeString> text, ScriptArg<kTypePoint> position, float alpha) {
  TCFont* font = FontOf(self);
  // A null position draws nothing, whereas a null text is still drawn, as an empty string.
  if (!font || !position) return;
  const NrPoint at = LoadValue<NrPoint>(position);
  font->DrawText(TMatrix3(), WideText(text), 0, TPoint(at.x, at.y), alpha, -1, false);
}

ScriptArg<kTypeFont> FontGetCurrent() {
  TFontManager* fonts = GetWorldDevices() ? GetWorldDevices()->GetFontManager() : nullptr;
  const TCFont* font = fonts ? fonts->GetCurrentFont() : nullptr;
  // The font itself serves as the reference to its data object, so no separate lookup is needed.
  return font ? WrapperOrNull(*font) : nullptr;
}

int32_t FontGetLineHeight(void* self) {
  TCFont* font = FontOf(self);
  return font ? font->GetLineHeight() : 0;
}

// [SECTION] Object, Curve, ObjectBehaviour, Scene
ScriptArg<kTypeB2Body> ObjectGetBody(ScriptArg<kTypeObject> self) {
  const TCorObjRef& object = Receiver(self);
  if (object.IsEmpty() || !GetWorldRegistry()) return nullptr;
  // Two steps: object to entity, then entity to body. EntityBody handles kNoEntity, so the ID is
  // passed on untested.
  return EntityBody(GetWorldRegistry()->FindEntityId(object));
}

void* CurveAt(ScriptArg<kTypeCurve> self, ScriptResult<kTypePoint> result, double t) {
  const TCurve* curve = CurveOf(self);
  return StorePoint(result, curve ? curve->GetPoint(static_cast<float>(t)) : TPoint());
}

void* CurveDerivate(ScriptArg<kTypeCurve> self, ScriptResult<kTypeVec2> result, double t) {
  const TCurve* curve = CurveOf(self);
  const TFloatPoint direction = curve ? curve->GetDirection(static_cast<float>(t)) : TFloatPoint();
  StoreValue(result, NrVec2{direction.x, direction.y});
  return result;
}

// A missing curve gives 0.0, which a script cannot tell from a real angle of zero.
double CurveDirection(ScriptArg<kTypeCurve> self, double t) {
  const TCurve* curve = CurveOf(self);
  return curve ? static_cast<double>(curve->GetAngle(static_cast<float>(t))) : 0.0;
}

ScriptArg<kTypeB2Body> ObjectBehaviourGetBody(void* self) {
  if (!self) return nullptr;
  // The entity ID is read straight after the wrapper part of the behaviour object, so the script
  // class must keep it there as its first 32-bit field.
  const int32_t entity = LoadAt<int32_t>(self, sizeof(TCorObjWrapper));
  // The sign is tested before the cast; -1 would otherwise turn into the entity number 4294967295.
  return entity < 0 ? nullptr : EntityBody(static_cast<uint32_t>(entity));
}

void ObjectBehaviourGetBehaviours(ScriptArg<kTypeBehaviourCallback> callback) {
  if (!callback) return;
  const TStorage<TObjectBehaviour>* tagged = GetEntityRegistry().FindStorage<TObjectBehaviour>();
  if (!tagged) return;
  // A copy: a callback may tag or untag entities.
  const std::vector<uint32_t> entities = tagged->Entities();
  // Walks backwards: entities 4, 7, 9 are visited as 9, 7, 4. Each one's scene object is looked up
  // only on its turn, so an entity that has lost it by then is skipped.
  for (auto it = entities.rbegin(); it != entities.rend(); ++it) CallEntityBehaviours(*it, callback);
}

void ObjectBehaviourGetBehavioursOf(int32_t entity, ScriptArg<kTypeBehaviourCallback> callback) {
  // The negative test must stay ahead of the cast and of the registry query, which takes an
  // unsigned number.
  if (!callback || entity < 0 || !GetEntityRegistry().IsAlive(static_cast<uint32_t>(entity))) return;
  CallEntityBehaviours(static_cast<uint32_t>(entity), callback);
}

ScriptArg<kTypeCorObjList> SceneGetActiveObjects(void*) {
  std::vector<TCorObjRef> objects;
  // While no game runs the script gets an empty list, not null, and can loop over it without a
  // test.
  if (IsGameRunning()) objects = GetSceneActiveObjects();
  return NewCorLinks(std::move(objects), TCorObjRef(), -1);
}
}
