// The renderer's two hot paths against bare OpenGL loops doing the same work,
// in the same run: 2000 sprites a frame through TRenderer::DrawTexture (one
// upload and one draw per quad) against a loop of glBufferData and
// glDrawElements per quad, and 2000 glyph quads in one batch against one
// upload and one draw of the same vertices. The goals: each renderer
// benchmark at least 0.8 times as fast as its baseline (time at most 1.25
// times). Runs on SDL's offscreen driver (Mesa llvmpipe) unless
// SDL_VIDEODRIVER names another.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "GLBenchSupport.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "render/TRenderer.h"

namespace {

// Times 2000 textured quads a frame, as separate draws and as one batch, through the renderer and
// through plain OpenGL calls. A single bench object, made on first use, holds the context and the
// GL objects and is shared by the four benchmarks, so the bare frames have to set up their own
// state each time. QuadVertices supplies the same positions to both sides, and glFinish closes
// each frame so that the drawing itself is timed, not just the queuing of commands.
constexpr int kSide = 256;
constexpr int kQuads = 2000;
constexpr int kRing = 500;

const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 mvp_mat;\n"
    "varying vec2 v_uv;\n"
    "void main() { v_uv = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n";
const char* const kFragment =
    "uniform vec4 color;\n"
    "uniform sampler2D texel;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = texture2D(texel, v_uv) * color; }\n";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// The quad i of a frame: a 16-pixel sprite somewhere in the target.
void QuadVertices(int i, float* v) {
  // Both remainders stay within 0 to 239, so a 16-pixel quad ends at 255 at most, inside the
  // target. For i = 10, x = 370 % 240 = 130 and y = 530 % 240 = 50.
  const float x = float((i * 37) % (kSide - 16));
  const float y = float((i * 53) % (kSide - 16));
  // Four corners in order round the quad, each as x, y, u, v. That makes 16 bytes a vertex with
  // the texture coordinates at byte 8, the stride and offset the bare loops pass to
  // glVertexAttribPointer.
  const float q[16] = {x, y, 0, 0, x + 16, y, 1, 0, x + 16, y + 16, 1, 1, x, y + 16, 0, 1};
  for (int k = 0; k < 16; ++k) v[k] = q[k];
}

// One window, context, device and renderer for the whole run, and the bare
// loop's own program, buffers and texture.
struct TRendererBench {
  TRendererBench() {
    if (!gl.ready) return;
    const std::vector<uint8_t> pixels(size_t(64) * 64 * 4, 200);
    if (!renderer->CreateTextureFromPixels(sprite, pixels.data(), 64, 64, 4, 256, true)) return;

    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    // Attribute locations take effect at linking, so both bindings must come before glLinkProgram;
    // the bare loops rely on position at 0 and uv at 1.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "uv");
    glLinkProgram(program);
    colourAt = glGetUniformLocation(program, "color");
    ring.resize(kRing);
    glGenBuffers(kRing, ring.data());
    glGenBuffers(1, &batchBuffer);
    std::vector<uint32_t> indices;
    for (uint32_t q = 0; q < uint32_t(kQuads); ++q) {
      // Two triangles a quad, sharing corners 0 and 2; quad 1 gets 4, 5, 6, 4, 6, 7. The per-quad
      // loop draws with just the first six indices, the batch loop with the whole 12,000.
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(4 * q + k);
    }
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps, so without this line
    // the texture would be incomplete and its pixels would not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Set last, so an early return above leaves it false and the benchmarks skip.
    ready = true;
  }
  ~TRendererBench() {
    // The body runs before the members are destroyed, so the renderer that gl owns still exists
    // here.
    if (renderer != nullptr && sprite != nullptr) renderer->DestroyTexture(sprite);
  }

