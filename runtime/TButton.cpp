// TButton: construction and teardown of the button's entity, activity, its
// own and listed animations, behaviour events, field changes and the movie.
// The component set-up is in ButtonComponents.cpp.

#include "runtime/TButton.h"

#include <algorithm>

#include "base/Paths.h"
#include "data/TCorvantine.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntitySetters.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "scene/CommandState.h"
#include "scene/ComponentBehaviour.h"
#include "scene/ObjectActivity.h"
#include "graphicslib/Shader.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

// Eight characters long, which is the count CreateMovie erases; the two must change together.
constexpr const char16_t* kCorPathPrefix = u"corpath:";

void CallBehaviours(const std::vector<TScriptRef>& behaviours, int slot, float seconds) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (const TScriptRef& behaviour : behaviours) {
    // A failing script abandons its own call only.
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, slot, seconds); });
  }
}

}  // namespace

// The base copy of the reference lets the methods read the row's fields directly. The entity has
// to come first, since the components, the polygon and the transform are all put on m_entity.
TButton::TButton(const TCorObjRef& button, TGInterface* owner) : TCorObjRef(button), m_owner(owner) {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  // The kind depends on the type alone, so each button sets the same four static functions, which
  // pass the event on to the button they are given.
  const int kind = SubscriberKind<TButton>();
  registry.SetEntityHandler<&TButton::OnReleasedEvent>(kind);
  registry.SetEntityHandler<&TButton::OnAttachedEvent>(kind);
  registry.SetEntityHandler<&TButton::OnFixedUpdateEvent>(kind);
  registry.SetEntityHandler<&TButton::OnUpdateEvent>(kind);
  RegisterEvent(kind);

  registry.Emplace<RColor>(m_entity);
  registry.Emplace<TCorvantineObject*>(m_entity, Get());
  registry.Emplace<TButton*>(m_entity, this);
  registry.Emplace<RTransform>(m_entity);
  registry.Emplace<RAlphaField>(m_entity, RAlphaField{F::ButtonVisibility});
  ApplyPolygon();
  LoadPictures();
  UpdateEntityTransform(*this, m_entity, kButtonTransformFields, nullptr);
  // The component holds the address of a member, not a copy of the picture. So the picture members
  // must stay where they are for as long as the entity exists.
  registry.Emplace<RSprite>(m_entity, RSprite{&m_inactivePicture});
  // The pictures must be loaded by now, since activation looks at their paths to decide whether
  // there is something to draw.
  SetActive(EvaluateCondition());
  AttachRuntimeObject(this, false);
  AttachToSprites();
  WatchConditionAndValue(*this, this, F::ButtonCondition, F::ButtonValue, m_watchList);
  ShowEntityOpacity(*this, m_entity, kButtonAppearanceFields);
}

TButton::~TButton() {
  // The behaviours go first, so that their destroy slot still runs while the entity, the pictures
  // and the links of the button are in place.
  DestroyBehaviours(m_behaviours, kBehaviourDestroy);
  DetachRuntimeObject(this);
  GetLink(F::ButtonInactiveSprite).DetachRuntimeObject(this);
  GetLink(F::ButtonActiveSprite).DetachRuntimeObject(this);
  UnwatchConditionAndValue(*this, this, F::ButtonValue, m_watchList);
  // The number is still needed after the entity is destroyed: it tells the animations and the
  // command state below which owner has gone.
  const uint32_t entity = m_entity;
  // The destroy callbacks free the movie player and the particle system.
  GetEntityRegistry().DestroyEntity(entity);
  if (m_ownAnimation) HideAnimation(m_ownAnimation, entity);
  m_ownAnimation = nullptr;
  if (GetWorldCommands()) ResetCurrentObject(*GetWorldCommands()->GetCommandState(), entity);
  // Owner lists of listed animations come with the running animations;
  // hiding them for the entity takes it out of them.
  for (TGAnimation* animation : m_animations) HideAnimation(animation, entity);
  m_animations.clear();
  // The entity that drew with it is gone.
  delete m_customShader;
  m_customShader = nullptr;
}

// ---- pictures, transform, colour -------------------------------------------

void TButton::LoadPictures() {
  // Assigning to the members keeps their addresses, so an RSprite that points at one of them shows
  // the new picture without being set again.
  m_activePicture = GetLink(F::ButtonActiveSprite).GetSprite(F::SpriteSprite);
  m_inactivePicture = GetLink(F::ButtonInactiveSprite).GetSprite(F::SpriteSprite);
}

// A change in either sprite row concerns this button, whose OnFieldChanged then reloads the
// pictures. The destructor detaches from the same two links.
void TButton::AttachToSprites() {
  GetLink(F::ButtonInactiveSprite).AttachRuntimeObject(this, false);
  GetLink(F::ButtonActiveSprite).AttachRuntimeObject(this, false);
}


void TButton::ApplyPolygon() {
  std::vector<TPoint> points;
  GetPoints(F::ButtonPolygon, points);
  SetEntityInteractionPolygon(m_entity, *this, points);
}

