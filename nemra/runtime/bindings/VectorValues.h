// The layouts of the geometry and colour values that natives and generated
// code share (vec2, vec3, vec4, mat3, mat4, point, Color, rect), held to
// their sizes and field offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct NrVec2 {
  float x, y;
};
struct NrVec3 {
  float x, y, z;
};
struct NrVec4 {
  float x, y, z, w;
};
struct NrMat3 {
  float m[9];  // column by column
};
struct NrMat4 {
  float m[16];  // column by column, each a vec4
};
struct NrPoint {
  int32_t x, y;
};
struct NrColor {
  float r, g, b, a;
};
struct NrRect {
  int32_t x, y, w, h;
};
static_assert(sizeof(NrVec2) == 8 && sizeof(NrVec3) == 12 && sizeof(NrVec4) == 16);
static_assert(sizeof(NrMat3) == 36 && sizeof(NrMat4) == 64);
static_assert(sizeof(NrPoint) == 8 && sizeof(NrColor) == 16 && sizeof(NrRect) == 16);
static_assert(offsetof(NrVec4, w) == 12 && offsetof(NrColor, a) == 12 && offsetof(NrRect, h) == 12);

// Values are passed by address and may be unaligned: copied in and out.
template <class T>
T LoadValue(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
template <class T>
void StoreValue(void* p, const T& value) {
  std::memcpy(p, &value, sizeof value);
}

// Component-wise (1 - f)·a + f·b over n floats.
template <int N>
void LerpVector(void* result, const void* a, const void* b, float f) {
  float x[N], y[N], out[N];
  std::memcpy(x, a, sizeof x);
  std::memcpy(y, b, sizeof y);
  for (int i = 0; i < N; ++i) out[i] = (1.0f - f) * x[i] + f * y[i];
  std::memcpy(result, out, sizeof out);
}
