// The runtime character: one per character of the game data for the whole
// game. It binds the character's data object to an entity, keeps what the
// data fields do not hold (the shown animation, the walk path, the outfit's
// animation lists, timers), follows changes of its fields and of its
// outfit's, and is driven once per frame by the game control.
//
// Walking (runtime/characters/CharacterWalking.cpp): a walk starts along a straight
// line, a way-point route or a path through the walkable area, advances at
// the outfit's speed or by the walk steps of the walk animation, turns with
// turn animations, a rotation animation or a turning 3D model, follows
// another character, runs the destination command on arrival, fires the
// action areas and plays the walking sound. Animations
// (runtime/characters/CharacterAnimations.cpp): the outfit's standing, walking and
// talking animations for the state and direction, turn, random and script
// animations, tracks layered on skeleton characters, and the lip sync of
// speech.
//
// Its own data fields are written quietly (stored when changed, nobody
// told) unless said otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "scene/TGWaySystem.h"

class TActionArea;
class TGAnimation;
class TGInterface;
struct AnimationAttachedEvent;
struct AnimationReleasedEvent;
struct FixedUpdateEvent;
struct UpdateEvent;

// The kinds of the character's animations (CharacterAnimState).
inline constexpr int kAnimationKindNone = 0;
inline constexpr int kAnimationKindWalk = 1;
inline constexpr int kAnimationKindTalk = 2;
inline constexpr int kAnimationKindStanding = 3;
inline constexpr int kAnimationKindScript = 4;
inline constexpr int kAnimationKindRandom = 5;
inline constexpr int kAnimationKindTurn = 6;

// How WalkTo walks: keep CharacterDestinationObject, never take a way-point
// route, walk towards the target along the walkable area (controller
// sticks).
enum class TWalkFlags : uint8_t { None = 0, KeepDestinationObject = 1, NoWayPointRoute = 2, AreaSearch = 4 };
CORV_FLAGS(TWalkFlags)

// One point of a speech's lip-sync track.
struct TLipSyncPoint {
  float time = 0;  // seconds
  int32_t frame = 0;
};

// The texts of one command in the character's comment set.
struct TCommentGroup {
  TCorObjRef command;
  std::vector<TCorObjRef> texts;
};

// The start and end direction of one turn animation.
struct TTurnPair {
  int32_t from = 0;
  int32_t to = 0;
};

// The direction opposite to degrees (0..359).
int OppositeDirection(int degrees);

class TGCharacter : public EComponent, public TCorObjRef {
 public:
  // The entity with its components and event handlers; CharacterState 2,
  // CharacterAnimState 0, CharacterScene := startScene.
  TGCharacter(const TCorObjRef& character, const TCorObjRef& startScene);
  // Releases behaviours, outfit data, comments and the way system; the
  // entity stays.
  ~TGCharacter() override;

  // ---- data ------------------------------------------------------------------
  // The outfit, the comment set, the walking sound and the random delay from
  // the data fields (once, after creation).
  void ApplyOutfit();
  // The runtime state from the data fields after a savegame was loaded.
  void RestoreFromData();
  // Puts the character on a scene at a point facing direction (-1: keep
  // it); stops a walk and builds the scene's way system.
  void SetScenePosition(const TCorObjRef& scene, const TPoint& point, int direction);
  TPoint GetPosition() const { return m_position; }
  // The runtime state (CharacterState); busy unless standing.
  TCharacterState GetState() const { return m_state; }
  // The runtime state and CharacterState (quietly); the walking and turning
  // set it themselves.
  void SetState(TCharacterState state) {
    m_state = state;
    WriteState();
  }
  bool IsBusy() const { return m_state != TCharacterState::None && m_state != TCharacterState::Standing; }
  // CharacterPosition := the position (before a savegame is written).
  void StorePosition();
  void SetEntityActive(bool active);
  void CollectScalePoints() { m_waySystem.CollectScalePoints(); }
  // The index of the animation for a direction within the list of the
  // animation state (2 talk, 3 standing, else walk; 0: CharacterAnimState),
  // -1 for an empty list. The character direction hook
  // (runtime/ScriptHookNames.h) may answer instead.
  int GetDirectionIndex(int angle, int animationState);

