// What the Direct3D back ends share: the fatal device-error hook and the
// tokens they take from the game's window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "graphicslib/FatalDeviceError.h"
#include "graphicslib/platform/NativeWindow.h"
#include "support/FatalDeviceErrorRecorder.h"

namespace {

// Exercises two small contracts that can be checked without drawing anything. The error reports go
// to a recorder in the first test, which therefore outlives both calls, and to the default path in
// the second. The token test starts with plain null and index inputs, then needs SDL video and a
// hidden window, which it releases in reverse order.
TEST(FatalDeviceErrorTest, TheHookShowsThenExitsWith255) {
  TFatalDeviceErrorRecorder recorder;
  ReportFatalDeviceError(u"DXGI_ERROR_DEVICE_HUNG", u"DX11 Device lost.");
  ReportFatalDeviceError(u"", u"DX Error x in 3 result: 1");
  ASSERT_EQ(recorder.Reports().size(), 2u);
  EXPECT_EQ(recorder.Reports()[0].caption, "DXGI_ERROR_DEVICE_HUNG");
  EXPECT_EQ(recorder.Reports()[0].text, "DX11 Device lost.");
  EXPECT_EQ(recorder.Reports()[0].exitCode, 255);
  EXPECT_EQ(recorder.Reports()[1].caption, "");
  EXPECT_EQ(recorder.Reports()[1].exitCode, kFatalDeviceErrorExitCode);
}

TEST(FatalDeviceErrorTest, WithoutAHookTheProcessEndsWith255) {
  // EXPECT_EXIT runs the call in a child process and matches its stderr, so the exit does not end
  // the test run itself.
  EXPECT_EXIT(ReportFatalDeviceError(u"caption", u"text"), ::testing::ExitedWithCode(255), "caption: text");
}

TEST(NativeWindowTest, TokensOfTheWindowAndItsDisplay) {
  EXPECT_EQ(GetNativeWindowToken(nullptr), nullptr);
  EXPECT_EQ(GetWindowDisplayToken(nullptr), nullptr);
  EXPECT_EQ(DisplayToken(-1), nullptr);
  // Display 0 must differ from "no display", so a token cannot be the bare index cast to a
  // pointer.
  EXPECT_NE(DisplayToken(0), nullptr);
  EXPECT_NE(DisplayToken(0), DisplayToken(1));

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("tokens", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // The offscreen driver names no system window: the SDL window stands in.
  const TNativeWindowToken token = GetNativeWindowToken(window);
  EXPECT_NE(token, nullptr);
  SDL_SysWMinfo info;
  // SDL reads the version in the struct to decide how to fill it, so it must be set before the
  // query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) { EXPECT_EQ(token, window); }
  EXPECT_EQ(GetWindowDisplayToken(window), DisplayToken(SDL_GetWindowDisplayIndex(window)));
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
