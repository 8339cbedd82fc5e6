// An item (an Objects row the player carries) as shown on the screen: in an
// interface's item slot or on the cursor while held. Each appearance is one
// TItem: its own entity (a child of the interface's entity in a slot), the
// item's picture, its running animation and a listener on the item's data
// object that follows opacity, fade and transform changes. Main thread only.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "entity/EComponent.h"
#include "media/pictures/TPictureIO.h"

class TGAnimation;
struct AnimationAttachedEvent;
struct AnimationReleasedEvent;

// Whether showing an item starts its ObjectAnimation.
enum class TItemAnimation : bool { Keep = false, Start = true };

class TItem : public EComponent, public TEventHandlerInterface, public TCorObjRef {
 public:
  // The entity is made under the registry's current parent and shown.
  // alwaysStartAnimation: start ObjectAnimation also when the item has a
  // picture (interfaces; the cursor shows the picture alone).
  TItem(const TCorObjRef& item, bool alwaysStartAnimation);
  // Also makes the command state forget its current and saved objects.
  ~TItem() override;

  // Shows or hides the entity; nothing when it already is so. Showing
  // starts ObjectAnimation when asked to and it is one of ObjectAnimations.
  void SetShown(bool shown, TItemAnimation animation);
  // Centres the current picture (the animation's frame, else the item's
  // picture) on the point.
  void SetCenter(const TPoint& point);
  TPoint GetHotSpot();
  // Shown, with an ObjectAnimation and none running: hidden and shown again
  // so the animation starts.
  void RestartAnimation();

  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  void OnAnimationStarted(TGAnimation* animation);
  void OnAnimationRemoved(TGAnimation* animation);

  TGAnimation* GetAnimation() const { return m_animation; }
  TPictureIO& GetPicture() { return m_picture; }
  const TPoint& GetPosition() const { return m_position; }

 private:
  static void OnAttached(TItem& item, const AnimationAttachedEvent& event);
  static void OnReleased(TItem& item, const AnimationReleasedEvent& event);
  void ApplyTransform();
  void ForgetAnimation();

  TPoint m_position;
  TPictureIO m_picture;
  TGAnimation* m_animation = nullptr;
};
