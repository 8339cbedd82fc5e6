// The setters through which scene objects, buttons, characters, items and
// interfaces turn their game-data fields into entity components: opacity (at
// once or as a fade), the interaction polygon, rotation, scale, offset, the
// custom shader and a component movie; how the entity follows later changes
// of those fields; and the read of an entity's data object. Field ids are
// arguments, so the Object… and Button… families share one implementation.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"

class TCorvantineObject;
class TMoviePlayer;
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

// The opacity and transform fields whose changes an entity follows
// (FollowAppearanceField). destVisibility -1: the owner has no fade.
struct TAppearanceFields {
  int visibility = -1;
  int destVisibility = -1;
  int timeToDestVisibility = -1;
  int scale = -1;  // sets both scale fields of the transform
  int matrixId = -1;
  TTransformFields transform;
};

inline constexpr TAppearanceFields kObjectAppearanceFields{
    SchemaId::ObjectVisibility, SchemaId::ObjectDestVisibility, SchemaId::ObjectTimeToDestVisibility,
    SchemaId::ObjectScale,      SchemaId::ObjectMatrixId,       kObjectTransformFields};
inline constexpr TAppearanceFields kButtonAppearanceFields{
    SchemaId::ButtonVisibility, -1, -1, SchemaId::ButtonScale, SchemaId::ButtonMatrixId, kButtonTransformFields};

// What a change of the visibility field does: set the colour's alpha at
// once, a running fade going on; or also give destVisibility the value,
// the fade stopped (scene objects, whose fades aim at destVisibility).
enum class TVisibilityRule : uint8_t { AlphaOnly, DestFollows };

// Which of the fields a change touched.
enum class TAppearanceChange : uint8_t { None, Opacity, Scale, Transform };

// A movie component of a scene object or a button, as its settings give
// it: the file ("m"), where the pictures sit in the entity's space ("o"),
// their scale ("s"), additive blending ("a"), looping ("l") and the audio
// bus its sound plays on ("b").
struct TEntityMovie {
  WString path;
  TPoint offset;
  float scale = 1.0f;
  bool blend = false;
  bool loop = false;
  TCorObjRef audioBus;
};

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
// The opacity the owner's fields give: the colour's alpha (when the entity
// has RColor) from the visibility field and, with a destVisibility field, a
// fade towards it over timeToDestVisibility (SetEntityAlpha).
void ShowEntityOpacity(const TCorObjRef& owner, uint32_t entity, const TAppearanceFields& fields);
// Follows a change of fieldId: visibility by the rule, destVisibility with
// a fade to it, the scale field into both scale fields (quietly unless they
// change; their own changes come back here), and a transform field or the
// matrix id with UpdateEntityTransform and the shader as fallback. None for
// any other field.
TAppearanceChange FollowAppearanceField(TCorObjRef& owner, uint32_t entity, int fieldId,
                                        const TAppearanceFields& fields, TVisibilityRule rule, TShader* shader);
// Shows the player's pictures on the entity at offset and scale, the
// entity taking the player over; a movie it showed before goes first (its
// destroy callback closes and frees that player).
void SetEntityMovie(uint32_t entity, TMoviePlayer* player, const TPoint& offset, float scale);
