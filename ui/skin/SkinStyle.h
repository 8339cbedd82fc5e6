// One resolved style record of a skinned widget (SkinStyle): what the sheet's
// declarations set, applied in order, and its drawing as renderer calls
// (background colour or gradient, picture plain, repeated or as a nine-part
// grid, borders); the 200 ms transitions of one of its fields; and the
// texture drawing the skin's faces share. Colours are 0x00BBGGRR with an
// alpha byte on top, kUnsetColor for none. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/RenderTypes.h"
#include "ui/skin/CssStyleSheet.h"

class TPictureIO;
class TRenderTexture;

// The colour value that marks "unset" throughout the toolkit.
inline constexpr uint32_t kUnsetColor = 0xFEFEFEFC;

// A position of a record that no declaration gave.
inline constexpr int32_t kUnsetPosition = -90000;
// A width or height that no declaration gave.
inline constexpr int32_t kUnsetLength = -1;
// A font size that no declaration gave.
inline constexpr double kUnsetFontSize = -1.0;

// The field kinds of transitions besides the colour properties (4 to 8 and
// 27) and opacity (30): the gradient, and the bottom border's width (which
// no sheet property is called).
inline constexpr uint32_t kTransitionGradient = 1;
inline constexpr uint32_t kTransitionBorderBottomWidth = 35;

// The drawing alpha of a colour's top byte: byte / 256 (0xFF gives
// 0.99609375).
float ColorAlpha(uint32_t color);

struct GradientStop {
  uint32_t color = 0;
  float position = 0;
  bool operator==(const GradientStop&) const = default;
};

// Whether a record's width and height declarations are multiplied by the UI
// scale once more (the glyph records are).
enum class TStyleSizes { AsGiven, Scaled };

// A rectangle of doubles, for the drawing forms that compute in doubles.
struct TRectD {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct SkinStyle {
  std::string font_family;  // kept by Reset
  double font_size = kUnsetFontSize;
  float ninerect[4] = {0, 0, 0, 0};  // left, top, right, bottom insets in picture pixels; kept by Reset
  std::string background_image;      // picture path
  bool background_repeat = false;
  std::unique_ptr<TPictureIO> picture;  // loaded from background_image at the first draw
  std::vector<GradientStop> gradient;   // empty or two stops
  uint32_t border_left_color = kUnsetColor;
  uint32_t border_right_color = kUnsetColor;
  uint32_t border_bottom_color = kUnsetColor;
  uint32_t border_top_color = kUnsetColor;
  int32_t left = kUnsetPosition;
  int32_t right = kUnsetPosition;
  int32_t bottom = kUnsetPosition;
  int32_t top = kUnsetPosition;
  float border_left_width = 0;
  float border_right_width = 0;
  float border_bottom_width = 0;
  float border_top_width = 0;
  uint32_t background_color = kUnsetColor;
  uint32_t color = kUnsetColor;  // stored without alpha
  uint32_t text_background_color = kUnsetColor;
  float opacity = 1.0f;
  int32_t width = kUnsetLength;
  int32_t height = kUnsetLength;

  SkinStyle();
  ~SkinStyle();
  SkinStyle(SkinStyle&&) noexcept;
  SkinStyle& operator=(SkinStyle&&) noexcept;
  SkinStyle(const SkinStyle&) = delete;
  SkinStyle& operator=(const SkinStyle&) = delete;

  // For comparing the look before and after a state change: the gradient
  // and every field from border_left_color to height; no texts, insets or
  // picture.
  static SkinStyle Snapshot(const SkinStyle& from);

  // Every field back to "not given" except font_family and ninerect; the
  // picture is deleted.
  void Reset();
  // The declarations in order, a later one of a kind over an earlier one.
  void ApplyDeclarations(const std::vector<const CssDeclaration*>& list, TStyleSizes sizes);
  // A box placed inside a rectangle by right, top, bottom, left, width and
  // height (the set ones), with width and height as stored.
  TRectF PlaceRect(const TRectF& in) const;
  // Background, picture and borders into the rectangle (screen pixels).
  void Draw(const TRectF& rect);
  // The same in doubles; the bottom border is always a line.
  void Draw(const TRectD& rect);

  bool HasPosition() const {
    return left != kUnsetPosition || right != kUnsetPosition || top != kUnsetPosition || bottom != kUnsetPosition;
  }
};

// One 200 ms change of one field of a widget's style.
struct StyleTransition {
  int32_t elapsed = 0;  // milliseconds since it began
  float from_value = 0;  // opacity, bottom border width
  float to_value = 0;
  uint32_t from_color = 0;
  uint32_t to_color = 0;
  std::vector<GradientStop> from_stops;
  std::vector<GradientStop> to_stops;
  uint32_t kind = 0;  // kTransitionGradient, a colour property, kCssOpacity or kTransitionBorderBottomWidth
  // The colour's new value is unset: at the end the field becomes unset
  // again (a faded line or text colour must not stay, lines and text draw
  // without the colour's alpha).
  bool to_unset = false;

  // A colour that is added or removed fades from or to itself without alpha.
  static StyleTransition Colour(uint32_t from, uint32_t to, uint32_t kind);
  static StyleTransition Value(float from, float to, uint32_t kind);
  static StyleTransition Gradient(std::vector<GradientStop> from, std::vector<GradientStop> to);
};

// --- texture drawing of the skin (faces and records) ---
// A texture's source rectangle into a destination, identity transform, the
// colour's low 24 bits as the multiplier; nothing without a renderer.
void DrawSkinTexture(TRenderTexture* texture, const TRect& source, const TRectF& destination, float alpha,
                     uint32_t color);
// Nine parts row by row from the top, each left to right: column and row
// boundaries (four each, the last the end) in the source and destination.
void DrawNineParts(TRenderTexture* texture, const int32_t sourceColumns[4], const int32_t sourceRows[4],
                   const int32_t destinationColumns[4], const int32_t destinationRows[4], float alpha,
                   uint32_t color);
