// The Lua C functions of the "graphics" table, by the file that holds them;
// LuaGraphics.cpp puts them into the function list in their fixed order.
// Each reads its arguments first (raising Lua's standard errors), does its
// work with no Lua error possible, then pushes its results.
#pragma once

class TFontManager;
struct lua_State;

// The font manager of the game that serves the graphics table
// (world/Serving.h); null without one. In LuaGraphicsDrawing.cpp.
TFontManager* GraphicsFontManager();

// LuaGraphicsDrawing.cpp: primitives, pictures, text, draw code, curves,
// display state.
int GraphicsDrawFont(lua_State* L);
int GraphicsDrawSprite(lua_State* L);
int GraphicsDrawSpriteWithNineRect(lua_State* L);
int GraphicsDrawBox(lua_State* L);
int GraphicsDrawGradient(lua_State* L);
int GraphicsDrawLine(lua_State* L);
int GraphicsAddDrawFunc(lua_State* L);
int GraphicsRemoveDrawFunc(lua_State* L);
int GraphicsClipboard(lua_State* L);
int GraphicsIsUpsideDown(lua_State* L);
int GraphicsUnlockAspectRatio(lua_State* L);
int GraphicsLockAspectRatio(lua_State* L);
int GraphicsEvalTween(lua_State* L);
int GraphicsNoise(lua_State* L);
int GraphicsNoise2(lua_State* L);
int GraphicsPerformLinebreaks(lua_State* L);
int GraphicsFontDimension(lua_State* L);
int GraphicsFontLineHeight(lua_State* L);
int GraphicsFontColor(lua_State* L);
int GraphicsSetScrollPosition(lua_State* L);
int GraphicsGetScrollPosition(lua_State* L);
int GraphicsClear(lua_State* L);
int GraphicsIndex(lua_State* L);
int GraphicsGc(lua_State* L);

// LuaGraphicsShaders.cpp: shaders, blending, matrices, callbacks and the
// write-only state fields.
int GraphicsLightmapCallback(lua_State* L);
int GraphicsTransferMode(lua_State* L);
int GraphicsShaderUniform(lua_State* L);
int GraphicsShaderAddressHandling(lua_State* L);
int GraphicsBindCurrentTexture(lua_State* L);
int GraphicsShaderCallback(lua_State* L);
int GraphicsShaderDrawCallback(lua_State* L);
int GraphicsShaderUse(lua_State* L);
int GraphicsShaderAttrib(lua_State* L);
int GraphicsGetMatrix1Properties(lua_State* L);
int GraphicsOrthogonal(lua_State* L);
int GraphicsRegisterRenderHook(lua_State* L);
int GraphicsNewIndex(lua_State* L);

// LuaDrawables.cpp: sprites, buffers, framebuffers and raw geometry.
int GraphicsLoadFromFile(lua_State* L);
int GraphicsLoadMemoryJPG(lua_State* L);
int GraphicsLoadMemoryPNG(lua_State* L);
int GraphicsLoadMemoryWEBP(lua_State* L);
int GraphicsDrawIndexed(lua_State* L);
int GraphicsSetupOffsets(lua_State* L);
int GraphicsCreateIndexBuffer(lua_State* L);
int GraphicsCreateBuffer(lua_State* L);
int GraphicsCreateFramebuffer(lua_State* L);
int GraphicsBindFramebuffer(lua_State* L);

// LuaGraphicsAnimations.cpp: animations, characters, Spine and particles.
int GraphicsInstantiateAnimation(lua_State* L);
int GraphicsDrawAnimation(lua_State* L);
int GraphicsGetCurrentSpritePath(lua_State* L);
int GraphicsGetAnimationSize(lua_State* L);
int GraphicsGetAnimationInnerSize(lua_State* L);
int GraphicsGetCurrentAnimation(lua_State* L);
int GraphicsGetCurrentSprite(lua_State* L);
int GraphicsGetCharacterTextPosition(lua_State* L);
int GraphicsSetSpineTime(lua_State* L);
int GraphicsSetSpineSlot(lua_State* L);
int GraphicsGetParticles(lua_State* L);
