// The playing side of BonesSystem_Spine: tracks started, moved through
// time and applied (each track its own animation state, the animation on
// the state's track 0, the time kept here and handed on as steps), mixing,
// the queries and the setters.
#include <algorithm>
#include <cmath>

#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Animation.h"
#include "animation/spine/runtime/AnimationState.h"
#include "animation/spine/runtime/Skeleton.h"
#include "base/Log.h"
#include "base/NumberCast.h"

namespace {

// A track's duration is the animation's less this, at least kMinTrackDuration.
constexpr float kTrackEndMargin = 0.002f;
// Keeps GetTrackDuration above zero, also for a missing track or one without an animation.
constexpr float kMinTrackDuration = 0.001f;
// Animation ids of GetAnimationList: skeleton index x this + animation index.
constexpr int kSkeletonIdStep = 1000;

// Names must match exactly, and the first of several equal ones wins. The result is the index
// StartTrackAnimation takes, or -1.
int FindAnimation(const spine::Skeleton& skeleton, const std::string& name) {
  const auto& animations = skeleton.GetData().animations;
  for (size_t i = 0; i < animations.size(); ++i) {
    if (animations[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// [SECTION] Starting tracks

void BonesSystem_Spine::SelectTrackSkeleton(int track) {
  // Does no check of its own: callers make sure the track exists, since a negative number would
  // become a huge index through the cast.
  m_currentSkeleton = m_skeletons[static_cast<size_t>(m_trackSkeletons[static_cast<size_t>(track)])].get();
}

// Returns the track now playing, or kNoTrack if an index is out of range. The skeleton becomes
// current before the animation index is checked, so a refused animation still changes the current
// skeleton.
int BonesSystem_Spine::StartTrackAnimation(int skeleton, int animation, bool loop) {
  if (skeleton < 0 || skeleton >= GetSkeletonCount()) {
    LOG_ERR(u"Id %d is not in container", skeleton);
    return kNoTrack;
  }
  m_currentSkeleton = m_skeletons[static_cast<size_t>(skeleton)].get();
  const auto& animations = m_currentSkeleton->GetData().animations;
  if (animation < 0 || static_cast<size_t>(animation) >= animations.size()) {
    LOG_ERR(u"Animation %d is not in spine file", animation);
    return kNoTrack;
  }
  // The first track marked free is taken again, with its state; if there is none, find returns the
  // end.
  const auto free = std::find(m_freeTracks.begin(), m_freeTracks.end(), true);
  int track = static_cast<int>(free - m_freeTracks.begin());
  if (free == m_freeTracks.end()) {
    // The number is read before the vectors grow. All five get one element here, because a track
    // number indexes each of them.
    track = GetTrackCount();
    m_stateData.push_back(std::make_unique<spine::AnimationStateData>(m_currentData));
    m_states.push_back(std::make_unique<spine::AnimationState>(m_stateData.back().get()));
    m_trackTimes.push_back(0.0f);
    m_freeTracks.push_back(false);
    m_trackSkeletons.push_back(skeleton);
  }
  const size_t at = static_cast<size_t>(track);
  // Clears what an earlier animation left in bones and slots that the new one has no keys for.
  m_currentSkeleton->SetToSetupPose();
  // No mix times: the new animation replaces a reused track's at once.
  m_states[at]->SetAnimation(0, animations[static_cast<size_t>(animation)].get(), loop);
  // Later calls hand on the difference to this time, so it must restart with the animation: a
  // first SetTrackTime to 0.5 then gives a step of 0.5.
  m_trackTimes[at] = 0.0f;
  m_trackSkeletons[at] = skeleton;
  m_freeTracks[at] = false;
  return track;
}

int BonesSystem_Spine::StartAnimationByName(const std::string& name, bool loop) {
  if (m_currentSkeleton == nullptr) return kNoTrack;
  // Looked up in the current skeleton, started on the first.
  const int animation = FindAnimation(*m_currentSkeleton, name);
  return animation >= 0 ? StartTrackAnimation(0, animation, loop) : kNoTrack;
}

// Whatever follows a '#' in the file name is ignored: "hero.json#walk" looks for "hero.json". The
// rest must equal a stored entry, forward slashes included. The position found in m_files serves
// as the skeleton index.
int BonesSystem_Spine::StartFileAnimation(const std::string& file, const std::string& name, bool loop) {
  WString wanted = Utf8StdStringToWString(file.substr(0, file.find('#')));
  const auto entry = std::find(m_files.begin(), m_files.end(), wanted);
  const int index = static_cast<int>(entry - m_files.begin());
  if (entry == m_files.end() || index >= GetSkeletonCount()) {
    LOG_ERR(u"File %s is not in container", Utf8StdStringToWString(file));
    return kNoTrack;
  }
  const int animation = FindAnimation(*m_skeletons[static_cast<size_t>(index)], name);
  if (animation < 0) {
    LOG_ERR(u"Animation %s is not in spine file", Utf8StdStringToWString(name));
    return kNoTrack;
  }
  return StartTrackAnimation(index, animation, loop);
}

// [SECTION] Moving tracks

void BonesSystem_Spine::SetTrackTime(int track, float time, bool resetPose) {
  if (!HasTrack(track)) return;
  SelectTrackSkeleton(track);
  // Timelines write just what they have keys for. After another track has posed, its leftovers
  // would show through without this reset.
  if (track != m_lastTrack || resetPose) {
    m_currentSkeleton->SetToSetupPose();
    m_lastTrack = track;
  }
  const size_t at = static_cast<size_t>(track);
  const float step = time - m_trackTimes[at];
  m_trackTimes[at] = time;
  m_currentSkeleton->time = time;
  m_states[at]->Update(step * m_timeScale);
  m_states[at]->Apply(*m_currentSkeleton);
}

// Lays a second track over the pose already there: no return to the setup pose, no change of the
// current skeleton or of m_lastTrack. The base track therefore has to be applied first, by
// SetTrackTime or UpdateTrackTime, and on the same skeleton.
void BonesSystem_Spine::MixTrack(int track, float time) {
  if (!HasTrack(track)) return;
  const size_t at = static_cast<size_t>(track);
  if (m_skeletons[static_cast<size_t>(m_trackSkeletons[at])].get() != m_currentSkeleton) {
    LOG_ERR(u"Cannot mix in spine animation because it's not the same skeleton");
    return;
  }
  const float step = time - m_trackTimes[at];
  m_trackTimes[at] = time;
  m_states[at]->Update(step * m_timeScale);
  m_states[at]->Apply(*m_currentSkeleton);
}

// The step is always from the track's own time: its state has played up to
// there whichever track was posed last.
void BonesSystem_Spine::UpdateTrackTime(int track, float time) {
  if (!HasTrack(track)) return;
  SelectTrackSkeleton(track);
  const size_t at = static_cast<size_t>(track);
  // Read before the stored time is overwritten, as both the skeleton's time and the step need the
  // old value.
  const float previous = m_trackTimes[at];
  if (track != m_lastTrack) {
    m_currentSkeleton->SetToSetupPose();
    m_currentSkeleton->time = 0;
    m_lastTrack = track;
  } else {
    m_currentSkeleton->time = previous;
  }
  m_trackTimes[at] = time;
  m_states[at]->Update((time - previous) * m_timeScale);
  m_states[at]->Apply(*m_currentSkeleton);
}

// [SECTION] Queries

float BonesSystem_Spine::GetTrackDuration(int track) {
  if (!HasTrack(track)) return kMinTrackDuration;
  const spine::TrackEntry* entry = m_states[static_cast<size_t>(track)]->GetCurrent(0);
  if (entry == nullptr || entry->GetAnimation() == nullptr) return kMinTrackDuration;
  // An animation of 1.0 gives 0.998; one of 0.002 would give 0 and is raised to 0.001.
  const float duration = entry->GetAnimation()->GetDuration() - kTrackEndMargin;
  return duration > kMinTrackDuration ? duration : kMinTrackDuration;
}

// The full length of an animation of the current skeleton, without the margin GetTrackDuration
// takes off. An index out of range gives 0.
float BonesSystem_Spine::GetAnimationDuration(int animation) {
  if (m_currentSkeleton == nullptr) return 0.0f;
  const auto& animations = m_currentSkeleton->GetData().animations;
  if (animation < 0 || static_cast<size_t>(animation) >= animations.size()) return 0.0f;
  return animations[static_cast<size_t>(animation)]->GetDuration();
}

std::vector<TSkeletonAnimation> BonesSystem_Spine::GetAnimationList() {
  std::vector<TSkeletonAnimation> list;
  if (m_currentSkeleton == nullptr) return list;
  for (size_t k = 0; k < m_skeletons.size(); ++k) {
    const auto& animations = m_skeletons[k]->GetData().animations;
    for (size_t j = 0; j < animations.size(); ++j) {
      // Animation 5 of skeleton 2 gets the id 2005. Ids stay distinct while a skeleton has no more
      // than 1000 animations.
      list.push_back({static_cast<int>(k) * kSkeletonIdStep + static_cast<int>(j), animations[j]->GetName()});
    }
  }
  return list;
}

// The position of a name in the result is the animation index that StartTrackAnimation takes for
// this skeleton.
std::vector<std::string> BonesSystem_Spine::GetAnimationNames(int skeleton) {
  std::vector<std::string> names;
  if (skeleton < 0 || skeleton >= GetSkeletonCount()) return names;
  for (const auto& animation : m_skeletons[static_cast<size_t>(skeleton)]->GetData().animations) {
    names.push_back(animation->GetName());
  }
  return names;
}

// Writes x, y pairs to the start of m_worldVertices and returns the number of floats, 0 if the
// slot shows neither a region nor a mesh. The next call overwrites them, so they must be used
// before it.
size_t BonesSystem_Spine::ComputeWorldVertices(const spine::Slot& slot) {
  spine::Attachment* attachment = slot.GetAttachment();
  if (attachment == nullptr || m_worldVertices.size() < kSpineWorldVertexFloats) return 0;
  if (attachment->GetType() == spine::AttachmentType::Region) {
    static_cast<const spine::RegionAttachment*>(attachment)->ComputeWorldVertices(slot.GetBone(), m_worldVertices.data(),
                                                                                  0, 2);
    // Four corners with two floats each.
    return 8;
  }
  if (attachment->GetType() == spine::AttachmentType::Mesh) {
    const auto* mesh = static_cast<const spine::MeshAttachment*>(attachment);
    const size_t length = mesh->GetWorldVerticesLength();
    // A mesh too large for the buffer is left out whole rather than cut off.
    if (length > kSpineWorldVertexFloats) return 0;
    mesh->ComputeWorldVertices(slot, 0, length, m_worldVertices.data(), 0, 2);
    return length;
  }
  return 0;
}

// Bounds in whole units as left, top, width and height. A negative track gives an empty rectangle;
// a number past the last track measures the skeleton that is current.
TRect BonesSystem_Spine::GetBounds(int track) {
  if (track < 0) return TRect();
  if (track < GetTrackCount()) SelectTrackSkeleton(track);
  if (m_currentSkeleton == nullptr) return TRect();
  // Position, scale and animations change local values; without this the vertices would still come
  // from the previous world transform.
  m_currentSkeleton->UpdateWorldTransform();
  bool any = false;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const spine::Slot* slot : m_currentSkeleton->GetDrawOrder()) {
    const size_t floats = ComputeWorldVertices(*slot);
    for (size_t i = 0; i + 1 < floats; i += 2) {
      // Bone values near the float range give infinite world coordinates,
      // and their sums and products NaN: a vertex with a NaN coordinate lies
      // nowhere and is left out; the rest truncate, beyond the int range to
      // its nearest end.
      const float vx = m_worldVertices[i], vy = m_worldVertices[i + 1];
      if (std::isnan(vx) || std::isnan(vy)) continue;
      const int x = SaturatingFloatToInt(vx);
      const int y = SaturatingFloatToInt(vy);
      // The first usable vertex sets both ends. Starting from 0 would stretch the bounds to the
      // origin for a skeleton that lies away from it.
      if (!any) {
        minX = maxX = x;
        minY = maxY = y;
        any = true;
      }
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  // Two ends far apart give a size beyond the int range: the largest int.
  return TRect(minX, minY, SaturatingToInt(int64_t{maxX} - minX), SaturatingToInt(int64_t{maxY} - minY));
}

// [SECTION] Setters

void BonesSystem_Spine::SetPosition(int track, float x, float y) {
  // Position belongs to the skeleton, so tracks that share one move together. The current skeleton
  // is not changed.
  if (!HasTrack(track)) return;
  spine::Skeleton& skeleton = *m_skeletons[static_cast<size_t>(m_trackSkeletons[static_cast<size_t>(track)])];
  skeleton.x = x;
  skeleton.y = y;
}

void BonesSystem_Spine::SetScale(int track, float scaleX, float scaleY) {
  if (!HasTrack(track)) return;
  spine::Skeleton& skeleton = *m_skeletons[static_cast<size_t>(m_trackSkeletons[static_cast<size_t>(track)])];
  // The scale sits on the root bone's pose, so a later return to the setup pose, as on a change of
  // track, replaces it and it has to be set again.
  if (spine::Bone* root = skeleton.GetRootBone()) {
    root->scaleX = scaleX;
    root->scaleY = scaleY;
  }
}

// Acts on the skeleton last selected, by starting, timing or measuring a track, not on one named
// by the caller.
void BonesSystem_Spine::SetSkin(const std::string& skin) {
  if (m_currentSkeleton != nullptr) m_currentSkeleton->SetSkin(skin);
}

// Like SetSkin, reaches the current skeleton only and does nothing before a load.
void BonesSystem_Spine::SetAttachment(const std::string& slot, const std::string& attachment) {
  if (m_currentSkeleton != nullptr) m_currentSkeleton->SetAttachment(slot, attachment);
}
