// The stand-alone preview of the movie player: its window on SDL's offscreen
// driver (OpenGL through EGL on Mesa).
#include <gtest/gtest.h>

#include <SDL.h>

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
  {
    TLogCapture log;
    EXPECT_FALSE(TMoviePlayer::OpenPreviewWindow());
    EXPECT_TRUE(log.Contains("problem to create SDL window - already exists")) << log.Text();
  }
  TMoviePlayer::ClosePreviewWindow();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
