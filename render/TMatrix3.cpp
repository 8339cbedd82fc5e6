// TMatrix3: identity, rotation, scale, translation, product, point transform
// and inversion of the 2D affine matrix.

#include "render/TMatrix3.h"

#include <cmath>

// Each setter replaces the whole matrix: scale and translation reset to identity before writing
// their two elements, and rotation writes all nine. Transforms are therefore combined only through
// Multiply, which like TransformVector writes to a separate output.
void TMatrix3::SetIdentity() { *this = TMatrix3(); }

void TMatrix3::SetRotation(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  m[0] = c, m[1] = s, m[2] = 0;
  m[3] = -s, m[4] = c, m[5] = 0;
  m[6] = 0, m[7] = 0, m[8] = 1;
}

void TMatrix3::SetScale(float sx, float sy) {
  SetIdentity();
  m[0] = sx;
  m[4] = sy;
}

void TMatrix3::SetTranslation(float tx, float ty) {
  SetIdentity();
  m[6] = tx;
  m[7] = ty;
}

void TMatrix3::Multiply(const TMatrix3& other, TMatrix3& out) const {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[3 * r + c] = m[3 * r] * other.m[c] + m[3 * r + 1] * other.m[3 + c] + m[3 * r + 2] * other.m[6 + c];
    }
  }
}

void TMatrix3::TransformVector(const float p[3], float out[3]) const {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[3 + c] + p[2] * m[6 + c];
}

void TMatrix3::Invert() {
  const float* o = m;
  // The adjugate is built apart because o points at m itself, and each term needs the old
  // elements. A scale of (2, 4) gives n[0] = 4, n[4] = 2, n[8] = 8 and det = 8, so the result
  // scales by 0.5 and 0.25.
  float n[9];
  n[0] = o[4] * o[8] - o[5] * o[7];
  n[1] = o[7] * o[2] - o[8] * o[1];
  n[2] = o[5] * o[1] - o[4] * o[2];
  n[3] = o[5] * o[6] - o[3] * o[8];
  n[4] = o[8] * o[0] - o[6] * o[2];
  n[5] = o[3] * o[2] - o[5] * o[0];
  n[6] = o[3] * o[7] - o[4] * o[6];
  n[7] = o[6] * o[1] - o[7] * o[0];
  n[8] = o[4] * o[0] - o[3] * o[1];
  const float det = o[0] * n[0] + o[1] * n[3] + o[2] * n[6];
  for (int i = 0; i < 9; ++i) m[i] = n[i] / det;
}

bool g_useGlobalMatrix = true;
