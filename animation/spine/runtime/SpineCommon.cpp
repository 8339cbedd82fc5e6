// The runtime's shared pieces: the fast degree sine and cosine, renderer
// objects, the y-down switch and the default extension.
#include "animation/spine/runtime/SpineCommon.h"

#include <cmath>
#include <cstdlib>

#include "base/WString.h"
#include "files/MemoryFile.h"

namespace spine {

void SinCosDeg(float degrees, float& sine, float& cosine) {
  // Quarter turns off, then the Taylor polynomials on [-45, 45] degrees
  // (the first left-out terms stay below 4e-7 there).
  const float quarters = std::nearbyint(degrees * (1.0f / 90.0f));
  const float r = (degrees - quarters * 90.0f) * kDegRad;
  const float r2 = r * r;
  const float s = r * (1.0f - r2 * (1.0f / 6.0f - r2 * (1.0f / 120.0f - r2 * (1.0f / 5040.0f))));
  const float c = 1.0f - r2 * (0.5f - r2 * (1.0f / 24.0f - r2 * (1.0f / 720.0f - r2 * (1.0f / 40320.0f))));
  switch (static_cast<int64_t>(quarters) & 3) {
    case 0: sine = s, cosine = c; break;
    case 1: sine = c, cosine = -s; break;
    case 2: sine = -s, cosine = -c; break;
    default: sine = -c, cosine = s; break;
  }
}

float SinDeg(float degrees) {
  float s, c;
  SinCosDeg(degrees, s, c);
  return s;
}

float CosDeg(float degrees) {
  float s, c;
  SinCosDeg(degrees, s, c);
  return c;
}

float Atan2Deg(float y, float x) { return std::atan2(y, x) * kRadDeg; }

float WrapDegrees(float degrees) {
  // Whole turns off by rounding, not fmod: this runs per keyed bone.
  float wrapped = degrees - 360.0f * std::nearbyint(degrees * (1.0f / 360.0f));
  if (wrapped <= -180.0f) wrapped += 360.0f;
  if (wrapped > 180.0f) wrapped -= 360.0f;
  return wrapped;
}

void RendererObject::Set(void* object, Disposer disposer) {
  if (object != m_object) Dispose();
  m_object = object;
  m_disposer = disposer;
}

void RendererObject::Dispose() {
  if (m_object != nullptr && m_disposer != nullptr) m_disposer(m_object);
  m_object = nullptr;
  m_disposer = nullptr;
}

bool g_spineYDown = false;

void SetYDown(bool yDown) { g_spineYDown = yDown; }

void* DefaultSpineExtension::Alloc(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void DefaultSpineExtension::Free(void* memory) { std::free(memory); }

bool DefaultSpineExtension::ReadFile(const std::string& utf8Path, std::string& text) {
  TMemoryFile file;
  if (!LoadMemoryFile(file, Utf8StdStringToWString(utf8Path))) return false;
  text.assign(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetSize()));
  return true;
}

DefaultSpineExtension* GetDefaultSpineExtension() {
  static DefaultSpineExtension extension;
  return &extension;
}

}  // namespace spine
