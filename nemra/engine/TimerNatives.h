// The natives that hand script functions and objects to the game's timers
// and tweens: Cor.SetDelay, Cor.Tween, the global Tween and the "Delay" and
// "NextFrame" of generated code. A null function or object does nothing.
#pragma once

#include <cstdint>

extern "C" {
// Calls the function (a Func<void>) after the delay (the unit of the game's
// delayed calls, ms).
void NemraSetDelay(float delay, void* function);
// A tween of a plain value from..to over the seconds with the ease number
// (an unknown one is linear), calling the function (a Func<float, void>)
// with each new value.
void NemraTween(float seconds, float from, float to, int32_t ease, void* function);
// Resumes the suspended object (a coroutine's frame) after the delay in ms,
// or on the next frame.
void NemraDelay(void* object, int32_t milliseconds);
void NemraNextFrame(void* object);
}
