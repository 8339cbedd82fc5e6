// The model image on OpenGL, read back by pixels: a textured square facing
// the light, the blob shadow's falloff, the target bound before a draw, and
// the picture drawn upright by the renderer.

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "animation/ModelTestSupport.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "media/pictures/TPictureIO.h"
#include "support/GLHarness.h"
#include "support/LogCapture.h"

namespace {

using namespace model_test;

constexpr int kWindow = 128;

class ModelDrawingGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeSquareRenderer(kWindow, ok);
    ASSERT_TRUE(ok);
    outfit = MakePlainOutfit(game);
    // Facing the camera, seen straight on, lit straight from the front.
    outfit.SetInt(F::OutfitCameraAngle, 0);
    outfit.SetInt(F::OutfitCameraHeight, 0);
    outfit.SetFloat(F::OutfitLightPosX, 0);
    outfit.SetFloat(F::OutfitLightPosY, 0);
    outfit.SetFloat(F::OutfitLightPosZ, 1);
    outfit.SetInt(F::OutfitAmbientLightColor, 0x333333);
    outfit.SetInt(F::OutfitLightColor, 0x808080);
  }
  void TearDown() override {
    model.reset();
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }

  // A square of the corners +-1 facing +z, with texture coordinates
  // (0, 0) at the bottom left, textured with the file.
  void SetUpSquare(const std::string& texture) {
    aiScene* scene = NewScene();
    aiMesh* quad = NewQuad();
    quad->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad->mNumUVComponents[0] = 2;
    AddMeshes(scene, {quad});
    model = std::make_unique<TModel3DRenderer>();
    model->AdoptScene(u"square.model", outfit, scene);
    model->SetModelTextures({folder.Engine(texture)});
    ASSERT_TRUE(model->SetUp());
  }
  // The model image, rows bottom first, after Update(direction) and Draw.
  std::vector<uint8_t> Render(int direction) {
    model->Update(direction);
    model->Draw(0, 0, nullptr);
    std::vector<uint8_t> image(size_t(kModelImageSize) * kModelImageSize * 4);
    model->GetMainTarget()->BindAsTarget();
    model->GetMainTarget()->ReadAllPixels(image.data());
    gGraphicsSubSystem->BindScreen();
    return image;
  }
  // Where a model-space point lands in the image (pixels, rows from the
  // bottom of the rendered image).
  TPoint ImagePoint(const glm::vec3& point) const {
    const TModelCamera& camera = *model->GetCamera();
    return ImagePointOf(camera.GetProjection() * camera.GetView() * model->GetModelMatrix() * glm::vec4(point, 1));
  }
  static TRgba At(const std::vector<uint8_t>& image, const TPoint& p) { return RgbaAt(image, kModelImageSize, p.x, p.y); }

  TGLHarness gl{kWindow, kWindow};
  std::unique_ptr<TRenderer> renderer;
  TCorvantineGame game;
  TCorObjRef outfit;
  TTempFolder folder{"corv-model-gl"};
  std::unique_ptr<TModel3DRenderer> model;
};

TEST_F(ModelDrawingGLTest, ATexturedSquareFacingTheLightShowsAmbientPlusDiffuse) {
  ASSERT_TRUE(WriteColourPng(folder.Native("clay.png"), 200, 100, 50));
  SetUpSquare("clay.png");
  // Direction -90 turns the square by 0: it faces the camera and the light.
  const std::vector<uint8_t> image = Render(-90);
  const float light = 0.2f + 128.0f / 255.0f;
  const TRgba want{uint8_t(200 * light + 0.5f), uint8_t(100 * light + 0.5f), uint8_t(50 * light + 0.5f), 255};
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(0.2f, 0.3f, 0))), want, 2));
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(-0.8f, -0.7f, 0))), want, 2));
  // Outside the square the image stays transparent.
  EXPECT_TRUE(RgbaNear(At(image, TPoint(5, 5)), TRgba{0, 0, 0, 0}, 0));
  // Turned edge-on (direction 0), nothing covers the middle.
  EXPECT_TRUE(RgbaNear(At(Render(0), ImagePoint(glm::vec3(0.0f, 0.3f, 0))), TRgba{0, 0, 0, 0}, 0));
}

TEST_F(ModelDrawingGLTest, TheBlobShadowFadesOutHalfATextureAway) {
  // Vertices without faces give the bounds (-1, 0, -1)..(1, 0, 1) and draw
  // nothing: only the shadow shows.
  aiScene* scene = NewScene();
  AddMeshes(scene, {NewMesh({-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {})});
  model = std::make_unique<TModel3DRenderer>();
  model->AdoptScene(u"ground.model", outfit, scene);
  outfit.SetInt(F::OutfitModelShadow, kModelShadowBlob);
  outfit.SetInt(F::OutfitModelShadowVisibility, 100);
  outfit.SetInt(F::OutfitCameraAngle, 60);
  ASSERT_TRUE(model->SetUp());
  const std::vector<uint8_t> image = Render(-90);
  const float j = model->GetEffects().blobHalfSize;
  ASSERT_GT(j, 0.0f);
  // alpha = visibility - 2 x distance from the quad's centre in texture
  // units; black, premultiplied.
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(0, 0, 0))), TRgba{0, 0, 0, 255}, 2));
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(0.5f * j, 0, 0))), TRgba{0, 0, 0, 128}, 3));
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(0.8f * j, 0, 0.8f * j))), TRgba{0, 0, 0, 0}, 2));
  EXPECT_TRUE(RgbaNear(At(image, ImagePoint(glm::vec3(0, 0, 0.99f * j))), TRgba{0, 0, 0, 0}, 2));
}

