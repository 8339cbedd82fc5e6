// The drawable types on the recording device: sprites (their fields, a new
// path shown only after clear, files and memory pictures of each format),
// vertex and index buffers (kinds, storage, uploads), framebuffers (binding
// and the way back to the render target) and raw geometry.
#include <cstring>

#include "GraphicsTestSupport.h"
#include "lua/api/LuaDrawables.h"
#include "media/PictureTestSupport.h"

using namespace graphics_test;

namespace {

// Runs Lua chunks that create and use sprites, buffers and framebuffers, then checks the outcome
// on two sides: the fields scripts can read, and the calls, draws and state that the recording
// device kept. Globals set by a chunk carry objects from one chunk to the next and keep them alive
// while the C++ side looks at them. The device's records grow through a test, so the checks
// compare counts before and after or look at the last entries.
class LuaDrawablesTest : public TGraphicsTest {
 protected:
  LuaDrawablesTest() { UseRecordingRenderer(); }

  // A PNG of one colour on disk; its path as Lua text (forward slashes).
  std::string PngFile(const std::string& name, int w, int h, uint32_t rgba) {
    EXPECT_TRUE(WritePng(folder.Path(name), w, h, [rgba](int, int) { return rgba; }));
    return folder.Native(name);
  }
  // The sprite block of a global.
  TLuaSprite* SpriteOf(const char* global) {
    // Gives null when the global is no sprite. The pointer outlives the pop only because the
    // global still refers to the userdata, so it must not be kept once the global is reassigned.
    lua_getglobal(L, global);
    auto* sprite = static_cast<TLuaSprite*>(luaL_testudata(L, -1, kDrawableSpriteTypeName));
    lua_pop(L, 1);
    return sprite;
  }
  // Pushes the bytes as the Lua string global.
  void SetBytes(const char* global, const std::vector<uint8_t>& bytes) {
    // The length is passed along because picture data contains zero bytes, at which lua_pushstring
    // would stop.
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    lua_setglobal(L, global);
  }
  // Counts the draws since the device was made, so a test takes the number first and compares it
  // later.
  size_t DrawCount() const { return recording->Device().Draws().size(); }

  TTempFolder folder;
};

// Bytes that are no picture still give a sprite, only one of size 0, and such a sprite can serve
// as the base for new and be drawn without an error.
TEST_F(LuaDrawablesTest, ANewSpriteHasTheCreationValues) {
  Expect(R"(
    local base = graphics.loadMemoryPNG("not a picture")
    local s = base:new()
    assert(s.scale == 1 and s.scaleX == 1 and s.scaleY == 1)
    assert(s.rotation == 0 and s.shaderSet == 0)
    assert(s.rotationCenter.x == -1 and s.rotationCenter.y == -1)
    assert(s.position.x == 0 and s.position.y == 0)
    assert(s.width == 0 and s.height == 0)
    assert(s.draw == nil and s.nonsense == nil and s[1] == nil)
    assert(type(s.clear) == "function" and type(s.new) == "function")
    s()  -- __call does nothing
    graphics.drawSprite(s)
  )");
}

// A table replaces the whole point instead of merging into it: after {x = 5}, the table {y = 5}
// leaves 0, 0, so without an x not even its y is taken. Fractions are cut towards zero (7.9 gives
// 7, -2.5 gives -2). Setting scale writes both axes, while scaleY alone leaves scale at 2. A value
// of the wrong type is ignored without an error.
TEST_F(LuaDrawablesTest, SpriteFieldsAreSetByTheValuesType) {
  Expect(R"(
    s = graphics.loadMemoryPNG("")
    s.position = {x = 5}
    assert(s.position.x == 5 and s.position.y == 0)
    s.position = {y = 5}
    assert(s.position.x == 0 and s.position.y == 0)
    s.position = {x = 7.9, y = -2.5}
    assert(s.position.x == 7 and s.position.y == -2)
    s.rotationCenter = {x = 3}
    assert(s.rotationCenter.x == 3 and s.rotationCenter.y == 0)
    s.scale = 2
    assert(s.scaleX == 2 and s.scaleY == 2)
    s.scaleY = 0.5
    assert(s.scale == 2 and s.scaleY == 0.5)
    s.rotation = 1.25
    assert(s.rotation == 1.25)
    s.shaderSet = 2.7
    assert(s.shaderSet == 2)
    s.shaderSet = "3"       -- a string is no shader number
    assert(s.shaderSet == 2)
    s.position = 4          -- a number is no point
    assert(s.position.x == 7)
    s.blend = true
  )");
  // The blend flag is checked on the picture itself, reached through the global s that the chunk
  // left behind.
  TLuaSprite* sprite = SpriteOf("s");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->picture->GetBlend());
  // The metamethod is called by hand with a number as its object, which ordinary field syntax
  // could not do, to show that it checks the type of its first argument.
  ExpectError("debug.getregistry()['Corvantine.Sprite'].__newindex(5, 'rotation', 1)", "Corvantine.Sprite");
}

