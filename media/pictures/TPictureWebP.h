// WebP pictures on libwebp: the header from the first 30 bytes ("VP8X" and
// "VP8 ") or from libwebp's feature query over the whole file, decoding to
// RGBA, the same from memory, and a lossy writer for savegame snapshots.
// Entries stored with the container's PNG-header flag have two header words
// scrambled, which the reader undoes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/pictures/TPictureFormat.h"

class TPictureWebP : public TPictureFormat {
 public:
  // Either side of an extended ("VP8X") header at or above this is refused.
  static constexpr int32_t kMaxExtendedSide = 20000;

  TPictureWebP() : TPictureFormat(kPictureKindWebp) {}
  ~TPictureWebP() override;

  bool ReadHeader(TFile& file, int& width, int& height) override;
  // The data stays the caller's and must live until DecodeFromMemory.
  bool ReadHeaderFromMemory(const void* data, size_t size, int& width, int& height) override;
  bool DecodeFromMemory(TPictureIO& picture) override;
  bool Decode(TFile& file, TPictureIO& picture) override;
  bool Release() override;
  bool Save(const WString& path, TPictureIO& picture, int width, int height, int bytesPerPixel,
            bool alpha) override;

 private:
  bool ReadWholeFile(TFile& file);
  void Unscramble(TFile& file, uint8_t* bytes, size_t count) const;
  void LogRejected(TFile& file, int status) const;
  bool DecodeInto(const uint8_t* data, size_t size, TPictureIO& picture);

  int32_t m_dataSize = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint8_t* m_data = nullptr;  // the whole file, owned (malloc)
  const uint8_t* m_memoryData = nullptr;  // the caller's, for the memory operations
  size_t m_memorySize = 0;
};
