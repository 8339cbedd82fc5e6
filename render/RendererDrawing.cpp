// The renderer's drawing primitives: textures tile by tile (clipped to a
// source rectangle, or whole tiles scaled), filled and gradient rectangles,
// outlines, lines and triangles, each through the next buffer of the vertex
// ring, stroked polygon outlines, and the vertex batch that turns a run of glyphs or lines into one
// upload and one draw.
//
// [SECTION] Helpers
// [SECTION] Textures
// [SECTION] Rectangles, lines, triangles
// [SECTION] Batching and index lists
#include <cstring>

#include "base/NumberCast.h"
#include "graphicslib/Shader.h"
#include "render/PolylineStroker.h"
#include "render/ShaderDrawCallback.h"
#include "render/TRenderer.h"
#include "render/TVertexHolder.h"

// ---------------------------------------------------------------------------
// [SECTION] Helpers
// ---------------------------------------------------------------------------

namespace {

// Turns textures, filled rectangles, outlines, lines and polygon strokes into vertex data and
// issues their draws. An unbatched call normally binds a shader, sets its uniforms, uploads to the
// next buffer of the ring, sets the matching vertex layout and draws; textures and fills share the
// textured program, because a fill samples one white texel. Between BeginBatch and EndBatch,
// DrawTexture and DrawLine append to one shared vertex list instead: the first of them records
// shader and buffer, and FlushBatch uploads and draws the list. A batch therefore has to keep to
// one primitive kind, one texture and one colour setup.
TShaderDrawCallbackHook g_shaderDrawCallbackHook = nullptr;

// Replaces a null colour pointer, so the tint arithmetic needs no branch of its own: with 255 in a
// channel the result is alpha itself.
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};

// Carries a packed colour through a float vertex array bit for bit; memcpy avoids the undefined
// behaviour of a pointer cast. The result must only be stored, never computed with: a top byte of
// 255 with bit 23 set is an infinity or a NaN as a float.
float AsFloat(uint32_t packed) {
  float f;
  std::memcpy(&f, &packed, sizeof(f));
  return f;
}

// (red, green, blue) / 255 x alpha, alpha.
void PremultipliedColour(uint32_t colour, float alpha, float out[4]) {
  // Red is the lowest byte and the top byte is ignored. With colour 0x0000FF33 and alpha 0.5, red
  // is 51 / 255 x 0.5 = 0.1, green 0.5, blue 0 and the last component 0.5.
  out[0] = float(colour & 0xFF) / 255.0f * alpha;
  out[1] = float((colour >> 8) & 0xFF) / 255.0f * alpha;
  out[2] = float((colour >> 16) & 0xFF) / 255.0f * alpha;
  out[3] = alpha;
}

// The third component of 1 lets the matrix's translation take effect; the transformed third
// component is dropped without a divide. Just two floats are written, so a caller can point at the
// start of a four-float vertex and fill in its texture coordinates separately.
void Transform(const TMatrix3& m, float x, float y, float* out) {
  const float p[3] = {x, y, 1};
  float r[3];
  m.TransformVector(p, r);
  out[0] = r[0];
  out[1] = r[1];
}

// A draw's colour uniform: the bytes (white without any) times alpha, and alpha.
void ColourOf(const uint8_t* colour, float alpha, float out[4]) {
  const uint8_t* c = colour != nullptr ? colour : kWhite;
  out[0] = c[0] / 255.0f * alpha;
  out[1] = c[1] / 255.0f * alpha;
  out[2] = c[2] / 255.0f * alpha;
  // The fourth byte of the colour is not read; transparency comes from the alpha argument alone.
  out[3] = alpha;
}

}  // namespace

void SetShaderDrawCallbackHook(TShaderDrawCallbackHook hook) { g_shaderDrawCallbackHook = hook; }

// Callers use this in place of their own draw for a shader that names a draw callback. With no
// hook installed the call does nothing, so such a quad is not drawn at all.
void ShaderDrawCallback(TShader* shader, const float* vertices, int width, int height, TTexture* texture) {
  if (g_shaderDrawCallbackHook != nullptr) g_shaderDrawCallbackHook(shader, vertices, width, height, texture);
}

bool IntersectRects(const TRect& a, const TRect& b, TRect& out) {
  // The work is done on a copy and out is written last, so out may be the same object as a or b.
  TRect r = a;
  r.Intersect(b);
  if (r.width <= 0 || r.height <= 0) {
    out = TRect();
    return false;
  }
  out = r;
  return true;
}

