// The Graphics natives of scripts that draw with the engine: the draw
// functions of the three paint stages, device buffers and framebuffers as
// script objects, the uniforms, attributes and use of the script shaders
// (1-based numbers into g_userShaders; any other number does nothing), raw
// indexed drawing and the font shader settings. Strings, points and
// matrices arrive by address, functions and objects as pointers. Main
// thread, with the device of the running game (nothing happens without
// one).
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] Draw functions
// Listed once per stage (-1, 0, 1; any other stage is ignored).
void GraphicsAddDrawFunction(ScriptArg<kTypeCallback> scope, int32_t position);
// Out of every stage's list (1, 0, then -1).
void GraphicsRemoveDrawFunction(ScriptArg<kTypeCallback> scope);
// The function the frame painter is running (none outside a draw function).
void GraphicsRemoveCurrentDrawFunction();

// [SECTION] Device objects
// A Framebuffer object: linear filtering, no depth, RGBA8 of the size.
ScriptArg<kTypeFramebuffer> GraphicsNewFramebuffer(int32_t width, int32_t height);
// Buffer objects over a vertex buffer and a 32-bit index buffer (a negative
// size is 0).
ScriptArg<kTypeBuffer> GraphicsNewBuffer(bool dynamic, int32_t size);
ScriptArg<kTypeBuffer> GraphicsNewIndexBuffer(bool dynamic, int32_t size);

// [SECTION] Script shaders
void GraphicsUniformInt(int32_t shader, ScriptArg<kTypeString> name, int32_t value);
void GraphicsUniformFloat(int32_t shader, ScriptArg<kTypeString> name, float x);
void GraphicsUniformVec2(int32_t shader, ScriptArg<kTypeString> name, float x, float y);
void GraphicsUniformVec3(int32_t shader, ScriptArg<kTypeString> name, float x, float y, float z);
void GraphicsUniformVec4(int32_t shader, ScriptArg<kTypeString> name, float x, float y, float z, float w);
void GraphicsUniformMat3(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeMat3> mat);
void GraphicsUniformMat4(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeMat4> mat);
// The picture at the path ("corpath:" removed), or a Framebuffer object's
// colour texture, bound to the sampler.
void GraphicsUniformTexture(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeString> path);
void GraphicsUniformFramebuffer(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeFramebuffer> framebuffer);
// The attribute's location (-1 when the shader lacks it); 0 for no shader.
int32_t GraphicsShaderAttribute(int32_t shader, ScriptArg<kTypeString> name);
// Binds the shader with its textures.
void GraphicsUseShader(int32_t shader);
// count float components at stride and offset for attribute 0 to 16.
void GraphicsSetupOffsets(int32_t attrib, int32_t count, int32_t stride, int32_t offset);
// Triangles of count indices from offset of the bound index buffer.
void GraphicsDrawIndexed(int32_t offset, int32_t count);

// [SECTION] Font shader
int32_t GraphicsGetFontShader();
void GraphicsSetFontShader(int32_t shader);
// A new int[] (count 1) copying the font index list; the write copies the
// array's elements (null: an empty list).
ScriptArg<kTypeIntArray> GraphicsGetFontIndices();
void GraphicsSetFontIndices(ScriptArg<kTypeIntArray> array);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
