// The running-animation lookups, the console text of an entry and its
// preview, and the searches by name in the game data.

#include "runtime/AnimationLookups.h"

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Longest side of the drawn picture in pixels; the filled frame is one pixel wider on each side.
constexpr int kPreviewSize = 256;

// Adds up the entry's own frame list, so a picture that stands in several lists, or twice in one,
// is counted each time. The pictures must not be null.
int64_t EntryMemory(const TGAnimation& entry) {
  int64_t bytes = 0;
  for (const TPictureIO* picture : entry.GetFramePictures()) bytes += picture->GetTextureMemorySize();
  return bytes;
}

const char16_t* KindText(const TGAnimation& entry) {
  // The kind is not stored in the entry. It follows from the table of the data row's parent and,
  // for outfits, from the parent's field that holds the animation.
  const TCorObjRef parent = entry.DataObject().GetParent();
  switch (parent.GetKey().tableIndex) {
    case T::Objects:
      return parent.GetBool(F::ObjectIsItem) ? u"item animation" : u"object animation";
    case T::Outfits:
      switch (entry.DataObject().GetParentField()) {
        case F::OutfitWalkAnimations: return u"walk animation";
        case F::OutfitTalkAnimations: return u"talk animation";
        case F::OutfitCharacterAnimations: return u"character animation";
        case F::OutfitRandomAnimations: return u"random animation";
        case F::OutfitStandingAnimations: return u"standing animation";
        default: return u"undefined outfit animation";
      }
    case T::Cursors:
      return u"cursor animation";
    case T::Buttons:
      return u"button animation";
    default:
      return u"unknown";
  }
}

bool NameIs(const TCorObjRef& object, const std::string& utf8) {
  return object.GetNameBuffer().EqualsCStr(utf8.c_str());
}

}  // namespace

WString FormatAnimationMemory(int64_t bytes) {
  // The limits are decimal but the divisors binary, so the number drops at each step: 9999 gives
  // "9999 bytes" and 10000 gives "9 KB"; 9999999 gives "9765 KB" and 10000000 gives "9 MB".
  if (bytes <= 9999) return FormatWString(u"%d bytes", static_cast<int>(bytes));
  if (bytes <= 9999999) return FormatWString(u"%d KB", static_cast<int>(bytes / 1024));
  // Limited before the cast, since a larger count would not fit the int that is printed.
  return FormatWString(u"%d MB", static_cast<int>(std::min<int64_t>(bytes / 1048576, 2147483647)));
}

TGAnimation* FindRunningAnimationByData(const TCorObjRef& object) {
  const TObjectKey key = object.GetKey();
  for (TGAnimation* entry : GetRunningAnimationList()) {
    // Several entries may share a data row; instances are passed over so that the caller gets the
    // entry that is not one of them.
    if (!entry->IsInstance() && entry->DataObject().GetKey() == key) return entry;
  }
  return nullptr;
}

TGAnimation* FindRunningAnimation(const TCorObjRef& object) {
  const TObjectKey key = object.GetKey();
  for (TGAnimation* entry : GetRunningAnimationList()) {
    // Compares the key of the entry itself, not that of its data row as FindRunningAnimationByData
    // does. The two keys are not interchangeable.
    if (entry->GetKey() == key) return entry;
  }
  return nullptr;
}

TCorObjRef FindActiveAnimationByDataId(int objectId) {
  for (TGAnimation* entry : GetRunningAnimationList()) {
    // Only the id is compared and instances count too, so rows of different tables with the same
    // id are not told apart.
    if (entry->DataObject().GetKey().objectId == objectId) return entry->GetActiveCopy();
  }
  return TCorObjRef();
}

TCorObjRef FindActiveAnimationByName(const char* name) {
  for (TGAnimation* entry : GetRunningAnimationList()) {
    // A null name is searched as an empty one, which matches the first entry without a name.
    if (entry->GetNameBuffer().EqualsCStr(name ? name : "")) return entry->GetActiveCopy();
  }
  return TCorObjRef();
}

void ListRunningAnimationObjects(std::vector<TCorObjRef>& out) {
  out.clear();
  for (TGAnimation* entry : GetRunningAnimationList()) out.push_back(entry->GetActiveCopy());
}

int GetRunningAnimationCount() { return static_cast<int>(GetRunningAnimationList().size()); }

int64_t GetRunningAnimationMemory() {
  int64_t bytes = 0;
  for (const TGAnimation* entry : GetRunningAnimationList()) bytes += EntryMemory(*entry);
  return bytes;
}

TCorObjRef FindCharacterAnimationByName(const TCorObjRef& character, const WString& name) {
  // An empty character has no outfits to search.
  if (character.IsEmpty()) return TCorObjRef();
  const std::string utf8 = WStringToUtf8(name);
  std::vector<TCorObjRef> outfits;
  character.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
  // The order decides between equal names: if an outfit has a walk and a random animation called
  // "idle", the random one is returned. OutfitCharacterAnimations is not searched.
  static constexpr int kLists[] = {F::OutfitRandomAnimations, F::OutfitStandingAnimations, F::OutfitTalkAnimations,
                                   F::OutfitWalkAnimations};
  std::vector<TCorObjRef> animations;
  for (const TCorObjRef& outfit : outfits) {
    for (int list : kLists) {
      animations.clear();
      outfit.GetLinks(list, TLinkOrder::Stored, animations);
      for (const TCorObjRef& animation : animations) {
        if (NameIs(animation, utf8)) return animation;
      }
    }
  }
  return TCorObjRef();
}

