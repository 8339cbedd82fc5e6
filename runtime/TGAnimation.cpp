// TGAnimation and THAnimation: owners, the start and the start frame, frame
// events (sounds and actions of marked frames), drawing (picture, 3D model,
// skeleton) and the reaction to field changes of the active copy.
//
// [SECTION] Construction and owners  [SECTION] Start and frames
// [SECTION] Frame events             [SECTION] Drawing
// [SECTION] The entity's shown animation   [SECTION] THAnimation

#include "runtime/TGAnimation.h"

#include <algorithm>
#include <cmath>

#include "animation/BonesSystem.h"
#include "animation/TModel3D.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Construction and owners

TGAnimation::TGAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject)
    : TCAnimation(activeCopy, dataObject) {
  // The marked frames are read once here, so a frame linked to the data row later is not seen by
  // this run. Stored order is also the order in which OnFrameChanged fires several events on one
  // frame.
  dataObject.GetLinks(F::AnimationPropertyFrames, TLinkOrder::Stored, m_propertyFrames);
  m_ownerObject = dataObject.GetParent();
  // For an animation below an outfit the owner is the outfit's parent. IsOwnerInView needs this
  // step: it tests characters and objects only, and an outfit would fall into its default and
  // always count as in view.
  if (!m_ownerObject.IsEmpty() && m_ownerObject.GetKey().tableIndex == T::Outfits) {
    m_ownerObject = m_ownerObject.GetParent();
  }
}

TGAnimation::~TGAnimation() {
  // An owner's handler may hide other animations meanwhile: they only end.
  TAnimationListHold hold;
  // Must happen in this destructor: the base destructor removes the active copy afterwards, and a
  // handler gets a pointer to this animation and may still read its fields.
  ReleaseOwners();
}

std::vector<uint32_t> TGAnimation::GetOwners() const {
  const TEntityRegistry& registry = GetEntityRegistry();
  std::vector<uint32_t> owners;
  for (const TEntityHandle& owner : m_owners) {
    // Dead owners are skipped but stay in the list, as this method is const; adding or removing an
    // owner drops them.
    if (registry.IsAlive(owner)) owners.push_back(owner.id);
  }
  return owners;
}

bool TGAnimation::HasOwner(uint32_t entity) const {
  const TEntityRegistry& registry = GetEntityRegistry();
  // The kNoEntity test comes first, so a handle that resolves to that value cannot count as a
  // match.
  return entity != kNoEntity && std::any_of(m_owners.begin(), m_owners.end(), [&](const TEntityHandle& owner) {
           return registry.Resolve(owner) == entity;
         });
}

void TGAnimation::PruneOwners() {
  const TEntityRegistry& registry = GetEntityRegistry();
  std::erase_if(m_owners, [&](const TEntityHandle& owner) { return !registry.IsAlive(owner); });
}

void TGAnimation::AddOwner(uint32_t entity) {
  PruneOwners();
  const TEntityHandle owner = GetEntityRegistry().GetHandle(entity);
  // An entity without a handle is not added, and neither is one already listed. RemoveOwner relies
  // on this uniqueness: it erases a single entry.
  if (owner != TEntityHandle{} && !HasOwner(entity)) m_owners.push_back(owner);
}

void TGAnimation::RemoveOwner(uint32_t entity) {
  PruneOwners();
  const TEntityHandle owner = GetEntityRegistry().GetHandle(entity);
  auto it = std::find(m_owners.begin(), m_owners.end(), owner);
  if (it != m_owners.end()) m_owners.erase(it);
}

void TGAnimation::ReleaseOwners() {
  if (m_owners.empty()) return;
  std::vector<TEntityHandle> owners;
  // The list is emptied before the first event goes out. A handler may then add or remove owners
  // without disturbing the loop, and a nested release finds nothing and returns.
  owners.swap(m_owners);
  TEntityRegistry& registry = GetEntityRegistry();
  for (const TEntityHandle& owner : owners) {
    // Tested just before each event, because the handler of an earlier owner may have destroyed
    // this one.
    if (registry.IsAlive(owner) && registry.Has<EEvents>(owner.id)) {
      registry.SendEvent(owner.id, AnimationReleasedEvent{this});
    }
  }
}

// [SECTION] Start and frames

void TGAnimation::Start(bool reverse, float size) {
  // The base start comes first, so the hook finds the active copy in its started state.
  TCAnimation::Start(reverse, size);
  RunAnimationStartedHook(GetActiveCopy());
}

