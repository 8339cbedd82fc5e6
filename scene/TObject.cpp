// A scene object's construction, activation, field changes, entity events
// and destruction.
//
// [SECTION] Construction  [SECTION] Activation  [SECTION] Field changes
// [SECTION] Entity events [SECTION] Destruction

#include "scene/TObject.h"

#include <algorithm>

#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityEvents.h"
#include "entity/EntitySetters.h"
#include "graphicslib/Shader.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/CommandState.h"
#include "scene/ComponentBehaviour.h"
#include "scene/EPhysicsSystem.h"
#include "scene/ObjectActivity.h"
#include "world/WorldCommands.h"
#include "world/WorldPointer.h"

namespace F = SchemaId;

namespace {

// Mirrors a data row into a registry entity. The constructor creates the entity, fills its
// components from the row's fields and attaches this object to the rows it depends on;
// OnFieldChanged then brings the components up to date field by field, and the destructor undoes
// the attachments before the entity goes. Activity is kept as the EActive tag, which SetActive
// switches together with the movie, the own animation and the picture's texture. The static entity
// handlers keep the animation pointers in step with attached and released animations, and pass
// updates and contacts on to the behaviours.
TPoint WalkPositionOf(const TCorObjRef& object) {
  return TPoint::Sum(object.GetPoint(F::ObjectPosition), object.GetPoint(F::ObjectOffset));
}

}  // namespace

// [SECTION] Construction
TObject::TObject(const TCorObjRef& dataObject) : TCorObjRef(dataObject) {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  // The handlers are registered for the subscriber kind of the class, which is why they are static
  // and get the object as a parameter.
  const int kind = SubscriberKind<TObject>();
  registry.SetEntityHandler<&TObject::OnAnimationReleased>(kind);
  registry.SetEntityHandler<&TObject::OnAnimationAttached>(kind);
  registry.SetEntityHandler<&TObject::OnFixedUpdate>(kind);
  registry.SetEntityHandler<&TObject::OnUpdate>(kind);
  registry.SetEntityHandler<&TObject::OnContactBegin>(kind);
  registry.SetEntityHandler<&TObject::OnContactEnd>(kind);
  RegisterEvent(kind);

  registry.Emplace<TObject*>(m_entity, this);
  registry.Emplace<TCorvantineObject*>(m_entity, Get());

  m_spriteRow = GetLink(F::ObjectSprite);
  SetPictureFromSprite();
  // The component holds the address of m_picture, so later sprite changes assign into that member
  // in place and the entity shows them without a new component.
  registry.Emplace<RSprite>(m_entity, RSprite{&m_picture});
  registry.Emplace<RTransform>(m_entity);

  registry.Emplace<RAlphaField>(m_entity, RAlphaField{F::ObjectVisibility});
  registry.Emplace<RColor>(m_entity);
  ShowEntityOpacity(*this, m_entity, kObjectAppearanceFields);

  std::vector<TPoint> polygon;
  GetPoints(F::ObjectPolygon, polygon);
  SetEntityInteractionPolygon(m_entity, *this, polygon);

  registry.Emplace<EWalkPosition>(m_entity, EWalkPosition{WalkPositionOf(*this)});
  if (EParent* parent = registry.TryGet<EParent>(m_entity)) {
    parent->sortKey = static_cast<float>(GetInt(F::ObjectCenter));
  }

  const int scrollX = GetInt(F::ObjectScrollFactorX);
  const int scrollY = GetInt(F::ObjectScrollFactorY);
  // Scroll factors are percentages, and 100 on both axes is stored as no component at all. With 50
  // and 100 the component holds 0.5 and 1.0.
  if (scrollX != 100 || scrollY != 100) {
    registry.Emplace<RScrollFactor>(m_entity, RScrollFactor{scrollX / 100.0f, scrollY / 100.0f});
  }

  UpdateTransform();
  // Must follow SetPictureFromSprite, because SetActive looks at the picture to decide whether the
  // entity becomes renderable.
  SetActive(EvaluateConditionAndValue(*this, kObjectActivityFields));

  if (!IsEmpty()) {
    AttachRuntimeObject(this, false);
    // The sprite row is attached to as well as the object's own row, so that a change of the
    // sprite itself can arrive in OnFieldChanged as SpriteSprite.
    m_spriteRow.AttachRuntimeObject(this, false);
  }
  WatchConditionAndValue(*this, this, F::ObjectCondition, F::ObjectValue, m_watchedObjects);
  m_valueRow = GetLink(F::ObjectValue);

  registry.Emplace<ESnoopField>(m_entity, ESnoopField{F::ObjectSnoopAnimation, F::ObjectSnoopAnimationPos});
  SetLightmapAffected(GetBool(F::ObjectLightmapAffected));

  BuildComponents();
}

