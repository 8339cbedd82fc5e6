// The particle-system type built from description tables: the system's
// counts, blending and picture choice, the emitter kinds and their fields,
// curves from flat lists, the pictures (one picture, or an atlas packed from
// several), the warm-up, assignments to a system and bad descriptions.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "PictureValueTestSupport.h"
#include "lua/objects/LuaParticles.h"
#include "render/ParticleEmitters.h"
#include "render/ScreenPicture.h"
#include "render/TParticles.h"
#include "support/ScopedClock.h"

using namespace value_test;

namespace {

// Runs Lua text in the fixture's state and reads the resulting C++ system and emitter directly, so
// that a description field is checked at the member it lands in. Build assigns the new value to
// the global p, and SystemOf takes the system pointer out of that global's userdata. A later
// assignment to p in Lua thus changes the system the test already points to. The next Build
// replaces p, so a test finishes with one system before it builds another. Uploads and draws are
// counted on a recording device, and the clock is held still.
class LuaParticlesTest : public TPictureValueTest {
 protected:
  // A device whose textures are at most maxTextureSize pixels a side.
  explicit LuaParticlesTest(int maxTextureSize = TRecordingOptions().maxTextureSize) {
    TRecordingOptions options;
    options.maxTextureSize = maxTextureSize;
    UseRecordingRenderer(options);
    InstallPictureHandlers();
  }
  // The factory is set through a free function and is not owned by the fixture, so it is cleared
  // here before the next test starts.
  ~LuaParticlesTest() override { SetScreenPictureFactory(nullptr); }
  // A member, so that the time stays at 50000 for the whole test body; the warm-up test depends on
  // no time passing between calls.
  const TScopedClock m_clock{50000};

  // The system of a global particle value (null when it holds none).
  TParticles* SystemOf(const char* global) {
    lua_getglobal(L, global);
    // luaL_testudata gives null for a value of another type instead of raising, so a nil or
    // foreign global ends up as a null system.
    auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, -1, kParticlesTypeName));
    // The global still refers to the userdata after the pop, so reading value below is valid.
    lua_pop(L, 1);
    return value != nullptr ? value->particles : nullptr;
  }
  // Runs "p = particleSystem:new(<description>)"; p's system.
  TParticles* Build(const std::string& description) {
    Expect("p = particleSystem:new(" + description + ")");
    TParticles* system = SystemOf("p");
    // An ASSERT cannot be used in a function that returns a value, so a null system is returned to
    // the test, which has to assert on it before use.
    EXPECT_NE(system, nullptr) << description;
    return system;
  }
  // A square PNG of one colour; its path as Lua text.
  std::string Png(const std::string& name, int w, int h) {
    EXPECT_TRUE(WritePng(folder.Path(name), w, h, [](int, int) { return 0xFF3366CCu; }));
    return folder.Native(name);
  }
  // Whole lists are compared, so a missing or surplus key fails a test just as a wrong one does.
  static std::vector<float> Keys(const TParticleCurve& curve) { return curve.keys; }
  static std::vector<float> Values(const TParticleCurve& curve) { return curve.values; }

  TTempFolder folder;
};

// Limits textures to 128 pixels a side, so that two pictures which get a 256 atlas on the ordinary
// device have no room here.
class LuaParticlesSmallDeviceTest : public LuaParticlesTest {
 protected:
  LuaParticlesSmallDeviceTest() : LuaParticlesTest(128) {}
};

using Floats = std::vector<float>;

}  // namespace

TEST_F(LuaParticlesTest, TheTopLevelSetsTheSystem) {
  // The fraction is dropped for the rate, 12.9 giving 12, but kept for a numeric imageChoice,
  // where 2.5 is the step time between pictures.
  TParticles* system = Build(R"({creationRate = 12.9, maximum = 300, warmup = 0, transferMode = "blend",
                                 imageChoice = 2.5})");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->m_creationRate, 12) << "counts are whole numbers";
  EXPECT_EQ(system->m_maximum, 300);
  EXPECT_FALSE(system->m_additive);
  EXPECT_FALSE(system->m_randomPicture);
  EXPECT_EQ(system->m_pictureStepTime, 2.5);
  EXPECT_EQ(system->GetEmitter(), nullptr) << "no emitter table, no emitter";
  EXPECT_TRUE(system->m_images.empty());

  // An empty description shows the starting value of the flag that "blend" cleared above.
  system = Build("{}");
  EXPECT_TRUE(system->m_additive) << "a new system blends additively";
  EXPECT_EQ(system->GetAliveCount(), 0);
}

