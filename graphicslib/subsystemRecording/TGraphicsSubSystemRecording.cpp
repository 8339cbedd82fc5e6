// The recording device: its state, its call and draw records, and the
// render targets, textures, buffers and shaders that keep their bytes.
//
// [SECTION] Helpers and draw records
// [SECTION] Render targets
// [SECTION] Textures
// [SECTION] Buffers
// [SECTION] Shaders
// [SECTION] The device
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"

// ---------------------------------------------------------------------------
// [SECTION] Helpers and draw records
// ---------------------------------------------------------------------------

namespace {

// Clamps to 0..1 and rounds to the nearest byte: 0.5 * 255 is 127.5, which lround takes up to 128.
// The test is written as !(v > 0) so that NaN, which fails every comparison, gives 0 instead of
// reaching lround.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return uint8_t(std::lround(v * 255.0f));
}

uint32_t FlagBits(TFramebufferFlags f) { return uint32_t(f); }
uint32_t FlagBits(TTextureFlags f) { return uint32_t(f); }

// Fills the part of a bottom-first RGBA8 image that the scissor leaves.
void FillRgba(std::vector<uint8_t>& pixels, int width, int height, const TRecordedState& state) {
  // An image can have a size but no bytes, for one after TakeTexture has moved them into a
  // texture; there is then nothing to fill.
  if (pixels.size() < size_t(width) * size_t(height) * 4) return;
  int x0 = 0, y0 = 0, x1 = width, y1 = height;
  // The scissor is cut to the image. With a width of 10, x = -5 and w = 20 give x0 = 0 and x1 =
  // min(10, 15) = 10. A rectangle wholly outside ends with x1 <= x0 or y1 <= y0, and the loops
  // write nothing.
  if (state.scissor) {
    x0 = std::max(0, state.scissorRect.x);
    y0 = std::max(0, state.scissorRect.y);
    x1 = std::min(width, state.scissorRect.x + state.scissorRect.w);
    y1 = std::min(height, state.scissorRect.y + state.scissorRect.h);
  }
  const uint8_t c[4] = {ToByte(state.clearColor[0]), ToByte(state.clearColor[1]), ToByte(state.clearColor[2]),
                        ToByte(state.clearColor[3])};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) std::memcpy(&pixels[(size_t(y) * width + x) * 4], c, 4);
  }
}

// Copies w x h texels of texelBytes from a bottom-first image; texels outside
// it read as zero.
void CopyRect(const std::vector<uint8_t>& pixels, int width, int height, int texelBytes, int x, int y, int w, int h,
              int outBytes, uint8_t* dst) {
  // The output is packed without row padding, so dst must hold w * h * outBytes. With w = 2 and
  // outBytes = 3, the texel at row 1, column 1 goes to byte (1 * 2 + 1) * 3 = 9.
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      uint8_t* out = dst + (size_t(row) * w + col) * outBytes;
      const int sx = x + col, sy = y + row;
      // The length of the vector is tested as well as the bounds, because a target whose pixels
      // were taken keeps its width and height but has no bytes left.
      if (sx < 0 || sy < 0 || sx >= width || sy >= height ||
          pixels.size() < (size_t(sy) * width + sx + 1) * texelBytes) {
        std::memset(out, 0, size_t(outBytes));
        continue;
      }
      // Taking the smaller size lets a caller ask for less than a texel: 4-byte texels read with
      // outBytes = 3 lose their last byte, the alpha.
      std::memcpy(out, &pixels[(size_t(sy) * width + sx) * texelBytes], size_t(std::min(outBytes, texelBytes)));
    }
  }
}

// [SECTION] The packed record

// Writes a plain value at out and returns the place after it.
template <typename T>
uint8_t* Put(uint8_t* out, const T& value) {
  // The value is copied as raw bytes and comes back the same way in Take, which is valid just for
  // trivially copyable types.
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(out, &value, sizeof(T));
  return out + sizeof(T);
}

// The counterpart of Put: reads a value at offset at and moves at past it. The types must be taken
// in the order they were put, as nothing in the bytes marks them. memcpy is needed because packed
// values follow one another without alignment.
template <typename T>
T Take(const uint8_t* bytes, size_t& at) {
  T value;
  std::memcpy(&value, bytes + at, sizeof(T));
  at += sizeof(T);
  return value;
}

// A packed call: its kind, which arguments follow (the others are zero),
// then those arguments.
enum TCallParts : uint16_t {
  kCallInts = 0x3f,  // a bit for each of ints[0..5]
  kCallFloats = 0x40,
  kCallObject = 0x80,
  kCallText = 0x100,
};
// An upper bound for one packed call: kind, parts mask, object pointer, six ints, four floats and
// text pointer. EncodePendingCall reserves this much once instead of checking the room before
// every Put. A new part must be added here too.
constexpr size_t kMostCallBytes =
    sizeof(TGraphicsCall) + sizeof(uint16_t) + sizeof(void*) + 6 * sizeof(int) + 4 * sizeof(float) + sizeof(void*);

// A packed draw's fixed part; the state's changed words, the vertex bytes
// and the indices follow.
struct TPackedDraw {
  TGraphicsCall call;
  int first;
  int count;
  int uniforms;         // into the record's uniform copies, -1: none
  uint64_t stateWords;  // a bit for each word of the state that follows
  // The length in bytes of the whole vertex buffer bound at the draw, while the next field counts
  // 32-bit indices, not bytes.
  uint32_t vertexBytes;
  uint32_t indices;
};

// RecordDraw and DecodeDraws copy the state to and from 64-bit words with memcpy and store just
// the words that differ. A member with its own copy constructor, such as a std::string, would
// break that.
static_assert(std::is_trivially_copyable_v<TRecordedState>);

}  // namespace

// Looks the name up by the enum's value, so the table must follow the order of TGraphicsCall.
const char* GraphicsCallName(TGraphicsCall call) {
  static const char* const kNames[] = {
      "CreateFramebuffer", "CreateTexture", "CreateShader", "CreateBuffer", "InitDevice", "BeginFrame", "EndFrame",
      "SetVertexAttrib", "SetVertexAttribs", "DrawTriangles", "DrawLines", "DrawLineLoop", "DrawIndexedTriangles",
      "DrawIndexedLines", "BindScreen", "UnbindTexture", "SetClearColor", "Clear", "SetBlendFunc", "ReadPixels",
      "SetSurfaceSize", "EnableScissor", "DisableScissor", "SetDepthTest", "SetCulling", "SetViewport",
      "SetBlending", "FramebufferCreate", "FramebufferCreateMultisampled", "FramebufferBindAsTarget",
      "FramebufferBindTexture", "FramebufferBindDepthTexture", "FramebufferBlitTo", "FramebufferGenerateMipmaps",
      "FramebufferReadPixels", "FramebufferTakeTexture", "FramebufferDelete", "TextureCreate",
      "TextureCreateFloat", "TextureBind", "TextureUpload", "TextureUploadAll", "TextureSetAddressing",
      "TextureSetMipmapFilter", "TextureGenerateMipmaps", "TextureDelete", "BufferUpload", "BufferBind",
      "BufferDelete", "ShaderLoadBinary", "ShaderCompileSource", "ShaderBind", "ShaderBindTextures",
      "ShaderSetUniform", "ShaderSetTexture", "ShaderSetTextureAddressing", "ShaderDelete"};
  // Catches a kind added without a name, or the reverse. It compares the counts alone, so two
  // names in the wrong order still compile.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == size_t(TGraphicsCall::ShaderDelete) + 1);
  return kNames[size_t(call)];
}

// Gives the vertex numbers in the order the draw uses them, for indexed and plain draws alike, so
// that Attribute need not tell them apart.
std::vector<uint32_t> TRecordedDraw::Vertices() const {
  // The kept indices already begin at the draw's first index, so first must not be added again.
  if (call == TGraphicsCall::DrawIndexedTriangles || call == TGraphicsCall::DrawIndexedLines) return indices;
  std::vector<uint32_t> numbers;
  // A plain draw uses consecutive vertices: first = 6 and count = 3 give 6, 7, 8. A count of zero
  // or less gives an empty list.
  for (int i = 0; i < count; ++i) numbers.push_back(uint32_t(first + i));
  return numbers;
}