// Advances first and then returns, so successive uploads go to different buffers and a buffer is
// reused only after the ring has come round. The index stays within 0 .. kVertexRingSize - 1. Each
// call uses up a slot, so call it once per upload and keep the pointer if it is needed again.
TBuffer* TRenderer::NextVertexBuffer() {
  m_ringIndex = (m_ringIndex + 1) % kVertexRingSize;
  return m_vertexRing[m_ringIndex];
}

// Describes a vertex of four floats, 16 bytes: x and y at offset 0, the texture coordinates at
// offset 8. The float[16] quads built by the texture and fill methods depend on exactly this
// order.
void TRenderer::TexturedLayout(TShader* shader, TVertexAttrib& position, TVertexAttrib& uv) {
  position = TVertexAttrib{shader->GetAttribLocation("position"), 0, 16, 2, kAttribFloat, true};
  uv = TVertexAttrib{shader->GetAttribLocation("uv"), 8, 16, 2, kAttribFloat, true};
}

void TRenderer::BindTexturedLayout(TShader* shader) {
  TVertexAttrib position;
  TVertexAttrib uv;
  TexturedLayout(shader, position, uv);
  gGraphicsSubSystem->SetVertexAttribs(&position, &uv);
}

void TRenderer::BindPlainLayout(TShader* shader) {
  // Without a shader, or when the shader has no attribute of that name, location 0 is used.
  // Vertices here are two floats, 8 bytes, with no texture coordinates.
  const int location = shader != nullptr ? shader->GetAttribLocation("position") : 0;
  TVertexAttrib position{location < 0 ? 0 : location, 0, 8, 2, kAttribFloat, true};
  gGraphicsSubSystem->SetVertexAttribs(&position);
}

// A vertex is 12 bytes: two floats of position, then four colour bytes at offset 8. Those bytes
// are the packed value that AsFloat placed in the third float, which is why callers build three
// floats a vertex.
void TRenderer::BindColouredLayout(TShader* shader) {
  TVertexAttrib position{shader->GetAttribLocation("position"), 0, 12, 2, kAttribFloat, true};
  TVertexAttrib colour{shader->GetAttribLocation("color"), 8, 12, 4, kAttribUnsignedByte, true};
  gGraphicsSubSystem->SetVertexAttribs(&position, &colour);
}

void TRenderer::SetColour(TShader* shader, const uint8_t* colour, float alpha) const {
  float c[4];
  ColourOf(colour, alpha, c);
  shader->SetVec4("color", c[0], c[1], c[2], c[3]);
}

// Looks at the first tile only, so for a texture spread over several pages this is the page of its
// first piece. A tile drawn from its own target has a negative page index and gives null, as does
// an index past the page list.
TTexture* TRenderer::GetPageTexture(const TRenderTexture* texture) const {
  if (texture == nullptr || texture->GetTiles().empty()) return nullptr;
  const int index = texture->GetTiles().front()->pageIndex;
  const std::vector<TTexturePage*>& pages = GetTexturePageList();
  if (index < 0 || size_t(index) >= pages.size() || pages[size_t(index)]->texture == nullptr) return nullptr;
  return pages[size_t(index)]->texture->texture;
}

// ---------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------

namespace {

// The tile's texture on unit 0 and its size in texels; false when there is
// nothing to sample (a page without texture).
bool BindTileTexture(const TRenderTile& tile, float& width, float& height, TTexture*& pageTexture) {
  // A negative page index means the tile lives in a framebuffer of its own. In that case
  // pageTexture stays null while the result is true, and callers use that null to tell the two
  // kinds apart. When the result is false, width and height keep the caller's values.
  pageTexture = nullptr;
  if (tile.pageIndex < 0) {
    if (tile.target == nullptr) return false;
    tile.target->BindTexture(0);
    width = float(tile.target->m_width);
    height = float(tile.target->m_height);
    return true;
  }
  const std::vector<TTexturePage*>& pages = GetTexturePageList();
  if (size_t(tile.pageIndex) >= pages.size()) return false;
  const TTexturePage* page = pages[size_t(tile.pageIndex)];
  if (page->texture == nullptr || page->texture->texture == nullptr) return false;
  pageTexture = page->texture->texture;
  pageTexture->Bind(0);
  width = page->textureWidth;
  height = page->textureHeight;
  return true;
}

}  // namespace

