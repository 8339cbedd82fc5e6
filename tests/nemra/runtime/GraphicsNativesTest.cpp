// Pictures, drawing and the device objects of scripts on the recording
// device: mat4.Ortho, the mat4 draw (mirrored too), blend and culling,
// Shader.Compile's ids and packed texts, Framebuffer.Read, Buffer.Update,
// and Movie properties without a player.

#include "LibraryTestSupport.h"
#include "data/TSprite.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/ShaderBinary.h"
#include "media/PictureTestSupport.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace {

class GraphicsNatives : public TLibraryTest {
 protected:
  TRecordingRenderer renderer;
};

// The row vector (x, y, 0, 1) through the matrix.
std::pair<float, float> Through(const TMatrix4& m, float x, float y) {
  // Translation is in elements 12 and 13, as a row vector needs. The w of the result is not
  // computed, which is enough for an orthographic matrix, where it stays 1.
  return {x * m.m[0] + y * m.m[4] + m.m[12], x * m.m[1] + y * m.m[5] + m.m[13]};
}

TEST_F(GraphicsNatives, OrthoMapsTheRectangleToTheUnitSquare) {
  TMatrix4 m;
  Mat4Ortho(&m, 0, 0, 640, 480);
  const auto [x0, y0] = Through(m, 0, 0);
  // The far corner goes to (1, 1), so y grows in the same direction on both sides and nothing is
  // flipped. The middle (320, 240) lands on 0.
  const auto [x1, y1] = Through(m, 640, 480);
  EXPECT_FLOAT_EQ(x0, -1.0f);
  EXPECT_FLOAT_EQ(y0, -1.0f);
  EXPECT_FLOAT_EQ(x1, 1.0f);
  EXPECT_FLOAT_EQ(y1, 1.0f);
  const auto [cx, cy] = Through(m, 320, 240);
  EXPECT_NEAR(cx, 0.0f, 1e-6);
  EXPECT_NEAR(cy, 0.0f, 1e-6);
}

TEST_F(GraphicsNatives, BlendModeAndCullingReachTheDevice) {
  // The third and fourth values are the factors for alpha. They reach the device as passed, both
  // as zeros here and as a pair of their own in the second call.
  GraphicsSetBlendMode(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0);
  TRecordedBlend blend = renderer.Device().State().blend;
  EXPECT_EQ(blend.src, kBlendSrcAlpha);
  EXPECT_EQ(blend.dst, kBlendInvSrcAlpha);
  EXPECT_EQ(blend.srcAlpha, 0);
  GraphicsSetBlendMode(kBlendOne, kBlendOne, kBlendZero, kBlendOne);
  blend = renderer.Device().State().blend;
  EXPECT_EQ(blend.srcAlpha, kBlendZero);
  EXPECT_EQ(blend.dstAlpha, kBlendOne);
  GraphicsSetEnableCulling(1);
  EXPECT_TRUE(renderer.Device().State().culling);
  EXPECT_EQ(GraphicsGetEnableCulling(), 0) << "reading always yields false";
  GraphicsSetEnableCulling(0);
  EXPECT_FALSE(renderer.Device().State().culling);
}

TEST_F(GraphicsNatives, PicturesLoadWithOrWithoutTheResourcePrefix) {
  TTempFolder folder;
  const std::vector<uint8_t> png = picture_test::EncodeRgbaPng(4, 2, SolidRgba(4, 2, 255, 0, 0, 255));
  ASSERT_TRUE(WriteBytes(folder.Native("red.png"), png));
  TStr bare(folder.Native("red.png"));
  TRef picture(GraphicsLoadFromFile(bare.get()));
  ASSERT_TRUE(picture) << log.Text();
  TPoint size;
  PictureGetSize(picture.get(), &size);
  EXPECT_EQ(size.x, 4);
  EXPECT_EQ(size.y, 2);
  // The "corpath:" prefix is optional for a plain path: with or without it the same file must
  // load. A missing file gives null and does not end the script.
  TStr prefixed("corpath:" + folder.Native("red.png"));
  TRef same(GraphicsLoadFromFile(prefixed.get()));
  ASSERT_TRUE(same);
  PictureGetSize(same.get(), &size);
  EXPECT_EQ(size.x, 4);
  TStr missing(folder.Native("missing.png"));
  EXPECT_EQ(GraphicsLoadFromFile(missing.get()), nullptr);

  const TPoint at(5, 7);
  PictureSetPosition(picture.get(), &at);
  TPoint read;
  PictureGetPosition(picture.get(), &read);
  EXPECT_EQ(read.x, 5);
  EXPECT_EQ(read.y, 7);
}