void TButton::ShowActiveSprite(bool active) {
  // Only the pointer is switched: no picture is loaded or released here, and an entity without the
  // component is left alone.
  if (RSprite* sprite = GetEntityRegistry().TryGet<RSprite>(m_entity)) {
    sprite->picture = active ? &m_activePicture : &m_inactivePicture;
  }
}

// ---- activity ------------------------------------------------------------------

bool TButton::EvaluateCondition() const { return EvaluateConditionAndValue(*this, kButtonActivityFields); }

// The early return keeps a repeated call from making a second movie or starting the animation
// again.
void TButton::SetActive(bool active) {
  if (IsActive() == active) return;
  TEntityRegistry& registry = GetEntityRegistry();
  // This runs in both directions. OnAnimationAttached does not ask whether the button is active,
  // so an own animation may be present even before activation, and it must go before another one
  // is started.
  if (m_ownAnimation) {
    HideAnimation(m_ownAnimation, m_entity);
    m_ownAnimation = nullptr;
    registry.Remove<RAnimation>(m_entity);
  }
  if (!active) {
    // Deactivation drops the movie component and the textures, but m_movie and the picture objects
    // stay, so the next activation can build everything again.
    registry.Remove<RMovie>(m_entity);
    registry.Remove<ERenderable>(m_entity);
    registry.Remove<EActive>(m_entity);
    m_activePicture.ReleaseTexture();
    m_inactivePicture.ReleaseTexture();
    return;
  }
  CreateMovie();
  // A button with neither a picture path nor a movie has nothing to draw yet; it becomes
  // renderable further down if it has a ButtonAnimation.
  if (m_activePicture.GetPathBuffer().IsSet() || m_inactivePicture.GetPathBuffer().IsSet() ||
      registry.Has<RMovie>(m_entity)) {
    MakeRenderable();
  }
  registry.AddTag<EActive>(m_entity);
  const TCorObjRef animation = GetLink(F::ButtonAnimation);
  if (animation.IsEmpty()) return;
  // The result can be null. The button then stays active without an own animation, which is the
  // state in which RestartAnimation tries again.
  m_ownAnimation = AddRunningAnimation(animation, m_entity, false, 100.0f, -1);
  if (m_ownAnimation) {
    registry.Emplace<RAnimation>(m_entity, RAnimation{m_ownAnimation});
  } else {
    registry.Remove<RAnimation>(m_entity);
  }
  MakeRenderable();
}

void TButton::RestartAnimation() {
  if (!IsActive() || GetLink(F::ButtonAnimation).IsEmpty() || m_ownAnimation) return;
  // Off and on runs through the whole of SetActive, so a movie is also dropped and made anew, and
  // the picture textures are released.
  SetActive(false);
  SetActive(true);
}

// ---- animations -------------------------------------------------------------

void TButton::OnAnimationAttached(TGAnimation* animation) {
  if (!animation) return;
  TEntityRegistry& registry = GetEntityRegistry();
  // The own animation is recognised by its data row, not by its pointer, so a second run of the
  // same row takes the place of the first one, which is hidden.
  if (animation->DataObject().Equals(GetLink(F::ButtonAnimation))) {
    if (m_ownAnimation && m_ownAnimation != animation) HideAnimation(m_ownAnimation, m_entity);
    m_ownAnimation = animation;
    registry.Emplace<RAnimation>(m_entity, RAnimation{animation});
  } else {
    // A listed animation is not added again, so one erase in OnAnimationReleased, or one hide call
    // in ClearAnimations, deals with it completely.
    if (std::find(m_animations.begin(), m_animations.end(), animation) != m_animations.end()) return;
    m_animations.push_back(animation);
    // The component points at the member list, so later additions and removals show through it. It
    // only has to go once the list is empty.
    registry.Emplace<RAnimations>(m_entity, RAnimations{&m_animations});
  }
  MakeRenderable();
}

void TButton::OnAnimationReleased(TGAnimation* animation) {
  if (animation && animation == m_ownAnimation) {
    m_ownAnimation = nullptr;
    GetEntityRegistry().Remove<RAnimation>(m_entity);
  }
  // A pointer that is not in the list, null included, erases nothing.
  m_animations.erase(std::remove(m_animations.begin(), m_animations.end(), animation), m_animations.end());
  if (m_animations.empty()) RemoveAnimations();
}

void TButton::ClearAnimations() {
  if (m_ownAnimation) HideAnimation(m_ownAnimation, m_entity);
  m_ownAnimation = nullptr;
  // The listed animations have the entity among their owners: hiding them
  // for it is what releases them.
  const std::vector<TGAnimation*> listed = std::move(m_animations);
  m_animations.clear();
  // Hiding can come back through OnAnimationReleased, which erases from m_animations. Walking the
  // separate list keeps this loop's iterators valid.
  for (TGAnimation* animation : listed) HideAnimation(animation, m_entity);
  GetEntityRegistry().Remove<RAnimation>(m_entity);
  RemoveAnimations();
}