// A new system is additive already, so the false cases carry the test: each shows that the text
// cleared the flag. "ADD" rules out a comparison that ignores case, "add " one that trims or looks
// at the start only, and the empty text one that treats it as not given.
TEST_F(LuaParticlesTest, OnlyTheExactTextAddBlendsAdditively) {
  struct TCase {
    const char* mode;
    bool additive;
  };
  for (const TCase& c : {TCase{"add", true}, TCase{"ADD", false}, TCase{"blend", false}, TCase{"", false},
                         TCase{"add ", false}}) {
    TParticles* system = Build(std::string("{transferMode = \"") + c.mode + "\"}");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_additive, c.additive) << c.mode;
  }
}

TEST_F(LuaParticlesTest, AnyTextAsImageChoiceChoosesAtRandom) {
  for (const char* choice : {"rnd", "x"}) {
    TParticles* system = Build(std::string("{imageChoice = \"") + choice + "\"}");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->m_randomPicture) << choice;
    EXPECT_EQ(system->m_pictureStepTime, 0) << choice;
  }
  // p still holds the system of the last pass, which picks at random. A number has to clear that
  // flag as well as set the step time, since the two ways of choosing exclude each other.
  Expect("p.imageChoice = 0.25");
  EXPECT_FALSE(SystemOf("p")->m_randomPicture);
  EXPECT_EQ(SystemOf("p")->m_pictureStepTime, 0.25);
}

TEST_F(LuaParticlesTest, EachEmitterTypeMakesItsKind) {
  struct TCase {
    const char* type;
    bool (*is)(const Emitter*);
  };
  // Every kind is an Emitter, so a cast would accept any of them as "basic"; that row compares the
  // exact dynamic type instead. The other rows use dynamic_cast, which would also accept a type
  // derived from the one named.
  const TCase cases[] = {
      {"basic", [](const Emitter* e) { return typeid(*e) == typeid(Emitter); }},
      {"line", [](const Emitter* e) { return dynamic_cast<const LineEmitter*>(e) != nullptr; }},
      {"circle", [](const Emitter* e) { return dynamic_cast<const CircleEmitter*>(e) != nullptr; }},
      {"square", [](const Emitter* e) { return dynamic_cast<const SquareEmitter*>(e) != nullptr; }},
      {"box", [](const Emitter* e) { return dynamic_cast<const BoxEmitter*>(e) != nullptr; }},
      {"point", [](const Emitter* e) { return dynamic_cast<const PointEmitter*>(e) != nullptr; }},
      {"image", [](const Emitter* e) { return dynamic_cast<const ImageEmitter*>(e) != nullptr; }},
  };
  for (const TCase& c : cases) {
    TParticles* system = Build(std::string("{emitter = {emitterType = \"") + c.type + "\"}}");
    ASSERT_NE(system, nullptr);
    // Applying typeid to the target of a null pointer throws std::bad_typeid, so the emitter is
    // checked before the row's function sees it.
    ASSERT_NE(system->GetEmitter(), nullptr) << c.type;
    EXPECT_TRUE(c.is(system->GetEmitter())) << c.type;
  }
}

