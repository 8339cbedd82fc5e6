// DrawFontText: the layout of glyph quads, the shadow and main passes, the
// colour-range segments, and the process-wide ring buffers and staging area.
//
// [SECTION] Shared drawing state
// [SECTION] Layout
// [SECTION] Drawing
#include "media/fonts/TextDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextSettings.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Shared drawing state
// ---------------------------------------------------------------------------

namespace {

// Turns UTF-8 text into textured quads and draws them in one or more batches, split where the
// colour changes. An uncached draw lays its glyphs out around a pen origin of 0, 0 into the
// vectors of g_text, works out texture coordinates once the glyph page has stopped changing,
// interleaves both in the staging bytes and uploads them to a ring buffer or the caller's cache. A
// cached draw skips the layout and the shadow and goes on to the main pass. Each layout overwrites
// what the last one left in g_text, so two draws must not overlap.
constexpr int kRingSize = 10;
constexpr int kRingBufferBytes = 200000;
constexpr size_t kStagingBytes = 900000;

struct TTextDrawingState {
  // Eight floats per quad each; cleared per draw, their storage kept.
  std::vector<float> positions;
  std::vector<float> shadowPositions;
  std::vector<float> uvs;
  // A glyph quad's texels on the page: x, width, y, height.
  std::vector<std::array<float, 4>> texels;
  TBuffer* ring[kRingSize] = {};
  int ringIndex = 0;
  // Interleaved vertices; grows for texts beyond its size.
  std::vector<uint8_t> staging;
  bool created = false;
};

TTextDrawingState g_text;

// Steps before it returns, so the first draw after start-up gets ring[1] and ring[9] is followed
// by ring[0]. A buffer is written again only after the nine others have had their turn; an
// uncached draw with a shadow takes two.
TBuffer* NextRingBuffer() {
  g_text.ringIndex = (g_text.ringIndex + 1) % kRingSize;
  return g_text.ring[g_text.ringIndex];
}

void EnsureDrawingResources() {
  if (g_text.created) return;
  for (TBuffer*& buffer : g_text.ring) {
    buffer = gGraphicsSubSystem->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, kRingBufferBytes);
  }
  g_text.ring[0]->Bind();
  g_text.staging.assign(kStagingBytes, 0);
  g_text.created = true;
}

// The lowest byte is red. 0x0000FF at alpha 0.5 gives 0.5, 0, 0, 0.5, with the colour already
// scaled by alpha as the kBlendOne source factor in DrawFontText expects.
void Premultiplied(int colour, float alpha, float out[4]) {
  out[0] = float(colour & 0xFF) / 255.0f * alpha;
  out[1] = float((colour >> 8) & 0xFF) / 255.0f * alpha;
  out[2] = float((colour >> 16) & 0xFF) / 255.0f * alpha;
  out[3] = alpha;
}

void SetColour(TShader* shader, const char* name, int colour, float alpha) {
  float c[4];
  Premultiplied(colour, alpha, c);
  shader->SetVec4(name, c);
}

// Quad vertices {x, y, s, t} (and the quad's value) into the staging area;
// the bytes written.
int StageVertices(const std::vector<float>& positions, bool withValue) {
  // Eight position floats make a quad, so 80 floats are 10 quads: 640 bytes at four floats a
  // vertex, 800 at five. g_text.uvs must hold as many quads as positions does, because both are
  // read with the same index.
  const size_t quads = positions.size() / 8;
  const size_t vertexFloats = withValue ? 5 : 4;
  const size_t bytes = quads * 4 * vertexFloats * sizeof(float);
  if (g_text.staging.size() < bytes) g_text.staging.resize(bytes);
  auto* out = reinterpret_cast<float*>(g_text.staging.data());
  const std::vector<int32_t>& values = g_fontShaderIndizes;
  for (size_t q = 0; q < quads; ++q) {
    float value = 0;
    // Values are matched to quads, not to characters, so spaces and line breaks use none up. Quads
    // past the end of the list repeat its last value, and an empty list gives 0.
    if (withValue && !values.empty()) value = float(q < values.size() ? values[q] : values.back());
    for (size_t v = 0; v < 4; ++v) {
      *out++ = positions[q * 8 + v * 2];
      *out++ = positions[q * 8 + v * 2 + 1];
      *out++ = g_text.uvs[q * 8 + v * 2];
      *out++ = g_text.uvs[q * 8 + v * 2 + 1];
      if (withValue) *out++ = value;
    }
  }
  return int(bytes);
}

}  // namespace

