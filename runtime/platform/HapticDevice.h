// The haptic (force-feedback) device of one open game controller: a thin
// layer over SDL's haptic calls, so the effect rules of the game controllers
// can be tested with a device that records what it was asked.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

class THapticDevice {
 public:
  virtual ~THapticDevice() = default;
  // SDL_GameControllerName of the controller (UTF-8, never null).
  virtual const char* GetName() = 0;
  // SDL_HapticNumEffects: how many effects the device can hold.
  virtual int GetEffectCapacity() { return 0; }
  // SDL_HapticQuery: the effect type flags the device supports.
  virtual unsigned int Query() = 0;
  // SDL_HapticNumAxes.
  virtual int GetAxisCount() = 0;
  // SDL_HapticNewEffect: the device's index of the new effect, -1 on failure.
  virtual int NewEffect(SDL_HapticEffect& effect) = 0;
  // SDL_HapticUpdateEffect, SDL_HapticRunEffect, SDL_HapticStopEffect,
  // SDL_HapticStopAll: 0 on success, -1 on failure.
  virtual int UpdateEffect(int effect, SDL_HapticEffect& data) = 0;
  virtual int RunEffect(int effect, uint32_t iterations) = 0;
  virtual int StopEffect(int effect) = 0;
  virtual int StopAll() = 0;
};

// The SDL haptic device opened for a controller (SDL_HapticOpenFromJoystick
// of its joystick); null when the controller has none. The device is closed
// when the result ends; the controller stays its opener's.
std::unique_ptr<THapticDevice> OpenControllerHaptic(SDL_GameController* controller);
