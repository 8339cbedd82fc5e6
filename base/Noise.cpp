// Classic and simplex gradient noise over the permutation of Perlin's
// improved-noise reference.
#include "base/Noise.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

struct TPermutation {
  uint8_t values[512];
  TPermutation() {
    for (int i = 0; i < 512; ++i) values[i] = kPermutation[i & 255];
  }
  int operator[](int i) const { return values[i]; }
};

const TPermutation g_perm;

// An exact integer that is zero or negative maps one lower; the lattice
// point is then the far corner and the noise stays continuous. Only for
// -2^31 < a < 2^31.
int Floor(float a) { return a > 0 ? static_cast<int>(a) : static_cast<int>(a) - 1; }

constexpr float kIntEnd = 2147483648.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The lattice cell of a coordinate: its lower corner, of which only the
// lowest 8 bits count, and the place within it. A script's coordinate of
// 2^31 or more is a whole multiple of 256: its place is 0 in the cell whose
// corner is 0 above and 255 below (as Floor would give it with ints of any
// size); infinities and NaN have the place NaN.
void Cell(float p, int& corner, float& place) {
  if (p > -kIntEnd && p < kIntEnd) {
    corner = Floor(p);
    place = p - static_cast<float>(corner);
  } else if (std::isfinite(p)) {
    corner = p > 0 ? 0 : 255;
    place = 0.0f;
  } else {
    corner = 0;
    place = kNaN;
  }
}

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Lerp(float t, float a, float b) { return a + t * (b - a); }

float Grad1(int h, float x) {
  float g = 1.0f + static_cast<float>(h & 7);
  if (h & 8) g = -g;
  return g * x;
}

float Grad2(int h, float x, float y) {
  h &= 7;
  const float u = h < 4 ? x : y;
  const float q = h < 4 ? y : x;
  return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * q : 2.0f * q);
}

float Grad3(int h, float x, float y, float z) {
  h &= 15;
  const float u = h < 8 ? x : y;
  const float q = h < 4 ? y : (h == 12 || h == 14) ? x : z;
  return ((h & 1) ? -u : u) + ((h & 2) ? -q : q);
}

float Grad4(int h, float x, float y, float z, float w) {
  h &= 31;
  const float u = h < 24 ? x : y;
  const float q = h < 16 ? y : z;
  const float s = h < 8 ? z : w;
  return ((h & 1) ? -u : u) + ((h & 2) ? -q : q) + ((h & 4) ? -s : s);
}

struct TAxis {
  int i0, i1;
  float f0, f1;
  explicit TAxis(float p) {
    Cell(p, i0, f0);
    f1 = f0 - 1.0f;
    i1 = (i0 + 1) & 255;
    i0 &= 255;
  }
};

}  // namespace

float ClassicNoise1(float x) {
  const TAxis a(x);
  const float s = Fade(a.f0);
  return 0.188f * Lerp(s, Grad1(g_perm[a.i0], a.f0), Grad1(g_perm[a.i1], a.f1));
}

float ClassicNoise2(float x, float y) {
  const TAxis a(x), b(y);
  const float s = Fade(a.f0), t = Fade(b.f0);
  auto corner = [&](int i, int j, float fx, float fy) { return Grad2(g_perm[i + g_perm[j]], fx, fy); };
  const float n0 = Lerp(t, corner(a.i0, b.i0, a.f0, b.f0), corner(a.i0, b.i1, a.f0, b.f1));
  const float n1 = Lerp(t, corner(a.i1, b.i0, a.f1, b.f0), corner(a.i1, b.i1, a.f1, b.f1));
  return 0.507f * Lerp(s, n0, n1);
}

