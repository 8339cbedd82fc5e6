// DXT5 compression on the graphics card: the program (GLSL 1.40 vertex and
// GLSL 4.00 fragment stage, compiled from source), the device objects kept
// between calls, and the draw and read-back of one compression.
#include "render/GpuCompressDXT5.h"

#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/Mutex.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "render/TRenderer.h"

namespace {

// Turns an image into DXT5 blocks by drawing a single quad: the fragment stage works out one whole
// block for each pixel it writes, so the picture drawn is the compressed data.
// CompressTextureDXT5OnGpu checks the size, has MakeCompressor ready the shared g_compressor,
// uploads the pixels to its scratch texture and draws into its integer framebuffer. When a
// destination is given, the result travels through main memory: read back, put in row order, then
// uploaded. The objects stay in g_compressor for the next call until ReleaseDXT5Compressor drops
// them, and a later call builds them again.
const char* const kVertexSource = R"(#version 140
in vec2 pos;
in vec2 tex;
uniform mat4 projection;
uniform sampler2D _image2;
out vec2 cg_TexCoord0;
void main() {
  cg_TexCoord0 = tex;
  gl_Position = projection * vec4(pos, 0.0, 1.0);
}
)";

// One output pixel is one 4 x 4 block: the four words of its DXT5 block.
const char* const kFragmentSource = R"(#version 400
#extension GL_EXT_gpu_shader4 : enable
uniform sampler2D _image2;
uniform vec2 _imageSize2;
in vec2 cg_TexCoord0;
out uvec4 cg_FragColor;

uint Pack565(vec3 c) {
  uvec3 q = uvec3(floor(c * vec3(31.0, 63.0, 31.0) + 0.5));
  return (q.r << 11) | (q.g << 5) | q.b;
}

vec3 Expand565(uint w) {
  uint r = (w >> 11) & 31u;
  uint g = (w >> 5) & 63u;
  uint b = w & 31u;
  return vec3(float((r << 3) | (r >> 2)), float((g << 2) | (g >> 4)), float((b << 3) | (b >> 2))) / 255.0;
}

void main() {
  // The centre of output pixel x lies at texel 4x + 2: the block's origin.
  ivec2 base = ivec2(cg_TexCoord0 * _imageSize2 - 1.5);
  vec4 texels[16];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) texels[j * 4 + i] = texelFetch(_image2, base + ivec2(i, j), 0);
  }

  // Colour endpoints: the box of the block's colours, its diagonal turned
  // towards the colours' spread, inset by a sixteenth.
  vec3 lo = texels[0].rgb;
  vec3 hi = texels[0].rgb;
  float alo = texels[0].a;
  float ahi = texels[0].a;
  for (int k = 1; k < 16; ++k) {
    lo = min(lo, texels[k].rgb);
    hi = max(hi, texels[k].rgb);
    alo = min(alo, texels[k].a);
    ahi = max(ahi, texels[k].a);
  }
  vec3 centre = (lo + hi) * 0.5;
  float rb = 0.0;
  float gb = 0.0;
  for (int k = 0; k < 16; ++k) {
    vec3 t = texels[k].rgb - centre;
    rb += t.r * t.b;
    gb += t.g * t.b;
  }
  if (rb < 0.0) {
    float s = lo.r;
    lo.r = hi.r;
    hi.r = s;
  }
  if (gb < 0.0) {
    float s = lo.g;
    lo.g = hi.g;
    hi.g = s;
  }
  vec3 inset = (hi - lo) / 16.0 - 0.5 / 255.0;
  lo = clamp(lo + inset, 0.0, 1.0);
  hi = clamp(hi - inset, 0.0, 1.0);
  uint hiWord = Pack565(hi);
  uint loWord = Pack565(lo);
  uint word0Colour = hiWord;
  uint word1Colour = loWord;
  if (hiWord < loWord) {
    word0Colour = loWord;
    word1Colour = hiWord;
  }
  vec3 e0 = Expand565(word0Colour);
  vec3 e1 = Expand565(word1Colour);
  vec3 e2 = e0 + (e1 - e0) / 3.0;
  vec3 e3 = e0 + 2.0 * (e1 - e0) / 3.0;
  uint word2 = word0Colour | (word1Colour << 16);
  uint word3 = 0u;
  for (int k = 0; k < 16; ++k) {
    vec3 c = texels[k].rgb;
    float d0 = dot(c - e0, c - e0);
    float d1 = dot(c - e1, c - e1);
    float d2 = dot(c - e2, c - e2);
    float d3 = dot(c - e3, c - e3);
    bool b0 = d0 > d3;
    bool b1 = d1 > d2;
    bool b2 = d0 > d2;
    bool b3 = d1 > d3;
    bool b4 = d2 > d3;
    uint index = uint(b0 && b4) | (uint((b1 && b2) || (b0 && b3)) << 1);
    word3 |= index << uint(2 * k);
  }

  // Alpha endpoints inset by a thirty-second; eight steps between them.
  float inner = (ahi - alo) / 32.0 - 0.5 / 255.0;
  float a1 = clamp(alo + inner, 0.0, 1.0);
  float a0 = clamp(ahi - inner, 0.0, 1.0);
  uint word0 = (uint(floor(a1 * 255.0 + 0.5)) << 8) | uint(floor(a0 * 255.0 + 0.5));
  uint word1 = 0u;
  float mid = (a0 - a1) / 14.0;
  float thresholds[7];
  thresholds[0] = a1 + mid;
  for (int k = 2; k <= 7; ++k) thresholds[k - 1] = (float(8 - k) * a0 + float(k - 1) * a1) / 7.0 + mid;
  for (int k = 0; k < 16; ++k) {
    uint index = 1u;
    for (int m = 0; m < 7; ++m) {
      if (texels[k].a <= thresholds[m]) index += 1u;
    }
    index &= 7u;
    if (index < 2u) index ^= 1u;
    if (k < 5) {
      word0 |= index << uint(16 + 3 * k);
    } else if (k == 5) {
      word0 |= index << 31;
      word1 |= index >> 1;
    } else {
      word1 |= index << uint(2 + 3 * (k - 6));
    }
  }
  cg_FragColor = uvec4(word0, word1, word2, word3);
}
)";

