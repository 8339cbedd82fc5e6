// The model renderer's life: construction with its quad buffers, the import
// through Assimp's C API from the whole file in memory, the one-time set-up
// (targets, mesh conversion into 72-byte vertices, bounds, animator,
// textures, the diffuse shader), the material textures, the instances and
// the destruction.
//
// [SECTION] Paths
// [SECTION] Construction and destruction
// [SECTION] Import
// [SECTION] Set-up and meshes
// [SECTION] Textures
// [SECTION] Instances

#include <assimp/cimport.h>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/common.hpp>

#include "animation/TModel3D.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "animation/model3d/TModelAnimator.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "files/MemoryFile.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace F = SchemaId;

namespace {

// JoinIdenticalVertices | Triangulate | GenSmoothNormals | SplitLargeMeshes
// | LimitBoneWeights | ValidateDataStructure | ImproveCacheLocality |
// RemoveRedundantMaterials | SortByPType | FindDegenerates | FindInvalidData
// | GenUVCoords | TransformUVCoords | FindInstances | OptimizeMeshes.
constexpr unsigned kImportFlags = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                  aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes |
                                  aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure |
                                  aiProcess_ImproveCacheLocality | aiProcess_RemoveRedundantMaterials |
                                  aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData |
                                  aiProcess_GenUVCoords | aiProcess_TransformUVCoords | aiProcess_FindInstances |
                                  aiProcess_OptimizeMeshes;
// Another set of steps could split, merge or reorder meshes and vertices differently, so a changed
// flag stops the build.
static_assert(kImportFlags == 0x3F9ECA, "the import steps games were made with");
// In degrees: where faces meet at a larger angle, the generated normals keep a hard edge.
constexpr float kSmoothingAngle = 80.0f;
// SortByPType puts each primitive type into a mesh of its own, and this setting drops the point
// and line meshes. ConvertMesh needs that, since it refuses a mesh with a face of fewer than three
// indices.
constexpr int kRemovePointsAndLines = aiPrimitiveType_POINT | aiPrimitiveType_LINE;
// SetUp starts the minimum at the high value and the maximum at the low one, so the first vertex
// replaces both.
constexpr float kUnboundedLow = -1e10f;
constexpr float kUnboundedHigh = 1e10f;
// A material without diffuse colour, and a mesh without material.
constexpr float kDefaultGrey = 0.5f;
// The same grey as kDefaultGrey after ToByte: 0.5 * 255 = 127.5, cut to 127, which is 0x7F.
constexpr uint32_t kDefaultVertexColour = 0xFF7F7F7F;

struct TModelShaderEntry {
  const char* file;
  const char16_t* message;  // the field name the creation warning gives
};
constexpr TModelShaderEntry kModelShaders[] = {
    {"3d_diffuse.bin", u"m_pDiffuseShader"},
    {"3d_toon.bin", u"m_pToonShader"},
    {"3d_blobshadow.bin", u"m_pBlobShadowShader"},
    {"3d_shadowproj.bin", u"m_pProjectionShadowShader"},
    {"3d_geomonly.bin", u"m_pGeometryOnlyShader"},
    {"3d_normal.bin", u"m_pNormalShader"},
    {"3d_edge.bin", u"m_pEdgeDetectionShader"},
    {"3d_blur.bin", u"m_pBlurShader"},
    {"3d_blurhori.bin", u"m_pHorizontalBlurShader"},
    {"3d_blurvert.bin", u"m_pVerticalBlurShader"},
    {"3d_dilation.bin", u"m_pDilationShader"},
    {"3d_ao.bin", u"m_pAmbientOcclusionShader"},
};
// Checks the number of entries but not their order. ModelShaderFile indexes the table by the
// enum's value, so a shader added to TModelShader needs its row at the same position here.
static_assert(std::size(kModelShaders) == static_cast<size_t>(TModelShader::Count));

// The full-screen quad: x, y, z, w, then the texture coordinate, on a device
// that samples targets bottom-up and on one that samples them top-down.
constexpr float kQuadVertices[24] = {-1, -1, 0, 1, 0, 0, 1, -1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, -1, 1, 0, 1, 0, 1};
// The corners match the array above and only the second texture coordinate is swapped: corner (-1,
// -1) reads at 1 instead of 0.
constexpr float kQuadVerticesUpsideDown[24] = {-1, -1, 0, 1, 0, 1, 1, -1, 0, 1, 1, 1,
                                               1,  1,  0, 1, 1, 0, -1, 1, 0, 1, 0, 0};
// Two triangles that share the diagonal from corner 0 to corner 2, both wound counter-clockwise.
constexpr uint32_t kQuadIndices[6] = {1, 2, 0, 2, 3, 0};

// A true result from CheckModelProcs counts as the error. Without a renderer no error is reported.
bool HasGpuError() { return g_renderer != nullptr && g_renderer->CheckModelProcs(false); }

// A colour channel of the file, 0..1, as a byte; beyond it the nearest end,
// NaN 0.
uint8_t ToByte(float channel) {
  // The limit is applied before the cast, because converting a float outside the byte's range is
  // undefined. The cast cuts the fraction off: 0.5 gives 127, not 128.
  const float scaled = channel * 255.0f;
  return scaled > 0.0f ? static_cast<uint8_t>(std::min(scaled, 255.0f)) : 0;
}

// Each byte is widened before its shift; a plain uint8_t would become a signed int, and 255 << 24
// does not fit one. Red 1, green 2, blue 3, alpha 255 give 0xFF030201.
uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The material's "$clr.diffuse" (grey without one) as opaque 0xFFBBGGRR.
uint32_t MaterialColour(const aiScene* scene, unsigned materialIndex) {
  // An index without a material is no error here: the mesh gets the default grey and still loads.
  if (materialIndex >= scene->mNumMaterials || scene->mMaterials == nullptr ||
      scene->mMaterials[materialIndex] == nullptr) {
    return kDefaultVertexColour;
  }
  // Filled in beforehand because the lookup's result is not tested: when the key is missing, the
  // grey stays. The alpha read from the file is dropped in favour of 255.
  aiColor4D colour(kDefaultGrey, kDefaultGrey, kDefaultGrey, 1.0f);
  aiGetMaterialColor(scene->mMaterials[materialIndex], AI_MATKEY_COLOR_DIFFUSE, &colour);
  return PackColour(ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), 255);
}

