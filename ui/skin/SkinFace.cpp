// Drawing of the skin's gradient and sprite faces.
#include "ui/skin/SkinFace.h"

#include <algorithm>

#include "base/NumberCast.h"
#include "base/Paths.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace {
// Turns the fields of a face into renderer calls at each draw, converting float rectangles to
// whole pixels on the way. Gradient faces paint their fills and lines straight through g_renderer,
// while sprite faces cut regions from a picture and hand them to DrawSkinTexture or DrawNineParts.
// A sprite's file must be set before its first draw, because the picture loaded then is kept.
// Drawing into a rectangle may also rewrite the sprite's inner rectangle, so source has to be
// final by then as well.
int32_t Trunc(double value) { return SaturatingFloatToInt(value); }
}  // namespace

void SkinFaceGradient::Draw(const TRectF& rect) {
  if (g_renderer == nullptr) return;
  const TRect box(Trunc(rect.x), Trunc(rect.y), Trunc(rect.width), Trunc(rect.height));
  // Both stops are indexed, so a gradient written with a single colour paints nothing here,
  // although GetColor still reports that colour.
  if (has_gradient && stops.size() >= 2) g_renderer->FillGradientRect(box, stops[0].color, stops[1].color, 1.0f, 1.0f);
  if (has_solid) g_renderer->FillRect(box, color, 1.0f);
  if (has_outline) g_renderer->DrawRect(box, outline_color, 1.0f);
  if (has_topline) {
    g_renderer->DrawLine(TPoint(Trunc(rect.x), Trunc(rect.y)), TPoint(Trunc(rect.x + rect.width), Trunc(rect.y)),
                         topline_color, 1.0f);
  }
  if (has_bottomline) {
    // The line lies on the last row inside the rectangle: y 10 and height 20 give 29.
    const int32_t y = Trunc(rect.y + rect.height - 1);
    g_renderer->DrawLine(TPoint(Trunc(rect.x), y), TPoint(Trunc(rect.x + rect.width), y), bottomline_color, 1.0f);
  }
}

uint32_t SkinFaceGradient::GetColor() const {
  if (has_gradient && !stops.empty()) return stops[0].color;
  if (has_solid) return color;
  return kNoFaceColor;
}

SkinFaceSprite::SkinFaceSprite(std::string name) : SkinFace(std::move(name)) {}

SkinFaceSprite::~SkinFaceSprite() = default;

TRenderTexture* SkinFaceSprite::Texture() {
  // The pointer is set even when loading fails, which is what keeps later draws from trying the
  // file again.
  if (m_picture == nullptr) {
    m_picture = std::make_unique<TPictureIO>();
    m_picture->LoadFile(CanonicalizePath(MakeWideString(file.c_str())), TPictureLoadMode::kCachedTexture);
    m_picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
  }
  return m_picture->GetTexture();
}

void SkinFaceSprite::DrawAt(const TPointF& point) {
  TRenderTexture* texture = Texture();
  if (texture == nullptr) return;
  DrawSkinTexture(texture, TRect(Trunc(source.x), Trunc(source.y), Trunc(source.width), Trunc(source.height)),
                  TRectF(point.x, point.y, source.width, source.height), 1.0f, color);
}

void SkinFaceSprite::Draw(const TRectF& rect) {
  // Only the width is tested, and both sides are converted together. With a region 30 wide, inner
  // x 8 and width -8, the middle becomes -8 + 30 - 8 = 14, leaving 8 fixed pixels on the right.
  if (inner.width < 0) {
    inner.width = inner.width + source.width - inner.x;
    inner.height = source.height + inner.height - inner.y;
  }
  TRenderTexture* texture = Texture();
  if (texture == nullptr) return;
  const float sx = source.x;
  const float sy = source.y;
  const float sw = source.width;
  const float sh = source.height;
  // A face without an inner rectangle has all zeros there and ends up here.
  if (inner.width <= 0) {
    DrawSkinTexture(texture, TRect(Trunc(sx), Trunc(sy), Trunc(sw), Trunc(sh)), rect, 1.0f, color);
    return;
  }
  const float ix = inner.x;
  const float iy = inner.y;
  const float iw = inner.width;
  const float ih = inner.height;
  // Four edges bound three columns. Region x 100, width 30, inner x 8 and inner width 14 give 100,
  // 108, 122, 130; a target at 0 that is 100 wide gets 0, 8, 92, 100, so only the middle
  // stretches.
  const int32_t sourceColumns[4] = {Trunc(sx), Trunc(sx + ix), Trunc(sx + ix + iw), Trunc(sx + sw)};
  const int32_t sourceRows[4] = {Trunc(sy), Trunc(sy + iy), Trunc(sy + iy + ih), Trunc(sy + sh)};
  // A rectangle narrower than the fixed columns gets a middle of width 0.
  const int32_t destinationColumns[4] = {Trunc(rect.x), Trunc(rect.x + ix),
                                         Trunc(rect.x + ix + std::max(rect.width - (sw - iw), 0.0f)),
                                         Trunc(rect.x + rect.width)};
  const int32_t destinationRows[4] = {Trunc(rect.y), Trunc(rect.y + iy),
                                      Trunc(rect.y + iy + std::max(rect.height - (sh - ih), 0.0f)),
                                      Trunc(rect.y + rect.height)};
  DrawNineParts(texture, sourceColumns, sourceRows, destinationColumns, destinationRows, 1.0f, color);
}
