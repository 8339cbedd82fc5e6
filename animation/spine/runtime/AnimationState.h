// Playing animations over time: the state keeps one entry per track (the
// animation, loop flag and the time played), moves it by time steps and
// applies it to a skeleton. Setting an animation replaces the track's entry
// at once: no mix times are kept, no entries queue, no listeners are told.
#pragma once

#include <memory>
#include <vector>

#include "animation/spine/runtime/Animation.h"

namespace spine {

class SkeletonData;

class AnimationStateData {
 public:
  explicit AnimationStateData(SkeletonData* skeletonData) : m_skeletonData(skeletonData) {}
  SkeletonData* GetSkeletonData() const { return m_skeletonData; }

 private:
  SkeletonData* m_skeletonData;
};

class TrackEntry {
 public:
  TrackEntry(Animation* animation, bool loop, int trackIndex)
      : m_animation(animation), m_loop(loop), m_trackIndex(trackIndex) {}

  Animation* GetAnimation() const { return m_animation; }
  bool GetLoop() const { return m_loop; }
  int GetTrackIndex() const { return m_trackIndex; }
  // Seconds played (moved by the state's updates, times the entry's scale).
  float trackTime = 0;
  float timeScale = 1;
  float alpha = 1;
  // The animation's time: the track time, wrapped when looping, else held
  // at the end.
  float GetAnimationTime() const;
  // The animation time applied last (-1 before the first apply).
  float animationLast = -1;

 private:
  Animation* m_animation;
  bool m_loop;
  int m_trackIndex;
};

class AnimationState {
 public:
  explicit AnimationState(AnimationStateData* data) : m_data(data) {}
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // The new entry of the track (its old entry goes).
  TrackEntry* SetAnimation(int trackIndex, Animation* animation, bool loop);
  void Update(float delta);
  // Poses the skeleton with every track's entry, lowest track first; each
  // property is taken from the setup pose plus its keys.
  void Apply(Skeleton& skeleton);
  // The track's entry, or null.
  TrackEntry* GetCurrent(int trackIndex) const;
  const std::vector<std::unique_ptr<TrackEntry>>& GetTracks() const { return m_tracks; }
  AnimationStateData* GetData() const { return m_data; }
  float timeScale = 1;

 private:
  AnimationStateData* m_data;
  std::vector<std::unique_ptr<TrackEntry>> m_tracks;
};

}  // namespace spine
