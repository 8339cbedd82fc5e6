// Generator buses: silent without the script runtime; with it, objects made
// by class name, asked for samples through the exchange array and released.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "sound/buses/GeneratorHooks.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// A runtime with one class, "Tone", whose objects write their sample index
// into the array (and fail after writing when asked to).
class TFakeGenerators : public TGeneratorHooks {
 public:
  TFakeGenerators() { m_previous = InstallGeneratorHooks(this); }
  ~TFakeGenerators() override { InstallGeneratorHooks(m_previous); }
  void* CreateGenerator(const std::string& className) override {
    if (className != "Tone") return nullptr;
    ++live;
    return &live;
  }
  const void* FloatArrayType() override { return &kType; }
  bool Generate(void*, TScriptFloatArray& array, int count) override {
    EXPECT_EQ(array.elementType, &kType);
    EXPECT_EQ(array.length, 2050);
    for (int i = 0; i < count; ++i) array.elements[i] = static_cast<float>(calls * 10000 + i) * 1e-6f;
    ++calls;
    return !fail;
  }
  void Release(void*) override { --live; }

  static constexpr int kType = 0;
  int live = 0;
  int calls = 0;
  bool fail = false;

 private:
  TGeneratorHooks* m_previous = nullptr;
};

TEST(GeneratorBus, SilentWithoutTheRuntime) {
  auto bus = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]", {}, nullptr, TBusBuild::kPlay);
  EXPECT_EQ(bus->ClassName(), "Tone");
  EXPECT_EQ(bus->m_sampleRate, 44100);
  EXPECT_EQ(bus->Generator(), nullptr);
  std::vector<float> out(2048);
  EXPECT_EQ(bus->Render(out.data(), 2048), 0);
}

TEST(GeneratorBus, SamplesComeFromTheGenerator) {
  TFakeGenerators runtime;
  {
    auto bus = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]", {}, nullptr, TBusBuild::kPlay);
    ASSERT_NE(bus->Generator(), nullptr);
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
    EXPECT_NE(static_cast<GeneratorBus&>(*clone).Generator(), nullptr);
    auto unknown = Read<GeneratorBus>("[{'type':'gen','src':'Nothing'}]", {}, nullptr, TBusBuild::kPlay);
    EXPECT_EQ(unknown->Generator(), nullptr);
    // The upgrade reads settings without making generators.
    auto settingsOnly = Read<GeneratorBus>("[{'type':'gen','src':'Tone'}]");
    EXPECT_EQ(settingsOnly->Generator(), nullptr);
  }
  EXPECT_EQ(runtime.live, 0);
}

}  // namespace
