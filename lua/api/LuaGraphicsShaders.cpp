// The graphics table's shader entries (uniforms, textures and their
// addressing, attribute locations, binding, the object and draw callbacks),
// the blend function, projections, the scene matrix's reading, and the
// write-only state fields behind "graphics.<field> = value".
//
// [SECTION] Script shaders
// [SECTION] Blending, matrices and hooks
// [SECTION] State fields
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "base/Clipboard.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "lua/api/LuaDrawables.h"
#include "lua/api/LuaGraphicsFunctions.h"
#include "lua/api/LuaRenderHooks.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "lua/objects/LuaObject.h"
#include "media/fonts/TFontManager.h"
#include "media/fonts/TextSettings.h"
#include "render/TRenderer.h"
#include "scene/LightmapCallback.h"
#include "scene/SceneMatrix.h"

// ---------------------------------------------------------------------------
// [SECTION] Script shaders
// ---------------------------------------------------------------------------

namespace {

// The lists a table value is read into, kept between calls.
std::vector<float> g_uniformValues;
std::vector<int32_t> g_intValues;

// The script shader of a 1-based number; null outside the list.
TShader* ScriptShader(int number) {
  if (number < 1 || static_cast<size_t>(number) > g_userShaders.size()) return nullptr;
  return g_userShaders[static_cast<size_t>(number) - 1];
}

bool HasPrefix(const char* name, size_t length, const char* prefix) {
  return length > 3 && std::strncmp(name, prefix, 3) == 0;
}

// Elements 1, 2, ... read raw (the length operator only reserves) up to the
// first nil; a non-number ends the list and keeps what was read.
void ReadFloatList(lua_State* L, int index, std::vector<float>& out) {
  out.clear();
  const lua_Integer length = luaL_len(L, index);
  if (length > 0 && length < (lua_Integer(1) << 24)) out.reserve(static_cast<size_t>(length));
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_rawgeti(L, index, i);
    const bool number = type == LUA_TNUMBER;
    if (number) out.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    if (!number) break;
  }
}

// Elements 1, 2, ... with ordinary indexing up to the first nil, truncated;
// a non-number ends the list.
void ReadIntList(lua_State* L, int index, std::vector<int32_t>& out) {
  out.clear();
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_geti(L, index, i);
    const bool number = type == LUA_TNUMBER;
    if (number) out.push_back(SaturatingFloatToInt(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    if (!number) break;
  }
}

void SetUniformList(TShader& shader, const char* name, const std::vector<float>& values) {
  switch (values.size()) {
    case 2: shader.SetVec2(name, values.data()); break;
    case 3: shader.SetVec3(name, values.data()); break;
    case 4: shader.SetVec4(name, values.data()); break;
    case 9: shader.SetMat3(name, values.data()); break;
    case 16: shader.SetMat4(name, values.data()); break;
    default: break;
  }
}

void SetTextureFromPath(TShader& shader, const char* name, const char* utf8Path) {
  const std::string path = WStringToUtf8(StripCorPathPrefix(MakeWideString(utf8Path)));
  shader.SetTexture(name, path.c_str());
}

}  // namespace

int GraphicsShaderUniform(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  const int number = CheckIntArg(L, 1);
  bool integer = false;
  if (HasPrefix(name, length, "_i_")) {
    name += 3;
    length -= 3;
    integer = true;
  }
  TShader* shader = ScriptShader(number);
  if (shader == nullptr) return 0;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER: {
      const double value = lua_tonumber(L, 3);
      if (integer) {
        shader->SetInt(name, SaturatingFloatToInt(value));
      } else {
        shader->SetFloat(name, static_cast<float>(value));
      }
      return 0;
    }
    case LUA_TSTRING:
      if (HasPrefix(name, length, "_t_")) SetTextureFromPath(*shader, name + 3, lua_tostring(L, 3));
      return 0;
    case LUA_TTABLE:
      ReadFloatList(L, 3, g_uniformValues);
      SetUniformList(*shader, name, g_uniformValues);
      return 0;
    case LUA_TUSERDATA:
      if (HasPrefix(name, length, "_t_")) {
        TLuaFramebuffer* framebuffer = CheckFramebufferArg(L, 3);
        if (framebuffer->framebuffer != nullptr) shader->SetTexture(name + 3, framebuffer->framebuffer);
      }
      return 0;
    default:
      lua_pushstring(L, "invalid argument to fastShaderUniform");
      return lua_error(L);
  }
}

int GraphicsShaderAddressHandling(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  const int mode = CheckIntArg(L, 3);
  const int number = CheckIntArg(L, 1);
  const float red = OptFloatArg(L, 4, 0.0f);
  const float green = OptFloatArg(L, 5, 0.0f);
  const float blue = OptFloatArg(L, 6, 0.0f);
  const float alpha = OptFloatArg(L, 7, 0.0f);
  TShader* shader = ScriptShader(number);
  if (shader == nullptr || !HasPrefix(name, length, "_t_")) return 0;
  shader->SetTextureAddressing(name + 3, mode, red, green, blue, alpha);
  return 0;
}

int GraphicsBindCurrentTexture(lua_State* L) {
  const int unit = CheckIntArg(L, 1);
  if (TTexture* texture = GetCurrentDrawTexture()) texture->Bind(unit);
  return 0;
}

