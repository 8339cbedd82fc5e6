// The skeleton readers on hostile bytes: the atlas text and the Spine JSON
// (split at the first byte 0x01, as a container game's skeleton file holds
// them; without one the whole input is the JSON), then every animation
// started and posed at a few times, backwards too, and the bounds taken.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "animation/spine/BonesSystem_Spine.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetLogLevel(-1);
    // The reader's "Error:" lines go to standard output.
    return std::freopen("/dev/null", "w", stdout) != nullptr;
  }();
  (void)quiet;
  const char* text = reinterpret_cast<const char*>(data);
  const void* split = std::memchr(data, 0x01, size);
  const size_t jsonSize = split != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(split) - data) : size;
  const char* atlas = split != nullptr ? text + jsonSize + 1 : nullptr;
  const size_t atlasSize = split != nullptr ? size - jsonSize - 1 : 0;
  BonesSystem_Spine system;
  system.LoadFromMemory(u"fuzz.json", u"", text, static_cast<int64_t>(jsonSize), atlas,
                        static_cast<int64_t>(atlasSize));
  for (const TSkeletonAnimation& animation : system.GetAnimationList()) {
    const int track = system.StartTrackAnimation(animation.id / 1000, animation.id % 1000, animation.id % 2 == 0);
    const float duration = system.GetTrackDuration(track);
    for (const float time : {0.0f, duration * 0.5f, duration, duration * 2.5f, duration * 0.25f}) {
      system.SetTrackTime(track, time, true);
      system.GetBounds(track);
    }
    system.ReleaseTrack(track);
  }
  return 0;
}