// Returns one attribute of the drawn vertices as a flat list, components side by side: two
// components over three vertices make six floats. A location out of range or an array not enabled
// at the draw gives an empty list.
std::vector<float> TRecordedDraw::Attribute(int location) const {
  std::vector<float> values;
  if (location < 0 || location >= kRecordedArrays || !state.arrays[size_t(location)].enabled) return values;
  const TRecordedArray& a = state.arrays[size_t(location)];
  const size_t componentBytes = a.unsignedBytes ? 1 : 4;
  for (uint32_t v : Vertices()) {
    // The start of the attribute in the vertex bytes. With stride 20 and offset 12, vertex 2
    // starts at 2 * 20 + 12 = 52, and two floats there need 60 bytes in the buffer.
    const size_t at = size_t(v) * size_t(a.stride) + size_t(a.offset);
    // The first vertex that reaches past the stored bytes ends the list, even if later indices
    // would fit. A result shorter than the draw's vertices times components tells the caller that
    // this happened.
    if (at + componentBytes * size_t(a.components) > vertexBytes.size()) break;
    for (int c = 0; c < a.components; ++c) {
      if (a.unsignedBytes) {
        // Bytes are widened as they are, not scaled to 0..1: 255 comes back as 255.0.
        values.push_back(float(vertexBytes[at + size_t(c)]));
      } else {
        float f;
        // Copied out rather than read through a float pointer, as an offset need not be a multiple
        // of 4.
        std::memcpy(&f, &vertexBytes[at + 4 * size_t(c)], 4);
        values.push_back(f);
      }
    }
  }
  return values;
}

// A draw made without a recording shader has no values. The shared empty map lets callers look
// names up and iterate without a null test, and as a static it outlives every returned reference.
const TRecordedUniforms::TValues& TRecordedUniforms::Values() const {
  static const TValues kNone;
  return m_values != nullptr ? *m_values : kNone;
}

// Null when the uniform had not been set on the shader by the time of the draw. The pointer
// reaches into the values this draw holds, so do not keep it after ClearRecord.
const std::vector<float>* TRecordedDraw::Uniform(const std::string& name) const {
  auto found = uniforms.find(name);
  return found == uniforms.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------
// [SECTION] Render targets
// ---------------------------------------------------------------------------

TRecordingFramebuffer::~TRecordingFramebuffer() {
  // The device must outlive its objects, since their destructors still record into it. The record
  // keeps the address as a mark of identity; it must not be followed once the object is gone.
  m_device->Record(TGraphicsCall::FramebufferDelete, this);
  m_device->ForgetObject(this);
}

// Shared by both kinds of creation. Creating again starts over: the old pixels are replaced by
// zeros, the mipmap mark is dropped, and a target whose colour was taken has colour again.
void TRecordingFramebuffer::Allocate(TFramebufferFlags flags, int width, int height, bool multisampled) {
  m_flags = flags;
  m_width = width;
  m_height = height;
  m_multisampled = multisampled;
  m_valid = true;
  m_hasColour = true;
  m_mipmaps = false;
  // A width or height of zero or less gives an empty image. Without the test a negative size would
  // turn into a huge one in the cast to size_t.
  const size_t texels = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
  m_pixels.assign(texels * size_t(BytesPerTexel()), 0);
}

void TRecordingFramebuffer::CreateMultisampled(TFramebufferFlags flags, int width, int height) {
  // Record returns the one pending entry, which the next Record packs and reuses. The arguments
  // must therefore be filled in before anything else is recorded.
  TRecordedCall& c = m_device->Record(TGraphicsCall::FramebufferCreateMultisampled, this);
  c.ints[0] = int(FlagBits(flags)), c.ints[1] = width, c.ints[2] = height;
  // Of the flags, depth alone is kept for a multisampled target, so its pixels are laid out
  // without the others. The recorded call still shows the flags as they were passed.
  Allocate(HasFlag(flags, TFramebufferFlags::Depth) ? TFramebufferFlags::Depth : TFramebufferFlags::None, width,
           height, true);
}

void TRecordingFramebuffer::Create(TFramebufferFlags flags, int width, int height) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::FramebufferCreate, this);
  c.ints[0] = int(FlagBits(flags)), c.ints[1] = width, c.ints[2] = height;
  Allocate(flags, width, height, false);
}

void TRecordingFramebuffer::BindAsTarget() {
  m_device->Record(TGraphicsCall::FramebufferBindAsTarget, this);
  TRecordedState& s = m_device->MutableState();
  // Binding also resets the viewport to the whole target, so a caller that wants a smaller one
  // must call SetViewport after the bind, not before.
  s.target = this;
  s.viewport = TRecordedRect{0, 0, m_width, m_height};
}

void TRecordingFramebuffer::BindTexture(int unit) {
  m_device->Record(TGraphicsCall::FramebufferBindTexture, this).ints[0] = unit;
  // A unit out of range is recorded but leaves the state alone. Once TakeTexture has taken the
  // colour there is no texture to bind, and the unit becomes empty.
  if (unit >= 0 && unit < kRecordedUnits) m_device->MutableState().units[size_t(unit)] = m_hasColour ? this : nullptr;
}

void TRecordingFramebuffer::BindDepthTexture(int unit) {
  m_device->Record(TGraphicsCall::FramebufferBindDepthTexture, this).ints[0] = unit;
  // The unit holds the same pointer as after BindTexture, so the state does not tell depth from
  // colour; the recorded call does.
  if (unit >= 0 && unit < kRecordedUnits) m_device->MutableState().units[size_t(unit)] = this;
}

void TRecordingFramebuffer::BlitTo(TFramebuffer* target) {
  // The record names the source as its object and has one int for the target: its width, or 0 for
  // a null target.
  m_device->Record(TGraphicsCall::FramebufferBlitTo, this).ints[0] = target != nullptr ? target->m_width : 0;
  auto* to = static_cast<TRecordingFramebuffer*>(target);
  // Targets with different texel sizes are not converted: the call is in the record, but no pixels
  // move.
  if (to == nullptr || to->BytesPerTexel() != BytesPerTexel()) return;
  const int texel = BytesPerTexel();
  // Copies texel for texel from the first row and column over the area both images share, without
  // scaling. From 800 x 600 into 400 x 300, the lower left 400 x 300 texels are copied.
  for (int y = 0; y < std::min(m_height, to->m_height); ++y) {
    for (int x = 0; x < std::min(m_width, to->m_width); ++x) {
      const size_t from = (size_t(y) * m_width + x) * texel;
      const size_t into = (size_t(y) * to->m_width + x) * texel;
      // Either side may have lost its bytes to TakeTexture while keeping its size, so both ranges
      // are tested against the vectors.
      if (from + texel <= m_pixels.size() && into + texel <= to->m_pixels.size()) {
        std::memcpy(&to->m_pixels[into], &m_pixels[from], size_t(texel));
      }
    }
  }
}

void TRecordingFramebuffer::GenerateMipmaps() {
  m_device->Record(TGraphicsCall::FramebufferGenerateMipmaps, this);
  // Just a mark that mipmaps were asked for; no smaller levels are computed.
  m_mipmaps = true;
}

void TRecordingFramebuffer::ReadPixels(void* dst, int x, int y, int w, int h) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::FramebufferReadPixels, this);
  c.ints[0] = x, c.ints[1] = y, c.ints[2] = w, c.ints[3] = h;
  if (dst == nullptr || w <= 0 || h <= 0) return;
  // Written in the target's own texel size, so dst must hold w * h * BytesPerTexel() bytes. Texels
  // outside the target come out as zeros.
  CopyRect(m_pixels, m_width, m_height, BytesPerTexel(), x, y, w, h, BytesPerTexel(), static_cast<uint8_t*>(dst));
}

