// Particle systems on the recording device with a clock of the test's own:
// the step cap, the carried fraction of births, the reuse of records at the
// maximum, picture steps, the colour bytes and vertex layout of a draw, the
// batches of 1000 in the ring, texture binding and the Lua text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeScreenPicture.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "support/RendererTestSupport.h"
#include "support/ScopedClock.h"

namespace {

// A list that gives a range curve one constant value.
std::vector<float> Constant(float v) { return {0, v, 0, v}; }

// Gives every test a fresh clock, random sequence, fake picture factory and recording renderer. A
// test builds its own TParticles, which as a local is destroyed before the fixture's renderer. The
// usual path is MakeEmitter, SetEmitter, then Step to advance time and update, and finally Draw,
// whose effects are read from the recording device.
class TParticlesTest : public ::testing::Test {
 protected:
  // The random generator is shared by particle systems, so it is seeded again here to keep results
  // independent of the order the tests run in.
  TParticlesTest() { SeedParticleRandom(kParticleRandomSeed); }
  // Time moves only through Step, so an update sees exactly the milliseconds a test asks for.
  TScopedClock m_clock{1000};

  // A point emitter at (10, 20): particles live `life` seconds, move right
  // at `speed` pixels a 60th, `perSixtieth` births a 60th.
  static PointEmitter* MakeEmitter(float life, float speed, float perSixtieth) {
    // The raw pointer is handed to SetEmitter and not deleted by the tests. They keep using it to
    // change curves while the system runs, which works because the system reads the same object.
    auto* e = new PointEmitter();
    e->m_centerX = 10;
    e->m_centerY = 20;
    // Far longer than the time that passes in these tests, so emission does not run out in the
    // middle of one.
    e->m_duration = 100;
    e->m_life.SetFromList(Constant(life));
    e->m_velocity.SetFromList(Constant(speed));
    // The over-life lists hold pairs of time and factor; a single pair at time 0 keeps the factor
    // at 1 for the whole life.
    e->m_velocityOverLife.SetFromList({0, 1});
    e->m_visibility.SetFromList(Constant(1));
    e->m_visibilityOverLife.SetFromList({0, 1});
    e->m_size.SetFromList(Constant(8));
    e->m_sizeOverLife.SetFromList({0, 1});
    e->m_numberOfEmitted.SetFromList({0, perSixtieth});
    return e;
  }

  // The clock must move before Update, which works out the elapsed time from it. A step of 17 ms
  // counts as 1.02 sixtieths, just enough for one birth at a rate of one; 16 ms would give 0.96
  // and no birth yet.
  void Step(TParticles& system, uint32_t milliseconds) {
    m_clock.Advance(milliseconds);
    system.Update();
  }

  // Members are built in this order and destroyed in reverse, so the picture factory exists before
  // the renderer and outlives it.
  TFakePictures pictures;
  TRecordingRenderer r;
};

}  // namespace

TEST_F(TParticlesTest, ALongStepCountsAsAFiftiethOfASecond) {
  TParticles system;
  system.m_maximum = 100;
  system.m_creationRate = 100;
  system.SetEmitter(MakeEmitter(10, 2, 1));
  Step(system, 200);  // 0.05 s: rate 3, three births
  ASSERT_EQ(system.GetParticles().size(), 3u);
  EXPECT_FLOAT_EQ(system.GetEmitter()->m_elapsed, 0.05f);
  // New particles are neither moved nor aged in the update that creates them, so the speed of 2
  // does not show yet.
  for (const TParticle& p : system.GetParticles()) {
    EXPECT_EQ(p.x, 10.5f) << "born at the centre plus half a pixel";
    EXPECT_EQ(p.y, 20.5f);
    EXPECT_EQ(p.age, 0.0f);
  }
  // Births are turned off so that the next update does nothing but move and age the existing
  // particles.
  system.GetEmitter()->m_numberOfEmitted.SetFromList({0, 0});
  // A whole second is cut to 0.05 s, which is three sixtieths. Without the cap the particle would
  // move 120 pixels and not 6.
  Step(system, 1000);
  EXPECT_FLOAT_EQ(system.GetParticles()[0].x, 10.5f + 2 * 3) << "speed times rate 3";
  EXPECT_FLOAT_EQ(system.GetParticles()[0].age, 0.05f);
}

