// The library's natives that generated code imports by name rather than
// through the binding records: "ArrayRange" (slicing an array with a
// range). And the slot of AudioSource's FillBuffer, which generator buses
// call.
#pragma once

inline constexpr int kAudioSourceFillBufferSlot = 1;

// Enters them in the import map (idempotent).
void RegisterLibraryImports();