// The two files differ in size, so the width tells which texture is loaded: 4 stays after the path
// changes and after a draw, clear brings it to 0, and the next draw makes it 8.
TEST_F(LuaDrawablesTest, ANewPathShowsOnlyAfterClear) {
  SetGlobalString("small", PngFile("small.png", 4, 2, 0xFF0000FF));
  SetGlobalString("large", PngFile("large.png", 8, 6, 0xFFFF0000));
  Expect(R"(
    s = graphics.loadFromFile(small)
    assert(s.width == 4 and s.height == 2)
    s.path = large
    graphics.drawSprite(s)
    assert(s.width == 4, "the loaded texture stays")
    s:clear()
    assert(s.width == 0)
    graphics.drawSprite(s)
    assert(s.width == 8 and s.height == 6, "drawing loads the new path")
  )");
}

TEST_F(LuaDrawablesTest, FilesLoadWithTheirPrefixOrGiveNil) {
  SetGlobalString("file", PngFile("a.png", 3, 3, 0xFFFFFFFF));
  const size_t before = DrawCount();
  // A missing file gives nil here, whereas the memory loaders return an empty sprite for bytes
  // they cannot read. The second load shows that the "corpath:" prefix is accepted in front of a
  // path.
  Expect(R"(
    assert(graphics.loadFromFile("missing/none.png") == nil)
    local s = graphics.loadFromFile("corpath:" .. file)
    assert(s ~= nil and s.width == 3)
    graphics.drawSprite(s, 0.5, 0x00FF00)
  )");
  EXPECT_GT(DrawCount(), before);
  ExpectError("graphics.loadFromFile()", "bad argument #1");
}

TEST_F(LuaDrawablesTest, MemoryPicturesOfEachFormatHaveTextureOfTheirOwn) {
  using picture_test::EncodeJpeg;
  using picture_test::EncodeRgbaPng;
  using picture_test::EncodeWebP;
  // Each picture has a size of its own, so a mixed-up decoder or a shared texture would show in
  // the width and height asserts.
  SetBytes("png1", EncodeRgbaPng(4, 2, SolidRgba(4, 2, 255, 0, 0, 255)));
  SetBytes("png2", EncodeRgbaPng(6, 5, SolidRgba(6, 5, 0, 0, 255, 255)));
  SetBytes("webp", EncodeWebP(5, 3, SolidRgba(5, 3, 0, 255, 0, 255), true));
  // JPEG has no alpha: three channels for 7 x 4 pixels make 84 bytes, all of the same grey.
  SetBytes("jpeg", EncodeJpeg(7, 4, std::vector<uint8_t>(7 * 4 * 3, 128), 3, JCS_RGB));
  // The last load hands PNG bytes to the JPEG loader, which answers with a sprite of width 0
  // instead of an error.
  Expect(R"(
    a = graphics.loadMemoryPNG(png1)
    b = graphics.loadMemoryPNG(png2)
    c = graphics.loadMemoryWEBP(webp)
    d = graphics.loadMemoryJPG(jpeg)
    assert(a.width == 4 and a.height == 2)
    assert(b.width == 6 and b.height == 5)
    assert(c.width == 5 and c.height == 3)
    assert(d.width == 7 and d.height == 4)
    bad = graphics.loadMemoryJPG(png1)
    assert(bad.width == 0)
  )");
  for (const char* name : {"a", "b", "c", "d"}) {
    ASSERT_NE(SpriteOf(name)->picture->GetTexture(), nullptr) << name;
  }
  EXPECT_NE(SpriteOf("a")->picture->GetTexture(), SpriteOf("b")->picture->GetTexture())
      << "two memory pictures share no cache entry";
  EXPECT_TRUE(SpriteOf("a")->picture->GetKeepBorders());
  // Sprites whose bytes could not be decoded may be drawn, but they must add no draw to the
  // device.
  const size_t before = DrawCount();
  Expect("graphics.drawSprite(bad) graphics.drawSprite(graphics.loadMemoryWEBP('RIFF....'))");
  EXPECT_EQ(DrawCount(), before);
}