// The picture's pixels as tight rows from the top in red-first order.
std::vector<uint8_t> TopDownPixels(const TPictureIO& picture) {
  const int width = picture.GetPixelWidth();
  const int height = picture.GetPixelHeight();
  const int bytes = picture.GetBytesPerPixel();
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytes));
  uint8_t* to = out.data();
  for (int row = 0; row < height; ++row) {
    const uint8_t* from = picture.GetRow(row);
    for (int x = 0; x < width; ++x) {
      uint8_t r = 0, g = 0, b = 0, a = 255;
      // ReadPixel returns the position of the next pixel, so the source pointer steps through the
      // row without this loop knowing the source layout. The preset 255 stands for alpha where the
      // reader sets none.
      from = picture.ReadPixel(from, r, g, b, a);
      *to++ = r, *to++ = g, *to++ = b;
      if (bytes == 4) *to++ = a;
    }
  }
  return out;
}

}  // namespace

// The value must be below TModelShader::Count; the table is read without a range check.
const char* ModelShaderFile(TModelShader shader) { return kModelShaders[static_cast<size_t>(shader)].file; }

// ---------------------------------------------------------------------------
// [SECTION] Paths
// ---------------------------------------------------------------------------

WString ResolveTexturePath(const WString& modelFile, const std::string& utf8Texture) {
  // Accepts both separators and keeps the last one in the folder part: model "chars\hero\walk.x"
  // with texture "skin.png" gives "chars\hero\skin.png". A model name without a separator leaves
  // the texture path on its own.
  const size_t cut = modelFile.find_last_of(u"\\/");
  const WString folder = cut == WString::npos ? WString() : modelFile.substr(0, cut + 1);
  return CanonicalizePath(folder + MakeWideString(utf8Texture.c_str()));
}

