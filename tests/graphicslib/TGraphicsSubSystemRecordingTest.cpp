// The recording device: what it keeps of calls, states, draws and uploaded
// bytes, and how its shaders answer names like a linked GL program.
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeShaderPicture.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"
#include "support/LogCapture.h"

namespace {

// One device is taken through setup, state calls and a presented frame. State() must show the
// latest values and Calls() the history. A second device, built with options, must report those
// options and refuse InitDevice.
TEST(TGraphicsSubSystemRecordingTest, KeepsTheStateARealDeviceWould) {
  TGraphicsSubSystemRecording device;
  EXPECT_TRUE(device.InitDevice());
  device.SetSurfaceSize(40, 30, false);
  // The viewport is read only after the screen is bound, and then it has the surface's width of
  // 40.
  device.BindScreen();
  EXPECT_EQ(device.State().viewport.w, 40);
  EXPECT_EQ(device.State().blend.src, kBlendOne);  // GL's default (one, zero)
  device.SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  device.EnableScissor(1, 2, 3, 4);
  device.SetDepthTest(true);
  device.SetCulling(true);
  device.SetBlending(false);
  // This is a reference into the device, so the checks on it come before the next call that
  // changes state. Later checks ask State() again.
  const TRecordedState& s = device.State();
  EXPECT_EQ(s.blend.dst, kBlendInvSrcAlpha);
  EXPECT_TRUE(s.scissor);
  EXPECT_EQ(s.scissorRect.h, 4);
  EXPECT_TRUE(s.depthTest && s.culling);
  EXPECT_FALSE(s.blending);
  device.DisableScissor();
  EXPECT_FALSE(device.State().scissor);
  device.BeginFrame();
  device.EndFrame();
  EXPECT_EQ(device.State().framesPresented, 1);
  EXPECT_EQ(device.CountCalls(TGraphicsCall::SetBlendFunc), 1);
  EXPECT_EQ(device.Calls()[0].call, TGraphicsCall::InitDevice);
  // Describe writes the call's name followed by its arguments as plain numbers, so the first two
  // stand for kBlendOne and kBlendInvSrcAlpha. Renumbering those constants breaks this check.
  EXPECT_NE(device.Describe().find("SetBlendFunc 2 6 0 0"), std::string::npos);
  // ClearRecord forgets the history of calls but not the device state: the depth test switched on
  // above is still on afterwards.
  device.ClearRecord();
  EXPECT_TRUE(device.Calls().empty());
  EXPECT_TRUE(device.State().depthTest);

  TRecordingOptions options;
  options.upsideDown = true;
  options.halfPixelOffset = true;
  options.initSucceeds = false;
  options.maxTextureSize = 4096;
  TGraphicsSubSystemRecording d3dLike(options);
  EXPECT_TRUE(d3dLike.m_upsideDown && d3dLike.m_halfPixelOffset);
  EXPECT_EQ(d3dLike.GetMaxTextureSize(), 4096);
  TLogCapture log;
  EXPECT_FALSE(d3dLike.InitDevice());
}

TEST(TGraphicsSubSystemRecordingTest, TargetsHoldPixelsThatClearFillsAndReadsReturn) {
  // The device is declared before the targets and textures so that it is destroyed after them.
  // Deleting a bound target changes the device's state, as the end of this test shows, so the
  // device has to be alive then.
  TGraphicsSubSystemRecording device;
  device.SetSurfaceSize(4, 4, false);
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  EXPECT_FALSE(target->IsValid());
  target->Create(TFramebufferFlags::Nearest, 3, 2);
  target->BindAsTarget();
  EXPECT_EQ(device.GetCurrentFramebuffer(), target.get());
  EXPECT_EQ(device.State().viewport.w, 3);
  // Colour parts are scaled to bytes with rounding: 0.5 * 255 = 127.5 is stored as 128.
  device.SetClearColor(1, 0.5f, 0, 1);
  device.Clear(false);
  // The rectangle reaches past the 3 by 2 target and is cut to it, leaving column 2 of row 1. That
  // texel starts at byte (1 * 3 + 2) * 4 = 20, the last four of the 24 bytes read below, so row 0
  // comes first in memory.
  device.EnableScissor(2, 1, 5, 5);  // the top-right texel only
  device.SetClearColor(0, 0, 1, 0);
  device.Clear(false);
  device.DisableScissor();
  std::vector<uint8_t> rgba(3 * 2 * 4);
  target->ReadAllPixels(rgba.data());
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{255, 128, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), (std::vector<uint8_t>{0, 0, 255, 0}));
  uint8_t rgb[6];
  // ReadPixels gives three bytes per pixel, without alpha. Two pixels from (1, 1) fill the six
  // bytes: the first keeps the earlier full clear, the second has the scissored blue.
  device.ReadPixels(1, 1, 2, 1, rgb);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{255, 128, 0, 0, 0, 255}));

  std::unique_ptr<TFramebuffer> copy(device.CreateFramebuffer());
  copy->Create(TFramebufferFlags::None, 3, 2);
  target->BlitTo(copy.get());
  // TakeTexture hands the texture to the caller, who must delete it. It can be taken once: the
  // framebuffer stays valid, but a second call returns null.
  std::unique_ptr<TTexture> taken(copy->TakeTexture());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(static_cast<TRecordingTexture*>(taken.get())->Pixels(), rgba);
  EXPECT_TRUE(copy->IsValid());
  EXPECT_EQ(copy->TakeTexture(), nullptr);

  device.BindScreen();
  EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
  device.SetClearColor(0, 1, 0, 1);
  device.Clear(true);
  // The screen has pixels of its own, sized by SetSurfaceSize, so (3, 3) is the last one of the 4
  // by 4 surface.
  device.ReadPixels(3, 3, 1, 1, rgb);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 255, 0}));
  target->BindAsTarget();
  target.reset();  // a deleted target is no longer current
  EXPECT_EQ(device.GetCurrentFramebuffer(), nullptr);
}

