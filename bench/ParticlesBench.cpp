// TParticles::Draw of 10000 live particles (the four 36-byte vertices of
// every particle written, then ten batches of 1000 uploaded and drawn
// through the particle shader) against a bare OpenGL loop that uploads the
// same vertex bytes, ready made, in the same ten batches with the same
// program. The goal: Draw at most 1.5 times the baseline's time. Runs on
// SDL's offscreen driver (Mesa llvmpipe) unless SDL_VIDEODRIVER names
// another.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GLBenchSupport.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "render/TRenderer.h"
#include "support/ScopedClock.h"

namespace {

constexpr int kSide = 256;
constexpr int kParticles = 10000;
// Must divide kParticles evenly: the baseline uploads a full kBatch in each pass, so a shorter
// last batch would read past the end of the vertices.
constexpr int kBatch = 1000;

// The particle shader's stages, as the built-in one computes them.
const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "attribute vec4 color;\n"
    "attribute vec2 center;\n"
    "attribute float rotation;\n"
    "attribute float scale;\n"
    "uniform mat4 mvp_mat;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "  vec2 d = (position - center) * scale;\n"
    "  float c = cos(rotation);\n"
    "  float s = sin(rotation);\n"
    "  v_uv = uv;\n"
    "  v_color = color / 255.0;\n"
    "  gl_Position = mvp_mat * vec4(vec2(c * d.x + s * d.y, -s * d.x + c * d.y) + center, 0.0, 1.0);\n"
    "}\n";
const char* const kFragment =
    "uniform sampler2D texel;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = texture2D(texel, v_uv) * v_color; }\n";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Holds the scene both benchmarks draw. The constructor fills the particle system, copies its
// particles into ready-made vertices, then makes the GL objects of the bare loop. Returning early
// from any step leaves ready false, which the benchmarks check before they touch the rest.
struct TParticlesBench {
  TParticlesBench() {
    if (!gl.ready) return;
    TGraphicsSubSystem* device = gl.device.get();

    // 10000 small particles on a box, alive for good.
    system = std::make_unique<TParticles>();
    system->m_maximum = kParticles;
    system->m_creationRate = kParticles;
    system->m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
    // 4 x 4 texels of four bytes, all 255: sampling gives 1.0 in each channel, so the vertex
    // colour passes through the shader unchanged.
    const std::vector<uint8_t> white(size_t(4) * 4 * 4, 255);
    TTexture* texture = device->CreateTexture();
    texture->Create(TTextureFlags::None, 4, 4, 4);
    texture->Upload(0, 0, 4, 4, white.data());
    system->SetCustomTexture(texture);
    auto* emitter = new BoxEmitter();
    emitter->m_centerX = kSide / 2;
    emitter->m_centerY = kSide / 2;
    emitter->m_sizeX = kSide;
    emitter->m_sizeY = kSide;
    emitter->m_duration = 1000;
    emitter->m_life.SetFromList({0, 1e6f, 0, 1e6f});
    emitter->m_size.SetFromList({0, 3, 0, 3});
    emitter->m_sizeOverLife.SetFromList({0, 1});
    emitter->m_visibility.SetFromList({0, 0.5f, 0, 0.5f});
    emitter->m_visibilityOverLife.SetFromList({0, 1});
    emitter->m_rotation.SetFromList({0, 0, 0, 6.28f});
    emitter->m_numberOfEmitted.SetFromList({0, float(kParticles)});
    system->SetEmitter(emitter);
    clock.Advance(17);
    system->Update();
    // The first Update has emitted the whole population, so emission drops to zero before the
    // second one. The count must then be exactly kParticles, or the two benchmarks would not draw
    // the same amount.
    emitter->m_numberOfEmitted.SetFromList({0, 0});
    clock.Advance(17);
    system->Update();
    if (system->GetAliveCount() != kParticles) return;

    // The same vertex bytes, ready made for the bare loop.
    for (const TParticle& p : system->GetParticles()) {
      // Alpha is scaled to 256 rather than 255 so that the shift by 8 keeps full colour: 255 * 256
      // >> 8 is 255. At alpha 0.5, a is 128 and a red of 255 becomes 127. The alpha byte itself is
      // capped at 255, since 256 << 24 would overflow to 0.
      const int a = std::min(256, int(p.alpha * 256));
      uint32_t colour = (uint32_t(p.red) * a >> 8) | (uint32_t(p.green) * a >> 8) << 8 |
                        (uint32_t(p.blue) * a >> 8) << 16 | uint32_t(std::min(a, 255)) << 24;
      float colourFloat;
      // The four colour bytes travel in one float slot with their bits unchanged, which keeps a
      // vertex at nine floats, or 36 bytes.
      std::memcpy(&colourFloat, &colour, 4);
      const float h = p.size / 2;
      // Corners run around the quad, so the indices 0 1 2 and 0 2 3 split it along one diagonal. A
      // particle at (100, 50) of size 3 starts at (98.5, 48.5) and has its third corner at (101.5,
      // 51.5).
      const float corners[4][4] = {{p.x - h, p.y - h, 0, 0}, {p.x + h, p.y - h, 1, 0}, {p.x + h, p.y + h, 1, 1},
                                   {p.x - h, p.y + h, 0, 1}};
      for (const auto& c : corners) {
        vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], colourFloat, p.x, p.y, p.rotation, p.scale});
      }
    }

    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    const char* names[6] = {"position", "uv", "color", "center", "rotation", "scale"};
    // Locations take effect at the next link, so they are bound before glLinkProgram. The order of
    // names must match the sizes and offsets arrays of the baseline loop.
    for (GLuint i = 0; i < 6; ++i) glBindAttribLocation(program, i, names[i]);
    glLinkProgram(program);
    buffers.resize(TParticles::kRingBuffers);
    glGenBuffers(GLsizei(buffers.size()), buffers.data());
    std::vector<uint32_t> indices;
    for (uint32_t q = 0; q < uint32_t(kBatch); ++q) {
      // Quad 1 gives 4 5 6 4 6 7. Indices for one batch are enough, because each batch is uploaded
      // to the start of its own buffer and counts from vertex 0 again.
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(4 * q + k);
    }
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    ready = true;
  }
  ~TParticlesBench() { system.reset(); }

  // Declaration order matters: clock and gl are built before the constructor body uses them,
  // renderer is read from gl, and both outlive system on destruction.
  TScopedClock clock{1000};  // the systems' frame time, moved by hand
  corv_bench::TGLBench gl{kSide};
  TRenderer* renderer = gl.renderer.get();
  std::unique_ptr<TParticles> system;
  std::vector<float> vertices;
  GLuint program = 0;
  std::vector<GLuint> buffers;
  GLuint indexBuffer = 0;
  bool ready = false;
};

