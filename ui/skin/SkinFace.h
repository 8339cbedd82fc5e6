// Skin faces: the named drawable pieces of the skin description ("skin.xml")
// - a flat colour or a two-colour gradient with an outline and edge lines,
// or a region of a sprite picture stretched whole or as a nine-part grid.
// The skin owns them in load order. They draw in screen pixels, without the
// UI scale. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/RenderTypes.h"
#include "ui/skin/SkinStyle.h"

class TPictureIO;

// GetColor of a face with no representative colour.
inline constexpr uint32_t kNoFaceColor = 0xFFFFFFFF;

class SkinFace {
 public:
  explicit SkinFace(std::string name) : m_name(std::move(name)) {}
  virtual ~SkinFace() = default;
  SkinFace(const SkinFace&) = delete;
  SkinFace& operator=(const SkinFace&) = delete;

  // At a point with the face's own size.
  virtual void DrawAt(const TPointF& point) = 0;
  // Filling a rectangle {x, y, w, h}.
  virtual void Draw(const TRectF& rect) = 0;
  // The face's representative colour, kNoFaceColor without one.
  virtual uint32_t GetColor() const = 0;

  const std::string& GetName() const { return m_name; }

 private:
  std::string m_name;
};

class SkinFaceGradient : public SkinFace {
 public:
  explicit SkinFaceGradient(std::string name) : SkinFace(std::move(name)) {}

  void DrawAt(const TPointF&) override {}
  // In order, each when its flag is set: the gradient of the first two
  // stops, the flat colour, the outline, the top line, the bottom line.
  void Draw(const TRectF& rect) override;
  // The first stop's colour of a gradient, else the flat colour.
  uint32_t GetColor() const override;

  uint32_t color = 0;
  std::vector<GradientStop> stops;  // as written, positions 0
  uint32_t outline_color = 0;
  uint32_t topline_color = 0;
  uint32_t bottomline_color = 0;
  bool has_gradient = false;
  bool has_solid = false;
  bool has_outline = false;
  bool has_topline = false;
  bool has_bottomline = false;
};

class SkinFaceSprite : public SkinFace {
 public:
  explicit SkinFaceSprite(std::string name);
  ~SkinFaceSprite() override;

  // The source region unscaled at the point.
  void DrawAt(const TPointF& point) override;
  // Nine parts around the inner rectangle, or the whole region stretched
  // when the inner rectangle has no width.
  void Draw(const TRectF& rect) override;
  uint32_t GetColor() const override { return kNoFaceColor; }

  uint32_t color = 0xFFFFFF;  // the picture's colour multiplier
  TRectF source;              // the region of the picture, in picture pixels
  // The stretchable middle, relative to the region; a negative width (and
  // its height) counts from the region's right (bottom) edge, turned into
  // the plain form at the first draw.
  TRectF inner;
  std::string file;  // the sprite picture's path

 private:
  // The picture at the first draw (a failed load is not retried); its
  // texture or null.
  TRenderTexture* Texture();

  std::unique_ptr<TPictureIO> m_picture;
};
