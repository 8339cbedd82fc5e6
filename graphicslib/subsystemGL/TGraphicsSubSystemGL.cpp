// The OpenGL device and its render targets, textures and buffers.
//
// [SECTION] Framebuffers
// [SECTION] Textures
// [SECTION] Buffers
// [SECTION] Device: set-up, targets, states
// [SECTION] Device: vertex layouts and draws
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

#include <SDL.h>

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/subsystemGL/GLContextLoan.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "graphicslib/subsystemGL/GLShader.h"

namespace {

// Shared by InitDevice, which may also turn it off for certain renderers, and TTextureGL::Create,
// which reads it. Textures made earlier keep the filtering they were given.
bool g_anisotropy = false;  // EXT_texture_filter_anisotropic, read at InitDevice
// Used for colour and depth alike: GL calls a framebuffer incomplete when its attachments differ
// in their number of samples.
constexpr GLsizei kMultisampleCount = 4;

// With a buffer bound, GL reads the pointer argument of VertexAttribPointer and DrawElements as a
// byte offset into that buffer; this cast supplies it in the type they ask for.
const void* ByteOffset(int64_t offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); }

// Takes the name by reference and resets it, so a second call for the same field does nothing. The
// binding cache has to forget the texture as well, because GL may give its name to the next one
// created.
void DeleteTexture(uint32_t& name) {
  if (name == kNoGLName) return;
  GLuint n = name;
  g_gl.DeleteTextures(1, &n);
  GLForgetTexture(n);
  name = kNoGLName;
}

// A texture bound on the active unit, clamped, with the filters and storage given.
uint32_t NewTargetTexture(GLint filter, GLint internalFormat, GLenum format, GLenum type, int width, int height) {
  // The texture stays bound on the active unit, in place of whatever was there. Its storage is
  // allocated without pixels, so the contents are undefined until something is drawn or cleared.
  GLuint name = 0;
  g_gl.GenTextures(1, &name);
  GLBindTextureCached(g_glCache.activeUnit, name);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  g_gl.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  return name;
}

// Multisampled textures have a binding point of their own, so this binds directly and leaves 0
// there. No filter or wrap mode is set because GL has no such state for them.
uint32_t NewMultisampleTexture(GLenum internalFormat, int width, int height) {
  GLuint name = 0;
  g_gl.GenTextures(1, &name);
  g_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
  g_gl.TexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, kMultisampleCount, internalFormat, width, height, GL_FALSE);
  g_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  return name;
}

GLenum BlendFactor(int code) {
  switch (code) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    // A code outside the list turns into GL_ZERO, so that term drops out of the blend without a
    // message.
    default: return GL_ZERO;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Framebuffers
// ---------------------------------------------------------------------------

TFramebufferGL::~TFramebufferGL() {
  DeleteAll();
  // The device may still hold this object as its current target. Without this call
  // GetCurrentFramebuffer would return a dangling pointer, and the next RestoreDrawTarget would
  // use it.
  if (m_device != nullptr) m_device->ForgetFramebuffer(this);
}

// Used by the destructor and at the start of both create methods, so one object can be created
// again at another size. Fields already at kNoGLName are skipped.
void TFramebufferGL::DeleteAll() {
  m_complete = false;
  if (m_framebuffer != kNoGLName) {
    GLuint n = m_framebuffer;
    g_gl.DeleteFramebuffers(1, &n);
    m_framebuffer = kNoGLName;
  }
  DeleteTexture(m_colour);
  DeleteTexture(m_depth);
  DeleteTexture(m_depthStencil);
}

// Drawing goes on into the device's current target (the screen when none).
static void RestoreDrawTarget(TGraphicsSubSystemGL* device) {
  // Creating or blitting binds other framebuffers on the way, and this puts the device's own
  // choice back. The viewport is left alone, since those operations do not change it.
  auto* current = device != nullptr ? static_cast<TFramebufferGL*>(device->GetCurrentFramebuffer()) : nullptr;
  g_gl.BindFramebuffer(GL_FRAMEBUFFER, current != nullptr ? current->FramebufferName() : 0);
}

bool TFramebufferGL::CheckStatus(bool multisampled) {
  // Examines the framebuffer bound at the moment, so it has to run after the attachments are made
  // and before RestoreDrawTarget binds another one.
  const GLenum status = g_gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  if (status == GL_FRAMEBUFFER_UNSUPPORTED) {
    LOG_ERR(u"OpenGL init: Framebuffer unsupported.");
  } else if (!multisampled && status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT) {
    LOG_ERR(u"OpenGL init: Incomplete attachment.");
  } else if (!multisampled && status == GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT) {
    LOG_ERR(u"OpenGL init: Missing attachment.");
  } else {
    LOG_ERR(u"OpenGL init: invalid Framebuffer.");
  }
  return false;
}

// Whether the context makes textures of kSamples samples, for colour and,
// when asked, depth (the limits GL 3.2 and ARB_texture_multisample give).
static bool OffersMultisampleTextures(bool depth) {
  if (g_gl.TexImage2DMultisample == nullptr) return false;
  // Starting at 0 matters: a context that does not know a limit leaves the variable untouched, and
  // 0 then counts as not offered.
  GLint colour = 0, depthSamples = 0;
  g_gl.GetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &colour);
  if (depth) g_gl.GetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depthSamples);
  return colour >= kMultisampleCount && (!depth || depthSamples >= kMultisampleCount);
}

