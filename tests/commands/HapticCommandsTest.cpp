// The haptic commands on game controllers with recording haptic devices:
// the SDL effect records field by field, effect ids and their devices,
// unsupported kinds and names, and the rumble's magnitudes and lengths.
#include "commands/HapticCommands.h"

#include <cstring>
#include <memory>

#include "CommandTestSupport.h"

using namespace command_test;

namespace {

// Supports the effect kinds it is given; records each SDL call.
class TRecordingHaptic : public THapticDevice {
 public:
  // supported is a mask of SDL_HAPTIC_ bits that Query reports. It decides which effects the
  // controller creates on this device.
  TRecordingHaptic(unsigned int supported, int axes) : m_supported(supported), m_axes(axes) {}

  const char* GetName() override { return "Test Pad"; }
  unsigned int Query() override { return m_supported; }
  int GetAxisCount() override { return m_axes; }
  int NewEffect(SDL_HapticEffect& effect) override {
    created.push_back(effect);
    // The id is the position in created, so ids run from 0 in order of creation and a test can
    // look an effect up by its id.
    return int(created.size()) - 1;
  }
  int UpdateEffect(int effect, SDL_HapticEffect& data) override {
    // Stored as a copy, so the record stays as it was at the time of the call even if the caller
    // reuses its structure.
    updates.emplace_back(effect, data);
    return 0;
  }
  int RunEffect(int effect, uint32_t iterations) override {
    runs.emplace_back(effect, iterations);
    return 0;
  }
  int StopEffect(int effect) override {
    stops.push_back(effect);
    return 0;
  }
  int StopAll() override {
    ++stopAlls;
    return 0;
  }

  std::vector<SDL_HapticEffect> created;  // index 0: the rumble effect
  std::vector<std::pair<int, SDL_HapticEffect>> updates;
  std::vector<std::pair<int, uint32_t>> runs;
  std::vector<int> stops;
  int stopAlls = 0;

 private:
  unsigned int m_supported;
  int m_axes;
};

// Bits 0 to 10, SDL's effect kinds from SDL_HAPTIC_CONSTANT up to SDL_HAPTIC_FRICTION.
constexpr unsigned int kAllEffects = 0x7FF;

class HapticCommandsTest : public TCommandTest {
 protected:
  TRecordingHaptic* AddPad(unsigned int supported = kAllEffects, int axes = 2) {
    auto device = std::make_unique<TRecordingHaptic>(supported, axes);
    // Taken before the move empties device. The controller owns the pad from then on, so the
    // pointer may be used only while the pad stays added.
    TRecordingHaptic* raw = device.get();
    // The null first argument stands where an opened game controller would go: the tests need no
    // hardware.
    gameControl.GetGameController()->AddController(nullptr, std::move(device));
    return raw;
  }
  int IntOf(const std::string& call) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), LUA_OK) << lua_tostring(L, -1);
    // A result that is not a number reads as 0, which differs from both the ids, starting at 1,
    // and the failure value -1.
    const int value = int(lua_tointeger(L, -1));
    lua_settop(L, 0);
    return value;
  }
  bool BoolOf(const std::string& call) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), LUA_OK) << lua_tostring(L, -1);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    return value;
  }
  static SDL_HapticEffect Zeroed() {
    SDL_HapticEffect effect;
    std::memset(&effect, 0, sizeof(effect));
    return effect;
  }
  static void ExpectSame(const SDL_HapticEffect& got, const SDL_HapticEffect& want) {
    // Compares the whole union, so a field written by mistake or left unset by a command fails as
    // well as a wrong one.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof(SDL_HapticEffect)), 0) << "type " << got.type;
  }
};