TEST_F(LuaParticlesTest, TheEmitterTableFillsTheEmitter) {
  // In life, the four numbers before -10000 are the minimum curve, key 0 with value 1 and key 1
  // with value 2; the four after it are the maximum curve, with values 3 and 4 at the same keys.
  // sizeOverLife and colorOverLife are single curves, so their four numbers are not split but read
  // as two pairs of key and value.
  TParticles* system = Build(R"({emitter = {emitterType = "circle", center = {-12.5, 40}, radius = 30,
      innerRadius = 7.5, length = 4, angle = 0.5, sizeX = 2, sizeY = 3, duration = 2.5, loops = 4.8,
      directionToRotation = true, directionToRotationOffset = -1.5, warmup = 0,
      life = {0, 1, 1, 2, -10000, 0, 3, 1, 4}, sizeOverLife = {0, 0.25, 1, 1},
      colorOverLife = {0, 0xff0000, 1, 0x00ffff}}})");
  ASSERT_NE(system, nullptr);
  const Emitter* e = system->GetEmitter();
  ASSERT_NE(e, nullptr);
  // The fractions compared here, such as -12.5 and 7.5, are exact in binary, so nothing is lost
  // from Lua's double to float and exact comparison holds.
  EXPECT_EQ(e->m_centerX, -12.5f);
  EXPECT_EQ(e->m_centerY, 40.0f);
  EXPECT_EQ(e->m_radius, 30.0f);
  EXPECT_EQ(e->m_innerRadius, 7.5f);
  EXPECT_EQ(e->m_length, 4.0f);
  EXPECT_EQ(e->m_angle, 0.5f);
  EXPECT_EQ(e->m_sizeX, 2.0f);
  EXPECT_EQ(e->m_sizeY, 3.0f);
  EXPECT_EQ(e->m_duration, 2.5f);
  EXPECT_EQ(e->m_loops, 4) << "truncated";
  EXPECT_TRUE(e->m_directionToRotation);
  EXPECT_EQ(e->m_directionToRotationOffset, -1.5f);
  EXPECT_EQ(Keys(e->m_life.minimum), (Floats{0, 1}));
  EXPECT_EQ(Values(e->m_life.minimum), (Floats{1, 2}));
  EXPECT_EQ(Keys(e->m_life.maximum), (Floats{0, 1}));
  EXPECT_EQ(Values(e->m_life.maximum), (Floats{3, 4}));
  EXPECT_EQ(Keys(e->m_sizeOverLife), (Floats{0, 1}));
  EXPECT_EQ(Values(e->m_sizeOverLife), (Floats{0.25f, 1}));
  EXPECT_EQ(e->m_colorOverLife.keys, (Floats{0, 1}));
  EXPECT_EQ(e->m_colorOverLife.colours, (std::vector<int32_t>{0xff0000, 0x00ffff}));
}

TEST_F(LuaParticlesTest, PairsOfCurvesSplitAtTheSeparatorOrInHalves) {
  // velocity is cut at its separator. spin has none, so its eight numbers are halved: {0, 1, 1, 2}
  // is the minimum and {0, 3, 1, 4} the maximum. weight stops at the text, and the three numbers
  // before it cannot be halved into pairs, so both of its curves stay empty.
  TParticles* system = Build(R"({emitter = {emitterType = "point",
      velocity = {0, 1, 1, 2, -10000, 0, 5, 1, 6},
      spin = {0, 1, 1, 2, 0, 3, 1, 4},
      weight = {0, 1, 2, "three", 4}}})");
  ASSERT_NE(system, nullptr);
  const Emitter* e = system->GetEmitter();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Keys(e->m_velocity.minimum), (Floats{0, 1}));
  EXPECT_EQ(Values(e->m_velocity.minimum), (Floats{1, 2}));
  EXPECT_EQ(Keys(e->m_velocity.maximum), (Floats{0, 1}));
  EXPECT_EQ(Values(e->m_velocity.maximum), (Floats{5, 6}));
  EXPECT_EQ(Values(e->m_spin.minimum), (Floats{1, 2}));
  EXPECT_EQ(Values(e->m_spin.maximum), (Floats{3, 4}));
  EXPECT_EQ(Keys(e->m_spin.maximum), (Floats{0, 1}));
  // A non-number ends the list: {0, 1, 2} is odd without a separator.
  EXPECT_TRUE(e->m_weight.minimum.keys.empty());
  EXPECT_TRUE(e->m_weight.maximum.keys.empty());

  // An assignment to p reaches the emitter that already exists, so e stays valid and shows the new
  // curves.
  Expect("p.size = {0, 1, 1, 2, -10000, 0, 1, 1, 3}");
  EXPECT_EQ(Values(e->m_size.minimum), (Floats{1, 2}));
  EXPECT_EQ(Values(e->m_size.maximum), (Floats{1, 3}));
  // Without a separator the halves are {0, 7} and {1, 8}, one pair each: 7 at key 0 for the
  // minimum and 8 at key 1 for the maximum. The second points of the previous curves must be gone.
  Expect("p.size = {0, 7, 1, 8}");
  EXPECT_EQ(Values(e->m_size.minimum), (Floats{7})) << "curves are replaced whole";
  EXPECT_EQ(Values(e->m_size.maximum), (Floats{8}));
}

