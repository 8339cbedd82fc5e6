// Particle emitters: runs and loops of the emitter's time, where each kind
// places its particles, the movement of a particle over its life (turning
// to face it included), the image kind's points and colours, and the Lua
// text of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FakeScreenPicture.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A range list whose result does not depend on the random draw. It has no separator, so it is
// halved into a minimum and a maximum that are both v at time 0.
std::vector<float> Constant(float v) { return {0, v, 0, v}; }

// The angle folded into [0, 2 pi): rotations are compared a whole turn apart.
float Turned(float a) {
  // Rounding down rather than towards zero also brings negative angles into the range: -pi/2 is
  // -0.25 turns, floored to -1, and becomes 3 pi/2.
  const float turns = std::floor(a / (2 * kPi));
  return a - turns * 2 * kPi;
}

// Has the emitter give birth to n fresh particles at one and the same emitter time, since the
// clock is advanced once, by 0, before the loop.
std::vector<TParticle> Spawn(Emitter& emitter, int n) {
  std::vector<TParticle> particles(static_cast<size_t>(n));
  emitter.Advance(0.0f);
  for (TParticle& p : particles) emitter.SpawnParticle(p);
  return particles;
}

}  // namespace

TEST(ParticleEmittersTest, RunsAndLoops) {
  Emitter twice;
  twice.m_duration = 2;
  twice.m_loops = 2;
  std::vector<float> times;
  std::vector<int> loops;
  for (int i = 0; i < 5; ++i) {
    // With steps of 1.5 in a run of 2, the first gives 1.5 / 2 = 0.75 and the second passes the
    // end, so a loop is counted and the time starts again at 0. The fourth step ends the last
    // loop, after which the time stays at 1.
    twice.Advance(1.5f);
    times.push_back(twice.m_time);
    loops.push_back(twice.m_loopsDone);
  }
  EXPECT_EQ(times, (std::vector<float>{0.75f, 0, 0.75f, 1, 1}));
  EXPECT_EQ(loops, (std::vector<int>{0, 1, 1, 2, 2}));
  EXPECT_EQ(twice.m_elapsed, 2.0f) << "stays at the end";

  Emitter endless;
  // The number of loops is left at its default, which repeats without end and counts no loops.
  endless.m_duration = 1;
  for (int i = 0; i < 7; ++i) endless.Advance(0.4f);
  EXPECT_EQ(endless.m_loopsDone, 0);
  EXPECT_FLOAT_EQ(endless.m_time, 0.4f) << "0.4, 0.8, 0 (the rest dropped), 0.4, 0.8, 0, 0.4";

  for (const float duration : {0.0f, -1.0f}) {
    Emitter none;
    // Dividing the elapsed time by such a duration would give NaN, infinity or a negative time, so
    // the emitter has to treat it as a case of its own.
    none.m_duration = duration;
    none.Advance(0.1f);
    EXPECT_EQ(none.m_time, 1.0f) << "no run to play: over at once, never NaN";
  }
}