void TRecordingFramebuffer::ReadAllPixels(void* dst) {
  // Recorded as the same kind of call as ReadPixels; x and y stay 0 from Record.
  TRecordedCall& c = m_device->Record(TGraphicsCall::FramebufferReadPixels, this);
  c.ints[2] = m_width, c.ints[3] = m_height;
  if (dst == nullptr || m_width <= 0 || m_height <= 0) return;
  // Texels are spaced 4 bytes apart in dst whatever the target's own texel size, so dst must hold
  // width * height * 4 bytes.
  CopyRect(m_pixels, m_width, m_height, BytesPerTexel(), 0, 0, m_width, m_height, 4, static_cast<uint8_t*>(dst));
}

// Turns the colour image into a texture of its own, which the caller then owns. The target stays
// valid but has no colour until it is created again.
TTexture* TRecordingFramebuffer::TakeTexture() {
  m_device->Record(TGraphicsCall::FramebufferTakeTexture, this);
  // Null for a multisampled target and for a second take. The attempt is in the record either way.
  if (!m_hasColour || m_multisampled) return nullptr;
  auto* texture = new TRecordingTexture(m_device);
  texture->Adopt(m_width, m_height, std::move(m_pixels));
  // A moved-from vector has no promised contents. Emptying it is what the size checks in FillRgba,
  // CopyRect and BlitTo count on.
  m_pixels.clear();
  m_hasColour = false;
  return texture;
}

// ---------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------

TRecordingTexture::~TRecordingTexture() {
  // Recorded before the units that hold this texture are emptied, so a draw that follows the
  // delete shows them unbound.
  m_device->Record(TGraphicsCall::TextureDelete, this);
  m_device->ForgetObject(this);
}

void TRecordingTexture::Create(TTextureFlags flags, int bytesPerPixel, int width, int height) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::TextureCreate, this);
  c.ints[0] = int(FlagBits(flags)), c.ints[1] = bytesPerPixel, c.ints[2] = width, c.ints[3] = height;
  m_flags = flags;
  m_valid = true;
  m_float = false;
  // Anything but 4 is kept as 3 bytes per pixel, and uploads read their source at that size. The
  // record keeps the number that was passed.
  m_bytesPerPixel = bytesPerPixel == 4 ? 4 : 3;
  m_width = width;
  m_height = height;
  m_levelWidth = width;
  m_levelHeight = height;
  m_pixels.clear();  // allocated by the first upload
  // Counts the uploads since the last creation, not over the texture's life.
  m_uploads = 0;
}

void TRecordingTexture::CreateFloat(int width, int height) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::TextureCreateFloat, this);
  c.ints[0] = width, c.ints[1] = height;
  m_flags = TTextureFlags::None;
  m_valid = true;
  m_float = true;
  // Not the size of a float texel: uploads test m_float first and then use 16 bytes, four 32-bit
  // floats.
  m_bytesPerPixel = 4;
  m_width = m_levelWidth = width;
  m_height = m_levelHeight = height;
  m_pixels.clear();
  m_uploads = 0;
}

// Takes the pixels over from TakeTexture and records nothing itself, as the take is in the record
// already. The vector comes by value so that the caller can move it in without a copy.
void TRecordingTexture::Adopt(int width, int height, std::vector<uint8_t> pixels) {
  m_valid = true;
  m_bytesPerPixel = 4;
  m_width = m_levelWidth = width;
  m_height = m_levelHeight = height;
  m_pixels = std::move(pixels);
}

void TRecordingTexture::Bind(int unit) {
  m_device->Record(TGraphicsCall::TextureBind, this).ints[0] = unit;
  if (unit >= 0 && unit < kRecordedUnits) m_device->MutableState().units[size_t(unit)] = this;
}

void TRecordingTexture::Upload(int x, int y, int w, int h, const void* pixels) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::TextureUpload, this);
  c.ints[0] = x, c.ints[1] = y, c.ints[2] = w, c.ints[3] = h;
  // A refused upload is in the record but does not count in m_uploads.
  if (!m_valid || w <= 0 || h <= 0) return;
  ++m_uploads;
  // Compressed data replaces the whole image: x and y are not used, and the level size becomes the
  // size of this upload while m_width and m_height stay.
  if (HasFlag(m_flags, TTextureFlags::Compressed)) {
    // The data is made of 4 x 4 blocks of 16 bytes, with partly covered blocks counted whole. A 10
    // x 6 upload has 3 * 2 blocks, so 96 bytes are read from pixels.
    const size_t bytes = size_t((w + 3) / 4) * size_t((h + 3) / 4) * 16;
    m_levelWidth = w;
    m_levelHeight = h;
    const uint8_t* from = static_cast<const uint8_t*>(pixels);
    // With null data both ends of the range are null, which leaves the image empty.
    m_pixels.assign(from, from != nullptr ? from + bytes : from);
    return;
  }
  const int texel = m_float ? 16 : m_bytesPerPixel;
  // The first upload allocates the full image as zeros, so a partial one leaves zeros around it.
  // Later uploads write into the same image and keep what they do not cover.
  if (m_pixels.empty()) m_pixels.assign(size_t(std::max(m_width, 0)) * size_t(std::max(m_height, 0)) * texel, 0);
  // Tested after the allocation: an upload of null gives an image of zeros when there was none and
  // changes nothing otherwise.
  if (pixels == nullptr) return;
  const uint8_t* from = static_cast<const uint8_t*>(pixels);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int tx = x + col, ty = y + row;
      // Texels outside the texture are dropped one by one. In a texture 8 wide, an upload at x = 6
      // with w = 4 stores columns 0 and 1 of the source and skips 2 and 3.
      if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
      // The source is read as packed rows of w texels, without padding at the row ends.
      std::memcpy(&m_pixels[(size_t(ty) * m_width + tx) * texel], from + (size_t(row) * w + col) * texel,
                  size_t(texel));
    }
  }
}

void TRecordingTexture::UploadAll(const void* pixels) {
  m_device->Record(TGraphicsCall::TextureUploadAll, this);
  if (!m_valid || m_width <= 0 || m_height <= 0) return;
  ++m_uploads;
  const int texel = m_float ? 16 : m_bytesPerPixel;
  // The caller must supply this many bytes: 64 x 32 texels of 3 bytes are 6144.
  const size_t bytes = size_t(m_width) * size_t(m_height) * texel;
  const uint8_t* from = static_cast<const uint8_t*>(pixels);
  if (from == nullptr) {
    // Null stands for contents not given, kept as zeros so that reads give the same result each
    // time.
    m_pixels.assign(bytes, 0);
  } else {
    m_pixels.assign(from, from + bytes);
  }
}

void TRecordingTexture::SetAddressing(int mode, float red, float green, float blue, float alpha) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::TextureSetAddressing, this);
  // The record keeps the mode as passed, while m_addressing holds the mode in effect.
  c.ints[0] = mode;
  c.floats[0] = red, c.floats[1] = green, c.floats[2] = blue, c.floats[3] = alpha;
  // Modes other than border and repeat clamp.
  m_addressing = TTextureAddressing{red, green, blue, alpha,
                                    mode == kAddressBorder || mode == kAddressRepeat ? mode : int(kAddressClamp)};
}

void TRecordingTexture::SetMipmapFilter(bool nearestMip) {
  m_device->Record(TGraphicsCall::TextureSetMipmapFilter, this).ints[0] = nearestMip ? 1 : 0;
  m_nearestMip = nearestMip;
}

void TRecordingTexture::GenerateMipmaps() {
  m_device->Record(TGraphicsCall::TextureGenerateMipmaps, this);
  m_mipmaps = true;
}

// ---------------------------------------------------------------------------
// [SECTION] Buffers
// ---------------------------------------------------------------------------