TEST_F(LuaDrawablesTest, IndexBuffersUploadIntegersAndVertexBuffersFloats) {
  Expect(R"(
    ib = graphics.createIndexBuffer(false, 12)
    ib:update({0, 1, 2.7})
    vb = graphics.createBuffer(true, 64)
    vb:update({0.5, 1.5, -2})
    vb:bind()
  )");
  // The device records every buffer creation, possibly also ones not made by this chunk, so only
  // the last two are looked at: the index buffer first, then the vertex buffer, in the order the
  // chunk made them.
  std::vector<TRecordingBuffer*> buffers;
  for (const TRecordedCall& call : recording->Device().Calls()) {
    if (call.call != TGraphicsCall::CreateBuffer) continue;
    buffers.push_back(static_cast<TRecordingBuffer*>(const_cast<void*>(call.object)));
  }
  ASSERT_GE(buffers.size(), 2u);
  TRecordingBuffer* index = buffers[buffers.size() - 2];
  TRecordingBuffer* vertex = buffers.back();
  EXPECT_EQ(index->Kind(), TBufferKind::Index);
  // The first argument of the create functions picks the storage: false leaves it to the first
  // upload, true reserves it at once with the given size, here 64 bytes.
  EXPECT_EQ(index->Storage(), TBufferStorage::OnFirstUpload);
  EXPECT_EQ(vertex->Kind(), TBufferKind::Vertex);
  EXPECT_EQ(vertex->Storage(), TBufferStorage::Now);
  EXPECT_EQ(vertex->Capacity(), 64);
  // An index takes four bytes, so 12 uploaded bytes make three indices, and 2.7 has become 2.
  // Copying the bytes avoids reading them through a pointer of another type.
  std::vector<uint32_t> indices(index->Bytes().size() / 4);
  std::memcpy(indices.data(), index->Bytes().data(), index->Bytes().size());
  EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2}));
  std::vector<float> floats(vertex->Bytes().size() / 4);
  std::memcpy(floats.data(), vertex->Bytes().data(), vertex->Bytes().size());
  EXPECT_EQ(floats, (std::vector<float>{0.5f, 1.5f, -2.0f}));
  EXPECT_EQ(recording->Device().State().vertexBuffer, vertex);

  // The list ends at its first value that is no number: only the 5 is uploaded, one index of four
  // bytes, and the 7 behind the 'x' is not reached.
  Expect("ib:update({5, 'x', 7})");
  EXPECT_EQ(index->Bytes().size(), 4u);
  ExpectError("ib.update(graphics.createFramebuffer(2, 2), {1})", "Corvantine.TBuffer");
  // From here on only the count is compared. Collecting the two globals deletes the device
  // buffers, so index and vertex must not be read any more.
  const size_t deleted = recording->Device().CountCalls(TGraphicsCall::BufferDelete);
  Expect("ib = nil vb = nil collectgarbage() collectgarbage()");
  EXPECT_EQ(recording->Device().CountCalls(TGraphicsCall::BufferDelete), deleted + 2);
}

