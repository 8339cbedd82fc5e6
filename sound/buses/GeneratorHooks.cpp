// The generator hooks before the script runtime exists: no class, nothing
// generated.
#include "sound/buses/GeneratorHooks.h"

#include "data/hooks/HookSlot.h"

namespace soundengine {
namespace {
// Keeps the one hook slot through which GeneratorBus creates generators, fetches the float array
// type and generates samples; the base-class methods here are the answers given while no runtime
// is installed.
constinit THookSlot<TGeneratorHooks> g_generatorHooks;
const bool g_generatorHooksSeam = RegisterSeam("InstallGeneratorHooks", [] { return g_generatorHooks.SeamState(); });
}

// The empty reference makes GeneratorBus::ReadRaw skip Generate altogether.
TScriptRef TGeneratorHooks::CreateGenerator(const std::string&) { return TScriptRef(); }
const void* TGeneratorHooks::FloatArrayType() { return nullptr; }
bool TGeneratorHooks::Generate(const TScriptRef&, TScriptFloatArray&, int) { return false; }

TGeneratorHooks* InstallGeneratorHooks(TGeneratorHooks* hooks) { return g_generatorHooks.Install(hooks); }
TGeneratorHooks& GetGeneratorHooks() { return g_generatorHooks.Get(); }

}  // namespace soundengine
