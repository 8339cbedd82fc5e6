// Pictures, drawing, movies' drawing properties, shaders, framebuffers and
// buffers for scripts (see the header).

#include "nemra/runtime/library/GraphicsNatives.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "base/Paths.h"
#include "data/TSprite.h"
#include "data/schema/SchemaIds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderBinary.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "render/TRenderTexture.h"
#include "render/TRenderer.h"
#include "sound/movie/TMoviePlayer.h"

namespace {

using TPictureObject = TNativeObject<TPictureIO>;
using TFramebufferObject = TNativeObject<std::unique_ptr<TFramebuffer>>;
using TBufferObject = TNativeObject<std::unique_ptr<TBuffer>>;
// An owner (Movie.Open) closes and deletes its player with the object; a
// view (an object's movie) leaves it to the entity.
struct TMovieRef {
  TMoviePlayer* player = nullptr;
  bool owner = false;
  TMovieRef() = default;
  // Copying is deleted because two owners of one player would both close and delete it when they
  // end.
  TMovieRef(const TMovieRef&) = delete;
  TMovieRef& operator=(const TMovieRef&) = delete;
  ~TMovieRef() {
    // The player is closed before it is deleted. A view (owner false) and an owner without a
    // player both end without touching anything.
    if (owner && player) {
      player->Close();
      delete player;
    }
  }
};
using TMovieObject = TNativeObject<TMovieRef>;

// The type is checked before the member is read, so a script object of another kind gives null
// instead of being read as a picture. The pointer is borrowed: it points into the script object
// and holds only while that object lives.
TPictureIO* PictureOf(void* self) { return TPictureObject::Is(self) ? &TPictureObject::Member(self) : nullptr; }
TMoviePlayer* PlayerOf(void* self) { return TMovieObject::Is(self) ? TMovieObject::Member(self).player : nullptr; }

// One 8-bit channel of a 0x00BBGGRR colour as 0..1. For 0x00FF8000, shift 0 gives red 0, shift 8
// gives green 128 / 255 = 0.502 and shift 16 gives blue 1.
float Byte(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

// Draws the picture's first tile as one textured quad, with the caller's matrix in place of the
// renderer's projection. Without a renderer, device, loadable texture or shader it returns before
// any drawing state is changed.
void DrawWithMat4(TPictureIO& picture, const TMatrix4& projection, float alpha, uint32_t color) {
  if (!g_renderer || !gGraphicsSubSystem || !picture.EnsureTexture(TPictureLoadMode::kCachedTexture)) return;
  TRenderTexture* texture = picture.GetTexture();
  if (!texture || texture->GetTiles().empty()) return;
  const TRenderTile& tile = *texture->GetTiles().front();
  TShader* shader = g_renderer->GetShader(TRendererShader::Textured);
  if (!shader) return;
  if (shader->m_beforeDraw) shader->m_beforeDraw();
  shader->SetMat4("mvp_mat", projection);
  const TPoint position = picture.GetPosition();
  const float px = static_cast<float>(position.x);
  const float py = static_cast<float>(position.y);
  const float w = static_cast<float>(picture.GetWidth());
  float x0 = static_cast<float>(tile.srcX0) + px;
  float x1 = static_cast<float>(tile.srcX1) + px;
  if (picture.IsMirrored()) {
    // Mirroring swaps the x ends and leaves the texture coordinates alone, which flips the image
    // in place. With width 100, a tile from 0 to 100 and position 10, x0 becomes 110 and x1
    // becomes 10, the same span as unmirrored but run backwards.
    x0 = w - static_cast<float>(tile.srcX0) + px;
    x1 = w - static_cast<float>(tile.srcX1) + px;
  }
  const float y0 = static_cast<float>(tile.srcY0) + py;
  const float y1 = static_cast<float>(tile.srcY1) + py;
  // The tile's own texture spans 0..1; a tile on a texture page covers only
  // its rectangle of the page, so that rectangle is what is sampled.
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  if (tile.target) {
    tile.target->BindTexture(0);
  } else if (TTexture* page = g_renderer->GetPageTexture(texture)) {
    page->Bind(0);
    if (page->m_width > 0 && page->m_height > 0) {
      const float w = static_cast<float>(page->m_width);
      const float h = static_cast<float>(page->m_height);
      // Page pixels become fractions of the page. On a page 1024 wide, a tile 128 wide at pageX0f
      // 256 samples s from 0.25 to 0.375. The size check above keeps the division away from zero.
      s0 = tile.pageX0f / w;
      s1 = (tile.pageX0f + static_cast<float>(tile.srcX1 - tile.srcX0)) / w;
      t0 = tile.pageY0f / h;
      t1 = (tile.pageY0f + static_cast<float>(tile.srcY1 - tile.srcY0)) / h;
    }
  }
  // Four corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1), each as x, y, s, t. The
  // attribute setup below depends on this layout: 16 bytes per vertex, position at byte 0 and uv
  // at byte 8.
  const float vertices[16] = {x0, y0, s0, t0, x1, y0, s1, t0, x1, y1, s1, t1, x0, y1, s0, t1};
  shader->Bind();
  // The colour is multiplied by alpha here because both blend functions below take the source with
  // factor one. White at alpha 0.5 goes in as (0.5, 0.5, 0.5, 0.5), so fading also works when the
  // picture is added to the target.
  shader->SetVec4("color", Byte(color, 0) * alpha, Byte(color, 8) * alpha, Byte(color, 16) * alpha, alpha);
  shader->SetInt("texel", 0);
  TBuffer* buffer = g_renderer->NextVertexBuffer();
  buffer->Upload(static_cast<int>(sizeof vertices), vertices);
  if (TBuffer* indices = g_renderer->GetQuadIndexBuffer()) indices->Bind();
  if (picture.GetBlend()) {
    gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendOne, 0, 0);
  } else {
    gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  }
  gGraphicsSubSystem->SetVertexAttrib(shader->GetAttribLocation("uv"), 2, 16, 8, kAttribFloat);
  gGraphicsSubSystem->SetVertexAttrib(shader->GetAttribLocation("position"), 2, 16, 0, kAttribFloat);
  // Six indices make the two triangles of the quad out of the four vertices uploaded above.
  gGraphicsSubSystem->DrawIndexedTriangles(0, 6);
  // The shader belongs to the renderer and is not private to this call, so its projection is put
  // back. Otherwise a later draw with it that does not set mvp_mat would use the script's matrix.
  shader->SetMat4("mvp_mat", g_renderer->GetProjection());
}

enum class TShaderLoad { Done, UnpackFailed };

// The shader made and listed first, then its text loaded; no destructor
// may be pending when the caller fails the script.
TShaderLoad LoadShader(const std::string& text) {
  TShader* shader = gGraphicsSubSystem ? gGraphicsSubSystem->CreateShader() : nullptr;
  // The entry is added even when it is null, so the list grows by one on each call and the length
  // the callers return stays a distinct id. Code that walks g_userShaders has to expect null
  // entries.
  g_userShaders.push_back(shader);
  if (!shader) return TShaderLoad::Done;
  // rfind with position 0 only tests the start of the text, so this is a prefix check and not a
  // search.
  if (text.rfind("CSCBIN", 0) == 0) {
    const std::string binary = DecompressShaderBinary(text);
    // The shader stays in the list when unpacking fails, so the id it would have had is used up.
    // The failure is returned instead of raised here because the strings of this function and its
    // caller are still alive.
    if (binary.empty()) return TShaderLoad::UnpackFailed;
    shader->LoadBinary(binary, "memory-file");
  } else {
    shader->LoadFile(text.c_str());
  }
  return TShaderLoad::Done;
}

void UploadArray(void* self, void* data) {
  if (!TBufferObject::Is(self) || !data) return;
  TBuffer* buffer = TBufferObject::Member(self).get();
  // Float and int elements both take 4 bytes, which lets one routine serve both array kinds. The
  // product is 64-bit and checked before it is narrowed: 536,870,911 elements give 2,147,483,644
  // bytes and are uploaded, while one more element exceeds INT32_MAX and the call does nothing.
  const int64_t bytes = ArrayLength(data) * 4;
  if (buffer && bytes <= INT32_MAX) buffer->Upload(static_cast<int>(bytes), static_cast<const void*>(ArrayElements(data)));
}

}  // namespace

