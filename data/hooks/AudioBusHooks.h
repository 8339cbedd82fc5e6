// What the game-data upgrade asks of the sound code: an AudioBusses object's
// settings written again in the current form. The sound code installs its
// hooks before a game loads; without them a bus keeps its text and its
// linked objects.
#pragma once

class TCorObjRef;

class TAudioBusHooks {
 public:
  virtual ~TAudioBusHooks() = default;
  // Writes AudioBusSettings in the current form and AudioBusLinkedObjects
  // from the objects that text refers to; false (nothing changed) when the
  // node cannot be read.
  virtual bool UpgradeAudioBus(const TCorObjRef& bus);
};

// Installs the sound code's hooks (not owned). Null puts back the default
// hooks. Returns the previous hooks (null when the default was installed).
TAudioBusHooks* InstallAudioBusHooks(TAudioBusHooks* hooks);
TAudioBusHooks& GetAudioBusHooks();
