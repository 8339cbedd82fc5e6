// The shared audio device of the engine's OpenAL layer: one device and one
// context for the sound manager and the movie players, opened on first use.
#pragma once

// Opens the shared device on first use; safe from several threads. Waits for
// the sound manager's device holder: opens nothing yet (the OpenAL layer's
// objects work without a device, and nothing is heard).
void EnsureOpenAL();