TEST_F(TParticlesTest, AFractionOfABirthCarriesOver) {
  TParticles system;
  system.m_maximum = 1000;
  system.m_creationRate = 10;
  // A life of 100 s outlasts the test, so no record is freed and the number of records equals the
  // number of births.
  system.SetEmitter(MakeEmitter(100, 0, 0.3f));
  // Sixtieths of a second on a millisecond clock: 17, 17, 16.
  const uint32_t steps[3] = {17, 17, 16};
  std::vector<int> births;
  size_t before = 0;
  // The steps add up to 1000 ms, which at 0.3 births a sixtieth asks for 18 births. The last falls
  // right on the end of the run, so rounding may leave 17.
  for (int i = 0; i < 60; ++i) {
    Step(system, steps[i % 3]);
    if (system.GetParticles().size() > before) births.push_back(i);
    EXPECT_LE(system.GetParticles().size(), before + 1);
    before = system.GetParticles().size();
  }
  ASSERT_GE(births.size(), 17u);
  EXPECT_LE(births.size(), 18u);
  for (size_t i = 1; i < births.size(); ++i) {
    const int gap = births[i] - births[i - 1];
    // One birth takes 1 / 0.3 = 3.33 updates, so the gaps mix 3 and 4. Dropping the fraction at
    // each update would give no births at all.
    EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap << " at birth " << i;
  }
}

TEST_F(TParticlesTest, AtTheMaximumDeadRecordsAreReborn) {
  TParticles system;
  system.m_maximum = 10;
  system.m_creationRate = 100;
  system.SetEmitter(MakeEmitter(0.08f, 0, 10));
  // A step of 50 ms asks for 10 x 3 = 30 births, but the maximum leaves room for 10.
  Step(system, 50);
  ASSERT_EQ(system.GetParticles().size(), 10u);
  EXPECT_EQ(system.GetAliveCount(), 10);
  Step(system, 50);  // age 0.05 of 0.08: all alive, no room for more
  Step(system, 50);  // 0.1: still counted until the next update finds it dead
  EXPECT_EQ(system.GetParticles().size(), 10u);
  // Dead records are found and filled again within the same update, so the living count is back at
  // 10 by the time it is read. A growing record list would mean that new records were added
  // instead.
  for (int round = 0; round < 20; ++round) {
    Step(system, 50);  // they die and are born again in their own records
    EXPECT_EQ(system.GetParticles().size(), 10u) << "round " << round;
    EXPECT_EQ(system.GetAliveCount(), 10);
  }
  // With no births asked for, the dead are freed.
  system.GetEmitter()->m_numberOfEmitted.SetFromList({0, 0});
  for (int i = 0; i < 3; ++i) Step(system, 50);  // a life is three updates: born, 0.05, 0.1
  EXPECT_EQ(system.GetAliveCount(), 0);
  // An age of -1 marks a record as free; the record itself can stay in the list.
  for (const TParticle& p : system.GetParticles()) EXPECT_EQ(p.age, -1.0f);
}

