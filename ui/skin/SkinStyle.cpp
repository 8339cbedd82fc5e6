// Style records: reset, snapshot and the application of declarations; the
// placing of a box and the drawing of a record; transitions' constructors;
// the texture drawing shared with the skin's faces.
#include "ui/skin/SkinStyle.h"

#include <algorithm>

#include "base/NumberCast.h"
#include "base/Paths.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "ui/skin/Skin.h"

namespace {

// Carries style declarations from the parsed sheet to the screen. Reset puts the unset marks into
// a record, ApplyDeclarations overwrites fields in list order, and the two Draw overloads pass the
// record to one shared routine that loads its picture, works out the box and paints the layers.
// PlaceRect repeats the box arithmetic without drawing, so the two must be changed together. The
// unset marks are ordinary values of their fields, so code has to test for them before
// calculating. Textures of records and faces alike reach the renderer through DrawSkinTexture.
int32_t Trunc(double value) { return SaturatingFloatToInt(value); }

// The first value of a kind, or null.
const CssValue* FirstOfKind(const CssDeclaration& d, CssValueKind kind) {
  // Searching by kind makes the order of a declaration's values irrelevant: a border's colour may
  // stand before or after its width. The pointer returned points into the declaration and lives no
  // longer than it.
  for (const CssValue& v : d.values) {
    if (v.kind == kind) return &v;
  }
  return nullptr;
}

bool IsColourKind(uint32_t kind) {
  // Relies on the order of the property enum: each kind numbered from kCssBackgroundColor to
  // kCssBorderRight counts as a colour, so a property inserted between them would too.
  return (kind >= uint32_t(kCssBackgroundColor) && kind <= uint32_t(kCssBorderRight)) || kind == uint32_t(kCssColor);
}

void MakeTextureRepeat(TRenderTexture* texture) {
  if (g_renderer == nullptr || texture == nullptr) return;
  // The addressing mode is set on the page behind the texture, and a texture without a page is
  // left alone.
  if (TTexture* page = g_renderer->GetPageTexture(texture)) page->SetAddressing(kAddressRepeat, 0, 0, 0, 0);
}

}  // namespace

// Dividing by 256 means full alpha stays just below one: 0xFF gives 255/256, about 0.996, and 0x80
// gives exactly 0.5.
float ColorAlpha(uint32_t color) { return float(color >> 24) * (1.0f / 256.0f); }

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

SkinStyle::SkinStyle() = default;
// Defaulted in this file, where TPictureIO is complete, since destroying or moving a record
// handles the picture it owns.
SkinStyle::~SkinStyle() = default;
SkinStyle::SkinStyle(SkinStyle&&) noexcept = default;
SkinStyle& SkinStyle::operator=(SkinStyle&&) noexcept = default;

// Copies the colours, positions, sizes, border widths, gradient and opacity. The background
// picture and its path, the repeat flag, the nine-part insets and the font fields keep their
// defaults, so a snapshot draws no picture and loads none.
SkinStyle SkinStyle::Snapshot(const SkinStyle& from) {
  SkinStyle s;
  s.gradient = from.gradient;
  s.border_left_color = from.border_left_color;
  s.border_right_color = from.border_right_color;
  s.border_bottom_color = from.border_bottom_color;
  s.border_top_color = from.border_top_color;
  s.left = from.left;
  s.right = from.right;
  s.bottom = from.bottom;
  s.top = from.top;
  s.border_left_width = from.border_left_width;
  s.border_right_width = from.border_right_width;
  s.border_bottom_width = from.border_bottom_width;
  s.border_top_width = from.border_top_width;
  s.background_color = from.background_color;
  s.color = from.color;
  s.text_background_color = from.text_background_color;
  s.opacity = from.opacity;
  s.width = from.width;
  s.height = from.height;
  return s;
}

void SkinStyle::Reset() {
  font_size = kUnsetFontSize;
  background_image.clear();
  background_repeat = false;
  // DrawRecord loads a picture only while this pointer is null, so dropping it here lets the next
  // background path take effect.
  picture.reset();
  gradient.clear();
  border_left_color = border_right_color = border_bottom_color = border_top_color = kUnsetColor;
  left = right = bottom = top = kUnsetPosition;
  border_left_width = border_right_width = border_bottom_width = border_top_width = 0;
  background_color = color = text_background_color = kUnsetColor;
  opacity = 1.0f;
  width = height = kUnsetLength;
}

