// Tests of the steam and galaxy tables: without a store, on recording
// Steam and Galaxy interfaces (handles as decimal text, their parser), and
// on the game control's wrappers over the fake store libraries.
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "lua/api/LuaStoreTables.h"
#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStoreLibrary.h"

namespace lua_test {
namespace {

// Checks what the steam and galaxy tables make of the answers of store interfaces. The classes
// here give fixed answers, chosen so that a swapped argument or a lost digit shows up in Lua. The
// tests put them, or whole fake libraries, into the control's store wrappers, and the scripts
// reach them from there. The wrappers get the addresses of objects local to a test, so scripts may
// ask them only while that test's body runs. ParseSteamHandle, which turns handle text into
// numbers, is also tested alone.
class TRecordingInput : public TSteamInput {
 public:
  std::vector<std::string> calls;
  int GetConnectedControllers(uint64_t* handles) override {
    // The largest 64-bit value fits neither a signed Lua integer nor a double exactly, so only
    // decimal text can carry it to the script.
    handles[0] = 18446744073709551615ull;
    handles[1] = 7;
    return 2;
  }
  // Null for an unknown origin must reach the script as nil.
  const char* GetStringForActionOrigin(int32_t origin) override { return origin == 1 ? "A Button" : nullptr; }
  const char* GetGlyphForActionOrigin(int32_t) override { return "glyph.png"; }
  int GetDigitalActionOrigins(uint64_t c, uint64_t s, uint64_t a, int32_t* origins) override {
    // Writes the three handles down in order, so that a mix-up of controller, set and action would
    // be seen.
    calls.push_back("digital origins " + std::to_string(c) + " " + std::to_string(s) + " " + std::to_string(a));
    origins[0] = 4;
    origins[1] = 9;
    return 2;
  }
  int GetAnalogActionOrigins(uint64_t, uint64_t, uint64_t, int32_t*) override { return 0; }
  // One more than the handle given: "41" must come back as "42", which tests both the parsing and
  // the formatting.
  uint64_t GetCurrentActionSet(uint64_t controller) override { return controller + 1; }
  uint64_t GetDigitalActionHandle(const char* name) override { return std::string(name) == "jump" ? 42 : 0; }
  uint64_t GetAnalogActionHandle(const char*) override { return 43; }
  uint64_t GetActionSetHandle(const char*) override { return 44; }
  void ActivateActionSet(uint64_t controller, uint64_t actionSet) override {
    calls.push_back("activate " + std::to_string(controller) + " " + std::to_string(actionSet));
  }
  // Undoes GetControllerForGamepadIndex for small indices: 1000000000002 % 4 is 2.
  int32_t GetGamepadIndexForController(uint64_t controller) override { return (int32_t)(controller % 4); }
  // Too large for 32 bits, so a narrowed result would show. The script gets this handle as an
  // integer, not as text.
  uint64_t GetControllerForGamepadIndex(int32_t index) override { return 1000000000000ull + (uint64_t)index; }
  // The mode comes first in this struct but last in what the script receives: x, y, active, mode.
  TSteamAnalogActionData GetAnalogActionData(uint64_t, uint64_t) override { return {3, 0.5f, -0.25f, true}; }
  TSteamDigitalActionData GetDigitalActionData(uint64_t, uint64_t) override { return {true, false}; }
  TSteamMotionData GetMotionData(uint64_t) override {
    TSteamMotionData data;
    // The rotation is set but not handed on: the script gets six values, the accelerations 1 to 3
    // and then the velocities 4 to 6.
    data.rotQuatW = 1;
    data.posAccelX = 1;
    data.posAccelY = 2;
    data.posAccelZ = 3;
    data.rotVelX = 4;
    data.rotVelY = 5;
    data.rotVelZ = 6;
    return data;
  }
  bool ShowBindingPanel(uint64_t controller) override { return controller == 5; }
};

class TFixedUtils : public TSteamUtils {
 public:
  bool IsSteamRunningOnSteamDeck() override { return true; }
};

class TFixedRemotePlay : public TSteamRemotePlay {
 public:
  uint32_t sessions = 1;
  uint32_t GetSessionCount() override { return sessions; }
  uint32_t GetSessionID(int index) override { return 100u + (uint32_t)index; }
  // Session 100 is the one at index 0, so the answer 3 shows that the first session was asked
  // about.
  int32_t GetSessionClientFormFactor(uint32_t session) override { return session == 100 ? 3 : -1; }
};

class TFixedApps : public TSteamApps {
 public:
  const char* GetCurrentGameLanguage() override { return "german"; }
};

class TFixedUser : public TSteamUser {
 public:
  uint64_t GetSteamID() override { return 76561197960287930ull; }
};

class TFixedGalaxyApps : public TGalaxyApps {
 public:
  // Starts at 99 so that the 0 found later must come from a call.
  uint64_t askedProduct = 99;
  const char* GetCurrentGameLanguage(uint64_t product) override {
    askedProduct = product;
    return "french";
  }
};

class StoreTables : public TSystemLuaTest {
 protected:
  // The store wrappers of the game control.
  TGameClientSDK& sdk = *control->GetGameClientSDK();
};

// With the control's wrappers (no store loaded), then without a game control.
TEST_F(StoreTables, WithoutStoreNothingAnswers) {
  // The order matters: DeleteControl can't be undone within the test, so the round with the
  // control comes first.
  for (bool withControl : {true, false}) {
    if (!withControl) DeleteControl();
    // select('#', ...) == 0 means that no value at all is returned, which is stricter than nil.
    // Writes to the steam table are dropped without an error.
    Expect(R"(
      assert(steam.isSteamDeck() == false and steam.getFormFactor() == false)
      assert(steam.userID == nil and select('#', steam.getControllers()) == 0)
      assert(select('#', steam.getCurrentGameLanguage()) == 0)
      assert(select('#', steam.getControllerForGamepadIndex()) == 0)
      assert(select('#', galaxy.getCurrentGameLanguage()) == 0)
      assert(type(steam.getControllers) == "function" and type(steam.__index) == "function")
      steam.foo = 1
      assert(steam.foo == nil and rawget(steam, "foo") == nil)
    )");
  }
  // A call without results becomes nil inside an expression, so taking its length raises.
  ExpectError("local n = #steam.getControllers()", "attempt to get length");
}

TEST_F(StoreTables, SteamInputWithHandlesAsText) {
  TRecordingInput input;
  TFixedUtils utils;
  TFixedRemotePlay remotePlay;
  TFixedApps apps;
  TFixedUser user;
  sdk.GetSteam().SetInterfaces({&utils, &remotePlay, &input, &apps, &user});
  // Handles are accepted as text or as numbers, as the 6 and the integer pad show.
  Expect(R"(
    local pads = steam.getControllers()
    assert(#pads == 2 and pads[1] == "18446744073709551615" and pads[2] == "7")
    steam.activateActionSet("12a", "5")
    steam.activateActionSet(string.rep("9", 20), 6)
    assert(steam.getCurrentActionSet("41") == "42")
    assert(steam.getDigitalActionHandle("jump") == "42" and steam.getActionSetHandle("menu") == "44")
    local origins = steam.getDigitalActionOrigins("1", "2", "3")
    assert(#origins == 2 and origins[1] == 4 and origins[2] == 9)
    assert(steam.getStringForActionOrigin(1) == "A Button" and steam.getStringForActionOrigin(2) == nil)
    assert(steam.getGlyphForActionOrigin(2) == "glyph.png")
    local pad = steam.getControllerForGamepadIndex(2)
    assert(math.type(pad) == "integer" and pad == 1000000000002)
    assert(steam.getGamepadIndexForController(pad) == 2)
    local x, y, active, mode = steam.getAnalogActionData("1", "2")
    assert(x == 0.5 and y == -0.25 and active == true and mode == 3)
    local state, on = steam.getDigitalActionData("1", "2")
    assert(state == true and on == false)
    assert(select('#', steam.getMotionData("1")) == 6)
    local ax, ay, az, vx, vy, vz = steam.getMotionData("1")
    assert(ax == 1 and az == 3 and vz == 6)
    assert(steam.showBindingPanel("5") == true and steam.showBindingPanel("6") == false)
    assert(steam.isSteamDeck() == true and steam.getFormFactor() == 3)
    assert(steam.getCurrentGameLanguage() == "german" and steam.userID == "76561197960287930")
  )");
  // "12a" is no number and becomes 0. Twenty nines wrap modulo 2^64: 99999999999999999999 - 5 x
  // 18446744073709551616 = 7766279631452241919.
  const std::vector<std::string> calls = {"activate 0 5", "activate 7766279631452241919 6", "digital origins 1 2 3"};
  EXPECT_EQ(input.calls, calls);
  ExpectError("steam.getStringForActionOrigin('x')", "number expected");
  // Without a session the form factor is false, not a number.
  remotePlay.sessions = 0;
  Expect("assert(steam.getFormFactor() == false)");
}

TEST_F(StoreTables, GalaxyLanguageOfTheGame) {
  TFixedGalaxyApps apps;
  sdk.GetGalaxy().SetApps(&apps);
  // Unlike the steam table, the galaxy table keeps what a script writes into it.
  Expect(R"(
    assert(galaxy.getCurrentGameLanguage() == "french")
    galaxy.note = 1
    assert(rawget(galaxy, "note") == 1)
  )");
  // The script names no product, and the table asks for product 0.
  EXPECT_EQ(apps.askedProduct, 0u);
}

// The wrappers loaded from the fake libraries: the tables reach the
// libraries' interfaces through the control's store wrappers.
TEST_F(StoreTables, OnTheStoreLibrariesTheTablesAskThem) {
  TFakeSteamAndGalaxy stores(FAKE_STEAM_LIBRARY, FAKE_GALAXY_LIBRARY);
  TFakeSteamState* steamState = stores.steam;
  TFakeGalaxyState* galaxyState = stores.galaxy;
  // Must stop the test here, since both states are dereferenced below.
  ASSERT_TRUE(steamState != nullptr && galaxyState != nullptr);
  galaxyState->language = "polish";
  stores.LoadInto(sdk);
  ASSERT_TRUE(sdk.GetSteam().IsActive());
  // Forgets the calls made while loading, so the log holds only what the script causes.
  steamState->log.calls.clear();
  Expect(R"(
    assert(steam.isSteamDeck() == true and steam.getCurrentGameLanguage() == "german")
    assert(steam.userID == "76561197960287930")
    local pads = steam.getControllers()
    assert(#pads == 1 and pads[1] == "7")
    steam.activateActionSet("7", "13")
    assert(galaxy.getCurrentGameLanguage() == "polish")
  )");
  // The handles left the script as text and arrive at the library as the numbers 7 and 13.
  EXPECT_TRUE(steamState->log.Has("Input.ActivateActionSet 7 13")) << ::testing::PrintToString(steamState->log.calls);
  EXPECT_TRUE(galaxyState->log.Has("Apps.GetCurrentGameLanguage 0"));
}

// Needs no Lua state or game control. One character that isn't a digit, even a sign or a leading
// space, makes the whole handle 0; "12a" doesn't yield 12. 2^64 also gives 0, but by wrapping, and
// the row of nines tells wrapping from refusal.
TEST(SteamHandle, DigitsWrapAndAnythingElseIsZero) {
  struct TCase {
    const char* text;
    uint64_t handle;
  } cases[] = {
      {"", 0}, {"0", 0}, {"12", 12}, {"12a", 0}, {"-1", 0}, {" 5", 0}, {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", 0}, {"99999999999999999999", 7766279631452241919ull},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseSteamHandle(c.text), c.handle) << c.text;
}

}  // namespace
}  // namespace lua_test
