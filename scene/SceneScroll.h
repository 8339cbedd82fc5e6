// The game control's scene scrolling (TSceneScroll, reached through
// GetSceneScroll): following the scroll character or travelling to a point
// scripts asked for (eased), pushing the view while the cursor rests at the
// screen's edges, centring the view on a character, and setting the scroll
// directly.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TFullScreenMovie;
class TGCharacter;
class TWorldPointer;
class TWorldRegistry;
class TWorldScene;
class TWorldState;

class TSceneScroll {
 public:
  // The scroll of the game whose registry, scenes, state, pointer and
  // full-screen movie these are (not owned: the owner keeps them while the
  // scroll is used).
  TSceneScroll(TWorldRegistry& registry, TWorldScene& scenes, TWorldState& state, const TWorldPointer& pointer,
               const TFullScreenMovie& movie)
      : m_registry(registry), m_scenes(scenes), m_state(state), m_pointer(pointer), m_movie(movie) {}
  TSceneScroll(const TSceneScroll&) = delete;
  TSceneScroll& operator=(const TSceneScroll&) = delete;

  // The scroll steps of a frame: following the character or a scroll to a
  // point, and the scroll at the screen edges.
  void UpdateSceneScroll(int elapsedMs);
  void UpdateEdgeScroll(int elapsedMs);
  // The scroll follows the character again (or the current one for empty).
  void ResetScrollFollow(const TCorObjRef& character);
  // The scroll jumps to GameScrollToPoint.
  void ScrollToPointNow();
  // The current scene scrolls to the current character when it stands on it.
  void ScrollToCurrentCharacter();
  // The scene scrolls after the character when it is the scroll character.
  void ScrollToCharacter(const TCorObjRef& character);
  // The view centred on the character (the middle of its animation
  // vertically) when it stands on the current scene.
  void CentreViewOn(TGCharacter* character);
  // Writes the first two values of the current scene's RSceneScroll and
  // keeps the position here; the scroll motion's target becomes it too.
  void SetScrollPosition(float x, float y);
  // A scroll to a point begins (GameScrollToPoint changed): no motion is
  // under way.
  void StopMotion();
  // The motion's target (GameScrollPosition changed).
  void SetScrollTarget(const TPointF& target) { m_scrollTarget = target; }

  float GetScrollSpeed() const { return m_scrollSpeed; }
  // GameScrollSpeed, in pixels per millisecond.
  void SetScrollSpeed(float speed) { m_scrollSpeed = speed; }
  float GetScrollX() const { return m_scrollX; }
  float GetScrollY() const { return m_scrollY; }
  // The character the view follows (null for none).
  TGCharacter* GetScrollCharacter() const { return m_scrollCharacter; }
  void SetScrollCharacter(TGCharacter* character) { m_scrollCharacter = character; }
  // The scroll motion: the target the view moves to, the time and the
  // direction of the scroll under way.
  const TPointF& GetScrollTarget() const { return m_scrollTarget; }
  float GetScrollElapsed() const { return m_scrollElapsed; }
  const TPointF& GetScrollDirection() const { return m_scrollDirection; }

 private:
  TWorldRegistry& m_registry;
  TWorldScene& m_scenes;
  TWorldState& m_state;
  const TWorldPointer& m_pointer;
  const TFullScreenMovie& m_movie;
  float m_scrollSpeed = 0.0f;
  float m_scrollX = 0.0f;
  float m_scrollY = 0.0f;
  TGCharacter* m_scrollCharacter = nullptr;
  float m_scrollElapsed = 0.0f;
  bool m_smoothScrolling = false;
  // Holds the character following while the cursor rests at an edge; on
  // until the first edge-scroll step.
  bool m_cursorInEdgeZone = true;
  TPointF m_scrollDirection;
  TPointF m_scrollTarget;
  // The velocities of edge scrolling, which persist between frames.
  double m_edgeVelocityX = 0.0;
  double m_edgeVelocityY = 0.0;
};

// The game control's scene scroll; null while there is no game control.
TSceneScroll* GetSceneScroll();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallSceneScroll(TSceneScroll* scroll);