// Later entries win, because each one overwrites the fields set by those before it. The sizes
// argument affects width and height only; positions and font size are taken as the declaration
// gives them.
void SkinStyle::ApplyDeclarations(const std::vector<const CssDeclaration*>& list, TStyleSizes sizes) {
  for (const CssDeclaration* d : list) {
    const std::vector<CssValue>& values = d->values;
    const CssValue* first = values.empty() ? nullptr : &values[0];
    switch (d->kind) {
      case kCssBackgroundImage:
        if (const CssValue* g = FirstOfKind(*d, CssValueKind::LinearGradient)) {
          // Only the first two colours are used, placed at 0 and 1. With fewer than two the former
          // gradient stays, and in either case the image path is left alone.
          if (g->arguments.size() >= 2) gradient = {{g->arguments[0].color, 0.0f}, {g->arguments[1].color, 1.0f}};
        } else if (first != nullptr) {
          // Just stores the path. A record that already holds a picture goes on drawing it until
          // Reset drops it.
          background_image = first->text;
        }
        break;
      case kCssBackgroundRepeat:
        background_repeat = true;  // whatever the value
        break;
      case kCssBackgroundColor:
        if (first != nullptr && first->kind == CssValueKind::Color) background_color = first->color;
        break;
      case kCssBorderTop:
      case kCssBorderLeft:
      case kCssBorderBottom:
      case kCssBorderRight: {
        const CssValue* c = FirstOfKind(*d, CssValueKind::Color);
        const CssValue* n = FirstOfKind(*d, CssValueKind::Number);
        // Both fields of the side are always replaced. A declaration with neither colour nor
        // number therefore removes a border set by an earlier one, as an unset colour is not
        // drawn.
        const uint32_t sideColor = c != nullptr ? c->color : kUnsetColor;
        const float sideWidth = n != nullptr ? float(n->number) : 0.0f;
        if (d->kind == kCssBorderTop) border_top_color = sideColor, border_top_width = sideWidth;
        if (d->kind == kCssBorderLeft) border_left_color = sideColor, border_left_width = sideWidth;
        if (d->kind == kCssBorderBottom) border_bottom_color = sideColor, border_bottom_width = sideWidth;
        if (d->kind == kCssBorderRight) border_right_color = sideColor, border_right_width = sideWidth;
        break;
      }
      case kCssRight:
        if (first != nullptr) right = Trunc(first->number);
        break;
      case kCssTop:
        if (first != nullptr) top = Trunc(first->number);
        break;
      case kCssLeft:
        if (first != nullptr) left = Trunc(first->number);
        break;
      case kCssBottom:
        if (first != nullptr) bottom = Trunc(first->number);
        break;
      case kCssWidth:
      case kCssHeight: {
        if (first == nullptr) break;
        int32_t length = Trunc(first->number);
        // The number is made whole before the scale is applied and again after it, so a fraction
        // in the sheet is never multiplied.
        if (sizes == TStyleSizes::Scaled) length = Trunc(double(float(length) * GetUiScale()));
        (d->kind == kCssWidth ? width : height) = length;
        break;
      }
      case kCssColor:
        // Drops the alpha byte: 0x80112233 is stored as 0x00112233.
        if (first != nullptr && first->kind == CssValueKind::Color) color = first->color & 0xFFFFFFu;
        break;
      case kCssFontFamily:
        if (first != nullptr) font_family = first->text;
        break;
      case kCssFontSize:
        if (first != nullptr) font_size = first->number;
        break;
      case kCssOpacity:
        // Kept in 0..1 (a NaN gives 0): every alpha of the record is multiplied by it.
        if (first != nullptr) opacity = std::clamp(float(first->number) >= 0.0f ? float(first->number) : 0.0f, 0.0f, 1.0f);
        break;
      case kCssNinerect:
        // The order is left, top, right, bottom. One value fills all four, and two values such as
        // 10 and 20 give 10 to left and right and 20 to top and bottom. Any other count except
        // four leaves the insets as they were.
        if (values.size() == 1) {
          std::fill(std::begin(ninerect), std::end(ninerect), float(values[0].number));
        } else if (values.size() == 2) {
          ninerect[0] = ninerect[2] = float(values[0].number);
          ninerect[1] = ninerect[3] = float(values[1].number);
        } else if (values.size() == 4) {
          for (int i = 0; i < 4; ++i) ninerect[i] = float(values[size_t(i)].number);
        }
        break;
      case kCssTextBackgroundColor: {
        const CssValue* c = FirstOfKind(*d, CssValueKind::Color);
        text_background_color = c != nullptr ? c->color : kUnsetColor;
        break;
      }
      default:
        break;  // paddings, margins, line and minimum height: the object's
    }
  }
}