// Ownership of the target passes to the script object, which deletes it at its end, so the caller
// must not delete it. FramebufferOf lends the pointer back without giving up that ownership.
void* NewFramebufferObject(TFramebuffer* target) {
  if (!target) return nullptr;
  return TFramebufferObject::New(std::unique_ptr<TFramebuffer>(target));
}
void* NewBufferObject(TBuffer* buffer) { return buffer ? TBufferObject::New(std::unique_ptr<TBuffer>(buffer)) : nullptr; }
TFramebuffer* FramebufferOf(void* object) {
  return TFramebufferObject::Is(object) ? TFramebufferObject::Member(object).get() : nullptr;
}
TPictureIO* ScriptPicture(void* object) { return PictureOf(object); }

// An object is made even for a null player. The movie getters then answer with their defaults and
// the setters do nothing.
void* NewMovieObject(TMoviePlayer* player) {
  void* object = TMovieObject::New();
  TMovieObject::Member(object).player = player;
  return object;
}

void* NewOwningMovieObject(TMoviePlayer* player) {
  void* object = NewMovieObject(player);
  // Ownership is set after the view has been made, and only for a real player.
  TMovieObject::Member(object).owner = player != nullptr;
  return object;
}

TMoviePlayer* MoviePlayerOf(void* object) { return PlayerOf(object); }

