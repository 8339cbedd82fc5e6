// The generator hooks before the script runtime exists: no class, nothing
// generated.
#include "sound/buses/GeneratorHooks.h"

#include "data/hooks/HookSlot.h"

namespace soundengine {
namespace {
constinit THookSlot<TGeneratorHooks> g_generatorHooks;
}

void* TGeneratorHooks::CreateGenerator(const std::string&) { return nullptr; }
const void* TGeneratorHooks::FloatArrayType() { return nullptr; }
bool TGeneratorHooks::Generate(void*, TScriptFloatArray&, int) { return false; }
void TGeneratorHooks::Release(void*) {}

TGeneratorHooks* InstallGeneratorHooks(TGeneratorHooks* hooks) { return g_generatorHooks.Install(hooks); }
TGeneratorHooks& GetGeneratorHooks() { return g_generatorHooks.Get(); }

}  // namespace soundengine
