// The records and natives of vec2, vec3, vec4, mat3, mat4, point, Color and
// rect. Values come by address and block results go to the storage given
// first; matrices are column-major, as GLM keeps them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphicslib/Matrix.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/GraphicsNatives.h"

namespace {

// [SECTION] Vectors of N floats
template <int N>
struct TVec {
  float v[N];
};
template <int N>
TVec<N> Vec(const void* p) {
  return LoadValue<TVec<N>>(p);
}
template <int N>
void Put(void* p, const TVec<N>& value) {
  StoreValue(p, value);
}
// The script types of a vector of N floats: by address, as a ref, as the
// storage of a result.
constexpr int32_t VecCode(int n) { return n == 2 ? kTypeVec2 : n == 3 ? kTypeVec3 : kTypeVec4; }
constexpr int32_t RefVecCode(int n) { return n == 2 ? kTypeRefVec2 : n == 3 ? kTypeRefVec3 : kTypeRefVec4; }
// N sits inside a computed type code, where template deduction cannot reach it. Calls to natives
// built on these aliases therefore name the size, as in VecAssign<2>(target, source).
template <int N>
using VecArg = ScriptArg<VecCode(N)>;
template <int N>
using VecRef = ScriptArg<RefVecCode(N)>;
template <int N>
using VecStorage = ScriptResult<VecCode(N)>;

template <int N>
void VecInitZero(VecStorage<N> result) {
  Put<N>(result, TVec<N>{});
}
void Vec2Init(ScriptResult<kTypeVec2> result, float x, float y) { Put<2>(result, TVec<2>{{x, y}}); }
void Vec3Init(ScriptResult<kTypeVec3> result, float x, float y, float z) { Put<3>(result, TVec<3>{{x, y, z}}); }
void Vec4Init(ScriptResult<kTypeVec4> result, float x, float y, float z, float w) {
  Put<4>(result, TVec<4>{{x, y, z, w}});
}
template <int N>
void VecClone(VecStorage<N> result, VecArg<N> i) {
  Put<N>(result, Vec<N>(i));
}
template <int N>
void VecAssign(VecRef<N> a, VecArg<N> b) {
  if (a != b) Put<N>(a, Vec<N>(b));
}
template <int N>
float VecIndex(VecArg<N> m, int32_t i) {
  if (i < 0 || i >= N) rangecheck_fail();
  return Vec<N>(m).v[i];
}
template <int N>
void VecNewindex(VecRef<N> m, int32_t i, float value) {
  if (i < 0 || i >= N) rangecheck_fail();
  TVec<N> vector = Vec<N>(m);
  vector.v[i] = value;
  Put<N>(m, vector);
}
template <int N>
float VecDotOf(const TVec<N>& a, const TVec<N>& b) {
  float sum = 0.0f;
  for (int i = 0; i < N; ++i) sum += a.v[i] * b.v[i];
  return sum;
}
template <int N>
TVec<N> Scaled(TVec<N> vector, float factor) {
  for (float& component : vector.v) component *= factor;
  return vector;
}
template <int N>
TVec<N> Normalised(const TVec<N>& vector) {
  return Scaled<N>(vector, 1.0f / std::sqrt(VecDotOf<N>(vector, vector)));
}
template <int N>
void VecNormalize(VecArg<N> vector) {
  Put<N>(vector, Normalised<N>(Vec<N>(vector)));
}
template <int N>
float VecDot(VecArg<N> a, VecArg<N> b) {
  return VecDotOf<N>(Vec<N>(a), Vec<N>(b));
}
template <int N>
void VecReflect(VecStorage<N> result, VecArg<N> a, VecArg<N> b) {
  const TVec<N> x = Vec<N>(a), normal = Vec<N>(b);
  const float twice = 2.0f * VecDotOf<N>(normal, x);
  TVec<N> out;
  for (int i = 0; i < N; ++i) out.v[i] = x.v[i] - twice * normal.v[i];
  Put<N>(result, out);
}
template <int N>
float VecDistance(VecArg<N> a, VecArg<N> b) {
  const TVec<N> x = Vec<N>(a), y = Vec<N>(b);
  float sum = 0.0f;
  for (int i = 0; i < N; ++i) sum += (x.v[i] - y.v[i]) * (x.v[i] - y.v[i]);
  return std::sqrt(sum);
}
template <char Op>
float Apply(float a, float b) {
  if constexpr (Op == '+') return a + b;
  if constexpr (Op == '-') return a - b;
  if constexpr (Op == '*') return a * b;
  return a / b;
}
template <int N, char Op>
TVec<N> Combine(const TVec<N>& a, const TVec<N>& b) {
  TVec<N> out;
  for (int i = 0; i < N; ++i) out.v[i] = Apply<Op>(a.v[i], b.v[i]);
  return out;
}
template <int N, char Op>
TVec<N> CombineScalar(const TVec<N>& a, float b) {
  TVec<N> out;
  for (int i = 0; i < N; ++i) out.v[i] = Apply<Op>(a.v[i], b);
  return out;
}
template <int N, char Op>
void VecOp(VecStorage<N> result, VecArg<N> a, VecArg<N> b) {
  Put<N>(result, Combine<N, Op>(Vec<N>(a), Vec<N>(b)));
}
template <int N, char Op>
void VecOpScalar(VecStorage<N> result, VecArg<N> a, float b) {
  Put<N>(result, CombineScalar<N, Op>(Vec<N>(a), b));
}
template <int N, char Op>
void VecOpAssign(VecRef<N> a, VecArg<N> b) {
  Put<N>(a, Combine<N, Op>(Vec<N>(a), Vec<N>(b)));
}
template <int N, char Op>
void VecOpAssignScalar(VecRef<N> a, float b) {
  Put<N>(a, CombineScalar<N, Op>(Vec<N>(a), b));
}
template <int N>
void VecToString(ScriptResult<kTypeString> result, VecArg<N> vector) {
  const TVec<N> v = Vec<N>(vector);
  char text[128];
  if constexpr (N == 2) std::snprintf(text, sizeof text, "(%g,%g)", double(v.v[0]), double(v.v[1]));
  if constexpr (N == 3) std::snprintf(text, sizeof text, "(%g,%g,%g)", double(v.v[0]), double(v.v[1]), double(v.v[2]));
  if constexpr (N == 4) {
    std::snprintf(text, sizeof text, "(%g,%g,%g,%g)", double(v.v[0]), double(v.v[1]), double(v.v[2]),
                  double(v.v[3]));
  }
  SetStringResult(result, text);
}
template <int N>
float VecLen(VecArg<N>) {
  return static_cast<float>(N);
}
template <int N>
void VecNormalized(VecArg<N> vector, VecStorage<N> result) {
  Put<N>(result, Normalised<N>(Vec<N>(vector)));
}
void Vec3Cross(ScriptResult<kTypeVec3> result, ScriptArg<kTypeVec3> a, ScriptArg<kTypeVec3> b) {
  // Both operands are copied first, since each output component needs inputs from other positions;
  // writing straight into storage shared with an operand would spoil the later ones. The order
  // matters for the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped operands give (0,0,-1).
  const TVec<3> x = Vec<3>(a), y = Vec<3>(b);
  Put<3>(result, TVec<3>{{x.v[1] * y.v[2] - x.v[2] * y.v[1], x.v[2] * y.v[0] - x.v[0] * y.v[2],
                          x.v[0] * y.v[1] - x.v[1] * y.v[0]}});
}
// The angle is in radians, as std::cos and std::sin take it, and is measured from the x axis
// towards y. Angle 0 with magnitude 5 gives (5,0).
void Vec2FromAngle(ScriptResult<kTypeVec2> result, float angle, float magnitude) {
  Put<2>(result, TVec<2>{{std::cos(angle) * magnitude, std::sin(angle) * magnitude}});
}
// Drops the fraction and does not round to the nearest integer, so (2.9,-2.9) becomes (2,-2).
void Vec2Point(ScriptResult<kTypePoint> result, ScriptArg<kTypeVec2> a) {
  const TVec<2> v = Vec<2>(a);
  StoreValue(result, NrPoint{TruncateToInt(v.v[0]), TruncateToInt(v.v[1])});
}

// [SECTION] Matrices
glm::mat4 Mat4Of(const void* p) { return glm::make_mat4(LoadValue<NrMat4>(p).m); }
// The matrix goes through an NrMat4 record so that the sixteen floats reach the script's storage
// in GLM's own order. Mat4Of reads them back in the same order, with no transpose on either side.
void PutMat4(void* p, const glm::mat4& m) {
  NrMat4 value;
  std::memcpy(value.m, glm::value_ptr(m), sizeof value.m);
  StoreValue(p, value);
}

void Mat3Init(ScriptResult<kTypeMat3> result) { StoreValue(result, NrMat3{}); }
void Mat3Scale(ScriptResult<kTypeMat3> result, float x, float y) {
  NrMat3 m{};
  // Elements 0, 4 and 8 are the diagonal of a 3x3 matrix. The 1 in the last place keeps the third
  // component of a multiplied vector, so (x,y,1) scaled by 2 and 3 gives (2x,3y,1).
  m.m[0] = x;
  m.m[4] = y;
  m.m[8] = 1.0f;
  StoreValue(result, m);
}
void Mat3Mul(ScriptResult<kTypeVec3> result, ScriptArg<kTypeMat3> m, ScriptArg<kTypeVec3> vector) {
  const NrMat3 a = LoadValue<NrMat3>(m);
  const TVec<3> v = Vec<3>(vector);
  TVec<3> out;
  // Columns start at elements 0, 3 and 6, so one row is gathered with a stride of three: row 1
  // uses elements 1, 4 and 7. Consecutive indices here would multiply by the transpose.
  for (int row = 0; row < 3; ++row) out.v[row] = a.m[row] * v.v[0] + a.m[3 + row] * v.v[1] + a.m[6 + row] * v.v[2];
  Put<3>(result, out);
}

void Mat4Init(ScriptResult<kTypeMat4> result) { PutMat4(result, glm::mat4(1.0f)); }
// The values are stored in the order given, and storage is column-major, so a0 to a3 form the
// first column and not the first row. A translation therefore goes into d0, d1 and d2.
void Mat4InitValues(ScriptResult<kTypeMat4> result, float a0, float a1, float a2, float a3, float b0, float b1,
                    float b2, float b3, float c0, float c1, float c2, float c3, float d0, float d1, float d2,
                    float d3) {
  StoreValue(result, NrMat4{{a0, a1, a2, a3, b0, b1, b2, b3, c0, c1, c2, c3, d0, d1, d2, d3}});
}
void Mat4Scale(ScriptResult<kTypeMat4> result, float x, float y, float z) {
  PutMat4(result, glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)));
}
void Mat4Translate(ScriptResult<kTypeMat4> result, float x, float y, float z) {
  PutMat4(result, glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)));
}
// RotateColumnMatrix4 gets an identity matrix as its input and writes straight into the record, so
// the result holds the rotation alone and does not pass through PutMat4.
void Mat4Rotate(ScriptResult<kTypeMat4> result, float angle, float x, float y, float z) {
  NrMat4 m;
  const glm::mat4 identity(1.0f);
  const float axis[3] = {x, y, z};
  RotateColumnMatrix4(glm::value_ptr(identity), angle, axis, m.m);
  StoreValue(result, m);
}
// The field of view is passed to GLM unchanged, which takes it as the vertical angle in radians.
void Mat4Perspective(ScriptResult<kTypeMat4> result, float fovy, float aspect, float znear, float zfar) {
  PutMat4(result, glm::perspective(fovy, aspect, znear, zfar));
}
void Mat4LookAt(ScriptResult<kTypeMat4> result, ScriptArg<kTypeVec3> eye, ScriptArg<kTypeVec3> center,
                ScriptArg<kTypeVec3> up) {
  // The three vectors are read as NrVec3 records and handed to GLM by component, so the address
  // arguments need not have the type or alignment of glm::vec3.
  const NrVec3 e = LoadValue<NrVec3>(eye), c = LoadValue<NrVec3>(center), u = LoadValue<NrVec3>(up);
  PutMat4(result, glm::lookAt(glm::vec3(e.x, e.y, e.z), glm::vec3(c.x, c.y, c.z), glm::vec3(u.x, u.y, u.z)));
}
// Yields column i, not row i, because four consecutive floats make up a column: index 2 returns
// elements 8 to 11. Index 3 of a translation matrix gives the offset with a 1 behind it.
void Mat4Index(ScriptResult<kTypeVec4> result, ScriptArg<kTypeMat4> m, int32_t i) {
  if (i < 0 || i > 3) rangecheck_fail();
  const NrMat4 matrix = LoadValue<NrMat4>(m);
  Put<4>(result, TVec<4>{{matrix.m[i * 4], matrix.m[i * 4 + 1], matrix.m[i * 4 + 2], matrix.m[i * 4 + 3]}});
}
// Replaces column i, the counterpart of Mat4Index. The edit is made on a copy and the whole matrix
// is then stored, so the other three columns are rewritten with their old values.
void Mat4Newindex(ScriptArg<kTypeRefMat4> m, int32_t i, ScriptArg<kTypeVec4> value) {
  if (i < 0 || i > 3) rangecheck_fail();
  NrMat4 matrix = LoadValue<NrMat4>(m);
  std::memcpy(&matrix.m[i * 4], value, 4 * sizeof(float));
  StoreValue(m, matrix);
}
// The vector is treated as a column on the right of the matrix, so a w of 1 picks up the
// translation in the last column and a w of 0 ignores it.
void Mat4MulVector(ScriptResult<kTypeVec4> result, ScriptArg<kTypeMat4> m, ScriptArg<kTypeVec4> vector) {
  const TVec<4> v = Vec<4>(vector);
  const glm::vec4 out = Mat4Of(m) * glm::vec4(v.v[0], v.v[1], v.v[2], v.v[3]);
  Put<4>(result, TVec<4>{{out.x, out.y, out.z, out.w}});
}
// Here '*' is the true matrix product, unlike the component-wise vector operators: a * b applied
// to a vector applies b first. Addition and subtraction go element by element.
glm::mat4 Mat4Apply(char op, const glm::mat4& a, const glm::mat4& b) {
  switch (op) {
    case '*':
      return a * b;
    case '+':
      return a + b;
    case '-':
      return a - b;
    default:
      // Division multiplies by the inverse on the right, so (a * b) / b leads back to a, apart
      // from rounding. It needs an invertible b; a determinant of zero has no usable inverse.
      return a * glm::inverse(b);
  }
}
template <char Op>
void Mat4Op(ScriptResult<kTypeMat4> result, ScriptArg<kTypeMat4> a, ScriptArg<kTypeMat4> b) {
  PutMat4(result, Mat4Apply(Op, Mat4Of(a), Mat4Of(b)));
}
template <char Op>
void Mat4OpAssign(ScriptArg<kTypeRefMat4> a, ScriptArg<kTypeMat4> b) {
  PutMat4(a, Mat4Apply(Op, Mat4Of(a), Mat4Of(b)));
}

