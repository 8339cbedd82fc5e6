// Drawing from scripts: Graphics (pictures loaded from files, lines, the
// blend function, face culling, noise lives in NumericNatives), Picture
// objects drawn three ways, mat4.Ortho, the drawing properties of Movie
// objects, and the device objects of scripts' own shaders: Shader.Compile,
// Framebuffer and Buffer objects. Colours are 0x00BBGGRR ints with a
// separate float alpha. Main thread only, with the renderer and the device
// of the running game (nothing is drawn without them).
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

class TBuffer;
class TFramebuffer;
class TMoviePlayer;
class TPictureIO;

// The message of a packed shader text that does not unpack.
inline constexpr const char* kShaderUnpackFailed = "decompressing shader failed";

// Script objects owning a device target or buffer (the graphics natives that
// make them hand them over here); null stays null.
void* NewFramebufferObject(TFramebuffer* target);
void* NewBufferObject(TBuffer* buffer);
TFramebuffer* FramebufferOf(void* object);
// The picture of a Picture object (null for anything else).
TPictureIO* ScriptPicture(void* object);
// A Movie object showing the player (not owned); null player: none.
void* NewMovieObject(TMoviePlayer* player);
// A Movie object that owns the player: its end closes and deletes it.
void* NewOwningMovieObject(TMoviePlayer* player);
// The player of a Movie object; null for none or another object.
TMoviePlayer* MoviePlayerOf(void* object);

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] Graphics and Picture
ScriptArg<kTypePicture> GraphicsLoadFromFile(ScriptArg<kTypeString> file);
void GraphicsDrawLine(ScriptArg<kTypePoint> a, ScriptArg<kTypePoint> b, int32_t color, float alpha);
void GraphicsSetBlendMode(int32_t src, int32_t tgt, int32_t srcAlpha, int32_t tgtAlpha);
bool GraphicsGetEnableCulling();
void GraphicsSetEnableCulling(bool on);
void PictureDraw(ScriptArg<kTypePicture> self, float alpha, int32_t color);
void PictureDrawMat3(ScriptArg<kTypePicture> self, ScriptArg<kTypeMat3> mat3, float alpha, int32_t color);
void PictureDrawMat4(ScriptArg<kTypePicture> self, ScriptArg<kTypeMat4> mat4, float alpha, int32_t color);
void* PictureGetPosition(void* self, ScriptResult<kTypePoint> result);
void PictureSetPosition(void* self, ScriptArg<kTypePoint> point);
void* PictureGetSize(void* self, ScriptResult<kTypePoint> result);
// left x, right w, bottom y, top h.
void* Mat4Ortho(ScriptResult<kTypeMat4> result, float x, float y, float w, float h);

// [SECTION] Movie
bool MovieGetLoop(void* self);
void MovieSetLoop(void* self, bool loop);
bool MovieGetBlend(void* self);
void MovieSetBlend(void* self, bool blend);
void* MovieGetColor(void* self, ScriptResult<kTypeColor> result);  // (0, 0, 0, 0) without a player
void MovieSetColor(void* self, ScriptArg<kTypeColor> color);
ScriptArg<kTypeCallback> MovieGetCallback(void* self);  // one reference for the caller; null for none
void MovieSetCallback(void* self, ScriptArg<kTypeCallback> callback);

// [SECTION] Shaders, framebuffers, buffers
// A new device shader in the engine's list of script shaders; its id (the
// list's length). A text that begins with "CSCBIN" is a packed binary; one
// that does not unpack ends the call with ScriptFail kShaderUnpackFailed.
// Any other text is the path of a shader binary file.
int32_t ShaderCompileText(ScriptArg<kTypeString> text);
// Compile () of a Shader object (a data object's wrapper): the static form
// of its "ShaderCompiled" text.
int32_t ShaderCompileObject(ScriptArg<kTypeShader> self);
void FramebufferBind(ScriptArg<kTypeFramebuffer> self);
// width x height x 4 bytes, each byte XOR 0x80.
ScriptArg<kTypeByteArray> FramebufferRead(ScriptArg<kTypeFramebuffer> self);
void BufferBind(ScriptArg<kTypeBuffer> self);
void BufferUpdateFloats(ScriptArg<kTypeBuffer> self, ScriptArg<kTypeFloatArray> data);
void BufferUpdateInts(ScriptArg<kTypeBuffer> self, ScriptArg<kTypeIntArray> data);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
