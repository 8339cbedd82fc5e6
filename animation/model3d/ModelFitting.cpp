// The renderer's part of placing a model: the model matrix, the camera and
// the light from the owner outfit, and the measurements of the drawn model
// (projected bounds, screen rectangle, reference point).

#include <cmath>

#include "animation/model3d/TModel3DRenderer.h"
#include "base/Log.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;

namespace {

// Both limits only decide whether ApplyCamera logs a warning; a value beyond them is still handed
// to the camera.
constexpr int kMaxCameraAngle = 90;
constexpr int kMaxCameraHeight = 100;

// diag(1, -1, 1, 1): undoes the projection's flip of an upside-down device.
const glm::mat4 kFlipY(glm::vec4(1, 0, 0, 0), glm::vec4(0, -1, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1));

}  // namespace

// Needs the bounds that SetUp gathers. It has to run before ApplyCamera, which turns the height
// percentage into an offset with the m_size and m_scale set here.
void TModel3DRenderer::ApplyPlacement(int direction) {
  const TCorObjRef outfit = Outfit();
  m_rotationY = RotationForDirection(direction);
  m_scale = ScaleForFactor(outfit.GetInt(F::OutfitModelScaleFactor));
  m_size = MeasureModel(m_boundsMin, m_boundsMax);
  m_modelMatrix = MakeModelMatrix(m_size, m_scale, m_rotationY);
}

void TModel3DRenderer::ApplyCamera() {
  const TCorObjRef outfit = Outfit();
  const int angle = outfit.GetInt(F::OutfitCameraAngle);
  const int height = outfit.GetInt(F::OutfitCameraHeight);
  if (angle < -kMaxCameraAngle || angle > kMaxCameraAngle) {
    LOG_WARN(u"The value for COutfitCameraAngle is out of the valid range [-90, 90]. The model might not be visible.");
  }
  if (height < -kMaxCameraHeight || height > kMaxCameraHeight) {
    LOG_WARN(
        u"The value for COutfitCameraHeight is out of the valid range [-100, 100]. The model might not be visible.");
  }
  // Height is a percentage of half the scaled model height, with its sign turned: height 50,
  // size.y 1.6 and scale 1 give -0.5 * 1.6 * 0.5 = -0.4.
  const float heightOffset = -static_cast<float>(height) / 100.0f * m_size.y * m_scale * 0.5f;
  if (!m_camera) m_camera = std::make_unique<TModelCamera>(0.0f, static_cast<float>(angle), m_upsideDown);
  m_camera->SetAngle(static_cast<float>(angle));
  m_camera->SetHeight(heightOffset);
  m_camera->UpdateView();
  // The view has to be rebuilt before this, since the bounds are projected through it.
  if (m_camera->TakeChanged()) ComputeProjectedBounds();
}

void TModel3DRenderer::ApplyLight() {
  const TCorObjRef outfit = Outfit();
  const glm::vec3 position(outfit.GetFloat(F::OutfitLightPosX), outfit.GetFloat(F::OutfitLightPosY),
                           outfit.GetFloat(F::OutfitLightPosZ));
  const glm::vec4 diffuse = ColourToVec4(outfit.GetInt(F::OutfitLightColor));
  const glm::vec4 ambient = ColourToVec4(outfit.GetInt(F::OutfitAmbientLightColor));
  if (!m_light) {
    m_light = std::make_unique<TModelLight>(position, ambient, diffuse);
    return;
  }
  m_light->SetPosition(position);
  m_light->SetAmbient(ambient);
  m_light->SetDiffuse(diffuse);
}

// Projects the positions the meshes keep in main memory, so the cost grows with the vertex count.
// Without a camera the bounds stay at their fresh defaults.
void TModel3DRenderer::ComputeProjectedBounds() {
  m_projected = TProjectedBounds();
  if (!m_camera) return;
  const glm::mat4 mvp = m_camera->GetProjection() * m_camera->GetView() * m_modelMatrix;
  for (const TModelMesh& mesh : m_meshes) {
    if (mesh.IsEmpty()) continue;
    for (size_t v = 0; v + 3 < mesh.positions.size(); v += 4) {
      const glm::vec4 c = mvp * glm::vec4(mesh.positions[v], mesh.positions[v + 1], mesh.positions[v + 2], 1.0f);
      // Perspective division, then -1..1 mapped to 0..1: x 0.5 with w 2 gives 0.25, then 0.625.
      const float u = (c.x / c.w + 1.0f) * 0.5f;
      const float w = (c.y / c.w + 1.0f) * 0.5f;
      // fmin and fmax pass over a NaN operand, so one vertex that projects to no number does not
      // spoil the bounds. An infinity gets through, and FitScreenRect turns it away.
      m_projected.minX = std::fmin(m_projected.minX, u);
      m_projected.maxX = std::fmax(m_projected.maxX, u);
      m_projected.minY = std::fmin(m_projected.minY, w);
      m_projected.maxY = std::fmax(m_projected.maxY, w);
    }
  }
}

// Projects again on each call, because the model matrix may have changed while the camera stood
// still.
TRect TModel3DRenderer::GetScreenRect(const TRect& dest) {
  if (!m_camera) return dest;
  ComputeProjectedBounds();
  const glm::vec4 o = m_camera->GetProjection() * m_camera->GetView() * m_modelMatrix * glm::vec4(0, 0, 0, 1);
  const float originX = (o.x / o.w + 1.0f) * 0.5f;
  // The drawn picture shows the rendered image's bottom row at its top;
  // a device that renders upside down projects y the other way already.
  TProjectedBounds drawn = m_projected;
  if (m_upsideDown) {
    // Mirroring swaps the ends, so the new minimum comes from the old maximum: 0.2..0.7 becomes
    // 0.3..0.8.
    drawn.minY = 1.0f - m_projected.maxY;
    drawn.maxY = 1.0f - m_projected.minY;
  }
  return FitScreenRect(drawn, originX, dest);
}

TPoint TModel3DRenderer::GetReferencePoint() const {
  if (!m_camera) return TPoint(kModelImageSize / 2, kModelImageSize / 2);
  // ModelProjection multiplies its flip in on the right, so a second flip directly beside it
  // cancels the first and both kinds of device give the same point.
  const glm::mat4 flip = m_upsideDown ? kFlipY : glm::mat4(1.0f);
  return ImagePointOf(m_camera->GetProjection() * flip * m_camera->GetView() * m_modelMatrix * glm::vec4(0, 0, 0, 1));
}
