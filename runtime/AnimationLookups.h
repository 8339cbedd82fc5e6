// Read-only questions to the running-animation list and to the game data
// about animations: which entry plays an animation, how many there are and
// how much picture memory they hold, an entry as console text and as a
// small preview, and animations found by name among a character's outfits
// or a scene's objects (developer console). Lookups go in list order, the
// first match wins; names compare byte for byte in UTF-8.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TGAnimation;

// The first non-instance entry whose data row has the object's key; null.
TGAnimation* FindRunningAnimationByData(const TCorObjRef& object);
// The first entry, instances too, whose active copy has the object's key;
// null.
TGAnimation* FindRunningAnimation(const TCorObjRef& object);
// The active copy of the first entry whose data row has that object id
// (any table); empty.
TCorObjRef FindActiveAnimationByDataId(int objectId);
// The active copy of the first entry whose active copy has that name; empty.
TCorObjRef FindActiveAnimationByName(const char* name);
// Empties out, then the active copy of every entry.
void ListRunningAnimationObjects(std::vector<TCorObjRef>& out);
int GetRunningAnimationCount();
// Bytes of graphics memory of all pictures of all entries.
int64_t GetRunningAnimationMemory();

// In the character's outfits (CharacterOutfits in order) and in each, its
// random, standing, talk and walk animations in this order; empty.
TCorObjRef FindCharacterAnimationByName(const TCorObjRef& character, const WString& name);
// In the ObjectAnimations of every object of that name in SceneObjects, in
// scene order; empty.
TCorObjRef FindSceneObjectAnimationByName(const TCorObjRef& scene, const WString& objectName,
                                          const WString& animationName);

// "No Animations Running", or "Running Animations:" and each entry's
// description with an empty line after it; preloadedOnly: only preloaded
// entries that are no cursor's.
void DumpRunningAnimations(std::vector<WString>& lines, bool preloadedOnly);
// "%d bytes" up to 9999, "%d KB" up to 9,999,999, else "%d MB".
WString FormatAnimationMemory(int64_t bytes);
// Six lines: the names and ids, picture and loop, the flags, the memory,
// the kind of animation and the position.
void DescribeRunningAnimation(const TGAnimation& entry, std::vector<WString>& lines);
// Entry n's picture (the current one; with fallBack the first when none is
// shown) in a 256 x 256 box at point on a filled frame, then its
// description; "Invalid Animation" for a number outside the list.
void DrawRunningAnimationPreview(int entryNumber, const TPoint& point, uint32_t colour, float alpha,
                                 std::vector<WString>& lines, bool fallBack);