void TObject::SetPictureFromSprite() { m_picture.Assign(m_spriteRow.GetSprite(F::SpriteSprite)); }

void TObject::UpdateTransform() { UpdateEntityTransform(*this, m_entity, kObjectTransformFields, m_shader); }

void TObject::SetWalkPosition(const TPoint& position) {
  GetEntityRegistry().Emplace<EWalkPosition>(m_entity, EWalkPosition{position});
}

void TObject::SetLightmapAffected(bool affected) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (affected) {
    registry.AddTag<RLightmapAffected>(m_entity);
  } else {
    registry.Remove<RLightmapAffected>(m_entity);
  }
}

// [SECTION] Activation
void TObject::SetActive(bool active) {
  TEntityRegistry& registry = GetEntityRegistry();
  // The tag is the only record of the state. Repeating the current state does nothing, so an
  // activity check that changes nothing doesn't restart the animation.
  if (active == registry.Has<EActive>(m_entity)) return;
  if (active) {
    // Comes before the test below, which counts a movie as something to render.
    CreateMovie();
    if (!m_picture.IsEmpty() || registry.Has<RText>(m_entity) || registry.Has<RMovie>(m_entity) ||
        registry.Has<RParticles>(m_entity)) {
      MakeRenderable();
    }
    registry.AddTag<EActive>(m_entity);
    // An own animation may have been attached while the object was inactive; it is hidden and
    // forgotten here so that the start below doesn't leave two of them.
    if (m_ownAnimation) {
      HideAnimation(m_ownAnimation, m_entity);
      m_ownAnimation = nullptr;
      registry.Remove<RAnimation>(m_entity);
    }
    const TCorObjRef animation = GetLink(F::ObjectAnimation);
    // Without an animation link the object is still active at this point, as the tag is already
    // set.
    if (animation.IsEmpty()) return;
    std::vector<TCorObjRef> listed;
    GetLinks(F::ObjectAnimations, TLinkOrder::Stored, listed);
    // The linked animation starts only when it also appears in the object's own list of
    // animations; otherwise the object stays active without one.
    const bool isListed =
        std::any_of(listed.begin(), listed.end(), [&](const TCorObjRef& a) { return a.Equals(animation); });
    if (!isListed) return;
    MakeRenderable();
    TGAnimation* started = AddRunningAnimation(animation, m_entity, false, 100.0f, -1);
    m_ownAnimation = started;
    if (started) {
      registry.Emplace<RAnimation>(m_entity, RAnimation{started});
    } else {
      registry.Remove<RAnimation>(m_entity);
    }
    return;
  }
  // Only the own animation is hidden and dropped. The further ones in m_animations and their
  // component stay as they are.
  registry.Remove<RMovie>(m_entity);
  registry.Remove<ERenderable>(m_entity);
  registry.Remove<EActive>(m_entity);
  registry.Remove<RAnimation>(m_entity);
  if (m_ownAnimation) HideAnimation(m_ownAnimation, m_entity);
  m_picture.ReleaseTexture();
  m_ownAnimation = nullptr;
}