// Paths a and b give 'a','b'; an empty list gives an empty string.
WString FormatQuotedPathList(const std::vector<WString>& paths) {
  WString text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) text += u",";
    text += u"'" + paths[i] + u"'";
  }
  // Each pair found loses one backslash and the search resumes one place further on. A pair
  // therefore becomes a single backslash, while a run of four ends as two.
  for (size_t at = text.find(u"\\\\"); at != WString::npos; at = text.find(u"\\\\", at + 1)) text.erase(at, 1);
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] Construction and destruction
// ---------------------------------------------------------------------------

TModelTexture::TModelTexture() = default;
// The destructor and the moves are defined here, where the picture and texture types are complete;
// the unique_ptr members need that to delete what they own.
TModelTexture::~TModelTexture() = default;
TModelTexture::TModelTexture(TModelTexture&&) noexcept = default;
TModelTexture& TModelTexture::operator=(TModelTexture&&) noexcept = default;

// Without a graphics device the renderer still exists, but with its buffers unset, so users of the
// buffers have to test them.
TModel3DRenderer::TModel3DRenderer() {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (device == nullptr) return;
  m_upsideDown = device->m_upsideDown;
  // Only room for 24 floats is reserved; unlike the full-screen quad below, nothing is uploaded at
  // this point.
  m_shadowQuadBuffer.reset(device->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, int(sizeof(float) * 24)));
  m_quadVertices.reset(device->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, int(sizeof kQuadVertices)));
  if (m_quadVertices) {
    // Both arrays have the same size, so the byte count holds for either choice.
    m_quadVertices->Upload(int(sizeof kQuadVertices), m_upsideDown ? kQuadVerticesUpsideDown : kQuadVertices);
  }
  m_quadIndices.reset(device->CreateBuffer(TBufferKind::Index, TBufferStorage::Now, int(sizeof kQuadIndices)));
  if (m_quadIndices) m_quadIndices->Upload(int(sizeof kQuadIndices), kQuadIndices);
}

// The order matters. Instances were given raw pointers to the picture and the main target, and the
// animator was built on the scene, so these users go before what they use.
TModel3DRenderer::~TModel3DRenderer() {
  m_instances.clear();
  m_animator.reset();
  // The picture shows the main target's texture: it goes first.
  m_picture.reset();
  m_noisePicture.reset();
  m_textures.clear();
  m_normalMaps.clear();
  m_meshes.clear();
  // Memory must go back the way it came: an adopted scene is an ordinary object owned by this
  // renderer, while an imported one belongs to Assimp and has to be released through its C API.
  if (m_scene != nullptr) {
    if (m_sceneAdopted) {
      delete m_scene;
    } else {
      aiReleaseImport(m_scene);
    }
  }
  if (m_propertyStore != nullptr) aiReleasePropertyStore(m_propertyStore);
}