TEST_F(HapticCommandsTest, LeftRightEffectIdsAndRecord) {
  // The failed call uses up no id: the first effect created below still gets 1.
  EXPECT_EQ(IntOf("createHapticEffectLeftRight('leftright', 5000, 0x3000, 0xFFFF)"), -1);  // no controller
  TRecordingHaptic* pad = AddPad();
  // Adding the pad creates this effect at once. It takes SDL id 0, so script effects start at 1 on
  // the device.
  ASSERT_EQ(pad->created.size(), 1u);  // the rumble effect: a zeroed left/right effect
  SDL_HapticEffect rumble = Zeroed();
  rumble.type = SDL_HAPTIC_LEFTRIGHT;
  ExpectSame(pad->created[0], rumble);

  EXPECT_EQ(IntOf("createHapticEffectLeftRight('leftright', 5000, 0x3000, 0xFFFF)"), 1);
  EXPECT_EQ(IntOf("createHapticEffectLeftRight('leftright', -1, -1, 7)"), 2);
  SDL_HapticEffect first = Zeroed();
  first.leftright.type = SDL_HAPTIC_LEFTRIGHT;
  first.leftright.length = 5000;
  first.leftright.large_magnitude = 0x3000;
  first.leftright.small_magnitude = 0xFFFF;
  ExpectSame(pad->created[1], first);
  // -1 leaves a field at 0: a length of -1 is no endless effect.
  SDL_HapticEffect second = Zeroed();
  // SDL_HAPTIC_INFINITY has the same 32 bits as -1, so a plain conversion of the length would have
  // made the effect endless.
  second.leftright.type = SDL_HAPTIC_LEFTRIGHT;
  second.leftright.small_magnitude = 7;
  ExpectSame(pad->created[2], second);
}

TEST_F(HapticCommandsTest, ConstantPeriodicAndRampRecords) {
  TRecordingHaptic* pad = AddPad();
  EXPECT_EQ(IntOf("createHapticEffectConstant('constant', 1000, 20, -300, 40, 50, 60, 70, 'polar', 18000, 5, 6)"),
            1);
  SDL_HapticEffect constant = Zeroed();
  // Refers into the union, so filling c fills the record that ExpectSame compares.
  SDL_HapticConstant& c = constant.constant;
  c.type = SDL_HAPTIC_CONSTANT;
  c.direction.type = SDL_HAPTIC_POLAR;
  c.direction.dir[0] = 18000;  // polar takes the first value only
  // The script gives the numbers as length, delay, level, attack length and level, fade length and
  // level; different values in each place reveal a swap.
  c.length = 1000;
  c.delay = 20;
  c.level = -300;
  c.attack_length = 40;
  c.attack_level = 50;
  c.fade_length = 60;
  c.fade_level = 70;
  ExpectSame(pad->created.back(), constant);

  EXPECT_EQ(IntOf("createHapticEffectPeriodic('triangle', 2000, 1, 100, -2000, 300, 9000, 4, 5, 6, 7, 'cartesian', "
                  "1, -1, 2)"),
            2);
  // After length and delay come period, magnitude, offset and phase, then the attack and fade
  // pairs. Cartesian is the direction that uses all three values.
  SDL_HapticEffect periodic = Zeroed();
  SDL_HapticPeriodic& p = periodic.periodic;
  p.type = SDL_HAPTIC_TRIANGLE;
  p.direction.type = SDL_HAPTIC_CARTESIAN;
  p.direction.dir[0] = 1;
  p.direction.dir[1] = -1;
  p.direction.dir[2] = 2;
  p.length = 2000;
  p.delay = 1;
  p.period = 100;
  p.magnitude = -2000;
  p.offset = 300;
  p.phase = 9000;
  p.attack_length = 4;
  p.attack_level = 5;
  p.fade_length = 6;
  p.fade_level = 7;
  ExpectSame(pad->created.back(), periodic);

  // Spherical takes two values; an unknown direction name gives type 255.
  EXPECT_EQ(IntOf("createHapticEffectRamp('ramp', 300, -1, -100, 100, -1, -1, -1, -1, 'spherical', 7, 8, 9)"), 3);
  SDL_HapticEffect ramp = Zeroed();
  SDL_HapticRamp& r = ramp.ramp;
  r.type = SDL_HAPTIC_RAMP;
  r.direction.type = SDL_HAPTIC_SPHERICAL;
  r.direction.dir[0] = 7;
  r.direction.dir[1] = 8;
  // The delay and the four attack and fade values were passed as -1 and so stay 0 in the record;
  // the third direction value, 9, is dropped.
  r.length = 300;
  r.start = -100;
  r.end = 100;
  ExpectSame(pad->created.back(), ramp);
  EXPECT_EQ(IntOf("createHapticEffectRamp('ramp', 300, -1, -1, -1, -1, -1, -1, -1, 'Polar', 7)"), 4);
  SDL_HapticEffect unknown = Zeroed();
  unknown.ramp.type = SDL_HAPTIC_RAMP;
  // Direction names are matched with their case, so 'Polar' is unknown. The effect is still
  // created, and its value 7 is not stored. SDL_HAPTIC_POLAR itself is 0, so a zero type would
  // have looked like a valid polar direction.
  unknown.ramp.direction.type = 255;
  unknown.ramp.length = 300;
  ExpectSame(pad->created.back(), unknown);
  // "none" leaves the direction zero whatever the values.
  EXPECT_EQ(IntOf("createHapticEffectConstant('constant', -1, -1, -1, -1, -1, -1, -1, 'none', 1, 2, 3)"), 5);
  // With each number given as -1, only the type is left to set.
  SDL_HapticEffect none = Zeroed();
  none.constant.type = SDL_HAPTIC_CONSTANT;
  ExpectSame(pad->created.back(), none);
}