void TFramebufferGL::CreateMultisampled(TFramebufferFlags flags, int width, int height) {
  // Depth is the one flag looked at here, on both paths. The fallback calls Create, which sets
  // m_multisampled to false, so the later bind calls treat the result as an ordinary texture.
  const bool depth = HasFlag(flags, TFramebufferFlags::Depth);
  if (!OffersMultisampleTextures(depth)) {
    LOG_WARN(u"OpenGL init: multisampled framebuffers not supported, using one sample.");
    Create(depth ? TFramebufferFlags::Depth : TFramebufferFlags::None, width, height);
    return;
  }
  DeleteAll();
  m_width = width;
  m_height = height;
  m_integer = false;
  m_multisampled = true;
  GLuint fb = 0;
  g_gl.GenFramebuffers(1, &fb);
  m_framebuffer = fb;
  m_colour = NewMultisampleTexture(GL_RGBA8, width, height);
  g_gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
  g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, m_colour, 0);
  if (HasFlag(flags, TFramebufferFlags::Depth)) {
    m_depth = NewMultisampleTexture(GL_DEPTH_COMPONENT, width, height);
    g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, m_depth, 0);
  }
  // The answer is kept in m_complete rather than returned. The GL objects stay in place after a
  // failed check and are freed by the next DeleteAll.
  m_complete = CheckStatus(true);
  RestoreDrawTarget(m_device);
}

void TFramebufferGL::Create(TFramebufferFlags flags, int width, int height) {
  // The old objects go first, as the fields below are overwritten with new names and the previous
  // ones would otherwise be lost.
  DeleteAll();
  m_integer = HasFlag(flags, TFramebufferFlags::Integer);
  m_multisampled = false;
  m_width = width;
  m_height = height;
  const GLint filter = HasFlag(flags, TFramebufferFlags::Nearest) ? GL_NEAREST : GL_LINEAR;
  // An integer target keeps four unsigned 32-bit values a pixel, 16 bytes against 4 for the
  // ordinary one. ReadPixels picks its format by the same flag.
  if (m_integer) {
    m_colour = NewTargetTexture(filter, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, width, height);
  } else {
    m_colour = NewTargetTexture(filter, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  }
  GLuint fb = 0;
  g_gl.GenFramebuffers(1, &fb);
  m_framebuffer = fb;
  g_gl.BindFramebuffer(GL_FRAMEBUFFER, fb);
  g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
  // DepthStencil is tested first and wins when both flags are set, so at most one of m_depth and
  // m_depthStencil holds a texture. BindDepthTexture relies on this to find the right one.
  if (HasFlag(flags, TFramebufferFlags::DepthStencil)) {
    m_depthStencil = NewTargetTexture(GL_NEAREST, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                                      width, height);
    g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_depthStencil, 0);
  } else if (HasFlag(flags, TFramebufferFlags::Depth)) {
    m_depth = NewTargetTexture(GL_NEAREST, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, width, height);
    g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
  }
  m_complete = CheckStatus(false);
  RestoreDrawTarget(m_device);
}

// The device is told first, so that a later RestoreDrawTarget comes back to this framebuffer. One
// that has not been created binds name 0, the screen. The viewport is set to the whole target,
// replacing what SetViewport chose.
void TFramebufferGL::BindAsTarget() {
  if (m_device != nullptr) m_device->SetCurrentFramebuffer(this);
  g_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer == kNoGLName ? 0 : m_framebuffer);
  g_gl.Viewport(0, 0, m_width, m_height);
}

void TFramebufferGL::BindTexture(int unit) {
  const GLuint name = m_colour == kNoGLName ? 0 : m_colour;
  if (m_multisampled) {
    // A multisampled texture has its own binding point, which the cache does not cover.
    if (g_glCache.activeUnit != unit) {
      g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
      g_glCache.activeUnit = unit;
    }
    g_gl.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
    return;
  }
  GLBindTextureCached(unit, name);
}

