// The graphics table's drawing entries: boxes, gradients, lines and clears
// through the renderer, drawable sprites (transformed and nine-slice), text
// in the current font, the draw-code lists, easing and noise, the
// clipboard, the aspect-ratio switch and the scroll position; and the
// table's own __index and __gc.
//
// [SECTION] Primitives
// [SECTION] Sprites
// [SECTION] Text
// [SECTION] Draw code, curves and noise
// [SECTION] Display state
// [SECTION] The table itself
#include <SDL.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "base/Clipboard.h"
#include "base/Log.h"
#include "base/Noise.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"

#include "graphicslib/Matrix.h"
#include "lua/api/LuaDrawFunctions.h"
#include "lua/api/LuaDrawables.h"
#include "lua/api/LuaGraphics.h"
#include "lua/api/LuaGraphicsFunctions.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "media/fonts/TCFont.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"
#include "world/Serving.h"
#include "world/WorldDevices.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

// ---------------------------------------------------------------------------
// [SECTION] Primitives
// ---------------------------------------------------------------------------

int GraphicsDrawBox(lua_State* L) {
  const TRect rect(CheckIntArg(L, 1), CheckIntArg(L, 2), CheckIntArg(L, 3), CheckIntArg(L, 4));
  const uint32_t colour = CheckColourArg(L, 5);
  const float alpha = OptFloatArg(L, 6, 1.0f);
  if (g_renderer != nullptr) g_renderer->FillRect(rect, colour, alpha);
  return 0;
}

int GraphicsDrawGradient(lua_State* L) {
  const TRect rect(CheckIntArg(L, 1), CheckIntArg(L, 2), CheckIntArg(L, 3), CheckIntArg(L, 4));
  const uint32_t top = CheckColourArg(L, 5);
  const uint32_t bottom = CheckColourArg(L, 6);
  const float topAlpha = OptFloatArg(L, 7, 1.0f);
  const float bottomAlpha = OptFloatArg(L, 8, 1.0f);
  if (g_renderer != nullptr) g_renderer->FillGradientRect(rect, top, bottom, topAlpha, bottomAlpha);
  return 0;
}

int GraphicsDrawLine(lua_State* L) {
  const TPoint from(CheckIntArg(L, 1), CheckIntArg(L, 2));
  const TPoint to(CheckIntArg(L, 3), CheckIntArg(L, 4));
  const uint32_t colour = CheckColourArg(L, 5);
  const float alpha = OptFloatArg(L, 6, 1.0f);
  if (g_renderer != nullptr) g_renderer->DrawLine(from, to, colour, alpha);
  return 0;
}

