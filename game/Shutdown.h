// Releases what start-up created, in a fixed order; with write-back the
// current volumes go into the per-user "config.ini" first.
#pragma once

void Shutdown(bool writeBackVolumes);
