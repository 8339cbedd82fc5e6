// The model's frame on the recording device: which shaders and work targets
// each outfit setting keeps, the passes Draw runs (targets, shaders,
// uniforms, blending, textures), the toon ramp, the camera warnings, the
// flipped-y paths and the shader that does not load.

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <glm/ext/matrix_transform.hpp>

#include "ModelTestSupport.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"
#include "support/LogCapture.h"

namespace {

using namespace model_test;

// Two meshes of the bounding box (-1, -1, -1)..(1, 2, 1): s = (sqrt 2,
// sqrt 5, sqrt 2).
aiScene* BoxScene() {
  // The scene goes back as a raw pointer that the model adopts, so a test needs a fresh BoxScene
  // for each model. The s values above are sqrt(min² + max²) per axis, not edge lengths: for y,
  // min -1 and max 2 give sqrt(1 + 4) = sqrt 5, where the edge would be 3. The second quad
  // supplies the y of -1; the wall here starts at y 0.
  aiScene* scene = NewScene();
  AddMeshes(scene, {NewMesh({-1, 0, -1, 1, 0, -1, 1, 2, 1, -1, 2, 1}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                            {0, 1, 2, 0, 2, 3}),
                    NewQuad(0.5f)});
  return scene;
}

// The cast holds because the draws come from a recording device, whose shaders are
// TRecordingShader objects. A draw without a shader yields "", so a comparison fails with a
// readable message instead of crashing.
const char* ShaderName(const TRecordedDraw& draw) {
  const auto* shader = static_cast<const TRecordingShader*>(draw.state.shader);
  return shader != nullptr ? shader->Name().c_str() : "";
}

class ModelShadingTest : public TModelTest {
 protected:
  // The scale factor goes in before the scene is set up, so each test starts at scale 1 and
  // changes the outfit from there. A failed assertion in SetUp makes googletest skip the test
  // body, so the tests may use model without checking it.
  void SetUp() override {
    TModelTest::SetUp();
    outfit.SetInt(F::OutfitModelScaleFactor, 100);
    scene = BoxScene();
    model = SetUpScene(scene);
    ASSERT_TRUE(model->IsSetUp());
  }
  // Update, then Draw; the draws it made.
  std::vector<TRecordedDraw> Frame(int timeMs = 0) {
    // Update is where changed outfit settings take effect: it creates or drops the shaders and
    // targets that Draw then uses. A test can therefore change the outfit and call Frame directly.
    model->Update(0);
    // The device records for its whole life. Marking the count after Update limits the result to
    // what Draw itself issued, also when a test calls Frame several times.
    const size_t mark = Device().Draws().size();
    model->Draw(timeMs, 0, nullptr);
    return DrawsSince(mark);
  }
  static std::vector<std::string> Names(const std::vector<TRecordedDraw>& draws) {
    // The names are copied into strings, so a list stays valid after a later Update drops the
    // shaders it came from.
    std::vector<std::string> names;
    for (const TRecordedDraw& draw : draws) names.emplace_back(ShaderName(draw));
    return names;
  }

