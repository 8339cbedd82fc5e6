// The script hook the renderer runs: a shader's draw callback, which the
// renderer calls in place of drawing a textured quad with it (the object
// callback the scene's painter runs is scene/ShaderCallback.h). Main
// thread, under the render lock.
#pragma once

class TTexture;

// Calls the global function `name` with one table (the same table on every
// call, created on the first) holding the draw's sixteen floats under keys
// 1 to 16, and the texture's width and height (1 and 1 without a texture);
// while it runs, texture is the current draw texture. An error is logged
// ("Failed to execute hook function '%s': %s") and goes no further.
void ShaderDrawCallback(const char* name, const float* values, int width, int height, TTexture* texture);

// The texture of the draw callback that is running; null at all other times.
TTexture* GetCurrentDrawTexture();

// Makes ShaderDrawCallback the renderer's hook for shaders with a draw
// callback name; once per Lua state (the state's callback table is made
// anew on its first call).
void InstallLuaRenderHooks();