void TObject::ApplyActivity() {
  SetActive(EvaluateConditionAndValue(*this, kObjectActivityFields));
  // The object may just have appeared or vanished under the pointer, so the hover is worked out
  // again.
  if (TWorldPointer* input = GetWorldPointer()) input->RefreshHover();
}

// [SECTION] Field changes
void TObject::OnFieldChanged(int fieldId, TCorvantineObject* linked) {
  TEntityRegistry& registry = GetEntityRegistry();
  switch (fieldId) {
    case F::ObjectCondition:
      WatchConditionAndValue(*this, this, F::ObjectCondition, F::ObjectValue, m_watchedObjects);
      return;
    case F::ObjectSprite:
      // The row attached to, also when the link changed quietly before.
      m_spriteRow.DetachRuntimeObject(this);
      // linked can differ from the remembered row, so both are detached; the comparison avoids
      // detaching the same row twice.
      if (linked && !m_spriteRow.EqualsObject(*linked)) linked->DetachRuntimeObject(this);
      [[fallthrough]];
    case F::SpriteSprite:
      m_spriteRow = GetLink(F::ObjectSprite);
      m_spriteRow.AttachRuntimeObject(this, false);
      SetPictureFromSprite();
      // An inactive object only takes the new picture; SetActive makes it renderable when it is
      // activated.
      if (IsActive() && !m_picture.IsEmpty()) MakeRenderable();
      return;
    case F::ConditionValue:
    case F::ValueInt:
    case F::ObjectValueOperator:
    case F::ObjectValueInt:
      ApplyActivity();
      return;
    case F::ObjectPosition:
      SetWalkPosition(WalkPositionOf(*this));
      return;
    case F::ObjectScrollFactorX:
    case F::ObjectScrollFactorY: {
      const int x = GetInt(F::ObjectScrollFactorX);
      const int y = GetInt(F::ObjectScrollFactorY);
      // One factor other than 100 is enough to keep the component, which then carries both.
      if (x == 100 && y == 100) {
        registry.Remove<RScrollFactor>(m_entity);
      } else {
        registry.Emplace<RScrollFactor>(m_entity, RScrollFactor{x / 100.0f, y / 100.0f});
      }
      return;
    }
    case F::ObjectValue:
      // The remembered row has to be detached before m_valueRow is overwritten below, since
      // afterwards nothing here would lead back to it.
      m_valueRow.DetachRuntimeObject(this);
      if (linked && !m_valueRow.EqualsObject(*linked)) linked->DetachRuntimeObject(this);
      m_valueRow = GetLink(F::ObjectValue);
      m_valueRow.AttachRuntimeObject(this, false);
      return;
    case F::ObjectLightmapAffected:
      SetLightmapAffected(GetBool(F::ObjectLightmapAffected));
      return;
    default:
      break;
  }
  const TAppearanceChange change =
      FollowAppearanceField(*this, m_entity, fieldId, kObjectAppearanceFields, TVisibilityRule::DestFollows, m_shader);
  // The walk position is a sum of position and offset, so it is recomputed for transform fields
  // other than ObjectPosition, which has its own case above.
  if (change == TAppearanceChange::Transform) {
    SetWalkPosition(WalkPositionOf(*this));
    OnTransformChanged(fieldId);
  }
}

// [SECTION] Entity events
void TObject::OnAnimationAttached(TObject& object, const AnimationAttachedEvent& event) {
  TGAnimation* animation = event.animation;
  if (!animation) return;
  TEntityRegistry& registry = GetEntityRegistry();
  const TCorObjRef own = object.GetLink(F::ObjectAnimation);
  if (!own.IsEmpty() && animation->GetDataObject().Equals(own)) {
    if (object.m_ownAnimation && object.m_ownAnimation != animation) {
      HideAnimation(object.m_ownAnimation, object.m_entity);
    }
    object.m_ownAnimation = animation;
    registry.Emplace<RAnimation>(object.m_entity, RAnimation{animation});
  } else {
    std::vector<TGAnimation*>& list = object.m_animations;
    if (std::find(list.begin(), list.end(), animation) != list.end()) return;
    list.push_back(animation);
    if (RAnimations* shown = registry.TryGet<RAnimations>(object.m_entity)) {
      // The component points at the object's list instead of holding a copy, so animations added
      // or erased later show through it.
      shown->animations = &list;
    } else {
      registry.Emplace<RAnimations>(object.m_entity, RAnimations{&list});
    }
  }
  object.MakeRenderable();
}