int GraphicsClear(lua_State* L) {
  const float red = CheckFloatArg(L, 1);
  const float green = CheckFloatArg(L, 2);
  const float blue = CheckFloatArg(L, 3);
  const float alpha = CheckFloatArg(L, 4);
  if (gGraphicsSubSystem == nullptr) return 0;
  gGraphicsSubSystem->SetClearColor(red, green, blue, alpha);
  gGraphicsSubSystem->Clear(false);
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Sprites
// ---------------------------------------------------------------------------

namespace {

// Translate by -centre, scale, rotate, translate back, then by the offset:
// the centre is a point of the render target.
TMatrix3 SpriteTransform(const TLuaSprite& sprite) {
  const float cx = sprite.rotationCenterX == -1 ? 0.0f : static_cast<float>(sprite.rotationCenterX);
  const float cy = sprite.rotationCenterY == -1 ? 0.0f : static_cast<float>(sprite.rotationCenterY);
  TMatrix3 transform;
  transform.SetTranslation(-cx, -cy);
  TMatrix3 step;
  TMatrix3 product;
  if (sprite.scaleX != 1.0f || sprite.scaleY != 1.0f) {
    step.SetScale(sprite.scaleX, sprite.scaleY);
    transform.Multiply(step, product);
    transform = product;
  }
  if (sprite.rotation != 0.0f) {
    step.SetRotation(sprite.rotation);
    transform.Multiply(step, product);
    transform = product;
  }
  step.SetTranslation(cx + sprite.offsetX, cy + sprite.offsetY);
  transform.Multiply(step, product);
  return product;
}

TShader* SpriteShader(int shaderSet) {
  if (g_renderer == nullptr || shaderSet < 1) return nullptr;
  return g_renderer->GetValidGameShader(shaderSet);
}

// The table's four keys (each required, converted as numbers); false for
// any other value or a missing key.
bool ReadRectArg(lua_State* L, int index, TRect& rect) {
  if (!lua_istable(L, index)) return false;
  static const char* const kKeys[4] = {"x", "y", "width", "height"};
  int32_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const int type = lua_getfield(L, index, kKeys[i]);
    values[i] = SaturatingFloatToInt(lua_tonumber(L, -1));
    lua_pop(L, 1);
    if (type == LUA_TNIL) return false;
  }
  rect = TRect(values[0], values[1], values[2], values[3]);
  return true;
}

void DrawNineSlice(TPictureIO& picture, const TRect& dest, const TRect& nine, uint32_t colour, float alpha) {
  if (g_renderer == nullptr || !picture.EnsureTexture(TPictureLoadMode::kCachedTexture)) return;
  TRenderTexture* texture = picture.GetTexture();
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  const int l = nine.x;
  const int t = nine.y;
  const int r = nine.width;
  const int b = nine.height;
  const int mw = w - l - r;
  const int mh = h - t - b;
  const float x = float(dest.x);
  const float y = float(dest.y);
  const float sw = float(std::max(dest.width - l - r, 0));
  const float sh = float(std::max(dest.height - t - b, 0));
  const float k = x + float(l) + sw;
  const float m = y + float(t) + sh;
  const float rightWidth = x + float(dest.width) - k;
  const float bottomHeight = y + float(dest.height) - m;
  const uint8_t bytes[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0};
  const TMatrix3 identity;
  struct TPiece {
    TRect source;
    TRectF destination;
  };
  const TPiece pieces[9] = {
      {TRect(0, 0, l, t), TRectF(x, y, float(l), float(t))},
      {TRect(l, 0, mw, t), TRectF(x + float(l), y, sw, float(t))},
      {TRect(w - r, 0, r, t), TRectF(k, y, rightWidth, float(t))},
      {TRect(0, t, l, mh), TRectF(x, y + float(t), float(l), sh)},
      {TRect(l, t, mw, mh), TRectF(x + float(l), y + float(t), sw, sh)},
      {TRect(w - r, t, r, mh), TRectF(k, y + float(t), rightWidth, sh)},
      {TRect(0, h - b, l, b), TRectF(x, m, float(l), bottomHeight)},
      {TRect(l, h - b, mw, b), TRectF(x + float(l), m, sw, bottomHeight)},
      {TRect(w - r, h - b, r, b), TRectF(k, m, rightWidth, bottomHeight)},
  };
  for (const TPiece& piece : pieces) {
    g_renderer->DrawTexture(texture, identity, piece.source, piece.destination, alpha, bytes, nullptr,
                            TDrawFlags::None);
  }
}

}  // namespace

int GraphicsDrawSprite(lua_State* L) {
  auto* sprite = static_cast<TLuaSprite*>(luaL_checkudata(L, 1, kDrawableSpriteTypeName));
  const float alpha = OptFloatArg(L, 2, 1.0f);
  const uint32_t colour = OptColourArg(L, 3, 0xFFFFFF);
  if (sprite->picture == nullptr || g_renderer == nullptr) return 0;
  if (!sprite->picture->EnsureTexture(TPictureLoadMode::kCachedTexture)) return 0;
  sprite->picture->DrawTransformed(SpriteTransform(*sprite), alpha, colour, 1.0f, SpriteShader(sprite->shaderSet));
  return 0;
}