TEST_F(TParticlesTest, PicturesStepOverTimeOrArePickedAtRandom) {
  TParticles system;
  system.m_maximum = 50;
  system.m_creationRate = 50;
  // Nothing is drawn in this test, so empty picture records do; only their number matters.
  system.m_images.resize(3);
  system.m_pictureStepTime = 0.04;
  system.SetEmitter(MakeEmitter(100, 0, 1));
  Step(system, 17);
  ASSERT_EQ(system.GetParticles().size(), 1u);
  EXPECT_EQ(system.GetParticles()[0].picture, 0u);
  system.GetEmitter()->m_numberOfEmitted.SetFromList({0, 0});
  std::vector<uint64_t> seen;
  // Two updates make 0.034 s, which is not enough, and the third makes 0.051 s and steps. Counting
  // starts again from that moment: if the extra 0.011 s were kept, the next step would come after
  // two updates and not three.
  for (int i = 0; i < 12; ++i) {
    Step(system, 17);
    seen.push_back(system.GetParticles()[0].picture);
  }
  // A step whenever more than 0.04 s passed since the last one: every third
  // update, wrapping after the third picture.
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1}));

  TParticles random;
  random.m_maximum = 300;
  random.m_creationRate = 300;
  random.m_images.resize(3);
  random.m_randomPicture = true;
  random.SetEmitter(MakeEmitter(100, 0, 100));
  // 100 births a sixtieth at the capped rate of 3 fill all 300 records in one update.
  Step(random, 50);
  int counts[3] = {0, 0, 0};
  for (const TParticle& p : random.GetParticles()) {
    ASSERT_LT(p.picture, 3u);
    ++counts[p.picture];
  }
  // An even choice gives about 100 for each picture. Half of that is a generous bound, and the
  // fixed seed keeps the outcome the same from run to run.
  for (int c : counts) EXPECT_GT(c, 50);
}