  aiScene* scene = nullptr;  // owned by the model
  std::unique_ptr<TModel3DRenderer> model;
};

TEST_F(ModelShadingTest, WithEveryEffectOffOnePassPerMeshIntoTheMultisampleTarget) {
  EXPECT_NE(model->GetMainTarget(), nullptr);
  EXPECT_TRUE(static_cast<TRecordingFramebuffer*>(model->GetMultisampleTarget())->Multisampled());
  EXPECT_EQ(model->GetTargetA(), nullptr);
  EXPECT_EQ(model->GetTargetB(), nullptr);
  EXPECT_EQ(model->GetTargetC(), nullptr);
  // The loop starts at 1 because shader 0 is the one that stays with all effects off; the draws
  // below show it as 3d_diffuse.bin.
  for (int s = 1; s < static_cast<int>(TModelShader::Count); ++s) {
    EXPECT_EQ(model->GetShader(static_cast<TModelShader>(s)), nullptr) << ModelShaderFile(static_cast<TModelShader>(s));
  }
  // Whatever was bound before is bound again, and the clear colour of the
  // game does not tint the transparent image.
  std::unique_ptr<TFramebuffer> before(Device().CreateFramebuffer());
  // A small target of its own size is bound so that the check after the frame can tell restoring
  // the earlier binding from merely unbinding.
  before->Create(TFramebufferFlags::None, 8, 8);
  before->BindAsTarget();
  Device().SetClearColor(0.5f, 0.25f, 0, 0);
  const std::vector<TRecordedDraw> draws = Frame();
  ASSERT_EQ(draws.size(), 2u);
  for (const TRecordedDraw& draw : draws) {
    EXPECT_STREQ(ShaderName(draw), "3d_diffuse.bin");
    EXPECT_EQ(draw.state.target, model->GetMultisampleTarget());
    EXPECT_TRUE(draw.state.depthTest);
    EXPECT_TRUE(draw.state.culling);
    // One and inverse source alpha is the blend for colours already multiplied by their alpha,
    // which lets the transparent image be laid over the game later.
    EXPECT_EQ(draw.state.blend.src, kBlendOne);
    EXPECT_EQ(draw.state.blend.dst, kBlendInvSrcAlpha);
  }
  EXPECT_EQ(Device().State().target, before.get());
  EXPECT_FALSE(Device().State().depthTest);
  EXPECT_FALSE(Device().State().culling);
  // One blit per frame resolves the multisampled target into the main target, however many meshes
  // were drawn. The mipmaps belong to the main target and would be stale if they were built before
  // that blit.
  EXPECT_EQ(Device().CountCalls(TGraphicsCall::FramebufferBlitTo), 1);
  EXPECT_TRUE(static_cast<TRecordingFramebuffer*>(model->GetMainTarget())->MipmapsGenerated());
  const std::vector<uint8_t>& image = static_cast<TRecordingFramebuffer*>(model->GetMainTarget())->Pixels();
  // The draws leave no pixels on the recording device, so the resolved image holds only the clear
  // colour. All bytes being 0 proves that Draw cleared to transparent black and not to the (0.5,
  // 0.25, 0, 0) set above.
  EXPECT_EQ(std::count(image.begin(), image.end(), 0), static_cast<std::ptrdiff_t>(image.size()));
  // The output picture shows the main target.
  EXPECT_EQ(model->GetPicture()->GetWidth(), 1024);
  ASSERT_NE(model->GetPicture()->GetTexture(), nullptr);
  // The tile refers to the framebuffer itself, so the picture follows each new frame without a
  // copy.
  EXPECT_EQ(model->GetPicture()->GetTexture()->GetTiles()[0]->target, model->GetMainTarget());
}

TEST_F(ModelShadingTest, TheMainPassReadsTheVertexLayoutAndTheLight) {
  outfit.SetFloat(F::OutfitLightPosX, 1.0f);
  outfit.SetFloat(F::OutfitLightPosY, 2.0f);
  outfit.SetFloat(F::OutfitLightPosZ, 3.0f);
  // The outfit's colours carry red in the lowest byte: 0x0000FF arrives as (1, 0, 0, 1), and the
  // ambient 0xFF0000 as (0, 0, 1, 1). Using two different colours also catches the diffuse and
  // ambient uniforms being swapped.
  outfit.SetInt(F::OutfitLightColor, 0x0000FF);
  outfit.SetInt(F::OutfitAmbientLightColor, 0xFF0000);
  const std::vector<TRecordedDraw> draws = Frame();
  ASSERT_FALSE(draws.empty());
  const TRecordedDraw& draw = draws[0];
  // The y of the light changes sign on its way to the shader, so the outfit's 2 is sent as -2,
  // while x and z pass unchanged.
  EXPECT_EQ(*draw.Uniform("lightPosition"), (std::vector<float>{1, -2, 3}));
  EXPECT_EQ(*draw.Uniform("lightDiffuseColor"), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(*draw.Uniform("lightAmbientColor"), (std::vector<float>{0, 0, 1, 1}));
  EXPECT_EQ(*draw.Uniform("useTexture"), std::vector<float>{0});
  // Positions at 0 (four floats), normals at 16, colours as bytes at 28.
  auto* shader = static_cast<TRecordingShader*>(draw.state.shader);
  // Attributes are looked up by name because their locations belong to the shader; only stride,
  // component count and offset are fixed by the vertex layout.
  const int position = shader->GetAttribLocation("inPosition");
  const int colour = shader->GetAttribLocation("inColor");
  EXPECT_EQ(draw.state.arrays[size_t(position)].stride, 72);
  EXPECT_EQ(draw.state.arrays[size_t(position)].components, 4);
  EXPECT_EQ(draw.state.arrays[size_t(colour)].offset, 28);
  EXPECT_TRUE(draw.state.arrays[size_t(colour)].unsignedBytes);
  // The fourth position component must be 1, or the translation in the matrices would not move the
  // vertex.
  EXPECT_EQ(draw.Attribute(position)[3], 1.0f);
  // The matrices as GLM holds them (column-major), the model matrix too.
  const glm::mat4 mvp =
      model->GetCamera()->GetProjection() * model->GetCamera()->GetView() * model->GetModelMatrix();
  const std::vector<float>& sent = *draw.Uniform("modelViewProjectionMatrix");
  // A glm::mat4 is sixteen floats in a row, so the address of its first element can be read as a
  // flat array in the order the uniform was sent.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(sent[size_t(i)], (&mvp[0][0])[i]);
  // No bones: sixty identities.
  const std::vector<float>& bones = *draw.Uniform("boneMatrices");
  // Sixty matrices of 16 floats make 960. The last one begins at 59 × 16 = 944, so 959 is its
  // bottom-right 1 and 958 the 0 before it; checking the far end shows that the array is filled
  // completely.
  ASSERT_EQ(bones.size(), 960u);
  EXPECT_EQ(bones[59 * 16 + 15], 1.0f);
  EXPECT_EQ(bones[59 * 16 + 14], 0.0f);
}

TEST_F(ModelShadingTest, OutlineTargetsAndShadersComeAndGoWithTheSetting) {
  outfit.SetBool(F::OutfitModelShowOutline, true);
  // Width 5 needs no dilation, so the edges in A can go straight to the blur and B is not created.
  // Width 12 further down dilates once, which needs a second buffer to write into while A is read.
  outfit.SetInt(F::OutfitModelOutlineWidth, 5);
  model->Update(0);
  EXPECT_NE(model->GetTargetA(), nullptr);
  EXPECT_EQ(model->GetTargetB(), nullptr);
  EXPECT_NE(model->GetTargetC(), nullptr);
  EXPECT_NE(model->GetShader(TModelShader::Normal), nullptr);
  EXPECT_NE(model->GetShader(TModelShader::EdgeDetection), nullptr);
  EXPECT_NE(model->GetShader(TModelShader::Blur), nullptr);
  EXPECT_NE(model->GetShader(TModelShader::Dilation), nullptr);
  outfit.SetInt(F::OutfitModelOutlineWidth, 12);
  model->Update(0);
  EXPECT_NE(model->GetTargetB(), nullptr);
  // Off: B, C and the normal shader go; A stays for a projected shadow.
  outfit.SetBool(F::OutfitModelShowOutline, false);
  // The outline goes off and the projected shadow comes on before one Update, so A changes its
  // user. Releasing it with the outline alone would take away the target that the shadow's
  // silhouette needs.
  outfit.SetInt(F::OutfitModelShadow, kModelShadowProjected);
  model->Update(0);
  EXPECT_NE(model->GetTargetA(), nullptr);
  EXPECT_EQ(model->GetTargetB(), nullptr);
  EXPECT_EQ(model->GetTargetC(), nullptr);
  EXPECT_EQ(model->GetShader(TModelShader::Normal), nullptr);
  EXPECT_EQ(model->GetShader(TModelShader::EdgeDetection), nullptr);
  outfit.SetInt(F::OutfitModelShadow, 0);
  // With the last user gone A is released too, along with both shaders of the projected shadow.
  model->Update(0);
  EXPECT_EQ(model->GetTargetA(), nullptr);
  EXPECT_EQ(model->GetShader(TModelShader::ProjectionShadow), nullptr);
  EXPECT_EQ(model->GetShader(TModelShader::GeometryOnly), nullptr);
}

TEST_F(ModelShadingTest, TheOutlineIsCompositedFromTheBufferWrittenLast) {
  outfit.SetBool(F::OutfitModelShowOutline, true);
  outfit.SetInt(F::OutfitModelOutlineColor, 0x00FF00);
  struct TCase {
    int width;
    int dilations;
    bool fromB;
  };
  // The edges land in A and each dilation swaps buffers, so an odd count ends in B and an even one
  // in A. Width 14 dilates twice: edges to A, then B, then A, so the blur reads A. Width 16 adds a
  // third step and ends in B.
  for (const TCase& c : {TCase{5, 0, false}, TCase{12, 1, true}, TCase{14, 2, false}, TCase{16, 3, true}}) {
    SCOPED_TRACE(c.width);
    outfit.SetInt(F::OutfitModelOutlineWidth, c.width);
    const std::vector<TRecordedDraw> draws = Frame();
    // Per mesh a normal pass into C and the main pass; then the edges, the
    // dilations and the blur.
    std::vector<std::string> want = {"3d_normal.bin", "3d_diffuse.bin", "3d_normal.bin", "3d_diffuse.bin",
                                     "3d_edge.bin"};
    for (int i = 0; i < c.dilations; ++i) want.push_back("3d_dilation.bin");
    want.push_back("3d_blur.bin");
    // The order matters as much as the set: each step reads what an earlier one wrote. A fatal
    // assertion is used because the indexing below relies on this exact length.
    ASSERT_EQ(Names(draws), want);
    EXPECT_EQ(draws[0].state.target, model->GetTargetC());
    const TRecordedDraw& edges = draws[4];
    EXPECT_EQ(edges.state.target, model->GetTargetA());
    // With these factors the result is source × (1 - destination alpha) + destination ×
    // destination alpha: the edge fills pixels whose alpha is 0 and leaves pixels whose alpha is 1
    // as they were.
    EXPECT_EQ(edges.state.blend.src, kBlendInvDestAlpha);
    EXPECT_EQ(edges.state.blend.dst, kBlendDestAlpha);
    EXPECT_EQ(*edges.Uniform("contourColor"), (std::vector<float>{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ((*edges.Uniform("threshold"))[0], OutlineForWidth(c.width).edgeThreshold);
    EXPECT_FLOAT_EQ((*edges.Uniform("size"))[0], 1024.0f);
    // The offset is one texel of the 1024-pixel image, so it has to change together with the size.
    EXPECT_FLOAT_EQ((*edges.Uniform("offset"))[0], 1.0f / 1024.0f);
    // The dilations alternate between the two buffers.
    for (int i = 0; i < c.dilations; ++i) {
      // Index 5 is the first draw after the four mesh passes and the edge pass.
      const TRecordedDraw& step = draws[5 + static_cast<size_t>(i)];
      EXPECT_EQ(step.state.target, i % 2 == 0 ? model->GetTargetB() : model->GetTargetA());
    }
    const TRecordedDraw& blur = draws.back();
    EXPECT_EQ(blur.state.target, model->GetMultisampleTarget());
    // Texture unit 0 must hold the buffer written last. Reading the other one would show an
    // outline that is one dilation too thin.
    EXPECT_EQ(blur.state.units[0], c.fromB ? model->GetTargetB() : model->GetTargetA());
    EXPECT_EQ(blur.state.blend.src, kBlendOne);
    EXPECT_EQ(blur.state.blend.dst, kBlendInvSrcAlpha);
    EXPECT_FALSE(blur.state.culling);
  }
}

TEST_F(ModelShadingTest, TheBlobShadowLiesUnderTheModel) {
  outfit.SetInt(F::OutfitModelShadow, kModelShadowBlob);
  // The sign of the visibility is dropped and the percentage divided by 100, so -40 is sent as
  // 0.4.
  outfit.SetInt(F::OutfitModelShadowVisibility, -40);
  // A scale of 50 is 0.5, which makes the divisor 2 × 0.5 = 1 and leaves the half size at exactly
  // sqrt 2.
  outfit.SetInt(F::OutfitModelScaleFactor, 50);
  const std::vector<TRecordedDraw> draws = Frame();
  ASSERT_EQ(Names(draws), (std::vector<std::string>{"3d_diffuse.bin", "3d_diffuse.bin", "3d_blobshadow.bin"}));
  const TRecordedDraw& shadow = draws[2];
  EXPECT_FLOAT_EQ((*shadow.Uniform("shadowVisibility"))[0], 0.4f);
  EXPECT_FALSE(shadow.state.culling);
  EXPECT_TRUE(shadow.state.depthTest);
  EXPECT_EQ(shadow.state.target, model->GetMultisampleTarget());
  // J = min(s_x, s_z) / (2 x scale) = sqrt 2.
  const float j = std::sqrt(2.0f);
  EXPECT_NEAR(model->GetEffects().blobHalfSize, j, 1e-6f);
  std::vector<float> quad(24);
  // Four vertices of six floats each, x, y, z, w, u and v, take 4 × 6 × 4 = 96 bytes. The size is
  // asserted first because the memcpy below reads that many.
  ASSERT_EQ(shadow.vertexBytes.size(), 96u);
  std::memcpy(quad.data(), shadow.vertexBytes.data(), 96);
  EXPECT_EQ(quad, (std::vector<float>{-j, 0, -j, 1, 0, 0, j, 0, -j, 1, 1, 0, j, 0, j, 1, 1, 1, -j, 0, j, 1, 0, 1}));
  EXPECT_EQ(shadow.indices, (std::vector<uint32_t>{1, 2, 0, 2, 3, 0}));
  // A zero scale lays no endless quad.
  outfit.SetInt(F::OutfitModelScaleFactor, 0);
  // The half size divides by the scale, so a scale of 0 has to be caught; the result is a half
  // size of 0 rather than infinity.
  model->Update(0);
  EXPECT_EQ(model->GetEffects().blobHalfSize, 0.0f);
  outfit.SetInt(F::OutfitModelScaleFactor, 50);
  // Another mode drops the shader.
  outfit.SetInt(F::OutfitModelShadow, 3);
  // The frame has to run before the shader is looked at, since its Update is what drops the blob
  // shader. Mode 3 leaves just the two mesh passes.
  EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"3d_diffuse.bin", "3d_diffuse.bin"}));
  EXPECT_EQ(model->GetShader(TModelShader::BlobShadow), nullptr);
}

TEST_F(ModelShadingTest, TheProjectedShadowDrawsTheSilhouetteFromAbove) {
  outfit.SetInt(F::OutfitModelShadow, kModelShadowProjected);
  outfit.SetInt(F::OutfitModelShadowVisibility, 80);
  const std::vector<TRecordedDraw> draws = Frame();
  // Each mesh is first drawn as a silhouette into A and then normally; the shadow pass comes last
  // because it needs the silhouettes of both meshes in A.
  ASSERT_EQ(Names(draws), (std::vector<std::string>{"3d_geomonly.bin", "3d_diffuse.bin", "3d_geomonly.bin",
                                                     "3d_diffuse.bin", "3d_shadowproj.bin"}));
  EXPECT_EQ(draws[0].state.target, model->GetTargetA());
  const TRecordedDraw& shadow = draws[4];
  EXPECT_EQ(shadow.state.units[0], model->GetTargetA());
  EXPECT_FLOAT_EQ((*shadow.Uniform("shadowVisibility"))[0], 0.8f);
  // The light looks along y from below the camera's height.
  const glm::mat4 lightView = glm::lookAt(glm::vec3(0, -model->GetCamera()->GetHeight() - 2, 0), glm::vec3(0),
                                          glm::vec3(0, 0, 1));
  // The light's up vector is z because it looks along y: with y as up the two directions would be
  // parallel and lookAt could form no basis. Projection and model matrix are the camera pass's
  // own; only the view is replaced.
  const glm::mat4 want = model->GetCamera()->GetProjection() * lightView * model->GetModelMatrix();
  const std::vector<float>& sent = *draws[0].Uniform("modelViewProjectionMatrix");
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(sent[size_t(i)], (&want[0][0])[i], 1e-6f);
}

TEST_F(ModelShadingTest, AmbientOcclusionDarkensThroughThreePasses) {
  outfit.SetInt(F::OutfitModelAmbientOcclusion, 250);
  const std::vector<TRecordedDraw> draws = Frame();
  ASSERT_EQ(Names(draws), (std::vector<std::string>{"3d_normal.bin", "3d_diffuse.bin", "3d_normal.bin",
                                                     "3d_diffuse.bin", "3d_ao.bin", "3d_blurhori.bin",
                                                     "3d_blurvert.bin"}));
  const TRecordedDraw& occlusion = draws[4];
  // The outfit's value is doubled for the shader: 250 becomes 500.
  EXPECT_FLOAT_EQ((*occlusion.Uniform("strength"))[0], 500.0f);
  // The occlusion is written to A, blurred horizontally from A into B and then vertically from B
  // into the multisampled target. The buffers take turns because a pass must not sample the target
  // it draws into.
  EXPECT_EQ(occlusion.state.target, model->GetTargetA());
  EXPECT_EQ(occlusion.state.units[1], model->GetNoiseTexture());
  EXPECT_EQ(draws[5].state.target, model->GetTargetB());
  EXPECT_EQ(draws[5].state.units[0], model->GetTargetA());
  EXPECT_EQ(draws[6].state.target, model->GetMultisampleTarget());
  EXPECT_EQ(draws[6].state.units[0], model->GetTargetB());
  const auto* noise = static_cast<const TRecordingTexture*>(model->GetNoiseTexture());
  // Repeat addressing lets the noise texture tile when the shader samples beyond its edge instead
  // of smearing the border texels.
  EXPECT_EQ(noise->Addressing().mode, kAddressRepeat);
  std::vector<uint8_t> texels;
  // The noise is reproducible: the same arguments 7 and 1024 give the same texels, so the test can
  // build its own copy and compare byte for byte.
  FillNoiseTexels(7, 1024, texels);
  EXPECT_EQ(noise->Pixels(), texels);
  // Off: the shaders and the noise go.
  outfit.SetInt(F::OutfitModelAmbientOcclusion, 0);
  model->Update(0);
  EXPECT_EQ(model->GetNoiseTexture(), nullptr);
  EXPECT_EQ(model->GetShader(TModelShader::AmbientOcclusion), nullptr);
  EXPECT_EQ(model->GetTargetB(), nullptr);
}

TEST_F(ModelShadingTest, TheToonRampIsBuiltOncePerNuanceCount) {
  // The set-up built the ramp of the outfit's 3 nuances already.
  outfit.SetBool(F::OutfitModelUseToonShading, true);
  outfit.SetInt(F::OutfitModelToonNuances, 5);
  // The count is taken after the fixture's set-up, so the ramp made there is not included and the
  // checks below see only new ones.
  const int before = Device().CountCalls(TGraphicsCall::TextureCreateFloat);
  const std::vector<TRecordedDraw> draws = Frame();
  ASSERT_FALSE(draws.empty());
  EXPECT_STREQ(ShaderName(draws[0]), "3d_toon.bin");
  EXPECT_EQ(draws[0].state.units[1], model->GetToonRamp());
  EXPECT_EQ(*draws[0].Uniform("toonTexture"), std::vector<float>{1});
  const auto* ramp = static_cast<const TRecordingTexture*>(model->GetToonRamp());
  ASSERT_TRUE(ramp->IsFloat());
  // Each texel is four floats, 16 bytes. Copying them out avoids reading floats through a byte
  // pointer.
  auto texel = [&](int t) {
    float v[4];
    std::memcpy(v, ramp->Pixels().data() + t * 16, 16);
    return std::vector<float>(v, v + 4);
  };
  // Five steps of twelve texels.
  EXPECT_EQ(texel(11), (std::vector<float>{0, 0, 0, 1}));
  // Step k of 5 has the value k / 4, so texel 12 starts step 1 at 0.25 and texel 59 ends step 4 at
  // 1. Five steps cover 5 × 12 = 60 texels; those from 60 on repeat the last value, so bright
  // surfaces do not fall back to black.
  EXPECT_EQ(texel(12), (std::vector<float>{0.25f, 0.25f, 0.25f, 1}));
  EXPECT_EQ(texel(59), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(texel(127), (std::vector<float>{1, 1, 1, 1}));
  // A second frame with the same count must reuse the ramp; the counter stays at one more than
  // before.
  Frame();
  EXPECT_EQ(Device().CountCalls(TGraphicsCall::TextureCreateFloat), before + 1);
  // Going back to 3 builds again although the set-up had made that ramp, because only the latest
  // one is kept.
  outfit.SetInt(F::OutfitModelToonNuances, 3);
  Frame();
  EXPECT_EQ(Device().CountCalls(TGraphicsCall::TextureCreateFloat), before + 2);
  outfit.SetBool(F::OutfitModelUseToonShading, false);
  EXPECT_STREQ(ShaderName(Frame()[0]), "3d_diffuse.bin");
  EXPECT_EQ(model->GetShader(TModelShader::Toon), nullptr);
}

TEST_F(ModelShadingTest, CameraWarningsComeWithEveryUpdate) {
  TLogCapture log;
  const std::string angle =
      "The value for COutfitCameraAngle is out of the valid range [-90, 90]. The model might not be visible.";
  const std::string height =
      "The value for COutfitCameraHeight is out of the valid range [-100, 100]. The model might not be visible.";
  // Both limits belong to the valid range, so 90 and 100 must log nothing. 91 and -101 below are
  // the first values outside, one beyond the upper end and one beyond the lower.
  outfit.SetInt(F::OutfitCameraAngle, 90);
  outfit.SetInt(F::OutfitCameraHeight, 100);
  model->Update(0);
  EXPECT_FALSE(log.Contains(angle));
  EXPECT_FALSE(log.Contains(height));
  outfit.SetInt(F::OutfitCameraAngle, 91);
  outfit.SetInt(F::OutfitCameraHeight, -101);
  model->Update(0);
  // The second identical Update is deliberate: the warning is repeated each time and not
  // remembered, hence the count of 2.
  model->Update(0);
  EXPECT_EQ(log.Count(angle), 2);
  EXPECT_EQ(log.Count(height), 2);
  // Used anyway: the view stops at 89 degrees.
  EXPECT_FLOAT_EQ(model->GetCamera()->GetAngle(), 91.0f);
  // heightOffset = -height / 100 x s_y x scale x 0.5 (the quad reaches
  // down to y -1: s_y = sqrt 5).
  EXPECT_FLOAT_EQ(model->GetCamera()->GetHeight(), 1.01f * std::sqrt(5.0f) * 0.5f);
}

TEST_F(ModelShadingTest, NothingIsDrawnBeforeTheSetUp) {
  TLogCapture log;
  aiScene* other = NewScene();
  AddMeshes(other, {NewQuad()});
  TModel3DRenderer early;
  // Adopting hands the scene to the model but prepares nothing for drawing; without SetUp both
  // Update and Draw must log an error and return.
  early.AdoptScene(u"early.model", outfit, other);
  const size_t mark = Device().Draws().size();
  // The frame argument is an output of Draw. An odd starting value shows that the early return
  // leaves the caller's variable untouched.
  int frame = 5;
  early.Update(0);
  early.Draw(100, 0, &frame);
  EXPECT_EQ(Device().Draws().size(), mark);
  EXPECT_EQ(frame, 5);
  EXPECT_TRUE(log.Contains("Update error: The model \"early.model\" has not yet been read."));
  EXPECT_TRUE(log.Contains("Draw error: The model \"early.model\" has not yet been read."));
}

TEST_F(ModelShadingTest, ASkinnedMeshWhoseMatricesDoNotMatchItsBonesIsNotDrawn) {
  aiScene* skinned = NewScene();
  aiMesh* mesh = NewQuad();
  // Two bones are declared, with vertex 0 bound to the first and vertex 1 to the second. The
  // undamaged scene draws both meshes first, so the later drop to one draw can only come from the
  // changed bone count.
  AddBones(mesh, 2, {{{0, 1.0f}}, {{1, 1.0f}}});
  AddMeshes(skinned, {mesh, NewQuad(0.5f)});
  AddChild(skinned->mRootNode, "Bone0");
  AddAnimation(skinned, "Idle", 10.0, 10.0, {"Bone0"});
  auto bony = SetUpScene(skinned);
  ASSERT_TRUE(bony->IsSetUp());
  bony->Update(0);
  size_t mark = Device().Draws().size();
  bony->Draw(0, 0, nullptr);
  EXPECT_EQ(DrawsSince(mark).size(), 2u);
  // The scene now has one bone less than the mesh was converted with.
  mesh->mNumBones = 1;
  mark = Device().Draws().size();
  bony->Draw(0, 0, nullptr);
  const std::vector<TRecordedDraw> draws = DrawsSince(mark);
  ASSERT_EQ(draws.size(), 1u);
  // Comparing the bytes with mesh 1 proves that the skinned mesh was the one skipped and that the
  // loop went on to the next.
  EXPECT_EQ(draws[0].vertexBytes,
            static_cast<const TRecordingBuffer*>(bony->GetMeshes()[1].vertexBuffer.get())->Bytes());
  // Assimp's mesh destructor deletes as many bones as mNumBones says, so the count has to be
  // restored before the model frees the scene, or the second bone would leak.
  mesh->mNumBones = 2;
}

TEST_F(ModelShadingTest, MeasurementsOfThePlacedModel) {
  // A negative factor gives scale 1, the same as a factor of 100.
  outfit.SetInt(F::OutfitModelScaleFactor, -5);
  model->Update(0);
  EXPECT_FLOAT_EQ(model->GetScale(), 1.0f);
  // The model stands at a quarter turn by default and Update's argument is added in degrees: 0
  // gives π/2, and 90 gives π.
  EXPECT_FLOAT_EQ(model->GetRotationY(), 3.1415927f / 2);
  model->Update(90);
  EXPECT_FLOAT_EQ(model->GetRotationY(), 3.1415927f);
  // The origin is lifted by half the height: it projects onto the image's
  // vertical middle line, above or below the centre.
  const TPoint reference = model->GetReferencePoint();
  // 512 is half of the 1024-pixel image. Only x is fixed, as y depends on the camera.
  EXPECT_EQ(reference.x, 512);
  const TProjectedBounds& bounds = model->GetProjectedBounds();
  EXPECT_LT(bounds.minX, bounds.maxX);
  EXPECT_LT(bounds.minY, bounds.maxY);
  const TRect dest(100, 50, 1000, 1000);
  const TRect rect = model->GetScreenRect(dest);
  // The rectangle is centred horizontally by the width of the bounds alone, then widened by a
  // 25-pixel margin. A width of 0.4 gives 100 + 300 - 25 = 375. The fraction is cut to whole
  // pixels before the margin is taken off.
  EXPECT_EQ(rect.x, 100 + static_cast<int>((0.5 - (static_cast<double>(bounds.maxX) - bounds.minX) * 0.5) * 1000) - 25);
  // Vertically the real position counts: a minY of 0.1 gives 50 - 25 + 100 = 125.
  EXPECT_EQ(rect.y, 50 - 25 + static_cast<int>(static_cast<double>(bounds.minY) * 1000));
}

TEST(ModelPictureTest, APictureShowsARenderTargetAlsoWithoutRenderer) {
  TGraphicsSubSystemRecording device;
  // There is no fixture here, so the test installs its own device and puts the earlier one back at
  // the end. The device is declared before the target so that the target is destroyed first.
  TGraphicsSubSystem* previous = gGraphicsSubSystem;
  gGraphicsSubSystem = &device;
  ASSERT_EQ(g_renderer, nullptr);
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 32, 16);
  {
    // Dropped and destroyed without a renderer: the texture record goes
    // with it (the leak check sees to that).
    TPictureIO picture;
    picture.AttachGpuTexture(target.get());
    ASSERT_NE(picture.GetTexture(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 32);
    EXPECT_EQ(picture.GetHeight(), 16);
    const TRenderTile& tile = *picture.GetTexture()->GetTiles()[0];
    EXPECT_EQ(tile.target, target.get());
    // Page index -1 marks a tile that is not cut from a texture page; its image comes from the
    // target pointer, and the coordinates span the full 32 × 16.
    EXPECT_EQ(tile.pageIndex, -1);
    EXPECT_EQ(tile.srcX1, 32);
    EXPECT_EQ(tile.pageY1, 16);
    // Attaching twice must replace the first texture record, and attaching null must leave none.
    picture.AttachGpuTexture(target.get());
    picture.AttachGpuTexture(nullptr);
    EXPECT_EQ(picture.GetTexture(), nullptr);
    // Attached once more so that the picture is destroyed while it still holds a texture, which is
    // the other way a record has to be freed.
    picture.AttachGpuTexture(target.get());
  }
  gGraphicsSubSystem = previous;
}

// A device that renders upside down (as Direct3D does).
class ModelUpsideDownTest : public TModelTest {};

TEST_F(ModelUpsideDownTest, FlippedDevicesFlipTheQuadAndTheProjection) {
  TRecordingOptions options;
  options.upsideDown = true;
  TGraphicsSubSystemRecording flipped(options);
  TGraphicsSubSystem* previous = gGraphicsSubSystem;
  gGraphicsSubSystem = &flipped;
  aiScene* scene = BoxScene();
  auto model = SetUpScene(scene);
  ASSERT_TRUE(model->IsSetUp());
  model->Update(0);
  // The outline is switched on because its blur ends the frame with a full-screen quad, whose
  // vertices the test can then inspect.
  outfit.SetBool(F::OutfitModelShowOutline, true);
  model->Update(0);
  const size_t mark = flipped.Draws().size();
  model->Draw(0, 0, nullptr);
  const TRecordedDraw& blur = flipped.Draws().back();
  ASSERT_GT(flipped.Draws().size(), mark);
  // The full-screen quad's texture coordinates run top-down.
  std::vector<float> quad(24);
  ASSERT_EQ(blur.vertexBytes.size(), 96u);
  std::memcpy(quad.data(), blur.vertexBytes.data(), 96);
  // Per vertex x, y, z, w, u, v: the lower corners at y -1 carry v 1 and the upper ones v 0.
  EXPECT_EQ(quad, (std::vector<float>{-1, -1, 0, 1, 0, 1, 1, -1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, -1, 1, 0, 1, 0, 0}));
  EXPECT_LT(model->GetCamera()->GetProjection()[1][1], 0.0f);
  const TPoint flippedPoint = model->GetReferencePoint();
  const TRect flippedRect = model->GetScreenRect(TRect(0, 0, 1000, 1000));
  // The model goes before the device is switched back, so that it releases its shaders, buffers
  // and targets while the device that made them is current. The point and the rectangle were
  // copied out beforehand.
  model.reset();
  gGraphicsSubSystem = previous;

  // The same model on a device that does not flip: the same reference
  // point and the same rectangle.
  auto upright = SetUpScene(BoxScene());
  upright->Update(0);
  EXPECT_GT(upright->GetCamera()->GetProjection()[1][1], 0.0f);
  // The projection differs in the sign of y, yet the measured values agree, so callers placing the
  // model need not know which kind of device is in use.
  EXPECT_EQ(upright->GetReferencePoint(), flippedPoint);
  const TRect rect = upright->GetScreenRect(TRect(0, 0, 1000, 1000));
  EXPECT_EQ(rect.y, flippedRect.y);
  EXPECT_EQ(rect.height, flippedRect.height);
}

// Every effect, alone and all at once: the passes give a program only the
// uniforms it has, so no "no uniform" line comes from them (the blob and
// the projected shadow have no "shadowDistance", for one).
TEST_F(ModelShadingTest, EachPassSetsOnlyTheUniformsItsProgramHas) {
  struct TEffect {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*apply)(TCorObjRef& outfit);
  };
  const TEffect effects[] = {
      {"blob shadow", [](TCorObjRef& o) { o.SetInt(F::OutfitModelShadow, kModelShadowBlob); }},
      {"projected shadow", [](TCorObjRef& o) { o.SetInt(F::OutfitModelShadow, kModelShadowProjected); }},
      {"toon", [](TCorObjRef& o) { o.SetBool(F::OutfitModelUseToonShading, true); }},
      {"outline with dilation",
       [](TCorObjRef& o) {
         o.SetBool(F::OutfitModelShowOutline, true);
         // Width 20 is past the point where dilation starts, so the dilation pass is covered as
         // well.
         o.SetInt(F::OutfitModelOutlineWidth, 20);
       }},
      {"ambient occlusion", [](TCorObjRef& o) { o.SetInt(F::OutfitModelAmbientOcclusion, 50); }},
  };
  for (const TEffect& effect : effects) {
    SCOPED_TRACE(effect.name);
    // Each round gets a fresh outfit, so an effect is tested alone and does not carry over into
    // the next.
    TCorObjRef plain = MakePlainOutfit(game);
    effect.apply(plain);
    auto alone = std::make_unique<TModel3DRenderer>();
    aiScene* own = BoxScene();
    alone->AdoptScene(u"alone.model", plain, own);
    // The capture starts before SetUp so that lines logged while shaders are prepared count too.
    TLogCapture log(LOG_INFO);
    ASSERT_TRUE(alone->SetUp());
    alone->Update(0);
    alone->Draw(0, 0, nullptr);
    EXPECT_EQ(log.Count("no uniform"), 0) << log.Text();
  }
  for (const TEffect& effect : effects) {
    // The shadow setting holds one mode at a time. Applying the projected shadow after the blob
    // would overwrite it, so it is left to its own round above.
    if (std::string(effect.name) != "projected shadow") effect.apply(outfit);
  }
  TLogCapture log(LOG_INFO);
  // An empty frame would log nothing and pass the count below without testing anything.
  EXPECT_FALSE(Frame().empty());
  EXPECT_EQ(log.Count("no uniform"), 0) << log.Text();
}

// The device of a test in place of the renderer's while it lives.
class TDeviceInPlace {
 public:
  // Declare it after the device it installs, so that it is undone before that device is destroyed.
  // Models belong in an inner scope, as in the tests below, because they must release their
  // objects while this device is still current.
  explicit TDeviceInPlace(TGraphicsSubSystem* device) : m_previous(gGraphicsSubSystem) { gGraphicsSubSystem = device; }
  ~TDeviceInPlace() { gGraphicsSubSystem = m_previous; }
  // A copy would put the previous device back a second time, possibly while the original is still
  // meant to be in force.
  TDeviceInPlace(const TDeviceInPlace&) = delete;
  TDeviceInPlace& operator=(const TDeviceInPlace&) = delete;

 private:
  TGraphicsSubSystem* m_previous;
};

// A device whose render targets of one kind come out incomplete.
class TIncompleteTargets : public TGraphicsSubSystemRecording {
 public:
  using TRule = bool (*)(TFramebufferFlags flags, bool multisampled);
  // The rule is a bare function pointer, so a test may pass a lambda only if it captures nothing.
  explicit TIncompleteTargets(TRule rule) : m_rule(rule) {}
  TFramebuffer* CreateFramebuffer() override { return new TTarget(this, m_rule); }

 private:
  class TTarget : public TRecordingFramebuffer {
   public:
    TTarget(TGraphicsSubSystemRecording* device, TRule rule) : TRecordingFramebuffer(device), m_rule(rule) {}
    // The rule is asked on each call with the flags the target was created with. A target that was
    // never created counts as incomplete whatever the rule says.
    bool IsComplete() const override { return IsValid() && !m_rule(Flags(), Multisampled()); }

   private:
    TRule m_rule;
  };
  TRule m_rule;
};

std::vector<std::string> ShaderNames(const std::vector<TRecordedDraw>& draws) {
  // A free version for tests on the plain TModelTest fixture, which cannot reach the protected
  // Names of ModelShadingTest.
  std::vector<std::string> names;
  for (const TRecordedDraw& draw : draws) names.emplace_back(ShaderName(draw));
  return names;
}

// Whether a draw went into the target.
bool DrewInto(const std::vector<TRecordedDraw>& draws, const TFramebuffer* target) {
  // Targets are compared by address. A null target matches draws made while none was bound.
  return std::any_of(draws.begin(), draws.end(), [target](const TRecordedDraw& d) { return d.state.target == target; });
}

// A driver that cannot draw into a four-sample target: the model is drawn
// with one sample, said once.
TEST_F(TModelTest, AnIncompleteMultisampledTargetGivesWayToOneSample) {
  TIncompleteTargets device([](TFramebufferFlags, bool multisampled) { return multisampled; });
  TDeviceInPlace inPlace(&device);
  {
    // The capture opens before the set-up because the multisampled target is created, and
    // replaced, there.
    TLogCapture log;
    aiScene* scene = NewScene();
    AddMeshes(scene, {NewQuad()});
    auto model = SetUpScene(scene, "one.model");
    ASSERT_TRUE(model->IsSetUp());
    EXPECT_EQ(log.Count("The multisampled target of model \"one.model\" is not complete; the model is drawn with "
                        "one sample."),
              1);
    // The replacement is returned by the same getter, so the passes draw into it without knowing
    // that it has one sample. It keeps the depth buffer, without which the depth test would have
    // nothing to work on.
    auto* target = static_cast<TRecordingFramebuffer*>(model->GetMultisampleTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->Multisampled());
    EXPECT_TRUE(target->IsComplete());
    EXPECT_TRUE(HasFlag(target->Flags(), TFramebufferFlags::Depth));
    model->Update(0);
    const size_t mark = device.Draws().size();
    model->Draw(0, 0, nullptr);
    const std::vector<TRecordedDraw> draws(device.Draws().begin() + std::ptrdiff_t(mark), device.Draws().end());
    EXPECT_TRUE(DrewInto(draws, target));
  }
}

// Work targets that cannot be drawn into: the outline, the occlusion and
// the projected shadow that need them are left out, each target said once
// however many frames follow; the model itself is still drawn.
TEST_F(TModelTest, IncompleteWorkTargetsLeaveTheirEffectsOut) {
  // A and C, the single-sample targets with depth.
  TIncompleteTargets device([](TFramebufferFlags flags, bool multisampled) {
    // The multisampled target has depth as well and is spared by the first condition; B has none
    // and is spared by the second.
    return !multisampled && HasFlag(flags, TFramebufferFlags::Depth);
  });
  TDeviceInPlace inPlace(&device);
  {
    aiScene* scene = NewScene();
    AddMeshes(scene, {NewQuad()});
    auto model = SetUpScene(scene, "work.model");
    ASSERT_TRUE(model->IsSetUp());
    // The set-up ran without effects, so no work target existed yet; the messages come from the
    // Updates below.
    TLogCapture log;
    outfit.SetBool(F::OutfitModelShowOutline, true);
    outfit.SetInt(F::OutfitModelAmbientOcclusion, 50);
    outfit.SetInt(F::OutfitModelShadow, kModelShadowProjected);
    std::vector<TRecordedDraw> draws;
    // Three frames show that the message is not repeated. draws is overwritten each time and ends
    // up holding the last frame alone.
    for (int frame = 0; frame < 3; ++frame) {
      model->Update(0);
      const size_t mark = device.Draws().size();
      model->Draw(0, 0, nullptr);
      draws.assign(device.Draws().begin() + std::ptrdiff_t(mark), device.Draws().end());
    }
    for (const char* name : {"A", "C"}) {
      EXPECT_EQ(log.Count(std::string("Work target ") + name +
                          " of model \"work.model\" is not complete; the effects that draw through it are left out."),
                1)
          << name;
    }
    // B is complete and brings no message, but it stays unused because the passes that write it
    // take their input from A.
    EXPECT_EQ(log.Count("Work target B"), 0);
    EXPECT_FALSE(DrewInto(draws, model->GetTargetA()));
    EXPECT_FALSE(DrewInto(draws, model->GetTargetB()));
    EXPECT_FALSE(DrewInto(draws, model->GetTargetC()));
    // Only the model's own pass: no silhouette, shadow, occlusion or outline.
    EXPECT_EQ(ShaderNames(draws), std::vector<std::string>{"3d_diffuse.bin"});
    EXPECT_TRUE(DrewInto(draws, model->GetMultisampleTarget()));
  }
}

// A device on which one shader file does not load.
class TOneShaderFails : public TGraphicsSubSystemRecording {
 public:
  explicit TOneShaderFails(std::string file) : m_file(std::move(file)) {}
  TShader* CreateShader() override {
    // Each request is counted, whether or not the file loads afterwards, so the count reveals a
    // retry.
    ++created;
    return new TFailing(this, m_file);
  }
  int created = 0;

 private:
  class TFailing : public TRecordingShader {
   public:
    TFailing(TGraphicsSubSystemRecording* device, const std::string& file) : TRecordingShader(device), m_file(file) {}
    // Comparing a std::string with a C string compares the text. For the chosen file the base
    // class is not called at all, so the shader stays unloaded.
    bool LoadFile(const char* name) override { return m_file != name && TRecordingShader::LoadFile(name); }

   private:
    std::string m_file;
  };
  std::string m_file;
};

TEST_F(TModelTest, AShaderThatDoesNotLoadEndsThatUpdateAndIsNotRetried) {
  TOneShaderFails device("3d_toon.bin");
  TGraphicsSubSystem* previous = gGraphicsSubSystem;
  gGraphicsSubSystem = &device;
  {
    aiScene* scene = NewScene();
    AddMeshes(scene, {NewQuad()});
    auto model = SetUpScene(scene, "toon.model");
    ASSERT_TRUE(model->IsSetUp());
    TLogCapture log;
    outfit.SetBool(F::OutfitModelUseToonShading, true);
    // Both effects are enabled before the same Update, so the failure of the toon shader can be
    // seen to cut off the outline that is handled after it.
    outfit.SetBool(F::OutfitModelShowOutline, true);
    model->Update(0);
    const std::string message = "Error creating shader m_pToonShader for model \"toon.model\".";
    EXPECT_EQ(log.Count(message), 1);
    // The Update ended there: the outline came later.
    EXPECT_FALSE(model->GetEffects().outline);
    EXPECT_EQ(model->GetShader(TModelShader::EdgeDetection), nullptr);
    // Taken after the failed Update, so that the difference covers only what the next one creates.
    const int created = device.created;
    // The failed shader object is kept, so the second Update finds it present, neither creates nor
    // reports it again, and gets as far as the outline.
    model->Update(0);
    EXPECT_EQ(log.Count(message), 1);
    EXPECT_TRUE(model->GetEffects().outline);
    // The edge, blur, dilation and normal shaders, but no new toon shader.
    EXPECT_EQ(device.created, created + 4);
    // The invalid toon shader draws nothing.
    const size_t mark = device.Draws().size();
    model->Draw(0, 0, nullptr);
    for (size_t i = mark; i < device.Draws().size(); ++i) EXPECT_STRNE(ShaderName(device.Draws()[i]), "3d_toon.bin");
  }
  // The inner block has already destroyed the model, so its objects were released while the
  // failing device was still current.
  gGraphicsSubSystem = previous;
}

}  // namespace
