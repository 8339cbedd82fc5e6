// The PNG picture decoder on hostile files (chosen by the ".png" extension
// when the first bytes name no other format).
#include "PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPictureFile(data, size, "png");
}
