// A running animation: the playback layer (TCAnimation) with what the list
// of running animations adds: the owner entities that show it (held as
// checked handles, told by entity events when they are released; an owner
// destroyed meanwhile is none, nor is a new entity on its id), the frame
// events of its data row
// (a sound and an action per marked frame), the object it belongs to, the
// start hook, and its drawing as a picture, a 3D model frame or a skeleton
// pose. THAnimation also follows field changes of its active copy.
//
// Entries live in the running-animation list (runtime/RunningAnimations.h),
// which owns them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "data/TEventHandlerInterface.h"
#include "entity/TEntityHandle.h"
#include "runtime/TCAnimation.h"

struct TMatrix3;
class TModel3D;
class TPictureIO;
class TShader;

class TGAnimation : public TCAnimation {
 public:
  // An animation of no data row: it shows nothing.
  TGAnimation() : TCAnimation(TCorObjRef(), TCorObjRef()) {}
  // Reads the frame events and the owner object of the data row.
  TGAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject);
  // Releases the owners (AnimationReleasedEvent to each), then the playback
  // layer goes.
  ~TGAnimation() override;

  // The playback start, then the started hook with the active copy.
  void Start(bool reverse, float size) override;
  // False while preloaded, unless on the last loop with a frame shown and
  // the data row not looping at random.
  bool IsInFinalLoop() const override;
  // Fires the frame events of the frame that is shown now.
  void OnFrameChanged() override;

  // The top-left of the current frame in game coordinates; (0, 0) without a
  // frame picture.
  TPoint GetFramePosition() const { return GetFrameTopLeft(); }
  // Null without a current frame.
  TPictureIO* GetFramePicture() const { return GetCurrentPicture(); }
  // The screen rectangle covered by the skeleton; empty without one.
  TRect GetSkeletonBounds() const;
  // Marks an animation that a script or an action part started (it is kept
  // in savegames): AnimationStartedByUser of the active copy.
  void SetStartedByUser(bool startedByUser);
  // Frame n (0-based) shows next; an n outside the frames keeps the
  // frame. Then one forced advance, so the frame shows at once.
  void SetStartFrame(int frame);
  bool IsPreloaded() const;

  // ---- owners --------------------------------------------------------------
  // The owners that live, in owner order.
  std::vector<uint32_t> GetOwners() const;
  bool HasOwner(uint32_t entity) const;
  // A living entity is appended when not an owner yet.
  void AddOwner(uint32_t entity);
  // Drops the entity, nothing else (owners that are gone go too).
  void RemoveOwner(uint32_t entity);
  // Empties the owners, then tells each owner that still lives and has
  // subscribers, in owner order (AnimationReleasedEvent).
  void ReleaseOwners();
  // The data row's parent; for an outfit's animation the outfit's parent,
  // the character.
  const TCorObjRef& GetOwnerObject() const { return m_ownerObject; }
  bool IsInstance() const { return m_instance; }
  void SetInstance(bool instance) { m_instance = instance; }

  // ---- drawing ---------------------------------------------------------------
  // The skeleton, the 3D model's frame or the current picture through the
  // transform: alpha, tint 0x00BBGGRR, the model's direction (-1: its own) and a custom
  // shader (null for none). Pictures two frames ahead are moved up in the
  // load queue.
  void Draw(const TMatrix3& transform, float alpha, uint32_t tint, int modelDirection, TShader* shader);
  // The skeleton's pose at the playing time; followers are animations whose
  // tracks follow this one's time.
  void DrawSkeleton(const TMatrix3& transform, float alpha, uint32_t tint, const std::vector<TGAnimation*>& followers);
  // A skeleton, a 3D model or a current picture.
  bool HasDrawable() const;
  // Without a 3D model, the current picture gets its texture.
  void EnsureCurrentTexture();

 private:
  // An owner that is a character on another scene, or a scene object of
  // another scene, hears no frame sounds.
  bool IsOwnerInView() const;
  TPoint ModelTopLeft(const TPictureIO& picture) const;

  // Forgets the owners that are gone.
  void PruneOwners();

  std::vector<TEntityHandle> m_owners;
  std::vector<TCorObjRef> m_propertyFrames;
  TCorObjRef m_ownerObject;
  bool m_instance = false;
};

// A running animation that follows its active copy: AnimationActive set
// from outside starts it, a first or last frame outside the pictures is
// pulled back in.
class THAnimation : public TGAnimation, public TEventHandlerInterface {
 public:
  THAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject);
  ~THAnimation() override;
  void OnFieldChanged(int fieldId, TCorvantineObject* previous) override;
};

// The rectangle of the animation the entity shows (RAnimation) at its current
// frame: the frame position, the picture size times AnimationSize / 100; a 3D
// model's projection; a skeleton's bounds; the zero rectangle when nothing
// is shown.
TRect GetEntityAnimationRect(uint32_t entity);
