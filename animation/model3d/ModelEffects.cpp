// The model's post effects: the blob and the projected shadow, screen-space
// ambient occlusion with its noise texture, and the outline; their settings
// from the owner outfit (Update) and their passes (Draw). Blending: normal is
// (source alpha, one minus source alpha), under-blending (one minus
// destination alpha, destination alpha) fills only transparent pixels,
// premultiplied-over (one, one minus source alpha); each effect ends on
// normal blending.
//
// [SECTION] Settings
// [SECTION] Passes

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "animation/model3d/ModelSettings.h"
#include "animation/model3d/ModelUniforms.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "data/schema/SchemaIds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"

namespace F = SchemaId;
using namespace model_uniforms;

namespace {

// Four corners of six floats: a position x, y, z, w followed by texture coordinates u, v.
constexpr int kShadowQuadFloats = 24;
constexpr int kQuadStride = 6 * static_cast<int>(sizeof(float));
// The width of one pixel of the model image in texture coordinates, used as the sampling offset by
// the outline shaders.
constexpr float kTexel = 1.0f / static_cast<float>(kModelImageSize);

void NormalBlending() { gGraphicsSubSystem->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0); }
void UnderBlending() { gGraphicsSubSystem->SetBlendFunc(kBlendInvDestAlpha, kBlendDestAlpha, 0, 0); }
void PremultipliedOver() { gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0); }

