// One imported 3D model file and everything that draws it: the Assimp scene,
// its meshes converted into vertex buffers, the material textures, the
// animator, the 1024 x 1024 render targets, the shaders, the camera and the
// light. The model cache makes one per file name and hands out its
// instances (TModel3D). Every draw renders the model off-screen; the colour
// texture of the main target is the output picture that animations draw.
//
//   Import (whole file through the file layer, Assimp from memory)
//     -> SetUp (targets, meshes, bounds, animator, textures, diffuse shader)
//     -> Update(direction)   outfit settings, placement, camera, light, effects
//     -> Draw(time, speed)   geometry, shadow, occlusion, outline, resolve
//
// [SECTION] Records
// [SECTION] TModel3DRenderer
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "animation/model3d/ModelPlacement.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

struct aiNode;
struct aiPropertyStore;
struct aiScene;
class TBuffer;
class TFramebuffer;
class TModel3D;
class TModelAnimator;
class TPictureIO;
class TShader;
class TTexture;
enum class TFramebufferFlags : uint32_t;

// ---------------------------------------------------------------------------
// [SECTION] Records
// ---------------------------------------------------------------------------

// The twelve programs of the model renderer, in the order of their fields.
enum class TModelShader {
  Diffuse,
  Toon,
  BlobShadow,
  ProjectionShadow,
  GeometryOnly,
  Normal,
  EdgeDetection,
  Blur,
  HorizontalBlur,
  VerticalBlur,
  Dilation,
  AmbientOcclusion,
  Count,
};
// "3d_diffuse.bin", ...
const char* ModelShaderFile(TModelShader shader);

// What a DrawMesh call draws: the normal pass, the silhouette, the model.
enum class TModelPass { Normal = 1, GeometryOnly = 2, Main = 3 };

// OutfitModelShadow: 0 none, 1 blob, 2 projected; other values draw none.
inline constexpr int kModelShadowBlob = 1;
inline constexpr int kModelShadowProjected = 2;
// Bone matrices a mesh can use; later bones are ignored.
inline constexpr int kMaxModelBones = 60;
// Bone influences a vertex can have.
inline constexpr int kMaxBoneInfluences = 4;

// One vertex of a mesh's vertex buffer (72 bytes).
struct TModelVertex {
  float position[4];  // x, y, z, 1
  float normal[3];
  uint32_t colour;  // 0xAABBGGRR: bytes R, G, B, A
  float texCoord[2];
  float boneIndices[4];
  float boneWeights[4];
};
static_assert(sizeof(TModelVertex) == 72, "the shaders read 72-byte vertices");

// One scene mesh as drawn; empty (no buffers) when it was skipped.
struct TModelMesh {
  std::vector<float> positions;  // x, y, z, 1 per vertex in the bind pose
  int32_t materialIndex = 0;
  int32_t faceCount = 0;
  int32_t vertexCount = 0;
  int32_t boneCount = 0;
  std::unique_ptr<TBuffer> indexBuffer;
  std::unique_ptr<TBuffer> vertexBuffer;
  bool IsEmpty() const { return vertexBuffer == nullptr; }
};

// A loaded material texture; both empty when the file was not found.
struct TModelTexture {
  std::unique_ptr<TPictureIO> picture;
  std::unique_ptr<TTexture> texture;
  TModelTexture();
  ~TModelTexture();
  TModelTexture(TModelTexture&&) noexcept;
  TModelTexture& operator=(TModelTexture&&) noexcept;
};

// The effect settings the last Update applied.
struct TModelEffects {
  float blobHalfSize = 0;
  int32_t shadowMode = 0;
  float shadowVisibility = 0;
  bool toon = false;
  int32_t toonNuances = 0;
  bool toonRampBuilt = false;  // until then any nuance count builds the ramp
  bool outline = false;
  glm::vec4 outlineColour{0, 0, 0, 1};
  int32_t outlineSteps = 5;
  float edgeThreshold = 0;
  bool ambientOcclusion = false;
  float occlusionStrength = 0;
};

// The model folder (up to its last separator) followed by the texture
// path, made canonical.
WString ResolveTexturePath(const WString& modelFile, const std::string& utf8Texture);
// 'a','b' with every doubled backslash made single.
WString FormatQuotedPathList(const std::vector<WString>& paths);

// ---------------------------------------------------------------------------
// [SECTION] TModel3DRenderer
// ---------------------------------------------------------------------------

