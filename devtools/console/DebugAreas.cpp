/*
 * Draws up to three debug layers over the game picture, each behind its own global switch. The
 * interaction layer walks the entity registry and places each polygon itself, with the entity's
 * transform and its owner's position. The way system and action area layers instead shift the
 * canvas projection by the scroll and then pass scene coordinates straight to it. Between frames
 * the class keeps only the start of the walk marker's blink. A layer whose storage or scene is
 * absent draws nothing.
 */
#include "devtools/console/DebugAreas.h"

#include <vector>

#include "base/Clock.h"
#include "data/PolygonGeometry.h"
#include "data/schema/SchemaIds.h"
#include "devtools/console/ConsoleDrawing.h"
#include "devtools/console/ConsoleGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityComponents.h"
#include "entity/EntitySetters.h"
#include "entity/TEntityRegistry.h"
#include "game/InputRouter.h"
#include "graphicslib/Matrix.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/ActionAreas.h"
#include "scene/SceneView.h"
#include "scene/TGScene.h"
#include "world/WorldPointer.h"

bool g_displayInteractionArea = false;
bool g_displayWaySystem = false;
bool g_displayActionArea = false;

namespace {

// The colours hold blue, green and red from the high byte to the low, so yellow, which is red plus
// green, is 0x00FFFF.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint64_t kBlinkPeriodMs = 600;
constexpr uint64_t kBlinkShownMs = 300;
constexpr int kCrossHalf = 6;

// The third component of 1 lets the matrix's translation take effect. Results are cut toward zero:
// 12.9 becomes 12 and -0.5 becomes 0.
TPoint Map(const TMatrix3& matrix, const TPoint& point) {
  const float in[3] = {float(point.x), float(point.y), 1.0f};
  float out[3];
  matrix.TransformVector(in, out);
  return TPoint(int(out[0]), int(out[1]));
}

// The modulo joins the last corner to the first: with four corners the last line runs from 3 to 0.
// An empty polygon draws nothing.
void DrawClosed(TConsoleCanvas& canvas, const std::vector<TPoint>& polygon, uint32_t colour) {
  for (size_t i = 0; i < polygon.size(); ++i) {
    canvas.DrawLine(polygon[i], polygon[(i + 1) % polygon.size()], colour, 1.0f);
  }
}

// The scene's shapes are given in scene coordinates.
void ShiftIntoScene(TConsoleCanvas& canvas) {
  const TSceneView view = GetCurrentSceneView();
  // The scroll is negated because a view scrolled right moves the picture left: at scrollX 100,
  // scene x 150 belongs at x 50.
  canvas.ShiftProjection(-view.scrollX, -view.scrollY);
}

}  // namespace

void TDebugAreas::Draw() {
  // The interaction areas come first, before the other two layers shift the projection.
  if (g_displayInteractionArea) DrawInteractionAreas();
  if (g_displayWaySystem) DrawWaySystem();
  if (g_displayActionArea) DrawActionAreas();
}

void TDebugAreas::DrawInteractionAreas() {
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<EInteractionArea>* areas = registry.FindStorage<EInteractionArea>();
  if (areas == nullptr) return;
  TConsoleCanvas& canvas = GetConsoleCanvas();
  TWorldPointer* input = GetWorldPointer();
  const TPoint mouse = input != nullptr ? input->GetCursorGamePosition() : TPoint();
  const std::vector<uint32_t> entities = areas->Entities();
  for (const uint32_t entity : entities) {
    // The EParent check also covers the Get further down, which makes no test of its own.
    if (!registry.Has<EActive>(entity) || !registry.Has<EParent>(entity)) continue;
    const EInteractionArea& area = areas->Get(entity);
    // An entity that was never placed has no transform to map its area by.
    const RTransform* transform = registry.TryGet<RTransform>(entity);
    if (transform == nullptr || area.polygons == nullptr) continue;
    TPoint offset;
    const int32_t parent = registry.Get<EParent>(entity).parent;
    // A negative parent means no owner, and the offset keeps its default. The same holds for a
    // parent without a TGInterface or with a null one; only an owner that is present but inactive
    // hides the area.
    if (parent >= 0) {
      if (TGInterface** owner = registry.TryGet<TGInterface*>(uint32_t(parent)); owner != nullptr && *owner != nullptr) {
        if (!(*owner)->IsActive()) continue;
        offset = (*owner)->GetPosition();
      }
    }
    const TPolygonList& polygons = *area.polygons;
    for (size_t i = 0; i < polygons.Size(); ++i) {
      std::vector<TPoint> mapped;
      mapped.reserve(polygons[i].size());
      for (const TPoint& point : polygons[i]) {
        const TPoint p = Map(transform->matrix, point);
        mapped.emplace_back(p.x + offset.x, p.y + offset.y);
      }
      canvas.DrawPolygonOutline(mapped);
    }
    // Undoes the polygon mapping in reverse order: the offset comes off first, then the inverse
    // transform. With an offset of (100, 50) and the mouse at (130, 70), the inverse receives (30,
    // 20).
    const TPoint test = Map(transform->inverse, TPoint(mouse.x - offset.x, mouse.y - offset.y));
    const TRect& bounds = area.bounds;
    const TPoint a = Map(transform->matrix, TPoint(bounds.x, bounds.y));
    const TPoint b = Map(transform->matrix, TPoint(bounds.x + bounds.width - 1, bounds.y + bounds.height - 1));
    const bool inBounds = bounds.Contains(test);
    canvas.DrawRect(TRect(a.x, a.y, b.x - a.x, b.y - a.y), inBounds ? kYellow : kRed, 1.0f);
    // The polygons are tested in the area's own coordinates, and only once the bounds contain the
    // point. A yellow box without a label therefore means the mouse is in the bounds but outside
    // the polygons.
    if (inBounds && PointInPolygonList(test, polygons)) {
      WString name;
      if (TCorvantineObject* object = GetEntityObject(entity)) name = TCorObjRef(object).GetName();
      canvas.DrawText(FormatWString(u"%d %s", int(entity), name), TPoint(bounds.x, bounds.y), 1.0f);
    }
  }
}

