// GIF pictures: the first image of the file, LZW-decoded, through the
// global or the image's local colour table. Transparency is not used:
// every pixel is opaque.
#pragma once

#include <cstdint>

#include "media/pictures/PictureFileReader.h"
#include "media/pictures/TPictureFormat.h"

class TPictureGIF : public TPictureFormat {
 public:
  TPictureGIF() : TPictureFormat(kPictureKindGif) {}

  bool ReadHeader(TFile& file, int& width, int& height) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override { return true; }

 private:
  bool ReadColourTable(int entries);
  bool SkipExtension();
  // The next code, least significant bit first across sub-blocks; false
  // when the data has run out.
  bool ReadCode(int& code);
  bool FetchByte();

  int32_t m_height = 0;
  int32_t m_width = 0;
  bool m_interlaced = false;
  int32_t m_codeSize = 0;
  int32_t m_clearCode = 0;
  int32_t m_endCode = 0;
  int32_t m_firstFree = 0;
  int32_t m_limit = 0;
  int32_t m_nextCode = 0;
  int32_t m_blockLeft = 0;
  int32_t m_bitsLeft = 0;
  uint8_t m_currentByte = 0;
  uint8_t m_block[256] = {};
  int32_t m_blockPosition = 0;
  uint8_t m_minCodeSize = 0;
  int32_t m_palette[256] = {};
  TPictureFileReader m_reader;
};
