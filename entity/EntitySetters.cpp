// Appearance and interaction setters of entities, and the read of their data
// object.

#include "entity/EntitySetters.h"

#include <algorithm>

#include "base/Log.h"
#include "data/TCorObjRef.h"
#include "entity/EntityComponents.h"
#include "render/TRenderer.h"

// Turns the numeric fields of a data object into components of one entity, all state living in the
// registry and none here. FollowAppearanceField is the entry for later changes: it compares the
// changed field id with the owner's field set and hands on to SetEntityAlpha or
// UpdateEntityTransform, or copies a scale into its two axis fields. ShowEntityOpacity applies the
// same opacity fields in one go. The setters for components that own memory create or remove the
// record with care, because emplacing over an existing record runs no callback.
TCorvantineObject* GetEntityObject(uint32_t entity) {
  TCorvantineObject** object = GetEntityRegistry().TryGet<TCorvantineObject*>(entity);
  return object ? *object : nullptr;
}

void SetEntityAlpha(uint32_t entity, int percent, int durationMs) {
  TEntityRegistry& registry = GetEntityRegistry();
  const float target = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  // An entity without a colour gets the default one, so a first fade on it starts from alpha 1.
  // The component is looked up again below, after the construct callback has run.
  if (!registry.Has<RColor>(entity)) registry.Emplace<RColor>(entity);
  if (durationMs <= 0) {
    // The fade record goes before the alpha is written, otherwise it would still describe a change
    // to the old target.
    registry.Remove<RToDestAlpha>(entity);
    if (RColor* colour = registry.TryGet<RColor>(entity)) colour->alpha = target;
    return;
  }
  const RColor* colour = registry.TryGet<RColor>(entity);
  // With alpha 0.5, percent 100 and 400 ms the record is {0.5, 1.0, 400, 0}. A restart in mid-fade
  // therefore continues from the opacity reached so far and takes the full new duration.
  const RToDestAlpha fade{colour ? colour->alpha : 1.0f, target, durationMs, 0};
  registry.Emplace<RToDestAlpha>(entity, fade);
}

void SetEntityInteractionPolygon(uint32_t entity, const TCorObjRef& owner, const std::vector<TPoint>& points) {
  if (points.empty()) return;
  TEntityRegistry& registry = GetEntityRegistry();
  registry.AddTag<EInteractable>(entity);
  // Allocated only when the area is absent: emplacing over an existing one would overwrite the
  // owned list pointer without the destroy callback and leak the list.
  if (!registry.Has<EInteractionArea>(entity)) registry.Emplace<EInteractionArea>(entity, {new TPolygonList(), TRect()});
  EInteractionArea* area = registry.TryGet<EInteractionArea>(entity);
  if (!area) return;
  if (!area->polygons) area->polygons = new TPolygonList();
  // A false result is only logged. The bounds are then still computed from what the split left in
  // the list.
  if (!SplitPolygonList(points, *area->polygons)) {
    LOG_WARN(u"Illegal polygon border for object '%s' (id: %d)", owner.GetName(3), owner.GetKey().objectId);
  }
  area->bounds = PolygonListBounds(*area->polygons);
}

namespace {
// A value that is not a number counts as different.
bool Differs(float value, float neutral) { return !(value == neutral); }
}  // namespace

// The rotation field alone decides whether the transform part runs, so a set that names it must
// name the centre and both scales too; only the offset is checked separately. The character set
// has just a shader field and goes straight to the shader part.
void UpdateEntityTransform(const TCorObjRef& owner, uint32_t entity, const TTransformFields& fields,
                           TShader* fallbackShader) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (fields.rotation != -1) {
    const float rotation = owner.GetFloat(fields.rotation);
    const TPoint centre = owner.GetPoint(fields.rotationCentre);
    const float scaleX = owner.GetFloat(fields.scaleX);
    const float scaleY = owner.GetFloat(fields.scaleY);
    const TPoint offset = fields.offset != -1 ? owner.GetPoint(fields.offset) : TPoint();
    // The rotation centre does not count: with no rotation, scale or offset, a centre by itself
    // leaves the entity without RTransforms.
    const bool transformed = offset.x != 0 || offset.y != 0 || Differs(rotation, 0) || Differs(scaleX, 1) ||
                             Differs(scaleY, 1);
    if (transformed) {
      registry.Emplace<RTransforms>(entity, {static_cast<float>(offset.x), static_cast<float>(offset.y), scaleX, scaleY,
                                             rotation, centre.x, centre.y});
    } else {
      registry.Remove<RTransforms>(entity);
    }
  }
  // An owner without a shader field is treated as set 0 and so takes the fallback branch.
  const int shaderSet = fields.shaderSet != -1 ? owner.GetInt(fields.shaderSet) : 0;
  if (shaderSet < 1) {
    if (fallbackShader) {
      registry.Emplace<TShader*>(entity, fallbackShader);
    } else {
      registry.Remove<TShader*>(entity);
    }
    return;
  }
  // Without a renderer the result is null as well, and the entity keeps the shader it has.
  TShader* shader = g_renderer ? g_renderer->GetValidGameShader(shaderSet) : nullptr;
  if (shader) registry.Emplace<TShader*>(entity, shader);
}