TEST_F(LuaParticlesTest, UnknownFieldsAreLoggedByName) {
  // The capture has to exist before the build, because the lines are logged while the description
  // is read.
  TLogCapture log;
  // The names are reported for different reasons: center and directionToRotation are known fields
  // given a value of the wrong form, while the others are not known for the kind of value they
  // hold. A boolean is reported too inside the emitter table, unlike at the top level.
  TParticles* system = Build(R"({sparkle = 3, emitter = {emitterType = "line", center = {1, 2, 3},
      directionToRotation = 1, glitter = {0, 1}, shine = "x", nothing = false}})");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(log.Contains("no field sparkle in particle system"));
  EXPECT_TRUE(log.Contains("no field center in particle system")) << "a centre needs exactly two numbers";
  EXPECT_TRUE(log.Contains("no field directionToRotation in particle system")) << "a number, not a boolean";
  EXPECT_TRUE(log.Contains("no field glitter in particle system"));
  EXPECT_TRUE(log.Contains("no field shine in particle system"));
  EXPECT_TRUE(log.Contains("no field nothing in particle system"));
  // The list of three is refused as a whole; its first two numbers are not taken as a centre.
  EXPECT_EQ(system->GetEmitter()->m_centerX, 0);

  // The lines of the first part are still in the capture, so silence is shown by an unchanged
  // count and not by the absence of a text.
  const int before = log.Count("in particle system");
  Expect("q = particleSystem:new({flag = true, curve = {1, 2}})");
  EXPECT_EQ(log.Count("in particle system"), before) << "booleans and tables at the top level are skipped";
  Expect("q.curve = {0, 1}");
  EXPECT_EQ(log.Count("in particle system"), before) << "a list without an emitter is dropped quietly";
  Expect("q.radius = 5");
  EXPECT_TRUE(log.Contains("no field radius in particle system")) << "emitter numbers need an emitter";
}