void TObject::OnAnimationReleased(TObject& object, const AnimationReleasedEvent& event) {
  TEntityRegistry& registry = GetEntityRegistry();
  TGAnimation* animation = event.animation;
  // A release that matches the snoop animation ends here and leaves the own animation and the list
  // untouched.
  if (const RSnoop* snoop = registry.TryGet<RSnoop>(object.m_entity); snoop && snoop->animation == animation) {
    registry.Remove<RSnoop>(object.m_entity);
    return;
  }
  if (animation && object.m_ownAnimation == animation) {
    object.m_ownAnimation = nullptr;
    registry.Remove<RAnimation>(object.m_entity);
  }
  std::erase(object.m_animations, animation);
  // The component goes with the last entry, so RAnimations is not left pointing at an empty list.
  if (object.m_animations.empty()) registry.Remove<RAnimations>(object.m_entity);
}

// After the copy the loop uses only locals and parameters, no members, because a behaviour may
// bring about the end of this object. Each call gets its own failure guard rather than one around
// the whole loop.
void TObject::CallBehaviours(int slot, float seconds) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A behaviour may end the object's scene; the list is walked on a copy.
  const std::vector<TScriptRef> behaviours = m_behaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, slot, seconds); });
  }
}

void TObject::OnFixedUpdate(TObject& object, const FixedUpdateEvent&) {
  // A fixed update hands no elapsed time on; the behaviours get 0 seconds.
  object.CallBehaviours(kObjectBehaviourFixedUpdate, 0.0f);
}

void TObject::OnUpdate(TObject& object, const UpdateEvent& event) {
  object.CallBehaviours(kObjectBehaviourUpdate, event.seconds);
}

void TObject::OnContactBegin(TObject& object, const ContactBeginEvent& event) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // Copied for the same reason as in CallBehaviours, which can't be used here because it passes
  // seconds and not a contact.
  const std::vector<TScriptRef> behaviours = object.m_behaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviourContact(behaviour, kObjectBehaviourContact, event.contact); });
  }
}

void TObject::OnContactEnd(TObject& object, const ContactEndEvent& event) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const std::vector<TScriptRef> behaviours = object.m_behaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard(
        [&] { hooks.CallBehaviourContact(behaviour, kObjectBehaviourContactEnd, event.contact); });
  }
}

// [SECTION] Destruction
TObject::~TObject() {
  delete m_shader;
  m_shader = nullptr;
  // Runs while the entity and the row attachments still exist; both are taken down only
  // afterwards.
  DestroyBehaviours(m_behaviours, kObjectBehaviourDestroy);

  m_valueRow.DetachRuntimeObject(this);
  UnwatchObjects(this, m_watchedObjects);
  DetachRuntimeObject(this);
  m_spriteRow.DetachRuntimeObject(this);

  // From here on the id serves only as a key, by which the animations and the command state can
  // drop what they hold for the destroyed entity.
  const uint32_t entity = m_entity;
  GetEntityRegistry().DestroyEntity(entity);
  if (m_ownAnimation) HideAnimation(m_ownAnimation, entity);
  m_ownAnimation = nullptr;
  if (GetWorldCommands()) ResetCurrentObject(*GetWorldCommands()->GetCommandState(), entity);
  // The animations are hidden for this entity, not deleted: the list holds plain pointers to them.
  for (TGAnimation* animation : m_animations) HideAnimation(animation, entity);
  m_animations.clear();
}