TRecordingBuffer::TRecordingBuffer(TGraphicsSubSystemRecording* device, TBufferKind kind, TBufferStorage storage,
                                   int sizeBytes)
    : m_device(device), m_kind(kind), m_storage(storage), m_capacity(sizeBytes) {}

TRecordingBuffer::~TRecordingBuffer() {
  m_device->Record(TGraphicsCall::BufferDelete, this);
  m_device->ForgetObject(this);
}

// Replaces the whole contents. The new size is the upload's, and the capacity given at creation
// plays no part.
void TRecordingBuffer::Upload(int sizeBytes, const void* data) {
  // Uploading makes this the current buffer of its kind, so draws after it read from it. When it
  // was not bound already, a BufferBind entry stands before the BufferUpload entry.
  Bind();
  m_device->Record(TGraphicsCall::BufferUpload, this).ints[0] = sizeBytes;
  ++m_uploads;
  const uint8_t* from = static_cast<const uint8_t*>(data);
  if (sizeBytes <= 0) {
    m_bytes.clear();
  } else if (from == nullptr) {
    m_bytes.assign(size_t(sizeBytes), 0);
  } else {
    m_bytes.assign(from, from + sizeBytes);
  }
}

void TRecordingBuffer::Bind() {
  TRecordedState& s = m_device->MutableState();
  // A reference to the slot for this buffer's kind, so that the assignment below changes the state
  // and a vertex buffer and an index buffer do not displace one another.
  TBuffer*& bound = m_kind == TBufferKind::Index ? s.indexBuffer : s.vertexBuffer;
  // A bind already in place is not recorded, so BufferBind entries count real changes.
  // ForgetObject empties the slot on deletion; otherwise a new buffer at the same address would
  // seem bound.
  if (bound == this) return;
  m_device->Record(TGraphicsCall::BufferBind, this);
  bound = this;
}

// ---------------------------------------------------------------------------
// [SECTION] Shaders
// ---------------------------------------------------------------------------

TRecordingShader::TRecordingShader(TGraphicsSubSystemRecording* device) : m_device(device) {
  m_missingLogged.Init(32);
}

TRecordingShader::~TRecordingShader() {
  m_device->Record(TGraphicsCall::ShaderDelete, this);
  m_device->ForgetObject(this);
}

// Gives a name its location, which is an index into m_locationNames. A known name keeps the
// location it has, so a uniform found in both stages ends up with one.
void TRecordingShader::AddUniformName(const std::string& name, bool newLocation) {
  if (m_uniformByName.count(name)) return;
  // Without a new location the name joins the last one added, and m_locationNames keeps the first
  // name. "a" added new at 0 and then "a[0]" added without give both names location 0; "a[1]"
  // added new gets 1.
  if (newLocation || m_locationNames.empty()) m_locationNames.push_back(name);
  m_uniformByName[name] = int(m_locationNames.size()) - 1;
  // The cached copy for draws is keyed by these names, so it has to be built again.
  m_drawn.reset();
}

// Stands in for compiling and linking: the declarations found in the source text decide which
// attributes and uniforms exist. Locations follow the order of declaration, vertex stage first.
void TRecordingShader::Declare(const std::string& vertex, const std::string& fragment) {
  m_attributes.clear();
  for (const std::string* source : {&vertex, &fragment}) {
    const TGlslDeclarations d = ScanGlslDeclarations(*source);
    // Attributes are inputs of the vertex stage; those scanned from the fragment source are not
    // used.
    if (source == &vertex) {
      for (const TGlslVariable& a : d.attributes) m_attributes.push_back(a.name);
    }
    for (const TGlslVariable& u : d.uniforms) {
      // A uniform declared in both stages is one uniform, with the location from the vertex
      // source.
      if (m_uniformByName.count(u.name)) continue;
      const std::vector<std::string> names = d.UniformNames(u);
      // True for arrays of plain types. An array of structs has no element that shares a location
      // with the array's own name, so each of its names gets a new location.
      const bool plainArray = u.arraySize > 0 && d.FindStruct(u.type) == nullptr;
      for (size_t i = 0; i < names.size(); ++i) {
        // "a" and "a[0]" share the first element's location.
        AddUniformName(names[i], !(plainArray && i == 1));
      }
    }
  }
}

bool TRecordingShader::LoadBinary(const std::string& bytes, const char* name) {
  m_device->Record(TGraphicsCall::ShaderLoadBinary, this).text = name != nullptr ? name : "";
  // A shader is loaded once. A second load is recorded and then refused, and the first one stays
  // in use.
  if (m_valid) return false;
  const std::string& language = m_device->Options().language;
  TShaderBinaryEntry pixel;
  TShaderBinaryEntry vertex;
  // Both stages are read before anything is stored, so a failure here leaves the shader empty and
  // still open to another load.
  if (!ReadShaderBinaryEntry(bytes, name, language.c_str(), "ps", pixel)) return false;
  if (!ReadShaderBinaryEntry(bytes, name, language.c_str(), "vs", vertex)) return false;
  m_name = name != nullptr ? name : "";
  if (language == "glsl") {
    // Going through c_str() ends the text at the first zero byte, so padding or a terminator in
    // the entry does not get into the source.
    m_vertexSource = vertex.code.c_str();
    m_fragmentSource = pixel.code.c_str();
    Declare(m_vertexSource, m_fragmentSource);
  } else {
    // For other languages the code is not scanned: the names come from the input and constant
    // tables stored with it. A constant listed in both stages keeps its first location, as
    // AddUniformName passes over known names.
    for (const TShaderInputRecord& input : vertex.inputs) m_attributes.push_back(input.name);
    for (const TShaderBinaryEntry* stage : {&vertex, &pixel}) {
      for (const TShaderConstantRecord& record : stage->constants) AddUniformName(record.name, true);
    }
  }
  m_valid = true;
  return true;
}

bool TRecordingShader::CompileSource(const char* fragment, const char* vertex, const char* geometry,
                                     const char* const*) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::ShaderCompileSource, this);
  // A geometry source leaves this mark in the record and is not scanned or kept.
  c.ints[0] = geometry != nullptr ? 1 : 0;
  if (m_valid) return false;
  m_vertexSource = vertex != nullptr ? vertex : "";
  m_fragmentSource = fragment != nullptr ? fragment : "";
  Declare(m_vertexSource, m_fragmentSource);
  // Nothing is compiled, so errors in the source are not noticed; a first call succeeds with any
  // text, and null counts as empty.
  m_valid = true;
  return true;
}

void TRecordingShader::Bind() {
  // A shader that was not loaded cannot become current, and the try leaves no record.
  if (!m_valid) return;
  TRecordedState& s = m_device->MutableState();
  // As with buffers, binding the current shader again is not recorded.
  if (s.shader == this) return;
  m_device->Record(TGraphicsCall::ShaderBind, this);
  s.shader = this;
}

// Looks a name up without logging, so HasUniform can ask about uniforms that may be absent. The
// result is -1 for an unknown name, a null name or a shader not loaded.
int TRecordingShader::FindUniform(const char* name) const {
  if (name == nullptr || !m_valid) return -1;
  auto found = m_uniformByName.find(name);
  // When the exact name is unknown and starts with an underscore, its first three characters are
  // skipped: "_p_tint" finds "tint". The length test keeps name + 3 from pointing past the end of
  // the string.
  if (found == m_uniformByName.end() && name[0] == '_' && std::strlen(name) >= 3) {
    found = m_uniformByName.find(name + 3);
  }
  return found != m_uniformByName.end() ? found->second : -1;
}

bool TRecordingShader::HasUniform(const char* name) { return FindUniform(name) != -1; }

int TRecordingShader::GetUniformLocation(const char* name) {
  if (name == nullptr || !m_valid) return -1;
  if (const int location = FindUniform(name); location != -1) return location;
  int seen = 0;
  // A missing name is logged once per shader; without this, a uniform set in every frame would
  // fill the log.
  if (!m_missingLogged.Find(name, seen)) {
    m_missingLogged.Set(name, 1);
    LOG_INF(u"no uniform %s in shader", MakeWideString(name));
  }
  return -1;
}