TEST(TGraphicsSubSystemRecordingTest, TexturesAndBuffersKeepTheirBytes) {
  TGraphicsSubSystemRecording device;
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  // Three bytes per texel, 3 wide and 2 high, make 18 bytes, which read as zero until something is
  // uploaded.
  texture->Create(TTextureFlags::NearestMag, 3, 3, 2);
  const uint8_t row[6] = {1, 2, 3, 4, 5, 6};
  // Texel (1, 1) starts at byte (1 * 3 + 1) * 3 = 12, so the six bytes land at 12 to 17, the end
  // of the second row.
  texture->Upload(1, 1, 2, 1, row);
  // The source is 5 * 5 * 3 = 75 bytes, but only column 2 of both rows lies inside the texture.
  // Bytes 6 to 8 and 15 to 17 become 9, the latter replacing the 4, 5, 6 uploaded just before.
  texture->Upload(2, 0, 5, 5, std::vector<uint8_t>(75, 9).data());  // clipped to the texture
  auto* recorded = static_cast<TRecordingTexture*>(texture.get());
  EXPECT_EQ(recorded->Pixels(),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 1, 2, 3, 9, 9, 9}));
  texture->SetAddressing(5, 1, 1, 1, 1);
  EXPECT_EQ(recorded->Addressing().mode, kAddressClamp);
  texture->SetAddressing(kAddressRepeat, 0, 0, 0, 0);
  EXPECT_EQ(recorded->Addressing().mode, kAddressRepeat);

  std::unique_ptr<TTexture> compressed(device.CreateTexture());
  compressed->Create(TTextureFlags::Compressed, 4, 64, 64);
  // A compressed upload is not placed inside the 64 by 64 image. The recorded level takes the size
  // of the upload, 32 wide, and holds just the 1024 bytes given, while m_width keeps the 64 from
  // Create.
  compressed->Upload(16, 16, 32, 32, std::vector<uint8_t>(1024, 7).data());
  auto* dxt = static_cast<TRecordingTexture*>(compressed.get());
  EXPECT_EQ(dxt->LevelWidth(), 32);
  EXPECT_EQ(dxt->Pixels().size(), 1024u);
  EXPECT_EQ(compressed->m_width, 64);

  std::unique_ptr<TTexture> floats(device.CreateTexture());
  floats->CreateFloat(1, 1);
  const float texel[4] = {2.5f, -1, 0, 1};
  // One float texel is four floats of four bytes, so 16 bytes are kept.
  floats->UploadAll(texel);
  EXPECT_EQ(static_cast<TRecordingTexture*>(floats.get())->Pixels().size(), 16u);

  std::unique_ptr<TBuffer> buffer(device.CreateBuffer(TBufferKind::Index, TBufferStorage::Now, 24));
  const uint32_t indices[3] = {0, 1, 2};
  // Twelve bytes go into a buffer created for 24: Bytes() has the size of the upload, Capacity()
  // the size asked for at creation. The buffer is the current index buffer afterwards without an
  // explicit Bind.
  buffer->Upload(12, indices);
  auto* kept = static_cast<TRecordingBuffer*>(buffer.get());
  EXPECT_EQ(kept->Bytes().size(), 12u);
  EXPECT_EQ(kept->Capacity(), 24);
  EXPECT_EQ(kept->Storage(), TBufferStorage::Now);
  EXPECT_EQ(device.State().indexBuffer, buffer.get());
  buffer->Bind();
  EXPECT_EQ(device.CountCalls(TGraphicsCall::BufferBind), 1);  // already bound
}

