// The Spine 3.8 skeleton JSON reader. Skeleton files are outside input: the
// text goes through the engine's depth-bounded JSON parse, every number must
// be finite, every name must lead to a bone, slot, skin, constraint or event
// read before, every index must lie inside what it indexes; anything else
// fails the read with a reason and no skeleton data.
#pragma once

#include <memory>
#include <string>

#include "animation/spine/runtime/Attachments.h"
#include "animation/spine/runtime/SkeletonData.h"

namespace spine {

class Atlas;

class SkeletonJson {
 public:
  // Attachments take their pictures from the atlas's regions.
  explicit SkeletonJson(Atlas* atlas);
  // Attachments are made by the loader (which the reader does not own).
  explicit SkeletonJson(AttachmentLoader* loader);
  ~SkeletonJson();
  SkeletonJson(const SkeletonJson&) = delete;
  SkeletonJson& operator=(const SkeletonJson&) = delete;

  // Positions, lengths and sizes are multiplied by the scale (1 at start).
  void SetScale(float scale) { m_scale = scale; }
  // A terminated text; null, with GetError saying why, when it is no
  // skeleton this reader can take.
  SkeletonData* ReadSkeletonData(const char* json);
  SkeletonData* ReadSkeletonDataFile(const std::string& utf8Path);
  const std::string& GetError() const { return m_error; }

 private:
  std::unique_ptr<AttachmentLoader> m_ownLoader;
  AttachmentLoader* m_loader;
  float m_scale = 1;
  std::string m_error;
};

}  // namespace spine
