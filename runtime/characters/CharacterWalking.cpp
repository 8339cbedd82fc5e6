// Character walking and turning: starting and ending walks, the per-frame
// update and movement step, turns (turn animations, a rotation animation
// or a turning 3D model), reach and following, the action areas and the
// walking sound.
//
// [SECTION] Helpers      [SECTION] Starting and ending walks
// [SECTION] Per frame    [SECTION] Turning   [SECTION] Reach and areas
// [SECTION] Walking sound

#include "runtime/characters/TGCharacter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Easing.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "data/PolygonGeometry.h"
#include "data/TCorvantine.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityComponents.h"
#include "runtime/ScriptHandlers.h"
#include "scene/TSceneControl.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "media/pictures/TPictureIO.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/TGAnimation.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ActionAreas.h"
#include "scene/CommandState.h"
#include "scene/SceneView.h"
#include "scene/TSceneControl.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldCommands.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Helpers
namespace {

// Ticks after which a follower aims again at the character it follows.
constexpr int kFollowAimMs = 1000;
// The reach for an action aimed at a character without a shown frame.
constexpr int kDefaultReach = 50;
// A walking sound never goes below this (a character of size 0).
constexpr int kQuietestWalkingSoundDb = -100;
// Turn animations fit when both ends are closer than this.
constexpr int kTurnFit = 30;
// A turning model has arrived when it is this close to its target.
constexpr int kModelTurnDone = 5;

// Compares the plain difference with those one full circle away. For 350 and 10 these are 340, 700
// and 20, so the result is 20. It expects directions within about one circle.
int ShortestAngle(int a, int b) {
  const int d = a - b;
  return std::min({std::abs(d), std::abs(d + 360), std::abs(d - 360)});
}

// Marks a position that is not set, as in CharacterActionDestPosition.
const TPoint kNoPoint(-1, -1);

// Null without world commands, so callers test the result.
TCommandState* CommandState() { return GetWorldCommands() ? GetWorldCommands()->GetCommandState() : nullptr; }

}  // namespace

// [SECTION] Starting and ending walks

void TGCharacter::WalkTo(TPoint& target, TWalkFlags flags) {
  // The target is read and written: it returns as the point the path really ends at. There are
  // three ways to get there: a search through the areas when asked for, a straight line if it
  // crosses no border, or else a route over the way points. Where no route is found the character
  // stays.
  if (!HasFlag(flags, TWalkFlags::KeepDestinationObject)) ClearLink(F::CharacterDestinationObject, false);
  // Without a valid way system the target moves to the nearest point, if there is one. This
  // happens before the comparison with the position, so a target that lands on the character ends
  // the walk at once.
  if (!m_waySystemValid) {
    const TCorObjRef nearest = m_waySystem.FindNearestPoint(target);
    if (!nearest.IsEmpty()) {
      target = nearest.GetPoint(F::PointPosition);
      SetPoint(F::CharacterDestination, target, kSetQuiet);
    }
  }
  if (m_position == target) {
    StopWalk();
    return;
  }
  // A real new walk cancels a command still waiting for the end of a turn. The return above leaves
  // it pending, and StopWalk then keeps its links.
  m_arrivalPending = false;
  if (HasFlag(flags, TWalkFlags::AreaSearch)) {
    if (!m_waySystem.FindAreaPath(m_position, target)) {
      // With no path the character only looks towards the target. The direction is written
      // directly, without TurnTo, so no turn animation starts, and the destination is set to the
      // own position so that nothing walks later.
      const int direction =
          DirectionToAngle(static_cast<float>(target.x - m_position.x), static_cast<float>(target.y - m_position.y));
      SetInt(F::CharacterDirection, direction, kSetQuiet);
      m_animationIndex = GetDirectionIndex(direction, kAnimationKindNone);
      SetPoint(F::CharacterDestination, m_position, kSetQuiet);
      StopWalk();
      return;
    }
    target = m_waySystem.GetPathDestination();
    SetPoint(F::CharacterDestination, target, kSetQuiet);
    TurnTo(m_waySystem.GetNextPointDirection(m_position), false);
  } else if (!m_waySystem.CrossesBorder(m_position, target)) {
    m_waySystem.SetDirectPath(target);
    const int direction = m_waySystem.GetNextPointDirection(m_position);
    m_animationIndex = GetDirectionIndex(direction, kAnimationKindNone);
    TurnTo(direction, false);
  } else {
    const TCorObjRef destination = m_waySystem.FindNearestPoint(target);
    // Three cases end the walk here: there is no way point near the target, the caller forbids way
    // point routes, or no route joins the two places. The destination goes back to the own
    // position, so a turn in progress ends in Standing.
    if (destination.IsEmpty() || HasFlag(flags, TWalkFlags::NoWayPointRoute) ||
        !m_waySystem.FindWayPointPath(destination, m_position, target)) {
      g_walkTargetMarker = target;
      SetPoint(F::CharacterDestination, m_position, kSetQuiet);
      StopWalk();
      return;
    }
    // The path may end elsewhere than asked. The destination must be that end, because comparing
    // position with destination later decides between standing and walking on.
    target = m_waySystem.GetPathDestination();
    SetPoint(F::CharacterDestination, target, kSetQuiet);
    const int direction = m_waySystem.GetNextPointDirection(m_position);
    m_animationIndex = GetDirectionIndex(direction, kAnimationKindNone);
    TurnTo(direction, false);
  }
  // TurnTo may have started a turn. The state then stays Turning, and the walk begins when the
  // turn ends, because position and destination differ.
  if (m_state != TCharacterState::Turning) m_state = TCharacterState::Walking;
  RefreshAnimation();
}