int GraphicsDrawSpriteWithNineRect(lua_State* L) {
  auto* sprite = static_cast<TLuaSprite*>(luaL_checkudata(L, 1, kDrawableSpriteTypeName));
  TRect dest;
  if (!ReadRectArg(L, 2, dest)) {
    lua_pushstring(L, "destRect invalid");
    return lua_error(L);
  }
  TRect nine;
  if (!ReadRectArg(L, 3, nine)) {
    lua_pushstring(L, "ninerect invalid");
    return lua_error(L);
  }
  const uint32_t colour = OptColourArg(L, 4, 0xFFFFFF);
  const float alpha = OptFloatArg(L, 5, 1.0f);
  if (sprite->picture != nullptr) DrawNineSlice(*sprite->picture, dest, nine, colour, alpha);
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Text
// ---------------------------------------------------------------------------

TFontManager* GraphicsFontManager() {
  TWorldDevices* devices = Served(TServed::Graphics, GetWorldDevices);
  return devices != nullptr ? devices->GetFontManager() : nullptr;
}

namespace {

// The font manager when it has a current font.
TFontManager* CurrentFontManager() {
  TFontManager* manager = GraphicsFontManager();
  return manager != nullptr && manager->GetCurrentFont() != nullptr ? manager : nullptr;
}

void DrawFontText(const char* utf8, size_t length, int x, int y, float alpha, int alignment) {
  TFontManager* manager = CurrentFontManager();
  if (manager == nullptr || length == 0) return;
  const WString text = Utf8StdStringToWString(std::string(utf8, length));
  manager->DrawText(TMatrix3(), text, alignment, TPoint(x, y), alpha, false);
}

// The lines in a vector kept between calls: pushing them may raise (out of
// memory) with no C++ object left to unwind.
std::vector<std::string> g_lines;

void WrapToLines(const char* utf8, size_t length) {
  g_lines.clear();
  TFontManager* manager = CurrentFontManager();
  if (manager == nullptr) return;
  std::vector<WString> lines;
  manager->WrapText(Utf8StdStringToWString(std::string(utf8, length)), lines);
  for (const WString& line : lines) g_lines.push_back(WStringToUtf8(line));
}

TTextSize MeasureFontText(const char* utf8, size_t length) {
  TTextSize size;
  if (TFontManager* manager = CurrentFontManager()) {
    manager->MeasureText(Utf8StdStringToWString(std::string(utf8, length)), size);
  }
  return size;
}

}  // namespace

int GraphicsDrawFont(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const int x = CheckIntArg(L, 2);
  const int y = CheckIntArg(L, 3);
  const float alpha = OptFloatArg(L, 4, 1.0f);
  const int alignment = OptIntArg(L, 5, 0);
  DrawFontText(text, length, x, y, alpha, alignment);
  return 0;
}

int GraphicsPerformLinebreaks(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  WrapToLines(text, length);
  lua_createtable(L, static_cast<int>(g_lines.size()), 0);
  for (size_t i = 0; i < g_lines.size(); ++i) {
    lua_pushlstring(L, g_lines[i].data(), g_lines[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  g_lines.clear();
  return 1;
}

int GraphicsFontDimension(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const TTextSize size = MeasureFontText(text, length);
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, size.width);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, size.height);
  lua_setfield(L, -2, "y");
  return 1;
}

int GraphicsFontLineHeight(lua_State* L) {
  TFontManager* manager = CurrentFontManager();
  lua_pushinteger(L, manager != nullptr ? manager->GetLineHeight() : 0);
  return 1;
}

int GraphicsFontColor(lua_State* L) {
  uint32_t colour = 0xFFFFFF;
  if (TFontManager* manager = CurrentFontManager()) {
    colour = static_cast<uint32_t>(manager->GetCurrentFont()->GetInt(F::FontColor));
  }
  lua_pushnumber(L, double(colour & 0xFF) / 255.0);
  lua_pushnumber(L, double((colour >> 8) & 0xFF) / 255.0);
  lua_pushnumber(L, double((colour >> 16) & 0xFF) / 255.0);
  return 3;
}

// ---------------------------------------------------------------------------
// [SECTION] Draw code, curves and noise
// ---------------------------------------------------------------------------

int GraphicsAddDrawFunc(lua_State* L) {
  size_t length = 0;
  const char* code = luaL_checklstring(L, 1, &length);
  const int stage = OptIntArg(L, 2, static_cast<int>(TDrawStage::AfterScene));
  AddLuaDrawFunction(std::string(code, length), static_cast<TDrawStage>(stage));
  return 0;
}

int GraphicsRemoveDrawFunc(lua_State* L) {
  size_t length = 0;
  const char* code = luaL_checklstring(L, 1, &length);
  RemoveLuaDrawFunction(std::string(code, length));
  return 0;
}

int GraphicsEvalTween(lua_State* L) {
  const double from = luaL_checknumber(L, 1);
  const double to = luaL_checknumber(L, 2);
  const double t = luaL_checknumber(L, 3);
  const int ease = CheckIntArg(L, 4);
  // One unit of time; GetEasingFunction gives the linear InOut curve (17)
  // for a number outside 0..32.
  TTween tween(from, to, 1.0, GetEasingFunction(ease));
  tween.Advance(t >= 1.0 ? 1.0f : t > 0.0 ? static_cast<float>(t) : 0.0f);
  lua_pushnumber(L, tween.value);
  return 1;
}

int GraphicsNoise(lua_State* L) {
  switch (lua_gettop(L)) {
    case 1:
      lua_pushnumber(L, SimplexNoise1(CheckFloatArg(L, 1)));
      return 1;
    case 2:
      lua_pushnumber(L, SimplexNoise2(CheckFloatArg(L, 1), OptFloatArg(L, 2, 0.0f)));
      return 1;
    default:
      return 0;
  }
}

int GraphicsNoise2(lua_State* L) {
  const int count = lua_gettop(L);
  if (count < 1 || count > 4) return 0;
  const float x = CheckFloatArg(L, 1);
  const float y = OptFloatArg(L, 2, 0.0f);
  const float z = OptFloatArg(L, 3, 0.0f);
  const float w = OptFloatArg(L, 4, 0.0f);
  switch (count) {
    case 1: lua_pushnumber(L, ClassicNoise1(x)); break;
    case 2: lua_pushnumber(L, ClassicNoise2(x, y)); break;
    case 3: lua_pushnumber(L, ClassicNoise3(x, y, z)); break;
    default: lua_pushnumber(L, ClassicNoise4(x, y, z, w)); break;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Display state
// ---------------------------------------------------------------------------

namespace {

std::string ClipboardText() {
  TClipboardText text;
  TSystemClipboard::GetText(text);
  return WStringToUtf8(text.GetText());
}

// A window event "resized" with every other field zero, so that the main
// loop rebuilds the viewport.
bool PushResizeEvent() {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESIZED;
  return SDL_PushEvent(&event) > 0;
}

}  // namespace

int GraphicsClipboard(lua_State* L) {
  // The text lives in a Lua string before any Lua call that could raise.
  std::string text = ClipboardText();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int GraphicsIsUpsideDown(lua_State* L) {
  lua_pushboolean(L, gGraphicsSubSystem != nullptr && gGraphicsSubSystem->m_upsideDown);
  return 1;
}

int GraphicsUnlockAspectRatio(lua_State*) {
  g_widescreenMode = true;
  if (!PushResizeEvent()) LOG_WARN(u"Event can't be pushed: %s", MakeWideString(SDL_GetError()));
  return 0;
}

int GraphicsLockAspectRatio(lua_State*) {
  g_widescreenMode = false;
  PushResizeEvent();
  return 0;
}

namespace {

// The current scene's RSceneScroll; null without a scene or a serving game
// control.
RSceneScroll* SceneScroll() {
  TWorldScene* world = Served(TServed::Graphics, GetWorldScene);
  TGScene* scene = world != nullptr ? world->GetCurrentScene() : nullptr;
  if (scene == nullptr || scene->GetEntity() == kNoEntity) return nullptr;
  return GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity());
}

// The first two values of the current scene's RSceneScroll; false without
// a scene.
bool GetScrollPosition(float& x, float& y) {
  const RSceneScroll* scroll = SceneScroll();
  if (scroll == nullptr) return false;
  x = scroll->scrollX;
  y = scroll->scrollY;
  return true;
}

}  // namespace

int GraphicsSetScrollPosition(lua_State* L) {
  const float x = CheckFloatArg(L, 1);
  const float y = CheckFloatArg(L, 2);
  // Into the current scene's RSceneScroll and the game control's stored
  // scroll position.
  if (TSceneScroll* scroll = Served(TServed::Graphics, GetSceneScroll)) scroll->SetScrollPosition(x, y);
  return 0;
}

int GraphicsGetScrollPosition(lua_State* L) {
  float x = 0;
  float y = 0;
  if (!GetScrollPosition(x, y)) return 0;
  lua_pushnumber(L, x);
  lua_pushnumber(L, y);
  return 2;
}

// ---------------------------------------------------------------------------
// [SECTION] The table itself
// ---------------------------------------------------------------------------

int GraphicsIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* name = lua_tolstring(L, 2, &length);
  const lua_CFunction function = GetGraphicsFunctionMap().Find(name, length);
  if (function == nullptr) return 0;
  lua_pushcfunction(L, function);
  return 1;
}

int GraphicsGc(lua_State*) { return 0; }
