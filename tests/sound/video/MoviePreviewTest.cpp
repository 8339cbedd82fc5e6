// The stand-alone preview of the movie player: its window on SDL's offscreen
// driver (OpenGL through EGL on Mesa) with a device and renderer of its own,
// and its refusal while a game's renderer runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/LogCapture.h"

namespace {

TEST(MoviePreviewTest, OpensItsWindowOnceAndClosesIt) {
  ASSERT_TRUE(TMoviePlayer::OpenPreviewWindow()) << SDL_GetError();
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Corvantine Studio - simple preview player");
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(width, 854);
  EXPECT_EQ(height, 510);
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL, 0u);
  // Its device and renderer are the process's while it is open; the device
  // was made for its window and started on its own context.
  EXPECT_EQ(g_window, window);
  ASSERT_NE(g_renderer, nullptr);
  auto* device = dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Window(), window);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), device->Context());
  {
    TLogCapture log;
    EXPECT_FALSE(TMoviePlayer::OpenPreviewWindow());
    EXPECT_TRUE(log.Contains("problem to create SDL window - already exists")) << log.Text();
  }
  TMoviePlayer::ClosePreviewWindow();
  EXPECT_EQ(g_renderer, nullptr);
  EXPECT_EQ(gGraphicsSubSystem, nullptr);
  EXPECT_EQ(g_window, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// A game's renderer and device stay as they are: no window, no second
// start of the renderer, no SDL started; closing then changes nothing either.
TEST(MoviePreviewTest, WhileAGamesRendererRunsItRefusesAndChangesNothing) {
  TGraphicsSubSystemRecording device;
  TRendererOptions options;
  options.ownsDevice = false;
  TRenderer renderer(options);
  gGraphicsSubSystem = &device;
  g_renderer = &renderer;
  {
    TLogCapture log;
    EXPECT_FALSE(TMoviePlayer::OpenPreviewWindow());
    EXPECT_TRUE(log.Contains("problem to create SDL window - a game's renderer is running")) << log.Text();
  }
  TMoviePlayer::ClosePreviewWindow();
  EXPECT_EQ(g_renderer, &renderer);
  EXPECT_EQ(gGraphicsSubSystem, &device);
  EXPECT_EQ(g_window, nullptr);
  EXPECT_TRUE(device.Calls().empty()) << "the game's device was not started again";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  g_renderer = nullptr;
  gGraphicsSubSystem = nullptr;
}

}  // namespace