// Maps the source rectangle of the picture onto the destination and draws the part of it that each
// tile covers, one quad a tile. The corners are worked out untransformed and then go through the
// matrix, so rotation and scaling apply to the finished layout. In a batch the quads are collected
// for FlushBatch instead.
void TRenderer::DrawTexture(TRenderTexture* texture, const TMatrix3& transform, const TRect& source,
                            const TRectF& destination, float alpha, const uint8_t* colour, TShader* shader,
                            TDrawFlags flags) {
  if (texture == nullptr || !m_initialised) return;
  const bool mirror = HasFlag(flags, TDrawFlags::Mirror);
  const bool additive = HasFlag(flags, TDrawFlags::Additive);
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  const float sw = float(source.width);
  const float sh = float(source.height);
  const float dw = destination.width;
  const float dh = destination.height;
  const uint8_t* c = colour != nullptr ? colour : kWhite;

  const int borderLeft = texture->GetBorderLeft();
  const int borderTop = texture->GetBorderTop();
  if ((borderLeft > 0 || borderTop > 0) && sw != 0 && sh != 0) {
    const uint32_t border = texture->GetBorderColor();
    uint32_t tinted = 0;
    // Tints the border colour byte by byte in integers, rounding down: a border byte of 200 and a
    // tint byte of 128 give 200 x 128 / 255 = 100. Shifting each result back to its own position
    // keeps the channels apart.
    for (int i = 0; i < 4; ++i) tinted |= uint32_t(((border >> (8 * i)) & 0xFF) * c[i] / 255) << (8 * i);
    const float leftWidth = float(borderLeft - source.x) / sw * dw;
    if (borderLeft > 0) FillRectColorAlpha(destination.x, destination.y, leftWidth, dh, tinted, alpha);
    if (borderTop > 0) {
      // The top strip starts where the left strip ends, so the corner is covered once and a
      // translucent border does not darken there. With a source 100 wide at x 0, a left border of
      // 10 and a destination 200 wide, the left strip takes 20 and the top strip the other 180.
      FillRectColorAlpha(destination.x + leftWidth, destination.y, float(sw - borderLeft + source.x) / sw * dw,
                         float(borderTop - source.y) / sh * dh, tinted, alpha);
    }
  }

  // The built-in textured program is the fallback. A caller's shader replaces it only when it is
  // valid, and it is given the current projection and its own textures before any tile is drawn.
  TShader* use = m_shaders[size_t(TRendererShader::Textured)];
  if (shader != nullptr && shader->IsValid()) {
    shader->Bind();
    shader->SetMat4("mvp_mat", m_projection);
    shader->BindTextures();
    use = shader;
  }
  // Colours are premultiplied, so the source factor is one in both modes. Additive drawing changes
  // just the destination factor, which keeps what is already there in full.
  const int blendDst = additive ? kBlendOne : kBlendInvSrcAlpha;

  for (const TRenderTile* tile : texture->GetTiles()) {
    TRect clip;
    const TRect tileRect(tile->srcX0, tile->srcY0, tile->srcX1 - tile->srcX0, tile->srcY1 - tile->srcY0);
    // Besides skipping tiles outside the source, this turns away an empty source before the
    // divisions by sw and sh below.
    if (!IntersectRects(source, tileRect, clip)) continue;
    // In this mode a tile that touches the source is drawn with the whole source rectangle, so its
    // texture coordinates may run outside the tile's own area.
    if (m_unclippedSource) clip = source;
    float texWidth = 1;
    float texHeight = 1;
    TTexture* pageTexture = nullptr;
    if (!BindTileTexture(*tile, texWidth, texHeight, pageTexture)) continue;
    // A border copied from a neighbour is not shown: it only feeds the filter.
    if (tile->edges & kTileEdgeRight) clip.width -= 1;
    if (tile->edges & kTileEdgeBottom) clip.height -= 1;
    if (tile->edges & kTileEdgeLeft) clip.x += 1, clip.width -= 1;
    if (tile->edges & kTileEdgeTop) clip.y += 1, clip.height -= 1;

    // Edges are placed as fractions of the source. With a source of 100 at x 0 shown 200 wide, a
    // clip from 10 to 50 lands at 20 and 100 from the left; mirrored, its edges are at 180 and
    // 100. Left is then greater than right, which flips the quad while the texture coordinates
    // stay as they are.
    const float fromLeft = float(clip.x - source.x) / sw * dw;
    const float toRight = float(clip.x + clip.width - source.x) / sw * dw;
    const float left = mirror ? destination.x + dw - fromLeft : destination.x + fromLeft;
    const float right = mirror ? destination.x + dw - toRight : destination.x + toRight;
    const float top = destination.y + float(clip.y - source.y) / sh * dh;
    const float bottom = destination.y + float(clip.y + clip.height - source.y) / sh * dh;
    // From here clip is relative to the tile, and adding the tile's place on the page gives texels
    // of the page. This has to follow the destination edges above, which need clip in picture
    // coordinates.
    clip.x -= tile->srcX0;
    clip.y -= tile->srcY0;
    const float s0 = (float(clip.x) + tile->pageX0f) / texWidth;
    const float s1 = (float(clip.x + clip.width) + tile->pageX0f) / texWidth;
    const float t0 = (float(clip.y) + tile->pageY0f) / texHeight;
    const float t1 = (float(clip.y + clip.height) + tile->pageY0f) / texHeight;

    float v[16];
    // The corners go round the quad: left top, right top, right bottom, left bottom. The index
    // pattern 0 1 2, 0 2 3 relies on that order.
    Transform(transform, left, top, &v[0]);
    Transform(transform, right, top, &v[4]);
    Transform(transform, right, bottom, &v[8]);
    Transform(transform, left, bottom, &v[12]);
    v[2] = s0, v[3] = t0, v[6] = s1, v[7] = t0, v[10] = s1, v[11] = t1, v[14] = s0, v[15] = t1;

    if (m_batching) {
      // The texture is noted for FlushBatch, which binds it again before drawing. One of the two
      // pointers is always null, depending on whether the tile is on a page or in its own target.
      m_batchPageTexture = pageTexture;
      m_batchTargetTexture = pageTexture == nullptr ? tile->target : nullptr;
      // The batch's first quad fixes blending, shader, colour and buffer for all that follow;
      // later calls add vertices but their own alpha and tint are not recorded.
      if (m_batchSetupPending) {
        device->SetBlendFunc(kBlendOne, blendDst, 0, 0);
        use->Bind();
        ColourOf(c, alpha, m_batchColour);
        use->SetVec4("color", m_batchColour);
        use->SetInt("texel", 0);
        m_batchPrimitive = TBatchPrimitive::Triangles;
        m_batchShader = use;
        m_batchBlendDst = blendDst;
        m_batchBuffer = NextVertexBuffer();
        m_batchBuffer->Bind();
        BindTexturedLayout(use);
      }
      // Six indices are counted for four stored vertices, because the quad is drawn as two
      // triangles. The continue also means that neither the before-draw function nor the draw
      // callback runs for a batched quad.
      m_batchCount += 6;
      m_batchVertices.insert(m_batchVertices.end(), v, v + 16);
      continue;
    }
    use->Bind();
    SetColour(use, c, alpha);
    use->SetInt("texel", 0);
    if (pageTexture != nullptr) use->SetVec2("resolution", float(pageTexture->m_width), float(pageTexture->m_height));
    if (use->m_beforeDraw) use->m_beforeDraw();
    // The callback takes over the draw and receives the transformed quad with its texture
    // coordinates. A tile without a page texture is reported as 1 by 1 with a null texture.
    if (!use->m_drawCallback.empty()) {
      device->SetBlendFunc(kBlendOne, blendDst, 0, 0);
      ShaderDrawCallback(use, v, pageTexture != nullptr ? pageTexture->m_width : 1,
                         pageTexture != nullptr ? pageTexture->m_height : 1, pageTexture);
      continue;
    }
    NextVertexBuffer()->Upload(int(sizeof(v)), v);
    m_quadIndexBuffer->Bind();
    device->SetBlendFunc(kBlendOne, blendDst, 0, 0);
    BindTexturedLayout(use);
    device->DrawIndexedTriangles(0, 6);
  }
  if (shader != nullptr) device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  m_batchSetupPending = false;
}

