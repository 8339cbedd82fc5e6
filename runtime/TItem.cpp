// TItem: the item's entity and components, showing and hiding with its
// animation, centring on a point, and following its data object.

#include "runtime/TItem.h"

#include <algorithm>
#include <vector>

#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntitySetters.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/CommandState.h"
#include "world/WorldCommands.h"

namespace F = SchemaId;

namespace {

// The id is passed by value because the destructor calls this after the entity is gone. Without
// world commands it does nothing.
void ForgetCurrentObject(uint32_t entity) {
  if (GetWorldCommands()) ResetCurrentObject(*GetWorldCommands()->GetCommandState(), entity);
}

}  // namespace

TItem::TItem(const TCorObjRef& item, bool alwaysStartAnimation) : TCorObjRef(item) {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  const int kind = SubscriberKind<TItem>();
  registry.SetEntityHandler<&TItem::OnReleased>(kind);
  registry.SetEntityHandler<&TItem::OnAttached>(kind);
  RegisterEvent(kind);

  m_picture = GetLink(F::ObjectSprite).GetSprite(F::SpriteSprite);
  // The component keeps a pointer to the member m_picture, so the entity must not outlive this
  // item; the destructor destroys it.
  registry.Emplace<RSprite>(m_entity, RSprite{&m_picture});
  registry.Emplace<RTransform>(m_entity);
  registry.Emplace<RAlphaField>(m_entity, RAlphaField{F::ObjectVisibility});
  registry.Emplace<TCorvantineObject*>(m_entity, Get());
  registry.Emplace<RColor>(m_entity);
  ShowEntityOpacity(*this, m_entity, kObjectAppearanceFields);

  AttachRuntimeObject(this, false);
  TCorObjRef animation = GetLink(F::ObjectAnimation);
  if (!animation.IsEmpty()) animation.SetInt(F::AnimationNumberOfLoops, 0, kSetQuiet);
  // The || binds before the ?:, so false with a picture gives Keep, while false with an empty
  // picture gives Start, as there is nothing else to show.
  SetShown(true, alwaysStartAnimation || m_picture.IsEmpty() ? TItemAnimation::Start : TItemAnimation::Keep);
  m_position = TPoint();
  ApplyTransform();
}

// The listener is detached first, so no field change reaches a half-destroyed item. The copied id
// still names the entity to HideAnimation and the command state after DestroyEntity.
TItem::~TItem() {
  DetachRuntimeObject(this);
  const uint32_t entity = m_entity;
  GetEntityRegistry().DestroyEntity(entity);
  if (m_animation) HideAnimation(m_animation, entity);
  m_animation = nullptr;
  ForgetCurrentObject(entity);
}

void TItem::ApplyTransform() { UpdateEntityTransform(*this, m_entity, kObjectTransformFields, nullptr); }

// Also runs when no animation is set, as on the first show from the constructor; then only the
// component removal is left to do.
void TItem::ForgetAnimation() {
  if (m_animation) HideAnimation(m_animation, m_entity);
  m_animation = nullptr;
  GetEntityRegistry().Remove<RAnimation>(m_entity);
}