// Draws must keep their own vertex and index data, decoded through the arrays enabled at that
// moment. The second half follows how declared arrays replace one another from draw to draw.
TEST(TGraphicsSubSystemRecordingTest, DrawsCopyTheVerticesTheyRead) {
  TGraphicsSubSystemRecording device;
  // The layout is 12 bytes per vertex: two floats at offset 0 and four colour bytes at offset 8.
  // The attributes below repeat these numbers by hand, so a changed member means changing them
  // too.
  struct TVertex {
    float x, y;
    uint8_t colour[4];
  };
  const TVertex vertices[4] = {{0, 0, {255, 0, 0, 255}}, {10, 0, {0, 255, 0, 255}}, {10, 5, {0, 0, 255, 255}},
                               {0, 5, {1, 2, 3, 4}}};
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 0));
  std::unique_ptr<TBuffer> ib(device.CreateBuffer(TBufferKind::Index, TBufferStorage::Now, 0));
  vb->Upload(sizeof vertices, vertices);
  ib->Upload(sizeof indices, indices);
  // Here the order is index, offset, stride, component count, type. SetVertexAttrib further down
  // takes index, count, stride, offset, type instead, so the numbers cannot be copied from one to
  // the other.
  const TVertexAttrib position{0, 0, 12, 2, kAttribFloat, true}, colour{1, 8, 12, 4, kAttribUnsignedByte, true};
  device.SetVertexAttribs(&position, &colour);
  // The arguments are the first index and the count, so entries 3 to 5 of the index buffer are
  // used: 0, 2, 3. Attribute() then returns the values of those vertices in drawing order, with
  // colour bytes as unscaled floats from 0 to 255.
  device.DrawIndexedTriangles(3, 3);
  ASSERT_EQ(device.Draws().size(), 1u);
  const TRecordedDraw& draw = device.Draws()[0];
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(draw.Attribute(0), (std::vector<float>{0, 0, 10, 5, 0, 5}));
  EXPECT_EQ(draw.Attribute(1), (std::vector<float>{255, 0, 0, 255, 0, 0, 255, 255, 1, 2, 3, 4}));
  EXPECT_TRUE(draw.Attribute(2).empty());

  // Declarations as GL applies them: at the next triangle draw, then forgotten.
  device.SetVertexAttrib(0, 2, 12, 0, kAttribFloat);
  device.SetVertexAttrib(2, 4, 12, 8, kAttribUnsignedByte);
  // First vertex 1, count 2: attribute 0 reads (10, 0) and (10, 5). This draw turns arrays 0 and 2
  // on and array 1 off, because the declared set replaces the enabled one.
  device.DrawTriangles(1, 2);
  // Nothing was declared since the last draw, so arrays 0 and 2 stay enabled. What is forgotten is
  // the list of declarations, not the arrays they switched on.
  device.DrawTriangles(0, 1);
  // This declaration waits through the line draw, which still sees arrays 0 and 2, and takes
  // effect at the triangle draw after it, leaving array 1 alone.
  device.SetVertexAttrib(1, 2, 12, 0, kAttribFloat);
  device.DrawLines(0, 2);
  device.DrawTriangles(0, 1);
  auto enabled = [](const TRecordedDraw& d) {
    std::vector<int> on;
    for (int i = 0; i < kRecordedArrays; ++i) {
      if (d.state.arrays[size_t(i)].enabled) on.push_back(i);
    }
    return on;
  };
  ASSERT_EQ(device.Draws().size(), 5u);
  EXPECT_EQ(enabled(device.Draws()[1]), (std::vector<int>{0, 2}));
  EXPECT_EQ(device.Draws()[1].Attribute(0), (std::vector<float>{10, 0, 10, 5}));
  EXPECT_EQ(enabled(device.Draws()[2]), (std::vector<int>{0, 2}));
  EXPECT_EQ(enabled(device.Draws()[3]), (std::vector<int>{0, 2}));  // lines apply nothing
  EXPECT_EQ(enabled(device.Draws()[4]), (std::vector<int>{1}));
  // A draw past the bytes stops there.
  device.DrawTriangles(3, 5);
  // The buffer holds four vertices of 12 bytes. Starting at vertex 3, only one of the five asked
  // for exists, and attribute 1 now has two components, so two floats come back.
  EXPECT_EQ(device.Draws().back().Attribute(1).size(), 2u);
}