  // The bare loops draw into the renderer's target with its blend.
  void BeginBareFrame() {
    renderer->BeginFrame(false, 0);
    // The glUniform calls below act on the program in use, so this must precede them. The renderer
    // draws in the same context, hence the fresh binding of program, texture and index buffer each
    // frame.
    glUseProgram(program);
    TMatrix4 projection;
    MakeOrthoMatrix(0, kSide, kSide, 0, projection);
    glUniformMatrix4fv(glGetUniformLocation(program, "mvp_mat"), 1, GL_FALSE, projection.m);
    glUniform1i(glGetUniformLocation(program, "texel"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
  }

  corv_bench::TGLBench gl{kSide};
  // Borrowed from gl, which must stay declared above it for this initialiser to work.
  TRenderer* renderer = gl.renderer.get();
  TRenderTexture* sprite = nullptr;
  GLuint program = 0;
  GLint colourAt = -1;
  std::vector<GLuint> ring;
  GLuint batchBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint texture = 0;
  bool ready = false;
};

TRendererBench& Bench(benchmark::State& state) {
  static TRendererBench bench;
  if (!bench.ready) state.SkipWithError("no OpenGL context");
  return bench;
}

void BM_DrawTexture_2000Sprites(benchmark::State& state) {
  TRendererBench& b = Bench(state);
  if (!b.ready) return;
  const TMatrix3 identity;
  const uint8_t colour[4] = {255, 255, 255, 255};
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    for (int i = 0; i < kQuads; ++i) {
      float v[16];
      QuadVertices(i, v);
      b.renderer->DrawTexture(b.sprite, identity, TRect(0, 0, 64, 64), TRectF(v[0], v[1], 16, 16), 1.0f, colour,
                              nullptr, TDrawFlags::None);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DrawTexture_2000Sprites)->Unit(benchmark::kMillisecond);

void BM_DrawTexture_Baseline_BareGLUploadAndDrawPerQuad(benchmark::State& state) {
  TRendererBench& b = Bench(state);
  if (!b.ready) return;
  size_t next = 0;
  for (auto _ : state) {
    b.BeginBareFrame();
    for (int i = 0; i < kQuads; ++i) {
      float v[16];
      QuadVertices(i, v);
      glUniform4f(b.colourAt, 1, 1, 1, 1);
      glBindBuffer(GL_ARRAY_BUFFER, b.ring[next]);
      // 2000 quads over 500 buffers use each buffer four times a frame, and as 2000 is a multiple
      // of 500, every frame starts at the same one.
      next = (next + 1) % b.ring.size();
      glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
      // An attribute pointer records the buffer bound at that moment, so both must be set again
      // after each change of buffer.
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_DrawTexture_Baseline_BareGLUploadAndDrawPerQuad)->Unit(benchmark::kMillisecond);

void BM_GlyphBatch_2000Quads(benchmark::State& state) {
  TRendererBench& b = Bench(state);
  if (!b.ready) return;
  const TMatrix3 identity;
  const uint8_t colour[4] = {255, 255, 255, 255};
  TShader* text = b.renderer->GetShader(TRendererShader::Text);
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    b.renderer->BeginBatch();
    for (int i = 0; i < kQuads; ++i) {
      float v[16];
      QuadVertices(i, v);
      // The source cell cycles through four 16-pixel columns of the sprite: i = 6 takes x = 32.
      b.renderer->DrawTexture(b.sprite, identity, TRect((i % 4) * 16, 0, 16, 16), TRectF(v[0], v[1], 16, 16), 1.0f,
                              colour, text, TDrawFlags::None);
    }
    b.renderer->EndBatch();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GlyphBatch_2000Quads)->Unit(benchmark::kMillisecond);

void BM_GlyphBatch_Baseline_BareGLSingleUpload(benchmark::State& state) {
  TRendererBench& b = Bench(state);
  if (!b.ready) return;
  std::vector<float> vertices(size_t(kQuads) * 16);
  for (auto _ : state) {
    b.BeginBareFrame();
    // The same per-glyph work: the quad's corners and texture coordinates.
    for (int i = 0; i < kQuads; ++i) {
      float* v = &vertices[size_t(i) * 16];
      QuadVertices(i, v);
      const float s0 = float((i % 4) * 16) / 64.0f;
      // QuadVertices wrote texture coordinates of 0 and 1; these lines narrow them to one cell a
      // quarter of the texture wide and high. For i = 6, s0 = 32 / 64 = 0.5 and the right edge is
      // 0.75. The top corners keep the 0 they already have in v[3] and v[7].
      v[2] = v[14] = s0;
      v[6] = v[10] = s0 + 0.25f;
      v[11] = v[15] = 0.25f;
    }
    glUniform4f(b.colourAt, 1, 1, 1, 1);
    glBindBuffer(GL_ARRAY_BUFFER, b.batchBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_INT, nullptr);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_GlyphBatch_Baseline_BareGLSingleUpload)->Unit(benchmark::kMillisecond);

}  // namespace