// [SECTION] point
NrPoint PointOf(const void* p) { return LoadValue<NrPoint>(p); }
// Keeps the low 32 bits of a wider sum, so script integers wrap around: 2147483647 + 1 becomes
// -2147483648. The step through uint32_t makes the reduction well defined.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
void PointInitZero(ScriptResult<kTypePoint> result) { StoreValue(result, NrPoint{0, 0}); }
void PointInit(ScriptResult<kTypePoint> result, int32_t x, int32_t y) { StoreValue(result, NrPoint{x, y}); }
void PointClone(ScriptResult<kTypePoint> result, ScriptArg<kTypePoint> i) { StoreValue(result, PointOf(i)); }
void PointAssign(ScriptArg<kTypeRefPoint> a, ScriptArg<kTypePoint> b) {
  if (a != b) StoreValue(a, PointOf(b));
}
bool PointEq(ScriptArg<kTypePoint> a, ScriptArg<kTypePoint> b) {
  const NrPoint x = PointOf(a), y = PointOf(b);
  return x.x == y.x && x.y == y.y ? 1 : 0;
}
bool PointNeq(ScriptArg<kTypePoint> a, ScriptArg<kTypePoint> b) { return PointEq(a, b) ? 0 : 1; }
template <int Sign>
NrPoint PointSum(const NrPoint& a, const NrPoint& b) {
  return NrPoint{Wrap(int64_t{a.x} + Sign * int64_t{b.x}), Wrap(int64_t{a.y} + Sign * int64_t{b.y})};
}
template <int Sign>
void PointAddOp(ScriptResult<kTypePoint> result, ScriptArg<kTypePoint> a, ScriptArg<kTypePoint> b) {
  StoreValue(result, PointSum<Sign>(PointOf(a), PointOf(b)));
}
template <int Sign>
void PointAddAssignOp(ScriptArg<kTypeRefPoint> a, ScriptArg<kTypePoint> b) {
  StoreValue(a, PointSum<Sign>(PointOf(a), PointOf(b)));
}
// Each member as float with the factor, truncated back (defined for NaN
// and out-of-range quotients: the minimum int).
template <bool Divide>
NrPoint PointScaled(const NrPoint& p, float factor) {
  const float x = Divide ? static_cast<float>(p.x) / factor : static_cast<float>(p.x) * factor;
  const float y = Divide ? static_cast<float>(p.y) / factor : static_cast<float>(p.y) * factor;
  return NrPoint{TruncateToInt(x), TruncateToInt(y)};
}
template <bool Divide>
void PointScaleInt(ScriptResult<kTypePoint> result, ScriptArg<kTypePoint> p, int32_t factor) {
  StoreValue(result, PointScaled<Divide>(PointOf(p), static_cast<float>(factor)));
}
template <bool Divide>
void PointScaleFloat(ScriptResult<kTypePoint> result, ScriptArg<kTypePoint> p, float factor) {
  StoreValue(result, PointScaled<Divide>(PointOf(p), factor));
}
template <bool Divide>
void PointScaleAssignInt(ScriptArg<kTypeRefPoint> p, int32_t factor) {
  StoreValue(p, PointScaled<Divide>(PointOf(p), static_cast<float>(factor)));
}
template <bool Divide>
void PointScaleAssignFloat(ScriptArg<kTypeRefPoint> p, float factor) {
  StoreValue(p, PointScaled<Divide>(PointOf(p), factor));
}
void PointToString(ScriptResult<kTypeString> result, ScriptArg<kTypePoint> value) {
  const NrPoint p = PointOf(value);
  // The longest text, two times -2147483648 with brackets and comma, has 25 characters, so it fits
  // with its terminator.
  char text[32];
  std::snprintf(text, sizeof text, "(%d,%d)", p.x, p.y);
  SetStringResult(result, text);
}
void PointVec2(ScriptResult<kTypeVec2> result, ScriptArg<kTypePoint> p) {
  const NrPoint point = PointOf(p);
  Put<2>(result, TVec<2>{{static_cast<float>(point.x), static_cast<float>(point.y)}});
}