// Draws whole tiles at one scale from x, y, without a source rectangle or edge trimming, and
// always at once, even while a batch is open. The shader is chosen and set up again for each tile.
void TRenderer::DrawTextureTransformed(TRenderTexture* texture, const TMatrix3& transform, float x, float y,
                                       float pictureWidth, float scale, float alpha, const uint8_t* colour,
                                       TShader* shader, TDrawFlags flags) {
  if (texture == nullptr || !m_initialised) return;
  const bool mirror = HasFlag(flags, TDrawFlags::Mirror);
  const bool additive = HasFlag(flags, TDrawFlags::Additive);
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  const int blendDst = additive ? kBlendOne : kBlendInvSrcAlpha;
  for (const TRenderTile* tile : texture->GetTiles()) {
    TShader* use = m_shaders[size_t(TRendererShader::Textured)];
    if (shader != nullptr && shader->IsValid()) {
      shader->Bind();
      shader->SetMat4("mvp_mat", m_projection);
      shader->BindTextures();
      use = shader;
    }
    if (use->m_beforeDraw) use->m_beforeDraw();
    const float x0 = float(tile->srcX0);
    const float x1 = float(tile->srcX1);
    // Mirroring reflects a tile's edges within pictureWidth. For a picture 100 wide at scale 2 and
    // x 0, a tile from 0 to 60 normally spans 0 to 120; mirrored, its left edge is at 200 and its
    // right edge at 80.
    const float left = mirror ? (pictureWidth - x0) * scale + x : x0 * scale + x;
    const float right = mirror ? (pictureWidth - x1) * scale + x : x1 * scale + x;
    const float top = float(tile->srcY0) * scale + y;
    const float bottom = float(tile->srcY1) * scale + y;
    float texWidth = 1;
    float texHeight = 1;
    TTexture* pageTexture = nullptr;
    if (!BindTileTexture(*tile, texWidth, texHeight, pageTexture)) continue;
    // The tile's own area of its texture: all of it on a page of its own.
    const float s0 = pageTexture != nullptr ? float(tile->pageX0) / texWidth : 0.0f;
    const float s1 = pageTexture != nullptr ? float(tile->pageX1) / texWidth : 1.0f;
    const float t0 = pageTexture != nullptr ? float(tile->pageY0) / texHeight : 0.0f;
    const float t1 = pageTexture != nullptr ? float(tile->pageY1) / texHeight : 1.0f;
    float v[16];
    Transform(transform, left, top, &v[0]);
    Transform(transform, right, top, &v[4]);
    Transform(transform, right, bottom, &v[8]);
    Transform(transform, left, bottom, &v[12]);
    v[2] = s0, v[3] = t0, v[6] = s1, v[7] = t0, v[10] = s1, v[11] = t1, v[14] = s0, v[15] = t1;
    if (!use->m_drawCallback.empty()) {
      device->SetBlendFunc(kBlendOne, blendDst, 0, 0);
      SetColour(use, colour, alpha);
      use->SetInt("texel", 0);
      ShaderDrawCallback(use, v, pageTexture != nullptr ? pageTexture->m_width : 1,
                         pageTexture != nullptr ? pageTexture->m_height : 1, pageTexture);
      continue;
    }
    use->Bind();
    SetColour(use, colour, alpha);
    use->SetInt("texel", 0);
    NextVertexBuffer()->Upload(int(sizeof(v)), v);
    m_quadIndexBuffer->Bind();
    device->SetBlendFunc(kBlendOne, blendDst, 0, 0);
    BindTexturedLayout(use);
    device->DrawIndexedTriangles(0, 6);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Rectangles, lines, triangles
// ---------------------------------------------------------------------------

TTexture* TRenderer::WhiteTexel() {
  // Created on first use and kept. An existing object that is no longer valid is filled again
  // rather than replaced, so the pointer stays the same. Null means that the texture could not be
  // made, and DrawFill then draws nothing.
  if (m_whiteTexel != nullptr && m_whiteTexel->IsValid()) return m_whiteTexel;
  if (m_whiteTexel == nullptr) m_whiteTexel = gGraphicsSubSystem->CreateTexture();
  if (m_whiteTexel == nullptr) return nullptr;
  static const uint8_t kTexel[4] = {255, 255, 255, 255};
  m_whiteTexel->Create(TTextureFlags::None, 4, 1, 1);
  m_whiteTexel->UploadAll(kTexel);
  return m_whiteTexel->IsValid() ? m_whiteTexel : nullptr;
}

// Expects a colour that is already premultiplied, since it goes to the shader unchanged. The blend
// function is not set here, so the fill uses whichever one is current.
void TRenderer::DrawFill(const float colour[4], float x0, float y0, float x1, float y1) {
  TShader* shader = m_shaders[size_t(TRendererShader::Textured)];
  TTexture* white = WhiteTexel();
  if (shader == nullptr || white == nullptr) return;
  shader->Bind();
  shader->SetVec4("color", colour);
  shader->SetInt("texel", 0);
  white->Bind(0);
  // All four corners sample the middle of the single texel, so every pixel reads plain white and
  // the uniform alone decides the colour.
  const float v[16] = {x0, y0, 0.5f, 0.5f, x1, y0, 0.5f, 0.5f, x1, y1, 0.5f, 0.5f, x0, y1, 0.5f, 0.5f};
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  BindTexturedLayout(shader);
  m_quadIndexBuffer->Bind();
  gGraphicsSubSystem->DrawIndexedTriangles(0, 6);
}

void TRenderer::FillRect(const TRect& rect, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  float c[4];
  PremultipliedColour(colour, alpha, c);
  DrawFill(c, float(rect.x), float(rect.y), float(rect.x + rect.width), float(rect.y + rect.height));
}

void TRenderer::FillRectF(float x, float y, float width, float height, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  float c[4];
  PremultipliedColour(colour, alpha, c);
  DrawFill(c, x, y, x + width, y + height);
}

void TRenderer::FillRectColorAlpha(float x, float y, float width, float height, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  float c[4];
  PremultipliedColour(colour, alpha, c);
  // PremultipliedColour leaves the top byte out, so the alpha component is replaced afterwards. A
  // top byte of 51 with alpha 0.5 gives 0.2 x 0.5 = 0.1, while red, green and blue are scaled by
  // 0.5 alone.
  c[3] = float(colour >> 24) / 255.0f * alpha;
  DrawFill(c, x, y, x + width, y + height);
}

void TRenderer::FillGradientRect(const TRect& rect, uint32_t topColour, uint32_t bottomColour, float topAlpha,
                                 float bottomAlpha) {
  if (!m_initialised) return;
  TShader* shader = m_shaders[size_t(TRendererShader::Color2)];
  // Packs the alpha into the top byte over the three colour bytes: 0.5 x 255 truncates to 127. The
  // conversion saturates, so an extreme alpha cannot make the cast undefined.
  const float k1 = AsFloat(uint32_t(SaturatingFloatToInt(topAlpha * 255)) << 24 | (topColour & 0xFFFFFF));
  const float k2 = AsFloat(uint32_t(SaturatingFloatToInt(bottomAlpha * 255)) << 24 | (bottomColour & 0xFFFFFF));
  const float x0 = float(rect.x);
  const float y0 = float(rect.y);
  const float x1 = float(rect.x + rect.width);
  const float y1 = float(rect.y + rect.height);
  // The two upper corners carry the top colour and the two lower ones the bottom colour;
  // interpolation across the triangles makes the gradient.
  const float v[12] = {x0, y0, k1, x1, y0, k1, x1, y1, k2, x0, y1, k2};
  shader->Bind();
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  BindColouredLayout(shader);
  m_quadIndexBuffer->Bind();
  gGraphicsSubSystem->DrawIndexedTriangles(0, 6);
}

void TRenderer::DrawRect(const TRect& rect, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  TShader* shader = m_shaders[size_t(TRendererShader::Color)];
  // The half pixel puts the lines through pixel centres, so a one-pixel line does not fall on the
  // border between two rows or columns.
  const float l = float(rect.x) + 0.5f;
  const float t = float(rect.y) + 0.5f;
  const float r = float(rect.GetRight()) + 0.5f;
  const float b = float(rect.GetBottom()) + 0.5f;
  // Four separate segments, eight points: each corner appears twice because the points are drawn
  // as pairs and not as a strip.
  const float v[16] = {l, t, r, t, r, t, r, b, r, b, l, b, l, b, l, t};
  shader->Bind();
  shader->SetVec4("color", float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                  float((colour >> 16) & 0xFF) / 255.0f, alpha);
  shader->SetFloat("depth", 0.0f);
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  BindPlainLayout(shader);
  gGraphicsSubSystem->DrawLines(0, 8);
}

void TRenderer::DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  // The alpha is a script's number: the products truncate, beyond the int
  // range to its nearest end, NaN to 0.
  const uint32_t red = uint32_t(SaturatingFloatToInt(float(colour & 0xFF) * alpha));
  // The masks applied when packing stop a large product from spilling into the next channel. Green
  // 200 at alpha 0.5 gives 100; at alpha 2 it gives 400, of which the low byte, 144, is kept.
  const uint32_t green = uint32_t(SaturatingFloatToInt(float((colour >> 8) & 0xFF) * alpha));
  const uint32_t blue = uint32_t(SaturatingFloatToInt(float((colour >> 16) & 0xFF) * alpha));
  const uint32_t packed =
      uint32_t(SaturatingFloatToInt(alpha * 255)) << 24 | (blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF);
  const float k = AsFloat(packed);
  const float v[6] = {float(from.x), float(from.y), k, float(to.x), float(to.y), k};
  TShader* shader = m_shaders[size_t(TRendererShader::Color2)];
  if (m_batching) {
    // As with textures, the first line sets up the batch. Lines take 6 floats and quads 16 in the
    // same list, which is drawn with one layout, so the two must not be mixed in a batch.
    if (m_batchSetupPending) {
      shader->Bind();
      m_batchBuffer = NextVertexBuffer();
      m_batchBuffer->Bind();
      BindColouredLayout(shader);
      m_batchSetupPending = false;
      m_batchPrimitive = TBatchPrimitive::Lines;
      m_batchShader = shader;
      m_batchBlendDst = 0;
    }
    m_batchCount += 2;
    m_batchVertices.insert(m_batchVertices.end(), v, v + 6);
    return;
  }
  shader->Bind();
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  BindColouredLayout(shader);
  gGraphicsSubSystem->DrawLines(0, 2);
}

void TRenderer::DrawTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha) {
  if (!m_initialised) return;
  TShader* shader = m_shaders[size_t(TRendererShader::Color)];
  float premultiplied[4];
  PremultipliedColour(colour, alpha, premultiplied);
  shader->Bind();
  shader->SetVec4("color", premultiplied);
  const float v[6] = {float(a.x), float(a.y), float(b.x), float(b.y), float(c.x), float(c.y)};
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  // Without a shader the position goes to attribute location 0.
  BindPlainLayout(nullptr);
  gGraphicsSubSystem->DrawTriangles(0, 3);
}

