// Test helpers of every test that draws (the renderer's own, fonts, Lua
// graphics, scenes, the widget toolkit): a renderer on the recording device
// installed as g_renderer (and the device as gGraphicsSubSystem) while it
// lives, with the renderer's globals back at their start values afterwards,
// and small readers of what the device recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphicslib/Shader.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"

inline void ResetRendererGlobals() {
  g_widescreenMode = false;
  g_renderBufferCount = 0;
  g_transitionShaderIndex = -1;
  g_renderPassLists.clear();
}

// A renderer for a window of surface size on the device the GL harness made
// (not owned), installed as g_renderer after the globals are reset; render
// is the render size asked for, viewport where the window shows it. False
// in ok when it does not initialise.
inline std::unique_ptr<TRenderer> MakeWindowRenderer(TPoint surface, TPoint render, TRect& viewport, bool& ok) {
  ResetRendererGlobals();
  TRendererOptions options;
  options.ownsDevice = false;
  options.windowSize = surface;
  auto renderer = std::make_unique<TRenderer>(options);
  g_renderer = renderer.get();
  ok = renderer->Init(surface, render, viewport);
  return renderer;
}

// The same with window and render size side x side.
inline std::unique_ptr<TRenderer> MakeSquareRenderer(int side, bool& ok) {
  TRect viewport;
  return MakeWindowRenderer(TPoint(side, side), TPoint(side, side), viewport, ok);
}

// The letterboxed window of the GL tests that look at the bars: 80 x 60
// pixels showing a 40 x 40 render area in the viewport (10, 0, 60, 60).
inline constexpr int kLetterboxWidth = 80;
inline constexpr int kLetterboxHeight = 60;
inline std::unique_ptr<TRenderer> MakeLetterboxRenderer(TRect& viewport, bool& ok) {
  return MakeWindowRenderer(TPoint(kLetterboxWidth, kLetterboxHeight), TPoint(40, 40), viewport, ok);
}

// Drops a renderer MakeWindowRenderer made, and puts the globals back.
inline void DropWindowRenderer(std::unique_ptr<TRenderer>& renderer) {
  renderer.reset();
  g_renderer = nullptr;
  ResetRendererGlobals();
}

class TRecordingRenderer {
 public:
  // The renderer initialised for the surface and render size.
  explicit TRecordingRenderer(const TRecordingOptions& options = TRecordingOptions(), TPoint surface = TPoint(64, 48),
                              TPoint render = TPoint(64, 48), TRendererOptions rendererOptions = TRendererOptions())
      : m_device(options) {
    ResetRendererGlobals();
    m_previousDevice = gGraphicsSubSystem;
    gGraphicsSubSystem = &m_device;
    rendererOptions.ownsDevice = false;
    m_renderer = std::make_unique<TRenderer>(rendererOptions);
    g_renderer = m_renderer.get();
    m_render = render;
    m_initialised = m_renderer->Init(surface, m_render, m_viewport);
  }
  ~TRecordingRenderer() {
    m_renderer.reset();
    g_renderer = nullptr;
    gGraphicsSubSystem = m_previousDevice;
    ResetRendererGlobals();
  }
  TRecordingRenderer(const TRecordingRenderer&) = delete;
  TRecordingRenderer& operator=(const TRecordingRenderer&) = delete;

  TRenderer& operator*() { return *m_renderer; }
  TRenderer* operator->() { return m_renderer.get(); }
  TGraphicsSubSystemRecording& Device() { return m_device; }
  bool Initialised() const { return m_initialised; }
  const TRect& Viewport() const { return m_viewport; }
  const TPoint& RenderSize() const { return m_render; }

 private:
  TGraphicsSubSystemRecording m_device;
  TGraphicsSubSystem* m_previousDevice = nullptr;
  std::unique_ptr<TRenderer> m_renderer;
  TPoint m_render;
  TRect m_viewport;
  bool m_initialised = false;
};

// The draws recorded since `from`.
inline std::vector<TRecordedDraw> DrawsSince(const TGraphicsSubSystemRecording& device, size_t from) {
  const std::vector<TRecordedDraw>& draws = device.Draws();
  return std::vector<TRecordedDraw>(draws.begin() + std::ptrdiff_t(std::min(from, draws.size())), draws.end());
}

// A uniform of a draw as a vector (empty when never set).
inline std::vector<float> UniformOf(const TRecordedDraw& draw, const char* name) {
  const std::vector<float>* values = draw.Uniform(name);
  return values != nullptr ? *values : std::vector<float>();
}

// The packed 32-bit colours of a coloured vertex list (x, y, colour floats).
inline uint32_t PackedAt(const std::vector<uint8_t>& bytes, size_t vertex) {
  uint32_t packed = 0;
  std::memcpy(&packed, bytes.data() + vertex * 12 + 8, 4);
  return packed;
}

// The floats of a draw's vertex bytes.
inline std::vector<float> VertexFloats(const TRecordedDraw& draw) {
  std::vector<float> floats(draw.vertexBytes.size() / 4);
  std::memcpy(floats.data(), draw.vertexBytes.data(), floats.size() * 4);
  return floats;
}

// A solid RGBA picture of w x h with one colour.
inline std::vector<uint8_t> SolidRgba(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = a;
  }
  return pixels;
}
