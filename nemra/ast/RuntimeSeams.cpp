// The do-nothing hooks that stand until the Nemra runtime installs its own.

#include "nemra/ast/RuntimeSeams.h"

#include "data/hooks/HookSlot.h"

void TNemraAstHooks::EnsureArrayClass(const TypeDesc&, ScopeContext&) {}
void TNemraAstHooks::DynamicCastFailed() {}

namespace {
constinit THookSlot<TNemraAstHooks> g_nemraAstHooks;
}  // namespace

TNemraAstHooks* InstallNemraAstHooks(TNemraAstHooks* hooks) { return g_nemraAstHooks.Install(hooks); }
TNemraAstHooks& GetNemraAstHooks() { return g_nemraAstHooks.Get(); }
