// The natives that hand script functions and objects to the game's timers
// and tweens.

#include "nemra/engine/TimerNatives.h"

extern "C" {
void NemraSetDelay(float delay, void* function) {
  (void)delay;
  (void)function;
}

void NemraTween(float seconds, float from, float to, int32_t ease, void* function) {
  (void)seconds;
  (void)from;
  (void)to;
  (void)ease;
  (void)function;
}

void NemraDelay(void* object, int32_t milliseconds) {
  (void)object;
  (void)milliseconds;
}

void NemraNextFrame(void* object) { (void)object; }
}
