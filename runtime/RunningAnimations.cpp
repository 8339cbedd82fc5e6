// Running animations before the list exists.

#include "runtime/RunningAnimations.h"

void HideAnimation(TGAnimation*, uint32_t) {}
