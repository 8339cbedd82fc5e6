// The model camera, the light and the placement maths on GLM.

#include "animation/model3d/ModelPlacement.h"

#include <cmath>
#include <initializer_list>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace {

constexpr float kPi = 3.1415927f;
// Halfway between the near plane at 1 and the far plane at 3 of ModelProjection, which leaves one
// unit of depth on either side of the point looked at.
constexpr float kCameraDistance = 2.0f;
// The view never looks straight down or up.
constexpr float kMaxViewAngle = 89.0f;
// Pixels added on each side, so a rectangle grows by 50 in both directions.
constexpr int kScreenMargin = 25;
// Beyond this a pixel value does not fit the rectangle's ints.
constexpr double kLargestPlacement = 1e9;

}  // namespace

// ---------------------------------------------------------------------------
// Camera and light
// ---------------------------------------------------------------------------

glm::mat4 ModelProjection(bool deviceUpsideDown) {
  // Stored games were framed with 45 read as radians.
  glm::mat4 projection = glm::perspective(45.0f, 1.0f, 1.0f, 3.0f);
  // Multiplied in on the right, so y is negated in view space, before the perspective is applied.
  if (deviceUpsideDown) projection = glm::scale(projection, glm::vec3(1.0f, -1.0f, 1.0f));
  return projection;
}

TModelCamera::TModelCamera(float heightOffset, float angle, bool deviceUpsideDown)
    : m_projection(ModelProjection(deviceUpsideDown)), m_heightOffset(heightOffset), m_angle(angle) {
  UpdateView();
}

// Stores the value and notes a real change; the view stays old until UpdateView runs. An equal
// value does not clear a change noted earlier.
void TModelCamera::SetAngle(float degrees) {
  if (degrees != m_angle) m_angleChanged = true;
  m_angle = degrees;
}

void TModelCamera::SetHeight(float offset) {
  if (offset != m_heightOffset) m_heightChanged = true;
  m_heightOffset = offset;
}

void TModelCamera::UpdateView() {
  float a = m_angle;
  // lookAt breaks down when the view runs along the up vector. Exactly 90 and anything above
  // become 89, while 89.5 is kept.
  if (a >= 90.0f) a = kMaxViewAngle;
  if (a <= -90.0f) a = -kMaxViewAngle;
  // The eye circles the target with the sign of the angle turned: 30 degrees and no offset give
  // (0, -1, 1.73).
  const float b = -a * kPi / 180.0f;
  m_eye = glm::vec3(0.0f, kCameraDistance * std::sin(b) + m_heightOffset, kCameraDistance * std::cos(b));
  // Eye and target are raised by the same offset, so height moves the view without tilting it.
  m_view = glm::lookAt(m_eye, glm::vec3(0.0f, m_heightOffset, 0.0f), m_up);
}

// Reading clears both flags, so a second call returns false until a setter brings a new value.
bool TModelCamera::TakeChanged() {
  const bool changed = m_angleChanged || m_heightChanged;
  m_angleChanged = false;
  m_heightChanged = false;
  return changed;
}

// The y coordinate is negated to match the upright flip in MakeModelMatrix.
TModelLight::TModelLight(const glm::vec3& position, const glm::vec4& ambient, const glm::vec4& diffuse)
    : m_position(position.x, -position.y, position.z), m_ambient(ambient), m_diffuse(diffuse) {}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

TModelSize MeasureModel(const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
  // Combines the distances of both bounds from the origin and is not the extent between them: -3
  // and 4 give 5, not 7.
  TModelSize size;
  size.x = std::sqrt(boundsMin.x * boundsMin.x + boundsMax.x * boundsMax.x);
  size.y = std::sqrt(boundsMin.y * boundsMin.y + boundsMax.y * boundsMax.y);
  size.z = std::sqrt(boundsMin.z * boundsMin.z + boundsMax.z * boundsMax.z);
  size.d = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z);
  // A model of all-zero bounds would be scaled without end.
  if (size.d == 0.0f) size.d = 1.0f;
  return size;
}