TEST_F(GraphicsNatives, AMat4DrawIsATexturedQuadThatMirrorsItsTextureDirection) {
  TTempFolder folder;
  ASSERT_TRUE(WriteBytes(folder.Native("p.png"), picture_test::EncodeRgbaPng(4, 2, SolidRgba(4, 2, 255, 255, 255, 255))));
  TStr path(folder.Native("p.png"));
  TRef picture(GraphicsLoadFromFile(path.get()));
  ASSERT_TRUE(picture);
  TMatrix4 projection;
  Mat4Ortho(&projection, 0, 0, 640, 480);
  const auto quad = [&](bool mirrored) {
    TPictureIO* io = ScriptPicture(picture.get());
    // The flags are set on each call, also to 0, so the result does not depend on which variant
    // was drawn before.
    io->SetFlags(mirrored ? TSprite::kMirrored : 0);
    // The device keeps all draws since its creation. Remembering the count first lets the lambda
    // look at its own draw alone.
    const size_t before = renderer.Device().Draws().size();
    PictureDrawMat4(picture.get(), &projection, 0.5f, 0x0000FF);
    const std::vector<TRecordedDraw> draws = DrawsSince(renderer.Device(), before);
    EXPECT_EQ(draws.size(), 1u);
    return draws.empty() ? TRecordedDraw() : draws.front();
  };
  const TRecordedDraw plain = quad(false);
  const std::vector<float> v = VertexFloats(plain);
  // Four corners with four floats each: x, y, u, v. So 0 and 4 are the x of the first two corners,
  // and 2 and 6 are their u. The count of 6 below is two triangles sharing these corners.
  ASSERT_EQ(v.size(), 16u);
  // A small picture sits on a texture page: u runs over its part of the page.
  EXPECT_EQ(v[0], 0.0f);  // x0
  EXPECT_EQ(v[4], 4.0f);  // x1
  const float u0 = v[2];
  const float u1 = v[6];
  EXPECT_LT(u0, u1);
  EXPECT_GT(u1 - u0, 0.0f);
  EXPECT_LE(u1 - u0, 1.0f);
  EXPECT_EQ(plain.count, 6);
  // The tint 0x0000FF is red, its lowest byte. Colour is multiplied by the opacity of 0.5
  // beforehand, giving (0.5, 0, 0, 0.5), and the One / InvSrcAlpha blend below relies on that.
  EXPECT_EQ(UniformOf(plain, "color"), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(UniformOf(plain, "texel"), (std::vector<float>{0.0f}));
  EXPECT_EQ(plain.state.blend.src, kBlendOne);
  EXPECT_EQ(plain.state.blend.dst, kBlendInvSrcAlpha);

  // Mirroring swaps the x of the corners, 4 before 0, and leaves u alone, so the left texels end
  // up on the right.
  const std::vector<float> m = VertexFloats(quad(true));
  ASSERT_EQ(m.size(), 16u);
  EXPECT_EQ(m[0], 4.0f) << "the first corner moves to the right edge";
  EXPECT_EQ(m[2], u0) << "with the picture's left texel column there";
  EXPECT_EQ(m[4], 0.0f);
  EXPECT_EQ(m[6], u1);
}

TEST_F(GraphicsNatives, CompiledShadersTakeTheNextIds) {
  // The shader list is global and may already hold entries from other tests, so ids are checked
  // relative to its size. An id is the position in the list plus one, and a file that cannot be
  // loaded uses one up too.
  const size_t before = g_userShaders.size();
  TStr path("no/such/shader.csbin");
  EXPECT_EQ(ShaderCompileText(path.get()), static_cast<int32_t>(before + 1));
  EXPECT_EQ(ShaderCompileText(path.get()), static_cast<int32_t>(before + 2));
  const std::string packed = CompressShaderBinary("CSBIN not really a binary");
  ASSERT_EQ(packed.rfind("CSCBIN", 0), 0u);
  TStr text(packed);
  EXPECT_EQ(ShaderCompileText(text.get()), static_cast<int32_t>(before + 3));
  const TRecordedCall* loaded = nullptr;
  // Looks for the load on the newest shader object, so that the two failed paths above cannot be
  // mistaken for it. The text "memory-file" shows that it came from memory and not from a path.
  for (const TRecordedCall& call : renderer.Device().Calls()) {
    if (call.call == TGraphicsCall::ShaderLoadBinary && call.object == g_userShaders.back()) loaded = &call;
  }
  ASSERT_NE(loaded, nullptr) << "the unpacked text goes to LoadBinary";
  EXPECT_EQ(loaded->text, "memory-file");

  // Text that starts with the tag must unpack. The tag alone and the tag with either damaged rest
  // end the script call instead of handing out an id.
  for (const char* damaged : {"CSCBIN", "CSCBIN!!!!", "CSCBINAAAA"}) {
    TStr bad(damaged);
    EXPECT_FALSE(Guarded([&] { ShaderCompileText(bad.get()); })) << damaged;
  }
  EXPECT_TRUE(LoggedLine("fail: decompressing shader failed"));
  // The tag counts at the very start alone. One character in front makes the text a file path, and
  // a path that cannot be loaded does not end the script.
  TStr notAtStart("x" + packed);
  EXPECT_TRUE(Guarded([&] { ShaderCompileText(notAtStart.get()); })) << "a file path that holds the tag";
}

TEST_F(GraphicsNatives, AShaderObjectCompilesItsCompiledText) {
  TCorvantineGame game;
  TCorObjRef row = game.CreateObject(SchemaTable::Shaders, game.GetGameObjectRef(), SchemaId::GameShaderLinks, false);
  WString packed;
  Utf8ToWString(packed, CompressShaderBinary("CSBIN of a row").c_str());
  // The packed text is stored in the row, and the native reads it from there through the wrapper.
  // It then takes the same way as text passed directly, with the next id and a load from memory.
  ASSERT_TRUE(row.SetString(SchemaId::ShaderCompiled, packed));
  TRef wrapper(NewCorObjWrapper(row));
  const size_t before = g_userShaders.size();
  EXPECT_EQ(ShaderCompileObject(wrapper.get()), static_cast<int32_t>(before + 1));
  const TRecordedCall* loaded = nullptr;
  for (const TRecordedCall& call : renderer.Device().Calls()) {
    if (call.call == TGraphicsCall::ShaderLoadBinary && call.object == g_userShaders.back()) loaded = &call;
  }
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->text, "memory-file");
  // The row is changed after the wrapper was made, and the wrapper sees the new text. Damage in a
  // row ends the script just as it does in a direct text.
  ASSERT_TRUE(row.SetString(SchemaId::ShaderCompiled, u"CSCBIN####"));
  EXPECT_FALSE(Guarded([&] { ShaderCompileObject(wrapper.get()); }));
  EXPECT_TRUE(LoggedLine("fail: decompressing shader failed"));
}

