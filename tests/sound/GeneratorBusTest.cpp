// Generator buses: silent without the script runtime; with it, objects made
// by class name, asked for samples through the exchange array and released.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "sound/buses/GeneratorHooks.h"
#include "support/ScopedHooks.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// A runtime with one class, "Tone", whose objects write their sample index
// into the array (and fail after writing when asked to).
// Its script hooks count the generators' references.
class TFakeGenerators : public TGeneratorHooks, public TScriptHooks {
 public:
  TScriptRef CreateGenerator(const std::string& className) override {
    if (className != "Tone") return TScriptRef();
    ++live;
    return TScriptRef::Adopt(&live);
  }
  const void* FloatArrayType() override { return &kType; }
  bool Generate(const TScriptRef&, TScriptFloatArray& array, int count) override {
    EXPECT_EQ(array.elementType, &kType);
    EXPECT_EQ(array.length, 2050);
    for (int i = 0; i < count; ++i) array.elements[i] = static_cast<float>(calls * 10000 + i) * 1e-6f;
    ++calls;
    return !fail;
  }
  void IncRef(void* object) override { live += object == &live; }
  void DecRef(void* object) override { live -= object == &live; }

  static constexpr int kType = 0;
  int live = 0;
  int calls = 0;
  bool fail = false;

 private:
  TScopedHooks m_generatorHooks{&InstallGeneratorHooks, this};
  TScopedHooks m_scriptHooks{&InstallScriptHooks, this};
};

TEST(GeneratorBus, SilentWithoutTheRuntime) {
  auto bus = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]", {}, nullptr, TBusBuild::kPlay);
  EXPECT_EQ(bus->ClassName(), "Tone");
  EXPECT_EQ(bus->m_sampleRate, 44100);
  EXPECT_FALSE(bus->Generator());
  std::vector<float> out(2048);
  EXPECT_EQ(bus->Render(out.data(), 2048), 0);
}

TEST(GeneratorBus, SamplesComeFromTheGenerator) {
  TFakeGenerators runtime;
  {
    auto bus = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]", {}, nullptr, TBusBuild::kPlay);
    ASSERT_TRUE(bus->Generator());
    EXPECT_TRUE(bus->ContainsGenerator());
    std::vector<float> out(2048);
    EXPECT_EQ(bus->Render(out.data(), 2048), 2048);
    // The first pass asks for 1025 stereo frames; the output is the input.
    EXPECT_NEAR(out[0], 0.0f, 1e-9);
    EXPECT_NEAR(out[1], 1e-6f, 1e-9);
    EXPECT_NEAR(out[2047], 2047e-6f, 1e-9);
    runtime.fail = true;  // a failing script: the array is used all the same
    EXPECT_EQ(bus->Render(out.data(), 2048), 2048);
    std::unique_ptr<AudioBus> clone(bus->Clone());
    EXPECT_EQ(runtime.live, 2);
    EXPECT_TRUE(static_cast<GeneratorBus&>(*clone).Generator());
    auto unknown = Read<GeneratorBus>("[{'type':'gen','src':'Nothing'}]", {}, nullptr, TBusBuild::kPlay);
    EXPECT_FALSE(unknown->Generator());
    // The upgrade reads settings without making generators.
    auto settingsOnly = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]");
    EXPECT_FALSE(settingsOnly->Generator());
  }
  EXPECT_EQ(runtime.live, 0);
}

}  // namespace
