// JPEG pictures, read through the JPEG decoder layer (libjpeg-turbo).
#pragma once

#include "media/pictures/TPictureFormat.h"

class TPictureJPG : public TPictureFormat {
 public:
  TPictureJPG() : TPictureFormat(kPictureKindJpeg) {}

  bool ReadHeader(TFile& file, int& width, int& height) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override { return true; }
};