// "length" is an emitter field: at the top level it applies only when the
// traversal has already made the emitter. Lua seeds its string hashes per
// state, so fresh states (and tables of other sizes, filled in either order)
// put the two keys in both orders.
TEST_F(LuaParticlesTest, ATopLevelEmitterFieldAppliesOnlyAfterTheEmitter) {
  // Takes the number of padding keys and the insertion order, and returns the system and whether
  // pairs met length before emitter. The table is not changed between that walk and the
  // constructor call, so both walks see the same order. When length was inserted first, the later
  // assignment only overwrites it and does not move it.
  const char* const kCode =
      "local pads, lengthFirst = ...\n"
      "local d = {}\n"
      "if lengthFirst then d.length = 9 end\n"
      "d.emitter = {emitterType = 'line'}\n"
      "d.length = 9\n"
      "for i = 1, pads do d['pad' .. i] = 0 end\n"
      "local first\n"
      "for k in pairs(d) do\n"
      "  if k == 'length' or k == 'emitter' then first = k break end\n"
      "end\n"
      "return particleSystem:new(d), first == 'length'\n";
  bool seenBefore = false;
  bool seenAfter = false;
  // Tries at most 50 * 8 * 2 = 800 tables. The condition is looked at only between states, so each
  // state started is worked through and closed.
  for (int state = 0; state < 50 && !(seenBefore && seenAfter); ++state) {
    lua_State* S = luaL_newstate();
    luaL_openlibs(S);
    // These states are separate from the fixture's L, so each needs the libraries, for pairs, and
    // the particle type registered for itself.
    RegisterParticleLuaType(S);
    for (int pads = 0; pads < 8; ++pads) {
      for (const bool insertLengthFirst : {true, false}) {
        TLogCapture log;
        ASSERT_EQ(luaL_loadstring(S, kCode), LUA_OK);
        lua_pushinteger(S, pads);
        lua_pushboolean(S, insertLengthFirst);
        ASSERT_EQ(lua_pcall(S, 2, 2, 0), LUA_OK) << lua_tostring(S, -1);
        // The chunk returns two values: the flag is on top at -1 and the system below it at -2.
        const bool lengthFirst = lua_toboolean(S, -1) != 0;
        auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(S, -2, kParticlesTypeName));
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->particles, nullptr);
        ASSERT_NE(value->particles->GetEmitter(), nullptr);
        // Read before the pop, because afterwards nothing in this state refers to the userdata and
        // a collection could free the system with it.
        const float length = value->particles->GetEmitter()->m_length;
        lua_pop(S, 2);
        if (lengthFirst) {
          seenBefore = true;
          EXPECT_TRUE(log.Contains("no field length in particle system"));
          EXPECT_EQ(length, 0);
        } else {
          seenAfter = true;
          EXPECT_FALSE(log.Contains("no field length"));
          EXPECT_EQ(length, 9);
        }
      }
    }
    lua_close(S);
  }
  EXPECT_TRUE(seenBefore && seenAfter) << "both orders were tried";
}

// The type is absent, a number, a name in the wrong case and a table. The emitter table is still
// walked when no emitter comes of it, which is why radius is reported and not passed over.
TEST_F(LuaParticlesTest, AMissingOrUnknownEmitterTypeMakesNoEmitter) {
  for (const char* emitter : {"{radius = 2}", "{emitterType = 5, radius = 2}", "{emitterType = 'Circle', radius = 2}",
                              "{emitterType = {}, radius = 2}"}) {
    TLogCapture log;
    TParticles* system = Build(std::string("{emitter = ") + emitter + "}");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetEmitter(), nullptr) << emitter;
    EXPECT_TRUE(log.Contains("no emittertype emitter")) << emitter;
    EXPECT_TRUE(log.Contains("no field radius in particle system")) << "its fields have nowhere to go";
  }
}

TEST_F(LuaParticlesTest, AnImageEmitterTakesItsPictureAndMode) {
  const std::string dot = Png("dot.png", 3, 2);
  struct TCase {
    std::string emitter;
    int32_t mode;
    std::string path;
  };
  // Only the exact text 'alpha' selects the alpha mode; another case, a number or no imageType
  // gives the colour mode. The mode is set even without an image, whose path then stays empty, and
  // a corpath: prefix is removed from the path.
  const TCase cases[] = {
      {"{emitterType = 'image', image = 'corpath:" + dot + "', imageType = 'alpha'}", kImageEmitterAlpha, dot},
      {"{emitterType = 'image', image = '" + dot + "', imageType = 'color'}", kImageEmitterColor, dot},
      {"{emitterType = 'image', image = '" + dot + "', imageType = 'ALPHA'}", kImageEmitterColor, dot},
      {"{emitterType = 'image', image = '" + dot + "'}", kImageEmitterColor, dot},
      {"{emitterType = 'image', image = '" + dot + "', imageType = 1}", kImageEmitterColor, dot},
      {"{emitterType = 'image', imageType = 'alpha'}", kImageEmitterAlpha, ""},
      {"{emitterType = 'image'}", kImageEmitterColor, ""},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    TParticles* system = Build("{emitter = " + c.emitter + "}");
    ASSERT_NE(system, nullptr);
    auto* emitter = dynamic_cast<ImageEmitter*>(system->GetEmitter());
    ASSERT_NE(emitter, nullptr) << c.emitter;
    EXPECT_EQ(emitter->m_mode, c.mode) << c.emitter;
    EXPECT_EQ(emitter->m_imagePath, c.path) << c.emitter;
    EXPECT_FALSE(log.Contains("no field")) << "image and imageType are the kind's own";
  }
}