TRectF SkinStyle::PlaceRect(const TRectF& in) const {
  TRectF out = in;
  // Measured from the far edge, so the record's own width must be known: 200 wide with right 10
  // and width 50 puts x at 140. If left is set too, its offset is added on top; top and bottom
  // combine the same way.
  if (right != kUnsetPosition) out.x = out.x + (in.width - float(right) - float(width));
  if (top != kUnsetPosition) out.y = out.y + float(top);
  if (bottom != kUnsetPosition) out.y = out.y + (in.height - float(bottom) - float(height));
  if (left != kUnsetPosition) out.x = out.x + float(left);
  // A size taken from the picture shows up here only after the first draw has stored it in the
  // record.
  if (width != kUnsetLength) out.width = float(width);
  if (height != kUnsetLength) out.height = float(height);
  return out;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

enum class TBottomBorder { BarUnlessOnePixel, Line };

// One record into {x, y, w, h}, computed in T (float or double).
template <class T>
void DrawRecord(SkinStyle& s, T x, T y, T w, T h, TBottomBorder bottomForm) {
  // The order below matters: the picture may supply a missing size, the box needs that size, and
  // each later layer covers the earlier ones. The record is changed on the way, which is why it is
  // not passed as const.
  if (g_renderer == nullptr) return;
  const float scale = GetUiScale();
  // 1. The picture, at the first draw (a failed load stays failed).
  if (!s.background_image.empty() && s.picture == nullptr) {
    s.picture = std::make_unique<TPictureIO>();
    // Set before LoadFile, the same order as in Skin::CachedPicture; the source rectangles further
    // down are measured in scaled pixels.
    s.picture->SetScale(scale);
    s.picture->LoadFile(CanonicalizePath(MakeWideString(s.background_image.c_str())),
                        TPictureLoadMode::kCachedTexture);
    s.picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
    if (s.background_repeat) MakeTextureRepeat(s.picture->GetTexture());
  }
  TPictureIO* picture = s.picture.get();
  // 2. A placed picture without a size takes the picture's.
  if (s.HasPosition() && s.width == kUnsetLength && s.height == kUnsetLength && picture != nullptr) {
    // Written into the record, so it holds for later draws until Reset, even if the UI scale
    // changes. A 64 by 32 picture at scale 1.5 gives 96 by 48.
    s.width = Trunc(double(float(picture->GetWidth()) * scale));
    s.height = Trunc(double(float(picture->GetHeight()) * scale));
  }
  // 3. The box.
  T bx = x;
  T by = y;
  // The same steps as PlaceRect, but carried out in T, so a double rectangle keeps its precision
  // until the conversions below.
  if (s.right != kUnsetPosition) bx = x + (w - T(s.right) - T(s.width));
  if (s.top != kUnsetPosition) by = y + T(s.top);
  if (s.bottom != kUnsetPosition) by = by + (h - T(s.bottom) - T(s.height));
  if (s.left != kUnsetPosition) bx = bx + T(s.left);
  const T bw = s.width != kUnsetLength ? T(s.width) : w;
  const T bh = s.height != kUnsetLength ? T(s.height) : h;
  // Fills take the whole-pixel box; pictures drawn into the box take the float one.
  const TRect box(Trunc(bx), Trunc(by), Trunc(bw), Trunc(bh));
  const TRectF boxF{float(bx), float(by), float(bw), float(bh)};
  // 4. Background.
  if (s.gradient.size() >= 2) {
    g_renderer->FillGradientRect(box, s.gradient[0].color, s.gradient[1].color, 1.0f, s.opacity);
  } else if (s.background_color != kUnsetColor) {
    // The colour's own alpha and the record's opacity multiply: alpha 0x80 with opacity 0.5 fills
    // at 0.25. A gradient, when present, replaces this fill.
    g_renderer->FillRect(box, s.background_color, ColorAlpha(s.background_color) * s.opacity);
  }
  // 5. Picture.
  TRenderTexture* texture = picture != nullptr ? picture->GetTexture() : nullptr;
  if (texture != nullptr) {
    const T pw = T(float(picture->GetWidth()) * scale);
    const T ph = T(float(picture->GetHeight()) * scale);
    if (s.background_repeat) {
      MakeTextureRepeat(texture);
      // The source is twice the box in each direction and usually larger than the texture, so it
      // must not be clipped and the addressing must repeat. A box 100 wide reads 200 texture
      // pixels, which shows a 16 pixel tile 8 pixels wide. The switch is renderer state and has to
      // be turned off again, or later draws would run unclipped too.
      g_renderer->SetUnclippedSource(true);
      DrawSkinTexture(texture, TRect(0, 0, Trunc(2 * bw), Trunc(2 * bh)), boxF, s.opacity, 0xFFFFFF);
      g_renderer->SetUnclippedSource(false);
    } else if (s.ninerect[0] > 0) {
      // Into the whole rectangle, not the box.
      const T l = T(s.ninerect[0] * scale);
      // The left inset alone selects this form; the other three may be 0, which makes their row or
      // column empty.
      const T t = T(s.ninerect[1] * scale);
      const T r = T(s.ninerect[2] * scale);
      const T b = T(s.ninerect[3] * scale);
      // A picture 60 wide with insets of 10 at scale 1.5 has pw 90 and l and r 15, giving source
      // edges 0, 15, 75, 90. Drawn 200 wide, the target edges are x, x + 15, x + 185 and x + 200.
      const int32_t sourceColumns[4] = {0, Trunc(l), Trunc(pw - r), Trunc(pw)};
      const int32_t sourceRows[4] = {0, Trunc(t), Trunc(ph - b), Trunc(ph)};
      const int32_t destinationColumns[4] = {Trunc(x), Trunc(x + l), Trunc(x + l + std::max(w - (l + r), T(0))),
                                             Trunc(x + w)};
      // When the rectangle is too small for both insets the middle gets 0 and the last part takes
      // what is left: height 20 with insets of 15 gives edges 0, 15, 15, 20.
      const int32_t destinationRows[4] = {Trunc(y), Trunc(y + t), Trunc(y + t + std::max(h - (t + b), T(0))),
                                          Trunc(y + h)};
      // Here the background colour multiplies the picture, whereas the other two forms pass white.
      // The added alpha bits have no effect on the result, as DrawSkinTexture reads only the low
      // 24 bits.
      DrawNineParts(texture, sourceColumns, sourceRows, destinationColumns, destinationRows, s.opacity,
                    s.background_color | 0xFF000000u);
    } else {
      DrawSkinTexture(texture, TRect(0, 0, Trunc(pw), Trunc(ph)), boxF, s.opacity, 0xFFFFFF);
    }
  }
  // 6. Borders; only the bottom one's width is drawn.
  const TPoint topLeft(Trunc(bx), Trunc(by));
  const TPoint topRight(Trunc(bx + bw), Trunc(by));
  const TPoint bottomLeft(Trunc(bx), Trunc(by + bh));
  const TPoint bottomRight(Trunc(bx + bw), Trunc(by + bh));
  // The colour alone decides whether a side is drawn, so a border without a width still shows its
  // line.
  if (s.border_top_color != kUnsetColor) g_renderer->DrawLine(topLeft, topRight, s.border_top_color, s.opacity);
  if (s.border_bottom_color != kUnsetColor) {
    if (bottomForm == TBottomBorder::BarUnlessOnePixel && s.border_bottom_width != 1.0f) {
      const float barWidth = s.border_bottom_width;
      // The bar ends one pixel above the bottom edge of the box: with by 0, bh 30 and width 2 it
      // starts at 27 and ends at 29. A width of 0 gives a bar without height.
      g_renderer->FillRectF(float(bx), float(by + bh - T(barWidth + 1)), float(bw), barWidth, s.border_bottom_color,
                            s.opacity);
    } else {
      g_renderer->DrawLine(bottomLeft, bottomRight, s.border_bottom_color, s.opacity);
    }
  }
  if (s.border_left_color != kUnsetColor) g_renderer->DrawLine(topLeft, bottomLeft, s.border_left_color, s.opacity);
  if (s.border_right_color != kUnsetColor) {
    g_renderer->DrawLine(topRight, bottomRight, s.border_right_color, s.opacity);
  }
}

}  // namespace