// ---- behaviours -------------------------------------------------------------

void TButton::OnUpdate(float seconds) { CallBehaviours(m_behaviours, kBehaviourUpdate, seconds); }

// A fixed update carries no time of its own, so the scripts get 0 seconds.
void TButton::OnFixedUpdate() { CallBehaviours(m_behaviours, kBehaviourFixedUpdate, 0.0f); }

void TButton::OnAttachedEvent(TButton& button, const AnimationAttachedEvent& event) {
  button.OnAnimationAttached(event.animation);
}
void TButton::OnReleasedEvent(TButton& button, const AnimationReleasedEvent& event) {
  button.OnAnimationReleased(event.animation);
}
void TButton::OnUpdateEvent(TButton& button, const UpdateEvent& event) { button.OnUpdate(event.seconds); }
void TButton::OnFixedUpdateEvent(TButton& button, const FixedUpdateEvent&) { button.OnFixedUpdate(); }

// ---- field changes -------------------------------------------------------------

void TButton::OnFieldChanged(int fieldId, TCorvantineObject* linked) {
  switch (fieldId) {
    case F::ConditionValue:
    case F::ValueInt:
    case F::ButtonValueOperator:
    case F::ButtonValueInt:
      // The button does not switch itself here: its interface decides which buttons are active, so
      // it is asked to refresh. A button without an interface does nothing.
      if (m_owner) m_owner->Refresh(true);
      break;
    case F::ButtonActiveSprite:
    case F::ButtonInactiveSprite:
      // Detaching comes before AttachToSprites, so the button ends up attached even if the linked
      // row is still one of its two sprites.
      if (linked) linked->DetachRuntimeObject(this);
      [[fallthrough]];
    // When the sprite row's own picture changes, the links stay as they are, so nothing is
    // detached and the pictures are only read again.
    case F::SpriteSprite:
      AttachToSprites();
      LoadPictures();
      break;
    case F::ButtonPolygon:
      ApplyPolygon();
      break;
    case F::ButtonCondition:
      WatchConditionAndValue(*this, this, F::ButtonCondition, F::ButtonValue, m_watchList);
      break;
    case F::ButtonValue: {
      if (linked) linked->DetachRuntimeObject(this);
      TCorObjRef value = GetLink(F::ButtonValue);
      if (!value.IsEmpty()) value.AttachRuntimeObject(this, false);
      break;
    }
    default:
      FollowAppearanceField(*this, m_entity, fieldId, kButtonAppearanceFields, TVisibilityRule::AlphaOnly,
                            m_customShader);
      break;
  }
}

// ---- the movie -------------------------------------------------------------------

void TButton::CreateMovie() {
  // SetActive calls this at every activation, so most of the conditions for having no movie are
  // settled here, before a player is made.
  if (m_movie.path.empty() || !GetWorldState() || !GetWorldState()->AreMoviesEnabled()) return;
  const TCorvantine* data = GetOwner();
  const TCorObjRef game = data ? data->GetGameObjectRef() : TCorObjRef();
  const TPoint subtitlePosition = game.GetPoint(F::GameVideoSubtitlePosition);
  const WString subtitleLanguage = game.GetStringW(F::GameVideoSubtitleLanguage);
  const WString audioLanguage = game.GetStringW(F::GameVideoAudioLanguage);
  TCorObjRef font = game.GetLink(F::GameVideoSubtitleFont);
  // The font is the video subtitle font, else the action text font; with neither, the id passed on
  // is -1.
  if (font.IsEmpty()) font = game.GetLink(F::GameActionTextFont);
  const int32_t subtitleFontId = font.IsEmpty() ? -1 : font.GetKey().objectId;
  // The prefix is taken off the stored path, so a later activation finds none: "corpath:intro"
  // becomes "intro" once and stays so. The separators are changed in the local copy only.
  if (WStringStartsWith(m_movie.path, kCorPathPrefix)) m_movie.path.erase(0, 8);
  WString path = m_movie.path;
  NormalizePathSeparators(path);
  auto* player = new TMoviePlayer();
  // The button draws the pictures itself (an external player). RMovie is
  // added whether or not the movie opened; the drawing drops it once the
  // player reports its end or failure. Subtitles go to the game control's
  // font manager.
  if (player->CreateState(true)) {
    player->PrepareOpen();
    player->Open(path, nullptr, GetWorldDevices()->GetFontManager(), subtitlePosition, subtitleLanguage, audioLanguage,
                 TMovieOpenFlags::None, TPoint{-1, -1}, nullptr, subtitleFontId, m_movie.audioBus);
  }
  player->SetBlend(m_movie.blend ? kMovieBlendAdd : kMovieBlendCopy);
  player->SetLoop(m_movie.loop);
  // The button keeps no pointer to the player; from here on it is reached through the entity,
  // whose destruction frees it.
  SetEntityMovie(m_entity, player, m_movie.offset, m_movie.scale);
  MakeRenderable();
}