void TGCharacter::StopWalk() {
  // Only Walking is changed. A turn plays to its end, and since the destination now equals the
  // position it leads to Standing instead of a walk.
  if (m_state == TCharacterState::Walking) {
    m_state = TCharacterState::Standing;
    WriteState();
  }
  SetPoint(F::CharacterDestination, GetPoint(F::CharacterPosition), kSetQuiet);
  // While an arrival is pending, the links still name what the waiting command is for;
  // RefreshAnimation reads them when the turn is over.
  if (!m_arrivalPending) {
    ClearLink(F::CharacterDestinationObject, false);
    ClearLink(F::CharacterActionCharacter, false);
  }
}

// Ends the walk at once by placing the character at the end of its path. A destination object
// gives its direction, with -1 meaning none, but its command is not run here.
void TGCharacter::FinishWalk() {
  if (m_state == TCharacterState::Walking) PlaceAt(m_waySystem.GetPathDestination(), true);
  const TCorObjRef object = GetLink(F::CharacterDestinationObject);
  if (!object.IsEmpty() && !m_arrivalPending) {
    const int direction = object.GetInt(F::ObjectDirection);
    if (direction != -1) TurnTo(direction, false);
    ClearLink(F::CharacterDestinationObject, true);
  }
  StopWalk();
}

// Following and approaching exclude each other, so the follow link goes. In a shared scene the
// command is stored for later: WalkStep runs it at the end of the path if the other character has
// its own action point, and Update runs it on coming within reach if not.
void TGCharacter::WalkToCharacter(TGCharacter* other, TInteractionKind eventKind) {
  if (!other) return;
  SetLink(F::CharacterActionCharacter, *other, false);
  ClearLink(F::CharacterFollowCharacter, true);
  if (other->GetLink(F::CharacterScene).Equals(GetLink(F::CharacterScene))) {
    const TPoint own = other->GetPoint(F::CharacterActionDestPosition);
    SetPoint(F::CharacterDestination, own != kNoPoint ? own : other->GetPosition(), kSetIfChanged);
    if (TCommandState* state = CommandState()) StoreDestinationCommand(*state, eventKind);
  }
  m_followTimer = 0;
}

// [SECTION] Per frame

