// The game controllers that the game control owns: the SDL game controllers
// that are open (by their joystick instance ids) with their haptic devices,
// the haptic effects scripts create on them (effect ids over the SDL effects
// of each device), the two-motor rumble, and the stick values that drive the
// mouse and the character. The entry opens the controllers present at start
// and the main loop opens and closes them as SDL reports them.
//
// Haptic calls go through THapticDevice (runtime/platform/HapticDevice.h), the
// SDL haptic device of one controller, so tests can give devices that record
// the SDL records.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "runtime/platform/HapticDevice.h"

// The stick vector that walks the current character, and the mark that the
// stick was let go (written by the controller code).
struct TWalkStick {
  TPoint vector;
  bool released = false;
};
// What the sticks ask of the mouse and the character; the main loop reads
// both on every shown pass.
extern TPoint g_virtualMouseDelta;
extern TWalkStick g_walkStick;

// The haptic effect kinds: the SDL type flag of kind k is 1 << k.
inline constexpr int kHapticConstant = 0;
inline constexpr int kHapticSine = 1;
inline constexpr int kHapticLeftRight = 2;
inline constexpr int kHapticTriangle = 3;
inline constexpr int kHapticSawtoothUp = 4;
inline constexpr int kHapticSawtoothDown = 5;
inline constexpr int kHapticRamp = 6;
inline constexpr int kHapticSpring = 7;
inline constexpr int kHapticDamper = 8;
inline constexpr int kHapticInertia = 9;
inline constexpr int kHapticFriction = 10;

// The direction kinds: 0 none (SDL's direction stays zero), 1 polar
// (dir[0]), 2 cartesian (dir[0..2]), 3 spherical (dir[0..1]); any other
// kind gives SDL's direction the type 255 and no values.
inline constexpr int kHapticDirectionNone = 0;
inline constexpr int kHapticDirectionPolar = 1;
inline constexpr int kHapticDirectionCartesian = 2;
inline constexpr int kHapticDirectionSpherical = 3;
inline constexpr int kHapticDirectionUnknown = -1;

// A value of -1 in the records below is not given: its SDL field stays 0.
// Others are stored with the width of their SDL field.
struct THapticDirection {
  int32_t kind = kHapticDirectionNone;
  int32_t dir[3] = {0, 0, 0};
};

struct THapticConstantValues {
  int32_t length = -1;
  int32_t delay = -1;
  int32_t level = -1;
  int32_t attack_length = -1;
  int32_t attack_level = -1;
  int32_t fade_length = -1;
  int32_t fade_level = -1;
};

struct THapticPeriodicValues {
  int32_t length = -1;
  int32_t delay = -1;
  int32_t period = -1;
  int32_t magnitude = -1;
  int32_t offset = -1;
  int32_t phase = -1;
  int32_t attack_length = -1;
  int32_t attack_level = -1;
  int32_t fade_length = -1;
  int32_t fade_level = -1;
};

struct THapticRampValues {
  int32_t length = -1;
  int32_t delay = -1;
  int32_t start = -1;
  int32_t end = -1;
  int32_t attack_length = -1;
  int32_t attack_level = -1;
  int32_t fade_length = -1;
  int32_t fade_level = -1;
};

struct THapticLeftRightValues {
  int32_t length = -1;
  int32_t large_magnitude = -1;
  int32_t small_magnitude = -1;
};

// The axis values go into every axis of every haptic controller (at most
// the three of SDL's arrays).
struct THapticConditionValues {
  int32_t length = -1;
  int32_t delay = -1;
  int32_t right_sat = -1;
  int32_t left_sat = -1;
  int32_t right_coeff = -1;
  int32_t left_coeff = -1;
  int32_t deadband = -1;
  int32_t center = -1;
};

class TGameController {
 public:
  TGameController() = default;
  // Closes every controller that is still open.
  ~TGameController();
  TGameController(const TGameController&) = delete;
  TGameController& operator=(const TGameController&) = delete;

