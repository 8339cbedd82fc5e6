// TShaderConstantBuffer through a back end of its own that loads "hlsl4"
// entries: block sizes, offsets, storing only real changes, transposed
// matrices, bounds, and the texture slots with their addressing.
#include "graphicslib/ShaderConstantBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FakeShaderPicture.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "support/LogCapture.h"

namespace {

class TTestConstantShader : public TShaderConstantBuffer {
 public:
  bool LoadBinary(const std::string& bytes, const char* name) override {
    TShaderBinaryEntry vertex, pixel;
    if (!ReadShaderBinaryEntry(bytes, name, "hlsl4", "vs", vertex)) return false;
    if (!ReadShaderBinaryEntry(bytes, name, "hlsl4", "ps", pixel)) return false;
    SetUpConstants(vertex, pixel);
    m_valid = true;
    return true;
  }
  void Bind() override {}
  bool IsValid() const override { return m_valid; }

  std::vector<float> Vertex() const { return Floats(m_vertexConstants.get(), m_vertexConstantSize); }
  std::vector<float> Pixel() const { return Floats(m_pixelConstants.get(), m_pixelConstantSize); }
  int32_t VertexBytes() const { return m_vertexConstantSize; }
  int32_t PixelBytes() const { return m_pixelConstantSize; }
  int32_t PixelInt(int offset) const {
    int32_t v;
    std::memcpy(&v, m_pixelConstants.get() + offset, 4);
    return v;
  }
  bool VertexDirty() const { return m_vertexDirty; }
  bool PixelDirty() const { return m_pixelDirty; }
  void Uploaded() { m_vertexDirty = m_pixelDirty = false; }
  size_t Slots() const { return m_textureUniforms.size(); }
  int SlotUnit(size_t i) const { return m_textureUniforms[i].location; }

 private:
  static std::vector<float> Floats(const uint8_t* block, int32_t bytes) {
    std::vector<float> v(size_t(bytes) / 4);
    if (block != nullptr) std::memcpy(v.data(), block, size_t(bytes));
    return v;
  }
  bool m_valid = false;
};

std::string Binary(const std::string& vertexLayout, const std::string& pixelLayout) {
  auto entry = [](const char* stage, const std::string& layout) {
    return std::string("hlsl4;") + stage + ";" + std::to_string(layout.size()) + ";" + layout + "2;x\n";
  };
  return "CSBIN\n" + entry("vs", vertexLayout) + entry("ps", pixelLayout);
}

// Vertex: mvp_mat at 0 (16 floats), depth at 16, bones[0] at 20 (two
// matrices), tint at 52; pixel: _t_texel on unit 3, color at 4, depth at 0,
// flag at 8; 60 and 12 floats.
const std::string kLayouts = Binary(
    "position;2;4;POSITION;#mvp_mat;0;depth;16;bones[0];20;bones[1];36;tint;52;4;#size;60;",
    "#_t_texel;3;5;depth;0;1;color;4;4;flag;8;6;late;11;4;#size;12;");

TEST(ShaderConstantBufferTest, BlocksAreWholeRegistersOfAtLeastSixteenBytes) {
  struct TCase {
    int floats;
    int bytes;
  };
  for (const TCase c : {TCase{0, 16}, TCase{5, 32}, TCase{17, 80}, TCase{4, 16}, TCase{-3, 16}, TCase{64, 256}}) {
    TTestConstantShader shader;
    const std::string size = "##size;" + std::to_string(c.floats) + ";";
    ASSERT_TRUE(shader.LoadBinary(Binary(size, size), "s"));
    EXPECT_EQ(shader.VertexBytes(), c.bytes) << c.floats;
    EXPECT_EQ(shader.PixelBytes(), c.bytes) << c.floats;
    EXPECT_EQ(shader.Vertex(), std::vector<float>(size_t(c.bytes) / 4, 0.0f));
  }
}

TEST(ShaderConstantBufferTest, LocationsArePixelByteOffsets) {
  TTestConstantShader shader;
  EXPECT_EQ(shader.GetUniformLocation("color"), -1);  // nothing loaded yet
  shader.SetFloat("depth", 2);                          // and nothing to store into
  ASSERT_TRUE(shader.LoadBinary(kLayouts, "s"));
  EXPECT_EQ(shader.GetUniformLocation("color"), 16);
  EXPECT_EQ(shader.GetUniformLocation("depth"), 0);
  EXPECT_EQ(shader.GetUniformLocation("_t_texel"), 12);  // 4 x unit
  EXPECT_EQ(shader.GetUniformLocation("mvp_mat"), -1);   // vertex only
  EXPECT_EQ(shader.GetUniformLocation("missing"), -1);
  EXPECT_EQ(shader.GetAttribLocation("position"), 0);
  EXPECT_EQ(shader.GetAttribLocation("anything"), 0);
}

TEST(ShaderConstantBufferTest, OnlyRealChangesDirtyABlock) {
  TTestConstantShader shader;
  ASSERT_TRUE(shader.LoadBinary(kLayouts, "s"));
  EXPECT_TRUE(shader.VertexDirty() && shader.PixelDirty());  // fresh blocks go up once
  shader.Uploaded();

  shader.SetVec4("color", 0, 0, 0, 0);  // what the zero-filled block holds
  EXPECT_FALSE(shader.PixelDirty());
  shader.SetVec4("color", 0.5f, 0, 0, 1);
  EXPECT_TRUE(shader.PixelDirty());
  EXPECT_FALSE(shader.VertexDirty());
  shader.Uploaded();
  const float same[4] = {0.5f, 0, 0, 1};
  shader.SetVec4("color", same);
  EXPECT_FALSE(shader.PixelDirty());

  // A uniform of both stages goes into both.
  shader.SetFloat("depth", 0.25f);
  EXPECT_TRUE(shader.PixelDirty() && shader.VertexDirty());
  EXPECT_EQ(shader.Vertex()[16], 0.25f);
  EXPECT_EQ(shader.Pixel()[0], 0.25f);
  shader.Uploaded();

  // NaN compares unordered: it dirties every time, even over a NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int i = 0; i < 2; ++i) {
    shader.SetFloat("depth", nan);
    EXPECT_TRUE(shader.PixelDirty() && shader.VertexDirty()) << i;
    shader.Uploaded();
  }