void ReleaseTextDrawingResources() {
  if (!g_text.created) return;
  for (TBuffer*& buffer : g_text.ring) {
    delete buffer;
    buffer = nullptr;
  }
  g_text.staging.clear();
  g_text.staging.shrink_to_fit();
  // Lets EnsureDrawingResources build the ring and the staging area again on the next draw.
  g_text.created = false;
}

bool HasTextDrawingResources() { return g_text.created; }

// Resetting the whole struct also sets count to 0, so the next draw with this cache does a full
// layout and makes a new buffer.
void ReleaseTextVertexCache(TextVertexCache& cache) {
  delete cache.buffer;
  cache = TextVertexCache();
}

void TFreetypeFont::DrawString(float x, float y, const std::string& text, float scale, TextVertexCache* cache,
                               bool singleLine, const TMatrix3* transform) {
  if (!m_loaded) return;
  DrawFontText(*this, x, y, text.data(), text.data() + text.size(), scale, nullptr, 0, cache, singleLine, transform);
}

// ---------------------------------------------------------------------------
// [SECTION] Layout and drawing
// ---------------------------------------------------------------------------

namespace {

// The first range that has not ended before the base (the first of all when
// every range has); -1 without ranges.
int FirstRange(const std::vector<TextColorRange>* ranges, int64_t base) {
  if (ranges == nullptr || ranges->empty()) return -1;
  for (size_t i = 0; i < ranges->size(); ++i) {
    // A range that ends exactly at the base still counts here. In the colour pass it then closes
    // at the first character with an empty batch, which drawQuads skips, and the next range takes
    // over.
    if (int64_t((*ranges)[i].end) >= base) return int(i);
  }
  return 0;
}

int NextRange(const std::vector<TextColorRange>& ranges, int current) {
  return current + 1 < int(ranges.size()) ? current + 1 : -1;
}

}  // namespace