// Adds a quarter turn: direction 0 gives pi/2, direction 90 gives pi.
float RotationForDirection(int degrees) { return static_cast<float>(degrees + 90) / 180.0f * kPi; }

float ScaleForFactor(int percent) {
  const float scale = static_cast<float>(percent) / 100.0f;
  // A negative factor means full size; 0 stays 0 and shrinks the model to a point.
  return scale < 0 ? 1.0f : scale;
}

glm::mat4 MakeModelMatrix(const TModelSize& size, float scale, float rotationY) {
  // Each call multiplies on the right, so a vertex meets the steps in reverse: shift by half the
  // height, turn, scale, then normalise and flip y. MeasureModel keeps size.d from being 0.
  glm::mat4 m(1.0f);
  m = glm::scale(m, glm::vec3(1.0f / size.d, -1.0f / size.d, 1.0f / size.d));
  m = glm::scale(m, glm::vec3(scale, scale, scale));
  m = glm::rotate(m, rotationY, glm::vec3(0.0f, 1.0f, 0.0f));
  m = glm::translate(m, glm::vec3(0.0f, -size.y * scale / 2.0f, 0.0f));
  return m;
}

// Red sits in the lowest byte, and the top byte is ignored: 0x0000FF gives opaque red (1, 0, 0,
// 1).
glm::vec4 ColourToVec4(int colour) {
  const auto c = static_cast<uint32_t>(colour);
  return glm::vec4(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                   static_cast<float>((c >> 16) & 0xFF) / 255.0f, 1.0f);
}

// ---------------------------------------------------------------------------
// Measurements
// ---------------------------------------------------------------------------

TRect FitScreenRect(const TProjectedBounds& bounds, float originX, const TRect& dest) {
  const double wX = static_cast<double>(bounds.maxX) - bounds.minX;
  // Places the box around the projected origin. With originX 0.5, wX 0.4 and width 500, xAt is 150
  // and wide 200.5; with dest.x 0 and the margin, that makes x 125 and width 250.
  const double xAt = (originX - wX * originX) * dest.width;
  const double wide = dest.width * wX + 0.5;
  const double yAt = static_cast<double>(bounds.minY) * dest.height;
  const double high = (static_cast<double>(bounds.maxY) - bounds.minY) * dest.height + 0.5;
  // An empty model or a camera inside it projects to no number at all.
  for (double v : {xAt, wide, yAt, high}) {
    // Tested before the casts below, since converting such a double to an int is undefined.
    if (!std::isfinite(v) || std::fabs(v) > kLargestPlacement) return dest;
  }
  TRect rect;
  rect.x = static_cast<int32_t>(xAt) + dest.x - kScreenMargin;
  rect.width = static_cast<int32_t>(wide) + 2 * kScreenMargin;
  rect.y = dest.y - kScreenMargin + static_cast<int32_t>(yAt);
  rect.height = static_cast<int32_t>(high) + 2 * kScreenMargin;
  // If the box leaves dest or is wider than the model image, position and width go back to dest
  // together. The vertical axis is judged separately below.
  if (rect.x < dest.x || rect.x > dest.x + dest.width || rect.width > kModelImageSize ||
      rect.x + rect.width > dest.x + dest.width) {
    rect.x = dest.x;
    rect.width = dest.width;
  }
  if (rect.y < dest.y || rect.y > dest.y + dest.height || rect.height > kModelImageSize ||
      rect.y + rect.height > dest.y + dest.height) {
    rect.y = dest.y;
    rect.height = dest.height;
  }
  return rect;
}

TPoint ImagePointOf(const glm::vec4& clip) {
  const float x = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(kModelImageSize);
  const float y = (clip.y / clip.w + 1.0f) * 0.5f * static_cast<float>(kModelImageSize);
  // A w of 0 gives no usable number; the middle of the image is returned, as GetReferencePoint
  // does without a camera.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLargestPlacement ||
      std::fabs(y) > kLargestPlacement) {
    return TPoint(kModelImageSize / 2, kModelImageSize / 2);
  }
  return TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
}
