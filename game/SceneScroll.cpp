// The game control's scene scrolling: following the scroll character or
// travelling to a point scripts asked for (eased), pushing the view while
// the cursor rests at the screen's edges, and setting the scroll directly.
// Every step keeps the view inside the scene's scroll area and writes
// GameScrollPosition truncated toward zero.

#include <algorithm>
#include <cmath>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGCharacter.h"
#include "scene/TGScene.h"

namespace F = SchemaId;

namespace {

// The weight a new push gets on each call of UpdateEdgeScroll: with smoothing on, the velocity
// runs 0.1, 0.19, 0.271 toward 1. It counts calls, not milliseconds.
constexpr float kEdgeSmoothing = 0.1f;
// The velocities of edge scrolling, which persist between frames.
double g_edgeVelocityX = 0.0;
double g_edgeVelocityY = 0.0;

// Null for a missing scene as well as for one without the component, so a caller that has tested
// the result may also use its scene pointer.
RSceneScroll* SceneScroll(TGScene* scene) {
  return scene != nullptr ? GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity()) : nullptr;
}

// Inside the scroll area; the lower bound wins when the area is too small.
void ClampToArea(RSceneScroll& s) {
  const TRect& a = s.scrollArea;
  // With an area at 0 of width 1000 and a view of 800, scrollX stays within 0 to 200. At width 600
  // the upper bound is -200, and the outer max gives 0.
  s.scrollX = std::max(float(a.x), std::min(s.scrollX, float(a.x) + float(a.width) - float(s.viewWidth)));
  s.scrollY = std::max(float(a.y), std::min(s.scrollY, float(a.y) + float(a.height) - float(s.viewHeight)));
}

// Bounds a travel target by the scene's size, not by its scroll area; the position reached still
// goes through ClampToArea.
TPointF ClampToScene(const RSceneScroll& s, TPointF p) {
  p.x = std::max(0.0f, std::min(p.x, float(s.sceneWidth) - float(s.viewWidth)));
  p.y = std::max(0.0f, std::min(p.y, float(s.sceneHeight) - float(s.viewHeight)));
  return p;
}

