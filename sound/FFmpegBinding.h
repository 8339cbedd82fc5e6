// FFmpeg's libraries, bound at their first call (sound/FFmpegBinding.cpp).
#pragma once

// Loads libswresample and libavutil, which the first sound's converter
// binds, ahead of it on the caller's thread; does nothing where the
// libraries are linked as usual.
void PreloadSoundConverterLibraries();
