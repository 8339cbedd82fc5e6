// Releases what start-up created, in a fixed order: in this build the log
// file and the window. writeBackVolumes waits for the sound manager, which
// holds the volumes; until it exists nothing is written.
#pragma once

void Shutdown(bool writeBackVolumes);
