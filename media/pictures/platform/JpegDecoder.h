// The JPEG decoder layer over libjpeg-turbo: the header's size and a decode
// to 4-byte pixels (RGBA or BGRA, rows in either direction), from an open
// picture file or from memory. libjpeg's fatal errors end in a failed result,
// never the process; CMYK pictures are refused with a log line; a read that
// stops short of the file's end fails, while the end itself gets the end
// marker libjpeg expects.
#pragma once

#include <cstddef>
#include <cstdint>

class TFile;

struct TJpegOutput {
  uint8_t* pixels = nullptr;
  int width = 0;   // must equal the picture's width
  int height = 0;  // must equal the picture's height
  int stride = 0;  // bytes per row, at least width x 4
  bool bgrOrder = false;
  bool bottomUp = false;
  // Set, when given, to whether libjpeg warned during the decode (a file cut
  // short or damaged data; it fills what it could not read).
  bool* damaged = nullptr;
};

bool JpegReadHeader(TFile& file, int& width, int& height);
bool JpegDecode(TFile& file, const TJpegOutput& output);
bool JpegReadHeaderFromMemory(const void* data, size_t size, int& width, int& height);
bool JpegDecodeFromMemory(const void* data, size_t size, const TJpegOutput& output);