TEST_F(HapticCommandsTest, ConditionFillsAtMostThreeAxes) {
  // The pad reports five axes, but SDL's condition record has room for three in each array;
  // filling by the reported count would write past their ends.
  TRecordingHaptic* pad = AddPad(kAllEffects, 5);
  EXPECT_EQ(IntOf("createHapticEffectCondition('damper', 100, 2, 0xFFFF, 0x8000, -5, 6, 7, -8)"), 1);
  SDL_HapticEffect condition = Zeroed();
  SDL_HapticCondition& c = condition.condition;
  c.type = SDL_HAPTIC_DAMPER;
  c.length = 100;
  c.delay = 2;
  // The command takes one value per field and repeats it for each axis.
  for (int i = 0; i < 3; ++i) {
    c.right_sat[i] = 0xFFFF;
    c.left_sat[i] = 0x8000;
    c.right_coeff[i] = -5;
    c.left_coeff[i] = 6;
    c.deadband[i] = 7;
    c.center[i] = -8;
  }
  ExpectSame(pad->created.back(), condition);
}

TEST_F(HapticCommandsTest, KindsEachCommandAccepts) {
  TRecordingHaptic* pad = AddPad();
  // The periodic command also accepts 'leftright', although SDL has a separate record for that
  // kind.
  EXPECT_EQ(IntOf("createHapticEffectPeriodic('leftright', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 'none')"), 1);
  EXPECT_EQ(pad->created.back().type, SDL_HAPTIC_LEFTRIGHT);
  EXPECT_EQ(IntOf("createHapticEffectCondition('friction', 1, 1, 1, 1, 1, 1, 1, 1)"), 2);
  EXPECT_EQ(pad->created.back().type, SDL_HAPTIC_FRICTION);

  const struct {
    const char* code;
    const char* command;
    const char* name;
  } refused[] = {
      {"createHapticEffectConstant('Constant', 1, 1, 1, 1, 1, 1, 1, 'none')", "createHapticEffectConstant",
       "Constant"},
      {"createHapticEffectConstant('sine', 1, 1, 1, 1, 1, 1, 1, 'none')", "createHapticEffectConstant", "sine"},
      {"createHapticEffectPeriodic('ramp', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 'none')", "createHapticEffectPeriodic",
       "ramp"},
      {"createHapticEffectCondition('constant', 1, 1, 1, 1, 1, 1, 1, 1)", "createHapticEffectCondition", "constant"},
      {"createHapticEffectLeftRight('sine', 1, 1, 1)", "createHapticEffectLeftRight", "sine"},
      {"createHapticEffectRamp('spring', 1, 1, 1, 1, 1, 1, 1, 1, 'none')", "createHapticEffectRamp", "spring"},
  };
  // Compared after the loop to show that a refused kind does not reach NewEffect.
  const size_t made = pad->created.size();
  // The rows cover a name in the wrong case and kinds that exist but belong to another command;
  // both give the same warning.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.code);
    TLogCapture log;
    ExpectError(r.code, std::string("test:1: Failed to execute command ") + r.command);
    EXPECT_TRUE(log.Contains(std::string("Unsupported property '") + r.name + "'.")) << log.Text();
  }
  EXPECT_EQ(pad->created.size(), made);
  // The controller's own check of the kind.
  TLogCapture log;
  // Goes past the script command, which would have refused the kind already, to reach the check
  // inside the controller.
  EXPECT_EQ(gameControl.GetGameController()->CreateRampEffect(kHapticSine, THapticDirection(), THapticValues()),
            -1);
  EXPECT_TRUE(log.Contains("Unsupported property for haptic constant effect")) << log.Text();
}

