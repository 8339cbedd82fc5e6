// Character animations: the outfit's lists, the choice of the animation for
// the state and direction, playing and stopping animations on the
// character's entity (tracks layered on skeletons), random animations,
// speech with its lip sync, the animation events and the queries.
//
// [SECTION] Outfits   [SECTION] Refreshing   [SECTION] Playing and stopping
// [SECTION] Events    [SECTION] Random animations and speech
// [SECTION] Queries

#include "runtime/characters/TGCharacter.h"

#include <algorithm>
#include <cmath>

#include "animation/TModel3D.h"
#include "base/NumberCast.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "media/pictures/TPictureIO.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldCommands.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

constexpr int kDefaultRandomMaxMs = 30000;
constexpr int kDefaultRandomMinMs = 10000;
// Loops of turn animations: a turn once, a rotation turns both ways.
constexpr int kTurnLoops = 1;
constexpr int kRotationLoops = 2;

// False for a negative index such as -1, and for an empty list with whatever index, so a caller
// may index the list directly once this returns true.
template <class V>
bool ValidIndex(int index, const V& list) {
  return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

// [SECTION] Outfits

void TGCharacter::DropCurrentAnimation() {
  // The pointer is cleared before HideAnimation because hiding can run script hooks. A hook that
  // looks at the character then finds no current animation, and a release reported for this one no
  // longer matches m_currentAnimation.
  if (m_currentAnimation) {
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimation(current, m_entity);
  }
  GetEntityRegistry().Remove<RAnimation>(m_entity);
}

// m_animationKinds runs one ahead of m_layeredAnimations: slot 0 holds the kind of the current
// animation and slot i + 1 that of layer i. Cutting it to one entry therefore forgets the layers
// and keeps the current kind. The list is swapped out first, so hooks that change
// m_layeredAnimations during hiding do not disturb the loop.
void TGCharacter::DropLayeredAnimations() {
  std::vector<TGAnimation*> layered;
  layered.swap(m_layeredAnimations);
  m_animationKinds.resize(1);
  for (TGAnimation* animation : layered) HideAnimation(animation, m_entity);
}

// Setting the outfit already worn does nothing. Otherwise the old outfit's animations stop, the
// lists are refilled from the new one and RefreshAnimation picks what fits the state and
// direction. Only a script's animation survives the change.
void TGCharacter::SetOutfit(const TCorObjRef& outfit) {
  if (outfit.Equals(m_currentOutfit)) return;
  if (FirstKind() != kAnimationKindScript) {
    m_randomTime = 0;
    // The layers go first: the test asks the current animation for its skeleton, and the next line
    // may already have dropped it.
    if (m_currentAnimation && m_currentAnimation->HasSkeleton()) DropLayeredAnimations();
    if (m_currentAnimation && !m_currentAnimation->DataObject().IsEmpty()) DropCurrentAnimation();
    if (!m_currentAnimation) SetAnimState(kAnimationKindNone);
  }
  m_currentOutfit = outfit;
  // A script's animation plays on into the new outfit.
  if (FirstKind() == kAnimationKindScript) {
    ClearOutfitLists();
  } else {
    ClearOutfitData();
  }
  struct TList {
    int field;
    std::vector<TCorObjRef>* animations;
    std::vector<int32_t>* directions;
  };
  // The three kinds are loaded alike. Each animation list has a direction list filled in the same
  // order, so one index is valid in both; PlayRandomAnimation relies on this when it looks up the
  // standing direction.
  const TList lists[] = {{F::OutfitTalkAnimations, &m_talkAnimations, &m_talkDirections},
                         {F::OutfitStandingAnimations, &m_standingAnimations, &m_standingDirections},
                         {F::OutfitWalkAnimations, &m_walkAnimations, &m_walkDirections}};
  for (const TList& list : lists) {
    outfit.GetLinks(list.field, TLinkOrder::ByOrder, *list.animations);
    for (TCorObjRef& animation : *list.animations) {
      list.directions->push_back(animation.GetInt(F::AnimationDirection));
      animation.SetBool(F::AnimationMove, true, kSetIfChanged);
      animation.SetInt(F::AnimationNumberOfLoops, 0, kSetIfChanged);
    }
  }
  std::vector<TCorObjRef> turns;
  outfit.GetLinks(F::OutfitTurnAnimations, TLinkOrder::ByOrder, turns);
  for (TCorObjRef& turn : turns) {
    const int from = turn.GetInt(F::AnimationDirection);
    const int to = turn.GetInt(F::AnimationEndDirection);
    // Equal start and end directions mark a full rotation, as in 90 to 90, while 90 to 180 is an
    // ordinary turn. There is one slot for a rotation, so the last one in link order is kept.
    if (from == to) {
      turn.SetInt(F::AnimationNumberOfLoops, kRotationLoops, kSetIfChanged);
      m_rotationAnimation = turn;
    } else {
      turn.SetInt(F::AnimationNumberOfLoops, kTurnLoops, kSetIfChanged);
      // Both lists grow together: TurnTo finds a fitting pair and plays the animation at the same
      // index.
      m_turnAnimations.push_back(turn);
      m_turnPairs.push_back(TTurnPair{from, to});
    }
  }
  // The index refers to positions in the lists, so it is worked out again only after they hold the
  // new outfit's animations.
  m_animationIndex = GetDirectionIndex(GetInt(F::CharacterDirection), kAnimationKindNone);
  // A character that is speaking goes back to Talking, so that the refresh below looks for a talk
  // animation in the new outfit.
  if (TTextControl* texts = GetTextControl(); texts && texts->IsCharacterSpeaking(*this)) m_state = TCharacterState::Talking;
  RefreshAnimation();
}

// Stopping with kAnimationKindNone drops the layers of a skeleton and then the current animation.
// SetOutfit uses ClearOutfitLists alone when a script's animation has to play on.
void TGCharacter::ClearOutfitData() {
  StopAnimationKind(kAnimationKindNone);
  ClearOutfitLists();
}

void TGCharacter::ClearOutfitLists() {
  m_walkAnimations.clear();
  m_talkAnimations.clear();
  m_standingAnimations.clear();
  m_turnAnimations.clear();
  m_walkDirections.clear();
  m_talkDirections.clear();
  m_standingDirections.clear();
  m_turnPairs.clear();
  m_rotationAnimation = TCorObjRef();
}

// [SECTION] Refreshing

void TGCharacter::RefreshAnimation() {
  // The animation is chosen only on the shown scene. m_state is the wanted state and
  // m_appliedState the one last acted on; a difference between them triggers the work below. Lip
  // sync and placement follow in each call that gets to the end.
  if (IsOnCurrentScene()) {
    const int direction = GetInt(F::CharacterDirection);
    // A missing animation counts as a change, so an animation that ended is chosen anew on the
    // next refresh. A script's animation ignores changes of direction. Stick walking is always
    // looked at again, because the direction has to settle over several refreshes.
    const bool unchanged = m_appliedState == m_state && m_currentAnimation &&
                           (m_appliedDirection == direction || FirstKind() == kAnimationKindScript) &&
                           (m_state != TCharacterState::Walking || !m_stickWalking);
    if (!unchanged) {
      WriteState();
      // m_appliedState still holds the state of the earlier refresh here, so this lets go of the
      // lip sync when speech is left. With -1 as the sound, the lip sync part further down is
      // skipped.
      if (m_appliedState == TCharacterState::Talking) {
        m_lipSync.clear();
        m_speechSound = -1;
      }
      // WalkStep sets m_arrivalPending when the walker reached its object but still has to turn
      // towards it. The stored command waits until the state is no longer Turning and runs here,
      // once.
      if (m_arrivalPending && m_appliedState == TCharacterState::Turning && m_state != TCharacterState::Turning) {
        TCommandState* commands = GetWorldCommands() ? GetWorldCommands()->GetCommandState() : nullptr;
        const TCorObjRef object = GetLink(F::CharacterDestinationObject);
        if (!object.IsEmpty()) {
          // The link is cleared before the command runs, with the object kept in a local, so a new
          // destination object set by the command is not wiped afterwards.
          ClearLink(F::CharacterDestinationObject, true);
          if (commands) ExecuteDestinationCommandOnArrival(*commands, this, object);
        }
        const TCorObjRef target = GetLink(F::CharacterActionCharacter);
        if (!target.IsEmpty()) {
          ClearLink(F::CharacterActionCharacter, true);
          TGCharacter* other = GetWorldScene() ? GetWorldScene()->FindCharacter(target) : nullptr;
          if (other && other->IsWithinReach(*this, false)) {
            if (commands) ExecuteDestinationCommand(*commands, other->GetEntity());
            // m_arrivalPending is still true at this point, so StopWalk leaves the destination
            // links alone and resets only the walk and its destination.
            StopWalk();
          }
        }
        m_arrivalPending = false;
      }
      switch (m_state) {
        case TCharacterState::Turning:
          if (!m_currentAnimation) {
            // The turn animation has ended.
            m_state = GetPoint(F::CharacterPosition) == GetPoint(F::CharacterDestination) ? TCharacterState::Standing
                                                                                          : TCharacterState::Walking;
            RefreshAnimation();
            return;
          }
          break;
        case TCharacterState::Standing:
          m_animationIndex = GetDirectionIndex(direction, kAnimationKindStanding);
          // Without a standing animation for the direction, whatever is playing stays.
          if (ValidIndex(m_animationIndex, m_standingAnimations)) {
            PlayAnimation(m_standingAnimations[static_cast<size_t>(m_animationIndex)], kAnimationKindStanding, false,
                          -1);
          }
          break;
        case TCharacterState::Walking: {
          // Time gathered before the walk must not count as walking time. With a speed of 100 at
          // full size, 3000 ms of standing would otherwise become a first step of 300 pixels in
          // WalkStep.
          if (m_appliedState != TCharacterState::Walking) m_stepTime = 0;
          const int i = GetDirectionIndex(direction, kAnimationKindWalk);
          // With stick walking a new direction must give the same index in three refreshes running
          // before the animation changes: 2, 2, 2 switches on the third, while 2, 3, 2 keeps the
          // old one. This stops flicker between neighbouring directions. Without an animation
          // there is nothing to keep, so the walk starts at once.
          const bool settled = !m_stickWalking ||
                               (m_previousWalkAnimationIndex == i && m_walkAnimationIndex == i) || !m_currentAnimation;
          if (settled && ValidIndex(i, m_walkAnimations)) {
            const TCorObjRef& walk = m_walkAnimations[static_cast<size_t>(i)];
            // The walk that is already running is left alone, as playing it again would restart
            // its cycle.
            if (!(m_currentAnimation && m_currentAnimation->DataObject().Equals(walk))) {
              // A skeleton animation is not stopped here, because PlayAnimation may want to layer
              // the walk on a running talk animation.
              if (!m_currentAnimation || !m_currentAnimation->HasSkeleton()) StopAnimationKind(kAnimationKindNone);
              PlayAnimation(walk, kAnimationKindWalk, false, -1);
              // This comes after PlayAnimation, which reads the old frame when it harmonizes one
              // walk animation with the next.
              m_lastWalkFrame = 0;
            }
          }
          // The last two indices move along for the settling test above.
          m_previousWalkAnimationIndex = m_walkAnimationIndex;
          m_walkAnimationIndex = i;
          break;
        }
        case TCharacterState::Talking: {
          m_stepTime = 0;
          const int i = GetDirectionIndex(direction, kAnimationKindTalk);
          if (!ValidIndex(i, m_talkAnimations)) {
            // No talk animation for the direction: the character stands.
            m_appliedState = TCharacterState::Talking;
            m_state = TCharacterState::Standing;
            return;
          }
          PlayAnimation(m_talkAnimations[static_cast<size_t>(i)], kAnimationKindTalk, false, -1);
          break;
        }
        default:
          break;
      }
      m_appliedState = m_state;
      m_appliedDirection = GetInt(F::CharacterDirection);
    }
  }
  if (!m_lipSync.empty() && m_speechSound != -1) {
    // The index advances by at most one point per refresh and stays on the last point. Sound
    // offsets are in milliseconds and point times in seconds: a point at 0.5 is due at offset 500
    // but not at 480. Without a sound interface the offset is -1, so a point at 0 or later is not
    // reached.
    if (m_lipSyncIndex < static_cast<int>(m_lipSync.size()) - 1) {
      TSoundInterface* sound = GetSoundInterface();
      const int position = sound ? sound->GetSoundOffset(m_speechSound) : -1;
      if (m_lipSync[static_cast<size_t>(m_lipSyncIndex + 1)].time <= position / 1000.0) ++m_lipSyncIndex;
    }
    if (m_currentAnimation) {
      // First and last frame get the same number, which pins the animation to a single picture
      // until the next point. A point with frame 4 shows frame 5.
      const int frame = m_lipSync[static_cast<size_t>(m_lipSyncIndex)].frame + 1;
      m_currentAnimation->SetInt(F::AnimationFirstFrame, frame, kSetIfChanged);
      m_currentAnimation->SetInt(F::AnimationLastFrame, frame, kSetIfChanged);
      m_currentAnimation->Update(false);
    }
  }
  UpdateAnimationPlacement();
}

void TGCharacter::UpdateAnimationPlacement() {
  // The animation is placed only once it has something to show: a picture, a model or a skeleton.
  // Size goes along with the position, so a character that scales as it moves stays in step.
  if (!m_currentAnimation) return;
  if (m_currentAnimation->GetFramePicture() || m_currentAnimation->HasModel() || m_currentAnimation->HasSkeleton()) {
    m_currentAnimation->SetPosition(m_position, GetFloat(F::CharacterSize));
  }
}

void TGCharacter::OnEntityUpdate() {
  if (IsOnCurrentScene()) UpdateAnimationPlacement();
}

// [SECTION] Playing and stopping

TGAnimation* TGCharacter::PlayAnimation(const TCorObjRef& animation, int kind, bool reverse, int startFrame) {
  // Away from the shown scene only a script's animation may start. The method then either layers
  // the new animation on a running skeleton or replaces the current one, and it returns null when
  // nothing was started or another animation took the place meanwhile.
  if (!IsOnCurrentScene() && kind != kAnimationKindScript) return nullptr;
  const int current = FirstKind();
  bool layered = false;
  if (m_currentAnimation && m_currentAnimation->HasSkeleton()) {
    // Layers need a skeleton as the current animation. Walk and talk combine in either order, talk
    // goes over a script's animation, and a script's animation goes over kinds other than walk,
    // standing and script. A talk requested during a skeleton walk gives the kinds {walk, talk}; a
    // random animation replaces the walk instead.
    layered = (current == kAnimationKindWalk && kind == kAnimationKindTalk) ||
              (current == kAnimationKindTalk && kind == kAnimationKindWalk) ||
              (current == kAnimationKindScript && kind == kAnimationKindTalk) ||
              (kind == kAnimationKindScript && current != kAnimationKindWalk && current != kAnimationKindStanding &&
               current != kAnimationKindScript);
    if (layered && current == kAnimationKindScript && kind == kAnimationKindTalk) SetAnimState(kAnimationKindTalk);
  }
  const float size = GetFloat(F::CharacterSize);
  TCorObjRef data = animation;
  TGAnimation* started = nullptr;
  if (layered) {
    data.SetPoint(F::AnimationPosition, m_position, kSetIfChanged);
    started = AddRunningAnimation(animation, m_entity, reverse, size, -1);
  } else {
    // An animation other than a walk or turn ends the walk before it takes over; otherwise
    // WalkStep would keep moving the character under it.
    if (m_state == TCharacterState::Walking && kind != kAnimationKindWalk && kind != kAnimationKindTurn) StopWalk();
    if (TGAnimation* old = m_currentAnimation) {
      HideAnimation(old, m_entity);
      // Hiding ran the stopped hook: a script may have started another one.
      if (m_currentAnimation && m_currentAnimation != old) return m_currentAnimation;
      m_currentAnimation = nullptr;
      GetEntityRegistry().Remove<RAnimation>(m_entity);
    }
    if (kind == kAnimationKindScript) {
      // Under a script's animation the character counts as standing. Setting the applied state and
      // direction as well makes RefreshAnimation see no change, so it does not replace the
      // script's animation with a standing one.
      m_state = m_appliedState = TCharacterState::Standing;
      m_appliedDirection = GetInt(F::CharacterDirection);
    }
    data.SetPoint(F::AnimationPosition, m_position, kSetIfChanged);
    // The start frame -1 asks for no particular frame. A walk that follows a walk may take over
    // the frame reached, so at m_lastWalkFrame 5 the new direction goes on from frame 5 of the
    // cycle. Only turns use the caller's startFrame.
    int frame = -1;
    if (kind == kAnimationKindWalk && current == kAnimationKindWalk) {
      frame = GetBool(F::CharacterHarmonizeWalkAnimations) ? m_lastWalkFrame : -1;
    } else if (kind == kAnimationKindTurn) {
      frame = startFrame;
    }
    started = AddRunningAnimation(animation, m_entity, reverse, size, frame);
    if (m_currentAnimation) {
      // One appeared meanwhile (through a hook): it stays.
      if (started) HideAnimation(started, m_entity);
      started = nullptr;
      return nullptr;
    }
  }
  if (IsOnCurrentScene()) UpdateAnimationPlacement();
  // This concerns states such as Talking. StopWalk does not change them, since it only turns
  // Walking into Standing, but it moves the destination to the present position so that no old
  // walk target is left.
  if (m_state != TCharacterState::Standing && m_state != TCharacterState::Walking &&
      m_state != TCharacterState::Turning)
    StopWalk();
  if (layered) {
    // Animation and kind are added together or not at all, which keeps layer i matched with kind i
    // + 1.
    if (started) {
      m_layeredAnimations.push_back(started);
      m_animationKinds.push_back(kind);
    }
  } else {
    if (started) SetAnimState(kind);
    // The kind is stored even when nothing started, so FirstKind reflects the last request, while
    // SetAnimState runs only on success.
    m_animationKinds.front() = kind;
    m_currentAnimation = started;
    if (started) {
      GetEntityRegistry().Emplace<RAnimation>(m_entity, RAnimation{started});
    } else {
      GetEntityRegistry().Remove<RAnimation>(m_entity);
    }
  }
  // StopWalk may have changed the state above; taking it over again keeps the next refresh from
  // treating it as a change.
  if (kind == kAnimationKindScript) m_appliedState = m_state;
  return started;
}

// With a skeleton the kind selects the track to stop, and kAnimationKindNone stops them all.
// Without one the kind is not looked at: the current animation is dropped as long as it has a data
// object.
void TGCharacter::StopAnimationKind(int kind) {
  m_randomTime = 0;
  TEntityRegistry& registry = GetEntityRegistry();
  if (m_currentAnimation && m_currentAnimation->HasSkeleton()) {
    if (kind == kAnimationKindNone) {
      DropLayeredAnimations();
    } else if (kind == FirstKind()) {
      TGAnimation* current = m_currentAnimation;
      m_currentAnimation = nullptr;
      HideAnimation(current, m_entity);
      if (!m_layeredAnimations.empty()) {
        // The first track moves up.
        m_currentAnimation = m_layeredAnimations.front();
        m_layeredAnimations.erase(m_layeredAnimations.begin());
        m_animationKinds.erase(m_animationKinds.begin());
        registry.Emplace<RAnimation>(m_entity, RAnimation{m_currentAnimation});
        return;
      }
      registry.Remove<RAnimation>(m_entity);
    } else {
      for (size_t i = 0; i < m_layeredAnimations.size(); ++i) {
        // Layer i has its kind in slot i + 1, because slot 0 belongs to the current animation.
        // With kinds {walk, talk}, stopping talk matches at i = 0.
        if (i + 1 >= m_animationKinds.size() || m_animationKinds[i + 1] != kind) continue;
        TGAnimation* track = m_layeredAnimations[i];
        // The track leaves both lists before it is hidden, so a release reported during hiding
        // finds nothing left to remove. Only the first track of the kind is stopped.
        m_layeredAnimations.erase(m_layeredAnimations.begin() + static_cast<std::ptrdiff_t>(i));
        m_animationKinds.erase(m_animationKinds.begin() + static_cast<std::ptrdiff_t>(i + 1));
        HideAnimation(track, m_entity);
        return;
      }
      return;
    }
  }
  // Reached without a skeleton, after all layers were dropped, or when the last track has just
  // been stopped. A current animation with an empty data object stays, and then the animation
  // state stays too.
  if (m_currentAnimation && !m_currentAnimation->DataObject().IsEmpty()) DropCurrentAnimation();
  if (!m_currentAnimation) SetAnimState(kAnimationKindNone);
}

// Removes everything regardless of kind or data object. Unlike StopAnimationKind it does not call
// SetAnimState, so the recorded animation state is left as it was.
void TGCharacter::HideAnimations() {
  TEntityRegistry& registry = GetEntityRegistry();
  if (m_currentAnimation) {
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimation(current, m_entity);
  }
  DropLayeredAnimations();
  registry.Remove<RAnimation>(m_entity);
  registry.Remove<RAnimations>(m_entity);
}

void TGCharacter::SetActive(bool active) {
  // Tested before SetEntityActive, while the entity still shows its old state, so the animation is
  // dropped only on the change from active to inactive.
  if (m_currentAnimation && GetEntityRegistry().Has<EActive>(m_entity) && !active) DropCurrentAnimation();
  SetEntityActive(active);
}

// [SECTION] Events

void TGCharacter::OnAnimationAttached(TGAnimation* animation) {
  // Takes over an animation started elsewhere. A different current one is hidden first, with the
  // pointer already cleared so that its release is not mistaken for that of the current animation.
  if (!animation) return;
  if (m_currentAnimation && m_currentAnimation != animation) {
    TGAnimation* old = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimation(old, m_entity);
  }
  m_currentAnimation = animation;
  GetEntityRegistry().Emplace<RAnimation>(m_entity, RAnimation{animation});
  MakeRenderable();
}

void TGCharacter::OnAnimationReleased(TGAnimation* animation) {
  TEntityRegistry& registry = GetEntityRegistry();
  const TWorldState* world = GetWorldState();
  const bool restoring = world && (world->IsTearingDown() || world->IsRestoringSavegame());
  // The ordinary end of the current animation. With the pointer null, the next RefreshAnimation
  // chooses again, and this is also how a turn animation finishes its Turning state.
  if (!restoring && animation == m_currentAnimation) {
    m_currentAnimation = nullptr;
    m_randomTime = 0;
    SetAnimState(kAnimationKindNone);
    registry.Remove<RAnimation>(m_entity);
    return;
  }
  // Reached for layered tracks, and while the world is torn down or a savegame restored.
  // SetAnimState is not called here, so the recorded animation state is not reset by the clean-up.
  if (animation == m_currentAnimation) m_currentAnimation = nullptr;
  registry.Remove<RAnimation>(m_entity);
  // Going backwards keeps the indices still to be visited valid when an entry is erased.
  for (size_t i = m_layeredAnimations.size(); i-- > 0;) {
    if (m_layeredAnimations[i] != animation) continue;
    m_layeredAnimations.erase(m_layeredAnimations.begin() + static_cast<std::ptrdiff_t>(i));
    if (i + 1 < m_animationKinds.size()) {
      m_animationKinds.erase(m_animationKinds.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
  }
}

// [SECTION] Random animations and speech

void TGCharacter::ResetRandomAnimationTimer() {
  // Times are in milliseconds, and values below 1 fall back to the defaults. With 10000 and 30000
  // the span is 20000, and the delay is 10000 plus the draw modulo 20000. Equal limits, say 5000
  // and 5000, get a span of 1 and thus a delay of 5000, which avoids a modulo by zero.
  int longest = m_currentOutfit.GetInt(F::OutfitRandomMaxTime);
  if (longest < 1) longest = kDefaultRandomMaxMs;
  int shortest = m_currentOutfit.GetInt(F::OutfitRandomMinTime);
  if (shortest < 1) shortest = kDefaultRandomMinMs;
  const int span = (longest == shortest ? longest + 1 : longest) - shortest;
  // A maximum below the minimum draws from the minimum on.
  m_randomDelay = shortest + (span > 0 ? EngineRandom() % span : 0);
  m_randomTime = 0;
}

// Candidates are the outfit's random animations made for the direction the character stands in, or
// for no direction (-1). Without a valid standing index the direction is -1 too, so only the
// latter remain. With no candidate nothing plays.
void TGCharacter::PlayRandomAnimation() {
  std::vector<TCorObjRef> randoms;
  m_currentOutfit.GetLinks(F::OutfitRandomAnimations, TLinkOrder::ByOrder, randoms);
  const bool standing = ValidIndex(m_animationIndex, m_standingDirections);
  const int direction = standing ? m_standingDirections[static_cast<size_t>(m_animationIndex)] : -1;
  std::vector<TCorObjRef> candidates;
  for (const TCorObjRef& animation : randoms) {
    const int own = animation.GetInt(F::AnimationDirection);
    if (own == -1 || own == direction) candidates.push_back(animation);
  }
  if (candidates.empty()) return;
  PlayAnimation(candidates[static_cast<size_t>(EngineRandom()) % candidates.size()], kAnimationKindRandom, false, -1);
}

// The points, sound and index are set before the refresh, which may apply the first point at once.
// The index must restart at 0, since an old one could lie beyond the end of a shorter list.
void TGCharacter::StartTalking(const std::vector<TLipSyncPoint>& points, int speechSound) {
  m_lipSync = points;
  m_speechSound = speechSound;
  m_lipSyncIndex = 0;
  m_state = TCharacterState::Talking;
  RefreshAnimation();
}

void TGCharacter::SetStanding() {
  m_state = TCharacterState::Standing;
  RefreshAnimation();
}

// [SECTION] Queries

TCorObjRef TGCharacter::GetCurrentAnimationObject() const {
  return m_currentAnimation ? m_currentAnimation->GetDataObject() : TCorObjRef();
}

TRect TGCharacter::GetAnimationRect() const {
  if (!m_currentAnimation) return TRect();
  // Picture sizes are scaled by the character's size in percent and cut to whole pixels: a width
  // of 101 at size 50 gives 50.5, so 50. A model turns this rectangle into its own screen
  // position. Skeleton bounds are returned without scaling here, and with nothing to show the
  // rectangle is a default one.
  if (TPictureIO* frame = m_currentAnimation->GetFramePicture()) {
    const TPoint place = m_currentAnimation->GetFramePosition();
    const double scale = GetFloat(F::CharacterSize) / 100.0;
    TRect rect(place.x, place.y, SaturatingFloatToInt(std::trunc(frame->GetWidth() * scale)),
               SaturatingFloatToInt(std::trunc(frame->GetHeight() * scale)));
    if (const TModel3D* model = m_currentAnimation->GetModel()) rect = model->GetScreenPosition(rect);
    return rect;
  }
  if (m_currentAnimation->HasSkeleton()) return m_currentAnimation->GetSkeletonBounds();
  return TRect();
}

int TGCharacter::GetDrawDirection() const {
  // TurnTo writes the final direction before the turn begins, so while a model turns the angle to
  // draw is the one WalkStep has reached in between.
  if (m_state == TCharacterState::Turning && m_currentAnimation && m_currentAnimation->HasModel()) return m_modelAngle;
  return GetInt(F::CharacterDirection);
}

bool TGCharacter::IsPlayingScriptAnimation() const {
  return GetInt(F::CharacterAnimState) == kAnimationKindScript;
}

bool TGCharacter::HasSkeletonAnimation() const { return m_currentAnimation && m_currentAnimation->HasSkeleton(); }