float ClassicNoise3(float x, float y, float z) {
  const TAxis a(x), b(y), c(z);
  const float r = Fade(a.f0), s = Fade(b.f0), t = Fade(c.f0);
  auto corner = [&](int i, int j, int k, float fx, float fy, float fz) {
    return Grad3(g_perm[i + g_perm[j + g_perm[k]]], fx, fy, fz);
  };
  auto alongZ = [&](int i, int j, float fx, float fy) {
    return Lerp(t, corner(i, j, c.i0, fx, fy, c.f0), corner(i, j, c.i1, fx, fy, c.f1));
  };
  auto alongY = [&](int i, float fx) { return Lerp(s, alongZ(i, b.i0, fx, b.f0), alongZ(i, b.i1, fx, b.f1)); };
  return 0.936f * Lerp(r, alongY(a.i0, a.f0), alongY(a.i1, a.f1));
}

float ClassicNoise4(float x, float y, float z, float w) {
  const TAxis a(x), b(y), c(z), d(w);
  const float q = Fade(a.f0), r = Fade(b.f0), s = Fade(c.f0), t = Fade(d.f0);
  auto corner = [&](int i, int j, int k, int l, float fx, float fy, float fz, float fw) {
    return Grad4(g_perm[i + g_perm[j + g_perm[k + g_perm[l]]]], fx, fy, fz, fw);
  };
  auto alongW = [&](int i, int j, int k, float fx, float fy, float fz) {
    return Lerp(t, corner(i, j, k, d.i0, fx, fy, fz, d.f0), corner(i, j, k, d.i1, fx, fy, fz, d.f1));
  };
  auto alongZ = [&](int i, int j, float fx, float fy) {
    return Lerp(s, alongW(i, j, c.i0, fx, fy, c.f0), alongW(i, j, c.i1, fx, fy, c.f1));
  };
  auto alongY = [&](int i, float fx) { return Lerp(r, alongZ(i, b.i0, fx, b.f0), alongZ(i, b.i1, fx, b.f1)); };
  return 0.87f * Lerp(q, alongY(a.i0, a.f0), alongY(a.i1, a.f1));
}

float SimplexNoise1(float x) {
  int i0 = 0;
  float x0 = 0.0f;
  Cell(x, i0, x0);
  const int i1 = i0 + 1;
  const float x1 = x0 - 1.0f;
  float t0 = 1.0f - x0 * x0;
  t0 *= t0;
  const float part0 = t0 * t0 * Grad1(g_perm[i0 & 255], x0);
  float t1 = 1.0f - x1 * x1;
  t1 *= t1;
  const float part1 = t1 * t1 * Grad1(g_perm[i1 & 255], x1);
  return 0.395f * (part0 + part1);
}

float SimplexNoise2(float x, float y) {
  constexpr double kF2 = 0.366025403;
  constexpr double kG2 = 0.211324865;
  // A script's coordinates far out: infinities and NaN give NaN; a skewed
  // place beyond the int range gives 0, as whole coordinates of classic
  // noise do.
  if (!std::isfinite(x) || !std::isfinite(y)) return kNaN;
  const float s = static_cast<float>((x + y) * kF2);
  if (!(std::fabs(x + s) < kIntEnd && std::fabs(y + s) < kIntEnd)) return 0.0f;
  const int i = Floor(x + s);
  const int j = Floor(y + s);
  // Two corners near the int range's end have a sum beyond it.
  const float t = static_cast<float>(static_cast<double>(int64_t{i} + j) * kG2);
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = x0 > y0 ? 0 : 1;
  const float g2 = static_cast<float>(kG2);
  const float x1 = x0 - static_cast<float>(i1) + g2;
  const float y1 = y0 - static_cast<float>(j1) + g2;
  const float x2 = x0 - 1.0f + 2.0f * g2;
  const float y2 = y0 - 1.0f + 2.0f * g2;
  const int ii = i & 255;
  const int jj = j & 255;
  const int h0 = g_perm[ii + g_perm[jj]];
  const int h1 = g_perm[ii + i1 + g_perm[jj + j1]];
  const int h2 = g_perm[ii + 1 + g_perm[jj + 1]];
  auto part = [](int h, float px, float py) {
    float tk = 0.5f - px * px - py * py;
    if (tk < 0.0f) return 0.0f;
    tk *= tk;
    return tk * tk * Grad2(h, px, py);
  };
  return 45.23f * (part(h0, x0, y0) + part(h1, x1, y1) + part(h2, x2, y2));
}