class TModel3DRenderer {
 public:
  // The quad buffers on the current device (none without one).
  TModel3DRenderer();
  ~TModel3DRenderer();
  TModel3DRenderer(const TModel3DRenderer&) = delete;
  TModel3DRenderer& operator=(const TModel3DRenderer&) = delete;

  // --- import and set-up ---
  // Reads the file through the file layer and imports it; true when there
  // is a scene. Failures are logged.
  bool Import(const WString& fileName, const TCorObjRef& owner);
  // A scene made in memory stands for the file (owned from now on); true.
  bool AdoptScene(const WString& fileName, const TCorObjRef& owner, aiScene* scene);
  // Once: targets, meshes, bounds, animator, textures and the diffuse
  // shader, then Update(0). True when set up (now or before).
  bool SetUp();
  // A failed set-up leaves the renderer cached but inert: its picture
  // without texture, Update and Draw doing nothing.
  void MarkFailed();
  bool IsImported() const { return m_imported; }
  bool IsSetUp() const { return m_setUp; }
  bool HasFailed() const { return m_failed; }
  // The outfit's texture paths, one a material in material order.
  void SetModelTextures(const std::vector<WString>& paths);
  void LoadTextures();
  // The first diffuse (and normal-map) texture of every material, resolved
  // against the model's folder; the diffuse list is returned.
  std::vector<WString> ReadMaterialTexturePaths();
  std::vector<WString> ListAnimationNames() const;

  // --- instances ---
  // The instance playing that animation (shared per index); the use count
  // grows by one.
  TModel3D* CreateInstance(int index);
  // One hold less (the instance goes at 0) and one use less; the use count
  // left. An instance not of this renderer changes nothing.
  int ReleaseInstance(TModel3D* instance);
  bool HasInstance(const TModel3D* instance) const;
  void AddUse() { ++m_useCount; }
  int RemoveUse() { return --m_useCount; }
  int GetUseCount() const { return m_useCount; }
  int GetCurrentAnimation() const { return m_currentAnimation; }
  // The renderer's animation becomes index; the animator plays it when the
  // index is below the animation count (so -1 selects none).
  void SelectAnimation(int index);
  int GetAnimationCount() const;
  TModelAnimator* GetAnimator() const { return m_animator.get(); }

  // --- the frame ---
  // Applies the owner outfit's settings for the direction (degrees):
  // placement, shadow, camera, light, toon, outline, ambient occlusion and
  // the work targets. A shader that does not load ends it (and stays).
  void Update(int direction);
  // Renders the model image at timeMs played at speed; the frame number
  // goes to frameOut when there is an animator.
  void Draw(int timeMs, double speed, int* frameOut);
  void BuildToonRamp(int nuances);
  void SetAmbientOcclusion(int percent);
  void SetOutlineWidth(int width);

  // --- placement ---
  void ComputeProjectedBounds();
  // The tight rectangle of the drawn model inside dest.
  TRect GetScreenRect(const TRect& dest);
  // The model origin in image pixels (y from the bottom edge of the
  // rendered image, which is the top edge of the picture as drawn).
  TPoint GetReferencePoint() const;

  // --- reading ---
  const WString& GetFileName() const { return m_fileName; }
  const aiScene* GetScene() const { return m_scene; }
  TPictureIO* GetPicture() const { return m_picture.get(); }
  TFramebuffer* GetMainTarget() const { return m_mainTarget.get(); }
  TFramebuffer* GetMultisampleTarget() const { return m_multisampleTarget.get(); }
  TFramebuffer* GetTargetA() const { return m_targetA.get(); }
  TFramebuffer* GetTargetB() const { return m_targetB.get(); }
  TFramebuffer* GetTargetC() const { return m_targetC.get(); }
  TShader* GetShader(TModelShader shader) const { return m_shaders[static_cast<size_t>(shader)].get(); }
  TTexture* GetToonRamp() const { return m_toonRamp.get(); }
  TTexture* GetNoiseTexture() const { return m_noiseTexture.get(); }
  TBuffer* GetShadowQuadBuffer() const { return m_shadowQuadBuffer.get(); }
  const std::vector<TModelMesh>& GetMeshes() const { return m_meshes; }
  const std::vector<TModelTexture>& GetTextures() const { return m_textures; }
  const std::vector<WString>& GetTexturePaths() const { return m_texturePaths; }
  const TModelEffects& GetEffects() const { return m_effects; }
  const glm::vec3& GetBoundsMin() const { return m_boundsMin; }
  const glm::vec3& GetBoundsMax() const { return m_boundsMax; }
  const TProjectedBounds& GetProjectedBounds() const { return m_projected; }
  const glm::mat4& GetModelMatrix() const { return m_modelMatrix; }
  float GetRotationY() const { return m_rotationY; }
  float GetScale() const { return m_scale; }
  const TModelCamera* GetCamera() const { return m_camera.get(); }
  const TModelLight* GetLight() const { return m_light.get(); }

