// The sprite value type: registration, push, argument check, the script
// methods (path, position, the picture's size and visible rectangle, text
// form) and the global createSprite.
#include "lua/objects/LuaSpriteValue.h"

#include <lua.hpp>

#include <string>

#include "base/Paths.h"
#include "base/WString.h"
#include "data/TSprite.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace {

// Text handed back to Lua, kept between calls so that pushing it has no C++
// object to unwind.
std::string g_text;

TSprite** NewSpriteBlock(lua_State* L) {
  auto** block = static_cast<TSprite**>(lua_newuserdatauv(L, sizeof(TSprite*), 1));
  *block = nullptr;
  luaL_setmetatable(L, kSpriteTypeName);
  return block;
}

// '/' becomes '\' and runs of '\' one.
TUtf8Buffer NormalizedPath(const char* utf8) {
  WString path = MakeWideString(utf8);
  NormalizePathSeparators(path);
  return TUtf8Buffer(path);
}

TSprite* MakeSpriteFromPath(const char* utf8) {
  WString path = MakeWideString(utf8);
  NormalizePathSeparators(path);
  return new TSprite(path);
}

// The stored path with every '\' as '/', into g_text.
void PathWithSlashes(const TSprite& sprite) {
  const TUtf8Buffer& path = sprite.GetPathBuffer();
  g_text.assign(path.IsSet() && path.Data() != nullptr ? path.CStr() : "");
  for (char& c : g_text) {
    if (c == '\\') c = '/';
  }
}

// The texture of the sprite's picture: from the sprite cache under the
// picture keys of this path (keepBorders 0, scale 1.00, hit mask 0 or 1),
// else from a temporary picture loaded now. Size (-1, -1) and no rectangle
// without one.
struct TSpriteTexture {
  TPoint size{-1, -1};
  bool hasRect = false;
  TRect rect;
};

void ReadTexture(const TRenderTexture* texture, TSpriteTexture& out) {
  if (texture == nullptr) return;
  out.size = TPoint(texture->GetWidth(), texture->GetHeight());
  if (texture->GetTiles().empty()) return;
  const TRenderTile* tile = texture->GetTiles().front();
  out.hasRect = true;
  out.rect = TRect(tile->srcX0, tile->srcY0, tile->srcX1 - tile->srcX0, tile->srcY1 - tile->srcY0);
}

TSpriteTexture FindSpriteTexture(const TSprite& sprite) {
  TSpriteTexture found;
  if (g_renderer != nullptr) {
    const WString key = FormatWString(u"%s_%d_%.2f", sprite.GetPath(), 0, 1.0);
    const TRenderTexture* cached = g_renderer->FindCachedTexture(key + u"_0");
    if (cached == nullptr) cached = g_renderer->FindCachedTexture(key + u"_1");
    if (cached != nullptr) {
      ReadTexture(cached, found);
      return found;
    }
  }
  TPictureIO picture(sprite, false);
  picture.EnsureTexture(TPictureLoadMode::kCachedTexture);
  ReadTexture(picture.GetTexture(), found);
  return found;
}

void TextForm(const TSprite& sprite) {
  if (sprite.IsEmpty()) {
    g_text = "Sprite: Empty";
    return;
  }
  PathWithSlashes(sprite);
  const WString text = FormatWString(u"Sprite: path %s, width %d, height %d, pos (%d,%d)",
                                     Utf8StdStringToWString(g_text), sprite.GetWidth(), sprite.GetHeight(),
                                     sprite.GetPosition().x, sprite.GetPosition().y);
  g_text = WStringToUtf8(text);
}

// A collected value has no sprite: every method then acts on an empty one.
const TSprite& SpriteOf(TSprite* sprite) {
  static const TSprite kEmpty;
  return sprite != nullptr ? *sprite : kEmpty;
}

int SpriteGc(lua_State* L) {
  auto** block = static_cast<TSprite**>(luaL_checkudata(L, 1, kSpriteTypeName));
  delete *block;
  *block = nullptr;
  return 0;
}

int SpriteToString(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  TextForm(SpriteOf(sprite));
  lua_pushlstring(L, g_text.data(), g_text.size());
  return 1;
}

int SpriteSetPath(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  if (lua_type(L, 2) != LUA_TSTRING || sprite == nullptr) return 0;
  sprite->SetPath(NormalizedPath(lua_tostring(L, 2)));
  return 0;
}

int SpriteGetPath(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  PathWithSlashes(SpriteOf(sprite));
  lua_pushlstring(L, g_text.data(), g_text.size());
  return 1;
}

int SpriteGetSize(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  const TSpriteTexture texture = FindSpriteTexture(SpriteOf(sprite));
  PushIntPoint(L, texture.size.x, texture.size.y);
  return 1;
}

int SpriteGetInnerRect(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  const TSpriteTexture texture = FindSpriteTexture(SpriteOf(sprite));
  if (!texture.hasRect) return 0;
  PushIntRect(L, texture.rect.x, texture.rect.y, texture.rect.width, texture.rect.height);
  return 1;
}

// x and y by ordinary indexing; a missing or non-numeric value counts as 0.
int SpriteSetPosition(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  if (!lua_istable(L, 2)) return 0;
  lua_getfield(L, 2, "x");
  const int x = SaturatingFloatToInt(lua_tonumber(L, -1));
  lua_getfield(L, 2, "y");
  const int y = SaturatingFloatToInt(lua_tonumber(L, -1));
  lua_pop(L, 2);
  if (sprite != nullptr) sprite->SetPosition(TPoint(x, y));
  return 0;
}

int SpriteGetPosition(lua_State* L) {
  TSprite* sprite = CheckSpriteArg(L, 1);
  PushIntPoint(L, SpriteOf(sprite).GetPosition().x, SpriteOf(sprite).GetPosition().y);
  return 1;
}

int CreateSprite(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  TSprite** block = NewSpriteBlock(L);
  *block = MakeSpriteFromPath(path);
  return 1;
}

const luaL_Reg kSpriteMethods[] = {
    {"__tostring", SpriteToString}, {"__gc", SpriteGc},
    {"setPath", SpriteSetPath},     {"getPath", SpriteGetPath},
    {"getSize", SpriteGetSize},     {"getInnerRect", SpriteGetInnerRect},
    {"setPosition", SpriteSetPosition}, {"getPosition", SpriteGetPosition},
    {nullptr, nullptr},
};

}  // namespace

void RegisterSpriteType(lua_State* L) {
  lua_newtable(L);  // the method table
  const int methods = lua_gettop(L);
  luaL_newmetatable(L, kSpriteTypeName);
  lua_pushvalue(L, methods);
  lua_setfield(L, -2, "__metatable");
  lua_pushcfunction(L, SpriteToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushvalue(L, methods);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, SpriteGc);
  lua_setfield(L, -2, "__gc");
  lua_pushvalue(L, methods);
  luaL_setfuncs(L, kSpriteMethods, 0);
  lua_pop(L, 3);
  lua_pushcfunction(L, CreateSprite);
  lua_setglobal(L, "createSprite");
}

void PushSpriteValue(lua_State* L, const TSprite& sprite) {
  TSprite** block = NewSpriteBlock(L);
  *block = new TSprite(sprite);
}

TSprite* CheckSpriteArg(lua_State* L, int index) {
  auto** block = static_cast<TSprite**>(luaL_checkudata(L, index, kSpriteTypeName));
  return *block;
}