  // ---- interfaces, items, comments, behaviours ---------------------------
  void CollectInterfaces();
  const std::vector<TGInterface*>& GetInterfaces() const { return m_interfaces; }
  bool GiveItemTo(TGCharacter* other, const TCorObjRef& item);
  // Every item that the other does not carry yet goes to the other; this
  // character's list ends empty.
  void GiveAllItemsTo(TGCharacter* other);
  void SetCommentSet(const TCorObjRef& commentSet);
  // A random text of the command's group (or of the default group) as the
  // character's text.
  void SayRandomComment(const TCorObjRef& command);
  // A script behaviour, held until the character ends.
  void AddBehaviour(const TScriptRef& behaviour) { m_behaviours.push_back(behaviour); }
  const std::vector<TScriptRef>& GetBehaviours() const { return m_behaviours; }
  // The list the script natives AttachBehaviour and RemoveBehaviour change.
  std::vector<TScriptRef>& GetBehaviourList() { return m_behaviours; }

  // ---- walking (runtime/characters/CharacterWalking.cpp) --------------------------------
  // Starts a walk; target becomes the reachable end.
  void WalkTo(TPoint& target, TWalkFlags flags);
  // Walks to the other character for an action aimed at it.
  void WalkToCharacter(TGCharacter* other, TInteractionKind eventKind);
  void StopWalk();
  // A walking character is put at the end of its path at once.
  void FinishWalk();
  // The per-frame step (after the running animations).
  void Update(int elapsedMs);
  void WalkStep();
  // CharacterDirection := direction, with a turn animation where one fits.
  void TurnTo(int direction, bool walking);
  // The reaction to a change of CharacterDirection from outside.
  void SetDirection(int direction);
  // The other character stands within reach of this one (and can be seen).
  bool IsWithinReach(const TCorObjRef& other, bool follow);
  // The position moves onto the walkable area.
  void SnapToWalkableArea();
  void RebuildWaySystem(const TCorObjRef& waySystem, bool rescale);
  // Fires the enter and leave events of the scene's action areas.
  void UpdateActionAreas();
  void SetWalkingSound(const WString& path);
  void UpdateWalkingSound();
  void UpdateWalkingSoundBalance();
  void StopWalkingSound();
  bool IsWalkingSoundPlaying() const { return m_walkingSoundPlaying; }
  // Set by the game control while a controller stick walks the character.
  void SetStickWalking(bool on) { m_stickWalking = on; }

  // ---- animations (runtime/characters/CharacterAnimations.cpp) --------------------------
  void SetOutfit(const TCorObjRef& outfit);
  void ClearOutfitData();
  // Chooses and starts the animation for the state and direction, completes
  // a pending arrival, runs the lip sync and places the animation.
  void RefreshAnimation();
  // Plays an animation of the character as kind (4: by a script or an action
  // part); startFrame -1 is the first. Layered on a skeleton where the kinds
  // allow it. The started animation, or null.
  TGAnimation* PlayAnimation(const TCorObjRef& animation, int kind, bool reverse, int startFrame);
  // kind 0 hides every animation of the character.
  void StopAnimationKind(int kind);
  void HideAnimations();
  void SetActive(bool active);
  void PlayRandomAnimation();
  void ResetRandomAnimationTimer();
  void StartTalking(const std::vector<TLipSyncPoint>& points, int speechSound);
  void SetStanding();
  void OnAnimationAttached(TGAnimation* animation);
  void OnAnimationReleased(TGAnimation* animation);
  void UpdateAnimationPlacement();
  // The character's per-frame entity hook: places the animation while the
  // character is on the current scene.
  void OnEntityUpdate();

  // ---- queries ---------------------------------------------------------------
  TGAnimation* GetCurrentAnimation() const { return m_currentAnimation; }
  // The outfit whose animation lists are loaded.
  const TCorObjRef& GetCurrentOutfit() const { return m_currentOutfit; }
  const std::vector<TGAnimation*>& GetLayeredAnimations() const { return m_layeredAnimations; }
  TCorObjRef GetCurrentAnimationObject() const;
  TRect GetAnimationRect() const;
  int GetDrawDirection() const;
  bool IsPlayingScriptAnimation() const;
  bool HasSkeletonAnimation() const;
  TGWaySystem& GetWaySystem() { return m_waySystem; }
  bool IsWaySystemValid() const { return m_waySystemValid; }
  bool IsArrivalPending() const { return m_arrivalPending; }
  // The object interaction reached the destination while the character
  // still turns: the end of the turn runs the destination command.
  void SetArrivalPending(bool pending) { m_arrivalPending = pending; }
  int GetAnimationIndex() const { return m_animationIndex; }
  int GetRandomDelay() const { return m_randomDelay; }
  const std::vector<TCommentGroup>& GetCommentGroups() const { return m_commentGroups; }
  const std::vector<TTurnPair>& GetTurnPairs() const { return m_turnPairs; }
  const std::vector<const TActionArea*>& GetActionAreasInside() const { return m_areasInside; }
  const std::vector<TLipSyncPoint>& GetLipSync() const { return m_lipSync; }