void TGCharacter::Update(int elapsedMs) {
  // Called before the scene test, since the sound must also stop once the character is no longer
  // on the shown scene.
  UpdateWalkingSound();
  if (IsOnCurrentScene()) {
    m_stepTime += elapsedMs;
    m_randomTime += elapsedMs;
    m_turnTime += elapsedMs;
    m_followTimer += elapsedMs;
    if (m_walkingSoundPlaying) UpdateWalkingSoundBalance();
    const int animState = GetInt(F::CharacterAnimState);
    if (animState != kAnimationKindRandom) {
      const TTextControl* texts = GetTextControl();
      const bool blocked = texts && !texts->IsFreeOfTextAndDialog();
      // The waiting time counts only while the character is idle: walking, text or dialogue on
      // screen, or an animation state other than none and standing sets it back to 0.
      if (m_state == TCharacterState::Walking || blocked ||
          (animState != kAnimationKindNone && animState != kAnimationKindStanding)) {
        m_randomTime = 0;
      }
      if (m_randomTime > m_randomDelay) {
        PlayRandomAnimation();
        // A new delay is drawn even if no random animation fitted, so the next attempt waits again
        // instead of coming with the next update.
        ResetRandomAnimationTimer();
      }
    }
    // The refresh comes before the step: it starts the walk animation and clears the step time
    // when a walk begins, and WalkStep reads both.
    RefreshAnimation();
    WalkStep();
  } else if (m_currentAnimation) {
    TSceneControl* control = GetWorldScene() ? GetWorldScene()->GetSceneControl() : nullptr;
    // Away from the shown scene the animation is dropped, unless a scene change to the character's
    // own scene is under way and it is about to be seen.
    const bool comingHere = control && control->IsChanging() &&
                            control->GetPendingScene().Equals(GetLink(F::CharacterScene));
    if (!comingHere) DropCurrentAnimation();
  }

  // An action aimed at a character runs once the walker is within its reach.
  // While an arrival is pending the end of the turn runs it; run during a
  // turn, the link is let go, so the command runs once.
  const TCorObjRef actionCharacter = GetLink(F::CharacterActionCharacter);
  if (!actionCharacter.IsEmpty() && !m_arrivalPending && GetWorldScene()) {
    TGCharacter* other = GetWorldScene()->FindCharacter(actionCharacter);
    // Only characters without an action point are handled here. With one, the walker has to stand
    // exactly on it, which WalkStep checks at the end of the path.
    if (other && other->GetPoint(F::CharacterActionDestPosition) == kNoPoint && other->IsWithinReach(*this, false)) {
      if (TCommandState* state = CommandState()) ExecuteDestinationCommand(*state, other->GetEntity());
      if (m_state != TCharacterState::Turning) {
        StopWalk();
      } else {
        ClearLink(F::CharacterActionCharacter, false);
      }
    }
  }

  const TCorObjRef followed = GetLink(F::CharacterFollowCharacter);
  if (!followed.IsEmpty() && followed.GetLink(F::CharacterScene).Equals(GetLink(F::CharacterScene))) {
    // Within reach the follower stops and its action is added; out of reach it aims again, but
    // only after the interval has passed, so the destination does not change with each update.
    if (IsWithinReach(followed, true)) {
      StopWalk();
      const TCorObjRef action = GetLink(F::CharacterFollowAction);
      if (!action.IsEmpty()) AddRunningAction(action);
      m_followTimer = 0;
    } else if (m_followTimer >= kFollowAimMs) {
      SetPoint(F::CharacterDestination, followed.GetPoint(F::CharacterPosition), kSetIfChanged);
      m_followTimer = 0;
    }
  }
}