bool TGAnimation::IsInFinalLoop() const {
  // A preloaded run is never in its final loop. Otherwise exactly one loop must be left and a
  // frame be shown: loops 1 with index 0 passes, loops 2 or index -1 does not.
  if (IsPreloaded() || GetInt(F::AnimationLoops) != 1 || GetInt(F::AnimationCurrentSpriteIndex) == -1) return false;
  return !DataObject().GetBool(F::AnimationLoopRandom);
}

bool TGAnimation::IsPreloaded() const { return GetBool(F::AnimationPreloaded); }

void TGAnimation::SetStartedByUser(bool startedByUser) {
  SetBool(F::AnimationStartedByUser, startedByUser, kSetQuiet);
}

void TGAnimation::SetStartFrame(int frame) {
  // With 10 frames, 9 is accepted and 10 is not. A frame out of range changes no index, yet the
  // forced update below still runs and advances from wherever playback stood.
  if (frame >= 0 && frame < GetFrameCount()) {
    if (HasModel()) {
      SetModelFrame(frame);
    } else {
      // One step before the frame: the forced advance lands on it.
      SetInt(F::AnimationCurrentSpriteIndex, GetBool(F::PlayOppositeDirection) ? frame + 1 : frame - 1, kSetIfChanged);
    }
  }
  Update(true);
}

TRect TGAnimation::GetSkeletonBounds() const {
  return GetSkeleton() ? GetSkeleton()->GetBounds(GetSkeletonHandle()) : TRect();
}

// A model counts as drawable even while it has no sprite yet; Draw then returns without drawing.
bool TGAnimation::HasDrawable() const { return HasSkeleton() || HasModel() || GetCurrentPicture() != nullptr; }

void TGAnimation::EnsureCurrentTexture() {
  if (!HasModel() && GetCurrentPicture()) GetCurrentPicture()->EnsureTexture(TPictureLoadMode::kCachedTexture);
}

// [SECTION] Frame events

bool TGAnimation::IsOwnerInView() const {
  if (m_ownerObject.IsEmpty()) return true;
  const TCorvantine* registry = m_ownerObject.GetOwner();
  // Without a data model the current scene stays an empty reference, which the comparisons below
  // then work with.
  const TCorObjRef current = registry ? registry->GetGameObjectRef().GetLink(F::GameCurrentScene) : TCorObjRef();
  switch (m_ownerObject.GetKey().tableIndex) {
    case T::Characters:
      return m_ownerObject.GetLink(F::CharacterScene).Equals(current);
    case T::Objects:
      return m_ownerObject.GetParent().Equals(current);
    default:
      return true;
  }
}

void TGAnimation::OnFrameChanged() {
  const int index = GetInt(F::AnimationCurrentSpriteIndex);
  // Index -1 means that no frame picture is shown, so nothing can fire. Models and skeletons go
  // on, since their frame comes from elsewhere.
  if (index == -1 && !HasModel() && !HasSkeleton()) return;
  for (const TCorObjRef& frame : m_propertyFrames) {
    const int marked = frame.GetInt(F::AnimationFrameIndex);
    bool fires = marked == index;
    if (!fires && HasModel()) {
      const TModel3D* model = GetModel();
      // This method runs once per update for a model, and one model frame can last several
      // updates. Requiring a change from the previous frame keeps the event from repeating through
      // this test.
      fires = marked == model->GetCurrentFrame() && model->GetCurrentFrame() != model->GetPreviousFrame();
    } else if (!fires && HasSkeleton()) {
      // The track's time follows the animation's pauses, which the game
      // gives: its frame saturates far beyond them.
      fires = marked == SaturatingFloatToInt(GetSkeleton()->GetTrackTime(GetSkeletonHandle()) * 30.0f);
    }
    if (!fires) continue;
    const WString sound = frame.GetPath(F::AnimationFrameSound);
    // The view test holds back only the sound; the action below starts whether or not the owner is
    // in the current scene.
    if (!sound.empty() && IsOwnerInView()) {
      if (TSoundInterface* interface = GetSoundInterface()) {
        interface->PlaySound(sound, TCorObjRef(), frame.GetInt(F::AnimationFrameSoundVolume),
                             frame.GetInt(F::AnimationFrameSoundBalance), false, kSoundKindEffect, 0, 0);
      }
    }
    TCorObjRef action = frame.GetLink(F::AnimationFrameAction);
    if (!action.IsEmpty()) {
      // The name shows the frame one-based: index 4 gives "Frame #5". It is set before the action
      // is handed over because a TGAction copies its data action's name when it is constructed.
      action.SetName(TUtf8Buffer(FormatWString(u"%s: Frame #%d", DataObject().GetName(), index + 1)));
      AddRunningAction(action);
    }
  }
}

