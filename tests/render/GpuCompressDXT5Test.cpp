// DXT5 compression on the recording device: the draw of one pixel per
// block (target, viewport, blending off, uniforms, quad), the block rows
// read back and reversed unless the device runs top-down, no read-back
// without a destination, the target bound again afterwards, refused sizes,
// and the renderer's compressed pages with their 8192 limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/GpuCompressDXT5.h"
#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"

namespace {

// Turns on texture compression and leaves the other options at their defaults. A renderer built
// with it reports kMaxCompressedSide as its largest texture side, where the plain one reports
// 16384.
TRendererOptions Compressed() {
  TRendererOptions options;
  options.textureCompression = true;
  return options;
}

TRecordingOptions UpsideDown() {
  TRecordingOptions options;
  options.upsideDown = true;
  return options;
}

}  // namespace

TEST(GpuCompressDXT5Test, OnePixelPerBlockIntoTheIntegerTarget) {
  TRecordingRenderer r;
  TRecordingTexture destination(&r.Device());
  destination.Create(TTextureFlags::Compressed, 4, 8, 8);
  const std::vector<uint8_t> pixels = SolidRgba(8, 8, 1, 2, 3, 4);
  // Drops the calls recorded while the renderer and the destination were set up, so the counts
  // below cover the compression alone.
  r.Device().ClearRecord();
  CompressTextureDXT5OnGpu(*r, pixels.data(), 8, 8, &destination);
  // The program is compiled inside the call, not when the renderer is built, because the record
  // was cleared just before.
  EXPECT_EQ(r.Device().CountCalls(TGraphicsCall::ShaderCompileSource), 1);
  ASSERT_EQ(r.Device().Draws().size(), 1u);
  const TRecordedDraw& draw = r.Device().Draws()[0];
  EXPECT_EQ(draw.call, TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  auto* target = static_cast<TRecordingFramebuffer*>(draw.state.target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->m_width, 2048);
  EXPECT_EQ(target->Flags(), TFramebufferFlags::Nearest | TFramebufferFlags::Integer);
  // The viewport counts blocks, not pixels: 8 / 4 = 2 each way, so each fragment produces one
  // 16-byte block.
  EXPECT_EQ(draw.state.viewport.w, 2);
  EXPECT_EQ(draw.state.viewport.h, 2);
  EXPECT_FALSE(draw.state.blending) << "never blended into the block words";
  // Blending is switched off for the draw and has to be on again afterwards, or later draws would
  // lose their transparency.
  EXPECT_TRUE(r.Device().State().blending);
  auto* scratch = static_cast<const TRecordingTexture*>(draw.state.units[0]);
  ASSERT_NE(scratch, nullptr);
  // The picture fills just a corner of the large scratch texture. Nearest filtering keeps texels
  // from being mixed before they are encoded.
  EXPECT_EQ(scratch->m_width, 8192);
  EXPECT_EQ(scratch->Flags(), TTextureFlags::NearestMin | TTextureFlags::NearestMag);

  TMatrix4 projection;
  // The projection spans the same 2 x 2 blocks as the viewport, so one unit of the quad is one
  // pixel of the target.
  MakeOrthoMatrix(0, 2, 2, 0, projection);
  EXPECT_EQ(UniformOf(draw, "projection"), std::vector<float>(projection.m, projection.m + 16));
  EXPECT_EQ(UniformOf(draw, "_imageSize2"), (std::vector<float>{8192, 8192}));
  EXPECT_EQ(UniformOf(draw, "_image2"), std::vector<float>{0});
  const std::vector<float> quad = VertexFloats(draw);
  // Each vertex is x, y, s, t. The texture coordinates end at 8/8192, so the quad samples the
  // uploaded pixels and not the rest of the scratch texture.
  const float s = 8.0f / 8192;
  EXPECT_EQ(quad, (std::vector<float>{0, 0, 0, 0, 2, 0, s, 0, 2, 2, s, s, 0, 2, 0, s}));

  EXPECT_EQ(destination.Pixels().size(), 64u) << "four blocks of 16 bytes";
  EXPECT_EQ(destination.LevelWidth(), 8);
  EXPECT_EQ(r.Device().State().target, nullptr) << "the screen again: nothing was bound before";
}

TEST(GpuCompressDXT5Test, BlockRowsAreReversedUnlessTheDeviceRunsTopDown) {
  for (const bool upsideDown : {false, true}) {
    TRecordingRenderer r(upsideDown ? UpsideDown() : TRecordingOptions());
    const std::vector<uint8_t> pixels = SolidRgba(4, 12, 9, 9, 9, 255);
    // The first call has no destination. It is there to make the renderer's target exist, so that
    // its bytes can be marked before the second call reads them back.
    CompressTextureDXT5OnGpu(*r, pixels.data(), 4, 12, nullptr);
    auto* target = static_cast<TRecordingFramebuffer*>(r.Device().Draws().back().state.target);
    ASSERT_NE(target, nullptr);
    // Mark the target's rows (bottom first) 0, 1, 2 in their first byte.
    for (int row = 0; row < 3; ++row) target->Pixels()[size_t(row) * 2048 * 16] = uint8_t(row);

    TRecordingTexture destination(&r.Device());
    destination.Create(TTextureFlags::Compressed, 4, 4, 12);
    CompressTextureDXT5OnGpu(*r, pixels.data(), 4, 12, &destination);
    // 4 x 12 pixels are one block across and three down: 3 * 16 = 48 bytes, with the block rows
    // starting at bytes 0, 16 and 32.
    ASSERT_EQ(destination.Pixels().size(), 48u);
    const std::vector<uint8_t> want = upsideDown ? std::vector<uint8_t>{0, 1, 2} : std::vector<uint8_t>{2, 1, 0};
    EXPECT_EQ((std::vector<uint8_t>{destination.Pixels()[0], destination.Pixels()[16], destination.Pixels()[32]}),
              want)
        << (upsideDown ? "top-down: as read" : "OpenGL: the last row read is the first block row");
  }
}

TEST(GpuCompressDXT5Test, WithoutADestinationNothingIsReadBack) {
  TRecordingRenderer r;
  r->BeginFrame(false, 1);
  // Binds a target other than the screen, so that restoring the earlier target can be told apart
  // from simply going back to the screen.
  TFramebuffer* extra = r->GetExtraTarget(1);
  ASSERT_EQ(r.Device().State().target, extra);
  const std::vector<uint8_t> pixels = SolidRgba(4, 4, 9, 9, 9, 255);
  r.Device().ClearRecord();
  CompressTextureDXT5OnGpu(*r, pixels.data(), 4, 4, nullptr);
  EXPECT_EQ(r.Device().Draws().size(), 1u) << "the program runs";
  EXPECT_EQ(r.Device().CountCalls(TGraphicsCall::FramebufferReadPixels), 0);
  EXPECT_EQ(r.Device().State().target, extra) << "the target bound before";

  TLogCapture log;
  r.Device().ClearRecord();
  // 6 is no multiple of 4, 0 leaves nothing to compress, and 8196 is a multiple of 4 but exceeds
  // 8192. The buffer holds only 4 x 4 pixels, so a size must be refused before any pixel is read.
  for (const TPoint size : {TPoint(6, 4), TPoint(4, 0), TPoint(8196, 4)}) {
    CompressTextureDXT5OnGpu(*r, pixels.data(), size.x, size.y, nullptr);
  }
  EXPECT_TRUE(r.Device().Draws().empty());
  // One line is logged for each refused size.
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(log.Contains("Cannot compress a texture of 6x4 pixels"));
}

TEST(GpuCompressDXT5Test, CompressedPagesAndTheirSizeLimit) {
  TRecordingRenderer plain;
  EXPECT_EQ(plain->GetMaxTextureSize(), 16384);
  TRecordingRenderer r(TRecordingOptions(), TPoint(64, 48), TPoint(64, 48), Compressed());
  EXPECT_EQ(r->GetMaxTextureSize(), kMaxCompressedSide) << "the compressor's scratch texture is 8192 wide";
  const std::vector<uint8_t> pixels = SolidRgba(5, 3, 9, 9, 9, 255);
  TRenderTexture* texture = nullptr;
  r.Device().ClearRecord();
  // The last numbers describe the source: 4 bytes a pixel and 20 bytes a row, which is 5 * 4
  // without padding.
  ASSERT_TRUE(r->CreateTextureFromPixels(texture, pixels.data(), 5, 3, 4, 20, false));
  EXPECT_EQ(r.Device().Draws().size(), 1u) << "one compression for the one tile";
  const TRecordedDraw& draw = r.Device().Draws()[0];
  // Sides are rounded up to whole blocks: 5 becomes 8 and 3 becomes 4, which gives 2 x 1 blocks.
  EXPECT_EQ(draw.state.viewport.w, 2) << "padded to 8 x 4";
  EXPECT_EQ(draw.state.viewport.h, 1);
  r->DestroyTexture(texture);
}
