// The baseline of the frame pacing benchmark (FramePacingBench): the least a
// program does to show the demo hall's pictures frame after frame. SDL2 and
// OpenGL through GLEW, a 640 x 480 window with the player's pixel format,
// textures of the hall's sprite sizes (background, fireplace, box, key,
// clock, the Butler, the hero, the light map, the verb bar, the cursor) drawn
// one quad each, and the embers' count of small quads in one batch; frames
// paced to the display's refresh (60 Hz when SDL does not know it) by a
// sleep for what is left of each interval, as the player paces where the
// swap does not wait; each frame is flushed before its swap, as a window's
// swap does. It prints "First frame shown" after its first frame,
// and at SIGTERM "Shown N frames in M msec" and ends.
#include <GL/glew.h>
#include <SDL.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "graphicslib/subsystemGL/GLWindowAttributes.h"

namespace {

volatile sig_atomic_t g_quit = 0;
void OnTerm(int) { g_quit = 1; }

struct TSprite {
  int x, y, width, height;
  bool multiply;  // the light map
};

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The hall as the demo shows it (demo/art/*.svg sizes).
const TSprite kSprites[] = {
    {0, 0, 640, 480, false},   // hall
    {232, 190, 170, 130, false},  // fireplace
    {420, 176, 28, 28, false},    // box
    {300, 360, 48, 24, false},    // key
    {90, 120, 60, 130, false},    // clock
    {470, 250, 66, 150, false},   // the Butler
    {300, 280, 64, 144, false},   // the hero
    {0, 0, 640, 480, true},       // light map
    {0, 424, 640, 56, false},     // verb bar
    {320, 240, 32, 32, false},    // cursor
};
// The embers alive at a time (about 36 a second living 0.9 to 1.5 s).
constexpr int kEmbers = 45;
constexpr int kEmberSide = 16;

const char* kVertex = R"(#version 110
attribute vec2 position;
attribute vec2 uv;
varying vec2 v_uv;
void main() {
  v_uv = uv;
  gl_Position = vec4(position.x / 320.0 - 1.0, 1.0 - position.y / 240.0, 0.0, 1.0);
})";
const char* kFragment = R"(#version 110
uniform sampler2D picture;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(picture, v_uv); })";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

GLuint Texture(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed) & 0xFFFFFFu);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return name;
}

// Four floats a vertex (position, uv), two triangles a quad.
void AddQuad(std::vector<float>& v, float x, float y, float w, float h) {
  const float q[6][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1},
                         {x, y, 0, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
  for (const auto& corner : q) v.insert(v.end(), corner, corner + 4);
}

int RefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  return SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

}  // namespace

int main(int, char**) {
  signal(SIGTERM, OnTerm);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "PacedSprites: %s\n", SDL_GetError());
    return 1;
  }
  SetGLWindowAttributes();
  SDL_Window* window = SDL_CreateWindow("Paced sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  const GLenum glew = context != nullptr ? glewInit() : GLEW_ERROR_NO_GL_VERSION;
  if (context == nullptr || (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY)) {
    std::fprintf(stderr, "PacedSprites: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  const GLuint program = glCreateProgram();
  glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
  glBindAttribLocation(program, 0, "position");
  glBindAttribLocation(program, 1, "uv");
  glLinkProgram(program);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "picture"), 0);
  GLuint vertexArray = 0;
  glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  std::vector<GLuint> textures;
  uint32_t seed = 1;
  for (const TSprite& s : kSprites) textures.push_back(Texture(s.width, s.height, seed++));
  const GLuint ember = Texture(kEmberSide, kEmberSide, seed);
  glEnable(GL_BLEND);
  glViewport(0, 0, kWidth, kHeight);

  const uint64_t intervalUs = 1000000u / static_cast<uint64_t>(RefreshHz(window));
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  auto nowUs = [&] { return SDL_GetPerformanceCounter() * 1000000u / frequency; };
  uint64_t deadline = 0;
  uint64_t firstUs = 0;
  uint32_t frames = 0;
  std::vector<float> vertices;
  while (g_quit == 0) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) g_quit = 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (size_t i = 0; i < std::size(kSprites); ++i) {
      const TSprite& s = kSprites[i];
      if (s.multiply) {
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
      } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      vertices.clear();
      AddQuad(vertices, float(s.x), float(s.y), float(s.width), float(s.height));
      glBindTexture(GL_TEXTURE_2D, textures[i]);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    // The embers rise over the fire, one batch of quads, added.
    vertices.clear();
    for (int e = 0; e < kEmbers; ++e) {
      const float rise = float((frames * 2 + e * 37) % 120);
      AddQuad(vertices, 290.0f + float((e * 13) % 56), 284.0f - rise, kEmberSide, kEmberSide);
    }
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, ember);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    glDrawArrays(GL_TRIANGLES, 0, kEmbers * 6);
    // A frame is shown when it is drawn: a window's swap flushes it, but the
    // swap of the offscreen driver's surface (an EGL pbuffer) does nothing,
    // and llvmpipe would then draw dozens of frames at a time when its queue
    // fills, each tile staying in the cache for all of them. The player's
    // frame, drawn into its render target and then composed onto the
    // window, is drawn every frame whatever the swap does.
    glFlush();
    SDL_GL_SwapWindow(window);
    if (frames++ == 0) {
      firstUs = nowUs();
      std::printf("First frame shown %u msec after the start\n", static_cast<unsigned>(SDL_GetTicks()));
      std::fflush(stdout);
    }
    // Paced from frame to frame: what is left of the interval is slept,
    // and a frame a whole interval late starts the count afresh.
    const uint64_t now = nowUs();
    if (deadline == 0 || now > deadline + intervalUs) deadline = now;
    if (deadline > now) SDL_Delay(static_cast<uint32_t>((deadline - now + 500) / 1000));
    deadline += intervalUs;
  }
  std::printf("Shown %u frames in %u msec\n", frames, static_cast<unsigned>((nowUs() - firstUs) / 1000));
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