// Every argument of a call reads back as given, zeros and negative zero
// included, also when the record is read between calls.
TEST(TGraphicsSubSystemRecordingTest, EveryCallReadsBackItsArgumentsAsGiven) {
  TGraphicsSubSystemRecording device;
  gGraphicsSubSystem = &device;
  std::unique_ptr<TShader> shader(device.CreateShader());
  ASSERT_TRUE(shader->LoadFile("textured.bin"));
  // Loading the shader leaves calls of its own in the record. Forgetting them lets the expected
  // list start at index 0.
  device.ClearRecord();
  // The expected form of a recorded call. Arguments that a call does not have must read as zero,
  // so each entry spells out six ints and four floats.
  struct TExpected {
    TGraphicsCall call;
    const void* object;
    std::vector<int> ints;
    std::vector<float> floats;
    std::string text;
  };
  // Negative and positive zero compare equal, so a record that merged this call with the next, or
  // dropped the sign, would pass a plain comparison. The loop below therefore checks the sign bit
  // as well.
  device.SetClearColor(-0.0f, 0, 0, 0);
  device.SetClearColor(0, 0, 0, 0);
  device.SetClearColor(0.25f, -1, 0, 1e30f);
  device.SetVertexAttrib(6, 4, 36, -8, kAttribUnsignedByte);
  EXPECT_EQ(device.Calls().size(), 4u);  // read between calls
  device.EnableScissor(0, 0, 0, 0);
  device.EnableScissor(-3, 0, 0, 7);
  // The shader was not bound since ClearRecord, so setting a uniform records a ShaderBind first.
  // The uniform call itself keeps the component count, 4, in its first int and the name in its
  // text.
  shader->SetVec4("color", 1, 0.5f, 0, 1);
  // No second bind is recorded, as the shader is already current. The text keeps the name as the
  // caller wrote it, not the declared name it resolves to.
  shader->SetFloat("_u_color", 0);  // found through its other name
  device.SetSurfaceSize(1 << 30, -1, true);
  const std::vector<TExpected> expected = {
      {TGraphicsCall::SetClearColor, nullptr, {0, 0, 0, 0, 0, 0}, {-0.0f, 0, 0, 0}, ""},
      {TGraphicsCall::SetClearColor, nullptr, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, ""},
      {TGraphicsCall::SetClearColor, nullptr, {0, 0, 0, 0, 0, 0}, {0.25f, -1, 0, 1e30f}, ""},
      {TGraphicsCall::SetVertexAttrib, nullptr, {6, 4, 36, -8, kAttribUnsignedByte, 0}, {0, 0, 0, 0}, ""},
      {TGraphicsCall::EnableScissor, nullptr, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, ""},
      {TGraphicsCall::EnableScissor, nullptr, {-3, 0, 0, 7, 0, 0}, {0, 0, 0, 0}, ""},
      {TGraphicsCall::ShaderBind, shader.get(), {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, ""},
      {TGraphicsCall::ShaderSetUniform, shader.get(), {4, 0, 0, 0, 0, 0}, {1, 0.5f, 0, 1}, "color"},
      {TGraphicsCall::ShaderSetUniform, shader.get(), {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, "_u_color"},
      {TGraphicsCall::SetSurfaceSize, nullptr, {1 << 30, -1, 1, 0, 0, 0}, {0, 0, 0, 0}, ""},
  };
  const std::vector<TRecordedCall>& calls = device.Calls();
  // The loop indexes both lists by the same counter, so a difference in length has to stop the
  // test here.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TRecordedCall& c = calls[i];
    EXPECT_EQ(c.call, expected[i].call);
    EXPECT_EQ(c.object, expected[i].object);
    EXPECT_EQ(std::vector<int>(std::begin(c.ints), std::end(c.ints)), expected[i].ints);
    for (size_t f = 0; f < 4; ++f) {
      EXPECT_EQ(std::signbit(c.floats[f]), std::signbit(expected[i].floats[f])) << f;
      EXPECT_EQ(c.floats[f], expected[i].floats[f]) << f;
    }
    EXPECT_EQ(c.text, expected[i].text);
  }
  EXPECT_EQ(device.CountCalls(TGraphicsCall::SetClearColor), 3);
  EXPECT_EQ(device.CountCalls(TGraphicsCall::ShaderSetUniform), 2);
  shader.reset();
  gGraphicsSubSystem = nullptr;
}

// Each draw reads the whole state as it was at the draw: the first after
// ClearRecord too, when nothing changed since the draw before it.
TEST(TGraphicsSubSystemRecordingTest, EachDrawReadsTheStateItWasDrawnWith) {
  TGraphicsSubSystemRecording device;
  device.SetSurfaceSize(64, 32, false);
  device.BindScreen();
  device.SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendZero);
  device.EnableScissor(1, 2, 30, 20);
  device.SetClearColor(0.5f, 0.25f, 0, 1);
  device.DrawTriangles(0, 3);
  device.UnbindTexture(0);
  device.SetDepthTest(true);
  device.DrawTriangles(0, 3);
  // The state is not touched between the last forgotten draw and the next one. That next draw must
  // still carry the full state, though the calls that set it are no longer in the record.
  device.ClearRecord();
  device.DrawTriangles(0, 3);
  device.DisableScissor();
  device.DrawLines(0, 2);
  const std::vector<TRecordedDraw>& draws = device.Draws();
  ASSERT_EQ(draws.size(), 2u);
  struct TCase {
    TGraphicsCall call;
    bool scissor;
  } cases[] = {{TGraphicsCall::DrawTriangles, true}, {TGraphicsCall::DrawLines, false}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TRecordedState& s = draws[i].state;
    EXPECT_EQ(draws[i].call, cases[i].call);
    EXPECT_EQ(s.scissor, cases[i].scissor);
    // The rectangle is checked for both draws: DisableScissor clears the flag but leaves the last
    // rectangle readable.
    EXPECT_EQ(s.scissorRect.x, 1);
    EXPECT_EQ(s.scissorRect.w, 30);
    EXPECT_EQ(s.scissorRect.h, 20);
    EXPECT_EQ(s.viewport.w, 64);
    EXPECT_EQ(s.viewport.h, 32);
    EXPECT_EQ(s.blend.src, kBlendSrcAlpha);
    EXPECT_EQ(s.blend.dst, kBlendInvSrcAlpha);
    EXPECT_EQ(s.blend.srcAlpha, kBlendOne);
    EXPECT_EQ(s.blend.dstAlpha, kBlendZero);
    EXPECT_FLOAT_EQ(s.clearColor[0], 0.5f);
    EXPECT_FLOAT_EQ(s.clearColor[1], 0.25f);
    EXPECT_TRUE(s.depthTest);
    // No call to SetBlending is made in this test, yet blending reads as on.
    EXPECT_TRUE(s.blending);
  }
}

