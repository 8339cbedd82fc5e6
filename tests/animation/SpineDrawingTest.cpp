// Skeleton drawing on the recording device: the blend, the shader's matrix
// while drawing and after, a region's quad from the renderer's ring, mesh
// buffer pairs kept by their render objects, texture data taken from the
// picture's tile, and what Render leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SpineTestSupport.h"
#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Atlas.h"
#include "animation/spine/runtime/Skeleton.h"
#include "base/Paths.h"
#include "media/PictureTestSupport.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace {

constexpr char kBoxSkeleton[] = R"({"skeleton":{},"bones":[{"name":"root"}],
  "slots":[{"name":"s","bone":"root","attachment":"box"},{"name":"m","bone":"root","attachment":"cover"}],
  "skins":[{"name":"default","attachments":{"s":{"box":{"width":8,"height":4}},
    "m":{"cover":{"type":"mesh","path":"box","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[0,0,8,0,0,4]}}}}],
  "animations":{"idle":{}}})";

// Two meshes on the region "m" of one atlas page.
constexpr char kTwoMeshes[] = R"({"skeleton":{},"bones":[{"name":"root"}],
  "slots":[{"name":"a","bone":"root","attachment":"one"},{"name":"b","bone":"root","attachment":"two"}],
  "skins":[{"name":"default","attachments":{
    "a":{"one":{"type":"mesh","path":"m","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[0,0,8,0,0,8]}},
    "b":{"two":{"type":"mesh","path":"m","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[0,0,4,0,0,4]}}}}],
  "animations":{"idle":{}}})";
constexpr char kPageAtlas[] = "\npage.png\nsize: 16,16\nm\n  xy: 0, 0\n  size: 16, 16\n";

class SpineDrawingTest : public testing::Test {
 protected:
  SpineDrawingTest() {
    const std::vector<uint8_t> red = picture_test::EncodeRgbaPng(8, 4, SolidRgba(8, 4, 255, 0, 0, 255));
    WriteBytes(m_folder.Native("box.png"), red);
    WriteBytes(m_folder.Native("one.png"), red);
    WriteBytes(m_folder.Native("two.png"), red);
    WriteBytes(m_folder.Native("page.png"), picture_test::EncodeRgbaPng(16, 16, SolidRgba(16, 16, 0, 255, 0, 255)));
  }

  // The skeleton of the text (with the atlas text or without), its
  // animation "idle" started on track 0 and posed.
  BonesSystem_Spine& Load(const std::string& json, const char* atlas = nullptr) {
    m_system = std::make_unique<BonesSystem_Spine>();
    const WString folder = GetDirectory(m_folder.Engine("skeleton.json"));
    m_system->LoadFromMemory(u"skeleton.json", folder, json.data(), int64_t(json.size()), atlas,
                             atlas != nullptr ? int64_t(std::strlen(atlas)) : 0);
    EXPECT_EQ(m_system->GetSkeletonCount(), 1);
    EXPECT_EQ(m_system->StartAnimationByName("idle", true), 0);
    m_system->SetTrackTime(0, 0, true);
    return *m_system;
  }
  TGraphicsSubSystemRecording& Device() { return m_renderer.Device(); }
  std::vector<TRecordedDraw> RenderDraws(const TMatrix3& transform = TMatrix3()) {
    const size_t from = Device().Draws().size();
    m_system->Render(0, transform, 1, 1, 1, 1);
    return DrawsSince(Device(), from);
  }

  TTempFolder m_folder{"corv-spine-draw"};
  TRecordingRenderer m_renderer;
  std::unique_ptr<BonesSystem_Spine> m_system;  // goes before the renderer
};

std::vector<float> Floats(const TMatrix4& m) { return std::vector<float>(m.m, m.m + 16); }

TEST_F(SpineDrawingTest, ARegionIsOneQuadThroughTheTexturedShader) {
  ASSERT_TRUE(m_renderer.Initialised());
  BonesSystem_Spine& system = Load(kBoxSkeleton);
  system.SetPosition(0, 10, 20);
  TMatrix3 transform;
  transform.SetTranslation(5, 7);
  const size_t from = Device().Draws().size();
  system.Render(0, transform, 1.0f, 0.5f, 1.0f, 0.5f);
  const std::vector<TRecordedDraw> draws = DrawsSince(Device(), from);
  ASSERT_EQ(draws.size(), 2u);  // the region, then the mesh

  const TRecordedDraw& quad = draws[0];
  EXPECT_EQ(quad.call, TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(quad.count, 6);
  EXPECT_EQ(quad.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(quad.vertexBytes.size(), 64u);
  // Corners bottom left, top left, top right, bottom right around (10, 20),
  // y down; the picture fills its page.
  EXPECT_EQ(VertexFloats(quad),
            (std::vector<float>{6, 22, 0, 1, 6, 18, 0, 0, 14, 18, 1, 0, 14, 22, 1, 1}));
  EXPECT_EQ(quad.state.blend.src, kBlendOne);
  EXPECT_EQ(quad.state.blend.dst, kBlendInvSrcAlpha);
  EXPECT_EQ(quad.state.blend.srcAlpha, kBlendOne);
  EXPECT_EQ(quad.state.blend.dstAlpha, kBlendOne);
  TMatrix4 widened, mvp;
  transform.ToMatrix4(widened);
  widened.Multiply(m_renderer->GetProjection(), mvp);
  EXPECT_EQ(UniformOf(quad, "mvp_mat"), Floats(mvp));
  // The colour premultiplied, as the texels are.
  EXPECT_EQ(UniformOf(quad, "color"), (std::vector<float>{0.5f, 0.25f, 0.5f, 0.5f}));
  EXPECT_NE(quad.state.units[0], nullptr);

  const TRecordedDraw& mesh = draws[1];
  EXPECT_EQ(mesh.count, 3);
  EXPECT_EQ(mesh.vertexBytes.size(), 48u);
  // After drawing: the projection again; the blend stays.
  auto* shader = dynamic_cast<TRecordingShader*>(m_renderer->GetShader(TRendererShader::Textured));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->UniformValues()["mvp_mat"], Floats(m_renderer->GetProjection()));
  EXPECT_EQ(Device().State().blend.dstAlpha, kBlendOne);

  // The mesh on a picture whose tile starts at (0, 0) takes the region's
  // left and top.
  spine::Skeleton& skeleton = *system.GetCurrentSkeleton();
  const auto* region = dynamic_cast<const spine::RegionAttachment*>(skeleton.FindSlot("s")->GetAttachment());
  const auto* cover = dynamic_cast<const spine::MeshAttachment*>(skeleton.FindSlot("m")->GetAttachment());
  ASSERT_NE(region, nullptr);
  ASSERT_NE(cover, nullptr);
  EXPECT_FLOAT_EQ(cover->regionU, region->GetUVs()[2]);
  EXPECT_FLOAT_EQ(cover->regionV, region->GetUVs()[3]);
  EXPECT_FLOAT_EQ(cover->regionOriginalWidth, 8.0f);
}

TEST_F(SpineDrawingTest, MeshesKeepTheirBufferPairsAcrossFrames) {
  ASSERT_TRUE(m_renderer.Initialised());
  // On one atlas page: the page's render object holds both pairs.
  BonesSystem_Spine& system = Load(kTwoMeshes, kPageAtlas);
  auto* page = static_cast<TSpineRenderObject*>(system.GetAtlas(0)->GetPages()[0]->rendererObject.Get());
  ASSERT_NE(page, nullptr);
  const int created = Device().CountCalls(TGraphicsCall::CreateBuffer);
  EXPECT_EQ(RenderDraws().size(), 2u);
  EXPECT_EQ(page->vertexBuffers.size(), 2u);
  EXPECT_EQ(page->indexBuffers.size(), 2u);
  EXPECT_EQ(Device().CountCalls(TGraphicsCall::CreateBuffer), created + 4);
  EXPECT_EQ(RenderDraws().size(), 2u);
  EXPECT_EQ(page->vertexBuffers.size(), 2u);
  EXPECT_EQ(Device().CountCalls(TGraphicsCall::CreateBuffer), created + 4);

  // Without an atlas each mesh has its own: the second mesh drawn takes the
  // second pair of its own object.
  std::string own = kTwoMeshes;
  for (const char* name : {"one", "two"}) {
    const std::string from = std::string("\"path\":\"m\",\"uvs\"");
    own.replace(own.find(from), from.size(), std::string("\"path\":\"") + name + "\",\"uvs\"");
  }
  BonesSystem_Spine& separate = Load(own);
  spine::Skeleton& skeleton = *separate.GetCurrentSkeleton();
  EXPECT_EQ(RenderDraws().size(), 2u);
  auto objectOf = [&](const char* slot) {
    auto* mesh = dynamic_cast<spine::MeshAttachment*>(skeleton.FindSlot(slot)->GetAttachment());
    return static_cast<TSpineRenderObject*>(mesh->rendererObject.Get());
  };
  EXPECT_EQ(objectOf("a")->vertexBuffers.size(), 1u);
  EXPECT_EQ(objectOf("b")->vertexBuffers.size(), 2u);
  EXPECT_EQ(objectOf("b")->indexBuffers.size(), 2u);
}

TEST_F(SpineDrawingTest, RenderSkipsWhatItCannotDraw) {
  ASSERT_TRUE(m_renderer.Initialised());
  BonesSystem_Spine& system = Load(kBoxSkeleton);
  // Track -1 touches no device state.
  const size_t calls = Device().Calls().size();
  system.Render(kNoTrack, TMatrix3(), 1, 1, 1, 1);
  EXPECT_EQ(Device().Calls().size(), calls);

  // A missing picture skips its slots (and is tried again next time); so
  // do a mesh of more than 3000 world-vertex floats and a bounding box.
  std::string uvs, points;
  for (int i = 0; i < 1501; ++i) {
    uvs += std::string(i > 0 ? "," : "") + "0,0";
    points += std::string(i > 0 ? "," : "") + "1,1";
  }
  const std::string json = R"({"skeleton":{},"bones":[{"name":"root"}],
    "slots":[{"name":"a","bone":"root","attachment":"gone"},{"name":"b","bone":"root","attachment":"big"},
             {"name":"c","bone":"root","attachment":"hit"}],
    "skins":[{"name":"default","attachments":{"a":{"gone":{}},
      "b":{"big":{"type":"mesh","path":"box","uvs":[)" + uvs + R"(],"triangles":[0,1,2],"vertices":[)" + points +
                           R"(]}},"c":{"hit":{"type":"boundingbox","vertexCount":1,"vertices":[0,0]}}}}],
    "animations":{"idle":{}}})";
  Load(json);
  EXPECT_TRUE(RenderDraws().empty());
  EXPECT_TRUE(RenderDraws().empty());
}

}  // namespace
