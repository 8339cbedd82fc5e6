// The scene scroll: following the scroll character or travelling to a point
// scripts asked for (eased), pushing the view while the cursor rests at the
// screen's edges, centring it on a character, and setting the scroll
// directly.
// Every step keeps the view inside the scene's scroll area and writes
// GameScrollPosition truncated toward zero.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/NumberCast.h"
#include "base/Seams.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

// The share by which the edge velocity nears its goal per call, not per millisecond: from rest it
// goes 0.1, 0.19, 0.271 and so on towards 1.
constexpr float kEdgeSmoothing = 0.1f;

// Null for a missing scene as well as for a scene without the component, so callers need only one
// test.
RSceneScroll* SceneScroll(TGScene* scene) {
  return scene != nullptr ? GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity()) : nullptr;
}

// Inside the scroll area; the lower bound wins when the area is too small.
void ClampToArea(RSceneScroll& s) {
  // With an area from 0 of width 1920 and a view of 1280, scrollX stays within 0 to 640. With a
  // width of 1000 the upper bound is -280 and the result is 0.
  const TRect& a = s.scrollArea;
  s.scrollX = std::max(float(a.x), std::min(s.scrollX, float(a.x) + float(a.width) - float(s.viewWidth)));
  s.scrollY = std::max(float(a.y), std::min(s.scrollY, float(a.y) + float(a.height) - float(s.viewHeight)));
}

// Bounds a target by the whole scene, from 0, while ClampToArea bounds the view itself by the
// scroll area.
TPointF ClampToScene(const RSceneScroll& s, TPointF p) {
  p.x = std::max(0.0f, std::min(p.x, float(s.sceneWidth) - float(s.viewWidth)));
  p.y = std::max(0.0f, std::min(p.y, float(s.sceneHeight) - float(s.viewHeight)));
  return p;
}

// A script sets the scroll position to any number (setScrollPosition), and
// the frame update brings it into the scene only later: until then whole
// pixels saturate at the int range's ends, NaN gives 0.
TPoint ScrollPoint(float x, float y) { return TPoint(SaturatingFloatToInt(x), SaturatingFloatToInt(y)); }

// Only the property loses the fraction. The component keeps it, so steps smaller than a pixel
// still add up over the frames.
void WriteScrollPosition(TCorObjRef game, const RSceneScroll& s) {
  game.SetPoint(F::GameScrollPosition, ScrollPoint(s.scrollX, s.scrollY), kSetQuiet);
}

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

