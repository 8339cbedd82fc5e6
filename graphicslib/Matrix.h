// The float matrices everything drawn passes through: TMatrix3, the 2D affine
// transform of sprites, texts and particles, and TMatrix4, the matrix handed
// to shaders. Both are row-major and act on row vectors from the left.
#pragma once

// Row r, column c is m[3r + c]. A point (x, y) is the row vector (x, y, 1);
// the linear part sits in m0, m1, m3, m4 and the translation in m6, m7.
struct TMatrix3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  void SetIdentity();
  // Turns the x axis towards +y (clockwise on the y-down pixel space).
  void SetRotation(float angle);
  void SetScale(float sx, float sy);
  void SetTranslation(float tx, float ty);
  // out = this · other: a point goes through this first, then other. out
  // must be distinct from both operands.
  void Multiply(const TMatrix3& other, TMatrix3& out) const;
  // out = p · this (no division by the third component).
  void TransformVector(const float p[3], float out[3]) const;
  // In place, by the adjugate; a singular matrix divides by zero.
  void Invert();
  // Places x, y and w into the 4x4 form, z left as identity.
  void ToMatrix4(struct TMatrix4& out) const;
};

// Row r, column c is m[4r + c]; the translation sits in m12, m13, m14. GLSL
// reads the sixteen floats column-major, that is transposed, so its M * v
// computes the row-vector product defined here.
struct TMatrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // out = this · other; out must be distinct from both operands.
  void Multiply(const TMatrix4& other, TMatrix4& out) const;
  void SetTranslation(float tx, float ty, float tz);
};

// The 2D projection of a render target: callers pass left 0, right width,
// bottom height, top 0, putting pixel (0, 0) at clip (-1, +1). Depth passes
// through unchanged. On a device with halfPixelOffset every position is
// moved half a pixel left and up first.
void MakeOrthoMatrix(float left, float right, float bottom, float top, TMatrix4& out);

// m × R for a 4x4 matrix held as four columns of four floats (the script
// type mat4 and GLM's layout), R the rotation by angle radians about the
// normalised axis; column 3 is kept. A zero axis leaves the matrix as it
// is. out must be distinct from m.
void RotateColumnMatrix4(const float m[16], float angle, const float axis[3], float out[16]);
