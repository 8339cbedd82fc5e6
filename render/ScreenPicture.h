// What the renderer needs of a picture that shows pixels it reads from the
// screen (the screenshot that savegames store, and the pictures of
// screenshot commands). The picture code implements it and installs the
// factory that makes the renderer's own screenshot picture, so the renderer
// works on pictures without depending on the code that saves them.
#pragma once

#include <cstdint>

struct TMemoryBlock;

class TScreenPicture {
 public:
  virtual ~TScreenPicture() = default;
  // Shows width x height pixels of 3 bytes (red, green, blue), rows bottom
  // first, that lie in `block`; the picture never frees them.
  virtual void ShowBlockPixels(uint8_t* pixels, int width, int height, TMemoryBlock* block) = 0;
  // When the picture shows pixels of `block`, it takes a copy of its own and
  // leaves the block (which is about to be freed or overwritten).
  virtual void LeaveBlock(const TMemoryBlock* block) = 0;
  // Back to an empty picture (texture dropped, own pixels freed).
  virtual void Unload() = 0;
};

using TScreenPictureFactory = TScreenPicture* (*)();
// The picture code installs its pictures before the renderer exists; without
// a factory the renderer keeps no screenshot picture.
void SetScreenPictureFactory(TScreenPictureFactory factory);
TScreenPictureFactory GetScreenPictureFactory();
