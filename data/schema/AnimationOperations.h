// Questions about an animation's owner that the runtime animation code and
// the upgrade ask, and the mirroring of an animation's frames.
#pragma once

#include "data/TCorObjRef.h"

// Parent an outfit with at least one model file, or a scene object whose
// model file name is not empty and whose extension contains "json" (case
// matters). False for any other parent or none.
bool UsesSkeletonModel(const TCorObjRef& animation);
// Parent an outfit whose OutfitModel names a file.
bool OutfitHasModel(const TCorObjRef& animation);
// Sets or clears the mirrored flag of every frame of AnimationSprites.
void SetAnimationSpritesMirrored(const TCorObjRef& animation, bool mirrored);
