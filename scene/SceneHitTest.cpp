// The scene hit test: the scene's direct children that are active,
// interactable and transformed, tested by their interaction polygons and by
// the picture of the animation they show, as the active command allows; the
// hit with the highest sort key wins (strictly higher: with equal keys the
// entity met first in the walk).

#include <cmath>

#include "animation/TModel3D.h"
#include "base/NumberCast.h"
#include "data/PolygonGeometry.h"
#include "runtime/TGAnimation.h"
#include "scene/CommandState.h"
#include "scene/TGScene.h"
#include "world/WorldCommands.h"

namespace {

// Every key above this loses to nothing: an entity at or below it is never
// returned.
constexpr float kNoHitKey = -10000.0f;

bool HitsPicture(TEntityRegistry& registry, uint32_t entity, const TPoint& local) {
  const TRect rect = GetEntityAnimationRect(entity);
  const RAnimation* shown = registry.TryGet<RAnimation>(entity);
  // An animation that shows nothing (no picture, size 0) has a rectangle
  // of 0 x 0, which Contains would take at its corner.
  if (!rect.HasArea() || !rect.Contains(local) || !shown || !shown->animation) return false;
  const TGAnimation& animation = *shown->animation;
  const TPictureIO* picture = animation.GetFramePicture();
  const TModel3D* model = animation.GetModel();
  if (!picture || (picture->IsEmpty() && !model)) return true;
  if (model) return model->HitTest(local, rect);
  // The mask covers the picture at its own size; the frame shows it scaled
  // by AnimationSize (a size of 0 saturates).
  const float size = animation.GetSize() / 100.0f;
  const TPoint offset(SaturatingFloatToInt(static_cast<float>(local.x - rect.x) / size),
                      SaturatingFloatToInt(static_cast<float>(local.y - rect.y) / size));
  return !picture->IsTransparentAt(offset);
}

}  // namespace

uint32_t TGScene::FindEntityAt(const TPoint& point) const {
  TInteractionFilter filter;
  if (TCommandState* state = GetWorldCommands() ? GetWorldCommands()->GetCommandState() : nullptr) {
    GetInteractionFilter(*state, filter);
  } else {
    filter.testAreas = true;
  }
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<EParent>* parents = registry.FindStorage<EParent>();
  TStorage<EActive>* active = registry.FindStorage<EActive>();
  TStorage<EInteractable>* interactable = registry.FindStorage<EInteractable>();
  TStorage<RTransform>* transforms = registry.FindStorage<RTransform>();
  if (!parents || !active || !interactable || !transforms) return kNoEntity;
  const int32_t sceneEntity = static_cast<int32_t>(m_entity);
  const float in[3] = {static_cast<float>(point.x), static_cast<float>(point.y), 1.0f};
  float best = kNoHitKey;
  uint32_t result = kNoEntity;
  for (size_t i = parents->Size(); i-- > 0;) {
    const uint32_t entity = parents->Entities()[i];
    const EParent& parent = parents->Get(entity);
    if (parent.parent != sceneEntity || !active->Contains(entity) || !interactable->Contains(entity) ||
        !transforms->Contains(entity)) {
      continue;
    }
    // Cheap test first: only a key above the best can change the result.
    if (!(parent.sortKey > best)) continue;
    float out[3];
    transforms->Get(entity).inverse.TransformVector(in, out);
    // A singular matrix gives no point at all: such an entity is hit nowhere.
    if (!std::isfinite(out[0]) || !std::isfinite(out[1])) continue;
    const TPoint local(SaturatingFloatToInt(out[0]), SaturatingFloatToInt(out[1]));
    bool hit = false;
    if (filter.testAreas) {
      if (const EInteractionArea* area = registry.TryGet<EInteractionArea>(entity)) {
        hit = area->polygons && area->bounds.Contains(local) && PointInPolygonList(local, *area->polygons);
      }
    }
    if (!hit && filter.testPictures && entity != filter.skipEntity && registry.Has<EInteractWithAnimation>(entity)) {
      hit = HitsPicture(registry, entity, local);
    }
    if (hit) {
      best = parent.sortKey;
      result = entity;
    }
  }
  return result;
}