// [SECTION] Color
NrColor ColorOf(const void* p) { return LoadValue<NrColor>(p); }
void ColorInitZero(ScriptResult<kTypeColor> result) { StoreValue(result, NrColor{0, 0, 0, 0}); }
// Red sits in the lowest byte, then green, blue and alpha in the highest. The value 0xFF0000FF
// gives red 1, green 0, blue 0 and alpha 1. ColorInt packs in the same byte order.
void ColorInitPacked(ScriptResult<kTypeColor> result, int32_t color) {
  const auto bits = static_cast<uint32_t>(color);
  StoreValue(result, NrColor{static_cast<float>(bits & 0xFF) / 255.0f, static_cast<float>((bits >> 8) & 0xFF) / 255.0f,
                             static_cast<float>((bits >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((bits >> 24) & 0xFF) / 255.0f});
}
void ColorInit(ScriptResult<kTypeColor> result, float r, float g, float b, float a) {
  StoreValue(result, NrColor{r, g, b, a});
}
void ColorAssign(ScriptArg<kTypeRefColor> a, ScriptArg<kTypeColor> b) {
  if (a != b) StoreValue(a, ColorOf(b));
}
void ColorClone(ScriptResult<kTypeColor> result, ScriptArg<kTypeColor> i) { StoreValue(result, ColorOf(i)); }
void ColorInterpolate(ScriptResult<kTypeColor> result, ScriptArg<kTypeColor> a, ScriptArg<kTypeColor> b, float f) {
  // Clamping f keeps the result between the two colours: below 0 it is a, above 1 it is b. Alpha
  // is blended like the other components, so red 0 to red 1 at f = 0.25 gives red 0.25.
  const float t = f > 1.0f ? 1.0f : f < 0.0f ? 0.0f : f;
  const NrColor x = ColorOf(a), y = ColorOf(b);
  StoreValue(result, NrColor{t * y.r + (1 - t) * x.r, t * y.g + (1 - t) * x.g, t * y.b + (1 - t) * x.b,
                             t * y.a + (1 - t) * x.a});
}
// Computes one colour channel; the caller's offset selects which. Hue is counted in full turns,
// and subtracting the floor wraps it, so -0.25 acts as 0.75. The clamped absolute value forms a
// plateau wave p between 0 and 1, and saturation blends it with white. For hue 0, offset 1 gives t
// = 0 and p = 1, while offsets 2/3 and 1/3 give p = 0, which makes pure red.
float HsvComponent(float hue, float saturation, float value, float offset) {
  const float shifted = hue + offset;
  const float t = shifted - std::floor(shifted);
  const float p = std::clamp(std::fabs(6.0f * t - 3.0f) - 1.0f, 0.0f, 1.0f);
  return value * (saturation * p + (1.0f - saturation));
}
void ColorFromHSV(ScriptResult<kTypeColor> result, float hue, float saturation, float value, float alpha) {
  StoreValue(result, NrColor{HsvComponent(hue, saturation, value, 1.0f), HsvComponent(hue, saturation, value, 2.0f / 3.0f),
                             HsvComponent(hue, saturation, value, 1.0f / 3.0f), alpha});
}
// Returns hue, saturation and value in the R, G and B members, with alpha passed through. Hue is a
// fraction of a turn, the same unit ColorFromHSV takes.
void ColorToHSV(ScriptResult<kTypeColor> result, ScriptArg<kTypeColor> color) {
  const NrColor c = ColorOf(color);
  constexpr float kEpsilon = 1e-10f;
  // The weights are 0 or 1 and act as selectors. The first pair of lines puts the larger of green
  // and blue in px and the smaller in py, with the matching hue offsets in pz and pw; w2 then
  // brings red in, so that qx ends as the largest component.
  const float w1 = c.g >= c.b ? 1.0f : 0.0f;
  const float px = c.g * w1 + c.b * (1 - w1), py = c.b * w1 + c.g * (1 - w1);
  const float pz = 0.0f * w1 + -1.0f * (1 - w1), pw = (-1.0f / 3.0f) * w1 + (2.0f / 3.0f) * (1 - w1);
  const float w2 = c.r >= px ? 1.0f : 0.0f;
  const float qx = c.r * w2 + px * (1 - w2), qy = py, qz = pz * w2 + pw * (1 - w2), qw = px * w2 + c.r * (1 - w2);
  // The spread between the largest and smallest component. Pure green gives qx = 1, qy = 0, qz =
  // -1/3 and qw = 0, so d is 1 and the result is hue 1/3, saturation 1, value 1. The epsilon keeps
  // greys and black, where d or qx is 0, from dividing by zero.
  const float d = qx - std::min(qw, qy);
  StoreValue(result, NrColor{std::fabs(qz + (qw - qy) / (6.0f * d + kEpsilon)), d / (qx + kEpsilon), qx, c.a});
}
void ColorWhite(ScriptResult<kTypeColor> result) { StoreValue(result, NrColor{1, 1, 1, 1}); }
// Black is opaque, with alpha 1, and so differs from the result of ColorInitZero, whose alpha is 0
// as well.
void ColorBlack(ScriptResult<kTypeColor> result) { StoreValue(result, NrColor{0, 0, 0, 1}); }
int32_t ColorInt(const void* color) {
  const NrColor c = ColorOf(color);
  // The fraction is cut off, so 0.5 becomes 127, and the mask keeps the low eight bits so that a
  // component cannot spill into its neighbour. Components are expected in 0 to 1, as nothing
  // clamps them: 2.0 gives 510 and is stored as 254.
  const auto byte = [](float component) { return static_cast<uint32_t>(TruncateToInt(component * 255.0f)) & 0xFF; };
  return static_cast<int32_t>(byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24));
}

// [SECTION] rect
void RectInitZero(ScriptArg<kTypeRect> r) { StoreValue(r, NrRect{0, 0, 0, 0}); }
void RectInit(ScriptArg<kTypeRect> r, int32_t x, int32_t y, int32_t w, int32_t h) { StoreValue(r, NrRect{x, y, w, h}); }
void RectAssign(ScriptArg<kTypeRefRect> a, ScriptArg<kTypeRect> b) {
  if (a != b) StoreValue(a, LoadValue<NrRect>(b));
}
void RectClone(ScriptResult<kTypeRect> result, ScriptArg<kTypeRect> i) { StoreValue(result, LoadValue<NrRect>(i)); }
void RectToString(ScriptResult<kTypeString> result, ScriptArg<kTypeRect> value) {
  const NrRect r = LoadValue<NrRect>(value);
  // Four integers of up to 11 characters with three commas and two brackets make 49 characters,
  // which leaves room for the terminator.
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", r.x, r.y, r.w, r.h);
  SetStringResult(result, text);
}

}  // namespace

