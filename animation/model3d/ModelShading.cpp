// The model renderer's frame: Update applies the outfit's settings and keeps
// exactly the shaders and work targets the chosen effects need; Draw runs
// the passes into the 1024 x 1024 targets and leaves the image in the main
// target's colour texture, the output picture.
//
//   geometry   every mesh: [silhouette -> A] [normals and depth -> C] model -> multisample
//   shadow     blob or projected silhouette -> multisample
//   occlusion  C's depth -> A, blur A -> B, blur B -> multisample
//   outline    C's depth edges -> A, dilation A <-> B, blur -> multisample
//   resolve    multisample -> main, its mipmaps
//
// [SECTION] Shaders
// [SECTION] Update
// [SECTION] Draw
// [SECTION] Meshes and the full-screen quad
// [SECTION] The toon ramp

#include <assimp/scene.h>

#include <cstddef>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "animation/model3d/ModelSettings.h"
#include "animation/model3d/ModelUniforms.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "animation/model3d/TModelAnimator.h"
#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "render/TRenderer.h"

namespace F = SchemaId;
using namespace model_uniforms;

namespace {

// Turns the outfit's settings into m_effects and matching GPU resources, then renders a frame from
// them. Update fills m_effects step by step and fits the work targets to it last. Draw reads the
// same record, evaluates the animator, sets the matrices once per program and walks the node tree,
// where DrawNode sends each mesh through up to three programs by way of DrawMesh. Neither does
// anything until SetUp has succeeded. DrawNode checks targets and programs before use, so a mesh
// pass that could not be prepared is skipped while the others still run.
constexpr int kVertexStride = static_cast<int>(sizeof(TModelVertex));
// A quad vertex is four position floats and two texture coordinates, 24 bytes; DrawFullScreenQuad
// relies on this layout.
constexpr int kQuadStride = 6 * static_cast<int>(sizeof(float));
constexpr int kQuadIndexCount = 6;
// The log names of the shaders, by TModelShader.
constexpr const char16_t* kShaderMessages[] = {
    u"Error creating shader m_pDiffuseShader for model \"%s\".",
    u"Error creating shader m_pToonShader for model \"%s\".",
    u"Error creating shader m_pBlobShadowShader for model \"%s\".",
    u"Error creating shader m_pProjectionShadowShader for model \"%s\".",
    u"Error creating shader m_pGeometryOnlyShader for model \"%s\".",
    u"Error creating shader m_pNormalShader for model \"%s\".",
    u"Error creating shader m_pEdgeDetectionShader for model \"%s\".",
    u"Error creating shader m_pBlurShader for model \"%s\".",
    u"Error creating shader m_pHorizontalBlurShader for model \"%s\".",
    u"Error creating shader m_pVerticalBlurShader for model \"%s\".",
    u"Error creating shader m_pDilationShader for model \"%s\".",
    u"Error creating shader m_pAmbientOcclusionShader for model \"%s\".",
};
// The table is indexed by the enum's value, so a shader added without its message must stop the
// build.
static_assert(std::size(kShaderMessages) == static_cast<size_t>(TModelShader::Count));

// Declares the attribute when the shader has it.
void Attribute(TShader* shader, const char* name, int components, int stride, int offset, int type) {
  // A negative location means the program has no such input, which lets DrawMesh offer the same
  // attributes to different programs.
  const int location = shader->GetAttribLocation(name);
  if (location >= 0) gGraphicsSubSystem->SetVertexAttrib(location, components, stride, offset, type);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Shaders
// ---------------------------------------------------------------------------

bool TModel3DRenderer::EnsureShader(TModelShader which) {
  std::unique_ptr<TShader>& slot = m_shaders[static_cast<size_t>(which)];
  // A program that failed to load keeps its slot: the warning comes once and later calls return
  // true, which is why drawing code must test IsValid itself. A slot left empty because no shader
  // could be created is tried again on the next call.
  if (slot) return true;
  if (gGraphicsSubSystem != nullptr) slot.reset(gGraphicsSubSystem->CreateShader());
  if (slot) slot->LoadFile(ModelShaderFile(which));
  if (slot && slot->IsValid()) return true;
  LOG_WARN(kShaderMessages[static_cast<size_t>(which)], m_fileName);
  return false;
}

void TModel3DRenderer::ReleaseShader(TModelShader which) { m_shaders[static_cast<size_t>(which)].reset(); }

bool TModel3DRenderer::HasValidShader(TModelShader which) const {
  const TShader* shader = GetShader(which);
  return shader != nullptr && shader->IsValid();
}

// The result is null while the slot is empty and may also be a program that did not load, so
// callers test for both.
TShader* TModel3DRenderer::MainShader() const {
  return GetShader(m_effects.toon ? TModelShader::Toon : TModelShader::Diffuse);
}

// ---------------------------------------------------------------------------
// [SECTION] Update
// ---------------------------------------------------------------------------

void TModel3DRenderer::Update(int direction) {
  if (!m_imported || m_failed) return;
  if (!m_setUp) {
    LOG_INF(u"Update error: The model \"%s\" has not yet been read.", m_fileName);
    return;
  }
  ApplyPlacement(direction);
  // A false here or from a later step ends the update before UpdateWorkTargets. The targets then
  // stay as the last complete update left them, so Draw cannot assume that they match m_effects.
  if (!ApplyShadowSettings()) return;
  ApplyCamera();
  ApplyLight();
  if (!ApplyToon()) return;
  if (!ApplyOutline()) return;
  if (!ApplyAmbientOcclusion()) return;
  // Comes last because it reads the shadow, outline and occlusion settings in m_effects that the
  // steps above apply.
  UpdateWorkTargets();
}

bool TModel3DRenderer::ApplyToon() {
  const TCorObjRef outfit = Outfit();
  m_effects.toon = outfit.GetBool(F::OutfitModelUseToonShading);
  // The ramp is kept up to date even with toon shading off; an unchanged nuance count costs
  // nothing, as BuildToonRamp returns at once.
  BuildToonRamp(outfit.GetInt(F::OutfitModelToonNuances));
  if (!m_effects.toon) {
    ReleaseShader(TModelShader::Toon);
    return true;
  }
  return EnsureShader(TModelShader::Toon);
}

std::unique_ptr<TFramebuffer> TModel3DRenderer::NewWorkTarget(const char16_t* name, TFramebufferFlags flags) const {
  std::unique_ptr<TFramebuffer> target = NewTarget(flags);
  // Kept while its effects are on, so that the line comes once; the passes
  // that would draw through it are left out.
  if (target && !target->IsComplete()) {
    LOG_WARN(u"Work target %s of model \"%s\" is not complete; the effects that draw through it are left out.",
             name, m_fileName);
  }
  return target;
}

bool TModel3DRenderer::IsDrawable(const TFramebuffer* target) { return target != nullptr && target->IsComplete(); }

void TModel3DRenderer::UpdateWorkTargets() {
  const bool occlusion = m_effects.ambientOcclusion;
  const bool outline = m_effects.outline;
  // A serves three effects in turn, so any one of them is enough to keep it.
  const bool needA = occlusion || outline || m_effects.shadowMode == kModelShadowProjected;
  if (needA && !m_targetA) m_targetA = NewWorkTarget(u"A", TFramebufferFlags::Depth);
  if (!needA) m_targetA.reset();
  // An outline needs B only as the second side of the dilation: width 10 gives 5 steps and no B,
  // width 12 gives 6 and creates it. Once made, B stays until occlusion and outline are both off.
  if ((occlusion || (outline && m_effects.outlineSteps > kOutlineBaseSteps)) && !m_targetB) {
    m_targetB = NewWorkTarget(u"B", TFramebufferFlags::Nearest);
  }
  if (occlusion || outline) {
    if (!m_targetC) m_targetC = NewWorkTarget(u"C", TFramebufferFlags::Nearest | TFramebufferFlags::Depth);
    // The result is not needed here: Draw and DrawNode test the program themselves and leave out
    // the normal pass when it is invalid.
    EnsureShader(TModelShader::Normal);
    return;
  }
  m_targetB.reset();
  m_targetC.reset();
  ReleaseShader(TModelShader::Normal);
}

// ---------------------------------------------------------------------------
// [SECTION] Draw
// ---------------------------------------------------------------------------

void TModel3DRenderer::Draw(int timeMs, double speed, int* frameOut) {
  if (!m_imported || m_failed) return;
  if (!m_setUp) {
    LOG_INF(u"Draw error: The model \"%s\" has not yet been read.", m_fileName);
    return;
  }
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  if (device == nullptr || !m_camera || !m_light) return;
  if (m_animator) {
    // Evaluated before the node walk, because DrawNode asks the animator for its bone matrices.
    // Without an animator frameOut is left untouched.
    const int frame = m_animator->Evaluate(timeMs, speed);
    if (frameOut != nullptr) *frameOut = frame;
  }
  device->SetCulling(true);
  device->SetDepthTest(true);
  // Colours are premultiplied all the way to the picture.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  const glm::mat4& projection = m_camera->GetProjection();
  const glm::mat4 mvp = projection * m_camera->GetView() * m_modelMatrix;
  const bool projected = m_effects.shadowMode == kModelShadowProjected;
  const bool normals = m_effects.ambientOcclusion || m_effects.outline;
  if (projected && HasValidShader(TModelShader::GeometryOnly)) {
    TShader* silhouette = GetShader(TModelShader::GeometryOnly);
    // This view looks along the y axis at the origin; a height offset of 0.5 puts the eye at y =
    // -2.5. The up vector is z because y would be parallel to the line of sight and leave lookAt
    // without a side axis.
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f, -m_camera->GetHeight() - 2.0f, 0.0f),
                                            glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    SetMat4(silhouette, "modelMatrix", m_modelMatrix);
    SetMat4(silhouette, "modelViewProjectionMatrix", projection * lightView * m_modelMatrix);
  }
  if (normals && HasValidShader(TModelShader::Normal)) {
    SetMat4(GetShader(TModelShader::Normal), "modelMatrix", m_modelMatrix);
    SetMat4(GetShader(TModelShader::Normal), "modelViewProjectionMatrix", mvp);
  }
  if (TShader* main = MainShader(); main != nullptr && main->IsValid()) {
    main->Bind();
    SetMat4(main, "modelMatrix", m_modelMatrix);
    SetMat4(main, "modelViewProjectionMatrix", mvp);
    SetVec3(main, "lightPosition", m_light->GetPosition());
    SetVec4(main, "lightAmbientColor", m_light->GetAmbient());
    SetVec4(main, "lightDiffuseColor", m_light->GetDiffuse());
  }

  // Read before the first BindAsTarget below, which replaces the current target; it is bound again
  // after the resolve.
  TFramebuffer* previous = device->GetCurrentFramebuffer();
  // The image is transparent wherever the model is not.
  device->SetClearColor(0, 0, 0, 0);
  m_mainTarget->BindAsTarget();
  device->Clear(false);
  m_multisampleTarget->BindAsTarget();
  device->Clear(true);
  // A and C are cleared once for the whole frame, since the meshes add to them one after another;
  // clearing inside DrawNode would keep only the last mesh.
  if (projected && IsDrawable(m_targetA.get())) {
    m_targetA->BindAsTarget();
    device->Clear(true);
  }
  if (normals && IsDrawable(m_targetC.get())) {
    m_targetC->BindAsTarget();
    device->Clear(true);
  }
  if (m_scene->mRootNode != nullptr) DrawNode(m_scene->mRootNode);
  // The order matters: the projected shadow uses the silhouette in A, which occlusion and outline
  // then overwrite. All three passes must end before the blit, or their result would be missing
  // from the picture.
  DrawShadowPass(mvp);
  if (m_effects.ambientOcclusion) DrawAmbientOcclusionPass();
  if (m_effects.outline) DrawOutlinePass();
  m_multisampleTarget->BlitTo(m_mainTarget.get());
  if (previous != nullptr) {
    previous->BindAsTarget();
  } else {
    device->BindScreen();
  }
  // Mipmaps are derived from the full-size level, so they can only be made once the blit has
  // filled it.
  if (m_mipmaps) m_mainTarget->GenerateMipmaps();
  // DrawFullScreenQuad switches culling and depth test back on when it ends, so they are turned
  // off only after the last pass.
  device->SetCulling(false);
  device->SetDepthTest(false);
  // The renderer's standing blend, as a frame starts.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
  if (g_renderer != nullptr) g_renderer->UpdateProjection(0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Meshes and the full-screen quad
// ---------------------------------------------------------------------------

void TModel3DRenderer::DrawNode(const aiNode* node) {
  // The target and program tests match those under which Draw cleared the target and set the
  // matrices, so a pass runs only when both were done.
  const bool projected = m_effects.shadowMode == kModelShadowProjected && IsDrawable(m_targetA.get()) &&
                         HasValidShader(TModelShader::GeometryOnly);
  const bool normals = (m_effects.ambientOcclusion || m_effects.outline) && IsDrawable(m_targetC.get()) &&
                       HasValidShader(TModelShader::Normal);
  TShader* main = MainShader();
  // A shader that did not load draws nothing.
  if (main != nullptr && !main->IsValid()) main = nullptr;
  for (unsigned s = 0; s < node->mNumMeshes; ++s) {
    const unsigned k = node->mMeshes[s];
    // m_meshes is indexed by the scene's mesh number; a mesh skipped at import still has its empty
    // entry, which keeps the numbers aligned.
    if (k >= m_meshes.size() || m_meshes[k].IsEmpty()) continue;
    // The 60 skinning matrices, column-major; the identity without bones
    // or animator.
    std::array<float, kMaxModelBones * 16> bones;
    // The array starts uninitialised. Elements 0, 5, 10 and 15 of each matrix are its diagonal,
    // and filling all 60 also covers those beyond the mesh's own bones.
    for (int j = 0; j < kMaxModelBones; ++j) {
      float* m = &bones[static_cast<size_t>(j) * 16];
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    const TModelMesh& mesh = m_meshes[k];
    if (mesh.boneCount > 0 && m_animator) {
      // Looked up by the node and the position s in its list, not by k, so a mesh used by two
      // nodes can have different matrices in each.
      const std::vector<aiMatrix4x4>& matrices = m_animator->GetBoneMatrices(node, s);
      // A count that differs from the mesh's own leaves this mesh out of all three passes rather
      // than drawing it with a partial pose.
      if (matrices.size() != static_cast<size_t>(mesh.boneCount)) continue;
      for (size_t j = 0; j < matrices.size() && j < kMaxModelBones; ++j) {
        for (int r = 0; r < 4; ++r) {
          // Assimp indexes by row, then column, while the shader array is column-major: the x
          // translation at [0][3] goes to element 3 * 4 + 0 = 12.
          for (int c = 0; c < 4; ++c) bones[j * 16 + static_cast<size_t>(c * 4 + r)] = matrices[j][r][c];
        }
      }
    }
    // Program and target are bound anew in each pass because the passes alternate mesh by mesh.
    // The bone matrices are uploaded for each program, as uniform values belong to a program.
    const auto pass = [&](TShader* shader, TFramebuffer* target, TModelPass kind) {
      shader->Bind();
      SetMat4Array(shader, "boneMatrices", kMaxModelBones, bones.data());
      target->BindAsTarget();
      DrawMesh(static_cast<int>(k), kind);
    };
    if (projected) pass(GetShader(TModelShader::GeometryOnly), m_targetA.get(), TModelPass::GeometryOnly);
    if (normals) pass(GetShader(TModelShader::Normal), m_targetC.get(), TModelPass::Normal);
    if (main != nullptr) pass(main, m_multisampleTarget.get(), TModelPass::Main);
  }
  for (unsigned c = 0; c < node->mNumChildren; ++c) {
    if (node->mChildren[c] != nullptr) DrawNode(node->mChildren[c]);
  }
}

// Draws into whatever target is bound and with the bone matrices already uploaded; the pass lambda
// in DrawNode sees to both first.
void TModel3DRenderer::DrawMesh(int meshIndex, TModelPass pass) {
  if (!m_imported || meshIndex < 0 || static_cast<size_t>(meshIndex) >= m_meshes.size()) return;
  const TModelMesh& mesh = m_meshes[static_cast<size_t>(meshIndex)];
  if (mesh.IsEmpty()) return;
  TShader* shader = pass == TModelPass::Normal         ? GetShader(TModelShader::Normal)
                    : pass == TModelPass::GeometryOnly ? GetShader(TModelShader::GeometryOnly)
                                                       : MainShader();
  if (shader == nullptr || !shader->IsValid()) return;
  shader->Bind();
  // The ramp takes unit 1 because unit 0 carries the material texture.
  if (pass == TModelPass::Main && m_effects.toon && m_toonRamp) {
    m_toonRamp->Bind(1);
    SetInt(shader, "toonTexture", 1);
  }
  // Bound before the attributes are declared, since their offsets count from the start of the
  // bound vertex buffer.
  mesh.vertexBuffer->Bind();
  Attribute(shader, "inPosition", 4, kVertexStride, offsetof(TModelVertex, position), kAttribFloat);
  Attribute(shader, "inNormal", 3, kVertexStride, offsetof(TModelVertex, normal), kAttribFloat);
  Attribute(shader, "inBoneWeights", 4, kVertexStride, offsetof(TModelVertex, boneWeights), kAttribFloat);
  Attribute(shader, "inBoneIndices", 4, kVertexStride, offsetof(TModelVertex, boneIndices), kAttribFloat);
  if (pass == TModelPass::Main) {
    const size_t material = static_cast<size_t>(mesh.materialIndex);
    // A material index out of range, or a material whose texture was not found, falls back to the
    // vertex colours.
    if (mesh.materialIndex >= 0 && material < m_textures.size() && m_textures[material].texture) {
      Attribute(shader, "inTexCoord", 2, kVertexStride, offsetof(TModelVertex, texCoord), kAttribFloat);
      m_textures[material].texture->Bind(0);
      SetInt(shader, "_texture", 0);
      SetInt(shader, "useTexture", 1);
    } else {
      Attribute(shader, "inColor", 4, kVertexStride, offsetof(TModelVertex, colour), kAttribUnsignedByte);
      SetInt(shader, "useTexture", 0);
    }
  }
  mesh.indexBuffer->Bind();
  // Each face is a triangle with three indices, so 12 faces draw 36.
  gGraphicsSubSystem->DrawIndexedTriangles(0, mesh.faceCount * 3);
}

// The caller binds the target and puts the input texture on unit 0 beforehand; this method changes
// neither.
void TModel3DRenderer::DrawFullScreenQuad(TShader* shader) {
  if (!m_imported || shader == nullptr || !m_quadVertices || !m_quadIndices) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // With the depth test on, depth already in the target could hide the quad, and with culling on
  // its winding would matter. Both are restored below to the state Draw sets for the meshes.
  device->SetCulling(false);
  device->SetDepthTest(false);
  shader->Bind();
  SetInt(shader, "_texture", 0);
  m_quadVertices->Bind();
  Attribute(shader, "inPosition", 4, kQuadStride, 0, kAttribFloat);
  Attribute(shader, "inTexCoord", 2, kQuadStride, 4 * sizeof(float), kAttribFloat);
  m_quadIndices->Bind();
  device->DrawIndexedTriangles(0, kQuadIndexCount);
  device->SetCulling(true);
  device->SetDepthTest(true);
}

// ---------------------------------------------------------------------------
// [SECTION] The toon ramp
// ---------------------------------------------------------------------------

void TModel3DRenderer::BuildToonRamp(int nuances) {
  // The built mark is needed because toonNuances starts at 0: without it a first request for 0
  // nuances would look unchanged and leave no ramp.
  if (!m_imported || (m_effects.toonRampBuilt && nuances == m_effects.toonNuances)) return;
  m_effects.toonNuances = nuances;
  m_effects.toonRampBuilt = true;
  const std::array<float, kToonRampSize> values = ToonRampValues(nuances);
  m_toonRamp.reset();
  if (gGraphicsSubSystem == nullptr) return;
  m_toonRamp.reset(gGraphicsSubSystem->CreateTexture());
  if (!m_toonRamp) return;
  m_toonRamp->CreateFloat(kToonRampSize, 1);
  std::array<float, kToonRampSize * 4> texels;
  for (size_t t = 0; t < values.size(); ++t) {
    // Each value becomes a grey RGBA texel: with 3 nuances texel 30 holds 0.5, 0.5, 0.5, 1.
    texels[t * 4] = texels[t * 4 + 1] = texels[t * 4 + 2] = values[t];
    texels[t * 4 + 3] = 1.0f;
  }
  m_toonRamp->UploadAll(texels.data());
}