TEST(ParticleEmittersTest, EveryKindPlacesItsParticles) {
  // The fixed seed makes the random positions the same on each run, so the bounds and counts below
  // cannot fail by chance.
  SeedParticleRandom(kParticleRandomSeed);
  CircleEmitter ring;
  ring.m_centerX = 50, ring.m_centerY = 60;
  // With equal radii the band between them has no width, and the particles lie on the circle
  // itself, up to float rounding.
  ring.m_radius = 2, ring.m_innerRadius = 2;
  for (const TParticle& p : Spawn(ring, 200)) {
    EXPECT_NEAR(std::hypot(p.x - 50, p.y - 60), 2.0, 1e-4);
  }
  CircleEmitter disc;
  disc.m_radius = 5, disc.m_innerRadius = 1;
  for (const TParticle& p : Spawn(disc, 200)) {
    const double d = std::hypot(p.x, p.y);
    EXPECT_GE(d, 1.0 - 1e-4);
    EXPECT_LE(d, 5.0 + 1e-4);
  }

  SquareEmitter square;
  square.m_centerX = 10, square.m_centerY = 10;
  square.m_radius = 3, square.m_innerRadius = 1;
  int corners[4] = {0, 0, 0, 0};
  for (const TParticle& p : Spawn(square, 400)) {
    const float dx = p.x - 10, dy = p.y - 10;
    // The inner radius applies to each axis separately. A position such as (2, 0) from the centre
    // is outside the inner square but still not used, which leaves four corner squares instead of
    // a closed frame.
    EXPECT_GE(std::fabs(dx), 1.0f) << "never in the side strips";
    EXPECT_GE(std::fabs(dy), 1.0f);
    EXPECT_LE(std::fabs(dx), 3.0f);
    EXPECT_LE(std::fabs(dy), 3.0f);
    // Bit 0 of the index stands for right of the centre and bit 1 for a larger y. An even spread
    // of 400 particles puts about 100 in each corner, so more than 50 is a loose bound.
    ++corners[(dx > 0 ? 1 : 0) + (dy > 0 ? 2 : 0)];
  }
  for (int c : corners) EXPECT_GT(c, 50) << "all four corner squares";

  BoxEmitter box;
  box.m_centerX = 100, box.m_centerY = 0;
  // The sizes are whole extents around the centre: 20 across gives 90 to 110, with the upper end
  // left out.
  box.m_sizeX = 20, box.m_sizeY = 4;
  for (const TParticle& p : Spawn(box, 200)) {
    EXPECT_GE(p.x, 90.0f);
    EXPECT_LT(p.x, 110.0f);
    EXPECT_GE(p.y, -2.0f);
    EXPECT_LT(p.y, 2.0f);
  }

  LineEmitter line;
  line.m_centerX = 5, line.m_centerY = 5;
  // The length counts to each side of the centre: 10 at a quarter turn allows y from 5 - 10 to 5 +
  // 10.
  line.m_length = 10;
  line.m_angle = kPi / 2;
  for (const TParticle& p : Spawn(line, 100)) {
    // The cosine of a float near pi/2 is not exactly 0, so x needs a tolerance.
    EXPECT_NEAR(p.x, 5.0f, 1e-4);
    EXPECT_GE(p.y, -5.0f);
    EXPECT_LE(p.y, 15.0f);
  }

  PointEmitter point;
  point.m_centerX = -3, point.m_centerY = 4;
  const TParticle p = Spawn(point, 1)[0];
  EXPECT_EQ(p.x, -3.0f);
  EXPECT_EQ(p.y, 4.0f);

  Emitter basic;
  TParticle kept;
  kept.x = 7, kept.y = 8;
  basic.SpawnParticle(kept);
  EXPECT_EQ(kept.x, 7.0f) << "the basic kind keeps the record's position";
}

TEST(ParticleEmittersTest, BirthReadsTheRangesAtTheEmittersTime) {
  SeedParticleRandom(kParticleRandomSeed);
  PointEmitter e;
  e.m_duration = 2;
  // Minimum and maximum are the same curve from 1 to 3, so at time 0.5 the life is 2 whatever
  // number is drawn.
  e.m_life.SetFromList({0, 1, 1, 3, -10000, 0, 1, 1, 3});
  e.m_size.SetFromList(Constant(6));
  e.m_velocity.SetFromList({0, 0, 0, 10});  // minimum 0, maximum 10
  e.m_sizeOverLife.SetFromList({0, 0.5f, 1, 2});
  // An elapsed time of 1 in a run of 2. The birth ranges are read at this emitter time, while
  // sizeOverLife is read at the particle's own age of 0.
  e.Advance(1.0f);  // t 0.5
  TParticle p;
  // Leftover values stand for a record that has been used before. Birth must clear them, or the
  // new particle would start with an old age.
  p.age = 9, p.pictureTime = 9, p.randomnessTimer = 9;
  e.SpawnParticle(p);
  EXPECT_FLOAT_EQ(p.life, 2.0f);
  EXPECT_EQ(p.size, 6.0f);
  EXPECT_EQ(p.scale, 0.5f) << "sizeOverLife at birth";
  EXPECT_EQ(p.age, 0.0f);
  EXPECT_EQ(p.pictureTime, 0.0f);
  EXPECT_EQ(p.randomnessTimer, 0.0f);
  EXPECT_GE(p.velocity, 0.0f);
  EXPECT_LT(p.velocity, 10.0f);
}

