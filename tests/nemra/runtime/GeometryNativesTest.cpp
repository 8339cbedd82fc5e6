// The natives of the vectors, matrices, points, colours and rectangles,
// the matrix functions against GLM's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "BindingsFixture.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "support/LogCapture.h"

namespace {

using TMat4Fn = void (*)(void*, float, float, float, float);

// Compares the 16 floats in storage order, so a transposed matrix fails as well. Both sides keep a
// column's four values next to each other, and the message names the element that differs.
void ExpectNearGlm(const NrMat4& m, const glm::mat4& expected, const char* what) {
  const float* e = glm::value_ptr(expected);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], e[i], 1e-6) << what << " element " << i;
}

TEST(VectorNatives, ComponentsLengthsAndProducts) {
  NrVec2 v{3, 4};
  // Len is the number of components, 2, and not the geometric length, which is 5 for (3, 4).
  // Normalized divides by the latter and gives (0.6, 0.8).
  EXPECT_EQ(GetterOf<float (*)(const void*)>("vec2", "Len")(&v), 2.0f);
  NrVec2 unit{};
  GetterOf<void (*)(const void*, void*)>("vec2", "Normalized")(&v, &unit);
  EXPECT_FLOAT_EQ(unit.x, 0.6f);
  EXPECT_FLOAT_EQ(unit.y, 0.8f);
  const auto index = NativeAt<float (*)(const void*, int32_t)>("vec2", "Index");
  EXPECT_EQ(index(&v, 1), 4.0f);
  {
    TLogCapture log(LOG_ERROR);
    // Index 2 is one past the last component. The range check ends the guarded script call, which
    // is seen as false, and logs the reason.
    EXPECT_FALSE(RunScriptGuarded([&] { index(&v, 2); }));
    EXPECT_NE(log.Text().find("rangecheck fail"), std::string::npos);
  }
  NrVec3 x{1, 0, 0}, y{0, 1, 0}, cross{};
  NativeAt<void (*)(void*, const void*, const void*)>("vec3", "Cross")(&cross, &x, &y);
  EXPECT_EQ(cross.z, 1.0f);
  EXPECT_EQ(cross.x, 0.0f);
  NrVec3 a{1, -1, 0}, reflected{};
  // Reflects a at the plane whose normal is y: the dot product is -1, so a + 2 * y turns (1, -1,
  // 0) into (1, 1, 0).
  NativeAt<void (*)(void*, const void*, const void*)>("vec3", "Reflect")(&reflected, &a, &y);
  EXPECT_EQ(reflected.x, 1.0f);
  EXPECT_EQ(reflected.y, 1.0f);
  EXPECT_EQ(reflected.z, 0.0f);
  EXPECT_EQ((NativeAt<float (*)(const void*, const void*)>("vec3", "Dot")(&x, &y)), 0.0f);
  // unit holds (0.6, 0.8) by now, so the difference is (2.4, 3.2) and its length 4.
  EXPECT_FLOAT_EQ((NativeAt<float (*)(const void*, const void*)>("vec2", "Distance")(&v, &unit)), 4.0f);
  NrVec4 w{1, 2, 3, 4};
  // The last argument of NativeAt picks among functions of the same name. The cast type has to fit
  // the one picked, since nothing here checks it. Number 0 of MulAssign takes a scalar: w becomes
  // 4 * 2 = 8.
  NativeAt<void (*)(void*, float)>("vec4", "MulAssign", 0)(&w, 2.0f);
  EXPECT_EQ(w.w, 8.0f);
  NativeAt<void (*)(void*, int32_t, float)>("vec4", "Newindex")(&w, 3, 1.0f);
  EXPECT_EQ(w.w, 1.0f);
  NrVec2 sum{};
  NativeAt<void (*)(void*, const void*, float)>("vec2", "Add", 2)(&sum, &v, 1.0f);  // the scalar form
  EXPECT_EQ(sum.x, 4.0f);
  EXPECT_EQ(sum.y, 5.0f);
  NrVec2 half{0.5f, 2.0f};
  TStringResult text;
  NativeAt<void (*)(void*, const void*)>("vec2", "ToString")(text.Raw(), &half);
  EXPECT_EQ(text.Text(), "(0.5,2)");
}