// For a multisampled framebuffer this returns without binding, so the unit keeps its earlier
// texture. Otherwise a target without depth binds 0.
void TFramebufferGL::BindDepthTexture(int unit) {
  const uint32_t depth = m_depth != kNoGLName ? m_depth : m_depthStencil;
  if (m_multisampled) return;
  GLBindTextureCached(unit, depth == kNoGLName ? 0 : depth);
}

// Copies colour and leaves depth alone. Both rectangles have this framebuffer's size, so nothing
// is scaled: a 640x360 source fills the 640x360 corner at the origin of a larger target. Equal
// rectangles are also what GL demands when a multisampled source is resolved into a plain target.
void TFramebufferGL::BlitTo(TFramebuffer* target) {
  auto* to = static_cast<TFramebufferGL*>(target);
  if (to == nullptr || m_framebuffer == kNoGLName || to->m_framebuffer == kNoGLName) return;
  g_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  g_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to->m_framebuffer);
  g_gl.BlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  RestoreDrawTarget(m_device);
}

// Builds the smaller levels from what has been drawn so far, so it is called after drawing and
// again when the picture changes. The minifying filter becomes a mipmapped one and stays so, also
// for a texture taken later with TakeTexture.
void TFramebufferGL::GenerateMipmaps() {
  if (m_colour == kNoGLName || m_multisampled) return;
  GLBindTextureCached(g_glCache.activeUnit, m_colour);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  g_gl.GenerateMipmap(GL_TEXTURE_2D);
}

// GL reads from the framebuffer bound for reading, which this method does not bind itself;
// BindAsTarget has to come first. The destination needs w * h * 16 bytes for an integer target and
// w * h * 4 otherwise, so 10 by 10 pixels take 1,600 or 400.
void TFramebufferGL::ReadPixels(void* dst, int x, int y, int w, int h) {
  g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  if (m_integer) {
    g_gl.ReadPixels(x, y, w, h, GL_RGBA_INTEGER, GL_UNSIGNED_INT, dst);
  } else {
    g_gl.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  }
}

void TFramebufferGL::ReadAllPixels(void* dst) {
  g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_gl.ReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
}

// Hands the colour texture over to the caller, who then owns the returned object. Clearing
// m_colour keeps DeleteAll from deleting the texture, and makes a second call return nullptr. The
// GL framebuffer keeps its attachment, so drawing into it still changes the taken texture until
// the framebuffer is created anew or destroyed.
TTexture* TFramebufferGL::TakeTexture() {
  if (m_colour == kNoGLName || m_multisampled) return nullptr;
  auto* texture = new TTextureGL(m_colour, m_width, m_height);
  m_colour = kNoGLName;
  return texture;
}

// ---------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------

TTextureGL::TTextureGL(uint32_t name, int width, int height) : m_texture(name), m_bytesPerPixel(4) {
  m_width = width;
  m_height = height;
}

TTextureGL::~TTextureGL() { DeleteTexture(m_texture); }

void TTextureGL::Create(TTextureFlags flags, int bytesPerPixel, int width, int height) {
  DeleteTexture(m_texture);
  m_compressed = HasFlag(flags, TTextureFlags::Compressed);
  m_float = false;
  m_width = width;
  m_height = height;
  // Pixel sizes other than 4 count as 3, and the upload methods choose RGB or RGBA by this value.
  m_bytesPerPixel = bytesPerPixel == 4 ? 4 : 3;
  GLuint name = 0;
  g_gl.GenTextures(1, &name);
  m_texture = name;
  // The parameter and image calls below act on the active unit, so unit 0 is made active before
  // the new texture is bound there.
  GLSelectUnit0();
  GLBindTextureCached(0, name);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     HasFlag(flags, TTextureFlags::NearestMin) ? GL_NEAREST : GL_LINEAR);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                     HasFlag(flags, TTextureFlags::NearestMag) ? GL_NEAREST : GL_LINEAR);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Mipmapped comes after the nearest flags and overrides both. Storage is made for level 0 alone,
  // and GL treats a texture with this filter as incomplete until its smaller levels exist, so
  // GenerateMipmaps has to follow the upload.
  if (HasFlag(flags, TTextureFlags::Mipmapped)) {
    if (g_anisotropy) {
      GLfloat most = 1;
      g_gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
      g_gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, most);
    }
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  const GLenum format = m_bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
  if (m_compressed) {
    // Whole 4x4 blocks with one block to spare; every upload replaces the level.
    const GLint internal = m_bytesPerPixel == 4 ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_RGB;
    // For example, a width of 10 gives 10 - 2 + 4 = 12, and a width of 8, already whole blocks,
    // gives 8 - 0 + 4 = 12.
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, internal, width - width % 4 + 4, height - height % 4 + 4, 0, format,
                    GL_UNSIGNED_BYTE, nullptr);
  } else {
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  }
}

