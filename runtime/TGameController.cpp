// The game controllers: opening and closing them, their haptic effects,
// rumble and stick values.
#include "runtime/TGameController.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <variant>

#include "base/Log.h"
#include "base/NumberCast.h"

// [SECTION] Open controllers
// [SECTION] Effect records
// [SECTION] Effects and rumble
// [SECTION] Sticks

TPoint g_virtualMouseDelta;
// The mouse delta and the walk stick live outside the class, so every controller feeds the same
// two values and the last write counts.
TWalkStick g_walkStick;

// ---------------------------------------------------------------------------
// [SECTION] Open controllers

TGameController::~TGameController() {
  // The haptic device goes first because it was opened from the controller that is closed next.
  // Entries listed without an SDL handle have nothing to close.
  for (TController& entry : m_controllers) {
    entry.haptic.reset();
    if (entry.controller != nullptr) SDL_GameControllerClose(entry.controller);
  }
}

// The entry gets its own running number besides SDL's instance id. Effect pairs name a controller
// by this number, not by position, because the list shifts when an entry is erased.
int TGameController::ListController(SDL_GameController* controller, int instanceId,
                                    std::unique_ptr<THapticDevice> haptic) {
  TController entry;
  entry.number = m_nextNumber++;
  entry.instanceId = instanceId;
  entry.controller = controller;
  entry.haptic = std::move(haptic);
  if (entry.haptic) {
    // An empty left/right effect reserves a slot on the device; Rumble later rewrites it instead
    // of creating an effect per call. If the device refuses it, the slot is -1 and the rumble
    // methods pass this controller over.
    SDL_HapticEffect rumble;
    std::memset(&rumble, 0, sizeof(rumble));
    rumble.type = SDL_HAPTIC_LEFTRIGHT;
    entry.rumbleEffect = entry.haptic->NewEffect(rumble);
  }
  m_controllers.push_back(std::move(entry));
  // The entry has been moved from, so the number is read from the stored one.
  return m_controllers.back().number;
}

// Returns the list number, which RemoveController takes; the overload with a device index returns
// the instance id, which CloseController takes. Without a handle the instance id stays -1.
int TGameController::AddController(SDL_GameController* controller, std::unique_ptr<THapticDevice> haptic) {
  int instanceId = -1;
  if (controller != nullptr) instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  return ListController(controller, instanceId, std::move(haptic));
}

namespace {

WString ControllerName(SDL_GameController* controller) {
  const char* name = controller != nullptr ? SDL_GameControllerName(controller) : nullptr;
  return Utf8StdStringToWString(name != nullptr ? name : "");
}

}  // namespace

// Returns the instance id, or -1 when the device is no game controller or does not open. A device
// that is already listed gives its id again and adds no second entry.
int TGameController::AddController(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) != SDL_TRUE) return -1;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return -1;
  const int instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (const TController& entry : m_controllers) {
    // SDL counts the opens of one device: the second is given back.
    if (entry.controller != nullptr && entry.instanceId == instanceId) {
      SDL_GameControllerClose(controller);
      return instanceId;
    }
  }
  LOG_INF(u"Added controller: %s", ControllerName(controller));
  std::unique_ptr<THapticDevice> haptic = OpenControllerHaptic(controller);
  if (haptic) {
    LOG_INF(u"Haptic Effects: %d", haptic->GetEffectCapacity());
    LOG_INF(u"Haptic Query: %d", int(haptic->Query()));
  }
  ListController(controller, instanceId, std::move(haptic));
  return instanceId;
}

// An entry without a handle is skipped, so an id of -1 cannot match one. Effect pairs of the
// closed controller stay in the list; their number finds no controller any more and they are
// passed over.
void TGameController::CloseController(int instanceId) {
  for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
    if (it->controller == nullptr || it->instanceId != instanceId) continue;
    it->haptic.reset();
    // The name is read from the open handle, so it is logged before the close.
    LOG_INF(u"Closed controller: %s", ControllerName(it->controller));
    SDL_GameControllerClose(it->controller);
    // Erasing invalidates the iterator, hence the return straight after it.
    m_controllers.erase(it);
    return;
  }
}

// Null handles are included, so the positions match those of GetInstanceIds.
std::vector<SDL_GameController*> TGameController::GetOpenControllers() const {
  std::vector<SDL_GameController*> handles;
  for (const TController& entry : m_controllers) handles.push_back(entry.controller);
  return handles;
}

std::vector<int> TGameController::GetInstanceIds() const {
  std::vector<int> ids;
  for (const TController& entry : m_controllers) ids.push_back(entry.instanceId);
  return ids;
}