void SkinStyle::Draw(const TRectF& rect) {
  DrawRecord<float>(*this, rect.x, rect.y, rect.width, rect.height, TBottomBorder::BarUnlessOnePixel);
}

void SkinStyle::Draw(const TRectD& rect) {
  // Besides the precision, this overload differs from the float one in its bottom border, which is
  // a line whatever its width.
  DrawRecord<double>(*this, rect.x, rect.y, rect.width, rect.height, TBottomBorder::Line);
}

void DrawSkinTexture(TRenderTexture* texture, const TRect& source, const TRectF& destination, float alpha,
                     uint32_t color) {
  // Callers may pass the result of a failed load directly, since a null texture draws nothing.
  if (g_renderer == nullptr || texture == nullptr) return;
  const TMatrix3 identity;
  // The lowest byte comes first: 0x112233 becomes 0x33, 0x22, 0x11. The colour's top byte is
  // ignored and the fourth multiplier is fixed, so transparency comes only from the alpha
  // argument.
  const uint8_t multiplier[4] = {uint8_t(color & 0xFF), uint8_t((color >> 8) & 0xFF), uint8_t((color >> 16) & 0xFF),
                                 0xFF};
  g_renderer->DrawTexture(texture, identity, source, destination, alpha, multiplier, nullptr, TDrawFlags::None);
}