// Moves the view one step towards m_scrollTarget, which comes from the scripted point or the
// scroll character. It relies on m_cursorInEdgeZone and m_smoothScrolling as UpdateEdgeScroll last
// left them.
void TSceneScroll::UpdateSceneScroll(int elapsedMs) {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr) return;
  TCorObjRef game = registry->GetGameObjectRef();
  TGScene* scene = m_scenes.GetCurrentScene();
  RSceneScroll* s = SceneScroll(scene);
  // The test of s comes first because it also covers a null scene, which IsMenu could not be
  // called on.
  if (s == nullptr || scene->IsMenu() || m_scrollCharacter == nullptr || m_scenes.GetSceneControl()->IsChanging() ||
      m_movie.IsMoviePlaying()) {
    return;
  }
  const bool scrollTo = game.GetBool(F::GameScrollTo);
  TGCharacter* current = m_scenes.GetCurrentCharacter();
  // A cursor in the edge zone suspends following, so the two do not pull against each other. A
  // scripted scroll goes on regardless.
  const bool following = !m_cursorInEdgeZone && current != nullptr &&
                         current->GetLink(F::CharacterScene).Equals(scene->GetDataObject());
  if (!scrollTo && !following) return;
  const float cx = s->scrollX;
  const float cy = s->scrollY;
  TRect rect = GetEntityAnimationRect(m_scrollCharacter->GetEntity());
  // Without a picture the character counts as a point at its position.
  if (rect.width == 0 && rect.height == 0) {
    const TPoint at = m_scrollCharacter->GetPosition();
    rect = TRect(at.x, at.y, 0, 0);
  }
  // Pixels per second, as t below is in seconds: a scroll speed of 0.5 gives 480.
  const float speed = m_scrollSpeed * 16.0f * 60.0f;
  if (scrollTo) {
    const TPoint to = game.GetPoint(F::GameScrollToPoint);
    m_scrollTarget = TPointF{float(to.x), float(to.y)};
  } else if (game.GetBool(F::GameScrollCenterCharacter)) {
    int tx = rect.x + rect.width / 2 - s->viewWidth / 2;
    int ty = rect.y + rect.height / 2 - s->viewHeight / 2;
    tx = std::max(0, std::min(tx, s->sceneWidth - s->viewWidth));
    ty = std::max(0, std::min(ty, s->sceneHeight - s->viewHeight));
    const float hd = float(game.GetInt(F::GameHorizontalScrollDistance));
    const float vd = float(game.GetInt(F::GameVerticalScrollDistance));
    const float right = float(rect.x + rect.width - 1);
    const float bottom = float(rect.y + rect.height - 1);
    // The target changes only when the character plus its margin leaves the view; otherwise the
    // last target stays and a movement under way runs on. With cx 0, a view 1280 wide, a margin of
    // 200 and a right edge at 1100, 1300 exceeds 1280 and the view is centred anew.
    if (right + hd - cx > float(s->viewWidth) || float(rect.x) - hd - cx < 0 ||
        bottom + vd - cy > float(s->viewHeight) || float(rect.y) - vd - cy < 0) {
      m_scrollTarget = TPointF{float(tx), float(ty)};
    }
  } else {
    return;
  }
  m_scrollTarget = ClampToScene(*s, m_scrollTarget);
  // Ends the scripted scroll and takes edge scrolling back from the scene's own property.
  auto arrive = [&] {
    game.SetBool(F::GameScrollTo, false, kSetQuiet);
    s->scrollOnEdges = scene->GetBool(F::SceneScrollOnEdges);
  };
  if (scrollTo) {
    // Stores the clamped point, which is also what the next frame reads as its target.
    game.SetPoint(F::GameScrollToPoint, ScrollPoint(m_scrollTarget.x, m_scrollTarget.y), kSetIfChanged);
    if (m_scrollTarget.x == cx && m_scrollTarget.y == cy) arrive();
  }
  // The exact comparison works because arriving assigns the target itself. It also keeps a
  // distance of 0 away from the division below.
  if (m_scrollTarget.x == cx && m_scrollTarget.y == cy) {
    m_scrollElapsed = 0.0f;
    m_scrollDirection = TPointF{};
  } else {
    // The direction is either zero or of length 1, so a short one means that a new movement begins
    // and its ramp starts from 0.
    float elapsed = Length(m_scrollDirection.x, m_scrollDirection.y) < 0.1f ? 0.0f : m_scrollElapsed;
    const float dx = m_scrollTarget.x - cx;
    const float dy = m_scrollTarget.y - cy;
    const float distance = Length(dx, dy);
    m_scrollDirection = TPointF{dx / distance, dy / distance};
    float t = float(elapsedMs) / 1000.0f;
    elapsed += t;
    m_scrollElapsed = elapsed;
    if (m_smoothScrolling) {
      // Starting: the factor grows with the root of the elapsed seconds, 0.5 after 0.25 s and 1
      // from one second on.
      float f = elapsed <= 1.0f ? std::sqrt(elapsed) : 1.0f;
      const float perSecond = Length(speed * m_scrollDirection.x, speed * m_scrollDirection.y);
      // Braking: once less than a second's travel is left, the root of the remaining share limits
      // the factor. At 480 pixels per second with 120 left it is 0.5.
      if (perSecond >= distance && perSecond > 0.0f) f = std::min(f, std::sqrt(distance / perSecond));
      t *= f;
    }
    const float stepX = speed * m_scrollDirection.x * t;
    const float stepY = speed * m_scrollDirection.y * t;
    // A step that would reach or pass the target lands exactly on it, so the view does not swing
    // around it.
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

// Pushes the view while the cursor is near an edge. The smooth switch and the edge zone flag are
// refreshed before the scene is looked up, so UpdateSceneScroll gets no stale flag when there is
// no scroll component.
void TSceneScroll::UpdateEdgeScroll(int elapsedMs) {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (m_state.IsQuitRequested() || registry == nullptr) return;
  TCorObjRef game = registry->GetGameObjectRef();
  m_smoothScrolling = game.GetBool(F::GameSmoothScrolling);
  m_cursorInEdgeZone = false;
  TSceneControl* view = m_scenes.GetSceneControlView();
  RSceneScroll* s = SceneScroll(view != nullptr ? view->GetCurrentScene() : m_scenes.GetCurrentScene());
  if (s == nullptr) return;
  const TPoint size = m_state.GetGameSize();
  if (s->scrollOnEdges) {
    const int hd = game.GetInt(F::GameCursorHorizontalScrollDistance);
    const int vd = game.GetInt(F::GameCursorVerticalScrollDistance);
    const TPoint p = m_pointer.GetCursorGamePosition();
    // The zone counts even where the view can move no further, so following pauses there too. With
    // a width of 1280 and a distance of 10, x up to 10 or from 1270 is inside.
    if (p.x <= hd || p.x >= size.x - hd || p.y <= vd || p.y >= size.y - vd) m_cursorInEdgeZone = true;
    const double step = double(elapsedMs) * m_scrollSpeed;
    const double k = kEdgeSmoothing;
    // Velocity runs from -1 to 1 and scales the step. With smoothing it keeps nine tenths per call
    // after the cursor leaves, so the view glides out; without it the view stops at once.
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
    // The sum is made in 64 bits because a scripted scroll position may saturate at the int limit.
    // In a scene of 1920 with a game width of 1280, a scroll of 639 still moves right and 640 does
    // not.
    push(p.x >= size.x - hd && s->sceneWidth > int64_t{size.x} + SaturatingFloatToInt(s->scrollX), p.x <= hd && s->scrollX > 0,
         m_edgeVelocityX, s->scrollX);
    push(p.y >= size.y - vd && s->sceneHeight > int64_t{size.y} + SaturatingFloatToInt(s->scrollY), p.y <= vd && s->scrollY > 0,
         m_edgeVelocityY, s->scrollY);
  }
  // Runs with edge scrolling off as well, and so brings a position set by SetScrollPosition back
  // into the area.
  ClampToArea(*s);
  WriteScrollPosition(game, *s);
}

// Makes the present view the target, which drops a movement under way. It acts only for the game's
// scroll character, with centring on and that character in the current scene.
void TSceneScroll::ResetScrollFollow(const TCorObjRef& character) {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr || m_scrollCharacter == nullptr) return;
  const TCorObjRef game = registry->GetGameObjectRef();
  TGScene* scene = m_scenes.GetCurrentScene();
  RSceneScroll* s = SceneScroll(scene);
  if (s == nullptr || scene->IsMenu()) return;
  if (!game.GetLink(F::GameScrollCharacter).Equals(character) || !game.GetBool(F::GameScrollCenterCharacter)) return;
  if (!m_scrollCharacter->GetLink(F::CharacterScene).Equals(scene->GetDataObject())) return;
  m_scrollTarget = ClampToScene(*s, TPointF{s->scrollX, s->scrollY});
  m_scrollElapsed = 0.0f;
  m_scrollDirection = TPointF{};
}

