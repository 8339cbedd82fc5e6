// ZSoft PCX pictures: paletted (one plane, the 256-colour table at the end
// of the file) and three-plane 24-bit, run-length encoded.
#pragma once

#include <cstdint>

#include "media/pictures/PictureFileReader.h"
#include "media/pictures/TPictureFormat.h"

class TPicturePCX : public TPictureFormat {
 public:
  TPicturePCX() : TPictureFormat(kPictureKindPcx) {}

  bool ReadHeader(TFile& file, int& width, int& height) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override { return true; }

 private:
  bool DecodePaletted(TPictureIO& picture, int width, int height);
  bool DecodePlanes(TPictureIO& picture, int width, int height);
  // Said once per decoder.
  void RemarkRunPastRow();

  uint8_t m_palette[256][4] = {};
  bool m_paletted = false;
  uint8_t m_header[128] = {};
  int m_bytesPerLine = 0;
  bool m_runPastRow = false;
  TPictureFileReader m_reader;
};