// The value helpers of the class table.
extern "C" {
// These wrappers give the natives above one plain signature of two addresses, target first, with
// external C linkage. They keep the natives' behaviour, including the skipped copy when both
// addresses are equal.
void Vec2AssignValue(void* target, const void* source) { VecAssign<2>(target, source); }
void Vec3AssignValue(void* target, const void* source) { VecAssign<3>(target, source); }
void Vec4AssignValue(void* target, const void* source) { VecAssign<4>(target, source); }
void PointCloneInto(void* storage, const void* source) { PointClone(storage, source); }
void PointAssignValue(void* target, const void* source) { PointAssign(target, source); }
void ColorCloneInto(void* storage, const void* source) { ColorClone(storage, source); }
void ColorAssignValue(void* target, const void* source) { ColorAssign(target, source); }
void RectCloneInto(void* storage, const void* source) { RectClone(storage, source); }
void RectAssignValue(void* target, const void* source) { RectAssign(target, source); }
}


// The shared members of the three vector types, in table order.
#define NR_VEC2_INIT "x", "y"
#define NR_VEC3_INIT "x", "y", "z"
#define NR_VEC4_INIT "x", "y", "z", "w"
// The size is pasted into names such as Vec2Init and NR_VEC2_INIT, so n must be a literal digit.
// The two Init entries are overloads that share a name and differ in their parameters.
#define NR_VEC_COMMON_HEAD(n)                                                  \
  NR_STATIC("Init", &VecInitZero<n>), NR_STATIC("Init", &Vec##n##Init, NR_VEC##n##_INIT), \
      NR_STATIC("Clone", &VecClone<n>, "i"), NR_STATIC("Assign", &VecAssign<n>, "a", "b"),  \
      NR_STATIC("Index", &VecIndex<n>, "m", "i"), NR_STATIC("Newindex", &VecNewindex<n>, "m", "i", "new value"), \
      NR_STATIC("Normalize", &VecNormalize<n>, "vector"), NR_STATIC("Dot", &VecDot<n>, "a", "b")
// The operator natives stand in parentheses because the comma in VecOp<n, '*'> would otherwise
// split the macro argument in two.
#define NR_VEC_TAIL(n)                                                                                 \
  NR_STATIC("Reflect", &VecReflect<n>, "a", "b"), NR_STATIC("Distance", &VecDistance<n>, "a", "b"),  \
      NR_OPERATOR("Mul", (&VecOp<n, '*'>)), NR_OPERATOR("Add", (&VecOp<n, '+'>)),                      \
      NR_OPERATOR("Sub", (&VecOp<n, '-'>)), NR_OPERATOR("Div", (&VecOp<n, '/'>))
// Operators with a float on the right come ahead of the compound assignments between two vectors.
// Entries that share a name differ in operand types, so a changed native must keep its signature
// distinct from its namesakes.
#define NR_VEC_SCALARS(n)                                                                            \
  NR_OPERATOR("Mul", (&VecOpScalar<n, '*'>)), NR_OPERATOR("Add", (&VecOpScalar<n, '+'>)),            \
      NR_OPERATOR("Sub", (&VecOpScalar<n, '-'>)), NR_OPERATOR("Div", (&VecOpScalar<n, '/'>)),        \
      NR_OPERATOR("MulAssign", (&VecOpAssignScalar<n, '*'>)),                                        \
      NR_OPERATOR("AddAssign", (&VecOpAssignScalar<n, '+'>)),                                        \
      NR_OPERATOR("SubAssign", (&VecOpAssignScalar<n, '-'>)),                                        \
      NR_OPERATOR("DivAssign", (&VecOpAssignScalar<n, '/'>)), NR_OPERATOR("MulAssign", (&VecOpAssign<n, '*'>)), \
      NR_OPERATOR("AddAssign", (&VecOpAssign<n, '+'>)), NR_OPERATOR("SubAssign", (&VecOpAssign<n, '-'>)),    \
      NR_OPERATOR("DivAssign", (&VecOpAssign<n, '/'>)), NR_STATIC("ToString", &VecToString<n>, "vector")
#define NR_VEC_PROPERTIES(n)                                               \
  constexpr NativeProperty kVec##n##Properties[] = {                       \
      NR_VALUE_PROPERTY("Len", &VecLen<n>, NR_NONE),                       \
      NR_VALUE_PROPERTY("Normalized", &VecNormalized<n>, NR_NONE),         \
      NR_END,                                                              \
  }