// The location is the attribute's place in the list of vertex inputs, so the second one declared
// is at 1.
int TRecordingShader::GetAttribLocation(const char* name) {
  if (name == nullptr || !m_valid) return -1;
  for (size_t i = 0; i < m_attributes.size(); ++i) {
    if (m_attributes[i] == name) return int(i);
  }
  return -1;
}

// The common path of the setters. It binds the shader, records the call and keeps the full values
// by location, from which the draws take their copies.
void TRecordingShader::Store(const char* name, const float* values, int count, bool isInt) {
  // Setting a uniform makes the shader current even if the name turns out to be unknown. Code that
  // sets uniforms on one shader while drawing with another must bind the other again.
  Bind();
  const int location = GetUniformLocation(name);
  if (location == -1) return;
  TRecordedCall& c = m_device->Record(TGraphicsCall::ShaderSetUniform, this);
  c.text = name;
  c.ints[0] = count;
  // The record has room for four floats. A 4 x 4 matrix shows 16 in ints[0] and its first four
  // values here; the other twelve are in m_values.
  for (int i = 0; i < std::min(count, 4); ++i) c.floats[i] = values[i];
  // Keyed by location, not by name, so a value set as "a[0]" replaces one set as "a".
  auto [entry, added] = m_values.try_emplace(location);
  TRecordedUniform& u = entry->second;
  // The same bits again leave what draws share as it is.
  const bool same = !added && u.values.size() == size_t(count) &&
                    (count == 0 || std::memcmp(u.values.data(), values, sizeof(float) * size_t(count)) == 0);
  // Drops this shader's hold on the shared copy. Draws recorded before keep the copy they were
  // given, and the next draw gets a new one.
  if (!same) m_drawn.reset();
  u.values.assign(values, values + count);
  u.isInt = isInt;
  // Counts repeats of the same value as well.
  ++u.sets;
}

// Null for an unknown name and for a uniform not set yet. Unlike the setters, it wants the exact
// name and does not skip a prefix.
const TRecordedUniform* TRecordingShader::Uniform(const std::string& name) const {
  auto found = m_uniformByName.find(name);
  if (found == m_uniformByName.end()) return nullptr;
  auto value = m_values.find(found->second);
  return value == m_values.end() ? nullptr : &value->second;
}

// Lists the uniforms that have been set, each under the first name of its location: a value set
// through "a[0]" appears as "a". Uniforms still unset are absent, not zero.
std::map<std::string, std::vector<float>> TRecordingShader::UniformValues() const {
  std::map<std::string, std::vector<float>> values;
  for (const auto& [location, value] : m_values) {
    if (location >= 0 && size_t(location) < m_locationNames.size()) {
      values[m_locationNames[size_t(location)]] = value.values;
    }
  }
  return values;
}

// Makes the copy at the first draw after a change and hands out the same pointer until the next
// one. RecordDraw compares these pointers to see whether the values changed.
const std::shared_ptr<const TRecordedUniforms::TValues>& TRecordingShader::DrawnValues() {
  if (m_drawn == nullptr) m_drawn = std::make_shared<const TRecordedUniforms::TValues>(UniformValues());
  return m_drawn;
}

void TRecordingShader::SetInt(const char* name, int value) {
  // Integers are kept as floats like other values, exact up to 16777216; isInt remembers how they
  // were set.
  const float v = float(value);
  Store(name, &v, 1, true);
}

void TRecordingShader::SetInt(int location, int value) {
  // Binds first, so even a location of -1 makes the shader current, just as an unknown name does
  // in Store.
  Bind();
  if (!m_valid || location < 0 || size_t(location) >= m_locationNames.size()) return;
  // Goes back through the first name of the location, which resolves to the same location and
  // gives the record a name to show.
  SetInt(m_locationNames[size_t(location)].c_str(), value);
}

void TRecordingShader::SetFloat(const char* name, float value) { Store(name, &value, 1, false); }
void TRecordingShader::SetVec2(const char* name, const float* values) { Store(name, values, 2, false); }
void TRecordingShader::SetVec2(const char* name, float x, float y) {
  const float v[2] = {x, y};
  Store(name, v, 2, false);
}
void TRecordingShader::SetVec3(const char* name, const float* values) { Store(name, values, 3, false); }
void TRecordingShader::SetVec3(const char* name, float x, float y, float z) {
  const float v[3] = {x, y, z};
  Store(name, v, 3, false);
}
void TRecordingShader::SetVec4(const char* name, const float* values) { Store(name, values, 4, false); }
void TRecordingShader::SetVec4(const char* name, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  Store(name, v, 4, false);
}
// Matrices are stored in the order they come in, 9 or 16 floats, with no transposing.
void TRecordingShader::SetMat3(const char* name, const TMatrix3& m) { Store(name, m.m, 9, false); }
void TRecordingShader::SetMat3(const char* name, const float* m) { Store(name, m, 9, false); }
void TRecordingShader::SetMat4(const char* name, const TMatrix4& m) { Store(name, m.m, 16, false); }
void TRecordingShader::SetMat4(const char* name, const float* m) { Store(name, m, 16, false); }
// The whole array is one value under one name: two matrices make 32 floats at the first element's
// location. An empty or null array is ignored and does not bind the shader.
void TRecordingShader::SetMat4Array(const char* name, int count, const float* data) {
  if (count > 0 && data != nullptr) Store(name, data, 16 * count, false);
}

void TRecordingShader::OnTextureSet(const char* text) { m_device->Record(TGraphicsCall::ShaderSetTexture, this).text = text; }

void TRecordingShader::OnTextureAddressingSet(const char* name, const TTextureAddressing& addressing) {
  TRecordedCall& c = m_device->Record(TGraphicsCall::ShaderSetTextureAddressing, this);
  c.text = name;
  c.ints[0] = addressing.mode;
  c.floats[0] = addressing.red, c.floats[1] = addressing.green, c.floats[2] = addressing.blue;
  c.floats[3] = addressing.alpha;
}

void TRecordingShader::OnBindTextures() { m_device->Record(TGraphicsCall::ShaderBindTextures, this); }

// Choosing a sampler's unit is recorded as an ordinary uniform set. The location is used as an
// index without a check, so it must be one this shader gave out, not -1.
void TRecordingShader::SetSamplerUnit(int location, int unit) {
  SetInt(m_locationNames[size_t(location)].c_str(), unit);
}

// Null means that no addressing was set for this texture uniform. The index must be within
// m_textureUniforms.
const TTextureAddressing* TRecordingShader::TextureUniformAddressing(int index) const {
  auto found = m_textureAddressing.find(m_textureUniforms[size_t(index)].location);
  return found == m_textureAddressing.end() ? nullptr : &found->second;
}


// ---------------------------------------------------------------------------
// [SECTION] The device
// ---------------------------------------------------------------------------

TGraphicsSubSystemRecording::TGraphicsSubSystemRecording() : TGraphicsSubSystemRecording(TRecordingOptions()) {}

TGraphicsSubSystemRecording::TGraphicsSubSystemRecording(const TRecordingOptions& options) : m_options(options) {
  m_upsideDown = options.upsideDown;
  m_halfPixelOffset = options.halfPixelOffset;
}

TGraphicsSubSystemRecording::~TGraphicsSubSystemRecording() = default;

// Starts a record entry and returns it for the caller to fill. One entry is reused for all calls,
// so the reference holds until the next Record; once Calls has read the entry, later writes to it
// are lost.
TRecordedCall& TGraphicsSubSystemRecording::Record(TGraphicsCall call, const void* object) {
  // The entry before is packed just now because its caller filled in the arguments after Record
  // had returned.
  EncodePendingCall();
  m_pending.call = call;
  m_pending.object = object;
  std::fill(std::begin(m_pending.ints), std::end(m_pending.ints), 0);
  std::fill(std::begin(m_pending.floats), std::end(m_pending.floats), 0.0f);
  m_pending.text.clear();
  m_hasPending = true;
  return m_pending;
}