// Jumps without easing. With centring on, the current character is centred afterwards and so
// overrides the point. The request is cleared even if the scene has no scroll component.
void TSceneScroll::ScrollToPointNow() {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr) return;
  TCorObjRef game = registry->GetGameObjectRef();
  if (RSceneScroll* s = SceneScroll(m_scenes.GetCurrentScene())) {
    const TPoint to = game.GetPoint(F::GameScrollToPoint);
    s->scrollX = float(to.x);
    s->scrollY = float(to.y);
    ClampToArea(*s);
    WriteScrollPosition(game, *s);
  }
  if (game.GetBool(F::GameScrollCenterCharacter)) ScrollToCurrentCharacter();
  game.SetBool(F::GameScrollTo, false, kSetQuiet);
}

void TSceneScroll::ScrollToCurrentCharacter() { CentreViewOn(m_scenes.GetCurrentCharacter()); }

void TSceneScroll::ScrollToCharacter(const TCorObjRef& character) {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr || character.IsEmpty()) return;
  const TCorObjRef game = registry->GetGameObjectRef();
  if (!game.GetLink(F::GameScrollCharacter).Equals(character)) return;
  TGScene* scene = m_scenes.GetCurrentScene();
  if (scene == nullptr || scene->IsMenu()) return;
  // Without centring, the frame's follow brings the character into view.
  if (game.GetBool(F::GameScrollCenterCharacter)) CentreViewOn(m_scenes.FindCharacter(character));
}

