// Test helpers of the skeleton tests: the process-wide y-down switch set for
// one test, an attachment loader that makes plain attachments, skeleton
// data read from a JSON text, and closeness checks of poses.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "animation/spine/runtime/Bone.h"
#include "animation/spine/runtime/SkeletonJson.h"
#include "animation/spine/runtime/SpineCommon.h"

namespace spine_test {

// Hand-computed poses hold to this.
inline constexpr float kPoseTolerance = 1e-4f;

// The y-down switch as the test wants it, back afterwards.
class TYDown {
 public:
  explicit TYDown(bool on) : m_previous(spine::IsYDown()) { spine::SetYDown(on); }
  ~TYDown() { spine::SetYDown(m_previous); }
  TYDown(const TYDown&) = delete;
  TYDown& operator=(const TYDown&) = delete;

 private:
  bool m_previous;
};

// Attachments without pictures.
class TPlainLoader : public spine::AttachmentLoader {
 public:
  spine::RegionAttachment* NewRegionAttachment(spine::Skin&, const std::string& name, const std::string&) override {
    return new spine::RegionAttachment(name);
  }
  spine::MeshAttachment* NewMeshAttachment(spine::Skin&, const std::string& name, const std::string&) override {
    return new spine::MeshAttachment(name);
  }
  spine::BoundingBoxAttachment* NewBoundingBoxAttachment(spine::Skin&, const std::string& name) override {
    return new spine::BoundingBoxAttachment(name);
  }
  spine::PathAttachment* NewPathAttachment(spine::Skin&, const std::string& name) override {
    return new spine::PathAttachment(name);
  }
  spine::PointAttachment* NewPointAttachment(spine::Skin&, const std::string& name) override {
    return new spine::PointAttachment(name);
  }
  spine::ClippingAttachment* NewClippingAttachment(spine::Skin&, const std::string& name) override {
    return new spine::ClippingAttachment(name);
  }
  void ConfigureAttachment(spine::Attachment*) override {}
};

// The data of the text, or null with the reader's error in error.
inline std::unique_ptr<spine::SkeletonData> ReadSkeleton(const std::string& json, std::string* error = nullptr) {
  TPlainLoader loader;
  spine::SkeletonJson reader(&loader);
  std::unique_ptr<spine::SkeletonData> data(reader.ReadSkeletonData(json.c_str()));
  if (error != nullptr) *error = reader.GetError();
  return data;
}

// A bone's world transform: the axes' parts and the origin.
struct TWorld {
  float a, b, c, d, x, y;
};

inline ::testing::AssertionResult WorldNear(const spine::Bone& bone, const TWorld& want) {
  const float got[6] = {bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY};
  const float wanted[6] = {want.a, want.b, want.c, want.d, want.x, want.y};
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(got[i] - wanted[i]) > kPoseTolerance) {
      return ::testing::AssertionFailure() << bone.GetData().name << ": got (" << got[0] << ", " << got[1] << ", "
                                           << got[2] << ", " << got[3] << " | " << got[4] << ", " << got[5]
                                           << "), want (" << wanted[0] << ", " << wanted[1] << ", " << wanted[2]
                                           << ", " << wanted[3] << " | " << wanted[4] << ", " << wanted[5] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The world angle of the bone's x axis, degrees.
inline float WorldRotation(const spine::Bone& bone) { return std::atan2(bone.c, bone.a) * 180.0f / 3.14159265f; }

}  // namespace spine_test
