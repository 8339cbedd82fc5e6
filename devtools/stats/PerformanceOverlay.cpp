// The performance overlay's layout and the figures of the running game.
#include "devtools/stats/PerformanceOverlay.h"

#include <lua.hpp>

#include <mutex>

#include "base/Mutex.h"
#include "data/hooks/LuaState.h"
#include "devtools/console/ConsoleDrawing.h"
#include "devtools/profiler/DevStatistics.h"
#include "devtools/profiler/FrameStatistics.h"
#include "devtools/profiler/LinkText.h"
#include "render/TRenderer.h"
#include "render/TexturePages.h"
#include "sound/manager/TSoundBase.h"
#include "world/WorldDevices.h"

namespace {

constexpr int64_t kMiB = 1048576;
constexpr uint32_t kBarColours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFFFF00};
constexpr int kGraphBase = 960;
// The fixed shares of the video memory estimate.
constexpr double kDrawBufferBytes = 200000.0 * 50;
constexpr double kFramebufferBytes = 1920.0 * 1080 * 4;

WString Mib(int64_t bytes) { return FormatWString(u" %dMB", (int)(bytes / kMiB)); }

const char16_t* StateText(int state) {
  switch (state) {
    case 0: return u"Stopped";
    case 1: return u"Pause";
    case 2: return u"Plays";
    default: return u"";
  }
}

void DrawSounds(TOverlayCanvas& canvas, const TOverlayFigures& figures, int64_t& soundBytes) {
  int y = 0;
  for (const TOverlaySound& sound : figures.sounds) {
    soundBytes += sound.bytesInMemory;
    // "%f %f %d %d": the first number is always zero.
    const std::string numbers = FixedText(0.0) + " " + FixedText(sound.volume) + " " +
                                std::to_string(sound.positionMs) + " " + std::to_string(sound.lengthMs);
    WString line = sound.fileName + u" " + Utf8StdStringToWString(numbers) + u" ";
    if (sound.playing) line += u" true";
    if (sound.loops) line += u" loop";
    line += StateText(sound.state);
    canvas.DrawText(line, TPoint(400, y));
    y += 30;
  }
}

void DrawMemoryBars(TOverlayCanvas& canvas, const TOverlayFigures& figures, int64_t soundBytes, int h) {
  canvas.FillRect(TRect(10, 40, 30, 500), 0xCCCCCC, 0.5f);
  std::vector<TMemoryStat>& stats = MemoryStats();
  const float privateBytes = (float)figures.privateBytes;
  if (privateBytes > 0) {
    stats.push_back({(int32_t)(figures.luaHeapKiB * 1024), u"LUA"});
    stats.push_back({(int32_t)soundBytes, u"Sounds"});
    int top = 0;
    int previousLabel = 0;
    for (size_t k = 0; k < stats.size(); ++k) {
      TMemoryStat& stat = stats[k];
      if (stat.bytes < 0) stat.bytes = 1;
      const uint32_t colour = kBarColours[k % (sizeof kBarColours / sizeof kBarColours[0])];
      int label = top + 40;
      if (label - previousLabel < h) label = previousLabel + h;
      canvas.FillRect(TRect(45, label + 15, 15, 20), colour, 1.0f);
      canvas.DrawText(stat.label + Mib(stat.bytes), TPoint(60, label));
      const float share = (float)stat.bytes / privateBytes;
      canvas.FillRect(TRect(10, top + 40, 30, (int)(share * 500.0f)), colour, 0.8f);
      top = (int)(share * 490.0f + (float)top);
      previousLabel = label;
    }
    stats.pop_back();
    stats.pop_back();
  }
  canvas.DrawText(u"Private Bytes " + Mib((int64_t)(figures.privateBytes >> 20) * kMiB), TPoint(40, 540 - 2 * h));
}

void DrawVideoMemoryBar(TOverlayCanvas& canvas, const TOverlayFigures& figures, int h) {
  const double video = (double)(figures.videoMemoryBytes ? figures.videoMemoryBytes : 1);
  const double cached = (double)figures.cachedSpriteBytes;
  const double used = (double)figures.usedSpriteBytes;
  canvas.FillRect(TRect(460, 40, 30, 500), 0xCCCCCC, 0.5f);
  const float s = (float)(500.0 / video);
  // Summed in 64 bits: two large caches must not wrap.
  const double sprites = cached + used;
  canvas.FillRect(TRect(460, 40, 30, (int)(cached * s)), 0x0000FF, 0.5f);
  canvas.FillRect(TRect(460, (int)(cached * s + 40), 30, (int)(used * s)), 0x00FFFF, 0.5f);
  canvas.FillRect(TRect(460, (int)(sprites * s + 40), 30, (int)(s * kDrawBufferBytes)), 0xFF0000, 0.5f);
  canvas.FillRect(TRect(460, (int)((sprites + 10000000.0) * s + 40), 30, (int)(s * kFramebufferBytes)), 0x00FF00,
                  0.5f);
  canvas.DrawText(u"VRAM Bytes " + Mib((int64_t)(figures.videoMemoryBytes >> 20) * kMiB), TPoint(490, 40));
  const struct {
    const char16_t* text;
    int64_t mib;
    uint32_t colour;
  } legend[] = {
      {u"Cached ", (int64_t)(figures.cachedSpriteBytes / kMiB), 0x662DB0},
      {u"Used  ", (int64_t)(figures.usedSpriteBytes / kMiB), 0x65ACB1},
      {u"Draw Buffers ", 9, 0xFF0000},
      {u"Framebuffer ", 7, 0x00FF00},
  };
  for (int i = 0; i < 4; ++i) {
    const int y = 40 + (i + 2) * h;
    canvas.FillRect(TRect(495, y + 15, 10, 20), legend[i].colour, 0.8f);
    canvas.DrawText(legend[i].text + FormatWString(u" %dMB", (int)legend[i].mib), TPoint(510, y));
  }
}