void TGCharacter::WalkStep() {
  // Works in two stages: a turn in progress is checked for its end first, then a walking character
  // moves. A turn that ends here can lead straight into the second stage.
  if (m_state == TCharacterState::Turning) {
    bool turned = false;
    if (m_currentAnimation && m_currentAnimation->HasModel()) {
      const int target = GetInt(F::CharacterDirection);
      int start = m_modelTurnStart;
      // Shifts the start by a full circle where that shortens the way. From 350 to 10 the start
      // becomes -10, and the angle runs over 0 instead of back through 180. The angle in between
      // can thus be negative or above 359.
      if (std::abs(start + 360 - target) < std::abs(start - target)) {
        start += 360;
      } else if (std::abs(start - 360 - target) < std::abs(start - target)) {
        start -= 360;
      }
      // A turn speed of 0 or below, or no angle to turn, turns at once.
      const int speed = m_currentOutfit.GetInt(F::OutfitModelTurnSpeed);
      // At speed 100 a degree takes 5 ms: 90 degrees need 450 ms, and 225 ms at speed 200. The
      // result is used only if the speed is above 0.
      const double duration = ShortestAngle(m_modelTurnStart, target) * 5.0 / (speed / 100.0);
      const double t = speed > 0 && duration > 0 ? m_turnTime / duration : 1.0;
      const double eased = EaseInOutSine(t);
      m_modelAngle = static_cast<int>((1.0 - eased) * start + eased * target);
      turned = std::abs(target - m_modelAngle) < kModelTurnDone;
    } else if (m_turnTargetFrame != -1) {
      // A rotation by frames ends at its target frame, or when its animation is gone. Turn
      // animations have -1 here; RefreshAnimation ends them once they are released.
      turned = !m_currentAnimation || m_currentAnimation->GetFrameIndex() == m_turnTargetFrame;
    }
    if (turned) {
      m_state = GetPoint(F::CharacterPosition) == GetPoint(F::CharacterDestination) ? TCharacterState::Standing
                                                                                    : TCharacterState::Walking;
      RefreshAnimation();
    }
  }
  if (m_state != TCharacterState::Walking) return;

  float speed = static_cast<float>(m_currentOutfit.GetInt(F::OutfitCharacterSpeed));
  bool continuous = true;
  if (m_currentAnimation) {
    std::vector<float> steps;
    m_currentAnimation->DataObject().GetFloats(F::AnimationWalkSteps, steps);
    const int frame = m_currentAnimation->GetFrameIndex();
    const int count = static_cast<int>(steps.size());
    if (!m_currentOutfit.GetBool(F::OutfitSlideWalkAnimation)) {
      // Here the character moves only when the picture changes, by the step of the frame just
      // left: with steps {4, 6}, going from frame 0 to 1 moves 4. Without steps the outfit's speed
      // applies to the time since the last move, which is why m_stepTime must survive this return.
      if (frame == m_lastWalkFrame) return;  // no new frame: no step yet
      if (m_lastWalkFrame >= 0 && m_lastWalkFrame < count) speed = steps[static_cast<size_t>(m_lastWalkFrame)];
      m_lastWalkFrame = frame;
      continuous = steps.empty();
      if (speed == 0.0f) return;
    } else {
      // A sliding outfit moves in each update, so the frame's step is taken as a speed per second
      // and not as a distance.
      if (frame >= 0 && frame < count) speed = steps[static_cast<size_t>(frame)];
      continuous = true;
      m_lastWalkFrame = frame;
    }
  }
  const float size = GetFloat(F::CharacterSize);
  const float each = size / 100.0f * speed;
  // Example for a continuous walk: size 50 and speed 200 give 100 per second, so 40 ms move 4
  // pixels. A single step of 6 at size 50 moves 3, whatever time has passed.
  float distance = continuous ? each / 1000.0f * static_cast<float>(m_stepTime) : each;
  m_stepTime = 0;
  // A negative speed (no outfit) does not move; nor does a non-finite one.
  if (!(distance > 0.0f) || !std::isfinite(distance)) distance = 0.0f;

  int direction = -1;
  const bool arrived = m_waySystem.Advance(m_preciseX, m_preciseY, direction, distance);
  // The precise coordinates keep the fractions and the position is cut to whole pixels. Steps of
  // 0.4 from 10 give 10, 10 and then 11; working from the cut position, such a slow walk would
  // never advance.
  m_position = TPoint(SaturatingFloatToInt(std::trunc(m_preciseX)), SaturatingFloatToInt(std::trunc(m_preciseY)));
  FollowPosition();
  SetPoint(F::CharacterPosition, m_position, kSetQuiet);
  if (!arrived) {
    // Passing true lets TurnTo take over small bends of the path without a turn animation that
    // would interrupt the walk.
    if (direction != -1) TurnTo(direction, true);
  } else {
    const TCorObjRef object = GetLink(F::CharacterDestinationObject);
    if (object.IsEmpty()) {
      const TCorObjRef actionCharacter = GetLink(F::CharacterActionCharacter);
      if (!actionCharacter.IsEmpty() && GetWorldScene()) {
        TGCharacter* other = GetWorldScene()->FindCharacter(actionCharacter);
        // With an action point set, IsWithinReach asks for exactly that point, so the command does
        // not run if the path ended elsewhere.
        if (other && other->GetPoint(F::CharacterActionDestPosition) != kNoPoint &&
            other->IsWithinReach(*this, false)) {
          if (TCommandState* state = CommandState()) ExecuteDestinationCommand(*state, other->GetEntity());
        }
      }
      if (m_state == TCharacterState::Walking) m_state = TCharacterState::Standing;
      StopWalk();
    } else {
      const int facing = object.GetInt(F::ObjectDirection);
      if (facing != -1) TurnTo(facing, false);
      if (m_state == TCharacterState::Turning) {
        // Must be set before StopWalk, which would otherwise clear the destination object. The
        // command then runs in RefreshAnimation after the turn; without a turn it runs just below.
        m_arrivalPending = true;
      } else if (m_state == TCharacterState::Walking) {
        m_state = TCharacterState::Standing;
      }
      StopWalk();
      if (m_state == TCharacterState::Standing) {
        if (TCommandState* state = CommandState()) ExecuteDestinationCommandOnArrival(*state, this, object);
        ClearLink(F::CharacterDestinationObject, true);
      }
    }
    WriteState();
  }
  // Reached only after a movement step; the returns above leave the areas as they were.
  UpdateActionAreas();
}