TEST(VectorNatives, ConversionsToPointsAreDefinedForEveryFloat) {
  // C++ leaves the conversion of NaN or an out-of-range float to an int undefined, so the native
  // must settle it itself. Ordinary values lose their fraction toward zero, 2.9 to 2 and -2.9 to
  // -2, and the others become the minimum int.
  const auto toPoint = NativeAt<void (*)(void*, const void*)>("vec2", "Point");
  struct TCase {
    float x, y;
    int32_t px, py;
  } const cases[] = {{2.9f, -2.9f, 2, -2},
                     {std::numeric_limits<float>::quiet_NaN(), 1e20f, INT32_MIN, INT32_MIN},
                     {-1e20f, std::numeric_limits<float>::infinity(), INT32_MIN, INT32_MIN}};
  for (const TCase& test : cases) {
    NrVec2 v{test.x, test.y};
    NrPoint p{};
    toPoint(&p, &v);
    EXPECT_EQ(p.x, test.px);
    EXPECT_EQ(p.y, test.py);
  }
}

TEST(MatrixNatives, InitsAndIndexing) {
  NrMat3 zero{};
  // Filling with 0xFF makes each float a NaN first, so an element that Init leaves out is noticed.
  // mat3 starts as all zeros, unlike mat4, whose plain Init gives the identity.
  std::memset(&zero, 0xFF, sizeof zero);
  NativeAt<void (*)(void*)>("mat3", "Init")(&zero);
  for (float element : zero.m) EXPECT_EQ(element, 0.0f);
  NrMat4 identity{};
  NativeAt<void (*)(void*)>("mat4", "Init", 0)(&identity);
  ExpectNearGlm(identity, glm::mat4(1.0f), "identity");
  NrMat4 translate{};
  NativeAt<void (*)(void*, float, float, float)>("mat4", "Translate")(&translate, 1, 2, 3);
  // w must be 1 for a translation to act on the vector, because the offsets sit in the fourth
  // column and are multiplied by w.
  NrVec4 origin{0, 0, 0, 1}, moved{};
  NativeAt<void (*)(void*, const void*, const void*)>("mat4", "Mul", 0)(&moved, &translate, &origin);
  EXPECT_EQ(moved.x, 1.0f);
  EXPECT_EQ(moved.y, 2.0f);
  EXPECT_EQ(moved.z, 3.0f);
  EXPECT_EQ(moved.w, 1.0f);
  NrVec4 column{};
  // Index yields a whole column. Column 3 of the translation is (1, 2, 3, 1), so its y is 2.
  NativeAt<void (*)(void*, const void*, int32_t)>("mat4", "Index")(&column, &translate, 3);
  EXPECT_EQ(column.y, 2.0f);
  const auto index = NativeAt<void (*)(void*, const void*, int32_t)>("mat4", "Index");
  const auto newindex = NativeAt<void (*)(void*, int32_t, const void*)>("mat4", "Newindex");
  TLogCapture log(LOG_ERROR);
  EXPECT_FALSE(RunScriptGuarded([&] { index(&column, &translate, 4); }));
  // Both ends of the range are checked, 4 on reading and -1 on writing. The refused calls leave
  // the translation as it was.
  EXPECT_FALSE(RunScriptGuarded([&] { newindex(&translate, -1, &column); }));
  EXPECT_EQ(translate.m[12], 1.0f);
  NrVec3 v{1, 2, 3}, scaled{};
  NrMat3 scale{};
  // The two factors scale x and y, and the third diagonal element is 1: (1, 2, 3) becomes (2, 6,
  // 3).
  NativeAt<void (*)(void*, float, float)>("mat3", "Scale")(&scale, 2, 3);
  NativeAt<void (*)(void*, const void*, const void*)>("mat3", "Mul")(&scaled, &scale, &v);
  EXPECT_EQ(scaled.x, 2.0f);
  EXPECT_EQ(scaled.y, 6.0f);
  EXPECT_EQ(scaled.z, 3.0f);
  NrMat4 values{};
  // The sixteen numbers are stored in the order given, with no transposing, so four consecutive
  // arguments form a column.
  NativeAt<void (*)(void*, float, float, float, float, float, float, float, float, float, float, float, float, float,
                    float, float, float)>("mat4", "Init", 1)(&values, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                             14, 15);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(values.m[i], static_cast<float>(i));
}