// [SECTION] Drawing

// Where a model's picture goes: its own position less the model's reference
// point, scaled by AnimationSize (rounded half away from zero), from
// AnimationCurrentPosition.
TPoint TGAnimation::ModelTopLeft(const TPictureIO& picture) const {
  // Needs a model. Example for x: picture 30, reference point 10, size 50 and current position 100
  // give (30 - 10) * 50 / 100 + 100 = 110.
  const TPoint anchor = GetModel()->GetReferencePoint();
  double x = static_cast<double>(picture.GetPosition().x) - anchor.x;
  double y = static_cast<double>(picture.GetPosition().y) - anchor.y;
  const float size = GetSize();
  if (size != 100.0f) {
    x = std::round(x * size / 100.0);
    y = std::round(y * size / 100.0);
  }
  const TPoint position = GetPoint(F::AnimationCurrentPosition);
  return TPoint(SaturatingFloatToInt(x + position.x), SaturatingFloatToInt(y + position.y));
}

void TGAnimation::Draw(const TMatrix3& transform, float alpha, uint32_t tint, int modelDirection, TShader* shader) {
  if (HasSkeleton()) {
    DrawSkeleton(transform, alpha, tint, {});
    return;
  }
  TPictureIO* picture = GetCurrentPicture();
  if (TModel3D* model = GetModel()) {
    // The outfit's settings apply on every draw, -1 included.
    model->Update(modelDirection);
    const int speed = DataObject().GetInt(F::AnimationModelAnimSpeed);
    int time = GetElapsed();
    if (DataObject().GetInt(F::AnimationReplay) == kReplayBackwards) {
      const int duration = model->GetDurationMs(speed);
      // Mirrors the time within one cycle: with a duration of 2000, an elapsed time of 500 gives
      // 1500 and 2300 gives 1700. The test for a positive duration also avoids a modulo by zero.
      time = duration > 0 ? duration - time % duration : 0;
    }
    // The rendered frame is kept so that GetFrameIndex reports what is on the screen.
    SetModelFrame(model->RenderFrame(time, speed));
    // Null when there is no model sprite or it is not a TPictureIO; the test below then ends the
    // draw.
    picture = dynamic_cast<TPictureIO*>(GetModelSprite());
  }
  if (!picture) return;
  // The picture's position is borrowed for the draw and put back at the end. ModelTopLeft reads it
  // as the picture's own offset, so a position left behind would shift the model further on every
  // draw.
  const TPoint own = picture->GetPosition();
  const std::vector<TPictureIO*>& frames = GetFramePictures();
  const int count = static_cast<int>(frames.size());
  const int index = GetSpriteIndex();
  if (!HasModel() && index >= 0 && index < count - 1 && frames[static_cast<size_t>(index + 1)]->GetLoadState() != 0 &&
      g_renderer) {
    // The next pictures load first.
    TPictureLoadQueue& queue = g_renderer->GetLoadQueue();
    queue.SetPriority(frames[static_cast<size_t>(index + 1)], 0);
    // With 10 pictures, index 7 raises 8 and 9, index 8 raises only 9, and the last index raises
    // none: there is no wrap to the first picture.
    if (index < count - 2) queue.SetPriority(frames[static_cast<size_t>(index + 2)], 1);
  }
  const TPoint place = HasModel() ? ModelTopLeft(*picture) : GetFramePosition();
  picture->SetPosition(place);
  picture->DrawTransformed(transform, alpha, tint, GetSize() / 100.0f, shader);
  picture->SetPosition(own);
}