TEST_F(HapticCommandsTest, UnsupportedDevicesAreSkipped) {
  TRecordingHaptic* rumbleOnly = AddPad(SDL_HAPTIC_LEFTRIGHT);
  TRecordingHaptic* full = AddPad();
  TLogCapture log;
  // One device that can play the effect is enough for an id; the other is skipped with a warning.
  EXPECT_EQ(IntOf("createHapticEffectConstant('constant', 1, 1, 1, 1, 1, 1, 1, 'none')"), 1);
  EXPECT_TRUE(log.Contains("controller: Test Pad does not support this effect")) << log.Text();
  // Only the rumble effect made on adding the pad: the constant effect was not tried on it.
  EXPECT_EQ(rumbleOnly->created.size(), 1u);
  EXPECT_EQ(full->created.size(), 2u);
  // An effect no device supports: -1.
  gameControl.GetGameController()->RemoveController(2);
  EXPECT_EQ(IntOf("createHapticEffectConstant('constant', 1, 1, 1, 1, 1, 1, 1, 'none')"), -1);
}

TEST_F(HapticCommandsTest, StartAndStopOnTheEffectsOwnDevices) {
  EXPECT_FALSE(BoolOf("startHapticEffect(1)"));
  EXPECT_FALSE(BoolOf("stopHapticEffect(-1)"));  // no haptic controller
  TRecordingHaptic* a = AddPad();
  // The mask lacks SDL_HAPTIC_CONSTANT, so the two pads differ in the second effect created below.
  TRecordingHaptic* b = AddPad(SDL_HAPTIC_LEFTRIGHT | SDL_HAPTIC_SINE);
  // Both create the left/right effect (one id, two SDL effects); only a the
  // constant one.
  EXPECT_EQ(IntOf("createHapticEffectLeftRight('leftright', 100, 1, 1)"), 1);
  // The id is one more than the number of pairs held so far. The first effect left two pairs, one
  // for each pad, so this one gets 3 and not 2.
  EXPECT_EQ(IntOf("createHapticEffectConstant('constant', 1, 1, 1, 1, 1, 1, 1, 'none')"), 3);
  // Each pair holds the script's id and the effect's id on its device. On pad a the constant
  // effect is number 2, after the rumble and the left/right effect.
  const std::vector<std::pair<int32_t, int32_t>> pairs = {{1, 1}, {1, 1}, {3, 2}};
  EXPECT_EQ(gameControl.GetGameController()->GetEffectPairs(), pairs);

  EXPECT_TRUE(BoolOf("startHapticEffect(1)"));
  // Two pairs share id 1, yet each pad runs its effect once, for a single iteration.
  EXPECT_EQ(a->runs, (std::vector<std::pair<int, uint32_t>>{{1, 1}}));
  EXPECT_EQ(b->runs, (std::vector<std::pair<int, uint32_t>>{{1, 1}}));
  // The constant effect runs on its own device only.
  EXPECT_TRUE(BoolOf("startHapticEffect(3)"));
  EXPECT_EQ(a->runs.back(), (std::pair<int, uint32_t>{2, 1}));
  EXPECT_EQ(b->runs.size(), 1u);
  EXPECT_TRUE(BoolOf("stopHapticEffect(3)"));
  EXPECT_EQ(a->stops, (std::vector<int>{2}));
  // A stop reaches only devices that hold the effect, just like a start.
  EXPECT_TRUE(b->stops.empty());
  // -1: nothing started; for stop, everything on every device.
  EXPECT_FALSE(BoolOf("startHapticEffect(-1)"));
  EXPECT_EQ(a->runs.size(), 2u);
  EXPECT_TRUE(BoolOf("stopHapticEffect(-1)"));
  // Stopping everything is one StopAll on each pad, not a StopEffect for each id.
  EXPECT_EQ(a->stopAlls, 1);
  EXPECT_EQ(b->stopAlls, 1);
  // An id that was never given out answers false and raises no Lua error.
  EXPECT_FALSE(BoolOf("startHapticEffect(7)"));
}