TEST(MatrixNatives, RotatePerspectiveLookAtAndDivideAsGlm) {
  NrMat4 rotate{};
  // The axis (1, 2, -0.5) is not of unit length on purpose. The native has to normalise it, or the
  // result would be skewed and differ from GLM's.
  NativeAt<TMat4Fn>("mat4", "Rotate")(&rotate, 0.7f, 1.0f, 2.0f, -0.5f);
  ExpectNearGlm(rotate, glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, -0.5f))), "Rotate");
  NrMat4 perspective{};
  NativeAt<TMat4Fn>("mat4", "Perspective")(&perspective, 0.9f, 1.5f, 0.1f, 100.0f);
  ExpectNearGlm(perspective, glm::perspective(0.9f, 1.5f, 0.1f, 100.0f), "Perspective");
  // Element 11 puts -z into w, which is what makes the later division by w shrink distant points.
  EXPECT_EQ(perspective.m[11], -1.0f);
  NrVec3 eye{1, 2, 3}, center{0, 0, 0}, up{0, 1, 0};
  NrMat4 look{};
  NativeAt<void (*)(void*, const void*, const void*, const void*)>("mat4", "LookAt")(&look, &eye, &center, &up);
  ExpectNearGlm(look, glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0), glm::vec3(0, 1, 0)), "LookAt");
  NrMat4 divided{};
  // Division multiplies by the inverse of the right-hand matrix and is not done element by
  // element.
  NativeAt<void (*)(void*, const void*, const void*)>("mat4", "Div")(&divided, &look, &rotate);
  const glm::mat4 l = glm::make_mat4(look.m), r = glm::make_mat4(rotate.m);
  ExpectNearGlm(divided, l * glm::inverse(r), "Div");
  // MulAssign overwrites look, so the expected value uses l, the copy taken before. The order
  // matters: the left matrix is the one assigned to.
  NativeAt<void (*)(void*, const void*)>("mat4", "MulAssign")(&look, &rotate);
  ExpectNearGlm(look, l * r, "MulAssign");
}

TEST(PointNatives, ScaleThroughFloatsAndTruncate) {
  const auto divInt = NativeAt<void (*)(void*, const void*, int32_t)>("point", "Div", 0);
  const auto mulFloat = NativeAt<void (*)(void*, const void*, float)>("point", "Mul", 1);
  struct TCase {
    NrPoint p;
    // Integers are divided as floats and then cut toward zero: 7 / 2 is 3.5 and gives 3, -3.5
    // gives -3. That also covers a zero divisor, where 5 / 0 and 0 / 0 become infinity and NaN and
    // both end as the minimum int instead of trapping.
    int32_t divisor;
    NrPoint expected;
  } const cases[] = {{{7, 3}, 2, {3, 1}}, {{-7, 3}, 2, {-3, 1}}, {{5, 0}, 0, {INT32_MIN, INT32_MIN}}};
  for (const TCase& test : cases) {
    NrPoint out{};
    divInt(&out, &test.p, test.divisor);
    EXPECT_EQ(out.x, test.expected.x);
    EXPECT_EQ(out.y, test.expected.y);
  }
  NrPoint three{3, 3}, out{};
  mulFloat(&out, &three, 0.5f);
  EXPECT_EQ(out.x, 1);
  NrPoint big{INT32_MAX, 1}, one{1, 1}, sum{};
  // The sum wraps around, INT32_MAX + 1 to INT32_MIN. A plain signed addition in C++ would leave
  // that overflow undefined.
  NativeAt<void (*)(void*, const void*, const void*)>("point", "Add")(&sum, &big, &one);
  EXPECT_EQ(sum.x, INT32_MIN);
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("point", "Eq")(&three, &three)), 1);
  TStringResult text;
  NativeAt<void (*)(void*, const void*)>("point", "ToString")(text.Raw(), &big);
  EXPECT_EQ(text.Text(), "(2147483647,1)");
}