TEST_F(GraphicsNatives, FramebufferReadFlipsTheTopBitOfEveryByte) {
  auto* target = new TRecordingFramebuffer(&renderer.Device());
  target->Create(TFramebufferFlags::None, 2, 1);
  // Two pixels of four bytes, chosen around the middle of the byte range. Flipping the top bit
  // turns 0 into 128, 255 into 127 and 128 into 0.
  target->Pixels() = {0, 255, 128, 127, 1, 2, 3, 254};
  TRef framebuffer(NewFramebufferObject(target));
  TRef bytes(FramebufferRead(framebuffer.get()));
  ASSERT_EQ(ArrayLength(bytes.get()), 8);
  const unsigned char* b = ArrayElements(bytes.get());
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{128, 127, 0, 255, 129, 130, 131, 126}));
  FramebufferBind(framebuffer.get());
  EXPECT_EQ(renderer.Device().State().target, target);
}

TEST_F(GraphicsNatives, BufferUpdateUploadsTheWholeArray) {
  auto* buffer = new TRecordingBuffer(&renderer.Device(), TBufferKind::Vertex, TBufferStorage::OnFirstUpload, 0);
  TRef object(NewBufferObject(buffer));
  TRef empty(NewCommonArray(TCommonArray::Float, 0));
  // An empty array is still uploaded: the upload counter goes to 1 while the buffer has no bytes.
  BufferUpdateFloats(object.get(), empty.get());
  EXPECT_EQ(buffer->Bytes().size(), 0u);
  EXPECT_EQ(buffer->Uploads(), 1);
  TRef ints(NewIntArray({1, 2, 3}));
  BufferUpdateInts(object.get(), ints.get());
  // Sizes are in bytes, 3 ints of 4 each. Offset 8 is the third element, so the array arrived up
  // to its end.
  ASSERT_EQ(buffer->Bytes().size(), 12u);
  EXPECT_EQ(LoadAt<int32_t>(buffer->Bytes().data(), 8), 3);
  BufferBind(object.get());
  EXPECT_EQ(renderer.Device().State().vertexBuffer, buffer);
}

TEST_F(GraphicsNatives, AMovieWithoutAPlayerReadsZeroAndIgnoresWrites) {
  TRef movie(NewMovieObject(nullptr));
  // Filled with nines, so the zeros expected below must have been written by the getter and are
  // not leftovers.
  float color[4] = {9, 9, 9, 9};
  MovieGetColor(movie.get(), color);
  EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0, 0, 0, 0}));
  // Without a player there is nowhere to keep the setting. The write is dropped quietly, and the
  // read after it still gives 0.
  MovieSetLoop(movie.get(), 1);
  EXPECT_EQ(MovieGetLoop(movie.get()), 0);
  EXPECT_EQ(MovieGetBlend(movie.get()), 0);
  EXPECT_EQ(MovieGetCallback(movie.get()), nullptr);
}

}  // namespace