 protected:
  // The character's CharacterScene is the game's GameCurrentScene.
  bool IsOnCurrentScene() const;
  // position, EWalkPosition, the sort key, CharacterPosition (when
  // writeData) and the precise position together.
  void PlaceAt(const TPoint& position, bool writeData);
  void FollowPosition();
  TCorObjRef Game() const;
  int FirstKind() const { return m_animationKinds.empty() ? kAnimationKindNone : m_animationKinds.front(); }
  void WriteState();
  void SetAnimState(int kind);
  // Hides the current animation for the entity and forgets it (RAnimation
  // removed).
  void DropCurrentAnimation();
  void DropLayeredAnimations();
  // The outfit's animation and direction lists and turns are emptied.
  void ClearOutfitLists();
  void RunBehaviours(int slot, float seconds);
  int WalkingSoundOffset() const;
  int WalkingSoundBalance() const;

  static void OnAttachedEvent(TGCharacter& character, const AnimationAttachedEvent& event);
  static void OnReleasedEvent(TGCharacter& character, const AnimationReleasedEvent& event);
  static void OnFixedUpdateEvent(TGCharacter& character, const FixedUpdateEvent& event);
  static void OnUpdateEvent(TGCharacter& character, const UpdateEvent& event);

  bool m_stickWalking = false;
  std::vector<TScriptRef> m_behaviours;
  TPoint m_position;
  TGAnimation* m_currentAnimation = nullptr;
  std::vector<TGAnimation*> m_layeredAnimations;
  std::vector<TGInterface*> m_interfaces;
  int32_t m_appliedDirection = -1;
  float m_preciseX = 0;
  float m_preciseY = 0;
  TCharacterState m_state = TCharacterState::Standing;
  TCharacterState m_appliedState = TCharacterState::None;
  int32_t m_animationIndex = -1;
  std::vector<TTurnPair> m_turnPairs;
  TCorObjRef m_rotationAnimation;
  int32_t m_turnTargetFrame = -1;
  std::vector<int32_t> m_walkDirections;
  WString m_walkingSound;
  bool m_hasWalkingSound = false;
  bool m_walkingSoundPlaying = false;
  TGWaySystem m_waySystem;
  TCorObjRef m_currentOutfit;
  int32_t m_lastWalkFrame = 0;
  std::vector<TCorObjRef> m_walkAnimations;
  std::vector<TCorObjRef> m_talkAnimations;
  std::vector<TCorObjRef> m_standingAnimations;
  std::vector<TCorObjRef> m_turnAnimations;
  std::vector<int32_t> m_talkDirections;
  std::vector<int32_t> m_standingDirections;
  int32_t m_modelAngle = 0;
  int32_t m_modelTurnStart = 0;
  int32_t m_randomDelay = 0;
  int32_t m_followTimer = 0;
  int32_t m_stepTime = 0;
  int32_t m_randomTime = 0;
  int32_t m_turnTime = 0;
  std::vector<int32_t> m_animationKinds{kAnimationKindNone};
  std::vector<TCommentGroup> m_commentGroups;
  bool m_waySystemValid = false;
  std::vector<const TActionArea*> m_areasInside;
  int32_t m_walkAnimationIndex = 0;
  int32_t m_previousWalkAnimationIndex = 0;
  bool m_arrivalPending = false;
  std::vector<TLipSyncPoint> m_lipSync;
  int32_t m_speechSound = -1;
  int32_t m_lipSyncIndex = 0;
};

// The character that follows its data fields and those of its current
// outfit.
class THCharacter : public TGCharacter, public TEventHandlerInterface {
 public:
  THCharacter(const TCorObjRef& character, const TCorObjRef& startScene);
  ~THCharacter() override;
  void OnFieldChanged(int fieldId, TCorvantineObject* previous) override;

 private:
  TCorObjRef m_listenedOutfit;
};
