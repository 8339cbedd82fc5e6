// Native class shells (see the header).

#include "nemra/runtime/objects/ClassShells.h"

#include <array>

#include "data/TCorObjRef.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

inline constexpr int kMaxShellSlots = 9;
inline constexpr std::array<int, static_cast<size_t>(TShellClass::Count)> kShellSlots = {9, 8, 7, 6, 6, 6, 1, 2};

uint64_t DoNothing() { return 0; }

template <TShellClass Shell>
void RestoreTable(void* object, int32_t flag) {
  *static_cast<void**>(object) = ShellTable(Shell);
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}

using TShellTable = TNativeTable<1 + kMaxShellSlots>;

template <TShellClass Shell>
TShellTable MakeShell() {
  TShellTable table;
  table.Set(0, reinterpret_cast<void*>(&RestoreTable<Shell>));
  for (int slot = 1; slot <= kShellSlots[static_cast<size_t>(Shell)]; ++slot) {
    table.Set(static_cast<size_t>(slot), reinterpret_cast<void*>(&DoNothing));
  }
  return table;
}

template <size_t... I>
std::array<TShellTable, sizeof...(I)> MakeShells(std::index_sequence<I...>) {
  return {MakeShell<static_cast<TShellClass>(I)>()...};
}

std::array<TShellTable, static_cast<size_t>(TShellClass::Count)>& Shells() {
  static auto shells = MakeShells(std::make_index_sequence<static_cast<size_t>(TShellClass::Count)>());
  return shells;
}

}  // namespace

int ShellSlotCount(TShellClass shell) {
  return shell < TShellClass::Count ? kShellSlots[static_cast<size_t>(shell)] : 0;
}

void* ShellTable(TShellClass shell) {
  return shell < TShellClass::Count ? Shells()[static_cast<size_t>(shell)].Table() : nullptr;
}

extern "C" {

void EditorPluginInit(void* object) {
  *static_cast<void**>(object) = ShellTable(TShellClass::EditorPlugin);
  static_cast<uint64_t*>(object)[1] = kStrongRefUnit;
}

void AudioSourceInit(void* object) {
  *static_cast<void**>(object) = ShellTable(TShellClass::AudioSource);
  static_cast<uint64_t*>(object)[1] = kStrongRefUnit;
}

void CorObjReferenceDestroy(void* object, int32_t flag) {
  static_cast<TCorObjWrapper*>(object)->object.~TCorObjRef();
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}

void EmptyDestroy(void* object, int32_t flag) {
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}

uint64_t AbstractMemberCalled() { ScriptFail("abstract function called"); }

void* LinkListGetEnumeratorStub(void* list) {
  if (!list) nullcheck_fail();
  return CallSlot<void*()>(list, kCorLinksEnumeratorSlot);
}

}  // extern "C"