TEST_F(ModelDrawingGLTest, DrawingLeavesThePreviousTargetBound) {
  ASSERT_TRUE(WriteColourPng(folder.Native("clay.png"), 200, 100, 50));
  SetUpSquare("clay.png");
  std::unique_ptr<TFramebuffer> previous(gGraphicsSubSystem->CreateFramebuffer());
  previous->Create(TFramebufferFlags::None, 16, 16);
  previous->BindAsTarget();
  gGraphicsSubSystem->SetClearColor(0, 1, 0, 1);
  gGraphicsSubSystem->Clear(false);
  model->Update(-90);
  model->Draw(0, 0, nullptr);
  EXPECT_EQ(gGraphicsSubSystem->GetCurrentFramebuffer(), previous.get());
  // The model's clears did not reach it, and it is really bound again.
  EXPECT_TRUE(RgbaNear(gl.Pixel(8, 8), TRgba{0, 255, 0, 255}, 0));
  gGraphicsSubSystem->SetClearColor(1, 0, 0, 1);
  gGraphicsSubSystem->Clear(false);
  EXPECT_TRUE(RgbaNear(gl.Pixel(15, 15), TRgba{255, 0, 0, 255}, 0));
  gGraphicsSubSystem->BindScreen();
}

TEST_F(ModelDrawingGLTest, TheRendererDrawsThePictureUpright) {
  // A texture red on its top row and blue on its bottom row.
  std::vector<uint8_t> bottomFirst;
  for (int i = 0; i < 2; ++i) bottomFirst.insert(bottomFirst.end(), {0, 0, 255, 255});
  for (int i = 0; i < 2; ++i) bottomFirst.insert(bottomFirst.end(), {255, 0, 0, 255});
  ASSERT_TRUE(WriteGoldenPng(folder.Native("flag.png"), 2, 2, bottomFirst));
  outfit.SetInt(F::OutfitAmbientLightColor, 0xFFFFFF);
  outfit.SetInt(F::OutfitLightColor, 0);
  SetUpSquare("flag.png");
  model->Update(-90);
  renderer->SetClearColor(0);
  renderer->BeginFrame(false, 0);
  model->Draw(0, 0, nullptr);
  model->GetPicture()->DrawStretched(TRect(0, 0, kWindow, kWindow), 1.0f);
  const std::vector<uint8_t> frame = gl.ReadRgba(0, 0, kWindow, kWindow);
  renderer->EndFrame(TEndFrame::None);
  // The square's rows as drawn, found in the frame down its middle column
  // (y down the frame), and an eighth of it from its top and its bottom:
  // beyond the texel centres, where the bilinear filter clamped at the edge
  // gives the row's own colour.
  const int x = kWindow / 2;
  int first = -1, last = -1;
  for (int y = 0; y < kWindow; ++y) {
    if (RgbaAt(frame, kWindow, x, kWindow - 1 - y).a == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  ASSERT_GE(first, 0) << "the square is drawn";
  ASSERT_GT(last - first, 16) << "the square is tall enough to look at";
  const int top = first + (last - first) / 8;
  const int bottom = last - (last - first) / 8;
  EXPECT_TRUE(RgbaNear(RgbaAt(frame, kWindow, x, kWindow - 1 - top), TRgba{255, 0, 0, 255}, 2));
  EXPECT_TRUE(RgbaNear(RgbaAt(frame, kWindow, x, kWindow - 1 - bottom), TRgba{0, 0, 255, 255}, 2));
}

// Every effect on this driver, alone and all at once: each target the
// model makes is complete, and neither the passes nor the device log a
// missing uniform or an error.
TEST_F(ModelDrawingGLTest, EveryEffectDrawsThroughCompleteTargetsAndOnlyItsProgramsUniforms) {
  ASSERT_TRUE(WriteColourPng(folder.Native("clay.png"), 200, 100, 50));
  const struct {
    const char* name;
    int shadow;
    bool toon;
    int outlineWidth;  // 0: no outline
    int occlusion;
  } cases[] = {
      {"plain", 0, false, 0, 0},          {"blob shadow", kModelShadowBlob, false, 0, 0},
      {"projected shadow", kModelShadowProjected, false, 0, 0}, {"toon", 0, true, 0, 0},
      {"outline", 0, false, 3, 0},        {"outline with dilation", 0, false, 20, 0},
      {"ambient occlusion", 0, false, 0, 60}, {"all", kModelShadowProjected, true, 20, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outfit.SetInt(F::OutfitModelShadow, c.shadow);
    outfit.SetInt(F::OutfitModelShadowVisibility, 80);
    outfit.SetBool(F::OutfitModelUseToonShading, c.toon);
    outfit.SetInt(F::OutfitModelToonNuances, 3);
    outfit.SetBool(F::OutfitModelShowOutline, c.outlineWidth > 0);
    outfit.SetInt(F::OutfitModelOutlineWidth, c.outlineWidth);
    outfit.SetInt(F::OutfitModelAmbientOcclusion, c.occlusion);
    TLogCapture log(LOG_INFO);
    SetUpSquare("clay.png");
    Render(-60);
    Render(-60);
    for (TFramebuffer* target : {model->GetMainTarget(), model->GetMultisampleTarget(), model->GetTargetA(),
                                 model->GetTargetB(), model->GetTargetC()}) {
      if (target != nullptr) { EXPECT_TRUE(target->IsComplete()); }
    }
    EXPECT_EQ(model->GetTargetA() != nullptr, c.shadow == kModelShadowProjected || c.outlineWidth > 0 || c.occlusion > 0);
    EXPECT_EQ(log.Count("no uniform"), 0) << log.Text();
    EXPECT_EQ(log.Count("OpenGL init"), 0) << log.Text();
    EXPECT_EQ(log.Count("Error"), 0) << log.Text();
    model.reset();
  }
}

}  // namespace