void TItem::SetShown(bool shown, TItemAnimation animationMode) {
  if (IsActive() == shown) return;
  TEntityRegistry& registry = GetEntityRegistry();
  if (!shown) {
    registry.Remove<ERenderable>(m_entity);
    registry.Remove<EActive>(m_entity);
    ForgetAnimation();
    // SetCenter and GetHotSpot call EnsureTexture before reading the size, so the texture may go
    // while hidden.
    m_picture.ReleaseTexture();
    return;
  }
  if (m_picture.GetPathBuffer().IsSet()) MakeRenderable();
  registry.AddTag<EActive>(m_entity);
  // OnAnimationStarted does not check for a hidden item, so an animation may have been attached
  // meanwhile. It is dropped here even for Keep, which only means that none is started.
  ForgetAnimation();
  const TCorObjRef animation = GetLink(F::ObjectAnimation);
  if (animation.IsEmpty() || animationMode != TItemAnimation::Start) return;
  std::vector<TCorObjRef> animations;
  GetLinks(F::ObjectAnimations, TLinkOrder::Stored, animations);
  if (std::none_of(animations.begin(), animations.end(), [&](const TCorObjRef& a) { return a.Equals(animation); })) {
    return;
  }
  MakeRenderable();
  m_animation = AddRunningAnimation(animation, m_entity, false, 100.0f, -1);
  if (m_animation) {
    registry.Emplace<RAnimation>(m_entity, RAnimation{m_animation});
  } else {
    registry.Remove<RAnimation>(m_entity);
  }
}

// Half sizes are rounded down: a 65x40 picture centred on (200, 100) is placed at (168, 80). The
// point is stored even when the animation has no picture to move.
void TItem::SetCenter(const TPoint& point) {
  m_position = point;
  if (m_animation && m_animation->HasValidFrame()) {
    TPictureIO* frame = m_animation->GetCurrentPicture();
    if (!frame) return;
    frame->EnsureTexture(TPictureLoadMode::kCachedTexture);
    m_animation->SetPosition(TPoint(point.x - (frame->GetWidth() >> 1), point.y - (frame->GetHeight() >> 1)), -1.0f);
    return;
  }
  m_picture.EnsureTexture(TPictureLoadMode::kCachedTexture);
  m_picture.SetPosition(TPoint(point.x - (m_picture.GetWidth() >> 1), point.y - (m_picture.GetHeight() >> 1)));
}

// Gives the point half a width right of the centre, at the centre's height: centre (200, 100) and
// width 65 give (232, 100).
TPoint TItem::GetHotSpot() {
  TPoint hotSpot = m_position;
  TPictureIO* current = &m_picture;
  if (m_animation && m_animation->HasValidFrame()) current = m_animation->GetCurrentPicture();
  if (current) {
    current->EnsureTexture(TPictureLoadMode::kCachedTexture);
    hotSpot.x += current->GetWidth() >> 1;
  }
  return hotSpot;
}

void TItem::RestartAnimation() {
  if (!IsActive() || GetLink(F::ObjectAnimation).IsEmpty() || m_animation) return;
  // Hiding first is required, since SetShown(true) returns at once for an item already shown.
  SetShown(false, TItemAnimation::Keep);
  SetShown(true, TItemAnimation::Start);
}

void TItem::OnFieldChanged(int fieldId, TCorvantineObject*) {
  FollowAppearanceField(*this, m_entity, fieldId, kObjectAppearanceFields, TVisibilityRule::AlphaOnly, nullptr);
}

void TItem::OnAnimationStarted(TGAnimation* animation) {
  // Only an animation of the item's own ObjectAnimation is adopted; it replaces a different
  // running one, which is hidden first.
  if (!animation || !animation->DataObject().Equals(GetLink(F::ObjectAnimation))) return;
  if (m_animation && m_animation != animation) HideAnimation(m_animation, m_entity);
  m_animation = animation;
  GetEntityRegistry().Emplace<RAnimation>(m_entity, RAnimation{animation});
  MakeRenderable();
}

void TItem::OnAnimationRemoved(TGAnimation* animation) {
  // The comparison keeps the release of a replaced animation from clearing its successor.
  // HideAnimation is not called here, only the pointer and component are dropped.
  if (!animation || animation != m_animation) return;
  m_animation = nullptr;
  GetEntityRegistry().Remove<RAnimation>(m_entity);
}

void TItem::OnAttached(TItem& item, const AnimationAttachedEvent& event) { item.OnAnimationStarted(event.animation); }

void TItem::OnReleased(TItem& item, const AnimationReleasedEvent& event) { item.OnAnimationRemoved(event.animation); }