// Side of the target in pixels. One pixel holds one block, so the largest accepted image just
// fills it.
constexpr int kMaxBlocks = kMaxCompressedSide / 4;

// Kept for the life of the program (until ReleaseDXT5Compressor).
struct TCompressor {
  TShader* shader = nullptr;
  // Has integer pixels, so the shader's four words arrive bit for bit, without scaling or
  // rounding.
  TFramebuffer* target = nullptr;
  // Holds the source image in its corner at 0, 0; smaller images leave the remainder unused.
  TTexture* scratch = nullptr;
};

TCompressor g_compressor;
// Held while the objects are made or remade, and while they are released.
TMutex g_compressorLock;

// Creates what is missing and remakes what the device reports invalid.
bool MakeCompressor(TGraphicsSubSystem& device) {
  TMutexLocker lock(g_compressorLock);
  TCompressor& c = g_compressor;
  if (c.shader == nullptr) c.shader = device.CreateShader();
  if (c.target == nullptr) c.target = device.CreateFramebuffer();
  if (c.scratch == nullptr) c.scratch = device.CreateTexture();
  // A wrapper that exists can still be invalid, so this test is separate from the null checks
  // above. The texture is made at the largest size once, which lets images of every accepted size
  // share it.
  if (!c.scratch->IsValid()) {
    c.scratch->Create(TTextureFlags::NearestMin | TTextureFlags::NearestMag, 4, kMaxCompressedSide,
                      kMaxCompressedSide);
  }
  if (!c.target->IsValid()) c.target->Create(TFramebufferFlags::Nearest | TFramebufferFlags::Integer, kMaxBlocks, kMaxBlocks);
  // The fragment source goes first, then the vertex source. If compiling fails the shader stays
  // invalid, the function gives false, and the next call tries again.
  if (!c.shader->IsValid()) c.shader->CompileSource(kFragmentSource, kVertexSource, nullptr, nullptr);
  return c.shader->IsValid() && c.target->IsValid() && c.scratch->IsValid();
}

}  // namespace

// Harmless when nothing was ever compressed, since deleting null does nothing.
void ReleaseDXT5Compressor() {
  TMutexLocker lock(g_compressorLock);
  delete g_compressor.shader;
  delete g_compressor.target;
  delete g_compressor.scratch;
  // Back to null pointers: a second release then deletes nothing, and the next compression creates
  // new objects.
  g_compressor = TCompressor();
}

