// What the renderer needs of a picture: one that shows pixels it reads from
// the screen (the screenshot that savegames store, and the pictures of
// screenshot commands), the atlas a particle system draws from, and the
// pixels an image emitter places particles on. The picture code implements
// it and installs the factory, so the renderer works on pictures without
// depending on the code that decodes and saves them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"

struct TMemoryBlock;
class TRenderTexture;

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
  // The picture's renderer texture; null while it has none.
  virtual TRenderTexture* GetRenderTexture() const = 0;
  // Decodes the file at path (the engine's path form) without making a
  // texture, gives its pixels as straight (not premultiplied) RGBA bytes,
  // rows from the top, and unloads again. False (rgba untouched) when it
  // cannot be decoded.
  virtual bool DecodeRgba(const WString& path, std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

using TScreenPictureFactory = TScreenPicture* (*)();
// The picture code installs its pictures before the renderer exists; without
// a factory the renderer keeps no screenshot picture, particle systems have
// no atlas and image emitters load nothing.
void SetScreenPictureFactory(TScreenPictureFactory factory);
TScreenPictureFactory GetScreenPictureFactory();