TCorObjRef FindSceneObjectAnimationByName(const TCorObjRef& scene, const WString& objectName,
                                          const WString& animationName) {
  const std::string object = WStringToUtf8(objectName);
  const std::string wanted = WStringToUtf8(animationName);
  std::vector<TCorObjRef> objects;
  scene.GetLinks(F::SceneObjects, TLinkOrder::Stored, objects);
  std::vector<TCorObjRef> animations;
  for (const TCorObjRef& candidate : objects) {
    // Object names may repeat. When the first object of that name lacks the animation, the search
    // goes on with the next one.
    if (!NameIs(candidate, object)) continue;
    animations.clear();
    candidate.GetLinks(F::ObjectAnimations, TLinkOrder::Stored, animations);
    for (const TCorObjRef& animation : animations) {
      if (NameIs(animation, wanted)) return animation;
    }
  }
  return TCorObjRef();
}

void DescribeRunningAnimation(const TGAnimation& entry, std::vector<WString>& lines) {
  lines.push_back(FormatWString(u"Animation \"%s\" (active id: %d, data id: %d)", entry.GetName(),
                                entry.GetKey().objectId, entry.DataObject().GetKey().objectId));
  // The stored index starts at 0 and the text at 1: index 2 of 8 pictures reads "3/8". A negative
  // index stands for no picture.
  const int index = entry.GetInt(F::AnimationCurrentSpriteIndex);
  WString line = index < 0 ? WString(u"Sprite-index: invalid, ")
                           : FormatWString(u"Sprite-index: %d/%d, ", index + 1,
                                           static_cast<int>(entry.GetFramePictures().size()));
  // The total comes from the data row, the loops left from the running entry. With 5 in all, 5
  // left reads "1/5" and 1 left reads "5/5"; a total of 0 is endless.
  const int loops = entry.DataObject().GetInt(F::AnimationNumberOfLoops);
  const int left = entry.GetInt(F::AnimationLoops);
  line += loops == 0 ? WString(u"endless loop") : FormatWString(u"loop: %d/%d", loops - left + 1, loops);
  lines.push_back(line);
  auto yesNo = [](bool b) { return WString(b ? u"true" : u"false"); };
  lines.push_back(FormatWString(u"active: %s, stopped: %s, preloaded: %s", yesNo(entry.GetBool(F::AnimationActive)),
                                yesNo(entry.IsAwaitingStart()), yesNo(entry.IsPreloaded())));
  lines.push_back(u"Animation size in graphics memory: " + FormatAnimationMemory(EntryMemory(entry)));
  lines.push_back(WString(u"Animation type: ") + KindText(entry));
  const TPoint position = entry.GetPoint(F::AnimationCurrentPosition);
  lines.push_back(FormatWString(u"%d %d", position.x, position.y));
}

void DumpRunningAnimations(std::vector<WString>& lines, bool preloadedOnly) {
  const std::vector<TGAnimation*>& list = GetRunningAnimationList();
  if (list.empty()) {
    lines.push_back(u"No Animations Running");
    return;
  }
  lines.push_back(u"Running Animations:");
  for (const TGAnimation* entry : list) {
    // Applied after the heading is written, so when no entry passes, the heading stands alone.
    if (preloadedOnly &&
        (!entry->IsPreloaded() || entry->DataObject().GetParent().GetKey().tableIndex == T::Cursors)) {
      continue;
    }
    DescribeRunningAnimation(*entry, lines);
    lines.push_back(WString());
  }
}

void DrawRunningAnimationPreview(int entryNumber, const TPoint& point, uint32_t colour, float alpha,
                                 std::vector<WString>& lines, bool fallBack) {
  const std::vector<TGAnimation*>& list = GetRunningAnimationList();
  // Checked before anything is drawn or indexed; the number counts from 0 in list order and may be
  // out of date, as entries come and go.
  if (entryNumber < 0 || entryNumber >= static_cast<int>(list.size())) {
    lines.push_back(u"Invalid Animation");
    return;
  }
  // Starts one pixel up and left of the point: for (10, 10) it is 258 by 258 from (9, 9). It is
  // filled first so that the picture lies on top and leaves a border.
  const TRect frame(point.x - 1, point.y - 1, kPreviewSize + 2, kPreviewSize + 2);
  if (g_renderer) g_renderer->FillRect(frame, colour, alpha);
  const TGAnimation& entry = *list[static_cast<size_t>(entryNumber)];
  const std::vector<TPictureIO*>& frames = entry.GetFramePictures();
  TPictureIO* picture = nullptr;
  const int index = entry.GetSpriteIndex();
  // The index is used only after HasValidFrame has agreed, as it may be negative. An inactive
  // entry has no current picture, even with a valid index.
  if (entry.GetBool(F::AnimationActive) && entry.HasValidFrame()) {
    picture = frames[static_cast<size_t>(index)];
  } else if (fallBack && !frames.empty()) {
    picture = frames.front();
  }
  // If the texture cannot be had, the box stays empty and the description still follows.
  if (picture && picture->EnsureTexture(TPictureLoadMode::kCachedTexture)) {
    // Each side is limited on its own: 512 by 128 is drawn as 256 by 128, while a smaller picture
    // keeps its size and is not enlarged.
    const int width = std::min(kPreviewSize, picture->GetWidth());
    const int height = std::min(kPreviewSize, picture->GetHeight());
    picture->DrawStretched(TRect(point.x, point.y, width, height), 1.0f);
  }
  DescribeRunningAnimation(entry, lines);
}