TEST_F(TParticlesTest, ColourBytesFollowAlphaAndTheDrawsAlpha) {
  TParticles system;
  system.m_maximum = 10;
  system.m_creationRate = 1;
  system.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  PointEmitter* emitter = MakeEmitter(100, 0, 1);
  // A 24-bit value fits a float exactly, so no colour bit is lost on the way through the curve.
  // Its lowest byte, 0xFF, ends up as red in the vertex.
  emitter->m_colorOverLife.SetFromList({0, float(0x4080FF)});
  system.SetEmitter(emitter);
  Step(system, 17);
  Step(system, 17);  // the first movement sets alpha 1 and the colour
  const struct {
    float visibility;
    float drawAlpha;
    uint32_t want;  // 0xAABBGGRR
  } cases[] = {
      {1, 1, 0xFF4080FF},
      {1, 0.5f, 0x8020407F},  // A = 128: 255 x 128 >> 8 = 127
      {0, 1, 0x00000000},
      {3, 1, 0xFF4080FF},   // an alpha above 1 saturates instead of wrapping
      {-1, 1, 0x00000000},  // below 0 gives nothing
  };
  for (const auto& c : cases) {
    emitter->m_visibilityOverLife.SetFromList({0, c.visibility});
    // Visibility takes effect in Update and not in Draw, so a step is needed after the curve
    // changes. One millisecond is 0.06 of a birth, too little over the five cases to add a
    // particle.
    Step(system, 1);
    const size_t from = r.Device().Draws().size();
    system.Draw(TMatrix3(), c.drawAlpha);
    const std::vector<TRecordedDraw> draws = DrawsSince(r.Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    uint32_t colour = 0;
    // The colour starts at byte 16 of a vertex, after position and texture coordinates. At half
    // alpha its channels are multiplied too: 0x80 becomes 128 x 128 >> 8 = 0x40, and 0x40 becomes
    // 0x20.
    std::memcpy(&colour, draws[0].vertexBytes.data() + 16, 4);
    EXPECT_EQ(colour, c.want) << "visibility " << c.visibility << " at alpha " << c.drawAlpha;
  }
}

TEST_F(TParticlesTest, AQuadOfFourVerticesOf36Bytes) {
  TParticles system;
  system.m_maximum = 10;
  system.m_creationRate = 1;
  system.m_additive = false;
  system.m_images.push_back(TParticleImage{0.25f, 0.5f, 0.25f, 0.5f, 0, 0, 0.25f, 0.5f, 2});
  PointEmitter* emitter = MakeEmitter(100, 0, 1);
  emitter->m_rotation.SetFromList(Constant(0.75f));
  system.SetEmitter(emitter);
  Step(system, 17);
  TMatrix3 transform;
  // The translation must not appear in the vertices checked below; it reaches the shader through
  // the matrix uniform.
  transform.SetTranslation(5, 7);
  const size_t from = r.Device().Draws().size();
  system.Draw(transform, 1.0f);
  const std::vector<TRecordedDraw> draws = DrawsSince(r.Device(), from);
  ASSERT_EQ(draws.size(), 1u);
  const TRecordedDraw& draw = draws[0];
  EXPECT_EQ(draw.call, TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(draw.count, 6);
  ASSERT_EQ(draw.vertexBytes.size(), size_t(4 * 36));
  const std::vector<float> v = VertexFloats(draw);
  // Size 8 at (10.5, 20.5), anchor (0.25, 0.5), width divisor 2.
  const float want[4][4] = {{9.5f, 16.5f, 0.25f, 0.5f}, {13.5f, 16.5f, 0.5f, 0.5f}, {13.5f, 24.5f, 0.5f, 1.0f},
                            {9.5f, 24.5f, 0.25f, 1.0f}};
  // The width is 8 / 2 = 4 and the height 8, so the left edge is 10.5 - 0.25 x 4 = 9.5 and the top
  // 20.5 - 0.5 x 8 = 16.5. The corners stay unrotated even though the rotation is 0.75, because
  // that travels as a separate attribute beside the centre.
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v[size_t(k * 9 + i)], want[k][i]) << "vertex " << k << " float " << i;
    EXPECT_FLOAT_EQ(v[size_t(k * 9 + 5)], 10.5f) << "the centre";
    EXPECT_FLOAT_EQ(v[size_t(k * 9 + 6)], 20.5f);
    EXPECT_FLOAT_EQ(v[size_t(k * 9 + 7)], 0.75f) << "the rotation";
    EXPECT_FLOAT_EQ(v[size_t(k * 9 + 8)], 1.0f) << "the scale (sizeOverLife at 0)";
  }
  // Every attribute from the shader at its offset, stride 36.
  TShader* shader = draw.state.shader;
  ASSERT_NE(shader, nullptr);
  const struct {
    const char* name;
    int offset;
    int components;
    bool bytes;
  } layout[] = {{"position", 0, 2, false}, {"uv", 8, 2, false},      {"color", 16, 4, true},
                {"center", 20, 2, false},  {"rotation", 28, 1, false}, {"scale", 32, 1, false}};
  // Locations are looked up by name, since the shader decides the numbers. The colour's four bytes
  // take the room of one float, which puts the centre at 20 and brings the total to 36.
  for (const auto& a : layout) {
    const int location = shader->GetAttribLocation(a.name);
    ASSERT_GE(location, 0) << a.name;
    const TRecordedArray& array = draw.state.arrays[size_t(location)];
    EXPECT_TRUE(array.enabled) << a.name;
    EXPECT_EQ(array.stride, 36) << a.name;
    EXPECT_EQ(array.offset, a.offset) << a.name;
    EXPECT_EQ(array.components, a.components) << a.name;
    EXPECT_EQ(array.unsignedBytes, a.bytes) << a.name;
  }
  EXPECT_EQ(draw.state.blend.dst, kBlendInvSrcAlpha) << "normal blending";
  // The transform acts first, then the projection.
  TMatrix4 wide;
  transform.ToMatrix4(wide);
  TMatrix4 mvp;
  wide.Multiply(r->GetProjection(), mvp);
  EXPECT_EQ(UniformOf(draw, "mvp_mat"), std::vector<float>(mvp.m, mvp.m + 16));
  EXPECT_EQ(UniformOf(draw, "texel"), std::vector<float>{0});
}

