// Model import and set-up on the recording device: Assimp's import of model
// files (and its error text), the conversion of meshes into 72-byte
// vertices with colours, texture coordinates and bone influences, the
// skipped and rejected meshes, the bounds, and the material textures.

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "ModelTestSupport.h"
#include "animation/model3d/TModelAnimator.h"
#include "base/Paths.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"
#include "support/LogCapture.h"

namespace {

using namespace model_test;

// Feeds models in by two routes: text written to a file and imported by Assimp, or an aiScene
// built by hand and adopted directly. Set-up then turns the scene into mesh records whose buffers,
// textures and draws land on the recording device, where the tests read them back as bytes and
// uniforms. The two helpers undo the upload, turning a record's buffers into vertices and indices
// again. Messages count as results too, so a log capture is opened before the step whose text is
// checked.
class ModelImportTest : public TModelTest {
 protected:
  // The vertices uploaded for the mesh record.
  static std::vector<TModelVertex> Vertices(const TModelMesh& mesh) {
    // The cast is unchecked and holds only because the buffers of these tests come from the
    // recording device.
    const auto* buffer = static_cast<const TRecordingBuffer*>(mesh.vertexBuffer.get());
    // The division drops any incomplete vertex at the end, so the count alone does not prove the
    // byte size; the layout test checks that separately.
    std::vector<TModelVertex> vertices(buffer->Bytes().size() / sizeof(TModelVertex));
    std::memcpy(static_cast<void*>(vertices.data()), buffer->Bytes().data(), vertices.size() * sizeof(TModelVertex));
    return vertices;
  }
  // Indices are read as 32-bit values, four bytes each, whatever the number of vertices in the
  // mesh.
  static std::vector<uint32_t> Indices(const TModelMesh& mesh) {
    const auto* buffer = static_cast<const TRecordingBuffer*>(mesh.indexBuffer.get());
    std::vector<uint32_t> indices(buffer->Bytes().size() / 4);
    std::memcpy(indices.data(), buffer->Bytes().data(), indices.size() * 4);
    return indices;
  }
};

TEST_F(ModelImportTest, FilesAreImportedFromTheirBytes) {
  TLogCapture log;
  // The format comes from the content: the names say nothing.
  auto obj = ImportText("triangle.bin", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // Stops the test here on a failed import, since the lines below go on to use the model's
  // contents.
  ASSERT_NE(obj->GetScene(), nullptr);
  EXPECT_TRUE(obj->SetUp());
  EXPECT_TRUE(log.Contains("Model \"" + WStringToUtf8(folder.Engine("triangle.bin")) + "\" loaded successfully."));
  // The import gave it normals; one triangle of three vertices.
  ASSERT_EQ(obj->GetMeshes().size(), 1u);
  EXPECT_EQ(obj->GetMeshes()[0].faceCount, 1);
  EXPECT_EQ(obj->GetMeshes()[0].vertexCount, 3);

  auto gltf = ImportText("quad.data", QuadGltf());
  ASSERT_NE(gltf->GetScene(), nullptr);
  // An assertion, because the next line takes mesh 0 without checking that there is one.
  ASSERT_TRUE(gltf->SetUp());
  EXPECT_EQ(gltf->GetMeshes()[0].faceCount, 2);
  EXPECT_EQ(gltf->GetBoundsMin(), glm::vec3(-1, -1, 0));
  EXPECT_EQ(gltf->GetBoundsMax(), glm::vec3(1, 1, 0));
}

TEST_F(ModelImportTest, ImportFailuresAreReportedAndLeaveNoModel) {
  TLogCapture log;
  // The extension names a real format but the content fits none, so no importer accepts it.
  auto garbage = ImportText("garbage.gltf", "this is no model at all");
  EXPECT_EQ(garbage->GetScene(), nullptr);
  // The flag says that the import has run, not that it succeeded: here it is set while the scene
  // is null.
  EXPECT_TRUE(garbage->IsImported());
  EXPECT_TRUE(log.Contains("Error loading model \"" + WStringToUtf8(folder.Engine("garbage.gltf")) +
                           "\" \"No suitable reader found"))
      << log.Text();
  // Set-up after a failed import must cope with the null scene: it returns false and logs its own
  // message, apart from the one of the import.
  EXPECT_FALSE(garbage->SetUp());
  EXPECT_TRUE(log.Contains("Error reading model \""));

  TModel3DCache* cache = TModel3DCache::Instance();
  // A failed load returns null and leaves no entry under its path, both for a file with bad
  // content and for one that this test never writes.
  EXPECT_EQ(cache->Load(folder.Engine("garbage.gltf"), outfit, false), nullptr);
  EXPECT_FALSE(cache->Contains(folder.Engine("garbage.gltf")));
  EXPECT_EQ(cache->Load(folder.Engine("missing.gltf"), outfit, false), nullptr);
  EXPECT_FALSE(cache->Contains(folder.Engine("missing.gltf")));
}

TEST_F(ModelImportTest, VerticesFollowTheSeventyTwoByteLayout) {
  aiScene* scene = NewScene();
  // Nine different numbers make a swapped or shifted component visible: vertex 1 must come back as
  // position (4, 5, 6) with normal (0, 1, 0).
  aiMesh* mesh = NewMesh({1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 1, 2});
  // The arrays are made with new[] because aiMesh's destructor releases them with delete[]. The
  // third colour leaves the 0..1 range on both sides to exercise the clamping.
  mesh->mColors[0] = new aiColor4D[3]{{1, 0.5f, 0.25f, 0.5f}, {0, 0, 0, 1}, {2, -1, 0, 1}};
  mesh->mTextureCoords[0] = new aiVector3D[3]{{0.25f, -0.75f, 0}, {0.5f, 0.25f, 0}, {1, 1, 0}};
  mesh->mNumUVComponents[0] = 2;
  AddMeshes(scene, {mesh});
  auto model = SetUpScene(scene);
  ASSERT_TRUE(model->IsSetUp());
  const TModelMesh& record = model->GetMeshes()[0];
  // Vertices() divides by sizeof(TModelVertex), so a struct that grew would still yield three
  // vertices there. The literal 72 pins the size itself: 3 x 72 = 216 bytes.
  EXPECT_EQ(static_cast<const TRecordingBuffer*>(record.vertexBuffer.get())->Bytes().size(), 3u * 72u);
  const std::vector<TModelVertex> v = Vertices(record);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(std::vector<float>(v[1].position, v[1].position + 4), (std::vector<float>{4, 5, 6, 1}));
  EXPECT_EQ(std::vector<float>(v[1].normal, v[1].normal + 3), (std::vector<float>{0, 1, 0}));
  // 0xAABBGGRR, channels x 255 truncated (and kept inside a byte).
  EXPECT_EQ(v[0].colour, 0x7F3F7FFFu);
  // Red 2 is held at 255 and green -1 at 0; blue is 0 and alpha 1 gives 255, hence FF 00 00 FF
  // from the top byte down.
  EXPECT_EQ(v[2].colour, 0xFF0000FFu);
  // (x, 1 - |y|).
  EXPECT_FLOAT_EQ(v[0].texCoord[0], 0.25f);
  // The given y is -0.75: its sign is dropped and 1 - 0.75 leaves 0.25. On vertex 1 the positive
  // 0.25 gives 0.75.
  EXPECT_FLOAT_EQ(v[0].texCoord[1], 0.25f);
  EXPECT_FLOAT_EQ(v[1].texCoord[1], 0.75f);
  EXPECT_EQ(Indices(record), (std::vector<uint32_t>{0, 1, 2}));
  // The record also keeps the positions in main memory, four floats per vertex with w = 1, so
  // three vertices make twelve floats.
  EXPECT_EQ(record.positions, (std::vector<float>{1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 9, 1}));
  EXPECT_EQ(model->GetBoundsMin(), glm::vec3(1, 2, 3));
  EXPECT_EQ(model->GetBoundsMax(), glm::vec3(7, 8, 9));
}

TEST_F(ModelImportTest, VertexColoursWithoutAColourSetComeFromTheMaterial) {
  // The alpha of 0.1 must not show in the result, because a colour taken from the material is made
  // opaque.
  const aiColor4D kColour(0.5f, 0.25f, 1.0f, 0.1f);
  // Channels beyond 0..1 give the nearest end, NaN 0.
  const aiColor4D kWild(std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f, 0.1f);
  struct TCase {
    const char* name;
    bool materialColour;
    aiColor4D given;
    unsigned materialIndex;
    uint32_t colour;
  };
  // In the first case 0.5 x 255 = 127.5 becomes 7F, 0.25 x 255 = 63.75 becomes 3F and 1 becomes
  // FF, which reads FF FF 3F 7F with alpha on top and red at the bottom. The grey is 7F in all
  // three channels.
  const TCase cases[] = {
      {"the material's diffuse colour, opaque", true, kColour, 0, 0xFFFF3F7Fu},
      {"no diffuse colour: grey", false, kColour, 0, 0xFF7F7F7Fu},
      {"no such material: grey", true, kColour, 4, 0xFF7F7F7Fu},
      {"channels of NaN, 2 and -1", true, kWild, 0, 0xFF00FF00u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    aiScene* scene = NewScene(c.materialColour, c.given);
    aiMesh* mesh = NewQuad();
    // The scene has a single material, so index 4 points past its array and has to fall back to
    // grey instead of being looked up.
    mesh->mMaterialIndex = c.materialIndex;
    AddMeshes(scene, {mesh});
    auto model = SetUpScene(scene);
    ASSERT_TRUE(model->IsSetUp());
    EXPECT_EQ(Vertices(model->GetMeshes()[0])[0].colour, c.colour);
    // Without texture coordinates: (0, 0).
    EXPECT_EQ(Vertices(model->GetMeshes()[0])[2].texCoord[1], 0.0f);
  }
}

TEST_F(ModelImportTest, BoneInfluencesFillFourSlots) {
  aiScene* scene = NewScene();
  aiMesh* mesh = NewQuad();
  // 61 bones: bone 60 is beyond the shaders' matrices and counts as bone 0.
  std::vector<std::vector<std::pair<unsigned, float>>> weights(61);
  // Vertex 0 is weighted by bones 2, 7 and 60, vertex 1 by bone 2 alone, vertex 2 by bone 60
  // alone, and vertex 3 by none.
  weights[2] = {{0, 0.5f}, {1, 1.0f}};
  weights[7] = {{0, 0.25f}};
  weights[60] = {{0, 0.25f}, {2, 1.0f}};
  AddBones(mesh, 61, weights);
  AddMeshes(scene, {mesh});
  auto model = SetUpScene(scene);
  ASSERT_TRUE(model->IsSetUp());
  // The count keeps all 61 bones of the mesh, although bone 60 has no matrix of its own in the
  // shaders.
  EXPECT_EQ(model->GetMeshes()[0].boneCount, 61);
  const std::vector<TModelVertex> v = Vertices(model->GetMeshes()[0]);
  // Slots fill in bone order. The third 0 is bone 60 counted as bone 0 and the fourth is an unused
  // slot; only the weights, 0.25 against 0, tell them apart.
  EXPECT_EQ(std::vector<float>(v[0].boneIndices, v[0].boneIndices + 4), (std::vector<float>{2, 7, 0, 0}));
  EXPECT_EQ(std::vector<float>(v[0].boneWeights, v[0].boneWeights + 4), (std::vector<float>{0.5f, 0.25f, 0.25f, 0}));
  EXPECT_EQ(std::vector<float>(v[2].boneIndices, v[2].boneIndices + 4), (std::vector<float>{0, 0, 0, 0}));
  // The indices of vertex 2 are all zero either way, so the full weight in the first slot is what
  // shows that bone 60's influence was kept.
  EXPECT_EQ(std::vector<float>(v[2].boneWeights, v[2].boneWeights + 4), (std::vector<float>{1, 0, 0, 0}));
  // No influence at all: zeros, which the shaders read as bone 0 alone.
  EXPECT_EQ(std::vector<float>(v[3].boneWeights, v[3].boneWeights + 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ModelImportTest, FiveInfluencesOrAWeightOutsideTheMeshFailTheSetUp) {
  struct TCase {
    const char* name;
    std::vector<std::vector<std::pair<unsigned, float>>> weights;
  };
  // A vertex has four slots, so a fifth bone on vertex 1 has nowhere to go. The quad's vertices
  // are 0 to 3, so a weight on vertex 9 would write outside the array. Either one rejects the
  // whole model, not just the mesh.
  const TCase cases[] = {
      {"five bones on vertex 1", {{{1, 0.2f}}, {{1, 0.2f}}, {{1, 0.2f}}, {{1, 0.2f}}, {{1, 0.2f}}}},
      {"a weight on vertex 9 of 4", {{{9, 1.0f}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew for each case, so that the message from the first cannot satisfy the check of
    // the second.
    TLogCapture log;
    aiScene* scene = NewScene();
    aiMesh* mesh = NewQuad();
    AddBones(mesh, static_cast<unsigned>(c.weights.size()), c.weights);
    AddMeshes(scene, {mesh});
    auto model = SetUpScene(scene, "heavy.model");
    EXPECT_FALSE(model->IsSetUp());
    EXPECT_TRUE(log.Contains("Model \"heavy.model\" has invalid bone weights and is not loaded."));
    EXPECT_FALSE(log.Contains("loaded successfully"));
  }
}

TEST_F(ModelImportTest, AMeshThatCannotBeDrawnKeepsItsPlace) {
  TLogCapture log;
  aiScene* scene = NewScene();
  aiMesh* noNormals = NewQuad();
  delete[] noNormals->mNormals;
  // The pointer must be cleared after the delete: a null mNormals is how Assimp marks a mesh
  // without normals, and aiMesh's destructor would otherwise free the array again.
  noNormals->mNormals = nullptr;
  aiMesh* badFace = NewQuad();
  // The third corner of the second triangle now names vertex 17 of a mesh that has only 0 to 3.
  badFace->mFaces[1].mIndices[2] = 17;
  // This mesh has no normals either, as NewMesh leaves the pointer null for an empty list, yet it
  // must not draw the message that mesh 0 gets.
  aiMesh* empty = NewMesh({}, {}, {});
  AddMeshes(scene, {noNormals, NewQuad(0.5f), badFace, empty});
  auto model = SetUpScene(scene, "parts.model");
  ASSERT_TRUE(model->IsSetUp());
  EXPECT_TRUE(log.Contains("Mesh 0 of model \"parts.model\" has no normals and is not loaded."));
  EXPECT_TRUE(log.Contains("Mesh 2 of model \"parts.model\" has invalid polygon faces and is not loaded."));
  // An empty mesh goes without a word.
  EXPECT_FALSE(log.Contains("Mesh 3"));
  // One record per scene mesh, even for those not loaded: nodes refer to meshes by index, so
  // leaving out mesh 0 would make the root node's entry 1 point to the wrong record.
  ASSERT_EQ(model->GetMeshes().size(), 4u);
  EXPECT_TRUE(model->GetMeshes()[0].IsEmpty());
  EXPECT_FALSE(model->GetMeshes()[1].IsEmpty());
  EXPECT_TRUE(model->GetMeshes()[2].IsEmpty());
  EXPECT_TRUE(model->GetMeshes()[3].IsEmpty());

  // Node slot 1 still finds mesh 1: one main pass draws its vertices.
  const size_t mark = Device().Draws().size();
  int frame = -1;
  model->Draw(0, 0, &frame);
  const std::vector<TRecordedDraw> draws = DrawsSince(mark);
  ASSERT_EQ(draws.size(), 1u);
  // Comparing the bytes shows which mesh was drawn, since the good quad lies at z = 0.5. Its two
  // triangles make the 6 indices.
  EXPECT_EQ(draws[0].vertexBytes, static_cast<const TRecordingBuffer*>(model->GetMeshes()[1].vertexBuffer.get())->Bytes());
  EXPECT_EQ(draws[0].count, 6);
  // No animator: the frame is not written.
  EXPECT_EQ(frame, -1);
}

TEST_F(ModelImportTest, TexturesLoadPerMaterialAndStayParallelToTheirPaths) {
  ASSERT_TRUE(WriteColourPng(folder.Native("red.png"), 200, 10, 20));
  ASSERT_TRUE(WriteColourPng(folder.Native("blue.png"), 5, 6, 250));
  // Builds a new scene on each call, with three materials: the quads use 0 and 1, and no mesh uses
  // 2.
  auto twoMaterials = [] {
    aiScene* scene = NewScene();
    aiMaterial** materials = new aiMaterial*[3]{scene->mMaterials[0], new aiMaterial(), new aiMaterial()};
    // Frees only the old pointer array, which had room for one entry. The material itself lives on
    // as entry 0 of the new array.
    delete[] scene->mMaterials;
    scene->mMaterials = materials;
    scene->mNumMaterials = 3;
    aiMesh* first = NewQuad();
    aiMesh* second = NewQuad(0.5f);
    second->mMaterialIndex = 1;
    AddMeshes(scene, {first, second});
    return scene;
  };
  {
    SCOPED_TRACE("a missing file leaves an empty entry");
    TLogCapture log;
    auto model = std::make_unique<TModel3DRenderer>();
    model->AdoptScene(u"two.model", outfit, twoMaterials());
    // The paths go by material index: 0 names a file that is not there, 1 a real picture, and 2 is
    // empty. They are set before SetUp, which does the loading.
    model->SetModelTextures({folder.Engine("gone.png"), folder.Engine("blue.png"), WString()});
    ASSERT_TRUE(model->SetUp());
    EXPECT_TRUE(log.Contains("The texture file \"" + WStringToUtf8(folder.Engine("gone.png")) +
                             "\" of model \"two.model\" was not found."));
    // Entries without a texture still count, so the index of a material stays valid for its
    // texture.
    ASSERT_EQ(model->GetTextures().size(), 3u);
    EXPECT_EQ(model->GetTextures()[0].texture, nullptr);
    EXPECT_EQ(model->GetTextures()[2].texture, nullptr);
    const auto* blue = static_cast<const TRecordingTexture*>(model->GetTextures()[1].texture.get());
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->m_width, 2);
    EXPECT_EQ(blue->BytesPerPixel(), 4);
    EXPECT_TRUE(HasFlag(blue->Flags(), TTextureFlags::Mipmapped));
    EXPECT_TRUE(blue->MipmapsGenerated());
    // The file's three colour values come back as four bytes per pixel, with an opaque alpha of
    // 255 added.
    EXPECT_EQ(std::vector<uint8_t>(blue->Pixels().begin(), blue->Pixels().begin() + 4),
              (std::vector<uint8_t>{5, 6, 250, 255}));

    // Mesh 0 (no texture) takes its vertex colours, mesh 1 the texture.
    const size_t mark = Device().Draws().size();
    model->Draw(0, 0, nullptr);
    const std::vector<TRecordedDraw> draws = DrawsSince(mark);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(*draws[0].Uniform("useTexture"), std::vector<float>{0});
    EXPECT_EQ(*draws[1].Uniform("useTexture"), std::vector<float>{1});
    // Compares the pointer, so the draw must bind the very texture object held in the model's
    // list.
    EXPECT_EQ(draws[1].state.units[0], blue);
  }
  {
    SCOPED_TRACE("more paths than materials load none");
    TLogCapture log;
    auto model = std::make_unique<TModel3DRenderer>();
    model->AdoptScene(u"two.model", outfit, twoMaterials());
    // Four paths against the scene's three materials. The mismatch costs the model its textures
    // only: set-up still succeeds and the list stays empty, even though both files exist.
    model->SetModelTextures({folder.Engine("red.png"), folder.Engine("blue.png"), folder.Engine("red.png"),
                             folder.Engine("blue.png")});
    ASSERT_TRUE(model->SetUp());
    EXPECT_TRUE(log.Contains("The number of textures in the CED file and the model file \"two.model\" differ."));
    EXPECT_TRUE(model->GetTextures().empty());
  }
}

TEST_F(ModelImportTest, MaterialTexturePathsResolveAgainstTheModelFolder) {
  // The model sits in a subfolder, so the leading .. of its texture path must climb out of models
  // before entering art.
  auto model = ImportText("models/quad.gltf", QuadGltf("../art/skin.png"));
  ASSERT_NE(model->GetScene(), nullptr);
  const std::vector<WString> paths = model->ReadMaterialTexturePaths();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0], CanonicalizePath(folder.Engine("art/skin.png")));

  struct TCase {
    const char16_t* model;
    const char* texture;
    const char16_t* path;
  };
  // The second case loses the models folder to the .. part, and forward slashes come out as
  // backslashes. In the third the model name has no folder, so the result stays relative.
  const TCase cases[] = {
      {u"C:\\game\\models\\hero.gltf", "hero.png", u"C:\\game\\models\\hero.png"},
      {u"C:\\game\\models\\hero.gltf", "../art/hero.png", u"C:\\game\\art\\hero.png"},
      {u"hero.gltf", "tex/hero.png", u"tex\\hero.png"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ResolveTexturePath(c.model, c.texture), WString(c.path));
  // Inside the literal, four backslashes stand for two characters, which the list shortens to one.
  // An empty list gives an empty string, not a pair of quotes.
  EXPECT_EQ(FormatQuotedPathList({u"a\\\\b", u"c"}), WString(u"'a\\b','c'"));
  EXPECT_EQ(FormatQuotedPathList({}), WString());
}

TEST_F(ModelImportTest, SkinsAndAnimationsComeThroughTheImport) {
  // Two bones along y, the second turning a quarter about z over a second.
  TGltf gltf;
  const int mesh = gltf.AddMesh({-1, 0, 0, 1, 0, 0, 1, 2, 0, -1, 2, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {},
                                {0, 1, 2, 0, 2, 3});
  // Four joints and four weights per vertex: the two lower vertices at y = 0 hang wholly on the
  // first joint, the two upper ones at y = 2 on the second.
  gltf.SetSkinWeights(mesh, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                      {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  TGltf::TNode body;
  body.name = "Body";
  body.mesh = mesh;
  body.skin = 0;
  const int bodyNode = gltf.AddNode(body);
  const int root = gltf.AddNode("Hip", -1);
  const int upper = gltf.AddNode("Spine", -1);
  gltf.Node(upper).translation[1] = 1;
  gltf.Node(root).children = {upper};
  // The inverse bind matrices, in glTF's column-major order. The first is the identity; the second
  // moves by -1 in y and so cancels the Spine node's offset of 1, which leaves the mesh undeformed
  // at rest.
  gltf.SetSkin({root, upper}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,
                               -1, 0, 1});
  // The keys lie at 0 and 1 second. Quaternions are x, y, z, w: the first is no turn, the second
  // holds the sine and cosine of 45 degrees, which is a turn of 90 degrees about z.
  gltf.AddAnimation({"Bend", {{upper, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}}}});
  gltf.SetRoots({bodyNode, root});
  auto model = ImportText("skinned.gltf", gltf.Write());
  ASSERT_NE(model->GetScene(), nullptr);
  ASSERT_TRUE(model->SetUp());
  EXPECT_EQ(model->ListAnimationNames(), std::vector<WString>{u"Bend"});
  ASSERT_NE(model->GetAnimator(), nullptr);
  // Looks for the record that has content instead of trusting a fixed index; the pointer stays
  // null if there is none, and the assertion below catches that.
  const TModelMesh* skinned = nullptr;
  for (const TModelMesh& m : model->GetMeshes()) {
    if (!m.IsEmpty()) skinned = &m;
  }
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->boneCount, 2);
  // Every vertex has one full influence.
  for (const TModelVertex& v : Vertices(*skinned)) EXPECT_FLOAT_EQ(v.boneWeights[0], 1.0f);

  // Half a second in: the skinning matrices reach the shader, transposed
  // into column-major order; bone 2 onwards stay the identity.
  const size_t mark = Device().Draws().size();
  int frame = -1;
  model->Draw(500, 1000.0, &frame);
  const std::vector<TRecordedDraw> draws = DrawsSince(mark);
  ASSERT_EQ(draws.size(), 1u);
  const std::vector<float>* bones = draws[0].Uniform("boneMatrices");
  ASSERT_NE(bones, nullptr);
  // The uniform always carries 60 matrices of 16 floats, 960 in all, though this mesh has only two
  // bones.
  ASSERT_EQ(bones->size(), 60u * 16u);
  const aiNode* holder = model->GetScene()->mRootNode->FindNode("Body");
  ASSERT_NE(holder, nullptr);
  const std::vector<aiMatrix4x4>& matrices = model->GetAnimator()->GetBoneMatrices(holder, 0);
  ASSERT_EQ(matrices.size(), 2u);
  for (int r = 0; r < 4; ++r) {
    // Skips the 16 floats of bone 0 and reads bone 1 by columns, while aiMatrix4x4 is indexed by
    // row first. Its x translation, row 0 and column 3, is therefore expected at float 16 + 12 + 0
    // = 28.
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ((*bones)[16 + c * 4 + r], matrices[1][r][c]);
  }
  // An identity matrix equals its own transpose, so without this check the comparison above could
  // pass with rows and columns mixed up.
  EXPECT_FALSE(matrices[1].IsIdentity());
  EXPECT_FLOAT_EQ((*bones)[2 * 16 + 0], 1.0f);
  EXPECT_FLOAT_EQ((*bones)[2 * 16 + 1], 0.0f);
}

TEST_F(ModelImportTest, NoDeviceNoSetUp) {
  aiScene* scene = NewScene();
  AddMeshes(scene, {NewQuad()});
  // The device is a global shared with the fixture, so it is kept here and put back once SetUp has
  // run without it.
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  gGraphicsSubSystem = nullptr;
  TLogCapture log;
  auto model = std::make_unique<TModel3DRenderer>();
  model->AdoptScene(u"nowhere.model", outfit, scene);
  // An expectation and not an assertion: a failed assertion would leave the test at once, before
  // the next line restores the device.
  EXPECT_FALSE(model->SetUp());
  gGraphicsSubSystem = device;
  EXPECT_TRUE(log.Contains("Error setting up the main rendering buffer for model \"nowhere.model\"."));
}

}  // namespace