void TDebugAreas::DrawWaySystem() {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  ShiftIntoScene(canvas);
  TGScene* scene = ConsoleRuntimeScene();
  if (scene == nullptr) return;
  const std::vector<TGCharacter*> characters = scene->GetCharacters();
  // The first character's way system supplies the triangles and border for the whole layer.
  // Without that character nothing here is drawn, not even the walk marker.
  if (characters.empty() || characters.front() == nullptr) return;
  TGWaySystem& way = characters.front()->GetWaySystem();
  TWorldPointer* input = GetWorldPointer();
  const TPoint cursor = input != nullptr ? input->GetLastHoverPosition() : TPoint();
  const TPointD cursorD{double(cursor.x), double(cursor.y)};
  for (WayTriangle& triangle : way.GetTriangles()) {
    if (triangle.p0 == nullptr || triangle.p1 == nullptr || triangle.p2 == nullptr) continue;
    const TPoint p0(int(triangle.p0->x), int(triangle.p0->y));
    const TPoint p1(int(triangle.p1->x), int(triangle.p1->y));
    const TPoint p2(int(triangle.p2->x), int(triangle.p2->y));
    // Containment uses the triangle itself, not the whole-number corners drawn here, so the fill
    // can change slightly off the visible edge.
    canvas.FillTriangle(p0, p1, p2, TriangleContainsPoint(triangle, cursorD) ? kGreen : kRed, 0.1f);
    canvas.DrawLine(p0, p1, kRed, 0.4f);
    canvas.DrawLine(p1, p2, kRed, 0.4f);
    canvas.DrawLine(p2, p0, kRed, 0.4f);
  }
  const TPolygonList& border = way.GetBorder();
  for (size_t i = 0; i < border.Size(); ++i) DrawClosed(canvas, border[i], kGreen);

  const TPoint marker = g_walkTargetMarker;
  // An x of -1 means there is no marker; y is not consulted.
  if (marker.x != -1) {
    const uint64_t now = FrameMs();
    // The start is set once and never reset, so a later marker joins the blink at whatever phase
    // it has reached.
    if (!m_blinkStarted) {
      m_blinkStarted = true;
      m_blinkStartMs = now;
    }
    // 400 ms after the start the cross is hidden; at 700 ms the remainder is 100 and it shows
    // again.
    if ((now - m_blinkStartMs) % kBlinkPeriodMs < kBlinkShownMs) {
      // The black cross goes first, one pixel lower, so that the white one lies on top and keeps a
      // dark edge.
      for (const auto& [dy, colour] : {std::pair{1, kBlack}, std::pair{0, kWhite}}) {
        const int y = marker.y + dy;
        canvas.DrawLine(TPoint(marker.x - kCrossHalf, y - kCrossHalf), TPoint(marker.x + kCrossHalf, y + kCrossHalf),
                        colour, 1.0f);
        canvas.DrawLine(TPoint(marker.x + kCrossHalf, y - kCrossHalf), TPoint(marker.x - kCrossHalf, y + kCrossHalf),
                        colour, 1.0f);
      }
    }
  }

  constexpr int h = kDebugMarkerHalfSize;
  for (TGCharacter* character : characters) {
    if (character == nullptr) continue;
    const TPoint position = character->GetPosition();
    const TPoint destination = character->GetPoint(SchemaId::CharacterDestination);
    canvas.DrawRect(TRect(position.x - h, position.y - h, 2 * h, 2 * h), kCyan, 1.0f);
    canvas.DrawRect(TRect(destination.x - h, destination.y - h, 2 * h, 2 * h), kYellow, 1.0f);
    canvas.DrawText(FormatWString(u"%d", position.y), TPoint(position.x + 10, position.y + 10), 1.0f);
    const TGWaySystem& path = character->GetWaySystem();
    const std::vector<TPoint>& points = path.GetPath();
    const int next = path.GetPathIndex();
    // An index outside the path means no route is left to draw; the squares and the label are
    // already on the canvas.
    if (next < 0 || size_t(next) >= points.size()) continue;
    // The route starts at the character, not at the last point passed. With four points and index
    // 2 it runs from the position through points 2 and 3 to the destination.
    TPoint from = position;
    for (size_t i = size_t(next); i < points.size(); ++i) {
      canvas.DrawLine(from, points[i], kBlue, 1.0f);
      from = points[i];
    }
    canvas.DrawLine(from, destination, kBlue, 1.0f);
  }
}

void TDebugAreas::DrawActionAreas() {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  ShiftIntoScene(canvas);
  TGScene* scene = ConsoleRuntimeScene();
  if (scene == nullptr) return;
  // The areas are looked up by the scene's data object; a scene without a list draws nothing.
  const TActionAreaList* areas = GetSceneActionAreas(scene->GetDataObject());
  if (areas == nullptr) return;
  for (const std::unique_ptr<TActionArea>& area : *areas) {
    const TPolygonList& polygons = area->GetPolygons();
    for (size_t i = 0; i < polygons.Size(); ++i) DrawClosed(canvas, polygons[i], kGreen);
  }
}