// Strokes the closed outline in opaque grey, 5 wide, with bevelled joints and round caps. The
// collect-only target gathers the stroker's triangles in a holder, so they go out in one Draw
// after stroking.
void TRenderer::DrawPolygonOutline(const std::vector<TPoint>& points) {
  if (!m_initialised || points.empty()) return;
  std::vector<TPointD> closed;
  closed.reserve(points.size() + 1);
  for (const TPoint& p : points) closed.push_back(TPointD{double(p.x), double(p.y)});
  // Repeating the first point closes the outline: a triangle becomes four points and so three
  // segments. The colours and widths are sized from this longer list because the stroker reads one
  // of each per point.
  closed.push_back(closed.front());
  const std::vector<TColorF> colours(closed.size(), TColorF{0.7f, 0.7f, 0.7f, 1.0f});
  const std::vector<double> widths(closed.size(), 5.0);
  TVertexHolder* holder = TVertexHolder::Create();
  TTessellationOptions tessellation;
  tessellation.collectOnly = true;
  tessellation.target = holder;
  TStrokeOptions options;
  // The options keep a pointer to the local tessellation settings, so both have to live until the
  // stroker returns.
  options.tessellation = &tessellation;
  options.jointKind = kJointBevel;
  options.capKind = kCapRound;
  StrokePolylineVarying(closed.data(), colours.data(), widths.data(), int(closed.size()), &options);
  holder->Draw();
  TVertexHolder::Delete(holder);
}

