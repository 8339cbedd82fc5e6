// The drawable Lua types: "Corvantine.Sprite", a picture with a transform of
// its own that graphics.drawSprite draws; "Corvantine.TBuffer", a device
// vertex or index buffer; "Corvantine.TFramebuffer", a device render target.
// Each userdata owns its resource and frees it when collected. (The sprite
// value of game fields is the other type, "Corvantine.TSprite".)
#pragma once

#include <cstdint>

#include "graphicslib/GraphicsSubSystem.h"

struct lua_State;
class TPictureIO;

inline constexpr char kDrawableSpriteTypeName[] = "Corvantine.Sprite";
inline constexpr char kFramebufferTypeName[] = "Corvantine.TFramebuffer";
inline constexpr char kBufferTypeName[] = "Corvantine.TBuffer";

// The block of a "Corvantine.Sprite" userdata (40 bytes).
struct TLuaSprite {
  TPictureIO* picture = nullptr;  // owned; null once collected
  float offsetX = 0;              // the last translation of the draw transform; stays 0
  float offsetY = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float rotation = 0;             // radians
  int32_t rotationCenterX = -1;   // -1 counts as 0 when drawing
  int32_t rotationCenterY = -1;
  int32_t shaderSet = 0;          // 1-based script shader, 0 none
};
static_assert(sizeof(TLuaSprite) == 40, "the sprite userdata block");

// The block of a "Corvantine.TBuffer" userdata.
struct TLuaBuffer {
  TBuffer* buffer = nullptr;  // owned; null once collected
  TBufferKind kind = TBufferKind::Vertex;
};

// The block of a "Corvantine.TFramebuffer" userdata.
struct TLuaFramebuffer {
  TFramebuffer* framebuffer = nullptr;  // owned; null once collected
};

// The metatables (in this order: Sprite, TFramebuffer, TBuffer), each filled
// with its function list and left on the stack; TFramebuffer and TBuffer
// are their own __index.
void CreateDrawableMetatables(lua_State* L);

// A new sprite (scale 1, rotation 0, centre (-1, -1), no shader, offset 0)
// with a new empty picture, left on the stack.
TLuaSprite* PushNewSpriteUserdata(lua_State* L);
// A new buffer of the device (kind, storage Now when dynamic, size bytes)
// left on the stack; its buffer is null without a device.
TLuaBuffer* PushNewBufferUserdata(lua_State* L, TBufferKind kind, bool dynamic, int size);
// Raises Lua's type error unless the value is a "Corvantine.TFramebuffer".
TLuaFramebuffer* CheckFramebufferArg(lua_State* L, int index);