// The draws of a record forgotten by ClearRecord leave nothing in the next
// record's: each draw reads only what it drew, as on a fresh device.
TEST(TGraphicsSubSystemRecordingTest, ARecordAfterClearRecordHoldsOnlyItsOwnDraws) {
  // The parts of a draw that could carry over from an earlier record. The defaulted comparison
  // covers each member, so a member added here is compared without further work.
  struct TDrawn {
    TGraphicsCall call;
    int first, count;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint32_t> indices;
    std::map<std::string, std::vector<float>> uniforms;
    bool operator==(const TDrawn&) const = default;
  };
  auto drawn = [](const TGraphicsSubSystemRecording& device) {
    std::vector<TDrawn> out;
    for (const TRecordedDraw& d : device.Draws()) out.push_back({d.call, d.first, d.count, d.vertexBytes, d.indices, d.uniforms});
    return out;
  };
  // The second frame: three floats of vertices, a draw with the shader, an
  // indexed draw of two indices, a draw after the shader is gone.
  auto secondFrame = [](TGraphicsSubSystemRecording& device) {
    // The shader and buffers belong to this function and are deleted when it returns, so both
    // devices go through the same sequence of creation, drawing and deletion.
    std::unique_ptr<TShader> shader(device.CreateShader());
    EXPECT_TRUE(shader->LoadFile("textured.bin"));
    shader->Bind();
    shader->SetVec4("color", 0, 1, 0, 1);
    std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 0));
    std::unique_ptr<TBuffer> ib(device.CreateBuffer(TBufferKind::Index, TBufferStorage::Now, 0));
    const float vertices[3] = {7, 8, 9};
    const uint32_t indices[2] = {5, 6};
    vb->Upload(sizeof vertices, vertices);
    ib->Upload(sizeof indices, indices);
    device.DrawTriangles(0, 1);
    device.DrawIndexedLines(0, 2);
    // Deleting the shader takes its uniforms away from the next draw, while the vertex buffer
    // stays bound. The line draw therefore expects the same vertex bytes but an empty uniform map.
    shader.reset();
    device.DrawLines(0, 1);
  };

  TGraphicsSubSystemRecording device;
  gGraphicsSubSystem = &device;
  {
    // The first frame draws more of everything: 16 floats, six indices,
    // the shader's projection and colour.
    std::unique_ptr<TShader> shader(device.CreateShader());
    ASSERT_TRUE(shader->LoadFile("textured.bin"));
    shader->Bind();
    shader->SetMat4("mvp_mat", std::vector<float>(16, 2).data());
    shader->SetVec4("color", 1, 0, 0, 1);
    std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 0));
    std::unique_ptr<TBuffer> ib(device.CreateBuffer(TBufferKind::Index, TBufferStorage::Now, 0));
    vb->Upload(64, std::vector<float>(16, 3).data());
    ib->Upload(24, std::vector<uint32_t>{0, 1, 2, 0, 2, 3}.data());
    for (int i = 0; i < 4; ++i) device.DrawIndexedTriangles(0, 6);
  }
  // The first frame's shader and buffers are already deleted here, as their block has ended. Only
  // what the device itself kept could leak into the second frame.
  device.ClearRecord();
  secondFrame(device);

  TGraphicsSubSystemRecording fresh;
  // The global follows the device in use, so it is switched before the second frame creates its
  // shader on the fresh device.
  gGraphicsSubSystem = &fresh;
  secondFrame(fresh);
  gGraphicsSubSystem = nullptr;

  // Turns floats into the bytes an upload would store: {7, 8, 9} gives 12 bytes. No vertex array
  // is enabled, and each draw is expected to hold the whole buffer whatever its count.
  const auto bytes = [](std::vector<float> floats) {
    std::vector<uint8_t> out(floats.size() * 4);
    std::memcpy(out.data(), floats.data(), out.size());
    return out;
  };
  // Only the colour is expected. The first frame also set mvp_mat, which must not show up for the
  // second frame's new shader.
  const std::map<std::string, std::vector<float>> green = {{"color", {0, 1, 0, 1}}};
  const std::vector<TDrawn> expected = {
      {TGraphicsCall::DrawTriangles, 0, 1, bytes({7, 8, 9}), {}, green},
      {TGraphicsCall::DrawIndexedLines, 0, 2, bytes({7, 8, 9}), {5, 6}, green},
      {TGraphicsCall::DrawLines, 0, 1, bytes({7, 8, 9}), {}, {}},
  };
  EXPECT_EQ(drawn(device), expected);
  EXPECT_EQ(drawn(fresh), expected);
}

