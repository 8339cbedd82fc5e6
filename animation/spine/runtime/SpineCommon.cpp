// The runtime's shared pieces: the fast degree sine and cosine, renderer
// objects, the y-down switch and the default extension.
#include "animation/spine/runtime/SpineCommon.h"

#include <cmath>
#include <cstdlib>

#include "base/WString.h"
#include "files/MemoryFile.h"

namespace spine {

// Offers the inline sine and cosine as single-value calls, runs the disposers of engine objects
// held by the runtime, and supplies the runtime's memory and file reads from malloc and the
// engine's file layer. The y-down switch and the extension object are shared by the whole process.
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

void RendererObject::Set(void* object, Disposer disposer) {
  // Setting the same object again only replaces its disposer; disposing here would leave m_object
  // pointing at a released object.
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

// A request for zero bytes still asks for one, because malloc(0) may return null, which reads as a
// failure.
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
