// The hero: the player's character and his one outfit, "Everyday", with
// his stand, walk and talk animations in the four directions the engine
// picks from (right 0, away 90, left 180, facing the player 270). The
// pictures are demo/art/hero-*.svg; facing left is facing right mirrored.
//
// [SECTION] Pictures
// [SECTION] The animations of the outfit
// [SECTION] The character
#include <cstdio>
#include <vector>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

// ---------------------------------------------------------------------------
// [SECTION] Pictures
// ---------------------------------------------------------------------------

// The hero's pictures, after the game's own list. The front stand pictures
// (hero-stand-1, -2) are in that list already: they came first.
const std::vector<TDemoPicture>& DemoHeroPictures() {
  static const std::vector<TDemoPicture> pictures = {
      {"art/hero-stand-right.svg", "pictures/hero-stand-right.png"},
      {"art/hero-stand-back.svg", "pictures/hero-stand-back.png"},
      {"art/hero-walk-right-1.svg", "pictures/hero-walk-right-1.png"},
      {"art/hero-walk-right-2.svg", "pictures/hero-walk-right-2.png"},
      {"art/hero-walk-right-3.svg", "pictures/hero-walk-right-3.png"},
      {"art/hero-walk-right-4.svg", "pictures/hero-walk-right-4.png"},
      {"art/hero-walk-right-5.svg", "pictures/hero-walk-right-5.png"},
      {"art/hero-walk-right-6.svg", "pictures/hero-walk-right-6.png"},
      {"art/hero-walk-back-1.svg", "pictures/hero-walk-back-1.png"},
      {"art/hero-walk-back-2.svg", "pictures/hero-walk-back-2.png"},
      {"art/hero-walk-back-3.svg", "pictures/hero-walk-back-3.png"},
      {"art/hero-walk-back-4.svg", "pictures/hero-walk-back-4.png"},
      {"art/hero-walk-back-5.svg", "pictures/hero-walk-back-5.png"},
      {"art/hero-walk-back-6.svg", "pictures/hero-walk-back-6.png"},
      {"art/hero-walk-front-1.svg", "pictures/hero-walk-front-1.png"},
      {"art/hero-walk-front-2.svg", "pictures/hero-walk-front-2.png"},
      {"art/hero-walk-front-3.svg", "pictures/hero-walk-front-3.png"},
      {"art/hero-walk-front-4.svg", "pictures/hero-walk-front-4.png"},
      {"art/hero-walk-front-5.svg", "pictures/hero-walk-front-5.png"},
      {"art/hero-walk-front-6.svg", "pictures/hero-walk-front-6.png"},
      {"art/hero-talk-right-1.svg", "pictures/hero-talk-right-1.png"},
      {"art/hero-talk-right-2.svg", "pictures/hero-talk-right-2.png"},
      {"art/hero-talk-right-3.svg", "pictures/hero-talk-right-3.png"},
      {"art/hero-talk-back-1.svg", "pictures/hero-talk-back-1.png"},
      {"art/hero-talk-back-2.svg", "pictures/hero-talk-back-2.png"},
      {"art/hero-talk-front-1.svg", "pictures/hero-talk-front-1.png"},
      {"art/hero-talk-front-2.svg", "pictures/hero-talk-front-2.png"},
      {"art/hero-talk-front-3.svg", "pictures/hero-talk-front-3.png"},
  };
  return pictures;
}

