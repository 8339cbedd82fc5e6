// JPEG pictures: the decoder layer writes opaque 4-byte pixels straight
// into the picture's rows, in its channel order and row direction.
#include "media/pictures/TPictureJPG.h"

#include "media/pictures/TPictureIO.h"
#include "media/pictures/platform/JpegDecoder.h"

bool TPictureJPG::ReadHeader(TFile& file, int& width, int& height) { return JpegReadHeader(file, width, height); }

bool TPictureJPG::Decode(TFile& file, TPictureIO& picture) {
  if (picture.GetPixels() == nullptr || picture.GetBytesPerPixel() != 4) return false;
  TJpegOutput output;
  output.pixels = picture.GetPixels();
  output.width = picture.GetPixelWidth();
  output.height = picture.GetPixelHeight();
  output.stride = picture.GetStride();
  output.bgrOrder = !picture.IsRgbOrder();
  output.bottomUp = picture.IsBottomUp();
  bool damaged = false;
  output.damaged = &damaged;
  if (!JpegDecode(file, output)) return false;
  if (damaged) MarkCutShort();
  return true;
}