namespace {
float AlphaOf(int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f; }

// The two axis scales are in the list, so the writes made for the combined scale field end in the
// transform branch when they are reported. Unset ids are skipped and never match.
bool IsTransformField(const TAppearanceFields& fields, int fieldId) {
  const TTransformFields& t = fields.transform;
  for (int id : {t.offset, t.rotation, t.rotationCentre, t.shaderSet, fields.matrixId, t.scaleX, t.scaleY}) {
    if (id != -1 && id == fieldId) return true;
  }
  return false;
}
}  // namespace

void ShowEntityOpacity(const TCorObjRef& owner, uint32_t entity, const TAppearanceFields& fields) {
  // The alpha is set first because the fade below starts from it: visibility 20, destVisibility 80
  // and a time of 500 give a fade from 0.2 to 0.8. With a time of 0 the destination value replaces
  // this one at once.
  if (RColor* colour = GetEntityRegistry().TryGet<RColor>(entity)) colour->alpha = AlphaOf(owner.GetInt(fields.visibility));
  if (fields.destVisibility != -1) {
    SetEntityAlpha(entity, owner.GetInt(fields.destVisibility), owner.GetInt(fields.timeToDestVisibility));
  }
}

TAppearanceChange FollowAppearanceField(TCorObjRef& owner, uint32_t entity, int fieldId,
                                        const TAppearanceFields& fields, TVisibilityRule rule, TShader* shader) {
  // Unset fields are -1 too, so without this test an id of -1 would match the missing
  // destVisibility of a button.
  if (fieldId == -1) return TAppearanceChange::None;
  if (fieldId == fields.visibility) {
    if (rule == TVisibilityRule::DestFollows && fields.destVisibility != -1) {
      // This write comes before the alpha is set, so that a fade it may set off is ended by the
      // zero duration in the next call.
      owner.SetInt(fields.destVisibility, owner.GetInt(fields.visibility), kSetIfChanged);
      SetEntityAlpha(entity, owner.GetInt(fields.visibility), 0);
    } else if (RColor* colour = GetEntityRegistry().TryGet<RColor>(entity)) {
      colour->alpha = AlphaOf(owner.GetInt(fields.visibility));
    }
    return TAppearanceChange::Opacity;
  }
  if (fieldId == fields.destVisibility) {
    SetEntityAlpha(entity, owner.GetInt(fields.destVisibility), owner.GetInt(fields.timeToDestVisibility));
    return TAppearanceChange::Opacity;
  }
  // RTransforms is not touched here; it is rebuilt when the changes of the axis fields come in. If
  // both axes already hold the value, nothing is written.
  if (fieldId == fields.scale) {
    const float scale = owner.GetFloat(fields.scale);
    owner.SetFloat(fields.transform.scaleX, scale, kSetIfChanged);
    owner.SetFloat(fields.transform.scaleY, scale, kSetIfChanged);
    return TAppearanceChange::Scale;
  }
  if (IsTransformField(fields, fieldId)) {
    UpdateEntityTransform(owner, entity, fields.transform, shader);
    return TAppearanceChange::Transform;
  }
  return TAppearanceChange::None;
}

void SetEntityMovie(uint32_t entity, TMoviePlayer* player, const TPoint& offset, float scale) {
  TEntityRegistry& registry = GetEntityRegistry();
  // Emplace alone would overwrite the pointer without the destroy callback, and the earlier player
  // would never be freed. The new player must not be the one already shown, since that one is gone
  // after this line.
  registry.Remove<RMovie>(entity);
  registry.Emplace<RMovie>(entity, RMovie{player, static_cast<float>(offset.x), static_cast<float>(offset.y), scale});
}
