// The pure operations of TMatrix3 and TMatrix4 and the render-target
// projection; nothing here keeps state or allocates.
#include "graphicslib/Matrix.h"

#include <cassert>
#include <cmath>

#include "graphicslib/GraphicsSubSystem.h"

// Builds and combines row-major transforms by writing straight into float arrays. The setters
// replace the whole matrix, so a compound transform comes from chaining Multiply, whose left
// operand acts on the point first. ToMatrix4 lifts a 2D transform to the shader form, and
// MakeOrthoMatrix supplies the projection, reading the global device's half-pixel flag at the time
// of the call. RotateColumnMatrix4 stands apart: it works on column-held arrays.
void TMatrix3::SetIdentity() { *this = TMatrix3(); }

// Row 0 is the image of the x axis: at a quarter turn it is about (0, 1, 0), so (1, 0, 1) lands on
// (0, 1, 1).
void TMatrix3::SetRotation(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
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

// Order matters: scale by 2 times translation by 10 takes x = 3 to 16, the reverse to 26. Elements
// are written while the operands are still being read, hence the assert against aliasing.
void TMatrix3::Multiply(const TMatrix3& other, TMatrix3& out) const {
  assert(&out != this && &out != &other);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[3 * r + c] = m[3 * r] * other.m[c] + m[3 * r + 1] * other.m[3 + c] + m[3 * r + 2] * other.m[6 + c];
    }
  }
}

void TMatrix3::TransformVector(const float p[3], float out[3]) const {
  const float x = p[0], y = p[1], w = p[2];
  out[0] = x * m[0] + y * m[3] + w * m[6];
  out[1] = x * m[1] + y * m[4] + w * m[7];
  out[2] = x * m[2] + y * m[5] + w * m[8];
}

void TMatrix3::Invert() {
  const float* o = m;
  // The adjugate is gathered apart because o points at m itself, which must stay intact until the
  // determinant is known.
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
  const float determinant = o[0] * n[0] + o[1] * n[3] + o[2] * n[6];
  for (int i = 0; i < 9; ++i) m[i] = n[i] / determinant;
}

void TMatrix3::ToMatrix4(TMatrix4& out) const {
  const float r[16] = {m[0], m[1], 0, m[2],  //
                       m[3], m[4], 0, m[5],  //
                       0,    0,    1, 0,     //
                       m[6], m[7], 0, m[8]};
  for (int i = 0; i < 16; ++i) out.m[i] = r[i];
}

void TMatrix4::Multiply(const TMatrix4& other, TMatrix4& out) const {
  assert(&out != this && &out != &other);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[4 * r + k] * other.m[4 * k + c];
      out.m[4 * r + c] = sum;
    }
  }
}

void TMatrix4::SetTranslation(float tx, float ty, float tz) {
  *this = TMatrix4();
  m[12] = tx;
  m[13] = ty;
  m[14] = tz;
}

void MakeOrthoMatrix(float left, float right, float bottom, float top, TMatrix4& out) {
  TMatrix4 ortho;
  for (float& v : ortho.m) v = 0;
  // With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x = 800 maps to +1. Opposite
  // edges must differ, or these divisions are by zero.
  ortho.m[0] = 2 / (right - left);
  ortho.m[5] = 2 / (top - bottom);
  ortho.m[10] = 1;
  ortho.m[12] = -(right + left) / (right - left);
  ortho.m[13] = -(top + bottom) / (top - bottom);
  ortho.m[15] = 1;
  if (gGraphicsSubSystem != nullptr && gGraphicsSubSystem->m_halfPixelOffset) {
    TMatrix4 shift;
    shift.SetTranslation(-0.5f, -0.5f, 0);
    // The shift is the left operand, so it is taken off in pixels before the scaling to clip
    // space.
    shift.Multiply(ortho, out);
  } else {
    out = ortho;
  }
}

void RotateColumnMatrix4(const float m[16], float angle, const float axis[3], float out[16]) {
  const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // Written as a negation so that a NaN length takes this copy path too.
  if (!(length > 0.0f)) {
    for (int i = 0; i < 16; ++i) out[i] = m[i];
    return;
  }
  const float x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  // r[j][i]: how much of column i goes into result column j.
  const float r[3][3] = {{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                         {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                         {t * x * z + s * y, t * y * z - s * x, t * z * z + c}};
  for (int j = 0; j < 3; ++j) {
    for (int row = 0; row < 4; ++row) {
      out[4 * j + row] = m[row] * r[j][0] + m[4 + row] * r[j][1] + m[8 + row] * r[j][2];
    }
  }
  // The rotation acts before m on a column vector, so the translation column needs no mixing.
  for (int row = 0; row < 4; ++row) out[12 + row] = m[12 + row];
}