// Stops a later SetUp, unless set-up had already finished. The picture loses its texture but is
// not destroyed, because instances may still point to it.
void TModel3DRenderer::MarkFailed() {
  m_failed = true;
  if (m_picture) m_picture->AttachGpuTexture(nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Import
// ---------------------------------------------------------------------------

bool TModel3DRenderer::Import(const WString& fileName, const TCorObjRef& owner) {
  // Records the attempt, not its success: it is set before anything can fail. SetUp recognises a
  // failed import by the missing scene.
  m_imported = true;
  if (HasGpuError()) return false;
  m_fileName = fileName;
  m_owner = owner;
  m_picture = std::make_unique<TPictureIO>();
  // The settings must be in the store before the import call that reads them. The store is kept as
  // a member and released by the destructor.
  m_propertyStore = aiCreatePropertyStore();
  aiSetImportPropertyInteger(m_propertyStore, AI_CONFIG_IMPORT_TER_MAKE_UVS, 1);
  aiSetImportPropertyFloat(m_propertyStore, AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kSmoothingAngle);
  aiSetImportPropertyInteger(m_propertyStore, AI_CONFIG_PP_SBP_REMOVE, kRemovePointsAndLines);
  aiSetImportPropertyInteger(m_propertyStore, AI_CONFIG_GLOB_MEASURE_TIME, 1);
  WString path = fileName;
  NormalizePathSeparators(path);
  TMemoryFile file;
  // An unreadable file ends the import without a message here; SetUp logs one later if it is
  // called with no scene.
  if (!LoadMemoryFile(file, path)) return false;
  // The format comes from the bytes.
  m_scene = aiImportFileFromMemoryWithProperties(reinterpret_cast<const char*>(file.GetBuffer()),
                                                  static_cast<unsigned>(file.GetSize()), kImportFlags, "",
                                                  m_propertyStore);
  if (m_scene == nullptr) {
    LOG_WARN(u"Error loading model \"%s\" \"%s\".", m_fileName, MakeWideString(aiGetErrorString()));
    return false;
  }
  // Checked a second time after the import. The scene that was read stays in m_scene on this
  // failure and is freed by the destructor.
  if (HasGpuError()) {
    LOG_WARN(u"Error retrieving OpenGL procs for model \"%s\".", m_fileName);
    return false;
  }
  return true;
}

// Takes over a scene built in memory and skips the file, the property store and the GPU checks.
// The scene must come from new, since the destructor deletes it, and the caller must not free it.
// A null scene is reported as false.
bool TModel3DRenderer::AdoptScene(const WString& fileName, const TCorObjRef& owner, aiScene* scene) {
  m_imported = true;
  m_fileName = fileName;
  m_owner = owner;
  m_picture = std::make_unique<TPictureIO>();
  m_scene = scene;
  m_sceneAdopted = true;
  return scene != nullptr;
}

std::vector<WString> TModel3DRenderer::ListAnimationNames() const {
  std::vector<WString> names;
  if (m_scene == nullptr || m_scene->mAnimations == nullptr) return names;
  for (unsigned i = 0; i < m_scene->mNumAnimations; ++i) {
    const aiAnimation* animation = m_scene->mAnimations[i];
    // A missing animation still gets an empty name, so a position in the list equals the
    // animation's index in the scene.
    names.push_back(animation != nullptr ? MakeWideString(animation->mName.C_Str()) : WString());
  }
  return names;
}

int TModel3DRenderer::GetAnimationCount() const {
  return m_scene != nullptr && m_scene->mAnimations != nullptr ? static_cast<int>(m_scene->mNumAnimations) : 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Set-up and meshes
// ---------------------------------------------------------------------------

std::unique_ptr<TFramebuffer> TModel3DRenderer::NewTarget(TFramebufferFlags flags) const {
  // Null means no device or no framebuffer object. A target that is returned may still be
  // incomplete, so SetUp tests IsComplete itself.
  if (gGraphicsSubSystem == nullptr) return nullptr;
  std::unique_ptr<TFramebuffer> target(gGraphicsSubSystem->CreateFramebuffer());
  if (!target) return nullptr;
  target->Create(flags, kModelImageSize, kModelImageSize);
  return target;
}

// Once it has succeeded, further calls return true at once. A failed call sets neither m_setUp nor
// m_failed, so the next call starts over; that is why the bounds and meshes below are reset first.
bool TModel3DRenderer::SetUp() {
  if (m_setUp) return true;
  if (!m_imported || m_failed) return false;
  if (m_scene == nullptr) {
    LOG_INF(u"Error reading model \"%s\".", m_fileName);
    return false;
  }
  // Has to be set before LoadTextures, which reads it to decide on mipmaps.
  m_mipmaps = true;
  TCorvantine* registry = m_owner.GetOwner();
  // Without a registry to ask, the target is created without the Nearest flag.
  const bool nearest =
      registry != nullptr && registry->GetGameObjectRef().GetBool(F::GameNearestNeighborInterpolation);
  m_mainTarget = NewTarget(FlagIf(nearest, TFramebufferFlags::Nearest));
  if (!m_mainTarget || !m_mainTarget->IsComplete() || HasGpuError()) {
    LOG_WARN(u"Error setting up the main rendering buffer for model \"%s\".", m_fileName);
    return false;
  }
  // Attached only once the target has proved complete. From here on the picture depends on the
  // target's texture, until MarkFailed or the destructor ends that.
  m_picture->AttachGpuTexture(m_mainTarget.get());

  // ExtendBounds only widens the box, so values from an earlier attempt must be cleared here.
  m_boundsMin = glm::vec3(kUnboundedHigh);
  m_boundsMax = glm::vec3(kUnboundedLow);
  if (m_scene->mRootNode != nullptr) ExtendBounds(m_scene->mRootNode);

  m_meshes.clear();
  // One record per scene mesh, at the same index. A mesh that is skipped keeps its untouched
  // record, so the later ones do not move up.
  m_meshes.resize(m_scene->mMeshes != nullptr ? m_scene->mNumMeshes : 0);
  for (unsigned i = 0; i < m_meshes.size(); ++i) {
    // False comes back for invalid bone weights alone; a mesh with other defects is skipped and
    // the model still loads.
    if (!ConvertMesh(i)) return false;
  }
  if (m_scene->mAnimations != nullptr && m_scene->mNumAnimations > 0) {
    m_animator = std::make_unique<TModelAnimator>(m_scene, 0);
  }

  // The device can be used without a test here, because NewTarget returned a target above.
  m_multisampleTarget.reset(gGraphicsSubSystem->CreateFramebuffer());
  if (m_multisampleTarget) {
    m_multisampleTarget->CreateMultisampled(TFramebufferFlags::Depth, kModelImageSize, kModelImageSize);
  }
  // A driver that makes four-sample targets but cannot draw into this one
  // (a format it refuses together) gets the model drawn with one sample.
  if (m_multisampleTarget && m_multisampleTarget->IsValid() && !m_multisampleTarget->IsComplete()) {
    LOG_WARN(u"The multisampled target of model \"%s\" is not complete; the model is drawn with one sample.",
             m_fileName);
    m_multisampleTarget = NewTarget(TFramebufferFlags::Depth);
  }
  // Catches both a target that was invalid from the start, for which the replacement is not tried,
  // and a replacement that failed as well.
  if (!m_multisampleTarget || !m_multisampleTarget->IsComplete() || HasGpuError()) {
    LOG_WARN(u"Error setting up rendering targets for model \"%s\".", m_fileName);
    return false;
  }
  // Missing textures do not stop the set-up, since nothing is returned; a missing diffuse shader
  // does.
  LoadTextures();
  if (!EnsureShader(TModelShader::Diffuse)) return false;
  // Set before Update(0), so that the first update already runs on a renderer marked as set up.
  m_setUp = true;
  LOG_INF(u"Model \"%s\" loaded successfully.", m_fileName);
  Update(0);
  return true;
}

// Walks the node tree depth first. Node transforms are not applied: the box is measured in the
// meshes' own coordinates, the same ones ConvertMesh copies. A mesh used by two nodes is read
// twice without effect, and one that no node uses does not count.
void TModel3DRenderer::ExtendBounds(const aiNode* node) {
  for (unsigned s = 0; s < node->mNumMeshes; ++s) {
    const unsigned index = node->mMeshes[s];
    if (index >= m_scene->mNumMeshes || m_scene->mMeshes[index] == nullptr) continue;
    const aiMesh* mesh = m_scene->mMeshes[index];
    if (mesh->mVertices == nullptr) continue;
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
      const aiVector3D& p = mesh->mVertices[v];
      m_boundsMin = glm::min(m_boundsMin, glm::vec3(p.x, p.y, p.z));
      m_boundsMax = glm::max(m_boundsMax, glm::vec3(p.x, p.y, p.z));
    }
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c) {
    if (node->mChildren[c] != nullptr) ExtendBounds(node->mChildren[c]);
  }
}

// Validates first and writes to the record only afterwards. True means "go on", also for a mesh
// that was left out; false makes SetUp fail. A mesh without faces or vertices is passed over
// silently, the other defects with a warning.
bool TModel3DRenderer::ConvertMesh(unsigned index) {
  const aiMesh* mesh = m_scene->mMeshes[index];
  if (mesh == nullptr || mesh->mNumFaces == 0 || mesh->mNumVertices == 0) return true;
  const int number = static_cast<int>(index);
  if (mesh->mVertices == nullptr) {
    LOG_WARN(u"Mesh %i of model \"%s\" has no vertices and is not loaded.", number, m_fileName);
    return true;
  }
  if (mesh->mNormals == nullptr) {
    LOG_WARN(u"Mesh %i of model \"%s\" has no normals and is not loaded.", number, m_fileName);
    return true;
  }
  if (mesh->mFaces == nullptr) {
    LOG_WARN(u"Mesh %i of model \"%s\" has no polygon faces and is not loaded.", number, m_fileName);
    return true;
  }
  const unsigned vertexCount = mesh->mNumVertices;
  // Faces read three indices each; the import triangulates, a scene made in
  // memory may not.
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    const aiFace& face = mesh->mFaces[f];
    // A face with more than three indices passes, but just its first three are used. With 8
    // vertices the highest valid index is 7; a single bad face excludes the whole mesh, as its
    // index would make the GPU read past the vertex buffer.
    bool valid = face.mNumIndices >= 3 && face.mIndices != nullptr;
    for (unsigned i = 0; valid && i < 3; ++i) valid = face.mIndices[i] < vertexCount;
    if (!valid) {
      LOG_WARN(u"Mesh %i of model \"%s\" has invalid polygon faces and is not loaded.", number, m_fileName);
      return true;
    }
  }

  struct TInfluence {
    uint32_t bone;
    float weight;
  };
  // Assimp lists weights by bone, but a vertex needs its own bones together, so they are regrouped
  // here. Without bones the outer vector stays empty, which the vertex loop tests.
  std::vector<std::vector<TInfluence>> influences(mesh->mNumBones > 0 ? vertexCount : 0);
  for (unsigned b = 0; b < mesh->mNumBones; ++b) {
    const aiBone* bone = mesh->mBones[b];
    if (bone == nullptr) continue;
    for (unsigned w = 0; w < bone->mNumWeights; ++w) {
      const aiVertexWeight& weight = bone->mWeights[w];
      std::vector<TInfluence>* list = weight.mVertexId < vertexCount ? &influences[weight.mVertexId] : nullptr;
      // Refuses a vertex number outside the mesh and an influence beyond kMaxBoneInfluences. The
      // vertex loop copies the list into fixed arrays without checking its length, so it relies on
      // this limit.
      if (list == nullptr || list->size() == kMaxBoneInfluences) {
        LOG_WARN(u"Model \"%s\" has invalid bone weights and is not loaded.", m_fileName);
        return false;
      }
      list->push_back(TInfluence{b, weight.mWeight});
    }
  }

  TModelMesh& record = m_meshes[index];
  // Four floats per vertex, the stride ComputeProjectedBounds steps by. This copy stays in main
  // memory after the upload.
  record.positions.resize(static_cast<size_t>(vertexCount) * 4);
  std::vector<TModelVertex> vertices(vertexCount);
  const bool coloured = mesh->mColors[0] != nullptr;
  // Vertex colours win over the material. The material is looked up once, as its colour is the
  // same for the whole mesh.
  const uint32_t materialColour = coloured ? 0 : MaterialColour(m_scene, mesh->mMaterialIndex);
  const aiVector3D* uv = mesh->mTextureCoords[0];
  for (unsigned v = 0; v < vertexCount; ++v) {
    const aiVector3D& p = mesh->mVertices[v];
    const aiVector3D& n = mesh->mNormals[v];
    float* position = &record.positions[static_cast<size_t>(v) * 4];
    position[0] = p.x, position[1] = p.y, position[2] = p.z, position[3] = 1.0f;
    TModelVertex& out = vertices[v];
    // Zeroing first gives defined values to whatever is not set below: texture coordinates of a
    // mesh without them, and unused bone slots, which end with weight 0.
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.position, position, sizeof out.position);
    out.normal[0] = n.x, out.normal[1] = n.y, out.normal[2] = n.z;
    if (coloured) {
      const aiColor4D& c = mesh->mColors[0][v];
      out.colour = PackColour(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    } else {
      out.colour = materialColour;
    }
    if (uv != nullptr) {
      out.texCoord[0] = uv[v].x;
      // Turns the vertical coordinate over and ignores its sign: 0.25 and -0.25 both give 0.75.
      out.texCoord[1] = 1.0f - std::fabs(uv[v].y);
    }
    if (!influences.empty()) {
      const std::vector<TInfluence>& list = influences[v];
      for (size_t i = 0; i < list.size(); ++i) {
        // The index is stored as a float in the vertex. A bone at or beyond kMaxModelBones is
        // replaced by bone 0, and the influence keeps its weight.
        out.boneIndices[i] = list[i].bone < kMaxModelBones ? static_cast<float>(list[i].bone) : 0.0f;
        out.boneWeights[i] = list[i].weight;
      }
    }
  }
  std::vector<uint32_t> indices(static_cast<size_t>(mesh->mNumFaces) * 3);
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    // Three indices can be copied blindly because the check above ensured that each face has them.
    // Face 2 fills positions 6 to 8.
    std::memcpy(&indices[static_cast<size_t>(f) * 3], mesh->mFaces[f].mIndices, 3 * sizeof(uint32_t));
  }
  // Sizes are in bytes: 100 faces make 300 indices and 1200 bytes.
  const int indexBytes = static_cast<int>(indices.size() * sizeof(uint32_t));
  const int vertexBytes = static_cast<int>(vertices.size() * sizeof(TModelVertex));
  record.indexBuffer.reset(gGraphicsSubSystem->CreateBuffer(TBufferKind::Index, TBufferStorage::Now, indexBytes));
  record.vertexBuffer.reset(gGraphicsSubSystem->CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, vertexBytes));
  // Both buffers or neither: a half-made pair is dropped, the counts stay unset, and the rest of
  // the model still loads.
  if (!record.indexBuffer || !record.vertexBuffer) {
    record.indexBuffer.reset();
    record.vertexBuffer.reset();
    return true;
  }
  record.indexBuffer->Upload(indexBytes, indices.data());
  record.vertexBuffer->Upload(vertexBytes, static_cast<const void*>(vertices.data()));
  record.materialIndex = static_cast<int32_t>(mesh->mMaterialIndex);
  record.faceCount = static_cast<int32_t>(mesh->mNumFaces);
  record.vertexCount = static_cast<int32_t>(vertexCount);
  record.boneCount = static_cast<int32_t>(mesh->mNumBones);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------