// Each draw keeps the uniform values it read, also when the shader sets
// others afterwards, is deleted, or the record is forgotten and drawn anew.
TEST(TGraphicsSubSystemRecordingTest, EachDrawKeepsTheUniformValuesItRead) {
  TGraphicsSubSystemRecording device;
  gGraphicsSubSystem = &device;
  std::unique_ptr<TShader> shader(device.CreateShader());
  ASSERT_TRUE(shader->LoadFile("textured.bin"));
  std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 0));
  vb->Upload(16, std::vector<float>(4, 0).data());
  // The steps change one thing at a time: the second repeats the first, the third changes only the
  // colour, the fourth only the texel, and the last returns to the first colour with the newer
  // texel. Values shared between draws by mistake would show up in one of them.
  struct TStep {
    std::vector<float> colour;  // set before the draw
    int texel;
  } steps[] = {{{1, 0, 0, 1}, 0}, {{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 0}, {{0, 0, 1, 1}, 3}, {{1, 0, 0, 1}, 3}};
  for (const TStep& step : steps) {
    shader->SetVec4("color", step.colour.data());
    shader->SetInt("texel", step.texel);
    device.DrawTriangles(0, 1);
  }
  // Copied while the shader is alive, and read again at the end, after the shader is deleted and
  // the device's own record has been cleared and refilled.
  const std::vector<TRecordedDraw> copies = device.Draws();
  shader.reset();
  gGraphicsSubSystem = nullptr;
  ASSERT_EQ(device.Draws().size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Integer uniforms appear among a draw's values as floats, so a texel of 3 is expected as a
    // list holding 3.0.
    const std::map<std::string, std::vector<float>> expected = {{"color", steps[i].colour},
                                                                {"texel", {float(steps[i].texel)}}};
    const std::map<std::string, std::vector<float>>& read = device.Draws()[i].uniforms;
    EXPECT_EQ(read, expected) << i;
    EXPECT_EQ(device.Draws()[i].uniforms.size(), 2u) << i;
    ASSERT_NE(device.Draws()[i].Uniform("color"), nullptr) << i;
    EXPECT_EQ(*device.Draws()[i].Uniform("color"), steps[i].colour) << i;
    EXPECT_EQ(device.Draws()[i].Uniform("mvp_mat"), nullptr) << i << ": never set";
  }
  device.ClearRecord();
  device.DrawTriangles(0, 1);  // no shader now
  ASSERT_EQ(device.Draws().size(), 1u);
  EXPECT_TRUE(device.Draws()[0].uniforms.empty());
  for (size_t i = 0; i < std::size(steps); ++i) {
    ASSERT_NE(copies[i].Uniform("color"), nullptr);
    EXPECT_EQ(*copies[i].Uniform("color"), steps[i].colour) << i << ": a copy of the record stays as it was";
  }
}