constexpr NativeBinding kVec2Methods[] = {
    NR_VEC_COMMON_HEAD(2),
    NR_VEC_TAIL(2),
    // Mul, Add and Sub of two vec2 stand twice in the table.
    NR_OPERATOR("Mul", (&VecOp<2, '*'>)),
    NR_OPERATOR("Add", (&VecOp<2, '+'>)),
    NR_OPERATOR("Sub", (&VecOp<2, '-'>)),
    NR_VEC_SCALARS(2),
    NR_STATIC("FromAngle", &Vec2FromAngle, "ang", "magn"),
    NR_STATIC("Point", &Vec2Point, "a"),
    NR_END,
};
NR_VEC_PROPERTIES(2);
// Each entry holds a name, a type and a byte offset into the stored value, and the empty entry
// ends the list. The offsets must follow the layout of TVec.
constexpr NativeField kVec2Fields[] = {{"x", kTypeFloat, 0}, {"y", kTypeFloat, 4}, {}};

constexpr NativeBinding kVec3Methods[] = {
    NR_VEC_COMMON_HEAD(3),
    NR_STATIC("Cross", &Vec3Cross, "a", "b"),
    NR_VEC_TAIL(3),
    NR_VEC_SCALARS(3),
    NR_END,
};
NR_VEC_PROPERTIES(3);
constexpr NativeField kVec3Fields[] = {{"x", kTypeFloat, 0}, {"y", kTypeFloat, 4}, {"z", kTypeFloat, 8}, {}};

