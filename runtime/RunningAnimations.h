// The list of running animations as the entity callbacks, the action parts,
// items, buttons, interfaces and the game control reach it. Adding,
// starting, preloading and owner counting come with the running animations;
// until then nothing runs, so no animation is active, none can be added,
// hiding or clearing does nothing and no entity becomes an owner.
#pragma once

#include <cstdint>
#include <vector>

#include "data/TCorObjRef.h"

class TGAnimation;

// Hides the animation for one owner entity; with no owner left it stops
// showing.
void HideAnimation(TGAnimation* animation, uint32_t ownerEntity);

// Starts (or shows again) the animation of a data row for an owner entity
// (kNoEntity for none) at size percent; startFrame -1 is the first frame.
// The running animation, or null.
TGAnimation* AddRunningAnimation(const TCorObjRef& animation, uint32_t ownerEntity, bool reverse, float size,
                                 int startFrame);
// AnimationActive of the animation's entry; false when it does not run.
bool IsAnimationActive(const TCorObjRef& animation);
// Ends the animation's entry, or hides a preloaded one.
void HideAnimationObject(const TCorObjRef& animation);
void PreloadAnimation(const TCorObjRef& animation);
void UnloadAnimation(const TCorObjRef& animation);
// Makes the entity an owner of every playing animation whose owner object is
// the entity's data object, and tells it so (AnimationAttachedEvent).
void AttachAnimationOwner(uint32_t entity);
// Deletes every running animation.
void ClearRunningAnimations();
// The running animation, instances included, whose active copy is the
// object; null when none.
TGAnimation* FindRunningAnimation(const TCorObjRef& object);
// The first running animation, instances passed over, of the data row;
// null when none.
TGAnimation* FindRunningAnimationByData(const TCorObjRef& object);
// Always a new running instance of the data row, started (reverse, size
// percent); null when it cannot start.
TGAnimation* AddRunningAnimationInstance(const TCorObjRef& animation, bool reverse, float size);
// Advances every running animation by elapsedMs (0: the first frames are
// taken at once).
void UpdateRunningAnimations(int elapsedMs);
// Around a menu scene: the running animations stop, and go on afterwards.
void StopAnimationsForMenu();
void ContinueAnimationsAfterMenu();
// The running animations, in order.
const std::vector<TGAnimation*>& GetRunningAnimationList();
