// Stroke vertex lists: pushing, appending strips to triangle lists, arcs,
// clipping by a line, and the one upload and draw through the renderer.
#include "render/TVertexHolder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/NumberCast.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "render/PolylineStroker.h"
#include "render/StrokeJoints.h"
#include "render/TRenderer.h"

namespace {

// Coordinates and packed colours share one array of 32-bit words, so floats are stored by bit
// pattern. memcpy does this without breaking the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  return bits;
}

float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

uint32_t PackChannel(float c) { return uint32_t(SaturatingFloatToInt(double(c) * 255.0)) & 0xFF; }

// Bounds every loop in EmitArc, so a step of zero, or one too small to change the angle, still
// ends.
constexpr int kMaxArcSteps = 102;

}  // namespace

// Red sits in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order in which Draw hands them over. Opaque red is 0xFF0000FF.
uint32_t PackVertexColor(const TColorF& c) {
  return PackChannel(c.r) | PackChannel(c.g) << 8 | PackChannel(c.b) << 16 | PackChannel(c.a) << 24;
}

TColorF UnpackVertexColor(uint32_t packed) {
  return TColorF{float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                 float((packed >> 16) & 0xFF) / 255.0f, float(packed >> 24) / 255.0f};
}

TVertexHolder* TVertexHolder::Create() { return new TVertexHolder(); }

void TVertexHolder::Delete(TVertexHolder* holder) { delete holder; }

// Every vertex is three words, so m_data always holds 3 * m_count of them; the index arithmetic
// and the upload size rely on that. A pending jump is not looked at here, only in Push.
void TVertexHolder::PushPacked(float x, float y, uint32_t colour) {
  m_data.push_back(FloatBits(x));
  m_data.push_back(FloatBits(y));
  m_data.push_back(colour);
  ++m_count;
}

// The returned index is that of the first copy when a pending jump makes the vertex be stored
// twice.
int TVertexHolder::Push(const TPointD& point, const TColorF& colour, TVertexFade fade) {
  const int index = m_count;
  uint32_t packed = PackVertexColor(colour);
  // Only alpha is cleared. The colour stays, so an edge between an opaque and a faded vertex fades
  // out without changing hue.
  if (fade == TVertexFade::Faded) packed &= 0x00FFFFFF;
  PushPacked(float(point.x), float(point.y), packed);
  if (m_jumpPending) {
    m_jumpPending = false;
    RepeatLast();
  }
  return index;
}

void TVertexHolder::PushTriangle(const TPointD& a, const TPointD& b, const TPointD& c, const TColorF& ca,
                                 const TColorF& cb, const TColorF& cc, TVertexFade fa, TVertexFade fb, TVertexFade fc) {
  Push(a, ca, fa);
  Push(b, cb, fb);
  Push(c, cc, fc);
}

void TVertexHolder::PushQuad(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4,
                             const TColorF& c1, const TColorF& c2, const TColorF& c3, const TColorF& c4) {
  PushQuadFlags(p1, p2, p3, p4, c1, c2, c3, c4, TVertexFade::Opaque, TVertexFade::Opaque, TVertexFade::Opaque,
                TVertexFade::Opaque);
}

// The corners come in strip order, not around the outline: p2 and p3 are the ends of the shared
// diagonal. Six vertices are pushed, which suits a triangle list.
void TVertexHolder::PushQuadFlags(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4,
                                  const TColorF& c1, const TColorF& c2, const TColorF& c3, const TColorF& c4,
                                  TVertexFade f1, TVertexFade f2, TVertexFade f3, TVertexFade f4) {
  PushTriangle(p1, p2, p3, c1, c2, c3, f1, f2, f3);
  PushTriangle(p2, p3, p4, c2, c3, c4, f2, f3, f4);
}

void TVertexHolder::Append(const TVertexHolder& other) {
  if (other.m_drawMode == m_drawMode) {
    // Equal modes are joined word for word, so two strips become one with no break between them.
    // The other holder must not be this one, since a vector cannot insert a range of itself.
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    m_count += other.m_count;
    return;
  }
  if (m_drawMode != TVertexMode::Triangles || other.m_drawMode != TVertexMode::Strip || other.m_count <= 2) return;
  // Each strip vertex from the third on closes a triangle with the two before it: four vertices 0
  // to 3 become 0, 1, 2 and 1, 2, 3, six in the list.
  for (int i = 2; i < other.m_count; ++i) {
    for (int k = i - 2; k <= i; ++k) {
      const uint32_t* v = &other.m_data[size_t(k) * 3];
      PushPacked(BitsFloat(v[0]), BitsFloat(v[1]), v[2]);
    }
  }
}