// Goes by list number and makes no SDL close call for the handle, unlike CloseController. An
// unknown number changes nothing.
void TGameController::RemoveController(int number) {
  for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
    if (it->number == number) {
      m_controllers.erase(it);
      return;
    }
  }
}

// The pointer leads into the vector and holds only until a controller is added or removed.
TGameController::TController* TGameController::FindController(int number) {
  for (TController& controller : m_controllers) {
    if (controller.number == number) return &controller;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] Effect records

namespace {

// -1 is "not given": the field keeps its zero.
void StoreU16(Uint16& field, int32_t value) {
  // A value beyond 16 bits wraps when narrowed: 70000 is stored as 4464.
  if (value != -1) field = Uint16(value);
}
void StoreS16(Sint16& field, int32_t value) {
  if (value != -1) field = Sint16(value);
}
void StoreU32(Uint32& field, int32_t value) {
  if (value != -1) field = Uint32(value);
}

// Expects a zeroed record. With no direction given the type stays 0, which is SDL's polar type,
// with angle 0.
void SetDirection(SDL_HapticDirection& out, const THapticDirection& direction) {
  switch (direction.kind) {
    case kHapticDirectionNone: break;
    case kHapticDirectionPolar:
      out.type = SDL_HAPTIC_POLAR;
      out.dir[0] = direction.dir[0];
      break;
    case kHapticDirectionCartesian:
      out.type = SDL_HAPTIC_CARTESIAN;
      for (int i = 0; i < 3; ++i) out.dir[i] = direction.dir[i];
      break;
    case kHapticDirectionSpherical:
      out.type = SDL_HAPTIC_SPHERICAL;
      out.dir[0] = direction.dir[0];
      out.dir[1] = direction.dir[1];
      break;
    // 255 fits the 8-bit type field but is none of SDL's direction types.
    default: out.type = 255; break;
  }
}

bool AcceptKind(int kind, int first, int last) {
  if (kind >= first && kind <= last) return true;
  LOG_WARN(u"Unsupported property for haptic constant effect");
  return false;
}

// The kind is the bit position of SDL's type flag: kind 3 gives 8. Callers check the range with
// AcceptKind first.
Uint16 TypeFlag(int kind) { return Uint16(1u << kind); }

// Each value of the family's table into its SDL field; an axis field into
// its first `axes` entries.
template <class Sdl, size_t N>
void StoreFields(Sdl& record, const THapticField<Sdl> (&fields)[N], const THapticValues& values, int axes) {
  using Field = THapticField<Sdl>;
  // The loop reads one value per table entry, so a longer table would read past the value array.
  static_assert(N <= kMaxHapticValues);
  for (size_t i = 0; i < N; ++i) {
    const int32_t value = values.values[i];
    // The table entry holds a pointer to a member, and its type selects the width and sign of the
    // store at compile time. Values are matched to fields by position alone, so table order and
    // value order must agree.
    std::visit(
        [&](auto member) {
          using Member = decltype(member);
          if constexpr (std::is_same_v<Member, typename Field::U16>) {
            StoreU16(record.*member, value);
          } else if constexpr (std::is_same_v<Member, typename Field::S16>) {
            StoreS16(record.*member, value);
          } else if constexpr (std::is_same_v<Member, typename Field::U32>) {
            StoreU32(record.*member, value);
          } else if constexpr (std::is_same_v<Member, typename Field::U16Axes>) {
            // Every axis gets the same value; with 0 axes nothing is stored.
            for (int a = 0; a < axes; ++a) StoreU16((record.*member)[a], value);
          } else {
            for (int a = 0; a < axes; ++a) StoreS16((record.*member)[a], value);
          }
        },
        fields[i].field);
  }
}

// The whole union is cleared, because the store helpers leave a field untouched when its value is
// not given.
SDL_HapticEffect ZeroedEffect() {
  SDL_HapticEffect effect;
  std::memset(&effect, 0, sizeof(effect));
  return effect;
}

}  // namespace

// The pattern of all the creators: check the kind, fill a zeroed record, then hand it to
// CreateEffect, which returns the id or -1.
int TGameController::CreateConstantEffect(int kind, const THapticDirection& direction, const THapticValues& values) {
  if (!AcceptKind(kind, kHapticConstant, kHapticConstant)) return -1;
  SDL_HapticEffect effect = ZeroedEffect();
  SDL_HapticConstant& c = effect.constant;
  c.type = TypeFlag(kind);
  SetDirection(c.direction, direction);
  StoreFields(c, kHapticConstantFields, values, 0);
  return CreateEffect(kind, effect);
}

// A "leftright" periodic effect fills the periodic record under the
// left/right type flag.
int TGameController::CreatePeriodicEffect(int kind, const THapticDirection& direction, const THapticValues& values) {
  if (!AcceptKind(kind, kHapticSine, kHapticSawtoothDown)) return -1;
  SDL_HapticEffect effect = ZeroedEffect();
  SDL_HapticPeriodic& p = effect.periodic;
  p.type = TypeFlag(kind);
  SetDirection(p.direction, direction);
  StoreFields(p, kHapticPeriodicFields, values, 0);
  return CreateEffect(kind, effect);
}

int TGameController::CreateRampEffect(int kind, const THapticDirection& direction, const THapticValues& values) {
  if (!AcceptKind(kind, kHapticRamp, kHapticRamp)) return -1;
  SDL_HapticEffect effect = ZeroedEffect();
  SDL_HapticRamp& r = effect.ramp;
  r.type = TypeFlag(kind);
  SetDirection(r.direction, direction);
  StoreFields(r, kHapticRampFields, values, 0);
  return CreateEffect(kind, effect);
}

int TGameController::CreateLeftRightEffect(int kind, const THapticValues& values) {
  if (!AcceptKind(kind, kHapticLeftRight, kHapticLeftRight)) return -1;
  SDL_HapticEffect effect = ZeroedEffect();
  SDL_HapticLeftRight& l = effect.leftright;
  l.type = SDL_HAPTIC_LEFTRIGHT;
  StoreFields(l, kHapticLeftRightFields, values, 0);
  return CreateEffect(kind, effect);
}

int TGameController::CreateConditionEffect(int kind, const THapticValues& values) {
  if (!AcceptKind(kind, kHapticSpring, kHapticFriction)) return -1;
  SDL_HapticEffect effect = ZeroedEffect();
  SDL_HapticCondition& c = effect.condition;
  c.type = TypeFlag(kind);
  // The axis values for every axis of every haptic controller.
  int axes = 0;
  for (const TController& controller : m_controllers) {
    // SDL's condition record has room for three axes, so devices with 2 and 6 axes give 3. Without
    // a haptic controller the count stays 0.
    if (controller.haptic) axes = std::max(axes, std::min(controller.haptic->GetAxisCount(), 3));
  }
  StoreFields(c, kHapticConditionFields, values, axes);
  return CreateEffect(kind, effect);
}

// ---------------------------------------------------------------------------
// [SECTION] Effects and rumble

int TGameController::CreateEffect(int kind, SDL_HapticEffect& effect) {
  // One id covers the effect on all devices, with one pair per device that took it. Ids follow the
  // pair count, so they can skip: if two controllers take the first effect (id 1), the next id is
  // 3.
  const int32_t id = int32_t(m_effects.size()) + 1;
  int32_t result = -1;
  // A kind outside 0 to 15 gives no flag, which every device then fails; the check also keeps the
  // shift in range.
  const unsigned int flag = (kind >= 0 && kind < 16) ? 1u << kind : 0u;
  for (TController& controller : m_controllers) {
    if (!controller.haptic) continue;
    if ((controller.haptic->Query() & flag) == 0) {
      LOG_WARN(u"controller: %s does not support this effect", Utf8StdStringToWString(controller.haptic->GetName()));
      continue;
    }
    const int index = controller.haptic->NewEffect(effect);
    // A device that refuses the effect does not stop the others; the result is -1 only if none
    // took it.
    if (index == -1) continue;
    m_effects.push_back(TEffectPair{id, index, controller.number});
    result = id;
  }
  return result;
}

// Plays the effect once on each device that holds it. True means at least one device started it;
// an unknown id gives false.
bool TGameController::StartEffect(int id) {
  bool started = false;
  for (const TEffectPair& pair : m_effects) {
    if (pair.id != id) continue;
    TController* controller = FindController(pair.controller);
    if (controller == nullptr || !controller->haptic) continue;
    if (controller->haptic->RunEffect(pair.sdlIndex, 1) == 0) started = true;
  }
  return started;
}

bool TGameController::StopEffect(int id) {
  bool stopped = false;
  for (const TEffectPair& pair : m_effects) {
    if (pair.id != id) continue;
    TController* controller = FindController(pair.controller);
    if (controller == nullptr || !controller->haptic) continue;
    if (controller->haptic->StopEffect(pair.sdlIndex) == 0) stopped = true;
  }
  return stopped;
}

// The result tells whether there was a haptic device, not whether the stop succeeded. Rumble stops
// too.
bool TGameController::StopAllEffects() {
  bool any = false;
  for (TController& controller : m_controllers) {
    if (!controller.haptic) continue;
    controller.haptic->StopAll();
    any = true;
  }
  return any;
}

namespace {

Uint16 RumbleMagnitude(float strength) {
  const int32_t value = SaturatingFloatToInt(double(strength * 65000.0f));
  // Clamped before narrowing: strength 0.5 gives 32500, while 1.1 gives 71500 and is held at 65535
  // instead of wrapping to 5964. Negative strengths give 0.
  return Uint16(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

}  // namespace

bool TGameController::Rumble(float strength, float smallStrength, int32_t length) {
  bool served = false;
  for (TController& controller : m_controllers) {
    if (!controller.haptic || controller.rumbleEffect == -1) continue;
    SDL_HapticEffect effect = ZeroedEffect();
    effect.leftright.type = SDL_HAPTIC_LEFTRIGHT;
    effect.leftright.length = Uint32(length);  // -1 is SDL_HAPTIC_INFINITY
    effect.leftright.large_magnitude = RumbleMagnitude(strength);
    effect.leftright.small_magnitude = RumbleMagnitude(smallStrength);
    // The new strengths must be in the slot before it is run. Neither result is checked, so true
    // means only that a controller with a rumble slot was there.
    controller.haptic->UpdateEffect(controller.rumbleEffect, effect);
    controller.haptic->RunEffect(controller.rumbleEffect, 1);
    served = true;
  }
  return served;
}

bool TGameController::StopRumble() {
  bool served = false;
  for (TController& controller : m_controllers) {
    if (!controller.haptic || controller.rumbleEffect == -1) continue;
    // This stops everything on the device, including effects begun with StartEffect.
    controller.haptic->StopAll();
    served = true;
  }
  return served;
}

// An effect held by two devices appears twice with the same id.
std::vector<std::pair<int32_t, int32_t>> TGameController::GetEffectPairs() const {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const TEffectPair& pair : m_effects) pairs.emplace_back(pair.id, pair.sdlIndex);
  return pairs;
}

// ---------------------------------------------------------------------------
// [SECTION] Sticks

namespace {

int32_t ClampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

// Computed in 64 bits: the extreme axis and threshold values neither
// overflow nor trap.
int32_t AxisMouseSpeed(int32_t value, int32_t threshold, int32_t acceleration) {
  // The threshold itself still counts as rest. Widening first matters because the absolute value
  // of INT32_MIN does not fit 32 bits.
  if (std::llabs(int64_t(value)) <= int64_t(threshold)) return 0;
  const int64_t divisor = int64_t(threshold) - int64_t(acceleration);
  if (divisor == 0) return 0;
  // The division drops the fraction: value 20500, threshold 8000 and acceleration 7000 give 20500
  // / 1000 = 20. INT32_MIN divided by -1 is one above the 32-bit maximum and is clamped.
  return ClampToInt32(int64_t(value) / divisor);
}

}  // namespace

void TGameController::SetAxisMouseMove(const TPoint& axis, int32_t threshold, int32_t acceleration) {
  g_virtualMouseDelta.x = AxisMouseSpeed(axis.x, threshold, acceleration);
  g_virtualMouseDelta.y = AxisMouseSpeed(axis.y, threshold, acceleration);
}

// Keeps the raw axis value beyond the threshold and 0 within it, and raises the released flag when
// the last deflected axis comes to rest.
void TGameController::SetAxisCharacterMove(const TPoint& axis, int32_t threshold) {
  TPoint& walk = g_walkStick.vector;
  if (std::llabs(int64_t(axis.x)) > int64_t(threshold)) {
    walk.x = axis.x;
  } else {
    if (walk.x != 0 && walk.y == 0) g_walkStick.released = true;
    walk.x = 0;
  }
  if (std::llabs(int64_t(axis.y)) > int64_t(threshold)) {
    walk.y = axis.y;
  } else {
    // This test sees the x just updated above. If (9000, 9000) drops to rest in one call, the x
    // step raises no flag because y is still set; it clears x, and this step then raises it.
    if (walk.y != 0 && walk.x == 0) g_walkStick.released = true;
    walk.y = 0;
  }
}

const TPoint& TGameController::GetMouseSpeed() const { return g_virtualMouseDelta; }
const TPoint& TGameController::GetWalkValues() const { return g_walkStick.vector; }
bool TGameController::IsWalkStopRequested() const { return g_walkStick.released; }
// The flag stays up until this call; moving the stick again does not lower it.
void TGameController::ClearWalkStop() { g_walkStick.released = false; }