constexpr NativeBinding kVec4Methods[] = {
    NR_VEC_COMMON_HEAD(4),
    NR_VEC_TAIL(4),
    NR_VEC_SCALARS(4),
    NR_END,
};
NR_VEC_PROPERTIES(4);
constexpr NativeField kVec4Fields[] = {
    {"x", kTypeFloat, 0}, {"y", kTypeFloat, 4}, {"z", kTypeFloat, 8}, {"w", kTypeFloat, 12}, {}};
#undef NR_VEC_COMMON_HEAD
#undef NR_VEC_TAIL
#undef NR_VEC_SCALARS
#undef NR_VEC_PROPERTIES
#undef NR_VEC2_INIT
#undef NR_VEC3_INIT
#undef NR_VEC4_INIT


constexpr NativeBinding kMat3Methods[] = {
    NR_STATIC("Init", &Mat3Init),
    NR_STATIC("Scale", &Mat3Scale, "x", "y"),
    NR_STATIC("Mul", &Mat3Mul, "m", "vector"),
    NR_END,
};
// Init and Mul appear twice as overloads: Mul takes either a vec4, giving a vec4, or another
// matrix, giving a matrix.
constexpr NativeBinding kMat4Methods[] = {
    NR_STATIC("Init", &Mat4Init),
    NR_STATIC("Init", &Mat4InitValues, "a0", "a1", "a2", "a3", "b0", "b1", "b2", "b3", "c0", "c1", "c2", "c3", "d0",
              "d1", "d2", "d3"),
    NR_STATIC("Scale", &Mat4Scale, "x", "y", "z"),
    NR_STATIC("Translate", &Mat4Translate, "x", "y", "z"),
    NR_STATIC("Rotate", &Mat4Rotate, "angle", "x", "y", "z"),
    NR_STATIC("Perspective", &Mat4Perspective, "fovy", "aspect", "znear", "zfar"),
    NR_STATIC("LookAt", &Mat4LookAt, "eye", "center", "up"),
    NR_STATIC("Index", &Mat4Index, "m", "i"),
    NR_STATIC("Newindex", &Mat4Newindex, "m", "i", "val"),
    NR_STATIC("Mul", &Mat4MulVector, "m", "vector"),
    NR_STATIC("Mul", &Mat4Op<'*'>, "a", "b"),
    NR_STATIC("Add", &Mat4Op<'+'>, "a", "b"),
    NR_STATIC("Sub", &Mat4Op<'-'>, "a", "b"),
    NR_STATIC("Div", &Mat4Op<'/'>, "a", "b"),
    NR_STATIC("MulAssign", &Mat4OpAssign<'*'>, "a", "b"),
    NR_STATIC("AddAssign", &Mat4OpAssign<'+'>, "a", "b"),
    NR_STATIC("SubAssign", &Mat4OpAssign<'-'>, "a", "b"),
    NR_STATIC("DivAssign", &Mat4OpAssign<'/'>, "a", "b"),
    NR_STATIC("Ortho", &Mat4Ortho, "x", "y", "w", "h"),
    NR_END,
};

