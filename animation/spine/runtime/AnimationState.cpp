// Tracks of animations moved by time steps and applied to a skeleton.
#include "animation/spine/runtime/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace spine {

float TrackEntry::GetAnimationTime() const {
  const float duration = m_animation != nullptr ? m_animation->GetDuration() : 0.0f;
  if (m_loop) {
    // A looping entry with a zero-length or null animation stays at 0, because fmod by zero gives
    // NaN.
    if (duration == 0) return 0.0f;
    const float wrapped = std::fmod(trackTime, duration);
    // fmod keeps the sign of trackTime: with duration 2, -0.5 stays -0.5 and becomes 1.5 here.
    return wrapped < 0 ? wrapped + duration : wrapped;
  }
  return std::min(trackTime, duration);
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, Animation* animation, bool loop) {
  if (trackIndex < 0) return nullptr;
  if (static_cast<size_t>(trackIndex) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(trackIndex) + 1);
  // The old entry is destroyed here, so pointers to it from earlier calls dangle. The new one
  // starts at trackTime 0.
  m_tracks[static_cast<size_t>(trackIndex)] = std::make_unique<TrackEntry>(animation, loop, trackIndex);
  return m_tracks[static_cast<size_t>(trackIndex)].get();
}

void AnimationState::Update(float delta) {
  // Both scales multiply: delta 0.1 with state scale 2 and entry scale 0.5 moves the entry by 0.1.
  delta *= timeScale;
  for (const std::unique_ptr<TrackEntry>& entry : m_tracks) {
    if (entry) entry->trackTime += delta * entry->timeScale;
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  for (const std::unique_ptr<TrackEntry>& entry : m_tracks) {
    // Tracks skipped over when SetAnimation grew the list hold null entries.
    if (!entry || entry->GetAnimation() == nullptr) continue;
    const float time = entry->GetAnimationTime();
    // Events are not dispatched: no listener exists.
    entry->GetAnimation()->Apply(skeleton, entry->animationLast, time, entry->GetLoop(), nullptr, entry->alpha,
                                 MixBlend::Setup, MixDirection::In);
    // Stored after applying, since the call above needs the previous time.
    entry->animationLast = time;
  }
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= m_tracks.size()) return nullptr;
  return m_tracks[static_cast<size_t>(trackIndex)].get();
}

}  // namespace spine
