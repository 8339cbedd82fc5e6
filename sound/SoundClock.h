// The millisecond tick count that fades and the idle effect slots of the
// sound code are measured with: SDL's ticks, or a clock a test installs.
#pragma once

#include <cstdint>

using TSoundClock = int64_t (*)();

int64_t SoundTicksMs();
// Installs a clock (null: SDL's ticks again); returns the previous one.
TSoundClock SetSoundClock(TSoundClock clock);