// ---------------------------------------------------------------------------
// [SECTION] Batching and index lists
// ---------------------------------------------------------------------------

void TRenderer::BeginBatch() {
  // Anything still collected is drawn with its old setup before the next draw is allowed to record
  // a new one.
  FlushBatch();
  m_batching = true;
  m_batchSetupPending = true;
}

void TRenderer::EndBatch() {
  // The flush comes first because it draws with the shader and texture recorded for this batch.
  FlushBatch();
  m_batching = false;
  m_batchSetupPending = false;
}

void TRenderer::FlushBatch() {
  // A flush in the middle of a batch leaves batching on and the recorded setup in place, so later
  // draws go on with the same shader and buffer. Collected vertices are dropped even when there
  // was nothing to draw them with.
  if (m_batchCount > 0 && m_batchBuffer != nullptr) {
    TGraphicsSubSystem* device = gGraphicsSubSystem;
    m_batchBuffer->Upload(int(m_batchVertices.size() * sizeof(float)), m_batchVertices.data());
    // A draw between the batch's first one and now (a fill, say) may have
    // bound its own shader, layout and texture and set the textured
    // program's colour: the batch's are set again.
    if (m_batchShader != nullptr) {
      m_batchShader->Bind();
      if (m_batchPrimitive == TBatchPrimitive::Triangles) {
        if (m_batchPageTexture != nullptr) {
          m_batchPageTexture->Bind(0);
        } else if (m_batchTargetTexture != nullptr) {
          m_batchTargetTexture->BindTexture(0);
        }
        m_batchShader->SetVec4("color", m_batchColour);
        BindTexturedLayout(m_batchShader);
        device->SetBlendFunc(kBlendOne, m_batchBlendDst, 0, 0);
      } else {
        BindColouredLayout(m_batchShader);
      }
    }
    // Makes sure that the index buffer is long enough and bound. A quad is 16 floats, so dividing
    // by 8 leaves room to spare: 3 quads are 48 floats and ask for 6 quads of indices, of which
    // the draw uses 18 entries.
    EnsureQuadIndices(int(m_batchVertices.size() / 8));
    if (m_batchPrimitive == TBatchPrimitive::Triangles) {
      device->DrawIndexedTriangles(0, m_batchCount);
    } else {
      device->DrawLines(0, m_batchCount);
    }
  }
  m_batchVertices.clear();
  m_batchCount = 0;
}

