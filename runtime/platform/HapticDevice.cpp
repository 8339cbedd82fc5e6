// The SDL haptic device of a game controller.

#include "runtime/platform/HapticDevice.h"

namespace {

// Passes haptic calls straight to SDL on one open handle, with results and error codes unchanged.
// OpenControllerHaptic builds it only after the handle has opened, so no method tests for null.
class TSdlHapticDevice : public THapticDevice {
 public:
  TSdlHapticDevice(SDL_GameController* controller, SDL_Haptic* haptic) : m_controller(controller), m_haptic(haptic) {}
  ~TSdlHapticDevice() override { SDL_HapticClose(m_haptic); }
  // A copy would close the same SDL handle a second time.
  TSdlHapticDevice(const TSdlHapticDevice&) = delete;
  TSdlHapticDevice& operator=(const TSdlHapticDevice&) = delete;

  const char* GetName() override {
    const char* name = SDL_GameControllerName(m_controller);
    // SDL gives null for a controller without a name; the empty string keeps the result non-null.
    return name != nullptr ? name : "";
  }
  int GetEffectCapacity() override { return SDL_HapticNumEffects(m_haptic); }
  unsigned int Query() override { return SDL_HapticQuery(m_haptic); }
  int GetAxisCount() override { return SDL_HapticNumAxes(m_haptic); }
  int NewEffect(SDL_HapticEffect& effect) override { return SDL_HapticNewEffect(m_haptic, &effect); }
  int UpdateEffect(int effect, SDL_HapticEffect& data) override {
    return SDL_HapticUpdateEffect(m_haptic, effect, &data);
  }
  int RunEffect(int effect, uint32_t iterations) override { return SDL_HapticRunEffect(m_haptic, effect, iterations); }
  int StopEffect(int effect) override { return SDL_HapticStopEffect(m_haptic, effect); }
  int StopAll() override { return SDL_HapticStopAll(m_haptic); }

 private:
  // Borrowed, never closed here; it must still be open whenever GetName is called.
  SDL_GameController* m_controller;
  SDL_Haptic* m_haptic;
};

}  // namespace

std::unique_ptr<THapticDevice> OpenControllerHaptic(SDL_GameController* controller) {
  if (controller == nullptr) return nullptr;
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  // SDL answers 1 for yes, 0 for no and -1 on error; a plain truth test would take -1 as yes.
  if (joystick == nullptr || SDL_JoystickIsHaptic(joystick) != 1) return nullptr;
  SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
  if (haptic == nullptr) return nullptr;
  return std::make_unique<TSdlHapticDevice>(controller, haptic);
}
