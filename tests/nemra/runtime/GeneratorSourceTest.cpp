// A generator bus whose script source fills a sine: the runtime's hooks
// hand the bus's float array to the source's FillBuffer (slot 1), and the
// landed bus graph renders what it wrote.

#include <cmath>

#include "RuntimeFixture.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/SoundGenerators.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/BusSettings.h"
#include "sound/buses/GeneratorHooks.h"

namespace {

// std::sin is overloaded, so its name alone gives no single address. This wrapper has one fixed
// signature whose address can be handed to the script engine.
extern "C" float TestSine(float x) { return std::sin(x); }

class GeneratorSource : public TRuntimeTest {
 protected:
  GeneratorSource() {
    auto sine = FunctionDef::FunctionDefEngine(Name("Sin"), reinterpret_cast<uint64_t>(&TestSine),
                                               TypeDesc(kNemraKindFloat));
    // The argument has to be entered twice: its type in the signature and its name with the type
    // in params. Both must describe the same float.
    sine->signature.args.insert(sine->signature.args.begin(), TypeDesc(kNemraKindFloat));
    sine->params.push_back(std::make_unique<bpParam>(Name("x"), TypeDesc(kNemraKindFloat), TokenRangeNone()));
    sine->isStatic = 1;
    // The move hands the definition to api, so sine must be complete by now and is not used
    // afterwards.
    api.AddFunction(out, std::move(sine));
    InstallSoundGenerators();
  }
  // The generator hooks are global, so they are taken out again; otherwise later tests in the
  // process would still reach this runtime.
  ~GeneratorSource() override { soundengine::InstallGeneratorHooks(nullptr); }
};

TEST_F(GeneratorSource, AScriptSineIsRenderedThroughTheBus) {
  // phase is a field, so the wave goes on across calls if the bus asks for its samples in several
  // blocks. Steps of 0.25 add up exactly in a float, so sample i is sin(0.25 * i); sample 4, for
  // example, is sin(1).
  const char* source =
      "class Sine {\n"
      "  float phase = 0;\n"
      "  Sine() { }\n"
      "  virtual void FillBuffer(float[] buffer, int count) {\n"
      "    for (int i = 0; i < count; i++) {\n"
      "      buffer[i] = Out.Sin(phase);\n"
      "      phase = phase + 0.25;\n"
      "    }\n"
      "  }\n"
      "}\n";
  ASSERT_EQ(CompileNemraSource(source).size(), 1u) << log.Text();
  EXPECT_EQ(GetNemraRuntimeHooks().FloatArrayType(), CommonArrayTable(TCommonArray::Float));
  rapidjson::Document settings;
  ASSERT_TRUE(soundengine::settings::ParseStoredSettings("[{'type':'gen','src':'Sine'}]", settings));
  soundengine::GeneratorBus bus;
  // The 'src' text names the script class to create, so the source must have been compiled before
  // the settings are read.
  bus.ReadSettings(settings[0], {}, nullptr, soundengine::TBusBuild::kPlay);
  ASSERT_TRUE(bus.Generator()) << log.Text();
  std::vector<float> rendered(512);
  EXPECT_EQ(bus.Render(rendered.data(), 512), 512);
  for (int i = 0; i < 512; ++i) {
    EXPECT_NEAR(rendered[i], std::sin(0.25f * i), 1e-4f) << i;
  }
}

}  // namespace