TEST_F(LuaParticlesTest, OnePictureIsTheSystemsOwn) {
  const std::string path = Png("spark.png", 20, 10);
  // A list of one makes no atlas: the record covers the whole picture, from 0 to 1 on both axes,
  // and the custom texture stays null. For 20 x 10 pixels the divisor is 10 / 20 = 0.5.
  TParticles* system = Build("{images = {'corpath:" + path + "'}, imageCenter = {{0.25, 0.75}}}");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->m_picturePaths, (std::vector<std::string>{path})) << "without its corpath: prefix";
  ASSERT_EQ(system->m_images.size(), 1u);
  const TParticleImage& image = system->m_images[0];
  EXPECT_EQ(image.tu, 0);
  EXPECT_EQ(image.tv, 0);
  EXPECT_EQ(image.tw, 1);
  EXPECT_EQ(image.th, 1);
  EXPECT_EQ(image.anchorX, 0.25f);
  EXPECT_EQ(image.anchorY, 0.75f);
  EXPECT_FLOAT_EQ(image.widthDivisor, 0.5f) << "height / width";
  EXPECT_EQ(system->GetCustomTexture(), nullptr) << "drawn from its own picture";
  ASSERT_NE(system->GetAtlasPicture(), nullptr);
  EXPECT_EQ(dynamic_cast<TPictureIO*>(system->GetAtlasPicture())->GetWidth(), 20);

  // A list of one gets its record even if the file is missing, whereas a list of several leaves
  // the missing picture out.
  system = Build("{images = {'" + folder.Native("missing.png") + "'}}");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->m_images.size(), 1u) << "a picture that does not load still has its record";
}

TEST_F(LuaParticlesTest, SeveralPicturesArePackedIntoOneAtlas) {
  const std::string a = Png("a.png", 100, 100);
  const std::string b = Png("b.png", 100, 50);
  // The missing file stands between two that load, to show that it does not end the list. Neither
  // the text nor the list of three is a usable centre, so the last picture keeps 0.5.
  TParticles* system = Build("{images = {'" + a + "', '" + folder.Native("missing.png") + "', 'corpath:" + b +
                             "'}, imageCenter = {{0.1, 0.2}, 'skipped', {1, 2, 3}}}");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->m_picturePaths.size(), 3u) << "every path is kept for the text form";
  TTexture* texture = system->GetCustomTexture();
  ASSERT_NE(texture, nullptr);
  // The pictures alone need 200 pixels side by side or 100 + 50 = 150 one above the other, so 128
  // is too small either way.
  EXPECT_EQ(texture->m_width, 256) << "two 101 x 101 places do not fit into 128 x 128";
  EXPECT_EQ(texture->m_height, 256);
  ASSERT_EQ(system->m_images.size(), 2u) << "the missing picture has no record";
  const TParticleImage& first = system->m_images[0];
  const TParticleImage& second = system->m_images[1];
  // The side is a power of two, so 100 / 256 = 0.390625 is exact in float and needs no tolerance.
  EXPECT_EQ(first.tw, 100.0f / 256);
  EXPECT_EQ(first.th, 100.0f / 256);
  EXPECT_EQ(first.anchorX, 0.1f);
  EXPECT_EQ(first.anchorY, 0.2f);
  EXPECT_EQ(first.widthDivisor, 1.0f);
  EXPECT_EQ(second.tw, 100.0f / 256);
  EXPECT_EQ(second.th, 50.0f / 256);
  EXPECT_EQ(second.anchorX, 0.5f) << "three numbers are no centre";
  EXPECT_FLOAT_EQ(second.widthDivisor, 0.5f);
  // The places do not overlap, with a pixel between them.
  const float firstRight = (first.tu + first.tw) * 256;
  const float firstBottom = (first.tv + first.th) * 256;
  // Being apart on one axis is enough for two rectangles not to overlap. The check relies on the
  // second picture lying to the right of the first or below it.
  EXPECT_TRUE(second.tu * 256 >= firstRight + 1 || second.tv * 256 >= firstBottom + 1);
  int uploads = 0;
  for (const TRecordedCall& call : Device().Calls()) {
    // Comparing the object leaves out uploads to other textures. Two are expected, one for each
    // picture that loaded.
    if (call.call == TGraphicsCall::TextureUpload && call.object == texture) ++uploads;
  }
  EXPECT_EQ(uploads, 2);

  // A repeated path is not merged: it gets two places and two records, and 200 pixels in a row
  // again need the 256 atlas.
  system = Build("{images = {'" + a + "', '" + a + "'}}");
  ASSERT_NE(system, nullptr);
  ASSERT_NE(system->GetCustomTexture(), nullptr);
  EXPECT_EQ(system->GetCustomTexture()->m_width, 256) << "two 100 x 100 pictures";
  EXPECT_EQ(system->m_images.size(), 2u);

  system = Build("{images = {}}");
  ASSERT_NE(system, nullptr);
  ASSERT_NE(system->GetCustomTexture(), nullptr);
  EXPECT_EQ(system->GetCustomTexture()->m_width, 128) << "an empty list still makes the smallest atlas";
  EXPECT_TRUE(system->m_images.empty());
}

