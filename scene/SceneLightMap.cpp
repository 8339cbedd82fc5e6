// Light maps: a picture over the scene whose pixel at a position tints the
// entities marked RLightmapAffected. Its pixels stay in memory (no texture)
// in the map's own block; a change of SceneLightMap while a fade time is set
// cross-fades from the old map to the new one. Without a light map the tint
// is the grey of the scene's brightness. A Lua function set by
// "lightmapCallback" may rewrite every colour taken from a map.

#include <algorithm>

#include "base/Clock.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "lua/host/LuaHookCalls.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"
#include "scene/LightmapCallback.h"
#include "scene/TGScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

// A long frame (a load) advances the cross-fade by at most this.
constexpr int64_t kMaxFadeStepMs = 50;

// The pixel at the position scaled into the map, clamped to its edges.
uint32_t SampleLightMap(const TPictureIO& map, float scaleX, float scaleY, const TPoint& position, float brightness) {
  const int width = map.GetPixelWidth();
  const int height = map.GetPixelHeight();
  const int x = std::clamp(SaturatingFloatToInt(static_cast<float>(position.x) * scaleX), 0, std::max(width - 1, 0));
  const int y = std::clamp(SaturatingFloatToInt(static_cast<float>(position.y) * scaleY), 0, std::max(height - 1, 0));
  return map.GetPixelColour(TPoint(x, y), brightness);
}

uint32_t ToByte(double channel) {
  return static_cast<uint32_t>(SaturatingFloatToInt(channel * 255.0)) & 0xFF;
}

}  // namespace

TPictureIO* TGScene::GetLightMap() const { return m_lightMap ? &m_lightMap->picture : nullptr; }

TPictureIO* TGScene::GetPreviousLightMap() const { return m_previousLightMap ? &m_previousLightMap->picture : nullptr; }

void TGScene::DeleteLightMaps() {
  m_lightMap.reset();
  m_previousLightMap.reset();
}

void TGScene::SetLightMapFadeTime(int ms) {
  m_lightMapFadeTime = ms;
  m_lightMapFadeElapsed = 0;
}

void TGScene::LoadLightMap() {
  if (!m_lightMap) m_lightMap = std::make_unique<TLightMap>();
  if (m_lightMapFadeTime <= 0 || m_lightMap->picture.IsEmpty()) {
    m_lightMap->picture.Unload();
    m_lightMap->picture.Assign(TSprite());
    m_lightMapFadeTime = 0;
    m_lightMapFadeElapsed = 0;
  } else {
    // The old map keeps its own pixels while the new one loads.
    m_previousLightMap = std::move(m_lightMap);
    m_previousLightMapScaleX = m_lightMapScaleX;
    m_previousLightMapScaleY = m_lightMapScaleY;
    m_lightMap = std::make_unique<TLightMap>();
  }
  const WString path = GetPath(F::SceneLightMap);
  if (path.empty()) {
    m_lightMap.reset();
    return;
  }
  TPictureIO& map = m_lightMap->picture;
  map.SetPath(TUtf8Buffer(path));
  map.ReadSize();
  if (!map.LoadFile(path, TPictureLoadMode::kDecodeOnly)) {
    DeleteLightMaps();
    return;
  }
  const TPoint game = GetWorldState() ? GetWorldState()->GetGameSize() : TPoint();
  const int referenceWidth = m_background.GetWidth() > 0 ? m_background.GetWidth() : game.x;
  const int referenceHeight = m_background.GetHeight() > 0 ? m_background.GetHeight() : game.y;
  // A reference size of 0 divides to infinity, which the sampling saturates.
  m_lightMapScaleX = static_cast<float>(map.GetWidth()) / static_cast<float>(referenceWidth);
  m_lightMapScaleY = static_cast<float>(map.GetHeight()) / static_cast<float>(referenceHeight);
}

uint32_t TGScene::GetLightColor(const TCorObjRef& object, const TPoint& position) {
  const RBrightness* brightness = GetEntityRegistry().TryGet<RBrightness>(m_entity);
  const float factor = brightness ? brightness->factor : 1.0f;
  const TPictureIO* map = GetLightMap();
  if (!map || map->IsEmpty()) {
    const uint32_t grey = static_cast<uint32_t>(SaturatingFloatToInt(factor * 255.0f)) & 0xFF;
    return 0xFF000000u + grey * 0x010101u;
  }
  uint32_t colour = SampleLightMap(*map, m_lightMapScaleX, m_lightMapScaleY, position, factor);
  const TPictureIO* previous = GetPreviousLightMap();
  if (m_lightMapFadeTime != 0 && previous && !previous->IsEmpty()) {
    const uint32_t old =
        SampleLightMap(*previous, m_previousLightMapScaleX, m_previousLightMapScaleY, position, factor);
    const float share = static_cast<float>(m_lightMapFadeElapsed) / static_cast<float>(m_lightMapFadeTime);
    colour = BlendColor(old, colour, share);
  }
  const std::string& callback = g_luaLightmapCallbackName;
  if (callback.empty()) return colour;
  TArgValue target;
  target.SetObjectRef(object);
  TArgValue red;
  red.SetFloat((colour & 0xFF) / 255.0);
  TArgValue green;
  green.SetFloat(((colour >> 8) & 0xFF) / 255.0);
  TArgValue blue;
  blue.SetFloat(((colour >> 16) & 0xFF) / 255.0);
  TArgValue r;
  TArgValue g;
  TArgValue b;
  r.Reset(kArgFloat);
  g.Reset(kArgFloat);
  b.Reset(kArgFloat);
  SetCurrentHookName("LightmapCallback");
  if (!CallLuaHook(callback.c_str(), {&target, &red, &green, &blue}, {&r, &g, &b})) return colour;
  return ToByte(r.GetDouble()) | (ToByte(g.GetDouble()) << 8) | (ToByte(b.GetDouble()) << 16);
}

void TGScene::AdvanceLightMapFade() {
  if (m_lightMapFadeTime <= 0) return;
  const int64_t now = static_cast<int64_t>(FrameMs());
  const int64_t step = m_lightMapFadeTick == -1 ? 0 : std::min(now - m_lightMapFadeTick, kMaxFadeStepMs);
  m_lightMapFadeTick = now;
  m_lightMapFadeElapsed += static_cast<int>(std::max<int64_t>(step, 0));
  if (m_lightMapFadeElapsed > m_lightMapFadeTime) {
    m_lightMapFadeTime = 0;
    m_lightMapFadeElapsed = 0;
    m_previousLightMap.reset();
    m_lightMapFadeTick = -1;
  }
}