TEST_F(LuaDrawablesTest, RawGeometryChecksItsAttributeId) {
  lua_settop(L, 0);
  // The pcall runs inside Lua, so the chunk itself succeeds and leaves two results: false at index
  // 1 and the message at index 2. The stack was emptied first to make these indices hold.
  ASSERT_EQ(luaL_dostring(L, "return pcall(graphics.setupOffsets, -1, 2, 16, 0)"), LUA_OK);
  EXPECT_FALSE(lua_toboolean(L, 1));
  EXPECT_STREQ(lua_tostring(L, 2), "setupOffsets: invalid id");
  lua_settop(L, 0);
  // The arguments are id, component count, stride and offset; a fifth of 1 selects unsigned bytes
  // instead of floats. Together they describe a 20-byte vertex: three floats in bytes 4 to 15,
  // then four single bytes in 16 to 19.
  Expect("graphics.setupOffsets(2, 3, 20, 4) graphics.setupOffsets(3, 4, 20, 16, 1)");
  std::vector<TRecordedCall> attribs;
  for (const TRecordedCall& call : recording->Device().Calls()) {
    if (call.call == TGraphicsCall::SetVertexAttrib) attribs.push_back(call);
  }
  ASSERT_GE(attribs.size(), 2u);
  const TRecordedCall& floats = attribs[attribs.size() - 2];
  const TRecordedCall& bytes = attribs.back();
  EXPECT_EQ((std::vector<int>(floats.ints, floats.ints + 5)), (std::vector<int>{2, 3, 20, 4, kAttribFloat}));
  EXPECT_EQ((std::vector<int>(bytes.ints, bytes.ints + 5)), (std::vector<int>{3, 4, 20, 16, kAttribUnsignedByte}));
  // Six indices of four bytes fill the 24 bytes. Drawing three from position 3 skips 0, 1, 2 and
  // must use 2, 1, 3. The buffer is bound first because drawIndexed names none itself.
  Expect("ib = graphics.createIndexBuffer(false, 24) ib:update({0, 1, 2, 2, 1, 3}) ib:bind() graphics.drawIndexed(3, 3)");
  const TRecordedDraw& draw = recording->Device().Draws().back();
  EXPECT_EQ(draw.call, TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(draw.first, 3);
  EXPECT_EQ(draw.count, 3);
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(LuaDrawablesTest, FramebuffersBindAndTheRenderTargetComesBack) {
  Expect("fb = graphics.createFramebuffer(16, 8) fb:bind()");
  // The device's target is whatever framebuffer is bound now, so this is the one the chunk made;
  // the check against the render target below proves that bind really switched.
  auto* framebuffer = static_cast<TRecordingFramebuffer*>(recording->Device().State().target);
  ASSERT_NE(framebuffer, nullptr);
  EXPECT_NE(static_cast<TFramebuffer*>(framebuffer), (*recording)->GetRenderTarget());
  EXPECT_EQ(framebuffer->m_width, 16);
  EXPECT_EQ(framebuffer->m_height, 8);
  EXPECT_TRUE(framebuffer->IsValid());
  EXPECT_EQ(framebuffer->Flags(), TFramebufferFlags::None);
  // Binding also moves the viewport to the framebuffer's size; otherwise drawing would keep the
  // extent of the former target.
  EXPECT_EQ(recording->Device().State().viewport.w, 16);
  // Without an argument the call returns to the renderer's own render target, not to no target at
  // all.
  Expect("graphics.bindFramebuffer()");
  EXPECT_EQ(recording->Device().State().target, (*recording)->GetRenderTarget());
  ExpectError("graphics.createFramebuffer('wide', 2)", "bad argument #1");
  ExpectError("fb.bind(graphics.createBuffer(false, 1))", "Corvantine.TFramebuffer");
}

}  // namespace
