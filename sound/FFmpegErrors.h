// FFmpeg's words for its error codes, for the log lines of the sound
// sources and the movie player that name a file FFmpeg refused.
#pragma once

#include "base/WString.h"

// "Invalid data found when processing input"; "error -N" for a code FFmpeg
// has no words for.
WString FfmpegErrorText(int error);
