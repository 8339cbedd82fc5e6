// FFmpeg's words for its error codes (av_strerror).
#include "sound/FFmpegErrors.h"

extern "C" {
#include <libavutil/error.h>
}

WString FfmpegErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(error, text, sizeof text) < 0) return FormatWString(u"error %d", error);
  return MakeWideString(text);
}
