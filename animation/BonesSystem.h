// The engine's interface to skeletal animation: one object holds the
// skeletons read from one or more skeleton files, plays their animations on
// numbered tracks (-1 stands for none) and draws a track's pose into the
// current frame. Times are seconds, names UTF-8. The one implementation is
// BonesSystem_Spine (animation/spine/BonesSystem_Spine.h); objects are made
// by CreateBonesSystem and shared through TSpineDataCache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"

struct TMatrix3;

// An animation as GetAnimationList names it: id = skeleton index x 1000 +
// the animation's index in its skeleton.
struct TSkeletonAnimation {
  int id = 0;
  std::string name;
};

inline constexpr int kNoTrack = -1;

class BonesSystem {
 public:
  virtual ~BonesSystem() = default;

  // Adds one skeleton from texts in memory (atlas may be null).
  virtual void LoadFromMemory(const WString& name, const WString& folder, const char* skeleton, int64_t length,
                              const char* atlas, int64_t atlasLength) = 0;
  // Adds the skeletons of the listed files, in order.
  virtual void LoadFiles(const std::vector<WString>& paths) = 0;

  // Every animation of every skeleton.
  virtual std::vector<TSkeletonAnimation> GetAnimationList() = 0;
  virtual std::vector<std::string> GetAnimationNames(int skeleton) = 0;
  // The track's skeleton as drawn, in its world coordinates; empty for -1.
  virtual TRect GetBounds(int track) = 0;
  // Of an animation of the current skeleton; 0 for an index outside it.
  virtual float GetAnimationDuration(int animation) = 0;
  // Of the animation on the track less 2 ms when that is above 1 ms, else
  // 0.001 (also for -1 and a track that plays nothing).
  virtual float GetTrackDuration(int track) = 0;

  // The track that plays the animation, or -1.
  virtual int StartAnimationByName(const std::string& name, bool loop) = 0;
  virtual int StartFileAnimation(const std::string& file, const std::string& name, bool loop) = 0;

  // Moves the track to the time and poses its skeleton (from the setup pose
  // when resetPose is set or another track was posed last).
  virtual void SetTrackTime(int track, float time, bool resetPose) = 0;
  // Moves the track to the time and adds its pose to the current skeleton's.
  virtual void MixTrack(int track, float time) = 0;
  // As SetTrackTime, from the setup pose only when the track changes.
  virtual void UpdateTrackTime(int track, float time) = 0;
  // Draws the track's pose through the transform, each colour 0 to 1.
  virtual void Render(int track, const TMatrix3& transform, float red, float green, float blue, float alpha) = 0;

  // The current skeleton's skin, and one slot's attachment; nothing here.
  virtual void SetSkin(const std::string& skin) { (void)skin; }
  virtual void SetAttachment(const std::string& slot, const std::string& attachment) {
    (void)slot;
    (void)attachment;
  }
  // Places, and scales the root bone of, the track's skeleton.
  virtual void SetPosition(int track, float x, float y) = 0;
  virtual void SetScale(int track, float scaleX, float scaleY) = 0;

  // Reads one skeleton; LoadFromMemory and LoadFiles call it.
  virtual void LoadSkeletonData(const char* skeleton, int64_t length, const char* atlas, int atlasLength) = 0;

  // The time the track was last set to; 0 outside the tracks.
  float GetTrackTime(int track) const;
  // The track may be handed out again; its state stays until then.
  void ReleaseTrack(int track);

  // The skeleton files in load order, each cut before its first "#".
  const std::vector<WString>& GetFiles() const { return m_files; }
  // Users beyond the first: TSpineDataCache's alone.
  int GetRefCount() const { return m_refCount; }
  void SetRefCount(int count) { m_refCount = count; }
  int GetTrackCount() const { return static_cast<int>(m_trackTimes.size()); }
  bool IsTrackFree(int track) const;

 protected:
  bool HasTrack(int track) const { return track >= 0 && track < GetTrackCount(); }

  std::vector<WString> m_files;
  int m_refCount = 0;
  // One entry per track in each; tracks are never removed.
  std::vector<bool> m_freeTracks;
  std::vector<float> m_trackTimes;
  std::vector<int> m_trackSkeletons;
  // Multiplies every time step; nothing changes it.
  float m_timeScale = 1.0f;
  // The track last applied with a pose reset.
  int m_lastTrack = 0;
};