// Makes room for count bytes after those in use and returns the place; the size grows later, in
// Commit, by what was written. Another Reserve may move the storage, so finish writing first.
uint8_t* TGraphicsSubSystemRecording::TPackedBytes::Reserve(size_t count) {
  // At least doubling keeps the copying rare. With 100 of 128 bytes used and 60 wanted, the
  // storage becomes max(256, 160) = 256.
  if (m_size + count > m_bytes.size()) m_bytes.resize(std::max(m_bytes.size() * 2, m_size + count));
  return m_bytes.data() + m_size;
}

// Packs the pending entry, leaving out zero arguments. It is const because reading the record
// through Calls must pack the last entry too.
void TGraphicsSubSystemRecording::EncodePendingCall() const {
  if (!m_hasPending) return;
  m_hasPending = false;
  const TRecordedCall& c = m_pending;
  uint16_t parts = 0;
  for (int i = 0; i < 6; ++i) {
    // SetViewport(0, 0, 640, 480) sets bits 2 and 3, so two ints are stored and the reader fills
    // in the zeros.
    if (c.ints[i] != 0) parts |= uint16_t(1u << i);
  }
  static constexpr float kZeros[4] = {0, 0, 0, 0};
  if (std::memcmp(c.floats, kZeros, sizeof(kZeros)) != 0) parts |= kCallFloats;  // -0.0 too
  if (c.object != nullptr) parts |= kCallObject;
  const std::string* text = nullptr;
  if (!c.text.empty()) {
    parts |= kCallText;
    // Texts such as uniform names repeat often, so each different one is kept once and the packed
    // call holds a pointer to it.
    auto found = m_texts.find(std::string_view(c.text));
    if (found == m_texts.end()) {
      auto kept = std::make_unique<const std::string>(c.text);
      // The key must view the kept string, not c.text, which the next Record clears. The string
      // has its own allocation, so the key and the packed pointers stay good when the map grows.
      const std::string_view key(*kept);
      found = m_texts.emplace(key, std::move(kept)).first;
    }
    text = found->second.get();
  }
  uint8_t* const start = m_callBytes.Reserve(kMostCallBytes);
  uint8_t* out = Put(start, c.call);
  out = Put(out, parts);
  // The order of the parts from here on is the format: Calls must read them in the same order
  // under the same bits.
  if (parts & kCallObject) out = Put(out, c.object);
  for (int i = 0; i < 6; ++i) {
    if (parts & (1u << i)) out = Put(out, c.ints[i]);
  }
  if (parts & kCallFloats) out = Put(out, c.floats);
  if (parts & kCallText) out = Put(out, text);
  m_callBytes.Commit(size_t(out - start));
}

const std::vector<TRecordedCall>& TGraphicsSubSystemRecording::Calls() const {
  EncodePendingCall();
  const uint8_t* bytes = m_callBytes.Data();
  // Unpacks what was added since the last read and appends it, so repeated reads do not decode the
  // record again. m_callBytesRead advances through the reference at.
  while (m_callBytesRead < m_callBytes.Size()) {
    size_t& at = m_callBytesRead;
    // Zeroed first, as the arguments missing from the packed call are the zero ones.
    TRecordedCall c{};
    c.call = Take<TGraphicsCall>(bytes, at);
    const auto parts = Take<uint16_t>(bytes, at);
    if (parts & kCallObject) c.object = Take<const void*>(bytes, at);
    for (int i = 0; i < 6; ++i) {
      if (parts & (1u << i)) c.ints[i] = Take<int>(bytes, at);
    }
    if (parts & kCallFloats) {
      std::memcpy(c.floats, bytes + at, sizeof(c.floats));
      at += sizeof(c.floats);
    }
    if (parts & kCallText) c.text = *Take<const std::string*>(bytes, at);
    m_calls.push_back(std::move(c));
  }
  return m_calls;
}

// The reference is to the device's own list: reading again after more draws may move its elements,
// and ClearRecord empties it.
const std::vector<TRecordedDraw>& TGraphicsSubSystemRecording::Draws() const {
  DecodeDraws();
  return m_draws;
}

void TGraphicsSubSystemRecording::DecodeDraws() const {
  const uint8_t* bytes = m_drawBytes.Data();
  while (m_drawBytesRead < m_drawBytes.Size()) {
    size_t& at = m_drawBytesRead;
    const auto packed = Take<TPackedDraw>(bytes, at);
    // The state: the draw before's with the words that changed.
    uint64_t words[kStateWords] = {};
    // The first draw after a clear starts from zeros, and RecordDraw marks every word of such a
    // draw as changed, so none of these zeros remains.
    if (!m_draws.empty()) std::memcpy(words, &m_draws.back().state, sizeof(TRecordedState));
    for (size_t w = 0; w < kStateWords; ++w) {
      // Changed words follow from the lowest bit up, in the order in which RecordDraw wrote them.
      if (packed.stateWords & (uint64_t(1) << w)) words[w] = Take<uint64_t>(bytes, at);
    }
    TRecordedDraw& draw = m_draws.emplace_back();
    draw.call = packed.call;
    draw.first = packed.first;
    draw.count = packed.count;
    std::memcpy(&draw.state, words, sizeof(TRecordedState));
    draw.vertexBytes.assign(bytes + at, bytes + at + packed.vertexBytes);
    at += packed.vertexBytes;
    draw.indices.resize(packed.indices);
    if (packed.indices > 0) std::memcpy(draw.indices.data(), bytes + at, packed.indices * 4u);
    at += packed.indices * 4u;
    // Draws with the same index share one set of values. With -1 the draw keeps its empty default.
    if (packed.uniforms >= 0) draw.uniforms = TRecordedUniforms(m_drawnUniforms[size_t(packed.uniforms)]);
  }
}

// Called from the destructors. RecordDraw follows the shader and buffer pointers in the state, and
// Clear and ReadPixels follow the target, so a deleted object must leave every slot. An object may
// sit in several texture units at once, hence no early exit.
void TGraphicsSubSystemRecording::ForgetObject(const void* object) {
  if (m_state.target == object) m_state.target = nullptr;
  for (const void*& unit : m_state.units) {
    if (unit == object) unit = nullptr;
  }
  if (m_state.vertexBuffer == object) m_state.vertexBuffer = nullptr;
  if (m_state.indexBuffer == object) m_state.indexBuffer = nullptr;
  if (m_state.shader == object) m_state.shader = nullptr;
}

int TGraphicsSubSystemRecording::CountCalls(TGraphicsCall call) const {
  const std::vector<TRecordedCall>& calls = Calls();
  return int(std::count_if(calls.begin(), calls.end(), [call](const TRecordedCall& c) { return c.call == call; }));
}

void TGraphicsSubSystemRecording::ClearRecord() {
  // The packed bytes keep their storage for the next frame.
  m_hasPending = false;
  m_callBytes.Clear();
  // The read position goes back with the bytes; left as it was, the next read would start in the
  // middle of the new record or skip it.
  m_callBytesRead = 0;
  m_calls.clear();
  m_drawBytes.Clear();
  m_drawBytesRead = 0;
  m_draws.clear();
  m_drawnUniforms.clear();
  // The next draw has no draw before it to differ from, so it must store its full state. The
  // device state itself is not reset: bindings and settings carry over into the new record.
  m_hasDrawnState = false;
}

// Writes one line per call with all six ints and four floats, zeros included: "BindScreen"
// followed by ten zeros. Objects are left out, so the text does not change with their addresses.
std::string TGraphicsSubSystemRecording::Describe() const {
  std::ostringstream text;
  for (const TRecordedCall& c : Calls()) {
    text << GraphicsCallName(c.call);
    for (int i : c.ints) text << ' ' << i;
    for (float f : c.floats) text << ' ' << f;
    if (!c.text.empty()) text << " \"" << c.text << '"';
    text << '\n';
  }
  return text.str();
}

