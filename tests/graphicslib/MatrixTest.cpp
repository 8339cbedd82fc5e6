// TMatrix3 and TMatrix4 with row vectors (the left factor acts first) and
// the render-target projection, with and without the half-pixel shift.
#include "graphicslib/Matrix.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"

namespace {

// (x, y, z, 1) times m.
void Project(const TMatrix4& m, float x, float y, float z, float out[4]) {
  // Component c of the result sums v[k] * m[4k + c], so a translation sits in m[12] to m[14].
  // There is no division by w; an orthographic projection leaves it at 1.
  const float v[4] = {x, y, z, 1};
  for (int c = 0; c < 4; ++c) {
    out[c] = 0;
    for (int k = 0; k < 4; ++k) out[c] += v[k] * m.m[4 * k + c];
  }
}

TEST(MatrixTest, OrthoPutsPixelZeroAtTheTopLeft) {
  TMatrix4 m;
  // Bottom is 600 and top is 0, so y grows downwards: pixel (0, 0) goes to (-1, 1) and (800, 600)
  // to (1, -1), while z passes through unchanged.
  MakeOrthoMatrix(0, 800, 600, 0, m);
  float p[4];
  Project(m, 0, 0, 0.25f, p);
  EXPECT_FLOAT_EQ(p[0], -1);
  EXPECT_FLOAT_EQ(p[1], 1);
  EXPECT_FLOAT_EQ(p[2], 0.25f);
  Project(m, 800, 600, 0, p);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FLOAT_EQ(p[1], -1);

  TRecordingOptions options;
  options.halfPixelOffset = true;
  TGraphicsSubSystemRecording dx9(options);
  // MakeOrthoMatrix takes the half-pixel shift from the global device, so the device has to be set
  // before the call. The pointer is cleared straight after, because dx9 is a local and would leave
  // it dangling for later tests. With the shift, (0.5, 0.5) lands on the corner that (0, 0) had.
  gGraphicsSubSystem = &dx9;
  MakeOrthoMatrix(0, 800, 600, 0, m);
  gGraphicsSubSystem = nullptr;
  Project(m, 0.5f, 0.5f, 0, p);
  EXPECT_FLOAT_EQ(p[0], -1);
  EXPECT_FLOAT_EQ(p[1], 1);
}

TEST(MatrixTest, TransformsComposeLeftFirst) {
  TMatrix3 scale, rotate, move, sr, srm;
  scale.SetScale(2, 3);
  rotate.SetRotation(float(M_PI / 2));
  move.SetTranslation(10, 20);
  const float x[3] = {1, 0, 1};
  float out[3];
  rotate.TransformVector(x, out);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[1], 1, 1e-6);
  EXPECT_EQ(out[2], 1);
  // The receiver is the left factor and so acts first. In srm the point (1, 1) is scaled, then
  // turned by (x, y) to (-y, x), then moved; any other order would end elsewhere than (7, 22).
  scale.Multiply(rotate, sr);
  sr.Multiply(move, srm);
  const float p[3] = {1, 1, 1};
  srm.TransformVector(p, out);  // (2, 3) turned to (-3, 2), then moved
  EXPECT_NEAR(out[0], 7, 1e-5);
  EXPECT_NEAR(out[1], 22, 1e-5);

  TMatrix3 inverse = srm, product;
  inverse.Invert();
  // The product is only near the identity because inverting rounds. The widening checks below are
  // exact, since ToMatrix4 has to carry the values over unrounded.
  srm.Multiply(inverse, product);
  const TMatrix3 identity;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], identity.m[i], 1e-5) << i;

  TMatrix4 wide;
  identity.ToMatrix4(wide);
  const TMatrix4 identity4;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(wide.m[i], identity4.m[i]);
  move.ToMatrix4(wide);
  TMatrix4 translation;
  translation.SetTranslation(10, 20, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(wide.m[i], translation.m[i]);
}

TEST(MatrixTest, FourByFourProductsRowByColumn) {
  TMatrix4 a, b, out;
  // Unequal entries make a swap of rows and columns show up. The sums are whole numbers below
  // 1000, which floats hold exactly, so EXPECT_EQ is right here.
  for (int i = 0; i < 16; ++i) a.m[i] = float(i), b.m[i] = float(16 - i);
  a.Multiply(b, out);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * r + k] * b.m[4 * k + c];
      EXPECT_EQ(out.m[4 * r + c], sum);
    }
  }
}

// The rotation of a column-major 4x4 matrix: a quarter turn about an
// unnormalised z axis, the same product as GLM's rotate for any matrix, and
// a zero axis that changes nothing.
TEST(MatrixTest, ColumnMatricesRotateAboutTheNormalisedAxis) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // An axis of length 2: used without normalising, it would scale the matrix as well as turn it.
  const float z[3] = {0, 0, 2};
  float out[16];
  RotateColumnMatrix4(identity, 1.5707963f, z, out);
  const float quarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], quarter[i], 1e-6f) << i;

  float m[16];
  // Values from -1.5 to 2.5 that fill the bottom row too, so the comparison does not rest on an
  // affine matrix.
  for (int i = 0; i < 16; ++i) m[i] = float(i % 5) - 1.5f;
  const float axis[3] = {1, -2, 0.5f};
  RotateColumnMatrix4(m, 0.7f, axis, out);
  glm::mat4 g;
  for (int c = 0; c < 4; ++c) {
    // GLM indexes by column first, which matches entry 4 * c + r of the flat array.
    for (int r = 0; r < 4; ++r) g[c][r] = m[4 * c + r];
  }
  g = glm::rotate(g, 0.7f, glm::vec3(1, -2, 0.5f));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(out[4 * c + r], g[c][r], 1e-5f) << c << "," << r;
  }
  // A zero axis has no length to divide by and would give NaN; the exact comparison demands an
  // untouched copy of the input.
  const float none[3] = {0, 0, 0};
  RotateColumnMatrix4(m, 0.7f, none, out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], m[i]);
}

}  // namespace
