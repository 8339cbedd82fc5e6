// The setters through which scene objects, buttons, characters, items and
// interfaces turn their game-data fields into entity components: opacity (at
// once or as a fade), the interaction polygon, rotation, scale, offset and
// the custom shader; and the read of an entity's data object. Field ids are
// arguments, so the Object… and Button… families share one implementation.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "data/schema/SchemaIds.h"

class TCorObjRef;
class TCorvantineObject;
class TShader;

// The fields UpdateEntityTransform reads. A rotation field of -1 skips the
// transform part; an offset field of -1 means the owner has none.
struct TTransformFields {
  int rotation = -1;
  int rotationCentre = -1;
  int scaleX = -1;
  int scaleY = -1;
  int offset = -1;
  int shaderSet = -1;
};

inline constexpr TTransformFields kObjectTransformFields{SchemaId::ObjectRotation, SchemaId::ObjectRotationCenter,
                                                        SchemaId::ObjectScaleX,   SchemaId::ObjectScaleY,
                                                        SchemaId::ObjectOffset,   SchemaId::ObjectShaderSet};
inline constexpr TTransformFields kButtonTransformFields{SchemaId::ButtonRotation, SchemaId::ButtonRotationCenter,
                                                        SchemaId::ButtonScaleX,   SchemaId::ButtonScaleY,
                                                        SchemaId::ButtonOffset,   SchemaId::ButtonShaderSet};
inline constexpr TTransformFields kCharacterTransformFields{-1, -1, -1, -1, -1, SchemaId::CharacterShaderSet};

// The entity's TCorvantineObject* component, null without one.
TCorvantineObject* GetEntityObject(uint32_t entity);
// Percent clamped to 0..100. A duration of 0 or less stops a running fade and
// sets the opacity at once; otherwise a fade from the current opacity starts
// (or restarts).
void SetEntityAlpha(uint32_t entity, int percent, int durationMs);
// points: a polygon field's points, polygons separated by (-10000, -10000).
// An empty list changes nothing. Polygons of one or two points are kept and
// reported with the warning "Illegal polygon border for object '%s' (id: %d)".
void SetEntityInteractionPolygon(uint32_t entity, const TCorObjRef& owner, const std::vector<TPoint>& points);
// RTransforms from the rotation, centre, scale and offset fields (removed
// when the entity is not transformed) and TShader* from the shader set: below
// 1 the fallback (none removes it); a valid game shader of that number
// otherwise; an out-of-range or invalid one changes nothing.
void UpdateEntityTransform(const TCorObjRef& owner, uint32_t entity, const TTransformFields& fields,
                           TShader* fallbackShader);