void CompressTextureDXT5OnGpu(TRenderer& renderer, const uint8_t* pixels, int width, int height,
                              TTexture* destination) {
  // Only whole blocks can be drawn: a width of 6 would give 6 / 4 = 1 block and lose two columns.
  if (width <= 0 || height <= 0 || width % 4 != 0 || height % 4 != 0 || width > kMaxCompressedSide ||
      height > kMaxCompressedSide || pixels == nullptr) {
    LOG_ERR(u"Cannot compress a texture of %dx%d pixels", width, height);
    return;
  }
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (device == nullptr || !MakeCompressor(*device)) {
    LOG_ERR(u"The texture compressor is not available");
    return;
  }
  TCompressor& c = g_compressor;
  // Must be asked before our own target is bound, or the restore at the end would bind that one
  // again.
  TFramebuffer* previous = device->GetCurrentFramebuffer();
  const int blocksWide = width / 4;
  const int blocksHigh = height / 4;

  c.target->BindAsTarget();
  c.shader->Bind();
  // OpenGL never blends into an integer target; Direct3D 11 must be told.
  device->SetBlending(false);
  // One pixel per block: an image of 64 x 32 draws 16 x 8 pixels.
  device->SetViewport(0, 0, blocksWide, blocksHigh);
  c.scratch->Bind(0);
  c.scratch->Upload(0, 0, width, height, pixels);

  TMatrix4 projection;
  // One unit is one output pixel, with y = 0 at the top, so the quad below can be given in blocks.
  MakeOrthoMatrix(0.0f, float(blocksWide), float(blocksHigh), 0.0f, projection);
  c.shader->SetMat4("projection", projection);
  // The scratch texture's full side, not the image's, because the texture coordinates are
  // fractions of the whole scratch. For output pixel 3 the product is 3.5 * 4 = 14, and 14 - 1.5 =
  // 12.5 truncates to texel 12, the start of block 3.
  c.shader->SetVec2("_imageSize2", float(kMaxCompressedSide), float(kMaxCompressedSide));
  c.shader->SetInt("_image2", 0);

  // The part of the scratch the image covers. Ending the quad's coordinates here keeps the shader
  // from fetching texels left by an earlier, larger image.
  const float s = float(width) / float(kMaxCompressedSide);
  const float t = float(height) / float(kMaxCompressedSide);
  // Four corners of x, y, u, v, going round from the top left.
  const float quad[16] = {0, 0, 0, 0, float(blocksWide), 0, s, 0, float(blocksWide), float(blocksHigh), s, t,
                          0, float(blocksHigh), 0, t};
  renderer.NextVertexBuffer()->Upload(int(sizeof(quad)), quad);
  renderer.GetQuadIndexBuffer()->Bind();
  // A vertex is 16 bytes: the position at offset 0, the texture coordinates at offset 8, two
  // floats each.
  TVertexAttrib position{c.shader->GetAttribLocation("pos"), 0, 16, 2, kAttribFloat, true};
  TVertexAttrib texcoord{c.shader->GetAttribLocation("tex"), 8, 16, 2, kAttribFloat, true};
  device->SetVertexAttribs(&position, &texcoord);
  device->DrawIndexedTriangles(0, 6);

  if (destination != nullptr) {
    // 16 bytes a block: one byte a texel.
    std::vector<uint8_t> blocks(size_t(width) * size_t(height));
    c.target->ReadPixels(blocks.data(), 0, 0, blocksWide, blocksHigh);
    if (!device->m_upsideDown) {
      // The first block row was drawn at the top: OpenGL reads it last.
      const size_t row = size_t(blocksWide) * 16;
      std::vector<uint8_t> swap(row);
      // Swaps whole rows from the outside in: of 5 rows, 0 and 4 then 1 and 3 change places and
      // row 2 stays. The blocks' own contents need no change, as the shader read their texels
      // first row first.
      for (int top = 0, bottom = blocksHigh - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = blocks.data() + size_t(top) * row;
        uint8_t* b = blocks.data() + size_t(bottom) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
      }
    }
    destination->Bind(0);
    // The size is given in texels, although the data is already compressed.
    destination->Upload(0, 0, width, height, blocks.data());
  }

  // Blending is switched on whatever it was before the call.
  device->SetBlending(true);
  // Null means no framebuffer was bound, so drawing goes back to the screen.
  if (previous != nullptr) {
    previous->BindAsTarget();
  } else {
    device->BindScreen();
  }
}
