// The drawable Lua types and the graphics entries that make them and draw
// raw geometry: sprites (from files and from JPEG, PNG and WebP bytes),
// vertex and index buffers, framebuffers, attribute set-up and indexed
// draws.
//
// [SECTION] Sprites
// [SECTION] Sprites from files and memory
// [SECTION] Buffers
// [SECTION] Framebuffers and raw geometry
// [SECTION] Registration
#include "lua/api/LuaDrawables.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "lua/api/LuaGraphicsFunctions.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaGraphicsArgs.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPicturePNG.h"
#include "media/pictures/TPictureWebP.h"
#include "media/pictures/platform/JpegDecoder.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Sprites
// ---------------------------------------------------------------------------

namespace {

// The values a list argument is read into; kept between calls so that no
// C++ object with a destructor lives in a frame that Lua may unwind.
std::vector<uint32_t> g_indexValues;
std::vector<float> g_vertexValues;

// Raises a Lua error for any other value, so the result is not null; its picture can still be null
// once SpriteGc has run, which is why the users below test it.
TLuaSprite* CheckSprite(lua_State* L, int index) {
  return static_cast<TLuaSprite*>(luaL_checkudata(L, index, kDrawableSpriteTypeName));
}

// The point of a table read key by key, as a script expects of a partial
// point: a missing x leaves (0, 0), a missing y leaves y at 0. Numbers are
// truncated; any other value counts as 0.
TPoint ReadPointKeyByKey(lua_State* L, int table) {
  TPoint point(0, 0);
  lua_getfield(L, table, "x");
  const bool hasX = !lua_isnil(L, -1);
  point.x = SaturatingFloatToInt(lua_tonumber(L, -1));
  lua_pop(L, 1);
  // Without an x the y is not even looked up: {y = 5} gives (0, 0), while {x = 5} gives (5, 0).
  if (!hasX) return TPoint(0, 0);
  lua_getfield(L, table, "y");
  point.y = SaturatingFloatToInt(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return point;
}

int SpriteNew(lua_State* L) {
  PushNewSpriteUserdata(L);
  return 1;
}

// Unloads the picture but keeps the picture object, so the sprite can still be used afterwards;
// SpriteGc is what deletes it.
int SpriteClear(lua_State* L) {
  TLuaSprite* sprite = CheckSprite(L, 1);
  if (sprite->picture != nullptr) sprite->picture->Unload();
  return 0;
}

// Makes calling a sprite like a function legal: it does nothing and returns no values, where Lua
// would otherwise raise an error.
int SpriteCall(lua_State*) { return 0; }

int SpriteGc(lua_State* L) {
  TLuaSprite* sprite = CheckSprite(L, 1);
  delete sprite->picture;
  // A script can reach __gc by name through SpriteIndex, so this may run before the collector
  // does; the null makes the second delete harmless and tells the other functions that the picture
  // is gone.
  sprite->picture = nullptr;
  return 0;
}

// Declared ahead because the table below names both, while SpriteIndex itself searches that table.
int SpriteIndex(lua_State* L);
int SpriteNewIndex(lua_State* L);

// Serves twice: CreateDrawableMetatables copies it into the sprite metatable, and SpriteIndex
// searches it for method names, since a function as __index hides the metatable's own fields from
// scripts.
const luaL_Reg kSpriteFunctions[] = {
    {"new", SpriteNew},         {"clear", SpriteClear}, {"__index", SpriteIndex},
    {"__newindex", SpriteNewIndex}, {"__call", SpriteCall}, {"__gc", SpriteGc},
    {nullptr, nullptr},
};

// Looks the key up among the functions first and then among the properties, so a function name
// would win over a property of the same name. The function search does not need a sprite; the
// properties do, hence the check between the two.
int SpriteIndex(lua_State* L) {
  if (lua_type(L, 2) == LUA_TSTRING) {
    const char* key = lua_tostring(L, 2);
    for (const luaL_Reg* entry = kSpriteFunctions; entry->name != nullptr; ++entry) {
      if (std::strcmp(entry->name, key) == 0) {
        lua_pushcfunction(L, entry->func);
        return 1;
      }
    }
  }
  TLuaSprite* sprite = CheckSprite(L, 1);
  // The type is tested rather than left to lua_tostring, which would accept a number key and
  // convert it in place.
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  const TPictureIO* picture = sprite->picture;
  if (std::strcmp(key, "position") == 0) {
    const TPoint position = picture != nullptr ? picture->GetPosition() : TPoint(0, 0);
    PushIntPoint(L, position.x, position.y);
  } else if (std::strcmp(key, "rotation") == 0) {
    lua_pushnumber(L, sprite->rotation);
  } else if (std::strcmp(key, "scale") == 0 || std::strcmp(key, "scaleX") == 0) {
    // One number stands for both axes here: after scaleX = 2 and scaleY = 3, reading scale gives
    // 2.
    lua_pushnumber(L, sprite->scaleX);
  } else if (std::strcmp(key, "scaleY") == 0) {
    lua_pushnumber(L, sprite->scaleY);
  } else if (std::strcmp(key, "shaderSet") == 0) {
    lua_pushinteger(L, sprite->shaderSet);
  } else if (std::strcmp(key, "rotationCenter") == 0) {
    PushIntPoint(L, sprite->rotationCenterX, sprite->rotationCenterY);
  } else if (std::strcmp(key, "width") == 0) {
    lua_pushnumber(L, picture != nullptr ? picture->GetWidth() : 0);
  } else if (std::strcmp(key, "height") == 0) {
    lua_pushnumber(L, picture != nullptr ? picture->GetHeight() : 0);
  } else {
    // No values returned reads as nil in the script, so an unknown name is not an error. The path
    // and blend keys that SpriteNewIndex accepts end here too: they can be set but not read back.
    return 0;
  }
  return 1;
}

// The picture's path from script text: a leading "corpath:" dropped.
void SetPicturePath(TPictureIO& picture, const char* utf8) {
  picture.SetPath(TUtf8Buffer(StripCorPathPrefix(MakeWideString(utf8))));
}

// Chooses by the type of the value first and by the key second, so a pair that does not match is
// ignored without an error: rotation = "90" lands in the string case, which knows only path, and
// the rotation stays as it was. Writes to width, height or unknown names are dropped the same way.
int SpriteNewIndex(lua_State* L) {
  TLuaSprite* sprite = CheckSprite(L, 1);
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
      if (std::strcmp(key, "blend") == 0 && sprite->picture != nullptr) {
        sprite->picture->SetBlend(lua_toboolean(L, 3) != 0);
      }
      break;
    case LUA_TNUMBER: {
      const double value = lua_tonumber(L, 3);
      if (std::strcmp(key, "shaderSet") == 0) {
        sprite->shaderSet = SaturatingFloatToInt(value);
      } else if (std::strcmp(key, "rotation") == 0) {
        sprite->rotation = static_cast<float>(value);
      } else if (std::strcmp(key, "scale") == 0) {
        sprite->scaleX = sprite->scaleY = static_cast<float>(value);
      } else if (std::strcmp(key, "scaleX") == 0) {
        sprite->scaleX = static_cast<float>(value);
      } else if (std::strcmp(key, "scaleY") == 0) {
        sprite->scaleY = static_cast<float>(value);
      }
      break;
    }
    case LUA_TSTRING:
      if (std::strcmp(key, "path") == 0 && sprite->picture != nullptr) {
        const char* path = lua_tostring(L, 3);
        SetPicturePath(*sprite->picture, path);
      }
      break;
    case LUA_TTABLE:
      if (std::strcmp(key, "position") == 0) {
        // The whole point is replaced, not merged: assigning {x = 7} to a sprite at (3, 4) moves
        // it to (7, 0).
        const TPoint point = ReadPointKeyByKey(L, 3);
        if (sprite->picture != nullptr) sprite->picture->SetPosition(point);
      } else if (std::strcmp(key, "rotationCenter") == 0) {
        const TPoint point = ReadPointKeyByKey(L, 3);
        sprite->rotationCenterX = point.x;
        sprite->rotationCenterY = point.y;
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// Builds the object before the metatable is attached, so that __gc can only ever meet a
// constructed sprite, and makes the picture last, when there is already an owner to delete it. The
// metatable is found by name, so CreateDrawableMetatables must have run first. The returned
// pointer is good only while Lua can still reach the userdata, which is left on the stack.
TLuaSprite* PushNewSpriteUserdata(lua_State* L) {
  auto* sprite = static_cast<TLuaSprite*>(lua_newuserdatauv(L, sizeof(TLuaSprite), 1));
  new (sprite) TLuaSprite();
  luaL_setmetatable(L, kDrawableSpriteTypeName);
  sprite->picture = new TPictureIO();
  return sprite;
}

// ---------------------------------------------------------------------------
// [SECTION] Sprites from files and memory
// ---------------------------------------------------------------------------

namespace {

// Kept apart from GraphicsLoadFromFile so that the wide strings are destroyed before control
// returns to a function that makes Lua calls.
bool LoadSpriteFile(TPictureIO& picture, const char* utf8) {
  const WString path = MakeCanonicalPath(StripCorPathPrefix(MakeWideString(utf8)));
  return picture.LoadFile(path, TPictureLoadMode::kCachedTexture);
}

// The bytes decoded by JPEG into 4-byte pixels that the picture uploads; the
// decoded buffer is freed afterwards. A failed decode leaves the picture
// empty.
void LoadJpegBytes(TPictureIO& picture, const char* data, size_t size) {
  int width = 0;
  int height = 0;
  if (!JpegReadHeaderFromMemory(data, size, width, height)) return;
  // The header alone decides how much is allocated, so size and sides are checked before any
  // memory is taken. The count is 64 bits wide: 4000 x 3000 pixels at 4 bytes make 48,000,000.
  const int64_t bytes = PictureByteCount(width, height, 4);
  if (bytes <= 0 || bytes > GetPictureMemoryLimit() || width > kMaxPictureSide || height > kMaxPictureSide) {
    LOG_WARN(u"JPEG of %dx%d pixels refused", width, height);
    return;
  }
  auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
  if (pixels == nullptr) return;
  TJpegOutput output;
  output.pixels = pixels;
  output.width = width;
  output.height = height;
  // Rows are packed without padding: a width of 100 gives 400 bytes a row.
  output.stride = width * 4;
  if (JpegDecodeFromMemory(data, size, output)) {
    picture.SetFlags(picture.GetFlags() | TPictureMEM::kHasAlpha);
    picture.UploadExternalPixels(pixels, width, height, 4);
  }
  // Reached after success and failure alike; the buffer belongs to this function, so the upload
  // must be done with it by the time it returns.
  std::free(pixels);
}

// The format reads the header from the bytes; the picture gets the size, a
// 4-byte buffer in the renderer's decode block and keepBorders, the format
// decodes, and the texture is made.
void LoadFormatBytes(TPictureIO& picture, TPictureFormat& format, const char* data, size_t size) {
  int width = 0;
  int height = 0;
  if (!format.ReadHeaderFromMemory(data, size, width, height)) return;
  // Size, block and borders are set before AllocatePixels, which takes no such arguments and has
  // to find them in the picture.
  picture.SetSize(width, height);
  if (g_renderer != nullptr) picture.SetExternalBlock(g_renderer->GetTextureMemoryBlock());
  picture.SetKeepBorders(true);
  if (!picture.AllocatePixels(true)) {
    // On failure the picture must not go on referring to the renderer's block, which it does not
    // own.
    picture.SetExternalBlock(nullptr);
    return;
  }
  picture.SetFlags(picture.GetFlags() | TPictureMEM::kHasAlpha);
  if (format.DecodeFromMemory(picture)) {
    picture.UploadTexture(false);
  } else {
    // The pixels are given up while the picture still knows the block, and only then is the block
    // detached.
    picture.FreePixels();
    picture.SetExternalBlock(nullptr);
  }
}

enum class TMemoryPicture { Jpeg, Png, Webp };

// Returns a sprite even when the bytes cannot be decoded; it then has an empty picture, unlike
// GraphicsLoadFromFile, which returns nil. The caller's kind picks the decoder, not the bytes. The
// data pointer stays valid because the string remains at stack index 1, and no Lua call is made
// while a format object exists, so a Lua error cannot skip its destructor.
int LoadMemorySprite(lua_State* L, TMemoryPicture kind) {
  size_t size = 0;
  const char* data = luaL_checklstring(L, 1, &size);
  TLuaSprite* sprite = PushNewSpriteUserdata(L);
  switch (kind) {
    case TMemoryPicture::Jpeg:
      LoadJpegBytes(*sprite->picture, data, size);
      break;
    case TMemoryPicture::Png: {
      TPicturePNG format;
      LoadFormatBytes(*sprite->picture, format, data, size);
      format.Release();
      break;
    }
    case TMemoryPicture::Webp: {
      TPictureWebP format;
      LoadFormatBytes(*sprite->picture, format, data, size);
      format.Release();
      break;
    }
  }
  return 1;
}

}  // namespace

int GraphicsLoadFromFile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  // The sprite is made before loading so that the picture has an owner from the start; after a
  // failure the popped userdata is left to the collector, and SpriteGc deletes the picture.
  TLuaSprite* sprite = PushNewSpriteUserdata(L);
  if (!LoadSpriteFile(*sprite->picture, path)) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  return 1;
}

int GraphicsLoadMemoryJPG(lua_State* L) { return LoadMemorySprite(L, TMemoryPicture::Jpeg); }
int GraphicsLoadMemoryPNG(lua_State* L) { return LoadMemorySprite(L, TMemoryPicture::Png); }
int GraphicsLoadMemoryWEBP(lua_State* L) { return LoadMemorySprite(L, TMemoryPicture::Webp); }

// ---------------------------------------------------------------------------
// [SECTION] Buffers
// ---------------------------------------------------------------------------

namespace {

TLuaBuffer* CheckBuffer(lua_State* L, int index) {
  return static_cast<TLuaBuffer*>(luaL_checkudata(L, index, kBufferTypeName));
}

int BufferBind(lua_State* L) {
  TLuaBuffer* buffer = CheckBuffer(L, 1);
  // Null when the buffer was made without a graphics subsystem or after BufferGc; binding then
  // does nothing.
  if (buffer->buffer != nullptr) buffer->buffer->Bind();
  return 0;
}

// Elements 1, 2, ... up to the first nil; a non-number ends the list and
// keeps what was read.
int BufferUpdate(lua_State* L) {
  TLuaBuffer* buffer = CheckBuffer(L, 1);
  luaL_checktype(L, 2, LUA_TTABLE);
  if (buffer->kind == TBufferKind::Index) {
    // Cleared at the start, not the end, because lua_geti can run a metamethod that raises an
    // error and leaves earlier values behind.
    g_indexValues.clear();
    for (lua_Integer i = 1;; ++i) {
      const int type = lua_geti(L, 2, i);
      if (type != LUA_TNUMBER) {
        lua_pop(L, 1);
        break;
      }
      // Goes through a signed integer, so -1 becomes 4294967295.
      g_indexValues.push_back(static_cast<uint32_t>(SaturatingFloatToInt(lua_tonumber(L, -1))));
      lua_pop(L, 1);
    }
    if (buffer->buffer != nullptr) {
      // The size is in bytes, 4 for each index: {0, 1, 2, "3", 4} stops at the string and uploads
      // 12 bytes.
      buffer->buffer->Upload(static_cast<int>(g_indexValues.size() * 4), g_indexValues.data());
    }
  } else {
    g_vertexValues.clear();
    const lua_Integer length = luaL_len(L, 2);
    // Only a hint that saves regrowing; the loop below does not use the length. A __len metamethod
    // may answer with any integer, so nothing is reserved for a negative length or for 16,777,216
    // elements and more, and such a list grows as it is read.
    if (length > 0 && length < (lua_Integer(1) << 24)) g_vertexValues.reserve(size_t(length));
    for (lua_Integer i = 1;; ++i) {
      // A raw read, unlike the index branch: elements that a table supplies through __index are
      // not seen, and the first such gap ends the list.
      const int type = lua_rawgeti(L, 2, i);
      if (type != LUA_TNUMBER) {
        lua_pop(L, 1);
        break;
      }
      g_vertexValues.push_back(static_cast<float>(lua_tonumber(L, -1)));
      lua_pop(L, 1);
    }
    if (buffer->buffer != nullptr) {
      buffer->buffer->Upload(static_cast<int>(g_vertexValues.size() * 4), g_vertexValues.data());
    }
  }
  return 0;
}

int BufferGc(lua_State* L) {
  TLuaBuffer* buffer = CheckBuffer(L, 1);
  delete buffer->buffer;
  // Scripts can call __gc as a method, because the metatable is its own __index; the null keeps a
  // second run from deleting twice.
  buffer->buffer = nullptr;
  return 0;
}

const luaL_Reg kBufferFunctions[] = {
    {"bind", BufferBind},
    {"update", BufferUpdate},
    {"__gc", BufferGc},
    {nullptr, nullptr},
};

// The first argument follows Lua's truth rules: nil or false means not dynamic, while any other
// value, even 0, means dynamic. A negative size is taken as 0.
int CreateBuffer(lua_State* L, TBufferKind kind) {
  const bool dynamic = lua_toboolean(L, 1) != 0;
  const int32_t size = CheckIntArg(L, 2);
  PushNewBufferUserdata(L, kind, dynamic, size < 0 ? 0 : size);
  return 1;
}

}  // namespace

// The kind is stored here because BufferUpdate later reads it to choose between integer and float
// elements. Without a graphics subsystem the userdata is still returned, with a null buffer that
// bind and update skip. The userdata owns the buffer, and BufferGc deletes it.
TLuaBuffer* PushNewBufferUserdata(lua_State* L, TBufferKind kind, bool dynamic, int size) {
  auto* buffer = static_cast<TLuaBuffer*>(lua_newuserdatauv(L, sizeof(TLuaBuffer), 1));
  new (buffer) TLuaBuffer();
  buffer->kind = kind;
  luaL_setmetatable(L, kBufferTypeName);
  if (gGraphicsSubSystem != nullptr) {
    buffer->buffer = gGraphicsSubSystem->CreateBuffer(
        kind, dynamic ? TBufferStorage::Now : TBufferStorage::OnFirstUpload, size);
  }
  return buffer;
}

int GraphicsCreateIndexBuffer(lua_State* L) { return CreateBuffer(L, TBufferKind::Index); }
int GraphicsCreateBuffer(lua_State* L) { return CreateBuffer(L, TBufferKind::Vertex); }

// ---------------------------------------------------------------------------
// [SECTION] Framebuffers and raw geometry
// ---------------------------------------------------------------------------

namespace {

int FramebufferBind(lua_State* L) {
  TLuaFramebuffer* framebuffer = CheckFramebufferArg(L, 1);
  if (framebuffer->framebuffer != nullptr) framebuffer->framebuffer->BindAsTarget();
  return 0;
}

int FramebufferGc(lua_State* L) {
  TLuaFramebuffer* framebuffer = CheckFramebufferArg(L, 1);
  delete framebuffer->framebuffer;
  framebuffer->framebuffer = nullptr;
  return 0;
}

const luaL_Reg kFramebufferFunctions[] = {
    {"bind", FramebufferBind},
    {"__gc", FramebufferGc},
    {nullptr, nullptr},
};

}  // namespace

// The result is not null, since luaL_checkudata raises the type error on a mismatch and does not
// return. The framebuffer inside can be null, so callers test it separately.
TLuaFramebuffer* CheckFramebufferArg(lua_State* L, int index) {
  auto* framebuffer = static_cast<TLuaFramebuffer*>(luaL_testudata(L, index, kFramebufferTypeName));
  if (framebuffer == nullptr) {
    luaL_checkudata(L, index, kFramebufferTypeName);
    luaL_argerror(L, index, "invalid object");
  }
  return framebuffer;
}

int GraphicsCreateFramebuffer(lua_State* L) {
  const int32_t width = CheckIntArg(L, 1);
  const int32_t height = CheckIntArg(L, 2);
  // The userdata and its metatable come before the framebuffer, so __gc already covers the new
  // object while it is being created.
  auto* framebuffer = static_cast<TLuaFramebuffer*>(lua_newuserdatauv(L, sizeof(TLuaFramebuffer), 1));
  new (framebuffer) TLuaFramebuffer();
  luaL_setmetatable(L, kFramebufferTypeName);
  if (gGraphicsSubSystem != nullptr) {
    framebuffer->framebuffer = gGraphicsSubSystem->CreateFramebuffer();
    framebuffer->framebuffer->Create(TFramebufferFlags::None, width, height);
  }
  return 1;
}

// Goes back to the target the frame is being drawn to, for use after a script has bound a
// framebuffer of its own: the renderer's render target if it has one, otherwise the screen. Script
// arguments are ignored.
int GraphicsBindFramebuffer(lua_State*) {
  if (gGraphicsSubSystem == nullptr) return 0;
  TFramebuffer* target = g_renderer != nullptr ? g_renderer->GetRenderTarget() : nullptr;
  if (target != nullptr) {
    target->BindAsTarget();
  } else {
    gGraphicsSubSystem->BindScreen();
  }
  return 0;
}

// The size only selects the element type: 4, also the default, means floats, and any other number
// means unsigned bytes. So setupOffsets(0, 2, 20, 0) describes two floats, and setupOffsets(1, 4,
// 20, 16, 1) four bytes.
int GraphicsSetupOffsets(lua_State* L) {
  const int32_t id = CheckIntArg(L, 1);
  const int32_t count = CheckIntArg(L, 2);
  const int32_t stride = CheckIntArg(L, 3);
  const int32_t offset = CheckIntArg(L, 4);
  const int32_t size = OptIntArg(L, 5, 4);
  // Tested before the subsystem, so a bad id raises the same error whether or not graphics exist.
  // lua_error passes the text on as it is, without the script position luaL_error would add.
  if (id < 0) {
    lua_pushstring(L, "setupOffsets: invalid id");
    return lua_error(L);
  }
  if (gGraphicsSubSystem == nullptr) return 0;
  gGraphicsSubSystem->SetVertexAttrib(id, count, stride, offset, size == 4 ? kAttribFloat : kAttribUnsignedByte);
  return 0;
}

int GraphicsDrawIndexed(lua_State* L) {
  const int32_t first = CheckIntArg(L, 1);
  const int32_t count = CheckIntArg(L, 2);
  // Arguments are read first, so wrong types raise an error even when there is nothing to draw
  // with.
  if (gGraphicsSubSystem == nullptr) return 0;
  gGraphicsSubSystem->DrawIndexedTriangles(first, count);
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Registration
// ---------------------------------------------------------------------------

void CreateDrawableMetatables(lua_State* L) {
  // Has to run before the first sprite, buffer or framebuffer is pushed, because those look their
  // metatable up by name. Each of the three tables made here stays on the stack, and the caller
  // has to allow for them.
  luaL_newmetatable(L, kDrawableSpriteTypeName);
  luaL_setfuncs(L, kSpriteFunctions, 0);
  luaL_newmetatable(L, kFramebufferTypeName);
  luaL_setfuncs(L, kFramebufferFunctions, 0);
  // Framebuffers and buffers have methods but no computed properties, so the metatable serves as
  // its own __index; sprites get the SpriteIndex function from their table instead.
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  luaL_newmetatable(L, kBufferTypeName);
  luaL_setfuncs(L, kBufferFunctions, 0);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
}
