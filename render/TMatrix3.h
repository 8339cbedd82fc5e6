// The 2D affine transform everything drawn passes through: nine floats in
// row-major order, points as row vectors (x, y, 1) multiplied from the left,
// translation in the third row. In a product A·B the left factor acts first.
#pragma once

struct TMatrix3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  void SetIdentity();
  // [cos a, sin a, 0, -sin a, cos a, 0, 0, 0, 1]: a positive angle turns the
  // x axis towards +y (clockwise on the screen, where y grows downwards).
  void SetRotation(float radians);
  void SetScale(float sx, float sy);
  void SetTranslation(float tx, float ty);
  // out = this·other; out must be neither operand.
  void Multiply(const TMatrix3& other, TMatrix3& out) const;
  // out = p·this for the three-float row vector p; out must not alias p.
  void TransformVector(const float p[3], float out[3]) const;
  // In place, through the adjugate. A singular matrix is not tested for: its
  // elements become infinite or NaN, and callers that turn them into pixels
  // must saturate.
  void Invert();
};

// The global matrix switch that character and text drawing consult: true at
// start; an interface drawn without a matrix turns it off while it draws.
extern bool g_useGlobalMatrix;
