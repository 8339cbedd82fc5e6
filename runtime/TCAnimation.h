// The playback layer of one animation: turns an Animations row into frames
// shown over time. It plays frame pictures (the common case), a 3D model
// animation of an outfit or a skeleton animation, steps the current frame by
// the elapsed time, runs the replay modes (forwards, backwards, random order,
// back and forth), counts loops, waits hidden between loops when asked and
// places the current frame on the screen.
//
// Everything that scripts, savegames and the developer tools see of a run
// lives in the active copy (an ActiveAnimations row): the loops left, the
// frame index and range, position, size, direction and the wait. It is
// written quietly (stored when changed, nobody told), except the direction
// flip of a back-and-forth turn, which tells the listeners. Settings are read
// from the data row on every update, so a script's change applies at the next
// one. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class BonesSystem;
class TModel3D;
class TPictureIO;
class TSprite;

// AnimationReplay.
inline constexpr int kReplayForwards = 0;
inline constexpr int kReplayBackwards = 1;
inline constexpr int kReplayRandom = 2;
inline constexpr int kReplayBackAndForth = 3;

// The script-visible base: the handle on the active copy.
class TSAnimation : public TCorObjRef {
 public:
  TSAnimation() = default;
  explicit TSAnimation(const TCorObjRef& activeCopy) : TCorObjRef(activeCopy) {}
  const TCorObjRef& GetActiveCopy() const { return *this; }
};