void TVertexHolder::RepeatLast() {
  if (m_count <= 0) return;
  const size_t last = size_t(m_count - 1) * 3;
  const uint32_t x = m_data[last];
  const uint32_t y = m_data[last + 1];
  const uint32_t c = m_data[last + 2];
  m_data.push_back(x);
  m_data.push_back(y);
  m_data.push_back(c);
  ++m_count;
}

// Breaks a strip by repeating the vertex before the gap and, through the flag, the one after it.
// A, B, C, jump, D, E, F is stored as A, B, C, C, D, D, E, F; of its six triangles only ABC and
// DEF have any area, so nothing shows across the gap.
void TVertexHolder::Jump() {
  if (m_drawMode != TVertexMode::Strip) return;
  RepeatLast();
  m_jumpPending = true;
}

// The draw mode is kept. The flag must go too, or the first vertex of the next strip would be
// doubled.
void TVertexHolder::Clear() {
  m_count = 0;
  m_data.clear();
  m_jumpPending = false;
}

TPointD TVertexHolder::GetPoint(int i) const {
  return TPointD{BitsFloat(m_data[size_t(i) * 3]), BitsFloat(m_data[size_t(i) * 3 + 1])};
}

// Offset -1 is the last vertex. With five vertices, -2 gives index 3, while 0 and -9 are clamped
// to 4 and 0. The empty case returns first because clamp needs a lower bound no greater than the
// upper.
TPointD TVertexHolder::GetRelativeEnd(int offset) const {
  if (m_count <= 0) return TPointD{};
  return GetPoint(std::clamp(m_count + offset, 0, m_count - 1));
}

// Copies vertex b over vertex a; b stays and the count does not change.
void TVertexHolder::Move(int a, int b) {
  for (int k = 0; k < 3; ++k) m_data[size_t(a) * 3 + size_t(k)] = m_data[size_t(b) * 3 + size_t(k)];
}

void TVertexHolder::Replace(int i, const TPointD& point, const TColorF& colour) {
  m_data[size_t(i) * 3] = FloatBits(float(point.x));
  m_data[size_t(i) * 3 + 1] = FloatBits(float(point.y));
  m_data[size_t(i) * 3 + 2] = PackVertexColor(colour);
}

void TVertexHolder::Swap(TVertexHolder& other) {
  std::swap(m_count, other.m_count);
  std::swap(m_drawMode, other.m_drawMode);
  std::swap(m_jumpPending, other.m_jumpPending);
  m_data.swap(other.m_data);
}

// The holder is left as it is, so it can be drawn again, with a fresh upload each time.
void TVertexHolder::Draw() const {
  const bool strip = m_drawMode == TVertexMode::Strip;
  if (m_count <= 0 || (strip && m_count < 3)) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (device == nullptr || g_renderer == nullptr || !g_renderer->IsInitialised()) return;
  TShader* shader = g_renderer->GetShader(TRendererShader::Color2);
  device->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0);
  shader->Bind();
  device->UnbindTexture(0);
  // A strip is drawn as indexed triangles, two fewer than its vertices: five vertices need three
  // triangles and nine indices. The indices must be ready before the draw call.
  if (strip) g_renderer->EnsureStripIndices(m_count - 2);
  g_renderer->NextVertexBuffer()->Upload(m_count * 12, m_data.data());
  // Both attributes read the same 12-byte vertex: two floats from offset 0, then the four colour
  // bytes from offset 8.
  TVertexAttrib position{shader->GetAttribLocation("position"), 0, 12, 2, kAttribFloat, true};
  TVertexAttrib colour{shader->GetAttribLocation("color"), 8, 12, 4, kAttribUnsignedByte, true};
  device->SetVertexAttribs(&position, &colour);
  if (strip) {
    device->DrawIndexedTriangles(0, 3 * (m_count - 2));
  } else {
    device->DrawTriangles(0, m_count);
  }
  // The colours here are not premultiplied; everything else is.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
}

void DrawVertexHolder(const TVertexHolder* holder) {
  if (holder != nullptr) holder->Draw();
}