void TGAnimation::DrawSkeleton(const TMatrix3& transform, float alpha, uint32_t tint,
                               const std::vector<TGAnimation*>& followers) {
  BonesSystem* skeleton = GetSkeleton();
  if (!skeleton) return;
  const float seconds = static_cast<float>(GetElapsed()) / 1000.0f;
  const float duration = SkeletonToPlayTime(skeleton->GetTrackDuration(GetSkeletonHandle()));
  const int replay = DataObject().GetInt(F::AnimationReplay);
  const bool opposite = GetBool(F::PlayOppositeDirection);
  // The opposite direction inverts forwards and backwards replay, so backwards with opposite set
  // plays forwards. The other replay modes always take the elapsed time as it is.
  const bool backwards = (replay == kReplayBackwards && !opposite) || (replay == kReplayForwards && opposite);
  // Mirrored in play time, before the conversion to skeleton time: a duration of 2 s with 0.5 s
  // elapsed gives 1.5 s.
  const float playing = backwards ? duration - seconds : seconds;
  // Each draw starts from the setup pose; followers add their poses.
  constexpr bool kResetPose = true;
  skeleton->SetTrackTime(GetSkeletonHandle(), PlayToSkeletonTime(playing), kResetPose);
  for (TGAnimation* follower : followers) {
    if (follower && follower->GetSkeleton()) {
      // Followers are mixed in after the pose reset above, which would otherwise wipe them. Each
      // is placed by this animation's elapsed time, not its own, converted through the follower's
      // own pauses.
      follower->GetSkeleton()->MixTrack(follower->GetSkeletonHandle(), follower->PlayToSkeletonTime(seconds));
    }
  }
  const float scale = GetSize() / 100.0f;
  const TPoint position = GetPoint(F::AnimationCurrentPosition);
  const TPoint centre = DataObject().GetPoint(F::AnimationCenter);
  // The centre scales with the skeleton, so it stays on the current position at any size: position
  // 400, centre 100 and size 50 give 350.
  skeleton->SetPosition(GetSkeletonHandle(), static_cast<float>(position.x) - static_cast<float>(centre.x) * scale,
                        static_cast<float>(position.y) - static_cast<float>(centre.y) * scale);
  const bool mirrored = !DataObject().GetLink(F::AnimationMirror).IsEmpty();
  // Only the x scale turns negative, which flips the skeleton left to right.
  skeleton->SetScale(GetSkeletonHandle(), mirrored ? -scale : scale, scale);
  // The tint's channels are taken from the low byte upwards and mapped to 0..1: 0x0000FF passes 1,
  // 0, 0. Its top byte is ignored, as alpha comes separately.
  skeleton->Render(GetSkeletonHandle(), transform, static_cast<float>(tint & 0xFF) / 255.0f,
                   static_cast<float>((tint >> 8) & 0xFF) / 255.0f, static_cast<float>((tint >> 16) & 0xFF) / 255.0f,
                   alpha);
}

// [SECTION] The entity's shown animation

TRect GetEntityAnimationRect(uint32_t entity) {
  const RAnimation* shown = GetEntityRegistry().TryGet<RAnimation>(entity);
  if (!shown || !shown->animation) return TRect();
  const TGAnimation& animation = *shown->animation;
  if (const TPictureIO* picture = animation.GetFramePicture()) {
    const TPoint position = animation.GetFramePosition();
    const float size = animation.GetSize() / 100.0f;
    // Size is a percentage: a picture 200 wide at size 50 gives a width of 100.
    TRect rect(position.x, position.y, SaturatingFloatToInt(static_cast<float>(picture->GetWidth()) * size),
               SaturatingFloatToInt(static_cast<float>(picture->GetHeight()) * size));
    if (const TModel3D* model = animation.GetModel()) rect = model->GetScreenPosition(rect);
    return rect;
  }
  // Reached only without a picture; the bounds then come from the skeleton itself.
  if (animation.HasSkeleton()) return animation.GetSkeletonBounds();
  return TRect();
}

// [SECTION] THAnimation

THAnimation::THAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject)
    : TGAnimation(activeCopy, dataObject) {
  TCorObjRef::AttachRuntimeObject(this, false);
}

// Detaches before the base destructors release the owners and remove the active copy, while this
// is still a complete THAnimation.
THAnimation::~THAnimation() { TCorObjRef::DetachRuntimeObject(this); }

void THAnimation::OnFieldChanged(int fieldId, TCorvantineObject*) {
  switch (fieldId) {
    case F::AnimationActive:
      // Clearing the flag does nothing here; only setting it starts the run.
      if (!GetBool(F::AnimationActive)) return;
      if (g_traceFlags & kTraceAnimations) {
        LOG_INF(u"Activating preloaded animation: \"%s\" (Id: %d)", DataObject().GetName(),
                DataObject().GetKey().objectId);
      }
      Start(false, 100.0f);
      // Takes the first step at once instead of waiting for the next regular update.
      Update(false);
      break;
    case F::AnimationFirstFrame:
    case F::AnimationLastFrame: {
      const int count = static_cast<int>(GetFramePictures().size());
      const int value = GetInt(fieldId);
      // The range fields are one-based: with 10 pictures, 12 becomes 10 and 0 becomes 1. The
      // correction is stored quietly, because a reported change would call this handler again.
      if (value > count) {
        SetInt(fieldId, count, kSetQuiet);
      } else if (value < 1) {
        SetInt(fieldId, 1, kSetQuiet);
      }
      // Applies the new range at once, without forcing a frame advance.
      Update(false);
      break;
    }
    default:
      break;
  }
}