// [SECTION] Turning

void TGCharacter::TurnTo(int direction, bool walking) {
  // The new direction is stored in any case, even away from the shown scene; what follows only
  // decides whether the change is animated. Tried in order are the turn animations, then the
  // rotation as a model or by frames.
  const int old = GetInt(F::CharacterDirection);
  SetInt(F::CharacterDirection, direction, kSetQuiet);
  if (!IsOnCurrentScene() || old == direction) return;
  const int angle = ShortestAngle(old, direction);
  if (walking && angle < Game().GetInt(F::GameMinimumWalkTurnAngle)) return;
  // A pair must lie within the limit at both ends. The first pass also wants its end to fit better
  // than its start. Turning from 0 to 90, the pair 20 to 95 (off by 20 and 5) is taken at once,
  // while 5 to 100 (off by 5 and 10) has to wait for the second pass.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < m_turnPairs.size() && i < m_turnAnimations.size(); ++i) {
      const int a = ShortestAngle(m_turnPairs[i].from, old);
      const int b = ShortestAngle(m_turnPairs[i].to, direction);
      if (a < kTurnFit && b < kTurnFit && (b < a || pass == 1)) {
        m_state = TCharacterState::Turning;
        // No target frame: this turn ends with its animation.
        m_turnTargetFrame = -1;
        PlayAnimation(m_turnAnimations[i], kAnimationKindTurn, false, -1);
        return;
      }
    }
  }
  if (m_rotationAnimation.IsEmpty() || angle <= Game().GetInt(F::GameMinimumTurnAngle)) return;
  if (OutfitHasModel(m_rotationAnimation)) {
    // Replaces the loop count SetOutfit gave the rotation, because a model's turn ends by the
    // angle reached in WalkStep.
    m_rotationAnimation.SetInt(F::AnimationNumberOfLoops, 0, kSetIfChanged);
    PlayAnimation(m_rotationAnimation, kAnimationKindTurn, false, -1);
    m_state = TCharacterState::Turning;
    m_turnTime = 0;
    m_modelAngle = m_modelTurnStart = old;
    return;
  }
  const int n = m_rotationAnimation.GetListCount(F::AnimationSprites);
  if (n <= 0) return;  // no pictures: no rotation by frames
  // With 8 pictures a step is 45 degrees. If the animation starts at direction 90, direction 0 is
  // -90 from it, becomes 270 and gives frame 6.
  const double step = 360.0 / n;
  const int base = m_rotationAnimation.GetInt(F::AnimationDirection);
  // The animation's direction is the game's number: far from 0..359 it
  // carries the frame beyond the int range, which saturates.
  auto frameOf = [&](int degrees) {
    int64_t d = int64_t{degrees} - base;
    if (d < 0) d += 360;
    return SaturatingFloatToInt(static_cast<double>(d) / step);
  };
  const int from = frameOf(old);
  const int to = frameOf(direction);
  // Both directions show the same picture, so there is nothing to play; the direction itself is
  // already stored.
  if (from == to) return;
  m_turnTargetFrame = to;
  m_state = TCharacterState::Turning;
  // Counts the frames going forwards, brought into 0 to n - 1 even when the difference is
  // negative. From frame 0 to 6 of 8 it is 6, more than half, so the rotation plays in reverse and
  // needs only 2. The 64-bit difference cannot overflow with saturated frames.
  const int forward = static_cast<int>(((int64_t{to} - from) % n + n) % n);
  PlayAnimation(m_rotationAnimation, kAnimationKindTurn, forward > n / 2, from);
}

