// What every part of our Spine 3.8 runtime (namespace spine) shares:
// colours, angles in degrees with a fast sine and cosine, renderer objects
// with their disposers, how a timeline's value meets the pose (blend and
// direction), the process-wide y-down switch and the extension object that
// allocates and reads files for the runtime.
#pragma once

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>

namespace spine {

// Red, green, blue and alpha, 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  void Set(float red, float green, float blue, float alpha) {
    r = red;
    g = green;
    b = blue;
    a = alpha;
  }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegRad = kPi / 180.0f;
inline constexpr float kRadDeg = 180.0f / kPi;

// The nearest whole number of a float well inside the int range, without
// a library call.
inline float RoundToWhole(float value) {
  return static_cast<float>(static_cast<int>(value + (value >= 0 ? 0.5f : -0.5f)));
}

// Sine and cosine of an angle in degrees, within 4e-7 of the exact values
// for angles of a few turns (the world transforms compute one pair a bone):
// quarter turns off, then the Taylor polynomials on [-45, 45] degrees (the
// first left-out terms stay below 4e-7 there). Angles beyond a million
// degrees are first brought back by whole turns.
inline void SinCosDeg(float degrees, float& sine, float& cosine) {
  if (!(degrees > -1e6f && degrees < 1e6f)) degrees = std::fmod(degrees, 360.0f);
  if (!(degrees > -1e6f && degrees < 1e6f)) degrees = 0;  // not a number
  const float quarters = RoundToWhole(degrees * (1.0f / 90.0f));
  const float r = (degrees - quarters * 90.0f) * kDegRad;
  const float r2 = r * r;
  const float s = r * (1.0f - r2 * (1.0f / 6.0f - r2 * (1.0f / 120.0f - r2 * (1.0f / 5040.0f))));
  const float c = 1.0f - r2 * (0.5f - r2 * (1.0f / 24.0f - r2 * (1.0f / 720.0f - r2 * (1.0f / 40320.0f))));
  switch (static_cast<int>(quarters) & 3) {
    case 0: sine = s, cosine = c; break;
    case 1: sine = c, cosine = -s; break;
    case 2: sine = -s, cosine = -c; break;
    default: sine = -c, cosine = s; break;
  }
}
float SinDeg(float degrees);
float CosDeg(float degrees);
float Atan2Deg(float y, float x);
// The same angle in (-180, 180]; whole turns off by rounding, not fmod:
// this runs per keyed bone.
inline float WrapDegrees(float degrees) {
  if (!(degrees > -1e6f && degrees < 1e6f)) degrees = std::fmod(degrees, 360.0f);
  if (!(degrees > -1e6f && degrees < 1e6f)) return 0.0f;  // not a number
  float wrapped = degrees - 360.0f * RoundToWhole(degrees * (1.0f / 360.0f));
  if (wrapped <= -180.0f) wrapped += 360.0f;
  if (wrapped > 180.0f) wrapped -= 360.0f;
  return wrapped;
}

// An object of the engine's that a page or an attachment carries, with the
// function that disposes of it. The holder disposes of its object when it
// is destroyed or given a different object.
class RendererObject {
 public:
  using Disposer = void (*)(void*);
  RendererObject() = default;
  ~RendererObject() { Dispose(); }
  RendererObject(const RendererObject&) = delete;
  RendererObject& operator=(const RendererObject&) = delete;

  void Set(void* object, Disposer disposer);
  void* Get() const { return m_object; }

 private:
  void Dispose();
  void* m_object = nullptr;
  Disposer m_disposer = nullptr;
};

// How a timeline's value meets the pose: Setup starts from the setup pose,
// First and Replace from the current pose, Add adds to it.
enum class MixBlend { Setup, First, Replace, Add };
enum class MixDirection { In, Out };

// The y axis grows downward when on (every load turns it on): the root
// bone's world transform flips the skeleton's y scale. Process-wide.
void SetYDown(bool yDown);
extern bool g_spineYDown;  // read through IsYDown
inline bool IsYDown() { return g_spineYDown; }

// The runtime's allocations of text copies and its file reads go through
// one extension object; the default reads through the engine's file layer
// (the mounted containers or the disk).
class DefaultSpineExtension {
 public:
  virtual ~DefaultSpineExtension() = default;
  virtual void* Alloc(size_t bytes);
  virtual void Free(void* memory);
  // The whole file into text; false when it cannot be read.
  virtual bool ReadFile(const std::string& utf8Path, std::string& text);
};
// Made on first use, destroyed at exit.
DefaultSpineExtension* GetDefaultSpineExtension();

}  // namespace spine
