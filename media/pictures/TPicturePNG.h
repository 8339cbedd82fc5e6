// PNG pictures on libpng: reading from a picture file (undoing the two
// scrambled header words of entries stored with the container's PNG-header
// flag) or from memory, and writing: a palette picture when an opaque
// picture has fewer than 256 colours, else RGB or RGBA.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>

#include "media/pictures/PictureFileReader.h"
#include "media/pictures/TPictureFormat.h"

class TPicturePNG : public TPictureFormat {
 public:
  TPicturePNG() : TPictureFormat(kPictureKindPng) {}
  ~TPicturePNG() override;

  bool ReadHeader(TFile& file, int& width, int& height) override;
  bool ReadHeaderFromMemory(const void* data, size_t size, int& width, int& height) override;
  bool DecodeFromMemory(TPictureIO& picture) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override;
  bool Save(const WString& path, TPictureIO& picture, int width, int height, int bytesPerPixel,
            bool alpha) override;

  // libpng's read callbacks (public for the C callbacks only).
  void ReadFromFile(png_bytep out, size_t count);
  void ReadFromMemory(png_bytep out, size_t count);
  // libpng's message about the file being read: the reason of a failure
  // (error), or something left out of it.
  void OnLibpngMessage(const char* message, bool error);

 private:
  bool StartRead(bool fromFile, int& width, int& height);
  bool ReadInfo(int& width, int& height);
  bool DecodeRows(TPictureIO& picture, bool memoryRules);
  void FreeRows();

  TPictureFileReader m_stream;
  bool m_scrambled = false;
  int64_t m_position = 0;
  uint8_t m_key[16] = {};
  bool m_hasKey = false;
  const uint8_t* m_memoryData = nullptr;
  size_t m_memorySize = 0;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  int m_bitDepth = 0;
  int m_colourType = 0;
  int m_interlaceType = 0;
  bool m_rgbaRows = false;
  bool m_paletted = false;  // rows of palette indexes, looked up by DecodeRows
  int m_paletteSize = 0;
  png_color m_palette[256] = {};
  int m_transparencySize = 0;
  uint8_t m_transparency[256] = {};
  png_uint_32 m_width = 0;
  png_uint_32 m_height = 0;
  int m_passes = 1;
  png_bytep* m_rows = nullptr;   // malloc; row pointers for one decode
  png_bytep m_image = nullptr;   // malloc; a whole image for the per-pixel path
};

// The texts of a saved PNG's Author and Description chunks.
constexpr const char* kPngAuthorText = "Corvantine Studio";
constexpr const char* kPngDescriptionText = "Made with the Corvantine engine";