void TGCharacter::SetDirection(int direction) {
  // TurnTo takes the old direction from this field. Putting back the last applied one makes the
  // turn start from what is shown, even if the field already holds the new direction.
  SetInt(F::CharacterDirection, m_appliedDirection, kSetQuiet);
  TurnTo(direction, false);
  RefreshAnimation();
}

// [SECTION] Reach and areas

bool TGCharacter::IsWithinReach(const TCorObjRef& other, bool follow) {
  if (!other.GetLink(F::CharacterScene).Equals(GetLink(F::CharacterScene))) return false;
  const TPoint there = other.GetPoint(F::CharacterPosition);
  // Distance is the sum of the horizontal and vertical offsets, in 64 bits so that far coordinates
  // cannot overflow. Being close is not enough: a border between the two places also means out of
  // reach.
  const int64_t d = std::abs(int64_t(there.x) - m_position.x) + std::abs(int64_t(there.y) - m_position.y);
  int64_t reach = kDefaultReach;
  if (follow) {
    const double sizes = static_cast<double>(GetFloat(F::CharacterSize)) + other.GetFloat(F::CharacterSize);
    // The follow distance is scaled by the mean size of the two: 100 with sizes 100 and 50 gives
    // 75.
    reach = SaturatingFloatToInt(std::trunc(GetInt(F::CharacterFollowReachDistance) * sizes / 200.0));
  } else {
    const TPoint own = GetPoint(F::CharacterActionDestPosition);
    // An action point replaces the distance test: the other character must stand exactly on it.
    if (own != kNoPoint) return there == own;
    if (m_currentAnimation) {
      if (TPictureIO* frame = m_currentAnimation->GetFramePicture()) {
        // Reach grows with the shown picture, whose width is taken unscaled: 200 pixels give 300.
        reach = SaturatingFloatToInt(std::trunc(1.5 * frame->GetWidth()));
      }
    }
  }
  return d <= reach && !m_waySystem.CrossesBorder(m_position, there);
}

void TGCharacter::SnapToWalkableArea() {
  m_position = m_waySystem.NearestWalkablePoint(m_position);
  FollowPosition();
}

void TGCharacter::RebuildWaySystem(const TCorObjRef& waySystem, bool rescale) {
  m_waySystemValid = m_waySystem.Build(waySystem);
  if (rescale) CollectScalePoints();
  // A walk under way follows a path from the former way system, so it is stopped.
  if (IsBusy()) StopWalk();
}

void TGCharacter::UpdateActionAreas() {
  // Compares the areas that hold the character now with those of the last call. An area in both
  // fires nothing; going from one area into another fires the leaving of the first, then the
  // entering of the second.
  std::vector<const TActionArea*> held;
  if (const TActionAreaList* areas = GetSceneActionAreas(GetLink(F::CharacterScene))) {
    for (const std::unique_ptr<TActionArea>& area : *areas) {
      if (area->AppliesToCharacter(*this) && area->ContainsPoint(m_position)) held.push_back(area.get());
    }
  }
  auto contains = [](const std::vector<const TActionArea*>& list, const TActionArea* a) {
    return std::find(list.begin(), list.end(), a) != list.end();
  };
  std::vector<const TActionArea*> left;
  for (const TActionArea* area : m_areasInside) {
    if (!contains(held, area)) left.push_back(area);
  }
  std::vector<const TActionArea*> entered;
  for (const TActionArea* area : held) {
    if (!contains(m_areasInside, area)) entered.push_back(area);
  }
  // Stored before the events fire, so a handler that leads back here compares with the new areas
  // and does not fire the same change twice.
  m_areasInside = held;
  auto fire = [&](const TActionArea* area, bool enter) {
    if (TScriptHandlerLists* handlers = GetScriptHandlerLists()) handlers->ActionAreaEvent(enter, area->GetArea(), *this);
    std::vector<TCorObjRef> actions;
    area->GetArea().GetLinks(F::ActionAreaActions, TLinkOrder::Stored, actions);
    for (const TCorObjRef& entry : actions) {
      const TCorObjRef who = entry.GetLink(F::AreaActionCharacter);
      // An entry applies to this character if it names it, names any object or names nobody.
      if (!(who.IsAnyObject() || who.IsEmpty() || who.Equals(*this))) continue;
      const TCorObjRef action = entry.GetLink(F::AreaActionAction);
      const TExecutionType wanted = enter ? TExecutionType::AreaEntered : TExecutionType::AreaLeft;
      if (action.GetIntAs<TExecutionType>(F::ActionExecutionType) == wanted) {
        AddRunningAction(action);
      }
    }
  };
  for (const TActionArea* area : left) fire(area, false);
  for (const TActionArea* area : entered) fire(area, true);
}

