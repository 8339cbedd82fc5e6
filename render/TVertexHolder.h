// The vertex lists of stroked lines: a growable list of coloured vertices
// that the polyline stroker writes its triangles into, either a plain
// triangle list or a triangle strip (pieces of a strip are joined by
// zero-area triangles, see Jump). A vertex is {float x; float y; uint32
// colour 0xAABBGGRR}, 12 bytes, so the list uploads unchanged: Draw is one
// upload and one draw with the renderer's per-vertex colour shader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Geometry.h"

// How a pushed vertex takes its colour: as it is, or faded to alpha 0.
enum class TVertexFade : uint8_t { Opaque, Faded };

// The list kinds, numbered like the OpenGL primitives.
enum class TVertexMode : int32_t {
  Triangles = 4,
  Strip = 5,
};

// Each channel times 255, truncated, its low 8 bits (NaN gives 0, values
// beyond the int range saturate first); red in the low byte.
uint32_t PackVertexColor(const TColorF& colour);
// Each byte / 255.
TColorF UnpackVertexColor(uint32_t packed);

class TVertexHolder {
 public:
  // An empty triangle list.
  TVertexHolder() = default;
  explicit TVertexHolder(TVertexMode mode) : m_drawMode(mode) {}
  // A new empty triangle list on the heap; Delete frees it (null is ignored).
  static TVertexHolder* Create();
  static void Delete(TVertexHolder* holder);

  // Appends one vertex (alpha 0 when transparent) and returns its index.
  // The first vertex after a Jump is stored twice.
  int Push(const TPointD& point, const TColorF& colour, TVertexFade fade);
  void PushTriangle(const TPointD& a, const TPointD& b, const TPointD& c, const TColorF& ca, const TColorF& cb,
                    const TColorF& cc, TVertexFade fa, TVertexFade fb, TVertexFade fc);
  // The triangles (p1, p2, p3) and (p2, p3, p4).
  void PushQuad(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4, const TColorF& c1,
                const TColorF& c2, const TColorF& c3, const TColorF& c4);
  void PushQuadFlags(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4, const TColorF& c1,
                     const TColorF& c2, const TColorF& c3, const TColorF& c4, TVertexFade f1, TVertexFade f2,
                     TVertexFade f3, TVertexFade f4);
  // The same kind is copied behind; a strip of more than two vertices
  // appended to a triangle list becomes its triangles (i-2, i-1, i); any
  // other pair appends nothing.
  void Append(const TVertexHolder& other);
  // The last vertex again, bit for bit.
  void RepeatLast();
  // Strips: the last vertex again, and the next pushed one twice, so the
  // triangles between two pieces have no area. Nothing in triangle lists.
  void Jump();
  // No vertices; the mode stays.
  void Clear();
  int GetCount() const { return m_count; }
  TVertexMode GetMode() const { return m_drawMode; }
  void SetMode(TVertexMode mode) { m_drawMode = mode; }
  TPointD GetPoint(int i) const;
  uint32_t GetPackedColor(int i) const { return m_data[size_t(i) * 3 + 2]; }
  TColorF GetColor(int i) const { return UnpackVertexColor(GetPackedColor(i)); }
  // The position of vertex count + offset, the index clamped to 0 .. count - 1.
  TPointD GetRelativeEnd(int offset) const;
  // Vertex a takes vertex b's position and colour word.
  void Move(int a, int b);
  // Vertex i takes the point and the packed colour.
  void Replace(int i, const TPointD& point, const TColorF& colour);
  // Exchanges everything with other.
  void Swap(TVertexHolder& other);
  // The vertices as they are uploaded: x, y (float bits), colour per vertex.
  const std::vector<uint32_t>& Data() const { return m_data; }

  // Draws through the renderer (g_renderer) with "color2.bin", blending
  // source alpha over; an empty holder makes no device call. The standing
  // blend (one, one minus source alpha) is set again afterwards.
  void Draw() const;
  // Outlines every triangle (red, half transparent, width 1), drawn at once.
  void DrawTriangulation() const;

  // Arc steps as vertex pairs around centre from angle a1 to a2 (radians,
  // y down: the point at a is centre + (cos a, -sin a) x radius): the point
  // on radius in colour, then apparentCentre, or the point on radius2, in
  // colour2. The shorter way round is taken; at most 102 steps. Without
  // ignoreEnds the first and last step lie exactly on a1 and a2.
  void EmitArc(const TPointD& centre, const TColorF& colour, const TColorF& colour2, float step, float a1, float a2,
               float radius, float radius2, bool ignoreEnds, const TPointD* apparentCentre);
  // Cuts every triangle by the line a -> b, keeping what lies away from the
  // side of s: a removed triangle collapses onto its first vertex, a shrunk
  // one is rewritten in place, the second half of a split one is appended.
  void ClipByLine(const TPointD& a, const TPointD& b, const TPointD& s);

 private:
  void PushPacked(float x, float y, uint32_t colour);

  int32_t m_count = 0;
  TVertexMode m_drawMode = TVertexMode::Triangles;
  bool m_jumpPending = false;
  std::vector<uint32_t> m_data;
};

// holder->Draw().
void DrawVertexHolder(const TVertexHolder* holder);