// Four floats a pixel, 16 bytes. The flags set here steer Upload and UploadAll to GL_FLOAT, so
// their pixels must be floats from now on, until Create is called.
void TTextureGL::CreateFloat(int width, int height) {
  DeleteTexture(m_texture);
  m_width = width;
  m_height = height;
  m_bytesPerPixel = 4;
  m_float = true;
  m_compressed = false;
  GLuint name = 0;
  g_gl.GenTextures(1, &name);
  m_texture = name;
  GLBindTextureCached(g_glCache.activeUnit, name);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sized float format: the unsized GL_RGBA would store clamped bytes.
  g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
}

void TTextureGL::Bind(int unit) { GLBindTextureCached(unit, m_texture == kNoGLName ? 0 : m_texture); }

void TTextureGL::Upload(int x, int y, int w, int h, const void* pixels) {
  if (m_texture == kNoGLName) return;
  GLBindTextureCached(0, m_texture);
  if (m_compressed) {
    // DXT5 packs each 4x4 block into 16 bytes, and partly filled blocks count whole: 10 by 6
    // pixels make 3 * 2 blocks, 96 bytes. The call redefines the level as w by h, so x and y play
    // no part.
    const GLsizei bytes = GLsizei(((w + 3) / 4) * ((h + 3) / 4) * 16);
    g_gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, w, h, 0, bytes, pixels);
    return;
  }
  if (m_float) {
    g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_FLOAT, pixels);
    return;
  }
  // Changes just the given rectangle, which must lie within the size passed to Create. Rows are
  // read without padding because InitDevice sets the unpack alignment to 1.
  g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, m_bytesPerPixel == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
}

// Specifies level 0 anew at the stored size instead of writing into it, so the pixels must cover
// the whole texture. Smaller levels are not touched; a mipmapped texture needs GenerateMipmaps
// again.
void TTextureGL::UploadAll(const void* pixels) {
  if (m_texture == kNoGLName) return;
  GLBindTextureCached(0, m_texture);
  if (m_float) {
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, m_width, m_height, 0, GL_RGBA, GL_FLOAT, pixels);
    return;
  }
  const GLenum format = m_bytesPerPixel == 3 ? GL_RGB : GL_RGBA;
  g_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), m_width, m_height, 0, format, GL_UNSIGNED_BYTE, pixels);
}