namespace {

constexpr bool kNotify = false;

// The directions the hero has pictures for (kFacingPlayer is shared).
constexpr int kFacingRight = 0;
constexpr int kFacingAway = 90;
constexpr int kFacingLeft = 180;

// The stand animation facing the player blinks: eyes open for 4 s, shut for
// 0.16 s. The end-to-end screenshots are taken well inside the first 4 s.
constexpr int kEyesOpenMs = 4000;
constexpr int kBlinkMs = 160;

// A walk frame shows for 96 ms, six frames of a 60 Hz screen; a talk frame
// (a mouth shape) for 128 ms.
constexpr int kWalkFrameMs = 96;
constexpr int kTalkFrameMs = 128;

// How far the hero moves on from one walk frame to the next, at his full
// size (the engine scales it with him). The side walk's pictures are drawn
// so that the foot on the floor moves back exactly this far between two
// frames: it stays put while he walks; likewise up and down the picture
// walking towards and away from the player, where the floor is
// foreshortened, so the same steps cover fewer pixels.
constexpr float kSideStep = 16.0f;
constexpr float kDepthStep = 8.0f;
// The outfit's own speed, in pixels a second, for walks without steps (a
// game pad's stick): the side walk's pace.
constexpr int kWalkSpeed = static_cast<int>(kSideStep * 1000 / kWalkFrameMs);

// The point between the feet, on the character's position: 144 pixels
// down, in the middle of the pictures, which are 64 wide seen from the
// front or back and 96 in profile, where the legs swing wider. Walking
// towards or away from the player the nearer foot reaches below it.
const TPoint kFrontCenter(32, 144);
const TPoint kSideCenter(48, 144);

// ---------------------------------------------------------------------------
// [SECTION] The animations of the outfit
// ---------------------------------------------------------------------------

// One animation of the outfit: its list, direction and pictures, or the
// animation it mirrors.
struct THeroAnimation {
  const char* name;
  int list;  // the outfit's field: stand, walk or talk animations
  int direction;
  const char* pictures;  // "pictures/hero-walk-right-%d.png", numbered from 1
  int frames;
  const char* mirrors;  // another animation of the list, shown mirrored
};

TCorObjRef HeroAnimation(TCorvantineGame& registry, TCorObjRef& outfit, const THeroAnimation& wanted,
                         const std::vector<TCorObjRef>& made) {
  // The outfit's creation gave it a walk and a stand animation for each
  // direction, named "right", "back", "left" and "front"; talk animations
  // are added.
  const char* madeName = wanted.direction == kFacingRight  ? "right"
                          : wanted.direction == kFacingAway ? "back"
                          : wanted.direction == kFacingLeft ? "left"
                                                            : "front";
  TCorObjRef animation;
  if (!outfit.FindLinkedByName(Utf8StdStringToWString(madeName), wanted.list, animation)) {
    animation = Add(registry, T::Animations, outfit, wanted.list, nullptr);
  }
  animation.SetName(TUtf8Buffer(wanted.name));
  animation.SetInt(F::AnimationDirection, wanted.direction);
  if (wanted.mirrors != nullptr) {
    // When the player loads the game it copies the other animation's
    // settings and pictures into this one, the pictures flipped.
    for (const TCorObjRef& other : made) {
      if (other.GetNameBuffer().EqualsCStr(wanted.mirrors)) animation.SetLink(F::AnimationMirror, other, kNotify);
    }
    return animation;
  }
  const bool side = wanted.direction == kFacingRight || wanted.direction == kFacingLeft;
  animation.SetPoint(F::AnimationCenter, side ? kSideCenter : kFrontCenter);
  std::vector<TSprite> sprites;
  for (int frame = 1; frame <= wanted.frames; ++frame) {
    char entry[64];
    std::snprintf(entry, sizeof(entry), wanted.pictures, frame);
    sprites.push_back(Sprite(entry));
  }
  animation.SetSprites(F::AnimationSprites, sprites);
  if (wanted.list == F::OutfitWalkAnimations) {
    animation.SetInt(F::AnimationPause, kWalkFrameMs);
    animation.SetFloats(F::AnimationWalkSteps, std::vector<float>(sprites.size(), side ? kSideStep : kDepthStep));
  } else if (wanted.list == F::OutfitTalkAnimations) {
    animation.SetInt(F::AnimationPause, kTalkFrameMs);
  }
  return animation;
}

void BuildHeroAnimations(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& outfit = rows.outfit;
  // Each list in the order of its directions, as the editor keeps it; the
  // engine plays the animation whose direction lies nearest the
  // character's.
  const THeroAnimation animations[] = {
      {"StandRight", F::OutfitStandingAnimations, kFacingRight, "pictures/hero-stand-right.png", 1, nullptr},
      {"StandBack", F::OutfitStandingAnimations, kFacingAway, "pictures/hero-stand-back.png", 1, nullptr},
      {"StandLeft", F::OutfitStandingAnimations, kFacingLeft, nullptr, 0, "StandRight"},
      {"StandFront", F::OutfitStandingAnimations, kFacingPlayer, nullptr, 0, nullptr},  // its blink below
      {"WalkRight", F::OutfitWalkAnimations, kFacingRight, "pictures/hero-walk-right-%d.png", 6, nullptr},
      {"WalkBack", F::OutfitWalkAnimations, kFacingAway, "pictures/hero-walk-back-%d.png", 6, nullptr},
      {"WalkLeft", F::OutfitWalkAnimations, kFacingLeft, nullptr, 0, "WalkRight"},
      {"WalkFront", F::OutfitWalkAnimations, kFacingPlayer, "pictures/hero-walk-front-%d.png", 6, nullptr},
      {"TalkRight", F::OutfitTalkAnimations, kFacingRight, "pictures/hero-talk-right-%d.png", 3, nullptr},
      {"TalkBack", F::OutfitTalkAnimations, kFacingAway, "pictures/hero-talk-back-%d.png", 2, nullptr},
      {"TalkLeft", F::OutfitTalkAnimations, kFacingLeft, nullptr, 0, "TalkRight"},
      {"TalkFront", F::OutfitTalkAnimations, kFacingPlayer, "pictures/hero-talk-front-%d.png", 3, nullptr},
  };
  std::vector<TCorObjRef> made;
  for (const THeroAnimation& animation : animations) {
    made.push_back(HeroAnimation(registry, outfit, animation, made));
  }

  // Standing, facing the player: eyes open, then a short blink.
  TCorObjRef& stand = made[3];
  stand.SetPoint(F::AnimationCenter, kFrontCenter);
  stand.SetBool(F::AnimationUseIndividualPause, true);
  stand.SetSprites(F::AnimationSprites, {PausedSprite("pictures/hero-stand-1.png", kEyesOpenMs),
                                         PausedSprite("pictures/hero-stand-2.png", kBlinkMs)});

  // The walk moves him by its steps, frame by frame, rather than gliding at
  // the outfit's speed: his feet keep their place on the floor. A walk that
  // turns goes on with the frame it had.
  outfit.SetBool(F::OutfitSlideWalkAnimation, false);
  outfit.SetInt(F::OutfitCharacterSpeed, kWalkSpeed);
  rows.hero.SetBool(F::CharacterHarmonizeWalkAnimations, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The character
// ---------------------------------------------------------------------------

void BuildDemoHero(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;
  const TCorObjRef& heroStart = rows.heroStart;
  TCorObjRef& hero = rows.hero;
  hero = Add(registry, T::Characters, game, F::GameCharacterLinks, "Hero");
  hero.SetLink(F::CharacterStartObject, heroStart, kNotify);
  hero.SetLink(F::CharacterFont, rows.font, kNotify);
  game.SetLink(F::GameFirstCharacter, hero, kNotify);

  // A new character comes with an outfit, its current one.
  TCorObjRef& outfit = rows.outfit;
  outfit = hero.GetLink(F::CharacterCurrentOutfit);
  outfit.SetName(TUtf8Buffer("Everyday"));
  BuildHeroAnimations(rows);
}
