// How a 3D model is fitted into its square image and lit: the camera that
// circles it at distance 2, the light, and the placement maths the renderer
// and its callers share (the model matrix from the bounds, scale and turn,
// the tight screen rectangle, the reference point). Matrices are GLM's
// column-vector ones: each operation post-multiplies, so the last one acts
// first on a vertex.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "base/Geometry.h"

// The side of the model image in pixels.
inline constexpr int kModelImageSize = 1024;

// The camera looking at the model's centre from distance 2 in the y-z
// plane, under an angle (degrees, positive from above) and a height offset.
class TModelCamera {
 public:
  // Both values marked changed; the fixed projection (flipped in y when the
  // device renders upside down) and the view.
  TModelCamera(float heightOffset, float angle, bool deviceUpsideDown);

  // Store the value, marking it changed when it differs.
  void SetAngle(float degrees);
  void SetHeight(float offset);
  // Eye and view from the angle (clamped to +-89 from 90 on) and height.
  void UpdateView();
  // Whether angle or height changed since the last call; clears both marks.
  bool TakeChanged();

  const glm::mat4& GetProjection() const { return m_projection; }
  const glm::mat4& GetView() const { return m_view; }
  const glm::vec3& GetEye() const { return m_eye; }
  float GetHeight() const { return m_heightOffset; }
  float GetAngle() const { return m_angle; }

 private:
  glm::vec3 m_eye{0, 0, 0};
  glm::vec3 m_up{0, 1, 0};
  glm::mat4 m_projection{1.0f};
  glm::mat4 m_view{1.0f};
  float m_heightOffset = 0;
  float m_angle = 0;
  bool m_heightChanged = true;
  bool m_angleChanged = true;
};

// The light: a position (kept with y negated, which the shaders undo) and
// its ambient and diffuse colours.
class TModelLight {
 public:
  TModelLight(const glm::vec3& position, const glm::vec4& ambient, const glm::vec4& diffuse);
  void SetPosition(const glm::vec3& position) { m_position = glm::vec3(position.x, -position.y, position.z); }
  void SetAmbient(const glm::vec4& ambient) { m_ambient = ambient; }
  void SetDiffuse(const glm::vec4& diffuse) { m_diffuse = diffuse; }
  const glm::vec3& GetPosition() const { return m_position; }
  const glm::vec4& GetAmbient() const { return m_ambient; }
  const glm::vec4& GetDiffuse() const { return m_diffuse; }

 private:
  glm::vec3 m_position;
  glm::vec4 m_ambient;
  glm::vec4 m_diffuse;
};

// The fixed projection: GLM's perspective with the field of view 45 taken
// as radians (f = 1 / tan(22.5) = 1.7926), aspect 1, near 1, far 3.
glm::mat4 ModelProjection(bool deviceUpsideDown);

// The model's size measures from its bounding box, per axis sqrt(min^2 +
// max^2), and d, the length of the three. All-zero bounds give d = 1.
struct TModelSize {
  float x = 0;
  float y = 0;
  float z = 0;
  float d = 1;
};
TModelSize MeasureModel(const glm::vec3& boundsMin, const glm::vec3& boundsMax);

// (direction + 90) / 180 x pi: direction 0 turns the model by pi / 2.
float RotationForDirection(int degrees);
// OutfitModelScaleFactor / 100; a negative factor gives 1.
float ScaleForFactor(int percent);
// Normalised by d with the y axis flipped, scaled, turned about y and
// lifted by half its scaled height.
glm::mat4 MakeModelMatrix(const TModelSize& size, float scale, float rotationY);

// An engine colour 0x00BBGGRR as red, green, blue in 0..1 with alpha 1.
glm::vec4 ColourToVec4(int colour);

// The projected extent of a model in the image, 0..1 on both axes.
struct TProjectedBounds {
  float minX = 1;
  float maxY = 0;
  float maxX = 0;
  float minY = 1;
};

// The rectangle of a model inside dest (where the image is drawn): its
// projected extent with a 25-pixel margin, placed around the origin's
// projected x (originX, 0..1) in proportion. The bounds' y runs down from
// the top edge of the image as it is drawn. An axis that falls outside
// dest, or is wider than the image, keeps dest's range; a non-finite value
// gives dest.
TRect FitScreenRect(const TProjectedBounds& bounds, float originX, const TRect& dest);
// The clip-space point in image pixels, y up from the image's bottom edge;
// the image centre when it is not finite.
TPoint ImagePointOf(const glm::vec4& clip);