// [SECTION] Walking sound

int TGCharacter::WalkingSoundOffset() const {
  const float size = std::clamp(GetFloat(F::CharacterSize), 0.0f, 100.0f);
  // Written as a negated comparison so that a NaN, which passes std::clamp, is caught along with
  // 0, before the logarithm.
  if (!(size > 0.0f)) return kQuietestWalkingSoundDb;
  // Size becomes a volume change in decibels: 100 gives 0, 50 gives -6 and 10 gives -20. Sizes
  // above 100 were clamped, so the sound is never raised.
  return std::max(kQuietestWalkingSoundDb, static_cast<int>(20.0 * std::log10(size / 100.0)));
}

int TGCharacter::WalkingSoundBalance() const {
  const TSceneView view = GetCurrentSceneView();
  const int width = GetWorldState() ? GetWorldState()->GetGameSize().x : view.viewWidth;
  if (width <= 0) return 0;
  // A script's scroll position of NaN passes std::clamp: the balance is
  // then the centre's.
  const double x = std::clamp(static_cast<double>(m_position.x) - view.scrollX, 0.0, static_cast<double>(width));
  // Maps the place on screen to -100 to 100: at a width of 800, x 0 gives -100, 400 gives 0 and
  // 600 gives 50. Beyond the edges the clamp keeps the balance at the side.
  return SaturatingFloatToInt(x / (width * 0.5) * 100.0 - 100.0);
}

void TGCharacter::UpdateWalkingSound() {
  TSoundInterface* sound = GetSoundInterface();
  if (m_state == TCharacterState::Walking && m_hasWalkingSound && IsOnCurrentScene()) {
    // The flag starts the sound only once per walk. Without a sound interface it stays false, so
    // the next update tries again.
    if (!m_walkingSoundPlaying && sound) {
      sound->PlaySound(m_walkingSound, *this, WalkingSoundOffset(), WalkingSoundBalance(), true, kSoundKindWalk, 0, 0);
      m_walkingSoundPlaying = true;
    }
  } else if (m_walkingSoundPlaying) {
    if (sound) sound->StopSoundByFile(m_walkingSound);
    m_walkingSoundPlaying = false;
  }
}

void TGCharacter::UpdateWalkingSoundBalance() {
  TSoundInterface* sound = GetSoundInterface();
  if (!sound) return;
  // A copy, since the separators are changed in place and m_walkingSound has to keep the form used
  // for starting and stopping.
  WString file = m_walkingSound;
  NormalizePathSeparators(file);
  sound->SetSoundPropertiesByFile(file, WalkingSoundOffset(), WalkingSoundBalance(), true, 0);
}

void TGCharacter::SetWalkingSound(const WString& path) {
  // The old sound is stopped by its file name, so this must come before the name is replaced. The
  // update at the end starts the new one if the character is walking.
  StopWalkingSound();
  m_walkingSound = path;
  m_hasWalkingSound = !path.empty();
  UpdateWalkingSound();
}

void TGCharacter::StopWalkingSound() {
  if (!m_walkingSoundPlaying) return;
  if (TSoundInterface* sound = GetSoundInterface()) sound->StopSoundByFile(m_walkingSound);
  m_walkingSoundPlaying = false;
}
