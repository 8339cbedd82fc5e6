// The game controllers: SDL virtual game controllers opened and closed by
// device index and instance id (headless, without haptics), their arrival
// through the main loop's events, the rumble and the effect support of a fake
// haptic device, and the cursor stick's steps.
#include "runtime/TGameController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entry/MainLoop.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

namespace {

// Supports the effect kinds given; records the rumble updates and runs.
class TFakeHaptic : public THapticDevice {
 public:
  // The argument is a mask of SDL_HAPTIC_ bits, which Query returns unchanged.
  explicit TFakeHaptic(unsigned int supported) : m_supported(supported) {}
  const char* GetName() override { return "Fake Pad"; }
  unsigned int Query() override { return m_supported; }
  int GetAxisCount() override { return 2; }
  // Effect ids count up from 0 for each device, so an id seen in an update can be matched with the
  // one that was run.
  int NewEffect(SDL_HapticEffect&) override { return m_next++; }
  int UpdateEffect(int effect, SDL_HapticEffect& data) override {
    // The effect is copied, because the caller's structure may be gone when the test reads it.
    updates.emplace_back(effect, data);
    return 0;
  }
  int RunEffect(int effect, uint32_t) override {
    runs.push_back(effect);
    return 0;
  }
  int StopEffect(int) override { return 0; }
  int StopAll() override { return 0; }

  std::vector<std::pair<int, SDL_HapticEffect>> updates;
  std::vector<int> runs;

 private:
  unsigned int m_supported;
  int m_next = 0;
};

// SDL's controller subsystem is started once for the whole suite, as a virtual device can be
// attached only while it runs. The tests keep their TGameController as a local, so it is destroyed
// before TearDown detaches the device.
class TGameControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  void TearDown() override {
    if (m_virtual >= 0) SDL_JoystickDetachVirtual(m_virtual);
  }
  // A virtual game controller; its device index.
  int AttachVirtual() {
    // The device has every standard axis and button and no hats.
    m_virtual = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(m_virtual, 0) << SDL_GetError();
    return m_virtual;
  }
  // -1 means nothing is attached, and TearDown then has nothing to detach.
  int m_virtual = -1;
};

TEST_F(TGameControllerTest, AVirtualControllerOpensOnceAndCloses) {
  const int device = AttachVirtual();
  TGameController controllers;
  TLogCapture log;
  // AddController takes a device index and returns an instance id; closing goes by the instance
  // id, so the two must not be mixed up.
  const int id = controllers.AddController(device);
  ASSERT_GE(id, 0);
  EXPECT_EQ(controllers.AddController(device), id) << "the second open gives the known id";
  EXPECT_EQ(controllers.GetInstanceIds(), std::vector<int>{id});
  EXPECT_NE(log.Text().find("Added controller: Virtual Controller"), std::string::npos) << log.Text();
  // An unknown id is ignored and the open controller stays.
  controllers.CloseController(id + 100);  // never opened
  EXPECT_EQ(controllers.GetControllerCount(), 1);
  controllers.CloseController(id);
  EXPECT_EQ(controllers.GetControllerCount(), 0);
  EXPECT_NE(log.Text().find("Closed controller: Virtual Controller"), std::string::npos) << log.Text();
  EXPECT_EQ(controllers.AddController(SDL_NumJoysticks() + 5), -1) << "no such device";
}

// The main loop opens an arriving controller and hands its instance id on
// as kind 7.
class TConnectionRecorder : public TInputReceiver {
 public:
  void KeyEventHandler(TKeyKind kind, const WString&, int, uint16_t modifiers, bool, int) override {
    kinds.push_back(kind);
    // For a connection the instance id arrives in the modifiers argument, which is why that one is
    // recorded.
    ids.push_back(modifiers);
  }
  int AddController(int deviceIndex) override { return controllers.AddController(deviceIndex); }
  void CloseController(int instanceId) override { controllers.CloseController(instanceId); }
  TGameController controllers;
  std::vector<TKeyKind> kinds;
  std::vector<int> ids;

 private:
  // Declared last, so the receiver is installed once the members above exist and is the first
  // member to be destroyed.
  TScopedHooks m_installed{&SetInputReceiver, this};
};