void TModel3DRenderer::SetModelTextures(const std::vector<WString>& paths) { m_texturePaths = paths; }

// Fewer textures than materials are accepted. With more, neither list is loaded and the textures
// already held stay as they are.
void TModel3DRenderer::LoadTextures() {
  if (!m_imported || m_scene == nullptr) return;
  if (m_texturePaths.size() > m_scene->mNumMaterials) {
    LOG_WARN(u"The number of textures in the CED file and the model file \"%s\" differ.", m_fileName);
    return;
  }
  // The diffuse textures keep their picture objects; the normal maps get an empty one in its
  // place.
  LoadTextureList(m_texturePaths, m_textures, true);
  LoadTextureList(m_normalMapPaths, m_normalMaps, false);
}

void TModel3DRenderer::LoadTextureList(const std::vector<WString>& paths, std::vector<TModelTexture>& out,
                                       bool keepPicture) {
  out.clear();
  // Entry i belongs to path i. An empty path or a failed load leaves its entry empty instead of
  // shifting the others.
  out.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    auto picture = std::make_unique<TPictureIO>();
    // The order counts: the pixels are asked for only after the file has loaded.
    const bool loaded = picture->LoadFile(paths[i], TPictureLoadMode::kDecodeOnly) &&
                        picture->GetPixels() != nullptr && gGraphicsSubSystem != nullptr;
    if (!loaded) {
      LOG_WARN(u"The texture file \"%s\" of model \"%s\" was not found.", paths[i], m_fileName);
      continue;
    }
    const int width = picture->GetPixelWidth();
    const int height = picture->GetPixelHeight();
    std::unique_ptr<TTexture> texture(gGraphicsSubSystem->CreateTexture());
    if (!texture) continue;
    texture->Create(TTextureFlags::Mipmapped, picture->GetBytesPerPixel(), width, height);
    // The temporary pixel vector lives until the end of this statement, so its pointer is valid
    // during the upload but must not be kept.
    texture->UploadAll(TopDownPixels(*picture).data());
    // The smaller levels are computed from the uploaded image, so this has to follow the upload.
    if (m_mipmaps) {
      texture->SetMipmapFilter(false);
      texture->GenerateMipmaps();
    }
    // The texture holds the pixels now.
    picture->FreePixels();
    out[i].picture = keepPicture ? std::move(picture) : std::make_unique<TPictureIO>();
    out[i].texture = std::move(texture);
  }
}