std::vector<uint8_t>& TGraphicsSubSystemRecording::ScreenPixels() {
  const size_t bytes = size_t(std::max(m_width, 0)) * size_t(std::max(m_height, 0)) * 4;
  // The screen image is made when first needed and again, as zeros, when the surface needs another
  // number of bytes.
  if (m_screen.size() != bytes) m_screen.assign(bytes, 0);
  return m_screen;
}

TFramebuffer* TGraphicsSubSystemRecording::CreateFramebuffer() {
  // The caller owns the object. Its constructor records nothing; the entry follows once there is
  // an address to record.
  auto* framebuffer = new TRecordingFramebuffer(this);
  Record(TGraphicsCall::CreateFramebuffer, framebuffer);
  return framebuffer;
}

TTexture* TGraphicsSubSystemRecording::CreateTexture() {
  auto* texture = new TRecordingTexture(this);
  Record(TGraphicsCall::CreateTexture, texture);
  return texture;
}

TShader* TGraphicsSubSystemRecording::CreateShader() {
  auto* shader = new TRecordingShader(this);
  Record(TGraphicsCall::CreateShader, shader);
  return shader;
}

TBuffer* TGraphicsSubSystemRecording::CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) {
  auto* buffer = new TRecordingBuffer(this, kind, storage, sizeBytes);
  TRecordedCall& c = Record(TGraphicsCall::CreateBuffer, buffer);
  c.ints[0] = kind == TBufferKind::Index ? 1 : 0;
  c.ints[1] = storage == TBufferStorage::Now ? 1 : 0;
  c.ints[2] = sizeBytes;
  return buffer;
}

bool TGraphicsSubSystemRecording::InitDevice() {
  Record(TGraphicsCall::InitDevice, nullptr).ints[0] = m_options.initSucceeds ? 1 : 0;
  if (!m_options.initSucceeds) LOG_ERR(u"Recording device: InitDevice fails as asked");
  return m_options.initSucceeds;
}

void TGraphicsSubSystemRecording::BeginFrame() { Record(TGraphicsCall::BeginFrame, nullptr); }

void TGraphicsSubSystemRecording::EndFrame() {
  Record(TGraphicsCall::EndFrame, nullptr);
  // The count is part of the state each draw keeps, so a draw can be matched to its frame.
  ++m_state.framesPresented;
}

// Declares an array for the next triangle draw. The arrays in the state stay as they are until
// RecordDraw applies the declarations.
void TGraphicsSubSystemRecording::SetVertexAttrib(int location, int components, int stride, int offset, int type) {
  TRecordedCall& c = Record(TGraphicsCall::SetVertexAttrib, nullptr);
  c.ints[0] = location, c.ints[1] = components, c.ints[2] = stride, c.ints[3] = offset, c.ints[4] = type;
  if (location >= 0 && location < kRecordedArrays) {
    m_declared[size_t(location)] = TVertexAttrib{location, offset, stride, components, type, true};
  }
  m_declarationsDirty = true;
}

void TGraphicsSubSystemRecording::SetRecords(const TVertexAttrib* const* records, int count) {
  // Unlike declarations, records change the state at once, so line draws see them too.
  TRecordedCall& c = Record(TGraphicsCall::SetVertexAttribs, nullptr);
  c.ints[0] = count;
  for (int i = 0; i < kRecordedArrays; ++i) m_state.arrays[size_t(i)].enabled = i < count;
  for (int i = 0; i < count; ++i) {
    const TVertexAttrib* r = records[i];
    if (r == nullptr || r->location < 0 || r->location >= kRecordedArrays) continue;
    // ints[0] holds the count, so the location of record i goes into ints[i + 1], as far as the
    // six ints reach.
    if (i + 1 < 6) c.ints[i + 1] = r->location;
    TRecordedArray& a = m_state.arrays[size_t(r->location)];
    a.components = r->components;
    a.unsignedBytes = r->type == kAttribUnsignedByte;
    a.stride = r->stride;
    a.offset = r->offset;
  }
}

void TGraphicsSubSystemRecording::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b,
                                                   const TVertexAttrib* c) {
  const TVertexAttrib* records[3] = {a, b, c};
  SetRecords(records, 3);
}

void TGraphicsSubSystemRecording::SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) {
  const TVertexAttrib* records[2] = {a, b};
  SetRecords(records, 2);
}

void TGraphicsSubSystemRecording::SetVertexAttribs(const TVertexAttrib* a) {
  const TVertexAttrib* records[1] = {a};
  SetRecords(records, 1);
}

// Keeps everything needed to look at the draw later: the state, the uniforms, and copies of the
// vertex bytes and indices. Nothing is rasterised, so the pixels of the target do not change.
void TGraphicsSubSystemRecording::RecordDraw(TGraphicsCall call, int first, int count) {
  // Indexed draws read the index buffer; triangle draws apply declarations.
  const bool indexed = call == TGraphicsCall::DrawIndexedTriangles || call == TGraphicsCall::DrawIndexedLines;
  // Line draws neither apply the declarations nor use them up; they wait for the next triangle
  // draw.
  const bool applyDeclarations = call == TGraphicsCall::DrawTriangles || call == TGraphicsCall::DrawIndexedTriangles;
  TRecordedCall& c = Record(call, nullptr);
  c.ints[0] = first, c.ints[1] = count;
  if (applyDeclarations && m_declarationsDirty) {
    for (size_t i = 0; i < m_declared.size(); ++i) {
      TRecordedArray& a = m_state.arrays[i];
      // The declarations replace the whole set of arrays: one that was not declared since the last
      // triangle draw is switched off.
      a.enabled = m_declared[i].enabled;
      if (!a.enabled) continue;
      a.components = m_declared[i].components;
      a.unsignedBytes = m_declared[i].type != kAttribFloat;
      a.stride = m_declared[i].stride;
      a.offset = m_declared[i].offset;
    }
  }
  TPackedDraw packed{call, first, count, -1, 0, 0, 0};
  if (auto* shader = dynamic_cast<TRecordingShader*>(m_state.shader)) {
    const std::shared_ptr<const TRecordedUniforms::TValues>& values = shader->DrawnValues();
    // Draws in a row with unchanged uniforms share an entry: three such draws all get index 0. The
    // comparison is with the last entry alone, so going back to an earlier shader adds its values
    // again.
    if (m_drawnUniforms.empty() || m_drawnUniforms.back() != values) m_drawnUniforms.push_back(values);
    packed.uniforms = int(m_drawnUniforms.size()) - 1;
  }
  static_assert(kStateWords <= 64, "a draw's state words must fit the mask");
  // Zeroed so that bytes past the end of the state, if its size is no multiple of 8, compare equal
  // from draw to draw.
  uint64_t words[kStateWords] = {};
  std::memcpy(words, &m_state, sizeof(TRecordedState));
  for (size_t w = 0; w < kStateWords; ++w) {
    // Stores just what differs from the draw before, which DecodeDraws builds on. If one word
    // changed, the state takes 8 bytes.
    if (!m_hasDrawnState || words[w] != m_lastDrawnState[w]) packed.stateWords |= uint64_t(1) << w;
  }
  std::memcpy(m_lastDrawnState, words, sizeof(words));
  m_hasDrawnState = true;
  const std::vector<uint8_t>* vertexBytes = nullptr;
  // The whole buffer is copied, not the part drawn, so vertex numbers stay valid as they are and a
  // later upload does not change this draw.
  if (auto* vertices = static_cast<TRecordingBuffer*>(m_state.vertexBuffer)) vertexBytes = &vertices->Bytes();
  packed.vertexBytes = vertexBytes != nullptr ? uint32_t(vertexBytes->size()) : 0;
  // Indexed draws: the indices in the buffer from the first one on.
  const uint8_t* indexBytes = nullptr;
  if (indexed && first >= 0 && count > 0) {
    if (auto* indices = static_cast<TRecordingBuffer*>(m_state.indexBuffer)) {
      const size_t stored = indices->Bytes().size() / 4;
      // Limits the indices to those stored: with 12 in the buffer, first = 9 and count = 6 keep 3.
      // packed.count still holds the number asked for.
      packed.indices = size_t(first) < stored ? uint32_t(std::min(stored - size_t(first), size_t(count))) : 0;
      if (packed.indices > 0) indexBytes = indices->Bytes().data() + size_t(first) * 4;
    }
  }
  const size_t indexByteCount = size_t(packed.indices) * 4;
  // Room for the most this draw can take, with every state word changed; Commit then counts the
  // bytes really written.
  uint8_t* const start =
      m_drawBytes.Reserve(sizeof(TPackedDraw) + sizeof(words) + packed.vertexBytes + indexByteCount);
  // The fixed part goes first and must be complete by now, as DecodeDraws takes from it the word
  // mask and the lengths of what follows.
  uint8_t* out = Put(start, packed);
  for (size_t w = 0; w < kStateWords; ++w) {
    if (packed.stateWords & (uint64_t(1) << w)) out = Put(out, words[w]);
  }
  if (packed.vertexBytes > 0) {
    std::memcpy(out, vertexBytes->data(), packed.vertexBytes);
    out += packed.vertexBytes;
  }
  if (indexByteCount > 0) {
    std::memcpy(out, indexBytes, indexByteCount);
    out += indexByteCount;
  }
  m_drawBytes.Commit(size_t(out - start));
  if (applyDeclarations) {
    // A declaration lasts for one triangle draw. The arrays it set stay in the state, so a further
    // draw without new declarations uses them again.
    for (TVertexAttrib& d : m_declared) d.enabled = false;
    m_declarationsDirty = false;
  }
}