TEST_F(TParticlesTest, ManyParticlesDrawInBatchesOfAThousand) {
  TParticles system;
  system.m_maximum = 2500;
  system.m_creationRate = 2500;
  system.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  // With the step capped to three sixtieths this asks for 3000 births, so the maximum of 2500 is
  // what limits them.
  system.SetEmitter(MakeEmitter(100, 0, 1000));
  Step(system, 50);
  ASSERT_EQ(system.GetAliveCount(), 2500);
  int buffersMade = 0;
  for (int frame = 0; frame < 2; ++frame) {
    // The first frame is allowed to create the buffers. The count is taken just before the second,
    // which must reuse them.
    if (frame == 1) buffersMade = r.Device().CountCalls(TGraphicsCall::CreateBuffer);
    const size_t from = r.Device().Draws().size();
    system.Draw(TMatrix3(), 1.0f);
    const std::vector<TRecordedDraw> draws = DrawsSince(r.Device(), from);
    ASSERT_EQ(draws.size(), 3u);
    const int batches[3] = {1000, 1000, 500};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(draws[i].count, batches[i] * 6);
      EXPECT_EQ(draws[i].vertexBytes.size(), size_t(batches[i]) * 144);
      EXPECT_EQ(draws[i].state.blend.src, kBlendOne);
      EXPECT_EQ(draws[i].state.blend.dst, kBlendOne) << "additive";
      // Batches of one frame use different vertex buffers, so filling one does not overwrite
      // vertices an earlier draw still needs.
      for (size_t j = 0; j < i; ++j) EXPECT_NE(draws[i].state.vertexBuffer, draws[j].state.vertexBuffer);
      EXPECT_EQ(draws[i].indices.size(), size_t(batches[i]) * 6);
      // Indices start from 0 again for each batch: the last is 3999 for a full batch and 1999 for
      // the final 500 particles.
      EXPECT_EQ(draws[i].indices.back(), uint32_t(batches[i] * 4 - 1));
    }
  }
  EXPECT_EQ(r.Device().State().blend.dst, kBlendInvSrcAlpha) << "the standing blend afterwards";
  EXPECT_EQ(r.Device().CountCalls(TGraphicsCall::CreateBuffer), buffersMade) << "the ring is made once";
}

TEST_F(TParticlesTest, TheCustomTextureOrTheAtlasPageIsBound) {
  TParticles system;
  system.m_maximum = 10;
  system.m_creationRate = 1;
  system.SetEmitter(MakeEmitter(100, 0, 1));
  Step(system, 17);
  // No picture records: the texture is bound, nothing is drawn.
  TRenderTexture* atlas = nullptr;
  const std::vector<uint8_t> pixels = SolidRgba(4, 4, 255, 255, 255, 255);
  ASSERT_TRUE(r->CreateTextureFromPixels(atlas, pixels.data(), 4, 4, 4, 16, true));
  // The cast reaches the fake's texture field, through which the test supplies an atlas page
  // without loading a picture.
  auto* picture = dynamic_cast<TFakeScreenPicture*>(system.GetAtlasPicture());
  ASSERT_NE(picture, nullptr) << "the atlas comes from the picture factory";
  picture->m_texture = atlas;
  size_t from = r.Device().Draws().size();
  system.Draw(TMatrix3(), 1.0f);
  EXPECT_TRUE(DrawsSince(r.Device(), from).empty());
  // The device unit holds the page that contains the atlas texture, so the comparison goes through
  // GetPageTexture.
  EXPECT_EQ(r.Device().State().units[0], r->GetPageTexture(atlas));

  system.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  TTexture* custom = r.Device().CreateTexture();
  custom->Create(TTextureFlags::None, 4, 2, 2);
  system.SetCustomTexture(custom);
  from = r.Device().Draws().size();
  system.Draw(TMatrix3(), 1.0f);
  const std::vector<TRecordedDraw> draws = DrawsSince(r.Device(), from);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].state.units[0], custom);
  // The picture lets go of the texture before it is destroyed, so the system, which lives until
  // the end of the test, is not left with a dangling pointer.
  picture->m_texture = nullptr;
  r->DestroyTexture(atlas);
}