 private:
  // [SECTION] set-up (ModelImport.cpp)
  bool ConvertMesh(unsigned index);
  void ExtendBounds(const aiNode* node);
  void LoadTextureList(const std::vector<WString>& paths, std::vector<TModelTexture>& out, bool keepPicture);

  // [SECTION] settings (ModelShading.cpp, ModelEffects.cpp, ModelFitting.cpp)
  // Creates and loads the shader when missing; false (logged) when the
  // new one is not valid. An existing one, valid or not, stays.
  bool EnsureShader(TModelShader shader);
  void ReleaseShader(TModelShader shader);
  bool HasValidShader(TModelShader shader) const;
  void ApplyPlacement(int direction);
  bool ApplyShadowSettings();
  void ApplyCamera();
  void ApplyLight();
  bool ApplyToon();
  bool ApplyOutline();
  bool ApplyAmbientOcclusion();
  void UpdateWorkTargets();
  void CreateNoiseTexture();
  std::unique_ptr<TFramebuffer> NewTarget(TFramebufferFlags flags) const;
  // A work target (A, B or C); one that is not complete is logged once.
  std::unique_ptr<TFramebuffer> NewWorkTarget(const char16_t* name, TFramebufferFlags flags) const;
  static bool IsDrawable(const TFramebuffer* target);
  TCorObjRef Outfit() const { return m_owner; }

  // [SECTION] passes
  void DrawNode(const aiNode* node);
  void DrawMesh(int meshIndex, TModelPass pass);
  void DrawFullScreenQuad(TShader* shader);
  void DrawShadowPass(const glm::mat4& mvp);
  void DrawAmbientOcclusionPass();
  void DrawOutlinePass();
  TShader* MainShader() const;

  bool m_imported = false;
  bool m_setUp = false;
  bool m_failed = false;
  int32_t m_useCount = 0;
  std::unique_ptr<TFramebuffer> m_mainTarget;
  std::unique_ptr<TFramebuffer> m_multisampleTarget;
  std::unique_ptr<TFramebuffer> m_targetA;
  std::unique_ptr<TFramebuffer> m_targetB;
  std::unique_ptr<TFramebuffer> m_targetC;
  std::unique_ptr<TPictureIO> m_picture;
  std::unique_ptr<TPictureIO> m_noisePicture;
  std::unique_ptr<TTexture> m_noiseTexture;
  std::unique_ptr<TTexture> m_toonRamp;
  std::vector<WString> m_texturePaths;
  std::vector<TModelTexture> m_textures;
  std::vector<WString> m_normalMapPaths;
  std::vector<TModelTexture> m_normalMaps;
  bool m_mipmaps = false;
  std::array<std::unique_ptr<TShader>, static_cast<size_t>(TModelShader::Count)> m_shaders;
  std::unique_ptr<TBuffer> m_shadowQuadBuffer;
  std::unique_ptr<TBuffer> m_quadVertices;
  std::unique_ptr<TBuffer> m_quadIndices;
  std::unique_ptr<TModelLight> m_light;
  std::unique_ptr<TModelCamera> m_camera;
  int32_t m_currentAnimation = 0;
  std::unique_ptr<TModelAnimator> m_animator;
  std::vector<std::unique_ptr<TModel3D>> m_instances;
  const aiScene* m_scene = nullptr;
  bool m_sceneAdopted = false;  // made in memory: deleted, not released through Assimp
  aiPropertyStore* m_propertyStore = nullptr;
  glm::vec3 m_boundsMin{0, 0, 0};
  glm::vec3 m_boundsMax{0, 0, 0};
  TCorObjRef m_owner;
  WString m_fileName;
  TModelSize m_size;
  float m_scale = 1;
  float m_rotationY = 0;
  glm::mat4 m_modelMatrix{1.0f};
  std::vector<TModelMesh> m_meshes;
  TProjectedBounds m_projected;
  TModelEffects m_effects;
  bool m_upsideDown = false;  // the device's, when the renderer was made
};