  // ---- open controllers ----------------------------------------------------
  // Opens the game controller of the SDL device index: -1 when the device is
  // no game controller or does not open. A controller whose joystick is open
  // already keeps its one entry (the second SDL open is closed again) and
  // gives its instance id. Otherwise "Added controller: %s" is logged, the
  // haptic device of its joystick opened (with "Haptic Effects: %d" and
  // "Haptic Query: %d") and the controller listed. Returns the joystick's
  // instance id.
  int AddController(int deviceIndex);
  // Closes the first listed controller of the joystick instance id (its
  // haptic device first, "Closed controller: %s" logged); nothing for an id
  // that is not listed. The effect table keeps its pairs.
  void CloseController(int instanceId);
  // The instance ids of the open controllers, in opening order (-1 for
  // listed test controllers without SDL controller).
  std::vector<int> GetInstanceIds() const;
  // Lists an opened controller (null for tests) with its haptic device or
  // none; on a device its rumble effect, a zeroed left/right effect, is
  // created. Returns the controller's number, which RemoveController takes.
  int AddController(SDL_GameController* controller, std::unique_ptr<THapticDevice> haptic);
  // Closes the listed controller's haptic device; the effect table keeps
  // its pairs.
  void RemoveController(int number);
  int GetControllerCount() const { return int(m_controllers.size()); }
  // The SDL handles of the open controllers, in opening order (null for
  // the tests' controllers).
  std::vector<SDL_GameController*> GetOpenControllers() const;

  // ---- haptic effects -----------------------------------------------------
  // Each builds its family's zeroed SDL record with the kind's type flag
  // and the given values and creates it (CreateEffect). A kind the family
  // does not take (constant 0, periodic 1 to 5, ramp 6, left/right 2,
  // condition 7 to 10): the warning "Unsupported property for haptic
  // constant effect" and -1.
  int CreateConstantEffect(int kind, const THapticDirection& direction, const THapticConstantValues& values);
  int CreatePeriodicEffect(int kind, const THapticDirection& direction, const THapticPeriodicValues& values);
  int CreateRampEffect(int kind, const THapticDirection& direction, const THapticRampValues& values);
  int CreateLeftRightEffect(int kind, const THapticLeftRightValues& values);
  int CreateConditionEffect(int kind, const THapticConditionValues& values);
  // The effect on every haptic controller whose device supports the kind
  // (a warning "controller: %s does not support this effect" for each other
  // one); every created SDL effect becomes a pair (id, SDL index) of the
  // effect table on its device. The id is the table's size + 1 at the call;
  // -1 when no pair was added. The table is never shortened.
  int CreateEffect(int kind, SDL_HapticEffect& effect);
  // Runs (once) or stops the SDL effects of every pair of the id, each on
  // its own device while that controller is open; true when one call
  // succeeded.
  bool StartEffect(int id);
  bool StopEffect(int id);
  // Stops every effect on every haptic controller; true when there is one.
  bool StopAllEffects();
  // The rumble effect of every haptic controller becomes a left/right
  // effect of the length (-1: endless) with the magnitudes strength x 65000
  // and smallStrength x 65000 (strengths 0 to 1, truncated) and runs once;
  // true when a controller was served.
  bool Rumble(float strength, float smallStrength, int32_t length);
  bool StopRumble();
  // The effect table's pairs as (id, SDL index).
  std::vector<std::pair<int32_t, int32_t>> GetEffectPairs() const;

  // ---- sticks -------------------------------------------------------------
  // Each axis whose absolute value is above the threshold moves the mouse
  // by value / (threshold - acceleration) per frame (integer division
  // toward zero; 0 when the two are equal); any other axis stops.
  void SetAxisMouseMove(const TPoint& axis, int32_t threshold, int32_t acceleration);
  // x above the threshold becomes the horizontal walk value, else it is 0
  // and, when it was not while the vertical value is 0, the walk stops;
  // then y the same way against the new horizontal value.
  void SetAxisCharacterMove(const TPoint& axis, int32_t threshold);
  // The values live in g_virtualMouseDelta and g_walkStick.
  const TPoint& GetMouseSpeed() const;
  const TPoint& GetWalkValues() const;
  bool IsWalkStopRequested() const;
  void ClearWalkStop();

 private:
  struct TController {
    int number = 0;
    int instanceId = -1;
    SDL_GameController* controller = nullptr;
    std::unique_ptr<THapticDevice> haptic;
    int rumbleEffect = -1;
  };
  struct TEffectPair {
    int32_t id = 0;
    int32_t sdlIndex = -1;
    int controller = 0;  // the number of the controller whose device has it
  };
  TController* FindController(int number);
  // Appends the entry; a haptic device gets its zeroed left/right rumble
  // effect.
  int ListController(SDL_GameController* controller, int instanceId, std::unique_ptr<THapticDevice> haptic);

  std::vector<TController> m_controllers;  // in opening order
  std::vector<TEffectPair> m_effects;
  int m_nextNumber = 1;
};