// Attribute and uniform names come out of the loaded program, and lookups resolve them to
// locations. The test then follows the values from the setters to the draw that reads them.
TEST(TGraphicsSubSystemRecordingTest, ShadersAnswerNamesFromTheirSources) {
  TGraphicsSubSystemRecording device;
  gGraphicsSubSystem = &device;
  std::unique_ptr<TShader> shader(device.CreateShader());
  ASSERT_TRUE(shader->LoadFile("textured.bin"));
  EXPECT_FALSE(shader->LoadFile("color.bin"));  // a program exists
  auto* recorded = static_cast<TRecordingShader*>(shader.get());
  EXPECT_EQ(recorded->AttributeNames(), (std::vector<std::string>{"position", "uv"}));
  EXPECT_EQ(shader->GetAttribLocation("uv"), 1);
  // The name exists in this program, but as a uniform. Attribute lookup does not find it and
  // answers -1.
  EXPECT_EQ(shader->GetAttribLocation("color"), -1);
  EXPECT_EQ(recorded->UniformNames(), (std::vector<std::string>{"mvp_mat", "texel", "depth", "color"}));
  EXPECT_EQ(shader->GetUniformLocation("_t_texel"), shader->GetUniformLocation("texel"));

  TMatrix4 projection;
  MakeOrthoMatrix(0, 100, 50, 0, projection);
  shader->SetMat4("mvp_mat", projection);
  shader->SetVec4("color", 1, 0.5f, 0.25f, 1);
  shader->SetInt("texel", 0);
  TLogCapture log;
  shader->SetFloat("missing", 1);
  // The same missing name is set twice, but the message is logged once, so a setter called each
  // frame does not flood the log.
  shader->SetFloat("missing", 2);
  EXPECT_EQ(log.Count("no uniform missing in shader"), 1);
  EXPECT_EQ(device.State().shader, shader.get());
  // All the setters above share one bind: the first makes the shader current and the others find
  // it so.
  EXPECT_EQ(device.CountCalls(TGraphicsCall::ShaderBind), 1);

  std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 0));
  vb->Upload(16, std::vector<float>(4, 0).data());
  device.DrawTriangles(0, 1);
  const TRecordedDraw& draw = device.Draws().back();
  ASSERT_NE(draw.Uniform("color"), nullptr);
  EXPECT_EQ(*draw.Uniform("color"), (std::vector<float>{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(*draw.Uniform("mvp_mat"), std::vector<float>(projection.m, projection.m + 16));
  // A draw gives its values as floats only. Whether a uniform was set as an integer is remembered
  // by the shader.
  EXPECT_EQ(recorded->Uniform("texel")->isInt, true);
  gGraphicsSubSystem = nullptr;
}

TEST(TGraphicsSubSystemRecordingTest, ArraysAndStructuresAnswerEveryElement) {
  TGraphicsSubSystemRecording device;
  // Built directly on the device instead of through CreateShader, which gives access to the
  // recording type without a cast.
  TRecordingShader shader(&device);
  const char* vertex = "attribute vec4 inPosition;\nuniform mat4 bones[3];\nvoid main(){}\n";
  const char* fragment =
      "struct L { int type; highp vec3 position; };\n"
      "uniform L lights[2];\n"
      "uniform mediump float a, b[2];\n"
      "void main(){}\n";
  // The fragment text is passed before the vertex text, yet the uniforms of the vertex stage are
  // listed first. Arrays list element 0 under the bare name, as in "bones", whereas arrays of
  // structures keep the index, as in "lights[0].type".
  ASSERT_TRUE(shader.CompileSource(fragment, vertex, nullptr, nullptr));
  EXPECT_EQ(shader.UniformNames(), (std::vector<std::string>{"bones", "bones[1]", "bones[2]", "lights[0].type",
                                                             "lights[0].position", "lights[1].type",
                                                             "lights[1].position", "a", "b", "b[1]"}));
  EXPECT_EQ(shader.GetUniformLocation("bones[0]"), shader.GetUniformLocation("bones"));
  std::vector<float> data(48, 1);
  // Three matrices of 16 floats make 48 values. They are all kept under the array's first name and
  // not spread over "bones[1]" and "bones[2]".
  shader.SetMat4Array("bones", 3, data.data());
  EXPECT_EQ(shader.Uniform("bones")->values.size(), 48u);
  shader.SetVec3("lights[1].position", 1, 2, 3);
  EXPECT_EQ(shader.UniformValues()["lights[1].position"], (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(shader.CompileSource(fragment, vertex, nullptr, nullptr));
}

TEST(TGraphicsSubSystemRecordingTest, TextureUniformsBindFromUnitTwo) {
  TGraphicsSubSystemRecording device;
  TFakePictures pictures;
  std::unique_ptr<TTexture> page(device.CreateTexture());
  page->Create(TTextureFlags::None, 4, 2, 2);
  pictures.AddFile(u"a\\b.png", page.get());
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 2, 2);
  TRecordingShader shader(&device);
  ASSERT_TRUE(shader.CompileSource("uniform sampler2D one;\nuniform sampler2D two;\n", "", nullptr, nullptr));
  // Units are handed out from 2 in the order the textures are set, not the order the samplers are
  // declared: "two" is set first and gets unit 2, "one" gets unit 3. The sampler uniforms then
  // hold these unit numbers.
  shader.SetTexture("two", target.get());
  // The picture was added with a backslash in its path and is asked for with a slash, and both
  // must lead to the same texture.
  shader.SetTexture("one", "a/b.png");
  shader.SetTextureAddressing("one", kAddressRepeat, 0, 0, 0, 0);
  shader.BindTextures();
  EXPECT_EQ(device.State().units[2], target.get());
  EXPECT_EQ(device.State().units[3], page.get());
  EXPECT_EQ(static_cast<TRecordingTexture*>(page.get())->Addressing().mode, kAddressRepeat);
  EXPECT_EQ(shader.Uniform("two")->values, std::vector<float>{2});
  EXPECT_EQ(shader.Uniform("one")->values, std::vector<float>{3});
  EXPECT_EQ(shader.TextureUniformCount(), 2);
  page.reset();  // a deleted texture leaves the unit
  EXPECT_EQ(device.State().units[3], nullptr);
}

TEST(TGraphicsSubSystemRecordingTest, OtherLanguagesAnswerFromTheLayouts) {
  TRecordingOptions options;
  options.language = "hlsl4";
  TGraphicsSubSystemRecording device(options);
  // The names expected below stand in these layout texts. The code parts of the entries are only
  // "x" and "y", so nothing could be learned from them.
  const std::string vs = "position;2;4;POSITION;#mvp_mat;0;#size;16;";
  const std::string ps = "#_t_texel;0;5;color;0;#size;4;";
  // Each layout is preceded by its own length, taken from size(), so the layout texts can be
  // edited without counting characters.
  const std::string text = "CSBIN\nhlsl4;vs;" + std::to_string(vs.size()) + ";" + vs + "2;x\n" + "hlsl4;ps;" +
                           std::to_string(ps.size()) + ";" + ps + "2;y\n";
  TRecordingShader shader(&device);
  ASSERT_TRUE(shader.LoadBinary(text, "x.bin"));
  EXPECT_EQ(shader.AttributeNames(), std::vector<std::string>{"position"});
  EXPECT_NE(shader.GetUniformLocation("_t_texel"), -1);
  EXPECT_NE(shader.GetUniformLocation("mvp_mat"), -1);
  // The built-ins carry "hlsl4" entries too.
  TRecordingShader builtin(&device);
  ASSERT_TRUE(builtin.LoadFile("textured.bin"));
  EXPECT_EQ(builtin.AttributeNames(), (std::vector<std::string>{"position", "uv"}));
  EXPECT_NE(builtin.GetUniformLocation("depth"), -1);
}

}  // namespace