extern "C" {

// [SECTION] Graphics and Picture
ScriptArg<kTypePicture> GraphicsLoadFromFile(ScriptArg<kTypeString> file) {
  WString path = WidePath(file);
  // Only a leading "corpath:" (8 characters) is dropped: "corpath:ui/a.png" loads "ui/a.png".
  if (path.rfind(u"corpath:", 0) == 0) path.erase(0, 8);
  void* object = TPictureObject::New();
  if (TPictureObject::Member(object).LoadFile(MakeCanonicalPath(path), TPictureLoadMode::kCachedTexture)) {
    return object;
  }
  // The picture is loaded straight into the new object's member, so a failed load has to give back
  // the object's reference before null is returned, or the object would leak.
  ReleaseStrongRef(object);
  return nullptr;
}

void GraphicsDrawLine(ScriptArg<kTypePoint> a, ScriptArg<kTypePoint> b, int32_t color, float alpha) {
  if (!g_renderer || !a || !b) return;
  g_renderer->DrawLine(LoadAt<TPoint>(a, 0), LoadAt<TPoint>(b, 0), static_cast<uint32_t>(color), alpha);
}

void GraphicsSetBlendMode(int32_t src, int32_t tgt, int32_t srcAlpha, int32_t tgtAlpha) {
  if (!gGraphicsSubSystem) return;
  // With srcAlpha 0, tgtAlpha is ignored and both alpha factors go down as 0, the same form
  // DrawWithMat4 uses.
  if (srcAlpha == 0) {
    gGraphicsSubSystem->SetBlendFunc(src, tgt, 0, 0);
  } else {
    gGraphicsSubSystem->SetBlendFunc(src, tgt, srcAlpha, tgtAlpha);
  }
}

bool GraphicsGetEnableCulling() { return 0; }
void GraphicsSetEnableCulling(bool on) {
  if (gGraphicsSubSystem) gGraphicsSubSystem->SetCulling(on != 0);
}

void PictureDraw(ScriptArg<kTypePicture> self, float alpha, int32_t color) {
  // The matrix is built once, on the first call, and its address is passed on the way a script's
  // mat3 would be, so both draws share one path.
  static const TMatrix3 identity;
  PictureDrawMat3(self, &identity, alpha, color);
}

void PictureDrawMat3(ScriptArg<kTypePicture> self, ScriptArg<kTypeMat3> mat3, float alpha, int32_t color) {
  TPictureIO* picture = PictureOf(self);
  if (!picture || !mat3 || !picture->EnsureTexture(TPictureLoadMode::kCachedTexture)) return;
  picture->DrawTransformed(LoadAt<TMatrix3>(mat3, 0), alpha, static_cast<uint32_t>(color), 1.0f, nullptr);
}

void PictureDrawMat4(ScriptArg<kTypePicture> self, ScriptArg<kTypeMat4> mat4, float alpha, int32_t color) {
  TPictureIO* picture = PictureOf(self);
  if (picture && mat4) DrawWithMat4(*picture, LoadAt<TMatrix4>(mat4, 0), alpha, static_cast<uint32_t>(color));
}

// Member natives take self before the result storage, while static ones such as Mat4Ortho begin
// with the result. The result is written for a wrong object too, so the script never reads unset
// storage.
void* PictureGetPosition(void* self, ScriptResult<kTypePoint> result) {
  const TPictureIO* picture = PictureOf(self);
  StoreAt<TPoint>(result, 0, picture ? picture->GetPosition() : TPoint());
  return result;
}

void PictureSetPosition(void* self, ScriptArg<kTypePoint> point) {
  if (TPictureIO* picture = PictureOf(self); picture && point) picture->SetPosition(LoadAt<TPoint>(point, 0));
}

void* PictureGetSize(void* self, ScriptResult<kTypePoint> result) {
  const TPictureIO* picture = PictureOf(self);
  StoreAt<TPoint>(result, 0, picture ? TPoint(picture->GetWidth(), picture->GetHeight()) : TPoint());
  return result;
}

void* Mat4Ortho(ScriptResult<kTypeMat4> result, float x, float y, float w, float h) {
  TMatrix4 matrix;
  // w and h are the right and top edges, not sizes: x 100 with w 900 spans 800 units.
  MakeOrthoMatrix(x, w, y, h, matrix);
  StoreAt<TMatrix4>(result, 0, matrix);
  return result;
}

// [SECTION] Movie
bool MovieGetLoop(void* self) {
  const TMoviePlayer* player = PlayerOf(self);
  return player && player->GetLoop() ? 1 : 0;
}
void MovieSetLoop(void* self, bool loop) {
  if (TMoviePlayer* player = PlayerOf(self)) player->SetLoop(loop != 0);
}
bool MovieGetBlend(void* self) {
  const TMoviePlayer* player = PlayerOf(self);
  return player && player->GetBlend() ? 1 : 0;
}
void MovieSetBlend(void* self, bool blend) {
  if (TMoviePlayer* player = PlayerOf(self)) player->SetBlend(blend ? kMovieBlendAdd : kMovieBlendCopy);
}
void* MovieGetColor(void* self, ScriptResult<kTypeColor> result) {
  const TMoviePlayer* player = PlayerOf(self);
  const TColor tint = player ? player->GetColor() : TColor();
  const float rgba[4] = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
  // The script's colour is four consecutive floats in the order r, g, b, a, 16 bytes in all.
  // MovieSetColor reads the same layout at i * 4.
  std::memcpy(result, rgba, sizeof rgba);
  return result;
}
void MovieSetColor(void* self, ScriptArg<kTypeColor> color) {
  TMoviePlayer* player = PlayerOf(self);
  if (!player || !color) return;
  // Each channel is clamped before the cast, because converting an out-of-range float to an
  // integer is undefined. The fraction is cut off: 0.5 gives 127.5 and is stored as 127, -1 gives
  // 0 and 2 gives 255.
  const auto byte = [&](int i) {
    const float v = LoadAt<float>(color, i * 4) * 255.0f;
    // A script's channel: NaN fails both comparisons, so it is asked first.
    return static_cast<uint8_t>(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<int>(v));
  };
  player->SetColor(TColor(byte(0), byte(1), byte(2), byte(3)));
}
ScriptArg<kTypeCallback> MovieGetCallback(void* self) {
  const TMoviePlayer* player = PlayerOf(self);
  void* callback = player ? player->m_nemraCallback.Get() : nullptr;
  // The player keeps its own reference, so the caller's is added here. The count is raised by a
  // plain load and store, which is sound only under the main-thread rule of the header.
  if (callback) StoreAt<uint64_t>(callback, kObjectCountOffset, LoadAt<uint64_t>(callback, kObjectCountOffset) + 1);
  return callback;
}
void MovieSetCallback(void* self, ScriptArg<kTypeCallback> callback) {
  TMoviePlayer* player = PlayerOf(self);
  if (!player) return;
  // The reference is added before Adopt takes it over, so setting the callback the player already
  // holds cannot drop its last reference in between. A null callback clears the stored one.
  if (callback) StoreAt<uint64_t>(callback, kObjectCountOffset, LoadAt<uint64_t>(callback, kObjectCountOffset) + 1);
  player->m_nemraCallback = TScriptRef::Adopt(callback);
}

// [SECTION] Shaders, framebuffers, buffers
int32_t ShaderCompileText(ScriptArg<kTypeString> text) {
  // The outcome lives outside the block so that the string is destroyed before ScriptFail, which
  // leaves this function without running destructors. Moving the call into the block would leak
  // the text.
  TShaderLoad outcome;
  {
    // The copy gives LoadShader a terminated string for c_str(); a string_view does not promise
    // one.
    const std::string bytes(StringText(text));
    outcome = LoadShader(bytes);
  }
  if (outcome == TShaderLoad::UnpackFailed) ScriptFail(kShaderUnpackFailed);
  // Ids start at 1, so the shader sits at index id - 1. An id is also returned when no device was
  // there to make the shader.
  return static_cast<int32_t>(g_userShaders.size());
}

int32_t ShaderCompileObject(ScriptArg<kTypeShader> self) {
  // A null object fails the script here, unlike most natives in this group, which ignore it. The
  // check comes before any string exists, for the same reason as the block below.
  if (!self) nullcheck_fail();
  TShaderLoad outcome;
  {
    const std::string text = WStringToUtf8(WrapperReference(self).GetStringW(SchemaId::ShaderCompiled));
    outcome = LoadShader(text);
  }
  if (outcome == TShaderLoad::UnpackFailed) ScriptFail(kShaderUnpackFailed);
  return static_cast<int32_t>(g_userShaders.size());
}

void FramebufferBind(ScriptArg<kTypeFramebuffer> self) {
  if (TFramebuffer* target = FramebufferOf(self)) target->BindAsTarget();
}

ScriptArg<kTypeByteArray> FramebufferRead(ScriptArg<kTypeFramebuffer> self) {
  TFramebuffer* target = FramebufferOf(self);
  const int64_t width = target ? target->m_width : 0;
  const int64_t height = target ? target->m_height : 0;
  // The size is computed in 64 bits, so a large target does not overflow: 1920 x 1080 gives
  // 8,294,400 bytes. A missing target or a zero side gives an empty array, not null.
  void* bytes = NewCommonArray(TCommonArray::Byte, width > 0 && height > 0 ? width * height * 4 : 0);
  // This check also guards the null target, which always ends up with length 0; below it, target
  // can be used without another test.
  if (ArrayLength(bytes) == 0) return bytes;
  unsigned char* pixels = ArrayElements(bytes);
  target->ReadAllPixels(pixels);
  // Flipping the top bit moves 0..255 to -128..127 when the byte is read as signed: 0 becomes
  // -128, 128 becomes 0 and 255 becomes 127, with the order kept.
  for (int64_t i = 0; i < ArrayLength(bytes); ++i) pixels[i] ^= 0x80;
  return bytes;
}

void BufferBind(ScriptArg<kTypeBuffer> self) {
  if (TBufferObject::Is(self) && TBufferObject::Member(self)) TBufferObject::Member(self)->Bind();
}
// The element bytes are uploaded unconverted, so the shader's attribute types have to match the
// kind of array used.
void BufferUpdateFloats(ScriptArg<kTypeBuffer> self, ScriptArg<kTypeFloatArray> data) { UploadArray(self, data); }
void BufferUpdateInts(ScriptArg<kTypeBuffer> self, ScriptArg<kTypeIntArray> data) { UploadArray(self, data); }

}  // extern "C"