TEST_F(LuaParticlesTest, TheWarmUpRunsSixteenMillisecondSteps) {
  // life has no separator, so it is halved into {0, 10} and {0, 10}: minimum and maximum are both
  // 10.
  const std::string emitter = "emitter = {emitterType = 'point', numberOfEmitted = {0, 3}, life = {0, 10, 0, 10}}";
  TParticles* cold = Build("{creationRate = 100, maximum = 100, " + emitter + "}");
  ASSERT_NE(cold, nullptr);
  EXPECT_EQ(cold->GetAliveCount(), 0);
  // The clock stands still, so only the warm-up's own steps make particles.
  TParticles* warm = Build("{creationRate = 100, maximum = 100, warmup = 5, " + emitter + "}");
  ASSERT_NE(warm, nullptr);
  EXPECT_GT(warm->GetAliveCount(), 0);
  EXPECT_EQ(warm->m_warmup, 5);

  TParticles* inside = Build("{creationRate = 100, maximum = 100, emitter = {emitterType = 'point', warmup = 3, "
                             "numberOfEmitted = {0, 3}, life = {0, 10, 0, 10}}}");
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->m_warmup, 3) << "the emitter table sets the system's count too";
  EXPECT_GT(inside->GetAliveCount(), 0);
}

TEST_F(LuaParticlesTest, AHugeWarmUpIsCut) {
  TLogCapture log;
  // The count is far beyond a 32-bit integer, and without a limit the loop would practically never
  // end. One particle at most and no emitter keep the steps that remain cheap.
  TParticles* system = Build("{warmup = 1e12, maximum = 1, creationRate = 1}");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(log.Contains("cut to"));
}

TEST_F(LuaParticlesTest, WithoutADescriptionTheSystemKeepsItsDefaults) {
  // With a dot the table arrives as the first argument, where a colon passes particleSystem
  // itself, so it is not read as a description and maximum stays 0, not 5. In the third call the
  // second argument is there but is no table.
  for (const char* call : {"particleSystem.new({maximum = 5, transferMode = 'blend'})", "particleSystem:new()",
                           "particleSystem:new(7)", "particleSystem.new()"}) {
    Expect(std::string("p = ") + call);
    TParticles* system = SystemOf("p");
    ASSERT_NE(system, nullptr) << call;
    EXPECT_EQ(system->m_maximum, 0) << call;
    EXPECT_TRUE(system->m_additive) << call;
  }
}

