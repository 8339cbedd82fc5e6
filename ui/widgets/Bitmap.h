// Bitmap ("bitmap"): a picture file shown as a clickable icon. It sizes
// itself to the picture (a PNG times the UI scale, an SVG as rasterised at
// the UI scale), shows its disabled picture while disabled, or else the main
// one in grey (the built-in "textured_grayscale.bin") at half the opacity,
// and calls its click handlers on a left click or on the space key's
// release. PictureList draws the pictures of a list at given places.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/WidgetBasics.h"

class TPictureIO;
class TShader;

class Bitmap : public CssSkinnedObject, public Component, public TooltipHolder {
 public:
  // No pictures, size 0.
  Bitmap();
  Bitmap(const std::string& utf8Path, const std::string& utf8DisabledPath);
  ~Bitmap() override;

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // The picture's size with the paddings, as best and minimum size (also
  // for a bitmap whose size was fixed).
  void CalculateMinSize() override;

  // Replaces both pictures and loads the main one; one that cannot be
  // loaded is logged once ("couldn't load %s") and gives size 0. An empty
  // disabled path means none.
  void SetPictures(const std::string& utf8Path, const std::string& utf8DisabledPath);
  void SetSelected(bool selected) { m_selected = selected; }
  bool IsSelected() const { return m_selected; }
  int GetPictureWidth() const { return int(m_pictureWidth); }
  int GetPictureHeight() const { return int(m_pictureHeight); }

  TWidgetActions& Actions() { return m_actions; }

 private:
  // The picture's box: at the paddings, or centred in the style's size for
  // an SVG file.
  TRectF Destination() const;

  TWidgetActions m_actions;
  std::string m_path;
  std::unique_ptr<TPictureIO> m_picture;
  std::unique_ptr<TPictureIO> m_disabledPicture;
  float m_pictureWidth = 0;
  float m_pictureHeight = 0;
  bool m_selected = false;
};

// The grey textured shader of disabled pictures, made on first use and
// kept until the renderer goes; null without a device.
TShader* GrayscaleShader();

// Pictures of a list, each drawn at its size times the UI scale.
class PictureList {
 public:
  PictureList();
  ~PictureList();
  PictureList(const PictureList&) = delete;
  PictureList& operator=(const PictureList&) = delete;

  void AddPicture(const std::string& utf8Path);
  // Nothing for an index outside the list or a picture that does not load.
  void DrawPicture(size_t index, float x, float y);
  size_t Count() const { return m_pictures.size(); }

 private:
  std::vector<std::unique_ptr<TPictureIO>> m_pictures;
};