// Mul, Div and their assigning forms are listed for an int factor and again for a float factor;
// both lead to PointScaled. The template argument true selects division, and -1 selects
// subtraction.
constexpr NativeBinding kPointMethods[] = {
    NR_STATIC("Init", &PointInitZero),
    NR_STATIC("Init", &PointInit, "x", "y"),
    NR_STATIC("Clone", &PointClone, "i"),
    NR_STATIC("Assign", &PointAssign, "a", "b"),
    NR_OPERATOR("Eq", &PointEq),
    NR_OPERATOR("Neq", &PointNeq),
    NR_OPERATOR("Add", &PointAddOp<1>),
    NR_OPERATOR("Sub", &PointAddOp<-1>),
    NR_OPERATOR("AddAssign", &PointAddAssignOp<1>),
    NR_OPERATOR("SubAssign", &PointAddAssignOp<-1>),
    NR_OPERATOR("Mul", &PointScaleInt<false>),
    NR_OPERATOR("Div", &PointScaleInt<true>),
    NR_OPERATOR("MulAssign", &PointScaleAssignInt<false>),
    NR_OPERATOR("DivAssign", &PointScaleAssignInt<true>),
    NR_OPERATOR("Mul", &PointScaleFloat<false>),
    NR_OPERATOR("Div", &PointScaleFloat<true>),
    NR_OPERATOR("MulAssign", &PointScaleAssignFloat<false>),
    NR_OPERATOR("DivAssign", &PointScaleAssignFloat<true>),
    NR_STATIC("ToString", &PointToString, "value"),
    NR_STATIC("Vec2", &PointVec2, "p"),
    NR_END,
};
constexpr NativeField kPointFields[] = {{"x", kTypeInt, 0}, {"y", kTypeInt, 4}, {}};


