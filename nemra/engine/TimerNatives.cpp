// The natives that hand script functions and objects to the game's timers
// and tweens. Each takes a reference of its own to what it hands over; a
// null function or object is never listed (its slot would be read through
// null when the timer fires).

#include "nemra/engine/TimerNatives.h"

#include "base/Easing.h"
#include "base/Tween.h"
#include "data/hooks/ScriptRef.h"
#include "runtime/PluginActionParts.h"
#include "runtime/Tweens.h"

extern "C" {
void NemraSetDelay(float delay, void* function) {
  TTweenScheduler* tweens = GetTweenScheduler();
  if (!function || !tweens) return;
  tweens->AddNemraTimer(static_cast<double>(delay), TScriptRef::Retain(function));
}

void NemraTween(float seconds, float from, float to, int32_t ease, void* function) {
  TTweenScheduler* tweens = GetTweenScheduler();
  if (!function || !tweens) return;
  // A duration of 0 becomes one unit (1 ms); an unknown ease is linear.
  const TTween tween(from, to, static_cast<double>(seconds) * 1000.0, GetEasingFunction(ease));
  tweens->AddNemraTween(tween, TScriptRef::Retain(function));
}

void NemraDelay(void* object, int32_t milliseconds) {
  if (object) DelayCoroutine(TScriptRef::Retain(object), milliseconds);
}

void NemraNextFrame(void* object) {
  if (object) NextFrame(TScriptRef::Retain(object));
}
}
