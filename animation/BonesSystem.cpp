// The track bookkeeping every skeletal animation system shares.
#include "animation/BonesSystem.h"

float BonesSystem::GetTrackTime(int track) const {
  return HasTrack(track) ? m_trackTimes[static_cast<size_t>(track)] : 0.0f;
}

void BonesSystem::ReleaseTrack(int track) {
  if (HasTrack(track)) m_freeTracks[static_cast<size_t>(track)] = true;
}

bool BonesSystem::IsTrackFree(int track) const {
  // An index outside the tracks, kNoTrack included, is reported as not free, so false alone does
  // not prove the track exists.
  return HasTrack(track) && m_freeTracks[static_cast<size_t>(track)];
}
