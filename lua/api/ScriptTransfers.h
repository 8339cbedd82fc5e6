// The scripts' HTTP transfers ("DownloadFile", "DownloadMemory"): one step of
// the running transfers, which the main loop takes first in every frame.
// The transfers come with the scripts' HTTP functions; until then none runs
// and a step does nothing.
#pragma once

// Lets the running transfers move on; finished ones call their callbacks.
void PumpScriptTransfers();