void TVertexHolder::DrawTriangulation() const {
  const TColorF red{1, 0, 0, 0.5f};
  if (m_drawMode == TVertexMode::Triangles) {
    for (int k = 0; k + 2 < m_count; k += 3) {
      const TPointD outline[4] = {GetPoint(k), GetPoint(k + 1), GetPoint(k + 2), GetPoint(k)};
      StrokePolylineUniform(outline, &red, 1.0, 4, nullptr);
    }
    return;
  }
  for (int j = 2; j < m_count; ++j) {
    // The path leaves out the edge from j - 2 to j - 1, which for j above 2 the previous triangle
    // has already stroked.
    const TPointD outline[3] = {GetPoint(j - 2), GetPoint(j), GetPoint(j - 1)};
    StrokePolylineUniform(outline, &red, 1.0, 3, nullptr);
  }
}

// Pushes pairs of one vertex on the arc and one on the inner arc or at apparentCentre, an order
// that suits a strip. The step must be positive; the loops choose the direction.
void TVertexHolder::EmitArc(const TPointD& centre, const TColorF& colour, const TColorF& colour2, float step,
                            float a1, float a2, float radius, float radius2, bool ignoreEnds,
                            const TPointD* apparentCentre) {
  constexpr float kPi = 3.14159265358979f;
  // Takes the shorter way round. From 0.1 to 6.2 the end becomes about -0.08, so the arc runs
  // slightly downwards and not almost a full turn. Only one turn is taken off.
  if (a2 - a1 > kPi) a2 -= 2 * kPi;
  if (a1 - a2 > kPi) a1 -= 2 * kPi;
  auto emit = [&](float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The sine is subtracted, so growing angles turn towards smaller y.
    Push(TPointD{centre.x + double(c * radius), centre.y - double(s * radius)}, colour, TVertexFade::Opaque);
    if (apparentCentre != nullptr) {
      Push(*apparentCentre, colour2, TVertexFade::Opaque);
    } else {
      Push(TPointD{centre.x + double(c * radius2), centre.y - double(s * radius2)}, colour2, TVertexFade::Opaque);
    }
  };
  int steps = 0;
  if (a1 > a2) {
    if (ignoreEnds) {
      // Without the ends, both a1 and a2 are left out; equal angles take the rising branch below
      // and then emit nothing.
      for (float a = a1 - step; a > a2 && steps < kMaxArcSteps; a -= step, ++steps) emit(a);
      return;
    }
    for (float a = a1; steps < kMaxArcSteps; a -= step, ++steps) {
      const float at = std::max(a, a2);
      emit(at);
      if (at == a2) break;
    }
    return;
  }
  if (ignoreEnds) {
    for (float a = a1 + step; a < a2 && steps < kMaxArcSteps; a += step, ++steps) emit(a);
    return;
  }
  for (float a = a1; steps < kMaxArcSteps; a += step, ++steps) {
    // The clamp puts the last pair exactly on a2, which also makes the equality test below
    // reliable. From 0 to 1 by 0.4 this emits 0, 0.4, 0.8 and 1; with ignoreEnds only 0.4 and 0.8.
    const float at = std::min(a, a2);
    emit(at);
    if (at == a2) break;
  }
}

void TVertexHolder::ClipByLine(const TPointD& a, const TPointD& b, const TPointD& s) {
  if (m_drawMode != TVertexMode::Triangles) return;
  // Counted once before the loop, so the second pieces of split triangles, appended at the end,
  // are not clipped again.
  const int triangles = m_count / 3;
  for (int k = 0; k < triangles; ++k) {
    TClipTriangle work;
    for (int i = 0; i < 3; ++i) {
      work.points[i] = GetPoint(3 * k + i);
      work.colours[i] = GetColor(3 * k + i);
    }
    const int result = ClipTriangleByLine(a, b, s, nullptr, nullptr, work);
    if (result == kClipKept) continue;
    if (result == kClipRemoved) {
      // A removed triangle is collapsed onto its first vertex. It covers nothing, and the vertices
      // after it keep their indices.
      Move(3 * k + 1, 3 * k);
      Move(3 * k + 2, 3 * k);
      continue;
    }
    for (int i = 0; i < 3; ++i) Replace(3 * k + i, work.points[i], work.colours[i]);
    if (result == kClipSplit) {
      // The first piece has replaced the triangle in place and the second goes to the end. Opaque
      // here only means that the alpha in secondColours is kept.
      for (int i = 0; i < 3; ++i) Push(work.second[i], work.secondColours[i], TVertexFade::Opaque);
    }
  }
}