TEST(ParticleEmittersTest, AParticleMovesTurnsAndFades) {
  // A single key of 1 is a factor of 1 at any age, so the particle's own velocity, weight and spin
  // act unchanged.
  Emitter e;
  e.m_velocityOverLife.SetFromList({0, 1});
  e.m_weightOverLife.SetFromList({0, 1});
  e.m_spinOverLife.SetFromList({0, 1});
  e.m_sizeOverLife.SetFromList({0, 1, 1, 3});
  e.m_visibilityOverLife.SetFromList({0, 1, 1, 0});
  e.m_colorOverLife.SetFromList({0, float(0x000000), 1, float(0x0000FF)});
  TParticle p;
  p.life = 2;
  p.velocity = 2;
  p.direction = 0;
  p.weight = 0.5f;
  p.spin = 0.1f;
  p.visibility = 0.8f;
  // The rate scales the movement but not the ageing: x moves 2 * 1 * 2 = 4, while the relative age
  // is 1 / 2. At that age the size is halfway from 1 to 3, and the alpha is 0.8 * 0.5.
  e.UpdateParticle(p, 1.0f, 2.0f);  // relative age 0.5, rate 2
  EXPECT_FLOAT_EQ(p.x, 4.0f);
  EXPECT_FLOAT_EQ(p.y, 1.0f) << "weight pulls down";
  EXPECT_FLOAT_EQ(p.rotation, 0.2f);
  EXPECT_FLOAT_EQ(p.scale, 2.0f);
  EXPECT_FLOAT_EQ(p.alpha, 0.4f);
  // Red sits in the low byte of a colour, so half of 0x0000FF arrives as red 0x7F and leaves blue
  // at 0.
  EXPECT_EQ(p.red, 0x7F);
  EXPECT_EQ(p.blue, 0);

  // Facing the movement: offset - atan2(dy, dx).
  Emitter facing;
  facing.m_directionToRotation = true;
  facing.m_directionToRotationOffset = 1.0f;
  facing.m_velocityOverLife.SetFromList({0, 1});
  const struct {
    float direction;
    float want;
  } cases[] = {{kPi / 2, 1.0f - kPi / 2}, {-kPi / 2, 1.0f + kPi / 2}, {0, 1.0f}, {kPi, 1.0f - kPi}};
  for (const auto& c : cases) {
    TParticle q;
    q.life = 10;
    q.velocity = 1;
    q.direction = c.direction;
    facing.UpdateParticle(q, 0.1f, 1.0f);
    // For a movement along negative x, atan2 may give pi or -pi depending on the sign of a tiny
    // dy. Folding makes 1 - pi and 1 + pi the same angle, about 4.14.
    EXPECT_NEAR(Turned(q.rotation), Turned(c.want), 0.02f) << "direction " << c.direction;
  }
  // Straight down in x: exactly offset - pi/2.
  TParticle down;
  down.life = 10;
  down.weight = 1;
  facing.m_weightOverLife.SetFromList({0, 1});
  // With the velocity factor at 0, only the weight moves the particle. Its dx is 0 and its dy
  // positive, so atan2 gives pi/2.
  facing.m_velocityOverLife.SetFromList({0, 0});
  facing.UpdateParticle(down, 0.1f, 1.0f);
  EXPECT_FLOAT_EQ(down.rotation, 1.0f - kPi / 2);
}