TParticlesBench& Bench(benchmark::State& state) {
  // Built on the first call and shared by both benchmarks. A failed build is not retried, and the
  // caller has to return when ready is false.
  static TParticlesBench bench;
  if (!bench.ready) state.SkipWithError("no OpenGL context or particles");
  return bench;
}

void BM_ParticlesDraw_10000(benchmark::State& state) {
  TParticlesBench& b = Bench(state);
  if (!b.ready) return;
  const TMatrix3 identity;
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    b.system->Draw(identity, 1.0f);
    // GL may only queue the draws; waiting here puts their execution inside the measured time, as
    // the baseline does too.
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesDraw_10000)->Unit(benchmark::kMillisecond);

void BM_ParticlesDraw_Baseline_BareGLTenBatches(benchmark::State& state) {
  TParticlesBench& b = Bench(state);
  if (!b.ready) return;
  TMatrix4 projection;
  MakeOrthoMatrix(0, kSide, kSide, 0, projection);
  size_t next = 0;
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    glUseProgram(b.program);
    glUniformMatrix4fv(glGetUniformLocation(b.program, "mvp_mat"), 1, GL_FALSE, projection.m);
    glUniform1i(glGetUniformLocation(b.program, "texel"), 0);
    b.system->GetCustomTexture()->Bind(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
    // The colours are already multiplied by alpha, so the source factor is one; a destination
    // factor of one adds them to the picture.
    glBlendFunc(GL_ONE, GL_ONE);
    for (int first = 0; first < kParticles; first += kBatch) {
      glBindBuffer(GL_ARRAY_BUFFER, b.buffers[next]);
      next = (next + 1) % b.buffers.size();
      // The size is in bytes but the offset is in floats: batch 1 starts at float 36000, which is
      // byte 144000, exactly one batch further.
      glBufferData(GL_ARRAY_BUFFER, kBatch * 144, b.vertices.data() + size_t(first) * 36, GL_STREAM_DRAW);
      const int sizes[6] = {2, 2, 4, 2, 1, 1};
      const int offsets[6] = {0, 8, 16, 20, 28, 32};
      for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        // An attribute pointer refers to the array buffer bound at the time of the call, so all
        // six are set again after each bind. Colour is left unnormalised, 0 to 255, because the
        // vertex shader divides by 255.
        glVertexAttribPointer(i, sizes[i], i == 2 ? GL_UNSIGNED_BYTE : GL_FLOAT, GL_FALSE, 36,
                              reinterpret_cast<const void*>(intptr_t(offsets[i])));
      }
      glDrawElements(GL_TRIANGLES, kBatch * 6, GL_UNSIGNED_INT, nullptr);
    }
    // Ends the additive blending so that it does not carry over into later drawing.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesDraw_Baseline_BareGLTenBatches)->Unit(benchmark::kMillisecond);

}  // namespace