void DrawFontText(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float scale,
                  const std::vector<TextColorRange>* ranges, int rangeBase, TextVertexCache* cache, bool singleLine,
                  const TMatrix3* transform) {
  if (gGraphicsSubSystem == nullptr || g_renderer == nullptr || !g_renderer->IsInitialised()) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  TSpritePartTexture& page = font.m_page;
  // GetTexture also makes a texture that was still waiting for its first use. When the page has to
  // be created again, the font's tables are cleared with it, since glyph records hold texel
  // positions on the page.
  if (page.GetTexture() == nullptr || !page.GetTexture()->IsValid()) {
    page.Create(font.m_atlasWidth, font.m_atlasHeight);
    font.ClearTables();
  }
  if (font.m_subpixel) {
    x = std::floor(x);
    y = std::floor(y);
  }
  // Set before the check for empty text, so a call with nothing to draw still leaves this blend
  // mode behind.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  if (begin == nullptr || end <= begin) return;
  page.Bind();
  // Glyphs hang from the baseline, not from y: with y 100, a largest bearing of 20 and scale 1.5
  // it lies at 130. The layout never uses x or this value; they reach the shader through the
  // projection or the offset, so cached vertices can be drawn at another position.
  const float baseline = y + float(font.m_maxBearing) * scale;
  const int64_t base = rangeBase;
  const bool withRanges = ranges != nullptr && !ranges->empty();

  // Layout, unless the cache holds this page's vertices.
  const bool cached = cache != nullptr && cache->count > 0 && cache->page == &page &&
                      cache->pageGeneration == page.GetGeneration();
  size_t quads = 0;
  if (cached) {
    // Only the page and its generation were compared. A caller that changes the text or the scale
    // has to set count to 0 first, or the old quads are drawn again.
    quads = size_t(cache->count) / 8;
  } else {
    g_text.positions.clear();
    g_text.shadowPositions.clear();
    g_text.uvs.clear();
    const float shadowX = float(font.m_shadowX) * scale;
    const float shadowY = float(font.m_shadowY) * scale;
    // Glyphs rendered by the layout may grow the page's texture, so the
    // texture coordinates come after it: the glyphs' texels first.
    const uint32_t generation = page.GetGeneration();
    g_text.texels.clear();
    // Adds one glyph with the pen at qx, qy on the baseline; y grows downwards. At scale 2 and qy
    // 0, a bearingY of 12 and a height of 15 put the top at -24 and the bottom at 6. Each call
    // adds one quad to positions, shadowPositions and texels, which keeps the three in step.
    auto addQuad = [&](const TGlyphInfo& g, float qx, float qy) {
      const float w = float(g.x1 - g.x0);
      const float h = float(g.y1 - g.y0);
      const float left = qx + float(g.bearingX) * scale;
      const float right = left + w * scale;
      const float top = qy - float(g.bearingY) * scale;
      const float bottom = top + h * scale;
      const float p[8] = {left, top, right, top, right, bottom, left, bottom};
      g_text.positions.insert(g_text.positions.end(), p, p + 8);
      g_text.texels.push_back({float(g.x0), w, float(g.y0), h});
      for (int i = 0; i < 8; i += 2) {
        g_text.shadowPositions.push_back(p[i] + shadowX);
        g_text.shadowPositions.push_back(p[i + 1] + shadowY);
      }
    };

    int current = FirstRange(ranges, base);
    bool alternate = current >= 0 && int64_t((*ranges)[size_t(current)].first) == base &&
                     (*ranges)[size_t(current)].alternateFont;
    WString wide;
    {
      const size_t bytes = size_t(end - begin);
      // The first call only asks for the length, the second fills the string. A result of zero or
      // less leaves the text empty, and the draw ends at the check for no quads.
      const int needed = Utf8ToUtf16Buffer(begin, bytes, nullptr, 0);
      if (needed > 0) {
        wide.resize(size_t(needed));
        const int written = Utf8ToUtf16Buffer(begin, bytes, wide.data(), wide.size());
        wide.resize(written > 0 ? size_t(written) : 0);
      }
    }
    const std::vector<TextRun> runs = SplitDirectionRuns(wide);
    float px = 0;
    float py = 0;
    int64_t j = 0;
    std::vector<TShapedGlyph> shaped;
    for (const TextRun& run : runs) {
      if (run.direction == kRunRightToLeft) {
        font.ShapeRightToLeft(run.text, shaped);
        const bool useFallback = font.m_fallback != nullptr && font.m_fallback->m_loaded;
        for (const TShapedGlyph& s : shaped) {
          const TGlyphInfo g = *font.GetGlyphByIndex(s.glyphIndex, useFallback);
          addQuad(g, px + float(s.xOffset) * scale, py + float(s.yOffset) * scale);
          px += float(s.xAdvance) * scale;
          py += float(s.yAdvance) * scale;
        }
      } else if (run.direction == kRunLineBreaks) {
        if (singleLine) continue;
        for (char16_t ch : run.text) {
          // Only the line feed moves the pen, so a CR LF pair in such a run goes down one line,
          // not two.
          if (ch == 10) {
            px = 0;
            py += float(font.m_lineHeight) * scale;
          }
        }
      } else {
        for (char16_t ch : run.text) {
          // The start is tested before j is stepped and the end after the glyph is fetched. With
          // base 0 and range [3, 5), the alternate font comes on at j 3, and character 4 still
          // uses it before j 5 closes the range.
          if (current >= 0 && int64_t((*ranges)[size_t(current)].first) - base == j) {
            alternate = (*ranges)[size_t(current)].alternateFont;
          }
          ++j;
          if (ch == 10 || ch == 13) {
            if (!singleLine) {
              px = 0;
              py += float(font.m_lineHeight) * scale;
            }
            continue;
          }
          const TGlyphInfo g = alternate ? *font.GetAlternateGlyph(ch) : *font.GetGlyph(ch);
          if (current >= 0 && int64_t((*ranges)[size_t(current)].end) - base <= j) {
            current = NextRange(*ranges, current);
            alternate = false;
          }
          // Spaces and tabs move the pen but make no quad. The colour pass skips the same
          // characters when it counts quads, so the two tests must change together.
          if (ch != 32 && ch != 9) addQuad(g, px, py);
          px += float(font.m_letterSpacing + g.advance) * scale;
        }
      }
    }
    quads = g_text.positions.size() / 8;
    if (quads == 0) return;
    // A glyph added during the layout may have made the texture anew at a greater height, so it is
    // bound again before use.
    if (page.GetGeneration() != generation) page.Bind();
    const float pageWidth = float(page.GetWidth());
    const float pageHeight = float(page.GetTextureHeight());
    for (const std::array<float, 4>& texel : g_text.texels) {
      // With a page 1024 wide, a glyph at texel 512 that is 16 wide runs from 0.5 to 0.515625. The
      // vertical pair is divided by the texture's present height, not the page's, and so has to
      // wait until the layout is done.
      const float s0 = texel[0] / pageWidth;
      const float s1 = s0 + texel[1] / pageWidth;
      const float t0 = texel[2] / pageHeight;
      const float t1 = t0 + texel[3] / pageHeight;
      // Corners follow the order of p in addQuad: top left, top right, bottom right, bottom left.
      // The top corners take t1 and the bottom ones t0, so changing either order alone would turn
      // or twist the glyphs.
      const float t[8] = {s0, t1, s1, t1, s1, t0, s0, t0};
      g_text.uvs.insert(g_text.uvs.end(), t, t + 8);
    }
  }

  EnsureDrawingResources();
  const int n = int(quads);
  g_renderer->EnsureQuadIndices(n);

  // The main shader.
  TShader* textured = g_renderer->GetShader(TRendererShader::Textured);
  TShader* main = textured;
  bool custom = false;
  if (font.m_subpixel) {
    main = g_renderer->GetShader(TRendererShader::Text);
    main->Bind();
    SetColour(main, "bg", font.m_subpixelBackground, font.m_alpha);
    // This shader gets the text's position as an offset, so the projection is not moved on this
    // path and needs no reset at the end.
    main->SetVec2("offset", std::floor(x), std::floor(baseline));
  } else {
    g_renderer->UpdateProjection(x, baseline);
    textured->Bind();
    // A valid script shader takes the place of the outline shader too; it gets the border colour
    // itself when the font has a border.
    TShader* script = g_fontShader >= 1 ? g_renderer->GetValidGameShader(g_fontShader) : nullptr;
    if (script != nullptr) {
      main = script;
      custom = true;
      if (font.m_border) SetColour(main, "borderColor", font.m_borderColour, font.m_alpha);
    } else if (font.m_border) {
      main = g_renderer->GetShader(TRendererShader::Outline);
      main->Bind();
      SetColour(main, "borderColor", font.m_borderColour, font.m_alpha);
    }
  }
  TMatrix4 mvp = g_renderer->GetProjection();
  if (transform != nullptr) {
    TMatrix4 widened;
    transform->ToMatrix4(widened);
    widened.Multiply(g_renderer->GetProjection(), mvp);
  }
  main->SetMat4("mvp_mat", mvp);

  // The shadow, from this draw's own layout (a cached draw has none).
  if (font.m_shadow && !cached) {
    // Drawn before the main pass so that the text covers it. It pairs shadowPositions with the
    // same uvs as the text and takes a ring buffer of its own, leaving the main pass to upload to
    // another.
    textured->Bind();
    textured->SetInt("texel", 0);
    textured->SetVec4("color", 0, 0, 0, font.m_alpha);
    textured->SetMat4("mvp_mat", mvp);
    TBuffer* buffer = NextRingBuffer();
    buffer->Bind();
    const int bytes = StageVertices(g_text.shadowPositions, false);
    buffer->Upload(bytes, g_text.staging.data());
    g_renderer->BindTexturedLayout(textured);
    g_renderer->EnsureQuadIndices(n);
    device->DrawIndexedTriangles(0, n * 6);
  }

  // The main pass.
  TBuffer* ringBuffer = nullptr;
  if (cache == nullptr) {
    ringBuffer = NextRingBuffer();
    ringBuffer->Bind();
  }
  // The shadow pass may have left the textured shader bound, so the main one is bound before its
  // uniforms are set.
  main->Bind();
  main->SetInt("texel", 0);
  SetColour(main, "color", font.m_textColour, font.m_alpha);
  if (cached) {
    cache->buffer->Bind();
  } else {
    const int bytes = StageVertices(g_text.positions, custom);
    if (cache != nullptr) {
      if (cache->buffer == nullptr) {
        cache->buffer = device->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, bytes);
      }
      cache->buffer->Bind();
      cache->count = int32_t(g_text.positions.size());
      cache->page = &page;
      // Read after the layout, so growth caused by this text's own glyphs does not make the cache
      // stale at once.
      cache->pageGeneration = page.GetGeneration();
      cache->buffer->Upload(bytes, g_text.staging.data());
      cache->buffer->Bind();
    } else {
      ringBuffer->Upload(bytes, g_text.staging.data());
    }
  }
  if (custom) {
    // The stride of 20 bytes is the five floats StageVertices writes: position at 0, uv at 8 and
    // the quad's value at 16.
    TVertexAttrib value{main->GetAttribLocation("vertexId"), 16, 20, 1, kAttribFloat, true};
    TVertexAttrib uv{main->GetAttribLocation("uv"), 8, 20, 2, kAttribFloat, true};
    TVertexAttrib position{main->GetAttribLocation("position"), 0, 20, 2, kAttribFloat, true};
    device->SetVertexAttribs(&value, &uv, &position);
  } else {
    g_renderer->BindTexturedLayout(main);
  }
  g_renderer->EnsureQuadIndices(n);

  // Draws quads from up to but not including to, six indices each: 3 to 7 starts at index 18 and
  // covers 24. The colour pass counts characters, which can come to more than the quads laid out,
  // hence the limit of n.
  auto drawQuads = [&](int from, int to) {
    to = std::min(to, n);
    if (to > from) device->DrawIndexedTriangles(from * 6, (to - from) * 6);
  };
  if (!withRanges) {
    device->DrawIndexedTriangles(0, n * 6);
  } else {
    // Colours are uniforms, not vertex data, so each change of colour first draws the quads passed
    // so far. For "ab cd" with range [3, 5) and base 0, quads 0 and 1 go out in the text colour
    // when c reaches 3; the loop then ends with c at 5, and the last batch draws quads 2 and 3 in
    // the range's colour.
    const std::vector<TextColorRange>& list = *ranges;
    int current = FirstRange(ranges, base);
    bool pending = int64_t(list[size_t(current)].first) != base;
    int drawn = 0;
    int passed = 0;
    int64_t c = 0;
    for (const char* cursor = begin; cursor < end;) {
      const int codePoint = NextUtf8CodePoint(cursor, end);
      if (current >= 0) {
        const TextColorRange& range = list[size_t(current)];
        if (pending && int64_t(range.first) - base <= c) {
          SetColour(main, "color", font.m_textColour, font.m_alpha);
          drawQuads(drawn, passed);
          drawn = passed;
          pending = false;
        }
        if (int64_t(range.end) - base <= c) {
          SetColour(main, "color", int(range.colour), font.m_alpha);
          drawQuads(drawn, passed);
          drawn = passed;
          current = NextRange(list, current);
          // A range that starts right where the last one ended is not pending, so no batch in the
          // text colour comes between them.
          pending = current >= 0 && int64_t(list[size_t(current)].first) - base > c;
        }
      }
      ++c;
      if (codePoint != 9 && codePoint != 10 && codePoint != 13 && codePoint != 32) ++passed;
    }
    // Here c is the number of characters read. A range ending exactly with the text was never
    // closed in the loop, so the end is included in this test.
    const bool inRange = current >= 0 && int64_t(list[size_t(current)].first) - base <= c &&
                         c <= int64_t(list[size_t(current)].end) - base;
    if (inRange) {
      SetColour(main, "color", int(list[size_t(current)].colour), font.m_alpha);
    } else {
      SetColour(main, "color", font.m_textColour, font.m_alpha);
    }
    drawQuads(drawn, passed);
  }

  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  // Takes back the shift to the text's position, so later drawing starts from an unmoved
  // projection.
  if (!font.m_subpixel) g_renderer->UpdateProjection(0, 0);
}
