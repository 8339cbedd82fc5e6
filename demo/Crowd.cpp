// The crowd: extra objects in the hall that only the scale benchmark's
// games have (bench/SceneScaleBench.cpp; MakeDemoGame --crowd). Each is a
// candle of 32 x 32 pixels that the mouse hits; every so many of them show
// a looping animation of two pictures, 250 ms each, built as the clock's
// pendulum is (demo/Clock.cpp). The demo itself has no crowd.
#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"

namespace {

constexpr bool kNotify = false;
constexpr int kCandleSize = 32;
constexpr int kFlickerMs = 250;
// The candles stand in a grid over the hall above the verb bar, one more
// layer over the last once the grid is full.
constexpr int kColumns = 19;
constexpr int kRows = 12;
constexpr int kPitch = 33;

}  // namespace

const std::vector<TDemoPicture>& DemoCrowdPictures() {
  static const std::vector<TDemoPicture> pictures = {
      {"art/crowd-1.svg", "pictures/crowd-1.png"},
      {"art/crowd-2.svg", "pictures/crowd-2.png"},
  };
  return pictures;
}

void BuildDemoCrowd(TDemoRows& rows, const TDemoCrowd& crowd) {
  TCorvantineGame& registry = rows.registry;
  for (int i = 0; i < crowd.count; ++i) {
    const TPoint position(8 + (i % kColumns) * kPitch, 8 + (i / kColumns % kRows) * kPitch);
    TCorObjRef candle = Add(registry, T::Objects, rows.hall, F::SceneObjects, nullptr);
    candle.SetPoint(F::ObjectPosition, position);
    const int right = position.x + kCandleSize;
    const int bottom = position.y + kCandleSize;
    candle.SetPoints(F::ObjectPolygon,
                     {position, TPoint(right, position.y), TPoint(right, bottom), TPoint(position.x, bottom)});
    if (crowd.animateEvery > 0 && i % crowd.animateEvery == 0) {
      TCorObjRef flicker = Add(registry, T::Animations, candle, F::ObjectAnimations, nullptr);
      flicker.SetSprites(F::AnimationSprites,
                         {Sprite("pictures/crowd-1.png", position), Sprite("pictures/crowd-2.png", position)});
      flicker.SetInt(F::AnimationPause, kFlickerMs);
      flicker.SetInt(F::AnimationNumberOfLoops, 0);  // no end
      candle.SetLink(F::ObjectAnimation, flicker, kNotify);
    } else {
      TCorObjRef picture = Add(registry, T::Sprites, candle, F::ObjectSprite, nullptr);
      picture.SetSprite(F::SpriteSprite, Sprite("pictures/crowd-1.png", position));
    }
  }
}