TEST_F(LuaParticlesTest, TheTypesFunctionsAndErrors) {
  // The draw and update calls only have to return without an error here; what reaches the device
  // is checked in a later test. maximum reads as nil although the description has just set it, so
  // fields can be written but not read back.
  Expect(R"(
    local p = particleSystem:new({maximum = 10, creationRate = 10,
        images = {}, emitter = {emitterType = 'point', numberOfEmitted = {0, 3}, life = {0, 10, 0, 10}}})
    assert(type(p.draw) == "function" and type(p.update) == "function" and type(p.updateDraw) == "function")
    assert(p.maximum == nil and p.nothing == nil and p[1] == nil, "systems have no readable fields")
    assert(particleSystem.draw == p.draw)
    p:update()
    p:draw()
    p:draw(0.5)
    p:updateDraw(0.25)
  )");
  // particleSystem shares its functions with the systems but is not one itself, so assigning a
  // field to it raises, as does passing a plain table to draw.
  ExpectError("particleSystem.maximum = 3", "Corvantine.TParticles");
  ExpectError("particleSystem.draw({})", "Corvantine.TParticles");
  // Argument 2 of an assignment is the key. A boolean has no text form to use as a field name,
  // whereas the number below does.
  ExpectError("local p = particleSystem:new({}) p[true] = 3", "bad argument #2");
  TLogCapture log;
  Expect("local p = particleSystem:new({}) p[1] = 3");
  EXPECT_TRUE(log.Contains("no field 1 in particle system")) << "a number key is its text";
}

TEST_F(LuaParticlesTest, ABadDescriptionRaisesAndLeavesNoSystemBehind) {
  // The length is asked for while the size list is being read, so the error strikes in the middle
  // of a build, with the system only partly described.
  ExpectError(R"(particleSystem:new({emitter = {emitterType = "point",
      size = setmetatable({}, {__len = function() error("no length") end})}}))",
              "no length");
  // A full collection finalizes whatever the failed build left unreachable, so damage there would
  // show before the next system is made.
  Expect("collectgarbage()");
  Expect("p = particleSystem:new({maximum = 4})");
  EXPECT_EQ(SystemOf("p")->m_maximum, 4) << "the next description reads normally";
}

TEST_F(LuaParticlesTest, DrawAndUpdateDrawReachTheDevice) {
  const std::string path = Png("spark.png", 4, 4);
  // The warm-up is needed because the clock stands still: without it no particle would be alive
  // and draw would have nothing to send.
  TParticles* system = Build("{creationRate = 10, maximum = 10, warmup = 2, images = {'" + path +
                             "'}, emitter = {emitterType = 'point', numberOfEmitted = {0, 3}, life = {0, 10, 0, 10}}}");
  ASSERT_NE(system, nullptr);
  ASSERT_GT(system->GetAliveCount(), 0);
  // The recorded draws add up over the test, so growth between two counts is checked and not a
  // total.
  const size_t before = Device().Draws().size();
  Expect("p:draw(0.5)");
  const size_t afterDraw = Device().Draws().size();
  EXPECT_GT(afterDraw, before);
  Expect("p:updateDraw()");
  EXPECT_GT(Device().Draws().size(), afterDraw);
}

TEST_F(LuaParticlesSmallDeviceTest, PicturesBeyondTheLargestTextureMakeNoAtlas) {
  const std::string a = Png("a.png", 100, 100);
  TLogCapture log;
  // Two pictures 100 pixels wide and high need 200 in one direction, and the limit is 128. The
  // packing is then given up as a whole: there is no texture and no record, not even for the first
  // picture.
  TParticles* system = Build("{images = {'" + a + "', '" + a + "'}}");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(log.Contains("The particle pictures do not fit into a texture of 128x128"));
  EXPECT_EQ(system->GetCustomTexture(), nullptr);
  EXPECT_TRUE(system->m_images.empty());
  EXPECT_EQ(system->m_picturePaths.size(), 2u) << "the text form keeps them";

  // A single picture needs no atlas, so the custom texture is null here too; the record is what
  // tells this from the failure above.
  system = Build("{images = {'" + a + "'}}");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetCustomTexture(), nullptr);
  EXPECT_EQ(system->m_images.size(), 1u) << "one picture fits";
}
