// DXT5 (BC3) compression of texture pixels on the graphics card: the pixels
// go into a scratch texture, one pixel per 4 x 4 block is drawn into an
// integer render target by a GLSL program that computes the whole 16-byte
// block, and the blocks are read back and uploaded into the destination.
// The renderer's texture creation calls it for every tile when texture
// compression is on. Main thread, under g_renderLock.
#pragma once

#include <cstdint>

class TRenderer;
class TTexture;

// The largest side the scratch texture takes (2048 blocks).
constexpr int kMaxCompressedSide = 8192;

// pixels: width x height RGBA bytes, rows from the top; both sides multiples
// of 4, at most kMaxCompressedSide (other sizes are refused with an error
// line). Without a destination the program runs but nothing is read back.
// Changes the bound shader, texture unit 0, viewport and vertex layout, and
// binds the render target that was bound before (the screen when none was).
void CompressTextureDXT5OnGpu(TRenderer& renderer, const uint8_t* pixels, int width, int height,
                              TTexture* destination);
// Deletes the program, target and scratch texture kept between calls (the
// renderer does so before it deletes the device).
void ReleaseDXT5Compressor();