// The mode applies to both directions. The colour matters for kAddressBorder alone, and a mode
// that is neither repeat nor border clamps to the edge.
void TTextureGL::SetAddressing(int mode, float red, float green, float blue, float alpha) {
  if (m_texture == kNoGLName) return;
  GLBindTextureCached(g_glCache.activeUnit, m_texture);
  GLint wrap = GL_CLAMP_TO_EDGE;
  if (mode == kAddressRepeat) {
    wrap = GL_REPEAT;
  } else if (mode == kAddressBorder) {
    wrap = GL_CLAMP_TO_BORDER;
    const GLfloat border[4] = {red, green, blue, alpha};
    g_gl.TexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  }
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Chooses between the nearest level and a blend of two; within a level both filter linearly.
// Either filter needs the smaller levels to exist, or GL treats the texture as incomplete.
void TTextureGL::SetMipmapFilter(bool nearestMip) {
  if (m_texture == kNoGLName) return;
  GLBindTextureCached(g_glCache.activeUnit, m_texture);
  g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     nearestMip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

// Derives the smaller levels from level 0, so it belongs after the upload. Unlike the
// framebuffer's method of this name it leaves the minifying filter as it was.
void TTextureGL::GenerateMipmaps() {
  if (m_texture == kNoGLName) return;
  GLBindTextureCached(0, m_texture);
  g_gl.GenerateMipmap(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------------------
// [SECTION] Buffers
// ---------------------------------------------------------------------------

TBufferGL::TBufferGL(TBufferKind kind) : m_index(kind == TBufferKind::Index) {
  // The GL table is filled by LoadGLEntryPoints during InitDevice. In builds without assertions an
  // earlier call would go through a null pointer.
  assert(g_gl.GenBuffers != nullptr && "buffers are made after InitDevice");
  GLuint name = 0;
  g_gl.GenBuffers(1, &name);
  m_buffer = name;
}

TBufferGL::~TBufferGL() {
  GLuint name = m_buffer;
  g_gl.DeleteBuffers(1, &name);
  // GL unbinds a deleted buffer; the name may come back for a new one.
  if (g_glCache.vertexBuffer == name) g_glCache.vertexBuffer = 0;
  if (g_glCache.indexBuffer == name) g_glCache.indexBuffer = 0;
}

void TBufferGL::Upload(int sizeBytes, const void* data) {
  Bind();
  const GLenum target = m_index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  // The first call, without data, lets the driver drop the old storage and give a fresh one, so it
  // need not wait for draws that still read the old contents. The buffer stays bound afterwards.
  g_gl.BufferData(target, sizeBytes, nullptr, GL_DYNAMIC_DRAW);
  g_gl.BufferData(target, sizeBytes, data, GL_DYNAMIC_DRAW);
}

// The index buffer binding is part of the vertex array object. One cached value is enough because
// InitDevice binds a single vertex array for the device; binding a second one would make the cache
// wrong.
void TBufferGL::Bind() {
  GLuint& cached = m_index ? g_glCache.indexBuffer : g_glCache.vertexBuffer;
  if (cached == m_buffer) return;
  g_gl.BindBuffer(m_index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, m_buffer);
  cached = m_buffer;
}

// ---------------------------------------------------------------------------
// [SECTION] Device: set-up, targets, states
// ---------------------------------------------------------------------------

TGraphicsSubSystemGL::TGraphicsSubSystemGL(SDL_Window* window)
    : m_window(window), m_enabledArrays(1, 0u), m_declared(kDeclaredAttribSlots) {
  for (TVertexAttrib& slot : m_declared) slot.enabled = false;
}

TGraphicsSubSystemGL::~TGraphicsSubSystemGL() {
  if (m_context == nullptr) return;
  // PrepareDraws may have lent the context out, and it has to be back before it is made current or
  // deleted.
  ReclaimGLContext();
  // Deleting a GL object needs a current context. When it cannot be made current the call is
  // skipped, and the object goes with the context below.
  if (m_vertexArray != 0 && g_gl.DeleteVertexArrays != nullptr && SDL_GL_MakeCurrent(m_window, m_context) == 0) {
    g_gl.DeleteVertexArrays(1, &m_vertexArray);
  }
  SDL_GL_DeleteContext(m_context);
}

// Describes this device to the code that picks one. The window must be created with windowFlags,
// or SDL cannot give it a GL context. isLoadable answers true without trying anything, so a
// missing driver shows up when InitDevice fails. The caller owns what makeDevice returns.
TGraphicsBackEnd OpenGLBackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::OpenGL;
  entry.name = u"GL";
  entry.windowFlags = SDL_WINDOW_OPENGL;
  entry.isLoadable = [] { return true; };
  entry.makeDevice = [](SDL_Window* window) -> TGraphicsSubSystem* { return new TGraphicsSubSystemGL(window); };
  return entry;
}

TFramebuffer* TGraphicsSubSystemGL::CreateFramebuffer() { return new TFramebufferGL(this); }
TTexture* TGraphicsSubSystemGL::CreateTexture() { return new TTextureGL(); }
TShader* TGraphicsSubSystemGL::CreateShader() { return new GLShader(); }
// The storage kind and the size are ignored: a GL buffer gets its memory from Upload.
TBuffer* TGraphicsSubSystemGL::CreateBuffer(TBufferKind kind, TBufferStorage, int) { return new TBufferGL(kind); }
TFramebuffer* TGraphicsSubSystemGL::GetCurrentFramebuffer() { return m_currentFramebuffer; }

void TGraphicsSubSystemGL::ForgetFramebuffer(TFramebufferGL* framebuffer) {
  if (m_currentFramebuffer == framebuffer) m_currentFramebuffer = nullptr;
}

int TGraphicsSubSystemGL::GetMaxTextureSize() {
  GLint size = 0;
  g_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

bool TGraphicsSubSystemGL::InitDevice() {
  ReclaimGLContext();
  // A context from an earlier call is kept, so a second InitDevice sets the states again on the
  // same one. Without a window there is no context and the call fails.
  if (m_context == nullptr) {
    m_context = m_window != nullptr ? SDL_GL_CreateContext(m_window) : nullptr;
    if (m_context == nullptr) {
      LOG_ERR(u"problem with SDL_Context: %s", MakeWideString(SDL_GetError()));
      return false;
    }
  }
  if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
    LOG_ERR(u"problem with SDL_Context: %s", MakeWideString(SDL_GetError()));
    return false;
  }
  // The device's own table of entry points: looked up by name, a few dozen
  // of them, instead of the thousands a general loader resolves.
  TGLContextInfo info;
  // The order matters: the context must be current before its version can be read, and the version
  // and extensions in info decide what LoadGLEntryPoints looks up.
  if (!ReadGLContextInfo(info)) {
    LOG_ERR(u"OpenGL init: the context reports no version it can be read from.");
    return false;
  }
  if (!info.AtLeast(2, 0)) {
    LOG_ERR(u"OpenGL 2.0 not supported. Make sure you have the latest video card driver installed and that "
            u"hardware acceleration is turned on.");
    return false;
  }
  const char* missing = "";
  if (!LoadGLEntryPoints(info, &missing)) {
    LOG_ERR(u"OpenGL init: the driver lacks %s.", MakeWideString(missing));
    return false;
  }
  g_anisotropy = info.Has("GL_EXT_texture_filter_anisotropic");
  if (g_anisotropy && HasUnboundedAnisotropicFilter(info.renderer)) {
    g_anisotropy = false;
    LOG_INF(u"Anisotropic filtering is left off: the filter of %s reads without a bound",
            MakeWideString(info.renderer.c_str()));
  }
  SDL_GL_SetSwapInterval(0);
  // A non-zero answer means the driver refuses to wait for the display. EndFrame then measures
  // nothing and GetSwapWait reports the refusal.
  m_swapIntervalRefused = SDL_GL_SetSwapInterval(1) != 0;
  g_gl.Enable(GL_BLEND);
  g_gl.Disable(GL_CULL_FACE);
  // Rows of 3-byte pixels are tightly packed at any width.
  g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A new context has nothing bound.
  g_glCache = TGLBindingCache();
  m_currentFramebuffer = nullptr;
  m_enabledArrays.assign(1, 0u);
  // The one vertex array stays bound for the life of the device; a core profile context does not
  // draw without one. The enabled arrays and the index buffer binding belong to it.
  if (m_vertexArray == 0) g_gl.GenVertexArrays(1, &m_vertexArray);
  g_gl.BindVertexArray(m_vertexArray);
  return true;
}

// Takes the context back from a loan before swapping. The swap is timed while the probe is still
// measuring, and not at all when the interval was refused, as such a swap says nothing about
// waiting.
void TGraphicsSubSystemGL::EndFrame() {
  if (m_window == nullptr) return;
  ReclaimGLContext();
  SDL_GL_SwapWindow(m_window);
  if (!m_swapIntervalRefused && m_swapProbe.Measuring()) {
    m_swapProbe.SwapReturned(MonotonicUs(), DisplayRefreshHz(m_window));
  }
}

// Copies what each draw needs into plain values, so the loan does not depend on the caller's
// array. Draws without a linked program are left out, and at most two attributes of each are
// taken. Afterwards the context is on loan until FinishPreparedDraws, EndFrame, InitDevice or the
// destructor reclaims it.
void TGraphicsSubSystemGL::PrepareDraws(const TPreparedDraw* draws, int count) {
  if (m_context == nullptr) return;
  std::vector<TGLLoanDraw> loanDraws;
  for (int i = 0; i < count; ++i) {
    const auto* shader = static_cast<const GLShader*>(draws[i].shader);
    if (shader == nullptr || !shader->IsValid()) continue;
    TGLLoanDraw draw;
    draw.program = GLuint(shader->ProgramName());
    for (int a = 0; a < draws[i].attribCount && a < 2; ++a) {
      const TVertexAttrib& attrib = draws[i].attribs[a];
      // Locations outside the declared slots are dropped here, as they are in SetVertexAttrib.
      if (attrib.location < 0 || attrib.location >= kDeclaredAttribSlots) continue;
      draw.attribs.push_back({GLuint(attrib.location), attrib.components, attrib.stride, attrib.offset,
                              attrib.type == kAttribUnsignedByte ? GLenum(GL_UNSIGNED_BYTE) : GLenum(GL_FLOAT)});
    }
    draw.blendSrc = BlendFactor(draws[i].blendSrc);
    draw.blendDst = BlendFactor(draws[i].blendDst);
    loanDraws.push_back(std::move(draw));
  }
  LendGLContext(m_window, m_context, std::move(loanDraws));
}

void TGraphicsSubSystemGL::FinishPreparedDraws() { ReclaimGLContext(); }

// A refused interval is a definite answer and comes before the probe's, which gets no measurements
// in that case.
TSwapWait TGraphicsSubSystemGL::GetSwapWait() {
  return m_swapIntervalRefused ? TSwapWait::IntervalRefused : m_swapProbe.Answer();
}

// Uses the size last given to SetSurfaceSize, so after a resize that call comes first; it does not
// change the viewport itself.
void TGraphicsSubSystemGL::BindScreen() {
  m_currentFramebuffer = nullptr;
  g_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_gl.Viewport(0, 0, m_width, m_height);
}

void TGraphicsSubSystemGL::UnbindTexture(int unit) { GLBindTextureCached(unit, 0); }

void TGraphicsSubSystemGL::SetClearColor(float red, float green, float blue, float alpha) {
  g_gl.ClearColor(red, green, blue, alpha);
}

// Works on the bound target. GL confines a clear to the scissor rectangle while the scissor test
// is on, so a full clear needs DisableScissor first.
void TGraphicsSubSystemGL::Clear(bool depth) {
  g_gl.Clear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void TGraphicsSubSystemGL::SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) {
  // A srcAlpha of 0 means that alpha blends with the same factors as colour, and dstAlpha is then
  // not looked at.
  if (srcAlpha != 0) {
    g_gl.BlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(srcAlpha), BlendFactor(dstAlpha));
  } else {
    g_gl.BlendFunc(BlendFactor(src), BlendFactor(dst));
  }
}

void TGraphicsSubSystemGL::ReadPixels(int x, int y, int w, int h, uint8_t* dst) {
  // Rows of three-byte pixels are rarely a multiple of four: 5 pixels take 15 bytes, which GL's
  // default alignment would pad to 16, running past a buffer of w * h * 3 bytes. The first row
  // written is the lowest, as GL counts y from the bottom.
  g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_gl.ReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, dst);
}

void TGraphicsSubSystemGL::SetSurfaceSize(int width, int height, bool) {
  m_width = width;
  m_height = height;
}

// The rectangle is in pixels from the lower left corner of the target. It stays in force when the
// target changes, until DisableScissor.
void TGraphicsSubSystemGL::EnableScissor(int x, int y, int w, int h) {
  g_gl.Enable(GL_SCISSOR_TEST);
  g_gl.Scissor(x, y, w, h);
}

void TGraphicsSubSystemGL::DisableScissor() { g_gl.Disable(GL_SCISSOR_TEST); }

void TGraphicsSubSystemGL::SetDepthTest(bool on) { on ? g_gl.Enable(GL_DEPTH_TEST) : g_gl.Disable(GL_DEPTH_TEST); }

void TGraphicsSubSystemGL::SetCulling(bool on) {
  // Clockwise triangles count as front faces, the opposite of GL's default. With culling on, GL's
  // default of dropping back faces then removes the counter-clockwise ones.
  g_gl.FrontFace(GL_CW);
  on ? g_gl.Enable(GL_CULL_FACE) : g_gl.Disable(GL_CULL_FACE);
}

void TGraphicsSubSystemGL::SetViewport(int x, int y, int w, int h) { g_gl.Viewport(x, y, w, h); }

std::string TGraphicsSubSystemGL::GetDeviceInfo() {
  auto text = [](GLenum which) {
    // GL returns null on an error, such as a call without a current context; the string is then
    // empty rather than built from a null pointer.
    const GLubyte* s = g_gl.GetString(which);
    return Utf8StdStringToWString(s != nullptr ? reinterpret_cast<const char*>(s) : "");
  };
  return WStringToUtf8(FormatWString(u"%s %s %s %s", text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION),
                                     text(GL_SHADING_LANGUAGE_VERSION)));
}

