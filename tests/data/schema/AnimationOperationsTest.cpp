// Questions about an animation's owner (skeleton and model outfits) and the
// mirroring of every frame.
#include "data/schema/AnimationOperations.h"

#include <gtest/gtest.h>

#include <vector>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// Checks how an animation's answers depend on its owner, and how mirroring acts on a stored sprite
// list. The first test hangs animations under nothing, a character, an object and an outfit, then
// changes the owner's model paths and asks the same animation again, so the answers must follow
// the current fields. The second writes frames, sets the flag both ways and reads them back.
TEST(AnimationOperations, SkeletonAndModelQuestions) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  TCorObjRef orphan = Create(game, T::Animations, TCorObjRef(), -1);
  EXPECT_FALSE(UsesSkeletonModel(orphan));
  EXPECT_FALSE(OutfitHasModel(orphan));
  TCorObjRef character = Create(game, T::Characters, g, F::GameCharacterLinks);
  TCorObjRef underCharacter = Create(game, T::Animations, character, F::CharacterActions);
  EXPECT_FALSE(UsesSkeletonModel(underCharacter));

  TCorObjRef object = Create(game, T::Objects, g, F::GameItems);
  TCorObjRef objectAnimation = Create(game, T::Animations, object, F::ObjectAnimation);
  struct Case {
    const char16_t* path;
    bool skeleton;
  };
  // The match is case-sensitive, as .JSON fails, and not tied to the end of the path, as
  // hero.jsonx passes.
  const Case cases[] = {{u"models\\hero.json", true}, {u"models\\hero.JSON", false}, {u"models\\", false},
                        {u"hero.skel.json", true},      {u"models\\hero.png", false}, {u"", false},
                        {u"spine/hero.jsonx", true}};
  for (const Case& c : cases) {
    object.SetPath(F::ObjectModel, c.path);
    EXPECT_EQ(UsesSkeletonModel(objectAnimation), c.skeleton) << WStringToUtf8(WString(c.path));
  }
  // The object still has a model path here, but it is not an outfit, so the answer stays false.
  EXPECT_FALSE(OutfitHasModel(objectAnimation));

  std::vector<TCorObjRef> outfits;
  character.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
  std::vector<TCorObjRef> walk;
  // Indexing without a check relies on a new character already having an outfit with a walk
  // animation.
  outfits[0].GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, walk);
  EXPECT_FALSE(UsesSkeletonModel(walk[0]));
  EXPECT_FALSE(OutfitHasModel(walk[0]));
  outfits[0].SetPaths(F::OutfitModelFiles, {TUtf8Buffer("a.skel")});
  EXPECT_TRUE(UsesSkeletonModel(walk[0]));
  outfits[0].SetPath(F::OutfitModel, u"models\\hero.x");
  EXPECT_TRUE(OutfitHasModel(walk[0]));
  // A path that ends at the folder separator names no file and counts as no model.
  outfits[0].SetPath(F::OutfitModel, u"models\\");
  EXPECT_FALSE(OutfitHasModel(walk[0]));
}

TEST(AnimationOperations, MirrorEveryFrame) {
  TCorvantineGame game;
  TCorObjRef animation = Create(game, T::Animations, TCorObjRef(), -1);
  std::vector<TSprite> frames(3);
  // Mixed starting flags tell setting from toggling: a toggle would leave this frame unmirrored
  // after the first call.
  frames[1].SetMirrored(true);
  animation.SetSprites(F::AnimationSprites, frames);
  SetAnimationSpritesMirrored(animation, true);
  std::vector<TSprite> out;
  // The count is asserted because the loop below would pass on an empty list.
  ASSERT_EQ(animation.GetSprites(F::AnimationSprites, out), 3);
  for (const TSprite& s : out) EXPECT_TRUE(s.IsMirrored());
  SetAnimationSpritesMirrored(animation, false);
  animation.GetSprites(F::AnimationSprites, out);
  for (const TSprite& s : out) EXPECT_FALSE(s.IsMirrored());
}

}  // namespace