// Places the view at once, without touching m_scrollTarget. The character must be in the current
// scene, or nothing changes.
void TSceneScroll::CentreViewOn(TGCharacter* character) {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr || character == nullptr) return;
  TGScene* scene = m_scenes.GetCurrentScene();
  if (scene == nullptr || !character->GetLink(F::CharacterScene).Equals(scene->GetDataObject())) return;
  RSceneScroll* scroll = SceneScroll(scene);
  if (scroll == nullptr) return;
  const TPoint position = character->GetPosition();
  // A position of (-1, -1) leaves the view where it is, but the scroll directions are still zeroed
  // and the position written.
  if (position != TPoint(-1, -1)) {
    const TRect& area = scroll->scrollArea;
    int x = position.x - (scroll->viewWidth >> 1);
    x = std::max(std::min(x, area.x + area.width - scroll->viewWidth), area.x);
    scroll->scrollX = float(x);
    const TRect rect = GetEntityAnimationRect(character->GetEntity());
    const bool hasRect = !(rect.x == 0 && rect.y == 0 && rect.width == 0 && rect.height == 0) && rect.height > 0;
    // The height is centred on the picture's middle if there is one: y 400 and height 200 in a
    // view of 720 give 140. The horizontal centre uses the position in both cases.
    int y = hasRect ? rect.y + rect.height / 2 - (scroll->viewHeight >> 1) : position.y - (scroll->viewHeight >> 1);
    y = std::max(std::min(y, area.y + area.height - scroll->viewHeight), area.y);
    scroll->scrollY = float(y);
  }
  TCorObjRef game = registry->GetGameObjectRef();
  game.SetInt(F::GameScrollDirectionHorizontal, 0, kSetQuiet);
  game.SetInt(F::GameScrollDirectionVertical, 0, kSetQuiet);
  game.SetPoint(F::GameScrollPosition, ScrollPoint(scroll->scrollX, scroll->scrollY), kSetQuiet);
}

// Takes the values unclamped and leaves GameScrollPosition to the next update. The target moves
// along, so that a former one does not pull the view back.
void TSceneScroll::SetScrollPosition(float x, float y) {
  m_scrollX = x;
  m_scrollY = y;
  m_scrollTarget = TPointF{x, y};
  TGScene* scene = m_scenes.GetCurrentScene();
  if (scene == nullptr || scene->GetEntity() == kNoEntity) return;
  if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity())) {
    scroll->scrollX = x;
    scroll->scrollY = y;
  }
}

// Keeps the target: if the view is not there yet, the next update that scrolls starts again with a
// fresh ramp.
void TSceneScroll::StopMotion() {
  m_scrollElapsed = 0.0f;
  m_scrollDirection = TPointF{};
}

// The one the game control installed.
namespace {
TSceneScroll* g_installedSceneScroll = nullptr;
const bool g_installedSceneScrollSeam =
    RegisterSeam("InstallSceneScroll", [] { return PointerSeamState(g_installedSceneScroll); });
}  // namespace

TSceneScroll* GetSceneScroll() { return g_installedSceneScroll; }
// Stores the pointer without owning it, so whoever installs an object has to replace it or pass
// null before destroying it. GetSceneScroll returns null until one is installed.
void InstallSceneScroll(TSceneScroll* scroll) { g_installedSceneScroll = scroll; }
