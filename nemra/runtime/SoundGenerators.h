// The script runtime's side of the sound graph's generator buses: classes
// found by interned name in the runtime's class table, objects made by their
// compiled constructor and asked for samples, all inside the failure guard.
#pragma once

// Installs the generator hooks of the sound code (once, at start-up).
void InstallSoundGenerators();