  // Ints compare as 32-bit integers.
  shader.SetInt("flag", 7);
  EXPECT_TRUE(shader.PixelDirty());
  EXPECT_EQ(shader.PixelInt(32), 7);
  shader.Uploaded();
  shader.SetInt("flag", 7);
  EXPECT_FALSE(shader.PixelDirty());

  shader.SetInt(16, 5);  // by location: nothing
  shader.SetFloat("unknown", 1);
  EXPECT_FALSE(shader.PixelDirty() || shader.VertexDirty());
}

// A matrix goes in one register per column (the columns of the row-major
// matrix we are given), a 3x3 one three floats of each register.
TEST(ShaderConstantBufferTest, MatricesAreStoredColumnAfterColumn) {
  TTestConstantShader shader;
  ASSERT_TRUE(shader.LoadBinary(Binary("#m3;0;m4;12;#size;28;", "##size;0;"), "s"));
  float nine[9], sixteen[16];
  for (int i = 0; i < 9; ++i) nine[i] = float(i);
  for (int i = 0; i < 16; ++i) sixteen[i] = float(i);
  shader.SetMat3("m3", nine);
  shader.SetMat4("m4", sixteen);
  const std::vector<float> v = shader.Vertex();
  EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 12), (std::vector<float>{0, 3, 6, 0, 1, 4, 7, 0, 2, 5, 8, 0}));
  EXPECT_EQ(std::vector<float>(v.begin() + 12, v.begin() + 28),
            (std::vector<float>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));

  // The TMatrix overloads have the same effect.
  TTestConstantShader other;
  ASSERT_TRUE(other.LoadBinary(Binary("#m3;0;m4;12;#size;28;", "##size;0;"), "s"));
  TMatrix3 m3;
  TMatrix4 m4;
  for (int i = 0; i < 9; ++i) m3.m[i] = float(i);
  for (int i = 0; i < 16; ++i) m4.m[i] = float(i);
  other.SetMat3("m3", m3);
  other.SetMat4("m4", m4);
  EXPECT_EQ(other.Vertex(), v);
}

TEST(ShaderConstantBufferTest, MatrixArraysFillTheVertexStageOnly) {
  TTestConstantShader shader;
  ASSERT_TRUE(shader.LoadBinary(Binary("#pre;0;bones[0];4;#size;36;", "#bones[0];0;#size;32;"), "s"));
  shader.Uploaded();
  std::vector<float> data(48);
  for (size_t i = 0; i < data.size(); ++i) data[i] = float(i + 1);
  // Three matrices asked, room for two: the third is cut off.
  shader.SetMat4Array("bones", 3, data.data());
  const std::vector<float> v = shader.Vertex();
  ASSERT_EQ(v.size(), 36u);
  EXPECT_EQ(v[4], 1);   // matrix 0, place 0
  EXPECT_EQ(v[5], 5);   // place 1 receives element 4
  EXPECT_EQ(v[20], 17);  // matrix 1 begins
  EXPECT_EQ(v[35], 32);
  EXPECT_TRUE(shader.VertexDirty());
  EXPECT_FALSE(shader.PixelDirty());
  EXPECT_EQ(shader.Pixel(), std::vector<float>(32, 0.0f));

  TTestConstantShader pixelOnly;
  ASSERT_TRUE(pixelOnly.LoadBinary(Binary("##size;4;", "#bones[0];0;#size;16;"), "s"));
  pixelOnly.Uploaded();
  pixelOnly.SetMat4Array("bones", 1, data.data());
  EXPECT_FALSE(pixelOnly.VertexDirty() || pixelOnly.PixelDirty());
  shader.SetMat4Array("bones", -1, data.data());
  shader.SetMat4Array("bones", 1, nullptr);
}