void DrawFrameGraph(TOverlayCanvas& canvas) {
  canvas.BeginBatch();
  const int current = FrameTimeRingIndex();
  const TFrameTimeRecord* ring = FrameTimeRing();
  for (int i = 0; i + 2 <= current; ++i) {
    const int x = 10 + i;
    const uint32_t q = (uint32_t)ring[i].slots[3];
    const uint32_t colour = q > 400 ? 0x7F00FF : q > 50 ? 0x0000FF : q > 20 ? 0x00FFFF : 0x00FF00;
    canvas.DrawLine(TPoint(x, kGraphBase - (int)q), TPoint(x, kGraphBase), colour, 1.0f);
    canvas.DrawLine(TPoint(x, kGraphBase - ring[i].slots[2]), TPoint(x, kGraphBase), 0xFF0000, 1.0f);
    canvas.DrawLine(TPoint(x, kGraphBase + ring[i].slots[0]), TPoint(x, kGraphBase), 0xFF0000, 1.0f);
  }
  canvas.EndBatch();
}

}  // namespace

void DrawPerformanceOverlay(TOverlayCanvas& canvas, const TOverlayFigures& figures) {
  const int h = canvas.LineHeight();
  canvas.FillRect(TRect(0, 0, 300, 30), 0x343434, 1.0f);
  canvas.DrawText(FormatWString(u"%.1f ms %dM %dM", (double)figures.averageFrameMs, (int)(figures.videoMemoryBytes >> 20),
                                (int)(figures.privateBytes >> 20)),
                  TPoint(5, 0));
  int64_t soundBytes = 0;
  DrawSounds(canvas, figures, soundBytes);
  DrawMemoryBars(canvas, figures, soundBytes, h);
  DrawVideoMemoryBar(canvas, figures, h);
  DrawFrameGraph(canvas);
}

TOverlayFigures GatherOverlayFigures() {
  TOverlayFigures figures;
  figures.averageFrameMs = GetMeanFrameTime();
  figures.videoMemoryBytes = (uint64_t)EstimateVideoMemoryUsed(TexturePageMemoryEntries());
  figures.privateBytes = (uint64_t)GetProcessPrivateBytes();
  if (g_renderer) {
    figures.cachedSpriteBytes = (uint64_t)g_renderer->GetSpriteCache().GetReclaimableBytes();
    figures.usedSpriteBytes = (uint64_t)g_renderer->GetSpriteCache().GetUsedBytes();
  }
  if (lua_State* L = GetLuaState()) figures.luaHeapKiB = lua_gc(L, LUA_GCCOUNT, 0);
  TSoundBase* sound = GetWorldDevices() ? dynamic_cast<TSoundBase*>(GetWorldDevices()->GetSoundManager()) : nullptr;
  if (sound) {
    TMutexLocker lock(sound->ManagerMutex());
    for (const auto& item : sound->Items()) {
      if (!item || item->m_retired) continue;
      TOverlaySound shown;
      shown.fileName = item->m_fileName;
      shown.playing = item->IsPlaying();
      shown.state = shown.playing ? 2 : item->m_paused ? 1 : 0;
      shown.loops = item->GetLoop();
      shown.volume = (float)item->GetVolume();
      shown.positionMs = item->GetOffset();
      shown.lengthMs = item->GetDuration();
      figures.sounds.push_back(shown);
    }
  }
  return figures;
}

namespace {

// The console's canvas with its first font, and the renderer's batch for
// the frame graph's lines.
class TConsoleOverlayCanvas final : public TOverlayCanvas {
 public:
  explicit TConsoleOverlayCanvas(TConsoleCanvas& canvas) : m_canvas(canvas) {
    int first = 0;
    m_canvas.SelectFont(first);
  }
  void FillRect(const TRect& rect, uint32_t colour, float alpha) override { m_canvas.FillRect(rect, colour, alpha); }
  void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) override {
    m_canvas.DrawLine(from, to, colour, alpha);
  }
  void BeginBatch() override {
    if (g_renderer) g_renderer->BeginBatch();
  }
  void EndBatch() override {
    if (g_renderer) g_renderer->EndBatch();
  }
  int LineHeight() override { return m_canvas.GetLineHeight(); }
  void DrawText(const WString& text, const TPoint& at) override { m_canvas.DrawText(text, at, 1.0f); }

 private:
  TConsoleCanvas& m_canvas;
};

}  // namespace

void DrawPerformanceOverlay() {
  TConsoleOverlayCanvas canvas(GetConsoleCanvas());
  DrawPerformanceOverlay(canvas, GatherOverlayFigures());
}