TEST_F(TParticlesTest, ParticlesWithoutLifeAreDrawnOnce) {
  TParticles system;
  system.m_maximum = 10;
  system.m_creationRate = 1;
  system.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  auto* emitter = new Emitter();  // every curve empty: life 0, born at (0, 0)
  emitter->m_numberOfEmitted.SetFromList({0, 1});
  system.SetEmitter(emitter);
  Step(system, 17);
  ASSERT_EQ(system.GetParticles().size(), 1u);
  EXPECT_EQ(system.GetParticles()[0].x, 0.5f);
  size_t from = r.Device().Draws().size();
  system.Draw(TMatrix3(), 1.0f);
  EXPECT_EQ(DrawsSince(r.Device(), from).size(), 1u);
  // Births have to stop first; otherwise the freed record could be filled again in the same update
  // and the age of -1 would not be seen.
  emitter->m_numberOfEmitted.SetFromList({0, 0});
  Step(system, 17);
  EXPECT_EQ(system.GetParticles()[0].age, -1.0f) << "dead before it moved";
  from = r.Device().Draws().size();
  system.Draw(TMatrix3(), 1.0f);
  EXPECT_TRUE(DrawsSince(r.Device(), from).empty());
}

TEST_F(TParticlesTest, TheLuaTextOfASystem) {
  TParticles system;
  system.m_warmup = 3;
  system.m_creationRate = 20;
  system.m_maximum = 200;
  system.m_additive = false;
  system.m_pictureStepTime = 0.25;
  // The second path covers the escapes: quotes get a backslash and the newline becomes \010, a
  // decimal escape in Lua. The backslash in the first path is doubled.
  system.m_picturePaths = {"pictures\\spark.png", "say \"hi\"\n.png"};
  auto* emitter = new PointEmitter();
  emitter->m_centerX = 1.5f;
  emitter->m_loops = 2;
  emitter->m_life.SetFromList({0, 1, -10000, 0, 5});
  emitter->m_sizeOverLife.SetFromList({0, 1, 1, 0.5f});
  // Colour curves print differently from the others: the time as a decimal, the value as
  // hexadecimal.
  emitter->m_colorOverLife.SetFromList({0, float(0xFF8000)});
  system.SetEmitter(emitter);
  std::string text;
  system.ToLuaText(text);
  // Range curves that were not set print as this marker alone, whereas unset over-life curves
  // print as empty braces.
  const std::string range = "{-10000,}";
  const std::string want =
      "{warmup=3,creationRate=20,maximum=200,transferMode=\"blend\",images={\"corpath:pictures\\\\spark.png\","
      "\"corpath:say \\\"hi\\\"\\010.png\",},imageChoice=0.25,emitter={emitterType=\"point\","
      "center={1.500000,0.000000},length=0.000000,angle=0.000000,sizeX=0.000000,sizeY=0.000000,radius=0.000000,"
      "innerRadius=0.000000,duration=1.000000,loops=2,directionToRotation=false,"
      "directionToRotationOffset=0.000000,emissionDirection=" +
      range + ",visibility=" + range + ",velocity=" + range +
      ",life={0.000000,1.000000,-10000,0.000000,5.000000},size=" + range + ",spin=" + range +
      ",rotation=" + range + ",angularVelocity=" + range + ",motionRandomness=" + range + ",weight=" + range +
      ",velocityOverLife={},angularVelocityOverLife={},motionRandomnessOverLife={},"
      "sizeOverLife={0.000000,1.000000,1.000000,0.500000},spinOverLife={},weightOverLife={},"
      "visibilityOverLife={},numberOfEmitted={},colorOverLife={0.000000,0xff8000}}}";
  EXPECT_EQ(text, want);

  // The step time of 0.25 is still set, so this also shows that the random choice takes precedence
  // over it in the text.
  system.m_randomPicture = true;
  system.m_additive = true;
  system.m_picturePaths.clear();
  text.clear();
  system.ToLuaText(text);
  const std::string start =
      "{warmup=3,creationRate=20,maximum=200,transferMode=\"add\",images={},imageChoice=\"rnd\",emitter={";
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test; the emitter part was compared in full above.
  EXPECT_EQ(text.rfind(start, 0), 0u) << text;
}