void DrawNineParts(TRenderTexture* texture, const int32_t sourceColumns[4], const int32_t sourceRows[4],
                   const int32_t destinationColumns[4], const int32_t destinationRows[4], float alpha,
                   uint32_t color) {
  // Each array holds four edges in ascending order. Neighbouring parts share an edge, so the grid
  // has neither gaps nor overlaps, and two equal edges make a part of size 0.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const TRect source(sourceColumns[column], sourceRows[row], sourceColumns[column + 1] - sourceColumns[column],
                         sourceRows[row + 1] - sourceRows[row]);
      const TRectF destination(float(destinationColumns[column]), float(destinationRows[row]),
                               float(destinationColumns[column + 1] - destinationColumns[column]),
                               float(destinationRows[row + 1] - destinationRows[row]));
      DrawSkinTexture(texture, source, destination, alpha, color);
    }
  }
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

StyleTransition StyleTransition::Colour(uint32_t from, uint32_t to, uint32_t kind) {
  StyleTransition t;
  t.kind = kind;
  if (IsColourKind(kind)) {
    // Noted before the target is replaced below, since afterwards nothing else shows that the
    // transition ends in no colour.
    t.to_unset = to == kUnsetColor;
    // An unset end borrows the other end's colour with alpha 0, so the change is a fade and not a
    // shift through an unrelated colour: unset to 0x80112233 starts at 0x00112233. If both are
    // unset, both ends get the same value with alpha 0.
    if (from == kUnsetColor) from = to & 0xFFFFFFu;
    if (to == kUnsetColor) to = from & 0xFFFFFFu;
  }
  t.from_color = from;
  t.to_color = to;
  return t;
}

StyleTransition StyleTransition::Value(float from, float to, uint32_t kind) {
  StyleTransition t;
  t.kind = kind;
  t.from_value = from;
  t.to_value = to;
  return t;
}

StyleTransition StyleTransition::Gradient(std::vector<GradientStop> from, std::vector<GradientStop> to) {
  StyleTransition t;
  // The kind is fixed here rather than passed in. The lists are taken over as given, and their
  // lengths are not compared.
  t.kind = kTransitionGradient;
  t.from_stops = std::move(from);
  t.to_stops = std::move(to);
  return t;
}