// Replaces both path lists, including one given through SetModelTextures. Each material adds at
// most one path per list, taken from its first texture slot, so neither list can exceed the
// material count that LoadTextures checks. The diffuse list is returned as a copy; the normal maps
// are kept in the member.
std::vector<WString> TModel3DRenderer::ReadMaterialTexturePaths() {
  m_texturePaths.clear();
  m_normalMapPaths.clear();
  if (m_scene == nullptr || m_scene->mMaterials == nullptr) return m_texturePaths;
  for (unsigned m = 0; m < m_scene->mNumMaterials; ++m) {
    const aiMaterial* material = m_scene->mMaterials[m];
    if (material == nullptr) continue;
    aiString path;
    if (aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &path, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr) == aiReturn_SUCCESS) {
      m_texturePaths.push_back(ResolveTexturePath(m_fileName, path.C_Str()));
    }
    if (aiGetMaterialTexture(material, aiTextureType_NORMALS, 0, &path, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr) == aiReturn_SUCCESS) {
      m_normalMapPaths.push_back(ResolveTexturePath(m_fileName, path.C_Str()));
    }
  }
  return m_texturePaths;
}

// ---------------------------------------------------------------------------
// [SECTION] Instances
// ---------------------------------------------------------------------------

TModel3D* TModel3DRenderer::CreateInstance(int index) {
  // Instances are shared by animation: asking twice for animation 1 returns the same pointer, with
  // two references on the instance and m_useCount raised by 2. m_useCount adds up the uses of all
  // instances.
  for (const std::unique_ptr<TModel3D>& instance : m_instances) {
    if (instance->GetAnimationIndex() != index) continue;
    instance->AddRef();
    ++m_useCount;
    return instance.get();
  }
  auto instance = std::make_unique<TModel3D>(this);
  const int count = GetAnimationCount();
  // An index outside the scene's animations gives a still instance: index -1 and no name, duration
  // or target set here.
  if (count > 0 && index >= 0 && index < count) {
    const aiAnimation* animation = m_scene->mAnimations[index];
    instance->SetAnimationIndex(index);
    instance->SetAnimationName(MakeWideString(animation->mName.C_Str()));
    instance->SetDuration(animation->mDuration);
    instance->SetTicksPerSecond(animation->mTicksPerSecond);
    instance->SetTarget(m_mainTarget.get());
  } else {
    instance->SetAnimationIndex(-1);
  }
  // A raw pointer; the picture stays owned by the renderer.
  instance->SetPicture(m_picture.get());
  instance->SetFileName(m_fileName);
  instance->AddRef();
  ++m_useCount;
  m_instances.push_back(std::move(instance));
  // The pointer remains valid when the vector grows, because the vector moves the unique_ptr and
  // not the instance.
  return m_instances.back().get();
}

// Looks the pointer up before using it, so an unknown one changes nothing and gets the present
// count back.
int TModel3DRenderer::ReleaseInstance(TModel3D* instance) {
  const auto found = std::find_if(m_instances.begin(), m_instances.end(),
                                  [instance](const std::unique_ptr<TModel3D>& held) { return held.get() == instance; });
  if (found == m_instances.end()) return m_useCount;
  // Erasing destroys the instance, so the caller's pointer is dead after the last release. The
  // value returned below counts the uses left across all instances, not those of this one.
  if (instance->Release() <= 0) m_instances.erase(found);
  return --m_useCount;
}

// Compares addresses only and does not read the instance.
bool TModel3DRenderer::HasInstance(const TModel3D* instance) const {
  return std::any_of(m_instances.begin(), m_instances.end(),
                     [instance](const std::unique_ptr<TModel3D>& held) { return held.get() == instance; });
}

void TModel3DRenderer::SelectAnimation(int index) {
  if (index == m_currentAnimation) return;
  // Remembered even when the index lies past the last animation; the animator then stays on its
  // previous one.
  m_currentAnimation = index;
  if (index < GetAnimationCount() && m_animator) m_animator->SetAnimation(index);
}
