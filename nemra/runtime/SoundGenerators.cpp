// Generator objects for the sound graph through the runtime hooks: until
// the Nemra runtime installs its own, no class is compiled and generator
// buses stay silent.
#include "nemra/runtime/SoundGenerators.h"

#include "data/hooks/ScriptRef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/GeneratorHooks.h"

namespace {

class TNemraGenerators : public soundengine::TGeneratorHooks {
 public:
  TScriptRef CreateGenerator(const std::string& className) override {
    TNemraRuntimeHooks& runtime = GetNemraRuntimeHooks();
    const TNemraClassInfo* cls = runtime.FindCompiledClass(InternName(className));
    if (!cls || !cls->constructorCompiled) return TScriptRef();
    TScriptRef object;
    // A failing constructor comes back through the guard with no object.
    if (!RunInNemraFailureGuard([&] { object = runtime.InvokeConstructor(*cls, 0, nullptr); })) return TScriptRef();
    return object;
  }
  const void* FloatArrayType() override { return GetNemraRuntimeHooks().FloatArrayType(); }
  bool Generate(const TScriptRef& generator, soundengine::TScriptFloatArray& array, int count) override {
    return RunInNemraFailureGuard([&] { GetNemraRuntimeHooks().CallGenerate(generator, &array, count); });
  }
};

}  // namespace

void InstallSoundGenerators() {
  static TNemraGenerators generators;
  soundengine::InstallGeneratorHooks(&generators);
}
