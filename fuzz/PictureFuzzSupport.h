// Shared body of the picture decoders' fuzz targets: the input becomes a
// picture file with the decoder's extension in a private folder, and a
// picture decodes it (mode 2), which must end in a result, never a crash.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "media/pictures/TPictureIO.h"

inline int FuzzPictureFile(const uint8_t* data, size_t size, const char* extension) {
  static std::string path;
  if (path.empty()) {
    SetLogLevel(-1);
    char folder[] = "/tmp/corv-fuzz-picture-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    path = std::string(folder) + "/input." + extension;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  TPictureIO picture;
  picture.LoadFile(Utf8StdStringToWString(path), TPictureLoadMode::kDecodeOnly);
  return 0;
}