void TGraphicsSubSystemRecording::DrawTriangles(int first, int count) {
  RecordDraw(TGraphicsCall::DrawTriangles, first, count);
}
void TGraphicsSubSystemRecording::DrawLines(int first, int count) {
  RecordDraw(TGraphicsCall::DrawLines, first, count);
}
void TGraphicsSubSystemRecording::DrawLineLoop(int first, int count) {
  RecordDraw(TGraphicsCall::DrawLineLoop, first, count);
}
void TGraphicsSubSystemRecording::DrawIndexedTriangles(int firstIndex, int indexCount) {
  RecordDraw(TGraphicsCall::DrawIndexedTriangles, firstIndex, indexCount);
}
void TGraphicsSubSystemRecording::DrawIndexedLines(int firstIndex, int indexCount) {
  RecordDraw(TGraphicsCall::DrawIndexedLines, firstIndex, indexCount);
}

void TGraphicsSubSystemRecording::BindScreen() {
  Record(TGraphicsCall::BindScreen, nullptr);
  // A null target stands for the screen, which is how Clear and ReadPixels choose the image.
  m_state.target = nullptr;
  m_state.viewport = TRecordedRect{0, 0, m_width, m_height};
}

void TGraphicsSubSystemRecording::UnbindTexture(int unit) {
  Record(TGraphicsCall::UnbindTexture, nullptr).ints[0] = unit;
  if (unit >= 0 && unit < kRecordedUnits) m_state.units[size_t(unit)] = nullptr;
}

void TGraphicsSubSystemRecording::SetClearColor(float red, float green, float blue, float alpha) {
  TRecordedCall& c = Record(TGraphicsCall::SetClearColor, nullptr);
  c.floats[0] = red, c.floats[1] = green, c.floats[2] = blue, c.floats[3] = alpha;
  m_state.clearColor[0] = red, m_state.clearColor[1] = green, m_state.clearColor[2] = blue;
  m_state.clearColor[3] = alpha;
}

void TGraphicsSubSystemRecording::Clear(bool depth) {
  Record(TGraphicsCall::Clear, nullptr).ints[0] = depth ? 1 : 0;
  if (auto* target = static_cast<TRecordingFramebuffer*>(m_state.target)) {
    // Targets with another texel size keep their pixels; the clear is seen in the record alone.
    // Depth is not stored, so the flag has no effect beyond the record.
    if (target->BytesPerTexel() == 4) FillRgba(target->Pixels(), target->m_width, target->m_height, m_state);
  } else {
    FillRgba(ScreenPixels(), m_width, m_height, m_state);
  }
}

void TGraphicsSubSystemRecording::SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) {
  TRecordedCall& c = Record(TGraphicsCall::SetBlendFunc, nullptr);
  c.ints[0] = src, c.ints[1] = dst, c.ints[2] = srcAlpha, c.ints[3] = dstAlpha;
  m_state.blend = TRecordedBlend{src, dst, srcAlpha, dstAlpha};
}

void TGraphicsSubSystemRecording::ReadPixels(int x, int y, int w, int h, uint8_t* dst) {
  TRecordedCall& c = Record(TGraphicsCall::ReadPixels, nullptr);
  c.ints[0] = x, c.ints[1] = y, c.ints[2] = w, c.ints[3] = h;
  if (dst == nullptr || w <= 0 || h <= 0) return;
  if (auto* target = static_cast<TRecordingFramebuffer*>(m_state.target)) {
    // Reads from whatever target is bound, 3 bytes per pixel without row padding: a 2 x 2 read
    // fills 12 bytes.
    CopyRect(target->Pixels(), target->m_width, target->m_height, target->BytesPerTexel(), x, y, w, h, 3, dst);
  } else {
    CopyRect(ScreenPixels(), m_width, m_height, 4, x, y, w, h, 3, dst);
  }
}

void TGraphicsSubSystemRecording::SetSurfaceSize(int width, int height, bool fullscreen) {
  TRecordedCall& c = Record(TGraphicsCall::SetSurfaceSize, nullptr);
  c.ints[0] = width, c.ints[1] = height, c.ints[2] = fullscreen ? 1 : 0;
  // The viewport is not touched: it follows the new size at the next BindScreen. The screen image
  // is resized when ScreenPixels is next called.
  m_width = width;
  m_height = height;
}

void TGraphicsSubSystemRecording::EnableScissor(int x, int y, int w, int h) {
  TRecordedCall& c = Record(TGraphicsCall::EnableScissor, nullptr);
  c.ints[0] = x, c.ints[1] = y, c.ints[2] = w, c.ints[3] = h;
  m_state.scissor = true;
  m_state.scissorRect = TRecordedRect{x, y, w, h};
}

void TGraphicsSubSystemRecording::DisableScissor() {
  Record(TGraphicsCall::DisableScissor, nullptr);
  // The rectangle stays in the state, so look at this flag before using it.
  m_state.scissor = false;
}

void TGraphicsSubSystemRecording::SetDepthTest(bool on) {
  Record(TGraphicsCall::SetDepthTest, nullptr).ints[0] = on ? 1 : 0;
  m_state.depthTest = on;
}

void TGraphicsSubSystemRecording::SetCulling(bool on) {
  Record(TGraphicsCall::SetCulling, nullptr).ints[0] = on ? 1 : 0;
  m_state.culling = on;
}

void TGraphicsSubSystemRecording::SetViewport(int x, int y, int w, int h) {
  TRecordedCall& c = Record(TGraphicsCall::SetViewport, nullptr);
  c.ints[0] = x, c.ints[1] = y, c.ints[2] = w, c.ints[3] = h;
  // Holds until the next BindScreen or BindAsTarget, which set a viewport of their own.
  m_state.viewport = TRecordedRect{x, y, w, h};
}

void TGraphicsSubSystemRecording::SetBlending(bool on) {
  Record(TGraphicsCall::SetBlending, nullptr).ints[0] = on ? 1 : 0;
  m_state.blending = on;
}