namespace {

// (shader number, function name): the name into the script shader's
// callback member; nothing for a number that names no shader.
int SetShaderCallbackName(lua_State* L, std::string TShader::*callback) {
  TShader* shader = ScriptShader(CheckIntArg(L, 1));
  if (shader == nullptr) return 0;
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  (shader->*callback).assign(name, length);
  return 0;
}

}  // namespace

int GraphicsShaderCallback(lua_State* L) { return SetShaderCallbackName(L, &TShader::m_useCallback); }
int GraphicsShaderDrawCallback(lua_State* L) { return SetShaderCallbackName(L, &TShader::m_drawCallback); }

int GraphicsShaderUse(lua_State* L) {
  TShader* shader = ScriptShader(CheckIntArg(L, 1));
  if (shader == nullptr) return 0;
  // Uniforms reach the program as they are set; binding the textures is
  // what is left to commit.
  shader->BindTextures();
  return 0;
}

int GraphicsShaderAttrib(lua_State* L) {
  TShader* shader = ScriptShader(CheckIntArg(L, 1));
  if (shader == nullptr) return 0;
  const char* name = luaL_checkstring(L, 2);
  lua_pushinteger(L, shader->GetAttribLocation(name));
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Blending, matrices and hooks
// ---------------------------------------------------------------------------

int GraphicsLightmapCallback(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  g_luaLightmapCallbackName.assign(name, length);
  return 0;
}

int GraphicsTransferMode(lua_State* L) {
  const int src = CheckIntArg(L, 1);
  const int dst = CheckIntArg(L, 2);
  const int srcAlpha = CheckIntArg(L, 3);
  const int dstAlpha = CheckIntArg(L, 4);
  if (gGraphicsSubSystem != nullptr) gGraphicsSubSystem->SetBlendFunc(src, dst, srcAlpha, dstAlpha);
  return 0;
}

int GraphicsOrthogonal(lua_State* L) {
  const int x1 = OptIntArg(L, 1, -1);
  const int y1 = OptIntArg(L, 2, -1);
  const int x2 = OptIntArg(L, 3, -1);
  const int y2 = OptIntArg(L, 4, -1);
  TMatrix4 matrix;
  if (x1 != -1) {
    MakeOrthoMatrix(float(x1), float(x2), float(y1), float(y2), matrix);
  } else if (g_renderer != nullptr) {
    matrix = g_renderer->GetProjection();
  }
  lua_createtable(L, 16, 0);
  for (int i = 0; i < 16; ++i) {
    lua_pushnumber(L, matrix.m[i]);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

int GraphicsGetMatrix1Properties(lua_State* L) {
  const bool set = g_sceneMatrix1.size() == 9;
  lua_pushnumber(L, set ? g_sceneMatrix1[0] : 1.0f);
  lua_pushnumber(L, set ? g_sceneMatrix1[4] : 1.0f);
  lua_pushnumber(L, set ? g_sceneMatrix1[6] : 0.0f);
  lua_pushnumber(L, set ? g_sceneMatrix1[7] : 0.0f);
  return 4;
}

int GraphicsRegisterRenderHook(lua_State* L) {
  CheckObjectArg(L, 1, false);
  luaL_checkstring(L, 2);
  lua_pushstring(L, "registerRenderHook: object type not supported, supports button, object");
  return lua_error(L);
}

// ---------------------------------------------------------------------------
// [SECTION] State fields
// ---------------------------------------------------------------------------

namespace {

void SetClipboardText(const char* utf8, size_t length) {
  TSystemClipboard::SetText(Utf8StdStringToWString(std::string(utf8, length)));
}

void SelectFontObject(TCorvantineObject* object) {
  if (TFontManager* manager = GraphicsFontManager()) {
    manager->SelectFont(TCorObjRef(object), false);
  }
}

}  // namespace

int GraphicsNewIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
      if (std::strcmp(key, "fontShader") == 0) g_fontShader = SaturatingFloatToInt(lua_tonumber(L, 3));
      break;
    case LUA_TSTRING:
      if (std::strcmp(key, "clipboard") == 0) {
        size_t length = 0;
        const char* text = lua_tolstring(L, 3, &length);
        SetClipboardText(text, length);
      }
      break;
    case LUA_TTABLE:
      // "matrix2" and "invMatrix1" are taken without effect: nothing reads
      // them. A list is read aside and then taken, so a metamethod that
      // raises halfway leaves the state's list as it was.
      if (std::strcmp(key, "matrix1") == 0) {
        ReadFloatList(L, 3, g_uniformValues);
        g_sceneMatrix1.swap(g_uniformValues);
      } else if (std::strcmp(key, "textMatrix") == 0) {
        ReadFloatList(L, 3, g_uniformValues);
        g_textMatrix.swap(g_uniformValues);
      } else if (std::strcmp(key, "fontShaderIndizes") == 0) {
        ReadIntList(L, 3, g_intValues);
        g_fontShaderIndizes.swap(g_intValues);
      }
      break;
    case LUA_TUSERDATA:
      if (std::strcmp(key, "font") == 0) SelectFontObject(*CheckObjectArg(L, 3, false));
      break;
    default:
      break;
  }
  return 0;
}