std::string TGraphicsSubSystemGL::GetDeviceSummary() {
  auto text = [](GLenum which) {
    const GLubyte* s = g_gl.GetString(which);
    return std::string(s != nullptr ? reinterpret_cast<const char*>(s) : "");
  };
  return "vendor \"" + text(GL_VENDOR) + "\", renderer \"" + text(GL_RENDERER) + "\", version \"" + text(GL_VERSION) +
         "\"";
}

// ---------------------------------------------------------------------------
// [SECTION] Device: vertex layouts and draws
// ---------------------------------------------------------------------------

bool TGraphicsSubSystemGL::ArrayEnabled(int index) const {
  // The word is index / 32 and the bit index % 32. With the word 0x23, index 5 gives 0x23 >> 5 =
  // 1, enabled, while index 4 gives 2 & 1 = 0. The index must stay within the words allocated.
  return (m_enabledArrays[size_t(index) / 32] >> (index % 32) & 1u) != 0;
}

void TGraphicsSubSystemGL::SetArrayEnabled(int index, bool on) {
  // The bits mirror what GL has enabled and save repeated calls. An array switched on or off
  // without this method would leave them wrong, and a needed change would be skipped.
  if (ArrayEnabled(index) == on) return;
  if (on) {
    g_gl.EnableVertexAttribArray(GLuint(index));
    m_enabledArrays[size_t(index) / 32] |= 1u << (index % 32);
  } else {
    g_gl.DisableVertexAttribArray(GLuint(index));
    m_enabledArrays[size_t(index) / 32] &= ~(1u << (index % 32));
  }
}

