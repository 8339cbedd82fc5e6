// The list of running animations as the entity callbacks reach it. Adding,
// starting and owner counting come with the running animations; until then
// hiding an animation does nothing.
#pragma once

#include <cstdint>

class TGAnimation;

// Hides the animation for one owner entity; with no owner left it stops
// showing.
void HideAnimation(TGAnimation* animation, uint32_t ownerEntity);