// The target stays bound afterwards; the passes rely on this and draw into it without binding it
// again.
void ClearTarget(TFramebuffer* target) {
  target->BindAsTarget();
  gGraphicsSubSystem->Clear(false);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Settings
// ---------------------------------------------------------------------------

bool TModel3DRenderer::ApplyShadowSettings() {
  const TCorObjRef outfit = Outfit();
  // Half the shorter ground side, with the scale divided out: a 4 by 6 footprint at scale 2 gives
  // 4 / (2 x 2) = 1. A scale of 0 or less gives 0, which collapses the quad to a point instead of
  // dividing by zero.
  const float half = m_scale > 0 ? std::min(m_size.x, m_size.z) / (2.0f * m_scale) : 0.0f;
  m_effects.blobHalfSize = half;
  // The corners run around the square in the plane y = 0 with w = 1, and their texture coordinates
  // cover 0 to 1.
  const float quad[kShadowQuadFloats] = {-half, 0, -half, 1, 0, 0, half,  0, -half, 1, 1, 0,
                                         half,  0, half,  1, 1, 1, -half, 0, half,  1, 0, 1};
  // Uploaded whatever the mode, since the blob and the projected shadow are drawn with the same
  // quad.
  if (m_shadowQuadBuffer) m_shadowQuadBuffer->Upload(int(sizeof quad), quad);
  m_effects.shadowMode = outfit.GetInt(F::OutfitModelShadow);
  m_effects.shadowVisibility = ShadowVisibilityFor(outfit.GetInt(F::OutfitModelShadowVisibility));
  if (m_effects.shadowMode == kModelShadowBlob) {
    if (!EnsureShader(TModelShader::BlobShadow)) return false;
  } else {
    ReleaseShader(TModelShader::BlobShadow);
  }
  // The projected shadow needs two shaders, one for the silhouette and one to lay it on the
  // ground; any other mode gives both back.
  if (m_effects.shadowMode != kModelShadowProjected) {
    ReleaseShader(TModelShader::ProjectionShadow);
    ReleaseShader(TModelShader::GeometryOnly);
    return true;
  }
  if (GetShader(TModelShader::ProjectionShadow) != nullptr) return true;
  return EnsureShader(TModelShader::ProjectionShadow) && EnsureShader(TModelShader::GeometryOnly);
}

void TModel3DRenderer::SetOutlineWidth(int width) {
  const TOutlineSettings settings = OutlineForWidth(width);
  m_effects.outlineSteps = settings.steps;
  m_effects.edgeThreshold = settings.edgeThreshold;
}

bool TModel3DRenderer::ApplyOutline() {
  const TCorObjRef outfit = Outfit();
  m_effects.outline = outfit.GetBool(F::OutfitModelShowOutline);
  m_effects.outlineColour = ColourToVec4(outfit.GetInt(F::OutfitModelOutlineColor));
  SetOutlineWidth(outfit.GetInt(F::OutfitModelOutlineWidth));
  // The colour, width and threshold above are refreshed on every call, while shaders are loaded or
  // released only when the outline is switched on or off.
  if (!m_effects.outline) {
    if (GetShader(TModelShader::EdgeDetection) != nullptr) {
      ReleaseShader(TModelShader::EdgeDetection);
      ReleaseShader(TModelShader::Blur);
      ReleaseShader(TModelShader::Dilation);
    }
    return true;
  }
  if (GetShader(TModelShader::EdgeDetection) != nullptr) return true;
  return EnsureShader(TModelShader::EdgeDetection) && EnsureShader(TModelShader::Blur) &&
         EnsureShader(TModelShader::Dilation);
}

void TModel3DRenderer::SetAmbientOcclusion(int percent) {
  m_effects.occlusionStrength = AmbientOcclusionStrength(percent);
  // The switch follows the computed strength, not the percentage, so a setting that maps to 0 also
  // frees the shaders and the noise in ApplyAmbientOcclusion.
  m_effects.ambientOcclusion = m_effects.occlusionStrength > 0;
}

bool TModel3DRenderer::ApplyAmbientOcclusion() {
  SetAmbientOcclusion(Outfit().GetInt(F::OutfitModelAmbientOcclusion));
  if (!m_effects.ambientOcclusion) {
    if (GetShader(TModelShader::AmbientOcclusion) != nullptr) {
      ReleaseShader(TModelShader::AmbientOcclusion);
      ReleaseShader(TModelShader::HorizontalBlur);
      ReleaseShader(TModelShader::VerticalBlur);
      m_noisePicture.reset();
      m_noiseTexture.reset();
    }
    return true;
  }
  if (GetShader(TModelShader::AmbientOcclusion) != nullptr) return true;
  if (!EnsureShader(TModelShader::AmbientOcclusion) || !EnsureShader(TModelShader::HorizontalBlur) ||
      !EnsureShader(TModelShader::VerticalBlur)) {
    return false;
  }
  // Reached only when the shaders have just been loaded; later calls return above and keep the
  // same noise, so the pattern does not change with each settings update.
  CreateNoiseTexture();
  return true;
}

void TModel3DRenderer::CreateNoiseTexture() {
  if (!m_imported || gGraphicsSubSystem == nullptr) return;
  std::vector<uint8_t> texels;
  FillNoiseTexels(NextNoiseSeed(), kModelImageSize, texels);
  m_noisePicture = std::make_unique<TPictureIO>();
  m_noiseTexture.reset(gGraphicsSubSystem->CreateTexture());
  // Without a texture the settings still count as applied; DrawAmbientOcclusionPass checks for it
  // and skips the effect.
  if (!m_noiseTexture) return;
  m_noiseTexture->Create(TTextureFlags::None, 4, kModelImageSize, kModelImageSize);
  m_noiseTexture->UploadAll(texels.data());
  m_noiseTexture->SetAddressing(kAddressRepeat, 0, 0, 0, 0);
}

// ---------------------------------------------------------------------------
// [SECTION] Passes
// ---------------------------------------------------------------------------

void TModel3DRenderer::DrawShadowPass(const glm::mat4& mvp) {
  // Stays null when no shadow is chosen or the projected one lacks its target or a positive scale;
  // the check below then ends the pass before any device state changes.
  TShader* shader = nullptr;
  glm::mat4 matrix = mvp;
  if (m_effects.shadowMode == kModelShadowBlob) {
    shader = GetShader(TModelShader::BlobShadow);
  } else if (m_effects.shadowMode == kModelShadowProjected && IsDrawable(m_targetA.get()) && m_scale > 0) {
    shader = GetShader(TModelShader::ProjectionShadow);
    // The silhouette, seen straight along y, laid on the ground unturned.
    glm::mat4 ground = glm::rotate(m_modelMatrix, -m_rotationY, glm::vec3(0.0f, 1.0f, 0.0f));
    // Columns 0 and 2 are the x and z axes, so the flat quad grows only within its own plane. At
    // scale 0.5 the factor is 4; the m_scale > 0 test above keeps the division finite.
    ground[0] *= 2.0f / m_scale;
    ground[2] *= 2.0f / m_scale;
    // Replaces the caller's matrix, which carries the model's turn; the blob keeps that matrix.
    matrix = m_camera->GetProjection() * m_camera->GetView() * ground;
  }
  if (shader == nullptr || !shader->IsValid() || !m_shadowQuadBuffer || !m_quadIndices) return;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  m_multisampleTarget->BindAsTarget();
  // The quad is a single flat sheet and must show whichever way its corners wind on screen;
  // culling is switched on again after the draw.
  device->SetCulling(false);
  shader->Bind();
  if (m_effects.shadowMode == kModelShadowProjected) {
    // m_targetA must still hold the silhouette here. The occlusion and outline passes clear and
    // reuse that target, so they have to come after this one.
    m_targetA->BindTexture(0);
    SetInt(shader, "_texture", 0);
  }
  SetMat4(shader, "modelViewProjectionMatrix", matrix);
  SetFloat(shader, "shadowVisibility", m_effects.shadowVisibility);
  SetFloat(shader, "shadowDistance", m_effects.blobHalfSize);
  m_shadowQuadBuffer->Bind();
  const int position = shader->GetAttribLocation("inPosition");
  const int texCoord = shader->GetAttribLocation("inTexCoord");
  if (position >= 0) device->SetVertexAttrib(position, 4, kQuadStride, 0, kAttribFloat);
  // The texture coordinates start after the four position floats, at byte 16 of each 24-byte
  // corner.
  if (texCoord >= 0) device->SetVertexAttrib(texCoord, 2, kQuadStride, 4 * sizeof(float), kAttribFloat);
  m_quadIndices->Bind();
  device->DrawIndexedTriangles(0, 6);
  device->SetCulling(true);
}

void TModel3DRenderer::DrawAmbientOcclusionPass() {
  TShader* occlusion = GetShader(TModelShader::AmbientOcclusion);
  TShader* horizontal = GetShader(TModelShader::HorizontalBlur);
  TShader* vertical = GetShader(TModelShader::VerticalBlur);
  // Everything is checked before the first state change, so a missing piece leaves the picture and
  // the blending as they were.
  if (!IsDrawable(m_targetA.get()) || !IsDrawable(m_targetB.get()) || !IsDrawable(m_targetC.get()) ||
      !m_noiseTexture || !HasValidShader(TModelShader::AmbientOcclusion) ||
      !HasValidShader(TModelShader::HorizontalBlur) || !HasValidShader(TModelShader::VerticalBlur)) {
    return;
  }
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // The targets must start fully transparent: under-blending weights the source by one minus the
  // destination alpha and would add nothing to opaque pixels.
  device->SetClearColor(0, 0, 0, 0);
  ClearTarget(m_targetA.get());
  occlusion->Bind();
  // The noise takes unit 1 because unit 0 is needed for the depth texture bound below.
  m_noiseTexture->Bind(1);
  SetInt(occlusion, "randomNormalTexture", 1);
  SetFloat(occlusion, "strength", m_effects.occlusionStrength);
  UnderBlending();
  m_targetC->BindDepthTexture(0);
  DrawFullScreenQuad(occlusion);
  // The blur is split in two: m_targetA is blurred horizontally into m_targetB, then vertically on
  // the way to the multisample target. Under-blending is still in force for the first half.
  ClearTarget(m_targetB.get());
  m_targetA->BindTexture(0);
  DrawFullScreenQuad(horizontal);
  // Lays the result over the drawn model: a pixel of (0, 0, 0, 0) leaves the picture unchanged,
  // since the destination is then weighted by 1 - 0 = 1.
  PremultipliedOver();
  m_multisampleTarget->BindAsTarget();
  m_targetB->BindTexture(0);
  DrawFullScreenQuad(vertical);
  NormalBlending();
}

void TModel3DRenderer::DrawOutlinePass() {
  TShader* edges = GetShader(TModelShader::EdgeDetection);
  TShader* blur = GetShader(TModelShader::Blur);
  TShader* dilation = GetShader(TModelShader::Dilation);
  if (!IsDrawable(m_targetA.get()) || !IsDrawable(m_targetC.get()) || !HasValidShader(TModelShader::EdgeDetection) ||
      !HasValidShader(TModelShader::Blur)) {
    return;
  }
  // Only steps beyond the base widen the line, one dilation each. At or below the base the loop
  // does not run and the detected edges go straight to the blur.
  int dilations = m_effects.outlineSteps - kOutlineBaseSteps;
  // Without the second target or the dilation shader the outline is still drawn, only at its base
  // width.
  if (!IsDrawable(m_targetB.get()) || !HasValidShader(TModelShader::Dilation)) dilations = 0;
  ClearTarget(m_targetA.get());
  if (dilations > 0) ClearTarget(m_targetB.get());
  edges->Bind();
  SetFloat(edges, "size", static_cast<float>(kModelImageSize));
  SetFloat(edges, "offset", kTexel);
  SetFloat(edges, "threshold", m_effects.edgeThreshold);
  SetVec4(edges, "contourColor", m_effects.outlineColour);
  UnderBlending();
  m_targetC->BindDepthTexture(0);
  // Bound again because clearing m_targetB, when dilations are due, leaves that target bound.
  m_targetA->BindAsTarget();
  DrawFullScreenQuad(edges);
  NormalBlending();
  TFramebuffer* last = m_targetA.get();
  for (int step = 0; step < dilations; ++step) {
    // The two targets swap roles, since a texture cannot be read while it is being drawn into.
    // With three dilations the path is A to B, B to A, A to B, and last ends on B.
    TFramebuffer* next = last == m_targetA.get() ? m_targetB.get() : m_targetA.get();
    next->BindAsTarget();
    last->BindTexture(0);
    dilation->Bind();
    SetFloat(dilation, "size", static_cast<float>(kModelImageSize));
    SetFloat(dilation, "offset", kTexel);
    // The targets are not cleared between steps: from the second dilation on, next still holds an
    // earlier, narrower outline, and under-blending keeps its opaque pixels and fills in around
    // them.
    UnderBlending();
    DrawFullScreenQuad(dilation);
    NormalBlending();
    last = next;
  }
  PremultipliedOver();
  m_multisampleTarget->BindAsTarget();
  // Whichever target was written last holds the finished outline; the blur softens it while it is
  // laid over the model.
  last->BindTexture(0);
  DrawFullScreenQuad(blur);
  NormalBlending();
}
