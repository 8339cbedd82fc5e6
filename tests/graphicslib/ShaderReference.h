// Test helper: the shading-language arithmetic of the built-in programs on
// the CPU, in 32-bit floats, to compute expected pixels at pixel centres.
// Steps that jump (floor, fract, mod, comparisons, nearest sampling) mark the
// pixel as doubtful when their argument lies too close to the jump for two
// implementations to agree; such pixels are left out of the comparison.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ref {

// Set by a step whose result the GPU may legitimately take the other way.
inline bool& Doubtful() {
  static bool doubtful = false;
  return doubtful;
}

// Within tolerance of a whole number; the tolerance grows with the
// magnitude, as float rounding does.
inline bool NearInteger(float x, float tolerance = 1e-4f, float relative = 2e-5f) {
  return std::fabs(x - std::round(x)) < tolerance + relative * std::fabs(x);
}

struct V2 {
  float x = 0, y = 0;
};
struct V3 {
  float x = 0, y = 0, z = 0;
};
struct V4 {
  float x = 0, y = 0, z = 0, w = 0;
  V3 rgb() const { return {x, y, z}; }
};

#define REF_OPS(T, ...)                                                               \
  inline T operator+(T a, T b) { return T{__VA_ARGS__(+)}; }                          \
  inline T operator-(T a, T b) { return T{__VA_ARGS__(-)}; }                          \
  inline T operator*(T a, T b) { return T{__VA_ARGS__(*)}; }                          \
  inline T operator/(T a, T b) { return T{__VA_ARGS__(/)}; }
#define REF_V2(op) a.x op b.x, a.y op b.y
#define REF_V3(op) a.x op b.x, a.y op b.y, a.z op b.z
#define REF_V4(op) a.x op b.x, a.y op b.y, a.z op b.z, a.w op b.w
REF_OPS(V2, REF_V2)
REF_OPS(V3, REF_V3)
REF_OPS(V4, REF_V4)
#undef REF_OPS

inline V2 S2(float s) { return {s, s}; }
inline V3 S3(float s) { return {s, s, s}; }
inline V4 S4(float s) { return {s, s, s, s}; }
inline V2 operator*(V2 a, float s) { return a * S2(s); }
inline V3 operator*(V3 a, float s) { return a * S3(s); }
inline V4 operator*(V4 a, float s) { return a * S4(s); }
inline V2 operator*(float s, V2 a) { return a * S2(s); }
inline V3 operator*(float s, V3 a) { return a * S3(s); }
inline V4 operator*(float s, V4 a) { return a * S4(s); }
inline V2 operator/(V2 a, float s) { return a / S2(s); }
inline V3 operator/(V3 a, float s) { return a / S3(s); }
inline V4 operator/(V4 a, float s) { return a / S4(s); }
inline V2 operator+(V2 a, float s) { return a + S2(s); }
inline V3 operator+(V3 a, float s) { return a + S3(s); }
inline V4 operator+(V4 a, float s) { return a + S4(s); }
inline V2 operator-(V2 a, float s) { return a - S2(s); }
inline V3 operator-(V3 a, float s) { return a - S3(s); }
inline V4 operator-(V4 a, float s) { return a - S4(s); }

// Component-wise application of a float function.
template <class F>
V2 Map(V2 a, F f) {
  return {f(a.x), f(a.y)};
}
template <class F>
V3 Map(V3 a, F f) {
  return {f(a.x), f(a.y), f(a.z)};
}
template <class F>
V4 Map(V4 a, F f) {
  return {f(a.x), f(a.y), f(a.z), f(a.w)};
}

inline float Floor(float x) {
  if (NearInteger(x)) Doubtful() = true;
  return std::floor(x);
}
inline float Ceil(float x) {
  if (NearInteger(x)) Doubtful() = true;
  return std::ceil(x);
}
inline float Fract(float x) { return x - Floor(x); }
inline float Mod(float x, float y) { return x - y * Floor(x / y); }
inline float Clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
inline float Mix(float a, float b, float k) { return a * (1 - k) + b * k; }
inline float Sign(float x) {
  if (std::fabs(x) < 1e-5f) Doubtful() = true;
  return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f;
}
// a > b, doubtful when the two are too close to tell.
inline bool Greater(float a, float b, float tolerance = 1e-4f) {
  if (std::fabs(a - b) <= tolerance * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)))) Doubtful() = true;
  return a > b;
}
inline bool Less(float a, float b, float tolerance = 1e-4f) { return Greater(b, a, tolerance); }
// a < b for small values: doubtful within relative of the larger one.
inline bool LessRelative(float a, float b, float relative) {
  if (std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + 1e-9f) Doubtful() = true;
  return a < b;
}