TEST_F(TGameControllerTest, AnArrivingControllerReachesTheKeyHandlerWithItsInstanceId) {
  TConnectionRecorder recorder;
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // In an added event SDL puts the device index in this field, not the instance id that the
  // handler is to receive.
  added.cdevice.which = AttachVirtual();
  // The event is handed over directly, without passing through SDL's queue.
  HandleMainLoopEvent(added);
  ASSERT_EQ(recorder.kinds, std::vector<TKeyKind>{TKeyKind::ControllerConnected});
  ASSERT_EQ(recorder.controllers.GetInstanceIds().size(), 1u);
  EXPECT_EQ(recorder.ids[0], recorder.controllers.GetInstanceIds()[0]);
}

TEST(TGameControllerHaptics, RumbleMagnitudesAndUnsupportedEffects) {
  TGameController controllers;
  auto rumbling = std::make_unique<TFakeHaptic>(SDL_HAPTIC_LEFTRIGHT);
  // The controllers take ownership on the next line, so this plain pointer is kept to read the
  // records and is valid only while they hold the device.
  TFakeHaptic* pad = rumbling.get();
  controllers.AddController(nullptr, std::move(rumbling));
  controllers.AddController(nullptr, std::make_unique<TFakeHaptic>(SDL_HAPTIC_LEFTRIGHT));
  ASSERT_TRUE(controllers.Rumble(1.0f, 0.5f, 1000));
  ASSERT_EQ(pad->updates.size(), 1u);
  const SDL_HapticLeftRight& rumble = pad->updates[0].second.leftright;
  // Strengths from 0 to 1 scale to 65000, which fits SDL's 16-bit magnitude: 1.0 gives 65000 and
  // 0.5 gives 32500.
  EXPECT_EQ(rumble.large_magnitude, 65000);
  EXPECT_EQ(rumble.small_magnitude, 32500);
  EXPECT_EQ(rumble.length, 1000u);
  // The effect that was run must be the same one that was just updated.
  EXPECT_EQ(pad->runs, std::vector<int>{pad->updates[0].first});

  TLogCapture log;
  SDL_HapticEffect sine{};
  sine.type = SDL_HAPTIC_SINE;
  // Neither device offers sine, so no effect id comes back and each of the two logs its own
  // warning.
  EXPECT_EQ(controllers.CreateEffect(kHapticSine, sine), -1);
  const std::string text = log.Text();
  size_t warnings = 0;
  for (size_t at = text.find("does not support this effect"); at != std::string::npos;
       at = text.find("does not support this effect", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 2u) << text;
}

TEST(TGameControllerSticks, TheCursorStickStepsByThresholdAndAcceleration) {
  TGameController controllers;
  // The x step of 16 agrees with 16000 / (8000 - 7000), while y = 7999 falls one short of the 8000
  // threshold and gives 0.
  controllers.SetAxisMouseMove(TPoint(16000, 7999), 8000, 7000);
  EXPECT_EQ(controllers.GetMouseSpeed(), TPoint(16, 0));
  EXPECT_EQ(g_virtualMouseDelta, TPoint(16, 0)) << "the main loop moves the mouse by it";
  // Both axes are beyond 8000 in size here, so the zero step comes from the equal values and not
  // from the threshold.
  controllers.SetAxisMouseMove(TPoint(16000, -9000), 8000, 8000);
  EXPECT_EQ(controllers.GetMouseSpeed(), TPoint(0, 0)) << "equal values give no step";
  controllers.SetAxisCharacterMove(TPoint(5000, 6000), 1000);
  // x falls back to 0 while y is still held at 6000, which counts as a change of direction and not
  // as a stop.
  controllers.SetAxisCharacterMove(TPoint(0, 6000), 1000);
  EXPECT_FALSE(controllers.IsWalkStopRequested());
  // Only with both axes at rest is the stick taken as released.
  controllers.SetAxisCharacterMove(TPoint(0, 0), 1000);
  EXPECT_TRUE(g_walkStick.released) << "the diagonal stick is let go";
  EXPECT_EQ(g_walkStick.vector, TPoint(0, 0));
  controllers.ClearWalkStop();
}

}  // namespace
