// What every part of our Spine 3.8 runtime (namespace spine) shares:
// colours, angles in degrees with a fast sine and cosine, renderer objects
// with their disposers, how a timeline's value meets the pose (blend and
// direction), the process-wide y-down switch and the extension object that
// allocates and reads files for the runtime.
#pragma once

#include <cstddef>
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

// Sine and cosine of an angle in degrees, within 4e-7 of the exact values
// for angles of a few turns (the world transforms compute one pair a bone).
void SinCosDeg(float degrees, float& sine, float& cosine);
float SinDeg(float degrees);
float CosDeg(float degrees);
float Atan2Deg(float y, float x);
// The same angle in (-180, 180].
float WrapDegrees(float degrees);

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