void TGraphicsSubSystemGL::SetRecords(const TVertexAttrib* const* records, int count) {
  // Arrays are switched by position, not by each record's location: three records enable 0, 1 and
  // 2 and disable the other slots. This fits GLShader, which binds the attributes to 0, 1 and so
  // on in declaration order.
  for (int i = 0; i < kDeclaredAttribSlots; ++i) SetArrayEnabled(i, i < count);
  for (int i = 0; i < count; ++i) {
    const TVertexAttrib* r = records[i];
    if (r == nullptr || r->location < 0) continue;
    // GL notes the vertex buffer bound at this moment, so the buffer must be bound before the
    // layout is set. GL_FALSE means bytes are not scaled: 255 reaches the shader as 255.0, not
    // 1.0.
    g_gl.VertexAttribPointer(GLuint(r->location), r->components,
                             r->type == kAttribUnsignedByte ? GL_UNSIGNED_BYTE : GL_FLOAT, GL_FALSE, r->stride,
                             ByteOffset(r->offset));
  }
}

void TGraphicsSubSystemGL::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b,
                                            const TVertexAttrib* c) {
  const TVertexAttrib* records[3] = {a, b, c};
  SetRecords(records, 3);
}

void TGraphicsSubSystemGL::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) {
  const TVertexAttrib* records[2] = {a, b};
  SetRecords(records, 2);
}