TEST(ShaderConstantBufferTest, StoresStayInsideTheirBlock) {
  TTestConstantShader shader;
  // "edge" has room for one float only; "past" lies outside the 16 bytes.
  ASSERT_TRUE(shader.LoadBinary(Binary("#edge;3;past;4;far;1000000000;#size;4;", "##size;0;"), "s"));
  shader.Uploaded();
  shader.SetVec4("edge", 1, 2, 3, 4);
  shader.SetMat4("edge", std::vector<float>(16, 1).data());
  shader.SetFloat("past", 9);
  shader.SetFloat("far", 9);
  EXPECT_FALSE(shader.VertexDirty());
  shader.SetFloat("edge", 6);
  EXPECT_TRUE(shader.VertexDirty());
  EXPECT_EQ(shader.Vertex(), (std::vector<float>{0, 0, 0, 6}));
}

TEST(ShaderConstantBufferTest, TextureSlotsKeepOneUnitEach) {
  TGraphicsSubSystemRecording device;
  TFakePictures pictures;
  std::unique_ptr<TTexture> page(device.CreateTexture());
  page->Create(TTextureFlags::None, 4, 8, 8);
  pictures.AddFile(u"art\\page.png", page.get());
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 4, 4);

  TTestConstantShader shader;
  ASSERT_TRUE(shader.LoadBinary(Binary("##size;0;", "#_t_texel;3;5;_t_other;1;5;#size;0;"), "s"));
  shader.SetTexture("texel", target.get());
  shader.SetTexture("texel", "art/page.png");  // the same unit: the slot is reused
  EXPECT_EQ(pictures.releases, 1);
  shader.SetTexture("other", "missing.png");
  shader.SetTexture("nothing", target.get());  // not in the layout
  ASSERT_EQ(shader.Slots(), 2u);
  EXPECT_EQ(shader.SlotUnit(0), 3);
  EXPECT_EQ(shader.SlotUnit(1), 1);
  EXPECT_EQ(pictures.loaded, (std::vector<WString>{u"art\\page.png", u"missing.png"}));

  shader.SetTextureAddressing("texel", kAddressRepeat, 0.1f, 0.2f, 0.3f, 0.4f);
  device.ClearRecord();
  shader.BindTextures();
  // The page texture gets its addressing, then its unit; the missing picture is skipped.
  ASSERT_EQ(device.Calls().size(), 2u) << device.Describe();
  EXPECT_EQ(device.Calls()[0].call, TGraphicsCall::TextureSetAddressing);
  EXPECT_EQ(device.Calls()[0].ints[0], kAddressRepeat);
  EXPECT_EQ(device.Calls()[0].floats[3], 0.4f);
  EXPECT_EQ(device.Calls()[1].call, TGraphicsCall::TextureBind);
  EXPECT_EQ(device.Calls()[1].ints[0], 3);

  // A render target binds its colour texture, without addressing; a unit
  // without addressing of its own uses the border mode with (0, 0, 0, 0).
  shader.SetTexture("texel", target.get());
  pictures.AddFile(u"missing.png", page.get());
  shader.SetTexture("other", "missing.png");
  device.ClearRecord();
  shader.BindTextures();
  ASSERT_EQ(device.Calls().size(), 3u) << device.Describe();
  EXPECT_EQ(device.Calls()[0].call, TGraphicsCall::FramebufferBindTexture);
  EXPECT_EQ(device.Calls()[0].ints[0], 3);
  EXPECT_EQ(device.Calls()[1].call, TGraphicsCall::TextureSetAddressing);
  EXPECT_EQ(device.Calls()[1].ints[0], kAddressBorder);
  EXPECT_EQ(device.Calls()[2].ints[0], 1);
}

TEST(ShaderConstantBufferTest, RuntimeSourcesAreRefused) {
  TTestConstantShader shader;
  TLogCapture log;
  EXPECT_FALSE(shader.CompileSource("void main(){}", "void main(){}", nullptr, nullptr));
  EXPECT_TRUE(log.Contains("SubSystem doesn't support runtime shaders"));
  EXPECT_FALSE(shader.IsValid());
}

}  // namespace
