// Particle systems: the record store with its reuse of dead records, the
// emission count, the colour and picture of new particles, the drawing
// through the particle shader in batches of 1000 and the Lua text form.
//
// [SECTION] Clock and shared drawing resources
// [SECTION] Life of a system
// [SECTION] Update
// [SECTION] Draw
// [SECTION] Lua text
#include "render/TParticles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/Clock.h"
#include "base/NumberCast.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "render/ParticleCurve.h"
#include "render/ParticleEmitters.h"
#include "render/ScreenPicture.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Clock and shared drawing resources
// ---------------------------------------------------------------------------

namespace {

// A step in 60ths of a second.
constexpr float kSixtieth = 0.016666668f;

// Particle systems step on frame time, in 32-bit milliseconds.
uint32_t ParticleTicks() { return static_cast<uint32_t>(FrameMs()); }

// Made by the first Draw, shared by every system.
struct TParticleDrawing {
  TShader* shader = nullptr;
  TBuffer* ring[TParticles::kRingBuffers] = {};
  int position = 0;
  bool made = false;
};

TParticleDrawing g_drawing;

}  // namespace

void ReleaseParticleDrawing() {
  delete g_drawing.shader;
  for (TBuffer*& buffer : g_drawing.ring) {
    delete buffer;
    buffer = nullptr;
  }
  g_drawing = TParticleDrawing();
}

// ---------------------------------------------------------------------------
// [SECTION] Life of a system
// ---------------------------------------------------------------------------

TParticles::TParticles() : m_lastTick(ParticleTicks()) {
  if (TScreenPictureFactory factory = GetScreenPictureFactory()) m_atlasPicture = factory();
}

TParticles::~TParticles() {
  delete m_atlasPicture;
  delete m_emitter;
  delete m_customTexture;
}

void TParticles::SetEmitter(Emitter* emitter) {
  if (emitter == m_emitter) return;
  delete m_emitter;
  m_emitter = emitter;
}

void TParticles::SetCustomTexture(TTexture* texture) {
  if (texture == m_customTexture) return;
  delete m_customTexture;
  m_customTexture = texture;
}

// ---------------------------------------------------------------------------
// [SECTION] Update
// ---------------------------------------------------------------------------

namespace {

// A random hue at full saturation and value.
void RandomHue(TParticle& p) {
  const float r = ParticleRandom(1.0f);
  float hue = float(r * 255.0f) * 1.4117647f;
  if (hue == 360.0f) hue = 0.0f;
  const float h = hue / 60.0f;
  const int i = int(std::floor(h));
  const float f = h - float(i);
  float rgb[3] = {1, 0, 1 - f};
  switch (i) {
    case 0: rgb[0] = 1, rgb[1] = f, rgb[2] = 0; break;
    case 1: rgb[0] = 1 - f, rgb[1] = 1, rgb[2] = 0; break;
    case 2: rgb[0] = 0, rgb[1] = 1, rgb[2] = f; break;
    case 3: rgb[0] = 0, rgb[1] = 1 - f, rgb[2] = 1; break;
    case 4: rgb[0] = f, rgb[1] = 0, rgb[2] = 1; break;
    default: break;
  }
  p.red = uint8_t(rgb[0] * 255.0f);
  p.green = uint8_t(rgb[1] * 255.0f);
  p.blue = uint8_t(rgb[2] * 255.0f);
}

}  // namespace

void TParticles::Spawn(TParticle& particle) {
  m_emitter->SpawnParticle(particle);
  // Quads are placed on whole pixels plus a half.
  particle.x += 0.5f;
  particle.y += 0.5f;
}

void TParticles::WarmUp(int steps) {
  constexpr uint32_t kWarmUpStepMs = 16;
  for (int i = 0; i < steps; ++i) {
    m_lastTick = ParticleTicks() - kWarmUpStepMs;
    Update();
  }
}

