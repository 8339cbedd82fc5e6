// The shared audio device before the sound manager exists: nothing is opened.

#include "sound/manager/AudioDevice.h"

void EnsureOpenAL() {}