TEST(ColorNatives, PackedIntsRoundTrip) {
  const auto init = NativeAt<void (*)(void*, int32_t)>("Color", "Init", 1);
  const auto toInt = GetterOf<int32_t (*)(const void*)>("Color", "Int");
  NrColor c{};
  // Red is in the lowest byte and alpha in the highest. 0x80FF0000 therefore means alpha 0x80,
  // full blue, and no green or red.
  const int32_t packed = static_cast<int32_t>(0x80FF0000u);
  init(&c, packed);
  EXPECT_EQ(c.r, 0.0f);
  EXPECT_EQ(c.g, 0.0f);
  EXPECT_EQ(c.b, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
  EXPECT_EQ(toInt(&c), packed);
  for (int shift = 0; shift < 32; shift += 8) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      // Puts each byte value at each of the four positions, with 0x5A in the next byte up,
      // wrapping from the top to the lowest. Rounding that is off by one, or a spill into the
      // neighbour, then changes the number; for shift 8 and byte 1 it is 0x5A0100.
      const auto n = static_cast<int32_t>(byte << shift | (0x5Au << ((shift + 8) % 32)));
      init(&c, n);
      ASSERT_EQ(toInt(&c), n) << byte << " at " << shift;
    }
  }
  NrColor nan{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  EXPECT_EQ(toInt(&nan), 0);  // the minimum int's low byte
}

TEST(ColorNatives, InterpolateAndHsv) {
  NrColor white{}, black{}, out{};
  GetterOf<void (*)(void*)>("Color", "White")(&white);
  GetterOf<void (*)(void*)>("Color", "Black")(&black);
  const auto interpolate = NativeAt<void (*)(void*, const void*, const void*, float)>("Color", "Interpolate");
  // The factor is limited to 0..1: 2 gives the second colour itself and -1 the first, with no
  // values beyond either.
  interpolate(&out, &black, &white, 2.0f);
  EXPECT_EQ(out.r, 1.0f);
  EXPECT_EQ(out.a, 1.0f);
  interpolate(&out, &black, &white, -1.0f);
  EXPECT_EQ(out.r, 0.0f);
  const auto fromHsv = NativeAt<void (*)(void*, float, float, float, float)>("Color", "FromHSV");
  fromHsv(&out, 0.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_NEAR(out.r, 1.0f, 1e-6);
  EXPECT_NEAR(out.g, 0.0f, 1e-6);
  EXPECT_NEAR(out.b, 0.0f, 1e-6);
  // Hue is a fraction of the full circle, so one third is pure green. Alpha passes through
  // unchanged.
  fromHsv(&out, 1.0f / 3.0f, 1.0f, 1.0f, 0.5f);
  EXPECT_NEAR(out.r, 0.0f, 1e-5);
  EXPECT_NEAR(out.g, 1.0f, 1e-5);
  EXPECT_NEAR(out.b, 0.0f, 1e-5);
  EXPECT_EQ(out.a, 0.5f);
  NrColor red{1, 0, 0, 1}, hsv{};
  // The result reuses the colour's fields: hue in r, saturation in g and value in b.
  NativeAt<void (*)(void*, const void*)>("Color", "ToHSV")(&hsv, &red);
  EXPECT_NEAR(hsv.r, 0.0f, 1e-6);
  EXPECT_NEAR(hsv.g, 1.0f, 1e-6);
  EXPECT_EQ(hsv.b, 1.0f);
}

TEST(RectNatives, InitInPlaceAndPrint) {
  // Starts from nines, so that a field Init does not clear would show.
  NrRect r{9, 9, 9, 9};
  NativeAt<void (*)(void*)>("rect", "Init", 0)(&r);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.h, 0);
  NativeAt<void (*)(void*, int32_t, int32_t, int32_t, int32_t)>("rect", "Init", 1)(&r, 1, 2, 3, 4);
  TStringResult text;
  NativeAt<void (*)(void*, const void*)>("rect", "ToString")(text.Raw(), &r);
  EXPECT_EQ(text.Text(), "(1,2,3,4)");
}

}  // namespace