void TParticles::Update() {
  const uint32_t now = ParticleTicks();
  // Unsigned: the tick's wrap-around still gives the time between; a clock
  // that went back gives a large step, which the cap takes down.
  const float dt = std::min(float(now - m_lastTick) / 1000.0f, kMaxStep);
  m_lastTick = now;
  if (m_emitter == nullptr) return;
  const float rate = dt / kSixtieth;

  m_emitter->Advance(dt);
  Emitter& emitter = *m_emitter;
  emitter.m_emissionAccumulator += emitter.m_numberOfEmitted.Evaluate(emitter.m_time) * rate;
  const int32_t count = SaturatingFloatToInt(emitter.m_emissionAccumulator);
  emitter.m_emissionAccumulator -= float(count);

  int32_t spawned = 0;
  const uint64_t pictures = std::max<uint64_t>(1, m_images.size());
  for (TParticle& p : m_particles) {
    if (p.age == -1.0f || p.age >= p.life) {
      // A dead record is freed first, so it makes room for its own reuse:
      // at the maximum the dying records are reborn instead of new records
      // being appended while freed ones stay unused.
      if (p.age != -1.0f) {
        p.age = -1.0f;
        --m_alive;
      }
      if (spawned < count && m_alive < m_maximum) {
        ++m_alive;
        ++spawned;
        Spawn(p);
      }
      continue;
    }
    emitter.UpdateParticle(p, dt, rate);
    if (!m_randomPicture && double(p.age - p.pictureTime) > m_pictureStepTime) {
      p.pictureTime = p.age;
      p.picture = (p.picture + 1) % pictures;
    }
  }
  while (spawned < m_creationRate && spawned < count && m_alive < m_maximum) {
    m_particles.emplace_back();
    TParticle& p = m_particles.back();
    RandomHue(p);
    p.alpha = 0;
    Spawn(p);
    if (m_randomPicture) {
      p.picture = uint64_t(SaturatingFloatToInt((float(m_images.size()) - 0.001f) * ParticleRandom(1.0f)));
    }
    ++m_alive;
    ++spawned;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Draw
// ---------------------------------------------------------------------------

namespace {

constexpr int kFloatsPerParticle = 4 * TParticles::kVertexBytes / 4;

// The colour bytes of one particle: A = alpha x 256 x the draw's alpha, in
// 0..256, scales the channels; the alpha byte is A, at most 255.
uint32_t ParticleColour(const TParticle& p, float drawAlpha) {
  const int32_t a = std::clamp(SaturatingFloatToInt(double(p.alpha) * 256.0 * double(drawAlpha)), 0, 256);
  const uint32_t red = uint32_t(p.red) * uint32_t(a) >> 8;
  const uint32_t green = uint32_t(p.green) * uint32_t(a) >> 8;
  const uint32_t blue = uint32_t(p.blue) * uint32_t(a) >> 8;
  return red | green << 8 | blue << 16 | uint32_t(std::min(a, 255)) << 24;
}

void PutVertex(float* v, float x, float y, float u, float t, uint32_t colour, const TParticle& p) {
  v[0] = x;
  v[1] = y;
  v[2] = u;
  v[3] = t;
  std::memcpy(&v[4], &colour, sizeof(colour));
  v[5] = p.x;
  v[6] = p.y;
  v[7] = p.rotation;
  v[8] = p.scale;
}

bool MakeDrawing() {
  if (!g_drawing.made) {
    for (TBuffer*& buffer : g_drawing.ring) {
      buffer = gGraphicsSubSystem->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now,
                                                TParticles::kParticlesPerDraw * 4 * TParticles::kVertexBytes);
    }
    g_drawing.shader = gGraphicsSubSystem->CreateShader();
    g_drawing.made = true;
  }
  // A failed load is tried again on the next draw.
  if (!g_drawing.shader->IsValid()) g_drawing.shader->LoadFile("particleHaduken.bin");
  return g_drawing.shader->IsValid();
}

}  // namespace

void TParticles::Draw(const TMatrix3& transform, float alpha) {
  if (gGraphicsSubSystem == nullptr || g_renderer == nullptr || !g_renderer->IsInitialised()) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (m_customTexture != nullptr) {
    m_customTexture->Bind(0);
  } else if (m_atlasPicture != nullptr) {
    if (TTexture* page = g_renderer->GetPageTexture(m_atlasPicture->GetRenderTexture())) page->Bind(0);
  }
  if (m_images.empty()) return;
  if (!MakeDrawing()) return;
  TShader* shader = g_drawing.shader;
  shader->Bind();
  TMatrix4 wide;
  transform.ToMatrix4(wide);
  TMatrix4 mvp;
  wide.Multiply(g_renderer->GetProjection(), mvp);
  shader->SetMat4("mvp_mat", mvp);
  shader->SetInt("texel", 0);

  if (m_vertices.size() < m_particles.size() * kFloatsPerParticle) {
    m_vertices.resize(m_particles.size() * kFloatsPerParticle);
  }
  const size_t images = m_images.size();
  int written = 0;
  float* v = m_vertices.data();
  for (const TParticle& p : m_particles) {
    if (p.age == -1.0f || p.age > p.life) continue;
    const TParticleImage& image = m_images[size_t(p.picture % images)];
    const float s = p.size;
    const float a = image.widthDivisor;
    const float x0 = p.x - image.anchorX * s / a;
    const float x1 = p.x + (1.0f - image.anchorX) * s / a;
    const float y0 = p.y - image.anchorY * s;
    const float y1 = p.y + (1.0f - image.anchorY) * s;
    const uint32_t colour = ParticleColour(p, alpha);
    PutVertex(v, x0, y0, image.tu, image.tv, colour, p);
    PutVertex(v + 9, x1, y0, image.tu + image.tw, image.tv, colour, p);
    PutVertex(v + 18, x1, y1, image.tu + image.tw, image.tv + image.th, colour, p);
    PutVertex(v + 27, x0, y1, image.tu, image.tv + image.th, colour, p);
    v += kFloatsPerParticle;
    ++written;
  }

  const struct {
    const char* name;
    int components;
    int offset;
    int type;
  } layout[] = {{"color", 4, 16, kAttribUnsignedByte}, {"position", 2, 0, kAttribFloat},
                {"uv", 2, 8, kAttribFloat},            {"center", 2, 20, kAttribFloat},
                {"rotation", 1, 28, kAttribFloat},     {"scale", 1, 32, kAttribFloat}};
  int locations[6];
  for (int i = 0; i < 6; ++i) locations[i] = shader->GetAttribLocation(layout[i].name);

  for (int first = 0; first < written; first += kParticlesPerDraw) {
    const int batch = std::min(kParticlesPerDraw, written - first);
    g_drawing.position = (g_drawing.position + 1) % kRingBuffers;
    TBuffer* buffer = g_drawing.ring[g_drawing.position];
    buffer->Upload(batch * 4 * kVertexBytes, m_vertices.data() + size_t(first) * kFloatsPerParticle);
    for (int i = 0; i < 6; ++i) {
      if (locations[i] < 0) continue;
      device->SetVertexAttrib(locations[i], layout[i].components, kVertexBytes, layout[i].offset, layout[i].type);
    }
    device->SetBlendFunc(kBlendOne, m_additive ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
    g_renderer->EnsureQuadIndices(batch);
    device->DrawIndexedTriangles(0, batch * 6);
  }
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Lua text
// ---------------------------------------------------------------------------

void TParticles::ToLuaText(std::string& text) const {
  text += "{warmup=" + std::to_string(m_warmup) + ",creationRate=" + std::to_string(m_creationRate) +
          ",maximum=" + std::to_string(m_maximum) + ",transferMode=\"" + (m_additive ? "add" : "blend") +
          "\",images={";
  for (const std::string& path : m_picturePaths) {
    text += "\"corpath:";
    AppendLuaStringContent(text, path);
    text += "\",";
  }
  text += "},imageChoice=";
  if (m_randomPicture) {
    text += "\"rnd\"";
  } else {
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof(buffer), m_pictureStepTime, std::chars_format::general, 6);
    text.append(buffer, r.ptr);
  }
  text += ",emitter=";
  if (m_emitter != nullptr) {
    m_emitter->ToLuaText(text);
  } else {
    text += "nil";
  }
  text += '}';
}
