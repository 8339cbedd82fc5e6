// Whether an animation's owner is a skeleton or model outfit, and the
// mirroring of an animation's frames.
#include "data/schema/AnimationOperations.h"

#include "data/schema/SchemaSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::TableOf;

namespace {

// The text after the last backslash, or after the last slash when there is
// none, or the whole path.
WString FileNamePart(const WString& path) {
  size_t slash = path.rfind(u'\\');
  if (slash == WString::npos) {
    slash = path.rfind(u'/');
  }
  return slash == WString::npos ? path : path.substr(slash + 1);
}

WString StoredPath(const TCorObjRef& ref, int fieldId) { return ref.GetStr(fieldId).ToWString(); }

}  // namespace

bool UsesSkeletonModel(const TCorObjRef& animation) {
  TCorObjRef parent = animation.GetParent();
  switch (TableOf(parent)) {
    case T::Outfits: {
      std::vector<TUtf8Buffer> files;
      return parent.GetPaths(F::OutfitModelFiles, files) > 0;
    }
    case T::Objects: {
      const WString path = StoredPath(parent, F::ObjectModel);
      if (FileNamePart(path).empty()) {
        return false;
      }
      const size_t dot = path.rfind(u'.');
      const WString extension = dot == WString::npos ? path : path.substr(dot + 1);
      return extension.find(u"json") != WString::npos;
    }
    default:
      return false;
  }
}

bool OutfitHasModel(const TCorObjRef& animation) {
  TCorObjRef parent = animation.GetParent();
  return TableOf(parent) == T::Outfits && !FileNamePart(StoredPath(parent, F::OutfitModel)).empty();
}

void SetAnimationSpritesMirrored(const TCorObjRef& animation, bool mirrored) {
  std::vector<TSprite> sprites;
  animation.GetSprites(F::AnimationSprites, sprites);
  for (TSprite& sprite : sprites) {
    sprite.SetMirrored(mirrored);
  }
  TCorObjRef target(animation);
  target.SetSprites(F::AnimationSprites, sprites, kSetIfChanged);
}
