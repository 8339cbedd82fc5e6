// Shared body of the picture decoders' fuzz targets: the input becomes a
// picture file with the decoder's extension in a private folder, and a
// picture decodes it (mode 2), which must end in a result, never a crash.
// File and folder go after each input (FuzzInputFile.h).
#pragma once

#include <string>

#include "FuzzInputFile.h"
#include "base/Log.h"
#include "media/pictures/TPictureIO.h"

inline int FuzzPictureFile(const uint8_t* data, size_t size, const char* extension) {
  static TFuzzInputFolder folder("corv-fuzz-picture", std::string("input.") + extension);
  static const bool quiet = (SetLogLevel(-1), true);
  (void)quiet;
  const TFuzzInputFile input(folder, data, size);
  if (input.Path().empty()) return 0;
  TPictureIO picture;
  picture.LoadFile(Utf8StdStringToWString(input.Path()), TPictureLoadMode::kDecodeOnly);
  return 0;
}