class TCAnimation : public TSAnimation {
 public:
  // The active copy is made by the caller and takes the data row's name.
  // Frame pictures are made here but load later (QueueFramePictures, or when
  // drawn).
  TCAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject);
  // Deletes the frame pictures (those a preloader still decodes go to the
  // load queue's orphans), removes the active copy from its table and gives
  // the model and the skeleton back to their caches.
  virtual ~TCAnimation();
  TCAnimation(const TCAnimation&) = delete;
  TCAnimation& operator=(const TCAnimation&) = delete;

  // ---- the overridable steps ---------------------------------------------
  // Starts or restarts playback from the beginning; scale is AnimationSize.
  virtual void Start(bool reverse, float scale);
  // A current sprite, the last loop, a frame shown and not random order.
  virtual bool IsInFinalLoop() const;
  // Called after every change of AnimationCurrentSpriteIndex, and once per
  // update of a model or skeleton animation.
  virtual void OnFrameChanged() {}
  virtual int GetLoops() const;
  // The wait before a cycle (AnimationLoopRandom) is honoured while true.
  virtual bool AllowsLoopWait() const { return true; }

  // ---- playback ------------------------------------------------------------
  // One step; the caller has added the frame's milliseconds to the elapsed
  // time before. force advances to the next frame whatever the time.
  void Update(bool force);
  // The first frame of a new cycle by the replay mode, then OnFrameChanged.
  void RestartCycle();
  // The frame-advance step of the update, then OnFrameChanged.
  void AdvanceFrame();
  // The end-of-cycle test of the update.
  bool IsAtEnd() const;

  // ---- state -----------------------------------------------------------------
  // The frame picture to draw now; null: nothing to draw (a model animation
  // draws its model sprite instead).
  TSprite* GetCurrentSprite() const;
  TPictureIO* GetCurrentPicture() const { return m_currentPicture; }
  // The frame picture at index becomes the current one (none for an index
  // outside the pictures), whatever the run state: a savegame restore.
  void RestoreCurrentPicture(int index) {
    m_currentPicture = index >= 0 && index < static_cast<int>(m_frames.size()) ? m_frames[static_cast<size_t>(index)]
                                                                                 : nullptr;
  }
  TSprite* GetModelSprite() const { return m_modelSprite; }
  TCorObjRef GetDataObject() const { return m_dataObject; }
  const TCorObjRef& DataObject() const { return m_dataObject; }
  // Milliseconds the current frame is shown.
  int GetFramePause() const;
  // The model frame for a model animation, else AnimationCurrentSpriteIndex.
  int GetFrameIndex() const;
  int GetSpriteIndex() const;
  // Skeleton: the track's end x 30; model: its frame count; else the number
  // of frame pictures.
  int GetFrameCount() const;
  // The screen position of the current frame's top-left corner; (0, 0)
  // without a current sprite.
  TPoint GetFrameTopLeft() const;
  const std::vector<TPictureIO*>& GetFramePictures() const { return m_frames; }

  TModel3D* GetModel() const { return m_model; }
  void SetModel(TModel3D* model);
  BonesSystem* GetSkeleton() const { return m_skeleton; }
  // A skeleton made elsewhere (its cache, or a test's double) and the
  // handle of this animation's track; released like one of the cache's.
  void SetSkeleton(BonesSystem* skeleton, int handle) {
    m_skeleton = skeleton;
    m_skeletonHandle = handle;
  }
  int GetSkeletonHandle() const { return m_skeletonHandle; }
  bool HasModel() const { return m_model != nullptr; }
  bool HasSkeleton() const { return m_skeleton != nullptr; }
  bool IsSpriteAnimation() const { return !HasModel() && !HasSkeleton(); }
  // No model and AnimationCurrentSpriteIndex within the frame pictures.
  bool HasValidFrame() const;
  bool IsOutfitAnimation() const { return m_outfitAnimation; }

  bool IsLoopRandom() const;
  bool IsMoveAnimation() const;
  bool IsRandomOrder() const;
  bool IsEndless() const;
  bool IsInactive() const;
  bool IsWaiting() const;

  // AnimationCurrentPosition := position; AnimationSize := scale unless scale
  // is exactly -1.
  void SetPosition(const TPoint& position, float scale);
  float GetSize() const;
  // 0 for a frame out of [0, model frame count).
  void SetModelFrame(int frame);
  int GetModelFrame() const { return m_modelFrame; }

  void SetPaused(bool paused) { m_paused = paused; }
  bool IsPaused() const { return m_paused; }
  // From construction until Start (a savegame restore also clears it); the
  // running-animation list skips such an animation.
  bool IsAwaitingStart() const { return m_awaitingStart; }
  void SetAwaitingStart(bool awaiting) { m_awaitingStart = awaiting; }

  // Elapsed milliseconds: in the current frame, or in the current cycle of
  // a model or skeleton. Conversions from float saturate.
  void SetElapsedSeconds(float seconds);
  void AddElapsed(float ms);
  void SetElapsed(int ms) { m_elapsed = ms; }
  int GetElapsed() const { return m_elapsed; }
  // 0 for a frame pause of 0; 1 once the elapsed time passed it.
  float GetFrameProgress() const;

  // Hands the frame pictures to the renderer's load queue: priority 999
  // each when bulk, else their index (the first frame first).
  void QueueFramePictures(bool bulk);
  void LoadFrameTextures();
  void ReleaseFrameTextures();

  // Skeleton animations with per-frame pauses (AnimationPauses, ms, -1 for
  // the default step of 0.03334 s): skeleton time to play time and back.
  // Without pauses both give their argument; SkeletonToPlayTime(0) is 0.01.
  float SkeletonToPlayTime(float seconds) const;
  float PlayToSkeletonTime(float seconds) const;

 private:
  void EndCycle(int loops);
  void NextCycle();
  void ShowFrameAt(int index);
  // first (one-based, the smaller of the two fields) and last of the range.
  void GetRange(int& first, int& last) const;
  void SetupModel(const TCorObjRef& parent);
  bool SetupSkeleton(const TCorObjRef& parent);

  TCorObjRef m_dataObject;
  std::vector<TPictureIO*> m_frames;  // owned, one per AnimationSprites entry
  TPictureIO* m_currentPicture = nullptr;  // one of m_frames or null
  TSprite* m_modelSprite = nullptr;  // the model's picture
  TModel3D* m_model = nullptr;
  BonesSystem* m_skeleton = nullptr;
  int32_t m_skeletonHandle = -1;
  WString m_modelFile;
  int32_t m_modelFrame = 0;
  bool m_outfitAnimation = false;
  int32_t m_elapsed = 0;
  bool m_paused = false;
  bool m_awaitingStart = true;
};