inline V2 Floor(V2 a) { return Map(a, [](float v) { return Floor(v); }); }
inline V3 Floor(V3 a) { return Map(a, [](float v) { return Floor(v); }); }
inline V2 Fract(V2 a) { return Map(a, [](float v) { return Fract(v); }); }
inline V3 Fract(V3 a) { return Map(a, [](float v) { return Fract(v); }); }
inline V2 Mod(V2 a, float y) { return Map(a, [y](float v) { return Mod(v, y); }); }
inline V3 Abs(V3 a) { return Map(a, [](float v) { return std::fabs(v); }); }
inline V2 Abs(V2 a) { return Map(a, [](float v) { return std::fabs(v); }); }
inline V3 Clamp(V3 a, float lo, float hi) { return Map(a, [=](float v) { return Clamp(v, lo, hi); }); }
inline V4 Clamp(V4 a, float lo, float hi) { return Map(a, [=](float v) { return Clamp(v, lo, hi); }); }
inline V3 Max(V3 a, float m) { return Map(a, [=](float v) { return std::max(v, m); }); }
inline V4 Max(V4 a, float m) { return Map(a, [=](float v) { return std::max(v, m); }); }
inline V2 Mix(V2 a, V2 b, float k) { return a * (1 - k) + b * k; }
inline V3 Mix(V3 a, V3 b, float k) { return a * (1 - k) + b * k; }
inline V4 Mix(V4 a, V4 b, float k) { return a * (1 - k) + b * k; }
inline V3 Mix(V3 a, V3 b, V3 k) { return a * (S3(1) - k) + b * k; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot(V4 a, V4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Length(V2 a) { return std::sqrt(Dot(a, a)); }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V2 Normalize(V2 a) { return a / Length(a); }
inline V3 Normalize(V3 a) { return a / Length(a); }
inline V4 Normalize(V4 a) { return a / std::sqrt(Dot(a, a)); }
inline V3 Reflect(V3 i, V3 n) { return i - n * (2 * Dot(n, i)); }
inline V4 Vec4(V3 a, float w) { return {a.x, a.y, a.z, w}; }

// GLSL's mat4 * vec4 over sixteen floats read column-major.
inline V4 MulMat(const float* m, V4 v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
  return {out[0], out[1], out[2], out[3]};
}

enum class TWrap { Clamp, Repeat };

// A texture as the GPU samples it: texels (0..1) with rows bottom first,
// nearest or linear filtering, clamped or repeated.
struct TTexture {
  int width = 0;
  int height = 0;
  std::vector<V4> texels;
  bool nearest = true;
  TWrap wrap = TWrap::Clamp;

  static TTexture FromBytes(int w, int h, const std::vector<uint8_t>& rgba, bool nearest = true) {
    TTexture t{w, h, {}, nearest, TWrap::Clamp};
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      t.texels.push_back({rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f});
    }
    return t;
  }

  int Index(int i, int size) const {
    if (wrap == TWrap::Repeat) return ((i % size) + size) % size;
    return std::min(std::max(i, 0), size - 1);
  }
  V4 Texel(int i, int j) const { return texels[size_t(Index(j, height)) * size_t(width) + size_t(Index(i, width))]; }

  static bool Same(V4 a, V4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

  V4 operator()(V2 uv) const {
    const float s = uv.x * float(width), t = uv.y * float(height);
    if (nearest) {
      const int i = int(std::floor(s)), j = int(std::floor(t));
      // On a texel edge the GPU may take either side; that matters only when they differ.
      // Texel coordinates are good to well under a thousandth of a texel.
      if (NearInteger(s, 1e-3f, 1e-6f) && !Same(Texel(int(std::round(s)) - 1, j), Texel(int(std::round(s)), j))) {
        Doubtful() = true;
      }
      if (NearInteger(t, 1e-3f, 1e-6f) && !Same(Texel(i, int(std::round(t)) - 1), Texel(i, int(std::round(t))))) {
        Doubtful() = true;
      }
      return Texel(i, j);
    }
    const float fs = s - 0.5f, ft = t - 0.5f;
    const int i = int(std::floor(fs)), j = int(std::floor(ft));
    const float a = fs - float(i), b = ft - float(j);
    return Texel(i, j) * ((1 - a) * (1 - b)) + Texel(i + 1, j) * (a * (1 - b)) + Texel(i, j + 1) * ((1 - a) * b) +
           Texel(i + 1, j + 1) * (a * b);
  }
};

// What a fragment writes into an RGBA8 target.
inline uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return uint8_t(std::lround(v * 255.0f));
}

}  // namespace ref
