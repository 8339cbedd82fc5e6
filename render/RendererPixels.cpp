// Pixels between the GPU and the rest of the engine outside ordinary
// texture drawing: screenshots read back from the window into pictures,
// movie frames (planar YUV converted on the GPU, or packed RGB) drawn
// letterboxed, and vector pictures upscaled on the GPU onto pages of their
// own.
//
// [SECTION] Screenshots
// [SECTION] Video frames
// [SECTION] Scaled pictures
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "graphicslib/Shader.h"
#include "render/ScreenPicture.h"
#include "render/TRenderer.h"

namespace {

// Moves pixels between memory, the window and offscreen targets for screenshots, movie frames and
// upscaled pictures. Screenshots are read into one of two renderer-owned blocks that a picture
// then shows. A movie frame is either converted from YUV into the frame's own target or uploaded
// as RGB, and DrawVideoFrame puts the result on screen. Scaled pictures are queued as copies and
// later pass through two offscreen draws to become texture pages. Code that switches the render
// target notes the bound one first and restores it at the end.
TMatrix4 Ortho(float left, float right, float bottom, float top) {
  TMatrix4 m;
  MakeOrthoMatrix(left, right, bottom, top, m);
  return m;
}

// The quad {x, y, s, t} of a conversion pass: t runs 1 to 0 from the top
// edge down, the other way on a device whose targets are top-down.
void DrawConversionQuad(TRenderer& renderer, TShader* shader, const char* texcoordName, float width, float height) {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  const float t0 = device->m_upsideDown ? 0.0f : 1.0f;
  const float t1 = device->m_upsideDown ? 1.0f : 0.0f;
  // Positions run from 0 to width and height with the first row at y 0, and s runs from 0 to 1.
  // The corner order matches the renderer's single-quad index buffer.
  const float v[16] = {0, 0, 0, t0, width, 0, 1, t0, width, height, 1, t1, 0, height, 0, t1};
  renderer.NextVertexBuffer()->Upload(int(sizeof(v)), v);
  TVertexAttrib position{shader->GetAttribLocation("position"), 0, 16, 2, kAttribFloat, true};
  TVertexAttrib texcoord{shader->GetAttribLocation(texcoordName), 8, 16, 2, kAttribFloat, true};
  device->SetVertexAttribs(&position, &texcoord);
  renderer.GetQuadIndexBuffer()->Bind();
  device->DrawIndexedTriangles(0, 6);
}

// A null target stands for the window, matching the null that GetCurrentFramebuffer gave when the
// caller noted what was bound.
void RestoreTarget(TFramebuffer* target) {
  if (target != nullptr) {
    target->BindAsTarget();
  } else {
    gGraphicsSubSystem->BindScreen();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Screenshots
// ---------------------------------------------------------------------------

uint8_t* TRenderer::ReadScreen(int& width, int& height, bool ownBlock) {
  // Block 0 backs the renderer's own screenshot and block 1 serves other pictures, so taking one
  // does not overwrite the other. The returned pointer is the block's memory: the caller must not
  // free it, and the next read into that block replaces its contents.
  TMemoryBlock& block = m_screenshotBlocks[ownBlock ? 0 : 1];
  if (block.data == nullptr || !m_initialised) return nullptr;
  const TTarget& target = Current();
  const TRect& v = target.viewport;
  // Three bytes a pixel, computed in 64 bits so that a large viewport cannot overflow: 1920 x 1080
  // needs 6220800 bytes. If the block is too small nothing is read, and width and height stay
  // unset.
  if (int64_t(v.width) * v.height * 3 > block.size) return nullptr;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  TFramebuffer* bound = device->GetCurrentFramebuffer();
  // The read has to come from the window, so a bound framebuffer is put aside here and bound again
  // after it.
  if (bound != nullptr) device->BindScreen();
  // The device counts rows from the bottom of the window.
  device->ReadPixels(v.x, target.surfaceSize.y - v.y - v.height, v.width, v.height, block.data);
  if (bound != nullptr) bound->BindAsTarget();
  width = v.width;
  height = v.height;
  return block.data;
}

// A screenshot marked as kept is replaced only by another call with keep set; a call without it
// returns and leaves the picture alone. Otherwise the old picture is unloaded before its block is
// overwritten.
void TRenderer::TakeScreenshot(bool keep) {
  if (!m_keepScreenshot) {
    if (m_screenshotPicture != nullptr) m_screenshotPicture->Unload();
  } else if (!keep) {
    return;
  }
  int width = 0;
  int height = 0;
  if (uint8_t* pixels = ReadScreen(width, height, true)) {
    if (m_screenshotPicture != nullptr) {
      m_screenshotPicture->Unload();
      m_screenshotPicture->ShowBlockPixels(pixels, width, height, &m_screenshotBlocks[0]);
    }
  }
  if (keep) m_keepScreenshot = true;
}

void TRenderer::FreeScreenshot(bool force) {
  // A kept screenshot survives an ordinary call. Force unloads it and also clears the mark, so the
  // next TakeScreenshot is free to replace it.
  if ((!m_keepScreenshot || force) && m_screenshotPicture != nullptr) m_screenshotPicture->Unload();
  if (force) m_keepScreenshot = false;
}

bool TRenderer::ScreenshotToPicture(TScreenPicture& picture) {
  int width = 0;
  int height = 0;
  uint8_t* pixels = ReadScreen(width, height, false);
  if (pixels == nullptr) return false;
  picture.ShowBlockPixels(pixels, width, height, &m_screenshotBlocks[1]);
  // The caller's picture may outlive the block's next reallocation: it
  // keeps a copy of its own.
  picture.LeaveBlock(&m_screenshotBlocks[1]);
  return true;
}

void TRenderer::FreeScreenshotBuffers() {
  for (TMemoryBlock& block : m_screenshotBlocks) {
    // The picture has to let go of the block before the memory is freed, or it would go on
    // pointing at it. Resetting the block afterwards makes ReadScreen return null until a new one
    // is allocated.
    if (m_screenshotPicture != nullptr && block.data != nullptr) m_screenshotPicture->LeaveBlock(&block);
    std::free(block.data);
    block = TMemoryBlock();
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Video frames
// ---------------------------------------------------------------------------

namespace {

// The video letterboxed into the render area.
void FitVideo(float videoWidth, float videoHeight, float renderWidth, float renderHeight, TVideoFrame& frame) {
  // Tries the full render width first. A 1920 x 1080 video in 800 x 600 becomes 450 high, leaving
  // bars of 75 above and below.
  const float fittedHeight = renderWidth / videoWidth * videoHeight;
  if (renderHeight >= fittedHeight) {
    frame.left = 0;
    frame.right = renderWidth;
    frame.top = (renderHeight - fittedHeight) * 0.5f;
    frame.bottom = renderHeight - frame.top;
  } else {
    // Here the height is the limit. A 640 x 480 video in 1280 x 720 becomes 960 wide, so left is
    // 160 and right 1120. The divisions need a video size above zero, which the callers check.
    frame.left = (renderWidth - renderHeight / videoHeight * videoWidth) * 0.5f;
    frame.top = 0;
    frame.right = renderWidth - frame.left;
    frame.bottom = renderHeight;
  }
}

// A plane of samples (rows of `rowBytes`) copied into rows of texels of
// four samples, zero-padded to the texture's width.
void StagePlane(const uint8_t* plane, int rowBytes, int rows, int texels, std::vector<uint8_t>& staging) {
  // The row stride is that of the texture, not of the plane: 10 samples in 3 texels fill 12 bytes,
  // the last two zero. rowBytes must not exceed the stride, or a row would run into the next one.
  const size_t stride = size_t(texels) * 4;
  staging.assign(stride * size_t(std::max(rows, 0)), 0);
  for (int y = 0; y < rows; ++y) std::memcpy(staging.data() + size_t(y) * stride, plane + size_t(y) * size_t(rowBytes), size_t(rowBytes));
}

}  // namespace

// Works out the placement only; textures and target are created when the first picture arrives. An
// invalid size still gives a frame, which the caller frees with DestroyVideoFrame.
TVideoFrame* TRenderer::CreateVideoFrame(int width, int height, bool fit) {
  auto* frame = new TVideoFrame();
  frame->width = width;
  frame->height = height;
  if (width <= 0 || height <= 0) return frame;
  const int rw = GetRenderWidth();
  const int rh = GetRenderHeight();
  if (fit) {
    FitVideo(float(width), float(height), float(rw), float(rh), *frame);
  } else {
    // Integer halves keep an unscaled video on whole pixels. A width of 641 in a render width of
    // 1280 starts at 640 - 320 = 320.
    frame->left = float(rw / 2 - width / 2);
    frame->right = frame->left + float(width);
    frame->top = float(rh / 2 - height / 2);
    frame->bottom = frame->top + float(height);
  }
  return frame;
}

void TRenderer::ConvertVideoFrame(TVideoFrame* frame, const uint8_t* yuv) {
  if (frame == nullptr || yuv == nullptr || !m_initialised || frame->width <= 0 || frame->height <= 0) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (m_videoShader == nullptr) {
    m_videoShader = device->CreateShader();
    m_videoShader->LoadFile("yuv.bin");
  }
  TFramebuffer* bound = device->GetCurrentFramebuffer();
  const int w = frame->width;
  const int h = frame->height;
  // Each RGBA texel holds four samples, so the counts are rounded up. For a width of 10, luma
  // takes 3 texels for 10 samples and chroma 2 texels for 5.
  const int lumaTexels = (w + 3) / 4;
  const int chromaTexels = (w + 7) / 8;
  const int chromaWidth = w / 2;
  const int chromaRows = h / 2;
  // Neighbouring samples sit in the channels of one texel, so linear filtering would blend samples
  // that are not next to each other in the picture.
  const TTextureFlags nearest = TTextureFlags::NearestMin | TTextureFlags::NearestMag;
  // The target and planes are made once at the frame's size and reused for later pictures.
  if (frame->target == nullptr) {
    frame->target = device->CreateFramebuffer();
    frame->target->Create(TFramebufferFlags::None, w, h);
    frame->planeY = device->CreateTexture();
    frame->planeY->Create(nearest, 4, lumaTexels, h);
    frame->planeU = device->CreateTexture();
    frame->planeU->Create(nearest, 4, chromaTexels, chromaRows);
    frame->planeV = device->CreateTexture();
    frame->planeV->Create(nearest, 4, chromaTexels, chromaRows);
  }
  frame->target->BindAsTarget();
  m_videoShader->Bind();
  m_videoShader->SetInt("texy", 0);
  m_videoShader->SetInt("texu", 1);
  m_videoShader->SetInt("texv", 2);
  // Planes are copied row by row into texel rows padded to the texture
  // width, so a width not divisible by 8 never reads past a plane.
  const int64_t lumaBytes = int64_t(w) * h;
  // One staging vector serves all three planes, so each plane has to be uploaded before the next
  // one is staged.
  StagePlane(yuv, w, h, lumaTexels, m_videoStaging);
  frame->planeY->UploadAll(m_videoStaging.data());
  // The planes follow each other as Y, U, V. At 640 x 480, U starts at byte 307200 and V at 307200
  // + 76800 = 384000.
  StagePlane(yuv + lumaBytes, chromaWidth, chromaRows, chromaTexels, m_videoStaging);
  frame->planeU->UploadAll(m_videoStaging.data());
  StagePlane(yuv + lumaBytes + lumaBytes / 4, chromaWidth, chromaRows, chromaTexels, m_videoStaging);
  frame->planeV->UploadAll(m_videoStaging.data());
  frame->planeY->Bind(0);
  frame->planeU->Bind(1);
  frame->planeV->Bind(2);
  m_videoShader->SetVec2("size", float(w), float(h));
  m_videoShader->SetVec2("uvSize", float(chromaWidth), float(chromaRows));
  m_videoShader->SetMat4("mvp_mat", Ortho(0, float(w), float(h), 0));
  DrawConversionQuad(*this, m_videoShader, "texcoord", float(w), float(h));
  device->UnbindTexture(0);
  device->UnbindTexture(1);
  device->UnbindTexture(2);
  RestoreTarget(bound);
}

void TRenderer::DrawVideoFrame(TVideoFrame* frame, const uint8_t* rgb, float x, float y, float width, float height,
                               uint32_t colour) {
  if (frame == nullptr || !m_initialised) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // An x of -1 asks for the frame's own position and replaces y as well. For the size, a width of
  // -1 means the video's natural size and -2 the frame's stored right and bottom edges; height is
  // then ignored.
  if (x == -1) {
    x = frame->left;
    y = frame->top;
  }
  float right = 0;
  float bottom = 0;
  if (width == -1) {
    right = x + float(frame->width);
    bottom = y + float(frame->height);
  } else if (width == -2) {
    right = frame->right;
    bottom = frame->bottom;
  } else {
    right = x + width;
    bottom = y + height;
  }
  // A null rgb draws the last picture again. New pixels are expanded from three to four bytes with
  // an opaque alpha before the upload.
  if (rgb != nullptr && frame->width > 0 && frame->height > 0) {
    if (frame->rgbTexture == nullptr) {
      frame->rgbTexture = device->CreateTexture();
      frame->rgbTexture->Create(TTextureFlags::None, 4, frame->width, frame->height);
    }
    const size_t count = size_t(frame->width) * size_t(frame->height);
    m_videoStaging.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      m_videoStaging[i * 4] = rgb[i * 3];
      m_videoStaging[i * 4 + 1] = rgb[i * 3 + 1];
      m_videoStaging[i * 4 + 2] = rgb[i * 3 + 2];
      m_videoStaging[i * 4 + 3] = 255;
    }
    frame->rgbTexture->UploadAll(m_videoStaging.data());
  }
  // An RGB texture takes precedence over a converted YUV target. A frame with neither has nothing
  // to show yet and is left undrawn.
  if (frame->rgbTexture != nullptr) {
    frame->rgbTexture->Bind(0);
  } else if (frame->target != nullptr) {
    frame->target->BindTexture(0);
  } else {
    return;
  }
  if (frame->width > 0 && frame->height > 0) {
    FitVideo(float(frame->width), float(frame->height), float(GetRenderWidth()), float(GetRenderHeight()), *frame);
  }
  TShader* shader = m_shaders[size_t(TRendererShader::Textured)];
  // The top byte is the opacity, and the colour is multiplied by it because the textured program
  // works with premultiplied colours.
  const float a = float(colour >> 24) / 255.0f;
  shader->Bind();
  shader->SetVec4("color", float(colour & 0xFF) / 255.0f * a, float((colour >> 8) & 0xFF) / 255.0f * a,
                  float((colour >> 16) & 0xFF) / 255.0f * a, a);
  shader->SetInt("texel", 0);
  shader->SetMat4("mvp_mat", m_projection);
  const float v[16] = {x,     y,      0, 0,           right, y,      frame->maxU, 0,
                       right, bottom, frame->maxU, frame->maxV, x,     bottom, 0,           frame->maxV};
  NextVertexBuffer()->Upload(int(sizeof(v)), v);
  BindTexturedLayout(shader);
  m_quadIndexBuffer->Bind();
  device->DrawIndexedTriangles(0, 6);
}

void TRenderer::DestroyVideoFrame(TVideoFrame* frame) {
  if (frame == nullptr) return;
  // Deleting a null pointer does nothing, so a frame that was never converted or never given RGB
  // pixels needs no checks.
  delete frame->rgbTexture;
  delete frame->target;
  delete frame->planeU;
  delete frame->planeV;
  delete frame->planeY;
  delete frame;
}

// ---------------------------------------------------------------------------
// [SECTION] Scaled pictures
// ---------------------------------------------------------------------------

namespace {

// The side of a picture shown at scale, within 1 .. the maximum texture size.
int ScaledSide(int side, float scale, int maxSide) {
  const double scaled = double(side) * double(scale);
  // Written as a negation so that a NaN scale also ends up at 1. The upper limit is compared
  // before the cast, since converting a double outside the int range is undefined. A side of 100
  // at 1.5 gives 150.
  if (!(scaled >= 1)) return 1;
  return scaled >= double(maxSide) ? maxSide : int(scaled);
}

}  // namespace

// Returns a texture of the final size at once, while its pixels are made later by
// ProcessPendingScaledTextures. Until then it has no tiles and draws nothing. The input is copied,
// so the caller may free it after the call. Rows are read without padding, since the stride is not
// used.
bool TRenderer::QueueScaledTexture(TRenderTexture*& out, const uint8_t* pixels, int width, int height,
                                   int bytesPerPixel, int /*stride*/, float scale) {
  out = new TRenderTexture();
  // The texture shows the picture at its scaled size.
  out->SetSize(ScaledSide(width, scale, m_maxTextureSize), ScaledSide(height, scale, m_maxTextureSize));
  // Without pixels, or when the copy cannot be allocated, the result is still true and the texture
  // simply stays without tiles.
  if (pixels == nullptr || width <= 0 || height <= 0) return true;
  const size_t count = size_t(width) * size_t(height);
  auto* copy = static_cast<uint8_t*>(std::malloc(count * 4));
  if (copy == nullptr) return true;
  if (bytesPerPixel == 3) {
    for (size_t i = 0; i < count; ++i) {
      copy[i * 4] = pixels[i * 3];
      copy[i * 4 + 1] = pixels[i * 3 + 1];
      copy[i * 4 + 2] = pixels[i * 3 + 2];
      copy[i * 4 + 3] = 255;
    }
  } else {
    std::memcpy(copy, pixels, count * 4);
  }
  // The entry now owns the malloc'd copy, which ScalePendingTexture frees.
  m_pendingScaled.push_back(TPendingScaledTexture{out, copy, width, height, scale});
  return true;
}

void TRenderer::ScalePendingTexture(TPendingScaledTexture& entry) {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  const int w = entry.width;
  const int h = entry.height;
  const int scaledWidth = ScaledSide(w, entry.scale, m_maxTextureSize);
  const int scaledHeight = ScaledSide(h, entry.scale, m_maxTextureSize);
  // Maps 0 .. 1 on both axes to the whole target, so both passes can draw the same unit quad
  // whatever the target's size.
  const TMatrix4 unit = Ortho(0, 1, 1, 0);

  TTexture* source = device->CreateTexture();
  source->Create(TTextureFlags::NearestMin | TTextureFlags::NearestMag, 4, w, h);
  source->UploadAll(entry.pixels);
  source->SetAddressing(kAddressClamp, 0, 0, 0, 0);
  // The first pass draws the source into a target of twice its size; the second draws that into
  // the final size. A 100 x 50 picture at scale 3 goes through 200 x 100 to 300 x 150.
  TFramebuffer* doubled = device->CreateFramebuffer();
  doubled->Create(TFramebufferFlags::None, 2 * w, 2 * h);
  doubled->BindAsTarget();
  if (m_revAAShader == nullptr) m_revAAShader = device->CreateShader();
  if (!m_revAAShader->IsValid()) m_revAAShader->LoadFile("revAA.bin");
  m_revAAShader->Bind();
  m_revAAShader->SetMat4("mvp_mat", unit);
  m_revAAShader->SetInt("tex", 0);
  m_revAAShader->SetFloat("depth", 0);
  source->Bind(0);
  m_revAAShader->SetVec2("resolution", float(w), float(h));
  m_revAAShader->SetVec2("bias", 0, 0);
  // Replaces the target's content instead of blending with it, so transparent texels arrive
  // unchanged. The second pass runs with the same setting.
  device->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  DrawConversionQuad(*this, m_revAAShader, "uv", 1, 1);
  device->UnbindTexture(0);

  TFramebuffer* scaled = device->CreateFramebuffer();
  scaled->Create(TFramebufferFlags::None, scaledWidth, scaledHeight);
  scaled->BindAsTarget();
  if (m_scaleTexturedShader == nullptr) m_scaleTexturedShader = device->CreateShader();
  if (!m_scaleTexturedShader->IsValid()) m_scaleTexturedShader->LoadFile("textured.bin");
  m_scaleTexturedShader->Bind();
  m_scaleTexturedShader->SetMat4("mvp_mat", unit);
  m_scaleTexturedShader->SetInt("texel", 0);
  m_scaleTexturedShader->SetFloat("depth", 0);
  m_scaleTexturedShader->SetVec4("color", 1, 1, 1, 1);
  doubled->BindTexture(0);
  DrawConversionQuad(*this, m_scaleTexturedShader, "uv", 1, 1);
  // The texture is taken out before the framebuffer is deleted below, because the new page goes on
  // using it.
  TTexture* result = scaled->TakeTexture();
  device->UnbindTexture(0);

  // A back end that cannot hand the texture over leaves the picture
  // without a tile: it shows nothing.
  if (result != nullptr) {
    // The result gets a page of its own with a single tile covering all of it.
    auto* page = new TTexturePage(scaledWidth, scaledHeight);
    page->texture = new TPageTexture{result, scaledWidth, scaledHeight, 4};
    page->textureWidth = float(scaledWidth);
    page->textureHeight = float(scaledHeight);
    page->bytesPerPixel = 4;
    GetTexturePageList().push_back(page);
    TRenderTile tile;
    tile.srcX1 = scaledWidth;
    tile.srcY1 = scaledHeight;
    tile.pageX1 = scaledWidth;
    tile.pageY1 = scaledHeight;
    // Taken after the push, so it is the index of the page just added.
    tile.pageIndex = int(GetTexturePageList().size()) - 1;
    entry.texture->AddTile(tile);
    // Computed in 64 bits and capped: 32768 x 32768 x 4 would be 4294967296, more than an int32_t
    // holds.
    entry.texture->SetByteSize(int32_t(std::min<int64_t>(int64_t(scaledWidth) * scaledHeight * 4, INT32_MAX)));
  }
  delete source;
  delete doubled;
  delete scaled;
  std::free(entry.pixels);
  entry.pixels = nullptr;
}

void TRenderer::ProcessPendingScaledTextures() {
  if (m_pendingScaled.empty() || !m_initialised) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  TFramebuffer* bound = device->GetCurrentFramebuffer();
  std::vector<TPendingScaledTexture> entries;
  // Empties the member list before the work starts, so entries queued from now on wait for the
  // next call and the loop runs over a list that does not change.
  entries.swap(m_pendingScaled);
  for (TPendingScaledTexture& entry : entries) ScalePendingTexture(entry);
  RestoreTarget(bound);
  // The scaling passes switched blending off, so the premultiplied blend that ordinary drawing
  // expects is set again once after the last entry.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
}
