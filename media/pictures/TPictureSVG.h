// SVG pictures, parsed by librsvg and drawn with cairo at the picture's
// scale, so one file serves at several sizes. The size is the SVG's size in
// pixels at 96 DPI (else its view box), rounded up.
#pragma once

#include <cstdint>

#include "media/pictures/TPictureFormat.h"

typedef struct _RsvgHandle RsvgHandle;

class TPictureSVG : public TPictureFormat {
 public:
  TPictureSVG() : TPictureFormat(kPictureKindSvg) {}
  ~TPictureSVG() override;

  bool ReadHeader(TFile& file, int& width, int& height) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override;

 private:
  // What the drawing leaves out of the text: files it names elsewhere, blurs
  // wider than the picture.
  void RemarkLeftOutParts();

  RsvgHandle* m_image = nullptr;
  char* m_text = nullptr;  // the file's bytes, zero-terminated (malloc)
  int32_t m_length = 0;
  double m_width = 0;   // in pixels, before rounding
  double m_height = 0;
};