// The component keeps the fraction, so steps below one unit add up: 10.4 and 10.8 are both written
// as 10, then 11.2 as 11.
void WriteScrollPosition(TCorObjRef game, const RSceneScroll& s) {
  game.SetPoint(F::GameScrollPosition, TPoint(int(s.scrollX), int(s.scrollY)), kSetQuiet);
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// Picks a target, turns it into a unit direction and moves one step along it. A point asked for by
// a script wins over following the character. m_cursorInEdgeZone and m_smoothScrolling are the
// values UpdateEdgeScroll left behind.
void TGameControl::UpdateSceneScroll(int elapsedMs) {
  if (m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  TGScene* scene = GetCurrentScene();
  RSceneScroll* s = SceneScroll(scene);
  if (s == nullptr || scene->IsMenu() || m_scrollCharacter == nullptr || m_sceneControl.IsChanging() ||
      m_moviePlaying) {
    return;
  }
  const bool scrollTo = game.GetBool(F::GameScrollTo);
  // A cursor in the edge zone suspends following, so the two don't pull against each other; a
  // script's travel goes on regardless.
  const bool following = !m_cursorInEdgeZone && m_currentCharacter != nullptr &&
                         m_currentCharacter->GetLink(F::CharacterScene).Equals(scene->GetDataObject());
  if (!scrollTo && !following) return;
  const float cx = s->scrollX;
  const float cy = s->scrollY;
  TRect rect = GetEntityAnimationRect(m_scrollCharacter->GetEntity());
  // Without an animation rectangle the character counts as a point at its position.
  if (rect.width == 0 && rect.height == 0) {
    const TPoint at = m_scrollCharacter->GetPosition();
    rect = TRect(at.x, at.y, 0, 0);
  }
  // Distance per second, because t below is in seconds: an m_scrollSpeed of 0.5 gives 480.
  const float speed = m_scrollSpeed * 16.0f * 60.0f;
  if (scrollTo) {
    const TPoint to = game.GetPoint(F::GameScrollToPoint);
    m_scrollTarget = TPointF{float(to.x), float(to.y)};
  } else if (game.GetBool(F::GameScrollCenterCharacter)) {
    // The view's corner that centres the character: x 900, width 100 and a view of 800 give 900 +
    // 50 - 400 = 550, cut to 400 in a scene 1200 wide.
    int tx = rect.x + rect.width / 2 - s->viewWidth / 2;
    int ty = rect.y + rect.height / 2 - s->viewHeight / 2;
    tx = std::max(0, std::min(tx, s->sceneWidth - s->viewWidth));
    ty = std::max(0, std::min(ty, s->sceneHeight - s->viewHeight));
    const float hd = float(game.GetInt(F::GameHorizontalScrollDistance));
    const float vd = float(game.GetInt(F::GameVerticalScrollDistance));
    const float right = float(rect.x + rect.width - 1);
    const float bottom = float(rect.y + rect.height - 1);
    // The target moves only when the character comes closer to a view edge than the set distance.
    // With a view of 800 at 0 and a distance of 100, a right side at 750 does it (850 > 800).
    // Otherwise the earlier target stays, and a travel under way continues to it.
    if (right + hd - cx > float(s->viewWidth) || float(rect.x) - hd - cx < 0 ||
        bottom + vd - cy > float(s->viewHeight) || float(rect.y) - vd - cy < 0) {
      m_scrollTarget = TPointF{float(tx), float(ty)};
    }
  } else {
    return;
  }
  m_scrollTarget = ClampToScene(*s, m_scrollTarget);
  // Ends a script's travel: the request is cleared and edge scrolling goes back to what the
  // scene's data says.
  auto arrive = [&] {
    game.SetBool(F::GameScrollTo, false, kSetQuiet);
    s->scrollOnEdges = scene->GetBool(F::SceneScrollOnEdges);
  };
  if (scrollTo) {
    // Scripts read back the point that can be reached, not the one they asked for.
    game.SetPoint(F::GameScrollToPoint, TPoint(int(m_scrollTarget.x), int(m_scrollTarget.y)), kSetIfChanged);
    if (m_scrollTarget.x == cx && m_scrollTarget.y == cy) arrive();
  }
  // The exact comparison works because arrival below assigns the target itself instead of adding a
  // step. It also keeps a zero distance out of the divisions in the other branch.
  if (m_scrollTarget.x == cx && m_scrollTarget.y == cy) {
    m_scrollElapsed = 0.0f;
    m_scrollDirection = TPointF{};
  } else {
    // The direction is either a unit vector or zero, and zero means no travel is under way, so the
    // easing starts anew. A target that moves during a travel keeps the elapsed time.
    float elapsed = Length(m_scrollDirection.x, m_scrollDirection.y) < 0.1f ? 0.0f : m_scrollElapsed;
    const float dx = m_scrollTarget.x - cx;
    const float dy = m_scrollTarget.y - cy;
    const float distance = Length(dx, dy);
    m_scrollDirection = TPointF{dx / distance, dy / distance};
    float t = float(elapsedMs) / 1000.0f;
    elapsed += t;
    m_scrollElapsed = elapsed;
    if (m_smoothScrolling) {
      // Speeds up over the first second: after 0.25 s the factor is 0.5.
      float f = elapsed <= 1.0f ? std::sqrt(elapsed) : 1.0f;
      const float perSecond = Length(speed * m_scrollDirection.x, speed * m_scrollDirection.y);
      // Slows down once less than a second of travel is left: at 480 per second with 120 to go the
      // factor is at most 0.5. The smaller factor wins.
      if (perSecond >= distance && perSecond > 0.0f) f = std::min(f, std::sqrt(distance / perSecond));
      t *= f;
    }
    const float stepX = speed * m_scrollDirection.x * t;
    const float stepY = speed * m_scrollDirection.y * t;
    // A step that would reach or pass the target lands exactly on it.
    if (Length(stepX, stepY) >= distance) {
      if (game.GetBool(F::GameScrollTo)) arrive();
      s->scrollX = m_scrollTarget.x;
      s->scrollY = m_scrollTarget.y;
      m_scrollElapsed = 0.0f;
      m_scrollDirection = TPointF{};
    } else {
      s->scrollX = cx + stepX;
      s->scrollY = cy + stepY;
    }
  }
  ClampToArea(*s);
  WriteScrollPosition(game, *s);
}

void TGameControl::UpdateEdgeScroll(int elapsedMs) {
  if (m_quitRequested || m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  m_smoothScrolling = game.GetBool(F::GameSmoothScrolling);
  // Cleared before the early returns below, so following isn't held up by an old value when there
  // is no scroll component or edge scrolling is off.
  m_cursorInEdgeZone = false;
  RSceneScroll* s = SceneScroll(m_sceneControlView != nullptr ? m_sceneControlView->GetCurrentScene()
                                                              : GetCurrentScene());
  if (s == nullptr) return;
  const TPoint size = GetGameSize();
  if (s->scrollOnEdges) {
    const int hd = game.GetInt(F::GameCursorHorizontalScrollDistance);
    const int vd = game.GetInt(F::GameCursorVerticalScrollDistance);
    const TPoint p = m_cursorPosition;
    // The bounds are inclusive: at width 800 and distance 20 the zone is x <= 20 or x >= 780.
    if (p.x <= hd || p.x >= size.x - hd || p.y <= vd || p.y >= size.y - vd) m_cursorInEdgeZone = true;
    const double step = double(elapsedMs) * m_scrollSpeed;
    const double k = kEdgeSmoothing;
    // Velocity is a share of the full step, from -1 to 1. Without smoothing it jumps to 1, -1 or
    // 0; with it the view glides on after the push ends, at 0.9, 0.81 and so on.
    auto push = [&](bool forward, bool back, double& velocity, float& scroll) {
      if (forward) {
        velocity = m_smoothScrolling ? (1 - k) * velocity + k : 1.0;
        scroll = float(scroll + step * velocity);
      } else if (back) {
        velocity = m_smoothScrolling ? (1 - k) * velocity - k : -1.0;
        scroll = float(scroll + step * velocity);
      } else {
        velocity = m_smoothScrolling ? (1 - k) * velocity : 0.0;
        if (std::fabs(velocity) > 0) scroll = float(scroll + step * velocity);
      }
      velocity = float(velocity);
    };
    // Pushing right needs scene left beyond the view: with a scene of 1200 and a game width of 800
    // it stops once scrollX reaches 400.
    push(p.x >= size.x - hd && s->sceneWidth > size.x + int(s->scrollX), p.x <= hd && s->scrollX > 0,
         g_edgeVelocityX, s->scrollX);
    push(p.y >= size.y - vd && s->sceneHeight > size.y + int(s->scrollY), p.y <= vd && s->scrollY > 0,
         g_edgeVelocityY, s->scrollY);
  }
  ClampToArea(*s);
  WriteScrollPosition(game, *s);
}

// Makes the present position the target, so a pending follow stops until the character next nears
// a view edge. It acts only for the game's scroll character, with centring on, in the current
// scene.
void TGameControl::ResetScrollFollow(const TCorObjRef& character) {
  if (m_gameRegistry == nullptr || m_scrollCharacter == nullptr) return;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  TGScene* scene = GetCurrentScene();
  RSceneScroll* s = SceneScroll(scene);
  if (s == nullptr || scene->IsMenu()) return;
  if (!game.GetLink(F::GameScrollCharacter).Equals(character) || !game.GetBool(F::GameScrollCenterCharacter)) return;
  if (!m_scrollCharacter->GetLink(F::CharacterScene).Equals(scene->GetDataObject())) return;
  m_scrollTarget = ClampToScene(*s, TPointF{s->scrollX, s->scrollY});
  m_scrollElapsed = 0.0f;
  m_scrollDirection = TPointF{};
}

// Jumps without easing. The request flag is cleared last, even without a scene, so
// UpdateSceneScroll doesn't travel to the same point afterwards.
void TGameControl::ScrollToPointNow() {
  if (m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (RSceneScroll* s = SceneScroll(GetCurrentScene())) {
    const TPoint to = game.GetPoint(F::GameScrollToPoint);
    s->scrollX = float(to.x);
    s->scrollY = float(to.y);
    ClampToArea(*s);
    WriteScrollPosition(game, *s);
  }
  if (game.GetBool(F::GameScrollCenterCharacter)) ScrollToCurrentCharacter();
  game.SetBool(F::GameScrollTo, false, kSetQuiet);
}
