// Test helper: a skeletal animation system that answers nothing and draws
// nothing, with one track (0) whose time the test reads and sets, for doubles
// that override only what their test looks at.
#pragma once

#include "animation/BonesSystem.h"

class TBonesSystemDouble : public BonesSystem {
 public:
  TBonesSystemDouble() {
    m_freeTracks.assign(1, false);
    m_trackTimes.assign(1, 0.0f);
    m_trackSkeletons.assign(1, 0);
  }
  // The time of track 0, as GetTrackTime gives it.
  void SetTime(float seconds) { m_trackTimes[0] = seconds; }
  float Time() const { return m_trackTimes[0]; }

  void LoadFromMemory(const WString&, const WString&, const char*, int64_t, const char*, int64_t) override {}
  void LoadFiles(const std::vector<WString>&) override {}
  std::vector<TSkeletonAnimation> GetAnimationList() override { return {}; }
  std::vector<std::string> GetAnimationNames(int) override { return {}; }
  TRect GetBounds(int) override { return TRect(); }
  float GetAnimationDuration(int) override { return 0.0f; }
  float GetTrackDuration(int) override { return 0.001f; }
  int StartAnimationByName(const std::string&, bool) override { return kNoTrack; }
  int StartFileAnimation(const std::string&, const std::string&, bool) override { return kNoTrack; }
  void SetTrackTime(int, float, bool) override {}
  void MixTrack(int, float) override {}
  void UpdateTrackTime(int, float) override {}
  void Render(int, const TMatrix3&, float, float, float, float) override {}
  void SetPosition(int, float, float) override {}
  void SetScale(int, float, float) override {}
  void LoadSkeletonData(const char*, int64_t, const char*, int) override {}
};