TEST_F(HapticCommandsTest, Rumble) {
  EXPECT_FALSE(BoolOf("startHapticRumble(50, 50, 100)"));
  EXPECT_FALSE(BoolOf("stopHapticRumble()"));
  TRecordingHaptic* pad = AddPad();
  EXPECT_TRUE(BoolOf("startHapticRumble(100, 100, 100)"));
  // A rumble changes the effect made when the pad was added and runs it; no new effect is created.
  ASSERT_EQ(pad->updates.size(), 1u);
  EXPECT_EQ(pad->updates[0].first, 0);  // the rumble effect
  SDL_HapticEffect full = Zeroed();
  full.leftright.type = SDL_HAPTIC_LEFTRIGHT;
  full.leftright.length = 100;
  // A strength is a percentage times 650, so 100 gives 65000.
  full.leftright.large_magnitude = 65000;
  full.leftright.small_magnitude = 65000;
  ExpectSame(pad->updates[0].second, full);
  EXPECT_EQ(pad->runs, (std::vector<std::pair<int, uint32_t>>{{0, 1}}));

  EXPECT_TRUE(BoolOf("startHapticRumble(33, 0, -1)"));
  // Here -1 does mean endless, unlike in the commands that create effects, where it leaves the
  // length at 0.
  EXPECT_EQ(pad->updates[1].second.leftright.length, SDL_HAPTIC_INFINITY);
  // 33 * 650 = 21450.
  EXPECT_EQ(pad->updates[1].second.leftright.large_magnitude, 21450);
  EXPECT_EQ(pad->updates[1].second.leftright.small_magnitude, 0);
  EXPECT_TRUE(BoolOf("stopHapticRumble()"));
  // Stopping the rumble goes through StopAll, so it ends other effects running on the pad too.
  EXPECT_EQ(pad->stopAlls, 1);

  // Values just outside 0 to 100, on both sides and for both strengths; the warning tells which
  // one was wrong.
  const struct {
    const char* code;
    const char* warning;
  } refused[] = {
      {"startHapticRumble(101, 0, 100)", "Strength is out of range."},
      {"startHapticRumble(-1, 0, 100)", "Strength is out of range."},
      {"startHapticRumble(50, -1, 100)", "Small strength is out of range."},
      {"startHapticRumble(50, 101, 100)", "Small strength is out of range."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.code);
    TLogCapture log;
    ExpectError(r.code, "test:1: Failed to execute command startHapticRumble");
    EXPECT_TRUE(log.Contains(r.warning)) << log.Text();
  }
  // Still the two updates from the valid calls: the range is checked before a device is touched.
  EXPECT_EQ(pad->updates.size(), 2u);
}

}  // namespace
