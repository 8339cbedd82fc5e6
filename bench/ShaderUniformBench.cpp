// Setting shader uniforms by name through GLShader (the program made current
// when needed, the location from the name cache) against the baseline of
// glUniform* at a location known beforehand, in the same run. The goal is a
// ratio of at most 1.3. Runs on SDL's offscreen driver (Mesa llvmpipe) unless
// SDL_VIDEODRIVER names another.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/subsystemGL/GLShader.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

namespace {

const char* const kVertex =
    "attribute vec2 position;\n"
    "uniform mat4 mvp_mat;\n"
    "uniform float depth;\n"
    "void main() { gl_Position = mvp_mat * vec4(position, depth, 1.0); }\n";
const char* const kFragment =
    "uniform vec4 color;\n"
    "uniform float progress;\n"
    "void main() { gl_FragColor = color * progress; }\n";

// One window, device (with its context) and program for the whole run.
struct TGLBench {
  TGLBench() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    g_window = window;
    device.reset(MakeGraphicsDevice(TDeviceKind::OpenGL, window));
    if (device == nullptr) return;
    gGraphicsSubSystem = device.get();
    if (!device->InitDevice()) return;
    // The baseline calls GL through GLEW, which the device does not use.
    glewInit();
    shader = std::make_unique<GLShader>();
    ready = shader->CompileSource(kFragment, kVertex, nullptr, nullptr);
  }
  ~TGLBench() {
    shader.reset();
    device.reset();  // and its context, before the window
    gGraphicsSubSystem = nullptr;
    g_window = nullptr;
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<TGraphicsSubSystem> device;
  std::unique_ptr<GLShader> shader;
  bool ready = false;
};

TGLBench& Bench(benchmark::State& state) {
  static TGLBench bench;
  if (!bench.ready) state.SkipWithError("no OpenGL context");
  return bench;
}

void BM_SetFloat_ByName(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  float v = 0;
  for (auto _ : state) gl.shader->SetFloat("progress", v += 1);
}
BENCHMARK(BM_SetFloat_ByName);

void BM_SetFloat_Baseline_glUniform1fAtLocation(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  gl.shader->Bind();
  const GLint location = glGetUniformLocation(GLuint(gl.shader->ProgramName()), "progress");
  float v = 0;
  for (auto _ : state) glUniform1f(location, v += 1);
}
BENCHMARK(BM_SetFloat_Baseline_glUniform1fAtLocation);

void BM_SetVec4_ByName(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  float v = 0;
  for (auto _ : state) {
    v += 1;
    gl.shader->SetVec4("color", v, 0.5f, 0.25f, 1);
  }
}
BENCHMARK(BM_SetVec4_ByName);

void BM_SetVec4_Baseline_glUniform4fAtLocation(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  gl.shader->Bind();
  const GLint location = glGetUniformLocation(GLuint(gl.shader->ProgramName()), "color");
  float v = 0;
  for (auto _ : state) {
    v += 1;
    glUniform4f(location, v, 0.5f, 0.25f, 1);
  }
}
BENCHMARK(BM_SetVec4_Baseline_glUniform4fAtLocation);

void BM_SetMat4_ByName(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  TMatrix4 m;
  for (auto _ : state) {
    m.m[12] += 1;
    gl.shader->SetMat4("mvp_mat", m);
  }
}
BENCHMARK(BM_SetMat4_ByName);

void BM_SetMat4_Baseline_glUniformMatrix4fvAtLocation(benchmark::State& state) {
  TGLBench& gl = Bench(state);
  if (!gl.ready) return;
  gl.shader->Bind();
  const GLint location = glGetUniformLocation(GLuint(gl.shader->ProgramName()), "mvp_mat");
  TMatrix4 m;
  for (auto _ : state) {
    m.m[12] += 1;
    glUniformMatrix4fv(location, 1, GL_FALSE, m.m);
  }
}
BENCHMARK(BM_SetMat4_Baseline_glUniformMatrix4fvAtLocation);

}  // namespace