constexpr NativeBinding kColorMethods[] = {
    NR_STATIC("Init", &ColorInitZero),
    NR_STATIC("Init", &ColorInitPacked, "color"),
    NR_STATIC("Init", &ColorInit, "r", "g", "b", "a"),
    NR_STATIC("Assign", &ColorAssign, "a", "b"),
    NR_STATIC("Clone", &ColorClone, "i"),
    NR_STATIC("Interpolate", &ColorInterpolate, "a", "b", "f"),
    NR_STATIC("FromHSV", &ColorFromHSV, "hue", "saturation", "value", "alpha"),
    NR_STATIC("ToHSV", &ColorToHSV, "r"),
    NR_END,
};
// White and Black are static properties that need no colour to read from, while Int is computed
// from the colour it is read on.
constexpr NativeProperty kColorProperties[] = {
    NR_STATIC_PROPERTY("White", &ColorWhite, NR_NONE),
    NR_STATIC_PROPERTY("Black", &ColorBlack, NR_NONE),
    NR_VALUE_PROPERTY("Int", &ColorInt, NR_NONE),
    NR_END,
};
constexpr NativeField kColorFields[] = {
    {"R", kTypeFloat, 0}, {"G", kTypeFloat, 4}, {"B", kTypeFloat, 8}, {"A", kTypeFloat, 12}, {}};

constexpr NativeBinding kRectMethods[] = {
    NR_STATIC("Init", &RectInitZero, "r"),
    NR_STATIC("Init", &RectInit, "r", "x", "y", "w", "h"),
    NR_STATIC("Assign", &RectAssign, "a", "b"),
    NR_STATIC("Clone", &RectClone, "i"),
    NR_STATIC("ToString", &RectToString, "i"),
    NR_END,
};
constexpr NativeField kRectFields[] = {
    {"x", kTypeInt, 0}, {"y", kTypeInt, 4}, {"w", kTypeInt, 8}, {"h", kTypeInt, 12}, {}};
