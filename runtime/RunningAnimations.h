// The list of running animations as the entity callbacks, items, buttons and
// interfaces reach it. Adding, starting and owner counting come with the
// running animations; until then nothing runs, so no animation can be
// added, hiding one does nothing and no entity becomes an owner.
#pragma once

#include <cstdint>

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
// Makes the entity an owner of every playing animation whose owner object is
// the entity's data object, and tells it so (AnimationAttachedEvent).
void AttachAnimationOwner(uint32_t entity);
