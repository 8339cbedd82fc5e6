// Hooks of the character-side tables: characters, outfits, animations and
// their frames, running animations and comment-set entries.
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::CreateChild;

namespace schema_hooks {

// These hooks fill new character-side objects with their starting values, each wrapping the raw
// object in a TCorObjRef and writing through it. Creation cascades: a character gets a name text
// and a first outfit, and the outfit gets eight animations, four directions in each of two lists.
// InitCharacter and ResetCharacter write separate sets of fields, so a default belongs in just one
// of them and neither undoes the other.
void InitCharacter(TCorvantineObject* object) {
  TCorObjRef character(object);
  CreateChild(character, T::Texts, F::CharacterName);
  // The outfit's own creation hook gives it its walk and standing animations.
  TCorObjRef outfit = CreateChild(character, T::Outfits, F::CharacterOutfits);
  // CreateChild has already put the outfit into CharacterOutfits; this second link makes the same
  // object the current one, so a new character does not start without a current outfit.
  character.SetLink(F::CharacterCurrentOutfit, outfit, true);
  character.SetBool(F::CharacterScale, true, kSetQuiet);
  character.SetInt(F::CharacterScaleFactor, 100, kSetQuiet);
  character.SetInt(F::CharacterDialogVerticalSpace, 10, kSetQuiet);
  character.SetPoint(F::CharacterActionDestPosition, TPoint(-1, -1), kSetQuiet);
}

void ResetCharacter(TCorvantineObject* object) {
  TCorObjRef character(object);
  character.SetBool(F::CharacterActive, true, kSetQuiet);
  character.SetInt(F::CharacterAnimIndex, 0, kSetQuiet);
  // Current and destination visibility start equal and the time to get there is zero, so no fade
  // is pending. Changing one of the two defaults alone would leave them apart with no time to
  // close the gap.
  character.SetInt(F::CharacterVisibility, 100, kSetQuiet);
  character.SetInt(F::CharacterDestVisibility, 100, kSetQuiet);
  character.SetInt(F::CharacterTimeToDestVisibility, 0, kSetQuiet);
  character.SetInt(F::CharacterDirection, 0, kSetQuiet);
  character.SetInt(F::CharacterFollowReachDistance, -1, kSetQuiet);
  character.SetInt(F::CharacterTint, -1, kSetQuiet);
  character.SetFloat(F::CharacterSize, 100.0f, kSetQuiet);
  character.SetInt(F::CharacterMatrixId, 1, kSetIfChanged);
  character.SetInt(F::CharacterShaderSet, -1, kSetIfChanged);
  character.SetBool(F::CharacterLightmapActive, true, kSetIfChanged);
}

void InitOutfit(TCorvantineObject* object) {
  TCorObjRef outfit(object);
  outfit.SetInt(F::OutfitCharacterSpeed, 350, kSetIfChanged);
  outfit.SetBool(F::OutfitSlideWalkAnimation, true, kSetIfChanged);

  struct TDirection {
    int degrees;
    const char* name;
  };
  // Angles run counterclockwise from 0 at the right, so 90 is the back view and 270 the front. The
  // order of the rows is the order in which the animations are created in both lists.
  static const TDirection kDirections[] = {{270, "front"}, {90, "back"}, {180, "left"}, {0, "right"}};
  for (int listField : {F::OutfitWalkAnimations, F::OutfitStandingAnimations}) {
    for (const TDirection& direction : kDirections) {
      // Both lists get their own four objects; a walk animation and a standing animation of the
      // same direction are not shared.
      TCorObjRef animation = CreateChild(outfit, T::Animations, listField);
      // InitAnimation leaves direction and name alone, so both have to be written here, once the
      // child exists.
      animation.SetInt(F::AnimationDirection, direction.degrees, kSetIfChanged);
      animation.SetName(TUtf8Buffer(direction.name));
    }
  }

  outfit.SetInt(F::OutfitCameraHeight, 0, kSetIfChanged);
  outfit.SetInt(F::OutfitCameraAngle, 0, kSetIfChanged);
  outfit.SetFloat(F::OutfitLightPosX, 1.0f, kSetIfChanged);
  outfit.SetFloat(F::OutfitLightPosY, 1.0f, kSetIfChanged);
  outfit.SetFloat(F::OutfitLightPosZ, 1.0f, kSetIfChanged);
  // Read as 0x00BBGGRR this is blue 142, green 153, red 153: a slightly yellowish grey, not a
  // bluish one.
  outfit.SetInt(F::OutfitLightColor, 0x8E9999, kSetIfChanged);  // colours are 0x00BBGGRR
  outfit.SetInt(F::OutfitModelScaleFactor, 100, kSetIfChanged);
  outfit.SetInt(F::OutfitModelShadowVisibility, 50, kSetIfChanged);
  outfit.SetInt(F::OutfitModelShadow, 2, kSetIfChanged);
  outfit.SetBool(F::OutfitModelUseToonShading, false, kSetIfChanged);
  outfit.SetInt(F::OutfitModelToonNuances, 3, kSetIfChanged);
  outfit.SetBool(F::OutfitModelShowOutline, false, kSetIfChanged);
  outfit.SetInt(F::OutfitModelOutlineColor, 0, kSetIfChanged);
  outfit.SetInt(F::OutfitModelOutlineWidth, 5, kSetIfChanged);
  outfit.SetInt(F::OutfitAmbientLightColor, 0x667F7F, kSetIfChanged);
  outfit.SetInt(F::OutfitModelAmbientOcclusion, 50, kSetIfChanged);
  // The two times bound one range, so the minimum has to stay at or below the maximum when either
  // default changes.
  outfit.SetInt(F::OutfitRandomMinTime, 10000, kSetIfChanged);
  outfit.SetInt(F::OutfitRandomMaxTime, 30000, kSetIfChanged);
  outfit.SetInt(F::OutfitModelTurnSpeed, 100, kSetIfChanged);
}

// Holds only what does not depend on the direction, so it suits animations of an outfit and of
// other parents alike.
void InitAnimation(TCorvantineObject* object) {
  TCorObjRef animation(object);
  animation.SetPoint(F::AnimationPosition, TPoint(0, 0), kSetQuiet);
  animation.SetInt(F::AnimationPause, 20, kSetQuiet);
  animation.SetInt(F::AnimationNumberOfLoops, 1, kSetQuiet);
  animation.SetInt(F::AnimationReplay, 0, kSetQuiet);
}

void InitActiveAnimation(TCorvantineObject* object) {
  TCorObjRef running(object);
  running.SetBool(F::PlayOppositeDirection, false, kSetQuiet);
  // -1 lies before any real index and so differs from 0, a possible first frame. The size of -1
  // further down is likewise no real size.
  running.SetInt(F::AnimationCurrentSpriteIndex, -1, kSetQuiet);
  running.SetBool(F::AnimationPreloaded, false, kSetQuiet);
  running.SetBool(F::AnimationActive, false, kSetQuiet);
  running.SetInt(F::FrameCount, 0, kSetQuiet);
  running.SetFloat(F::AnimationSize, -1.0f, kSetQuiet);
  running.SetInt(F::AnimationWaitingTime, 0, kSetQuiet);
  running.SetBool(F::AnimationStartedByUser, false, kSetQuiet);
}

void InitAnimationFrame(TCorvantineObject* object) {
  TCorObjRef frame(object);
  frame.SetInt(F::AnimationFrameSoundVolume, 100, kSetIfChanged);
  frame.SetInt(F::AnimationFrameSoundBalance, 0, kSetIfChanged);
}

void InitCommentSetEntry(TCorvantineObject* object) {
  TCorObjRef entry(object);
  // The returned reference can be dropped, because CreateChild itself links the new text into the
  // entry's field.
  CreateChild(entry, T::Texts, F::CommentSetEntryText);
}

}  // namespace schema_hooks
