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

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <variant>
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

struct THapticDirection {
  int32_t kind = kHapticDirectionNone;
  int32_t dir[3] = {0, 0, 0};
};

// One int argument of a create command, in call order: its name and text
// in the command's syntax, and the field of the family's SDL record it is
// stored in, with that field's width. A condition's axis fields take the
// value for every axis a haptic controller has (at most the three of SDL's
// arrays).
template <class Sdl>
struct THapticField {
  using U16 = Uint16 Sdl::*;
  using S16 = Sint16 Sdl::*;
  using U32 = Uint32 Sdl::*;
  using U16Axes = Uint16 (Sdl::*)[3];
  using S16Axes = Sint16 (Sdl::*)[3];
  const char16_t* name;
  const char16_t* text;
  std::variant<U16, S16, U32, U16Axes, S16Axes> field;
};

// The arguments of each family (createHapticEffectConstant ...).
inline constexpr THapticField<SDL_HapticConstant> kHapticConstantFields[] = {
    {u"length", u"Duration of the effect.", &SDL_HapticConstant::length},
    {u"delay", u"Delay before starting the effect.", &SDL_HapticConstant::delay},
    {u"level", u"Strength of the constant effect.", &SDL_HapticConstant::level},
    {u"attack_length", u"Duration of the attack.", &SDL_HapticConstant::attack_length},
    {u"attack_level", u"Level at the start of the attack.", &SDL_HapticConstant::attack_level},
    {u"fade_length", u"Duration of the fade.", &SDL_HapticConstant::fade_length},
    {u"fade_level", u"Level at the end of the fade.", &SDL_HapticConstant::fade_level},
};
inline constexpr THapticField<SDL_HapticPeriodic> kHapticPeriodicFields[] = {
    {u"length", u"Duration of the effect.", &SDL_HapticPeriodic::length},
    {u"delay", u"Delay before starting the effect.", &SDL_HapticPeriodic::delay},
    {u"peroid", u"Period of the wave.", &SDL_HapticPeriodic::period},
    {u"magnitude", u"Peak value; if negative, equivalent to 180 degrees extra phase shift.",
     &SDL_HapticPeriodic::magnitude},
    {u"offset", u"Mean value of the wave.", &SDL_HapticPeriodic::offset},
    {u"phase", u"Positive phase shift given by hundredth of a degree.", &SDL_HapticPeriodic::phase},
    {u"attack_length", u"Duration of the attack.", &SDL_HapticPeriodic::attack_length},
    {u"attack_level", u"Level at the start of the attack.", &SDL_HapticPeriodic::attack_level},
    {u"fade_length", u"Duration of the fade.", &SDL_HapticPeriodic::fade_length},
    {u"fade_level", u"Level at the end of the fade.", &SDL_HapticPeriodic::fade_level},
};
inline constexpr THapticField<SDL_HapticRamp> kHapticRampFields[] = {
    {u"length", u"Duration of the effect.", &SDL_HapticRamp::length},
    {u"delay", u"Delay before starting the effect.", &SDL_HapticRamp::delay},
    {u"start", u"Beginning strength level.", &SDL_HapticRamp::start},
    {u"end", u"Ending strength level.", &SDL_HapticRamp::end},
    {u"attack_length", u"Duration of the attack.", &SDL_HapticRamp::attack_length},
    {u"attack_level", u"Level at the start of the attack.", &SDL_HapticRamp::attack_level},
    {u"fade_length", u"Duration of the fade.", &SDL_HapticRamp::fade_length},
    {u"fade_level", u"Level at the end of the fade.", &SDL_HapticRamp::fade_level},
};
inline constexpr THapticField<SDL_HapticLeftRight> kHapticLeftRightFields[] = {
    {u"length", u"Duration of the effect.", &SDL_HapticLeftRight::length},
    {u"large_magnitude", u"Control of the large controller motor.", &SDL_HapticLeftRight::large_magnitude},
    {u"small_magnitude", u"Control of the small controller motor.", &SDL_HapticLeftRight::small_magnitude},
};
inline constexpr THapticField<SDL_HapticCondition> kHapticConditionFields[] = {
    {u"length", u"Duration of the effect.", &SDL_HapticCondition::length},
    {u"delay", u"Delay before starting the effect.", &SDL_HapticCondition::delay},
    {u"right_sat", u"Level when joystick is to the positive side; max 0xFFFF.", &SDL_HapticCondition::right_sat},
    {u"left_sat", u"Level when joystick is to the negative side; max 0xFFFF.", &SDL_HapticCondition::left_sat},
    {u"right_coeff", u"How fast to increase the force towards the positive side.",
     &SDL_HapticCondition::right_coeff},
    {u"left_coeff", u"How fast to increase the force towards the negative side.", &SDL_HapticCondition::left_coeff},
    {u"deadband", u"Size of the dead zone; max 0xFFFF: whole axis-range when 0-centered.",
     &SDL_HapticCondition::deadband},
    {u"center", u"Position of the dead zone.", &SDL_HapticCondition::center},
};

// The values of a family's arguments in the order of its table. A value of
// -1 is not given: its SDL field stays 0. Others are stored with the width
// of their SDL field.
inline constexpr size_t kMaxHapticValues = std::size(kHapticPeriodicFields);
struct THapticValues {
  THapticValues() { values.fill(-1); }
  std::array<int32_t, kMaxHapticValues> values;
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
  int CreateConstantEffect(int kind, const THapticDirection& direction, const THapticValues& values);
  int CreatePeriodicEffect(int kind, const THapticDirection& direction, const THapticValues& values);
  int CreateRampEffect(int kind, const THapticDirection& direction, const THapticValues& values);
  int CreateLeftRightEffect(int kind, const THapticValues& values);
  int CreateConditionEffect(int kind, const THapticValues& values);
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