TEST(ParticleEmittersTest, ImagePointsFromOpaquePixels) {
  // Must outlive the LoadImage calls below: its destructor removes the picture factory and empties
  // the table of files.
  TFakePictures pictures;
  // 3 x 2: alpha 255, 127, 128 / 0, 200, 128; colours by position.
  std::vector<uint8_t> rgba = {1, 2, 3, 255, 4, 5, 6, 127, 7, 8, 9, 128, 10, 11, 12, 0, 13, 14, 15, 200, 16, 17, 18, 128};
  // Registered with a backslash but loaded below with a slash. The fake looks paths up exactly, so
  // the emitter has to convert separators before it asks for the picture.
  pictures.AddFile(u"pictures\\dots.png", 3, 2, rgba);
  // Its two pixels have alpha 100, below the limit of 128, so the file decodes but gives no
  // points.
  pictures.AddFile(u"clear.png", 2, 1, std::vector<uint8_t>(8, 100));

  ImageEmitter image;
  image.LoadImage("pictures/dots.png", kImageEmitterColor);
  EXPECT_EQ(image.m_pictureWidth, 3);
  EXPECT_EQ(image.m_pictureHeight, 2);
  ASSERT_EQ(image.m_points.size(), 4u) << "alpha 128 and above";
  // Points follow the pixels row by row from the top. Alpha 127 at (1, 0) and 0 at (0, 1) are left
  // out.
  const float want[4][2] = {{0, 0}, {2, 0}, {1, 1}, {2, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(image.m_points[i].x, want[i][0]);
    EXPECT_EQ(image.m_points[i].y, want[i][1]);
  }
  // A colour is packed as alpha, blue, green, red from the high byte down: the bytes 1, 2, 3, 255
  // become 0xFF030201.
  EXPECT_EQ(uint32_t(image.m_colours[0]), 0xFF030201u);
  EXPECT_EQ(uint32_t(image.m_colours[3]), 0x80121110u);

  // A second load appends; a picture without opaque pixels adds nothing.
  image.LoadImage("pictures\\dots.png", kImageEmitterColor);
  EXPECT_EQ(image.m_points.size(), 8u);
  image.LoadImage("clear.png", kImageEmitterColor);
  EXPECT_EQ(image.m_points.size(), 8u);
  // The picture size is replaced by that of the latest decoded picture, even though the points
  // from the earlier one stay.
  EXPECT_EQ(image.m_pictureWidth, 2);
  // Unknown files and empty paths leave the points.
  image.LoadImage("missing.png", kImageEmitterColor);
  image.LoadImage("", kImageEmitterColor);
  EXPECT_EQ(image.m_points.size(), 8u);
  EXPECT_EQ(image.m_imagePath, "");

  // Placement: point - half the picture (integer halves) + centre.
  ImageEmitter placed;
  placed.LoadImage("pictures/dots.png", kImageEmitterColor);
  placed.m_centerX = 100, placed.m_centerY = 50;
  SeedParticleRandom(kParticleRandomSeed);
  for (const TParticle& p : Spawn(placed, 50)) {
    bool onAPoint = false;
    for (size_t i = 0; i < placed.m_points.size(); ++i) {
      // Half of 3 x 2 in integers is 1 and 1, so the point (2, 1) lands at (101, 50). These small
      // whole numbers are exact in a float and can be compared with ==.
      if (p.x == placed.m_points[i].x - 1 + 100 && p.y == placed.m_points[i].y - 1 + 50) {
        onAPoint = true;
        EXPECT_EQ(p.red, uint8_t(placed.m_colours[i])) << "colour mode takes the pixel's colour";
      }
    }
    EXPECT_TRUE(onAPoint) << p.x << ", " << p.y;
  }
  ImageEmitter alphaOnly;
  alphaOnly.LoadImage("pictures/dots.png", kImageEmitterAlpha);
  // Alpha mode stores points without colours, so the colour list must not be indexed by a point's
  // number unless colours were loaded.
  EXPECT_TRUE(alphaOnly.m_colours.empty());
  TParticle keepsColour;
  keepsColour.red = 77;
  alphaOnly.SpawnParticle(keepsColour);
  EXPECT_EQ(keepsColour.red, 77) << "alpha mode leaves the colour";
  // Without points a particle keeps its position and no number is drawn.
  ImageEmitter empty;
  SeedParticleRandom(kParticleRandomSeed);
  TParticle still;
  still.x = 4;
  empty.SpawnParticle(still);
  EXPECT_EQ(still.x, 4.0f);
}

TEST(ParticleEmittersTest, LuaTextOfEveryKind) {
  const struct {
    const char* kind;
    const char* opening;
  } kinds[] = {{"basic", "{emitterType=\"basic\",center={"},   {"point", "{emitterType=\"point\",center={"},
               {"line", "{emitterType=\"line\",center={"},     {"circle", "{emitterType=\"circle\",center={"},
               {"square", "{emitterType=\"square\",center={"}, {"box", "{emitterType=\"box\",center={"},
               {"image", "{emitterType=\"image\",image=\"corpath:\",imageType=\"alpha\",center={"}};
  for (const auto& k : kinds) {
    // The caller owns the emitter that CreateEmitter returns. An unknown kind gives null, as
    // checked after the loop.
    std::unique_ptr<Emitter> e(CreateEmitter(k.kind));
    ASSERT_NE(e, nullptr) << k.kind;
    std::string text;
    e->ToLuaText(text);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(k.opening, 0), 0u) << text;
    EXPECT_EQ(text.back(), '}');
  }
  EXPECT_EQ(CreateEmitter("spiral"), nullptr);

  TFakePictures pictures;
  ImageEmitter image;
  // This file is not registered, so no points are loaded, yet the path still reaches the Lua text.
  // Its backslash and quotes have to be escaped there, or the Lua string would end early or
  // change.
  image.LoadImage("a\\b \"c\".png", kImageEmitterColor);
  image.m_length = 2.5f;
  image.m_loops = 3;
  image.m_directionToRotation = true;
  std::string text;
  image.ToLuaText(text);
  // An empty range is written as its separator alone, whereas an empty curve is written as {}.
  const std::string empty = "{-10000,}";
  EXPECT_EQ(text,
            "{emitterType=\"image\",image=\"corpath:a\\\\b \\\"c\\\".png\",imageType=\"color\","
            "center={0.000000,0.000000},length=2.500000,angle=0.000000,sizeX=0.000000,sizeY=0.000000,"
            "radius=0.000000,innerRadius=0.000000,duration=1.000000,loops=3,directionToRotation=true,"
            "directionToRotationOffset=0.000000,emissionDirection=" +
                empty + ",visibility=" + empty + ",velocity=" + empty + ",life=" + empty + ",size=" + empty +
                ",spin=" + empty + ",rotation=" + empty + ",angularVelocity=" + empty + ",motionRandomness=" +
                empty + ",weight=" + empty +
                ",velocityOverLife={},angularVelocityOverLife={},motionRandomnessOverLife={},sizeOverLife={},"
                "spinOverLife={},weightOverLife={},visibilityOverLife={},numberOfEmitted={},colorOverLife={}}");
}
