// The one list of running animations, in insertion order. It owns its
// entries: animations that play for their owner entities (scene objects,
// buttons, characters, items, the cursor), instance entries that scripts
// start as extra copies, and preloaded animations whose pictures load while
// they are hidden. Once per frame UpdateRunningAnimations advances the
// playing entries, runs the action at an animation's end and the stopped
// hook, and deletes the entries that have ended.
//
// While the update walks the list, or a hook or an owner's event handler
// runs, hiding or unloading an entry only ends it (AnimationActive false,
// owners released, message); the update's removal walk deletes it later,
// so no caller is left holding a deleted entry.
//
// An entry is found by its data row and by its owner object without a walk
// of the list (indexes by their keys, kept beside it), and one deleted
// outside a walk leaves its place to the next read of the list: a scene of
// many objects enters, leaves and is saved in time linear in its size.
//
// Messages of this list are written only while the animations trace bit is
// on (devtools/profiler/DevSwitches.h). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TCorvantine;
class TGAnimation;

// Holds the list: while one exists hiding and unloading only end entries.
class TAnimationListHold {
 public:
  TAnimationListHold();
  ~TAnimationListHold();
  TAnimationListHold(const TAnimationListHold&) = delete;
  TAnimationListHold& operator=(const TAnimationListHold&) = delete;
};

// Starts (or shows again) the animation of a data row for an owner entity
// (kNoEntity for none) at size percent; startFrame -1 is the first frame.
// The running animation, or null (an empty reference, no frames, an entry
// that has ended this frame, or one that a hook ended meanwhile).
TGAnimation* AddRunningAnimation(const TCorObjRef& animation, uint32_t ownerEntity, bool reverse, float size,
                                 int startFrame);
// Always a new entry, with no owner; lookups by data row pass over it.
TGAnimation* AddRunningAnimationInstance(const TCorObjRef& animation, bool reverse, float size);
// AnimationActive of the animation's entry; false when it does not run.
bool IsAnimationActive(const TCorObjRef& animation);
// Ends the animation's entry, or hides a preloaded one.
void HideAnimationObject(const TCorObjRef& animation);
// Drops one owner entity; with no owner left the animation is hidden.
void HideAnimation(TGAnimation* animation, uint32_t ownerEntity);
// A hidden entry whose pictures load in the background.
void PreloadAnimation(const TCorObjRef& animation);
// Deletes a preloaded entry.
void UnloadAnimation(const TCorObjRef& animation);
// Makes the entity an owner of every playing animation whose owner object is
// the entity's data object, and tells it so (AnimationAttachedEvent).
void AttachAnimationOwner(uint32_t entity);

// One frame: elapsedMs is added to every playing entry before it advances.
void UpdateRunningAnimations(int elapsedMs);
// Around menu scenes: every entry but those of a menu scene's objects stops,
// and continues again.
void StopAnimationsForMenu();
void ContinueAnimationsAfterMenu();
// Before a savegame is written: preloaded entries and those a script
// started keep their elapsed time in AnimationCalledTime and are saved; the
// other active copies are marked temporary.
void PrepareRunningAnimationsForSave();
// After a savegame was loaded into the registry: the entries are rebuilt
// from its ActiveAnimations rows (owners attach again themselves). The
// first form works on the game control's registry.
void LoadRunningAnimations();
void LoadRunningAnimations(TCorvantine& registry);
// Deletes every entry (the game control's shutdown).
void ClearRunningAnimations();

const std::vector<TGAnimation*>& GetRunningAnimationList();

// The started and stopped handlers (runtime/ScriptHookNames.h) are called
// with the active copy when an animation starts and when it ends or is
// hidden.
// Calls the started handler (TGAnimation::Start) with the list held.
void RunAnimationStartedHook(const TCorObjRef& activeCopy);