void TGraphicsSubSystemGL::SetVertexAttribs(const TVertexAttrib* a) {
  const TVertexAttrib* records[1] = {a};
  SetRecords(records, 1);
}

// Just notes the attribute; GL hears of it at the next triangle draw. Declaring the same location
// twice keeps the later record.
void TGraphicsSubSystemGL::SetVertexAttrib(int location, int components, int stride, int offset, int type) {
  // Locations past the applied ones are accepted and never applied, so they
  // need no slot.
  if (location >= 0 && location < kDeclaredAttribSlots) {
    m_declared[size_t(location)] = TVertexAttrib{location, offset, stride, components, type, true};
  }
  m_declarationsDirty = true;
}

// Without new declarations the arrays stay as they are, which lets a layout from SetVertexAttribs
// serve the draw. With them, slots not declared since the last triangle draw are disabled. The
// pointers are set here, so the vertex buffer that counts is the one bound at the draw.
void TGraphicsSubSystemGL::ApplyDeclarations() {
  if (m_declarationsDirty) {
    for (int i = 0; i < kDeclaredAttribSlots; ++i) SetArrayEnabled(i, m_declared[size_t(i)].enabled);
    for (const TVertexAttrib& d : m_declared) {
      if (!d.enabled) continue;
      g_gl.VertexAttribPointer(GLuint(d.location), d.components, d.type == kAttribFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                               GL_FALSE, d.stride, ByteOffset(d.offset));
    }
  }
}

void TGraphicsSubSystemGL::DrawTriangles(int first, int count) {
  ApplyDeclarations();
  g_gl.DrawArrays(GL_TRIANGLES, first, count);
  // Declarations last for one draw. The arrays stay set in GL, however, so a following draw
  // without new declarations uses the same layout and the same buffers.
  for (TVertexAttrib& d : m_declared) d.enabled = false;
  m_declarationsDirty = false;
}

void TGraphicsSubSystemGL::DrawIndexedTriangles(int firstIndex, int indexCount) {
  ApplyDeclarations();
  // Indices are 32 bits wide, so firstIndex 6 starts at byte 24. The product is taken in 64 bits
  // because a large firstIndex times 4 could overflow an int. The index buffer has to be bound
  // already.
  g_gl.DrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, ByteOffset(int64_t(firstIndex) * 4));
  for (TVertexAttrib& d : m_declared) d.enabled = false;
  m_declarationsDirty = false;
}

// The line draws do not apply or clear declarations made with SetVertexAttrib; they use the arrays
// as they stand, so their layout comes from SetVertexAttribs or an earlier triangle draw.
void TGraphicsSubSystemGL::DrawLines(int first, int count) { g_gl.DrawArrays(GL_LINES, first, count); }

void TGraphicsSubSystemGL::DrawLineLoop(int first, int count) { g_gl.DrawArrays(GL_LINE_LOOP, first, count); }

// indexCount counts indices, two a line, so 4 lines take 8. The offset is worked out as in
// DrawIndexedTriangles.
void TGraphicsSubSystemGL::DrawIndexedLines(int firstIndex, int indexCount) {
  g_gl.DrawElements(GL_LINES, indexCount, GL_UNSIGNED_INT, ByteOffset(int64_t(firstIndex) * 4));
}