void TRenderer::EnsureQuadIndices(int quads) {
  // Indices depend only on position, so a list that is long enough serves any smaller batch and
  // binding is all that remains. Both paths end with the buffer bound, which the caller's indexed
  // draw relies on.
  if (m_quadIndices.size() / 6 >= size_t(quads) && m_quadIndicesBuffer != nullptr) {
    m_quadIndicesBuffer->Bind();
    return;
  }
  for (uint32_t i = uint32_t(m_quadIndices.size() / 6); i < uint32_t(quads); ++i) {
    // Quad i owns the vertices 4i to 4i + 3, so quad 1 gives 4, 5, 6 and 4, 6, 7. The loop starts
    // at the quads already listed and adds just the missing ones.
    const uint32_t q[6] = {4 * i, 4 * i + 1, 4 * i + 2, 4 * i, 4 * i + 2, 4 * i + 3};
    m_quadIndices.insert(m_quadIndices.end(), q, q + 6);
  }
  if (m_quadIndicesBuffer == nullptr) {
    m_quadIndicesBuffer = gGraphicsSubSystem->CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload,
                                                           kVertexBufferBytes);
  }
  // The whole list is uploaded and not just the new part, so a newly created buffer is also
  // complete.
  m_quadIndicesBuffer->Upload(int(m_quadIndices.size() * sizeof(uint32_t)), m_quadIndices.data());
  m_quadIndicesBuffer->Bind();
}

// Lets a strip be drawn as an indexed triangle list. It grows and binds the way EnsureQuadIndices
// does, with three indices a triangle.
void TRenderer::EnsureStripIndices(int triangles) {
  if (m_stripIndices.size() / 3 >= size_t(triangles) && m_stripIndicesBuffer != nullptr) {
    m_stripIndicesBuffer->Bind();
    return;
  }
  for (uint32_t i = uint32_t(m_stripIndices.size() / 3); i < uint32_t(triangles); ++i) {
    // Each triangle shares two vertices with the one before: 0 1 2, then 1 2 3. N triangles
    // therefore need N + 2 vertices, and in a zigzag strip every second one winds the other way.
    const uint32_t t[3] = {i, i + 1, i + 2};
    m_stripIndices.insert(m_stripIndices.end(), t, t + 3);
  }
  if (m_stripIndicesBuffer == nullptr) {
    m_stripIndicesBuffer = gGraphicsSubSystem->CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload,
                                                            kVertexBufferBytes);
  }
  m_stripIndicesBuffer->Upload(int(m_stripIndices.size() * sizeof(uint32_t)), m_stripIndices.data());
  m_stripIndicesBuffer->Bind();
}
