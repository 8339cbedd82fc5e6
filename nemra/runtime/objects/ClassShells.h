// The native shells of classes that scripts derive from: the behaviour
// bases, EditorPlugin, AudioSource ("nr_AudioSource"). Their prototypes are
// static method tables of our own functions: slot 0 the destructor, which
// only puts the native table back (they own nothing), the other slots
// default bodies that do nothing and yield 0, so a script class that
// overrides only some hooks gets the defaults for the rest. Virtual members
// without a default (the hook and callback interfaces) name the failing
// native, which ends the script call with "abstract function called".
#pragma once

#include <cstdint>

enum class TShellClass : int {
  GameBehaviour,
  ObjectBehaviour,
  CharacterBehaviour,
  SceneBehaviour,
  ButtonBehaviour,
  InterfaceBehaviour,
  AudioSource,
  EditorPlugin,
  Count,
};

// The slots of each shell's table after the destructor (GameBehaviour 9,
// ObjectBehaviour 8, CharacterBehaviour 7, SceneBehaviour, ButtonBehaviour
// and InterfaceBehaviour 6, AudioSource 1, EditorPlugin 2).
int ShellSlotCount(TShellClass shell);
// The prototype's method table (slot 0 first).
void* ShellTable(TShellClass shell);

extern "C" {
// EditorPlugin: its table, count 1. nr_AudioSource: its table, count 1 as
// well (the audio source's creator holds that reference like any other).
void EditorPluginInit(void* object);
void AudioSourceInit(void* object);
// For classes whose objects carry an engine reference in their third word:
// releases it; frees with flag bit 0.
void CorObjReferenceDestroy(void* object, int32_t flag);
// For classes that own nothing.
void EmptyDestroy(void* object, int32_t flag);
// The native of abstract members: "abstract function called", yields 0.
uint64_t AbstractMemberCalled();
// GetEnumerator of the link-list classes: slot 1 of the receiver's table.
void* LinkListGetEnumeratorStub(void* list);
}
