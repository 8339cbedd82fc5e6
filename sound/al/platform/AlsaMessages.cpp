// The libasound error handler, reached through the system loader: the
// library SDL's ALSA driver loads ("libasound.so.2"), so one handler serves
// both. It stays installed and the library loaded for the process's life.
#include "sound/al/platform/AlsaMessages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "base/DynamicLibrary.h"
#include "base/Log.h"

namespace {

// libasound's snd_lib_error_handler_t and the two functions used here
// (alsa/error.h), stable across its releases.
using TAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using TSetAlsaErrorHandler = int (*)(TAlsaErrorHandler handler);
using TAlsaStrError = const char* (*)(int errnum);

TAlsaStrError g_strerror = nullptr;

void LogAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  if (!LogEnabled(LOG_MAX)) return;
  char text[1024];
  va_list args;
  va_start(args, fmt);
  vsnprintf(text, sizeof text, fmt != nullptr ? fmt : "", args);
  va_end(args);
  char where[256];
  snprintf(where, sizeof where, "%s:%d (%s)", file != nullptr ? file : "?", line, function != nullptr ? function : "?");
  if (err != 0 && g_strerror != nullptr) {
    LOG_TRACE(u"libasound: %s %s: %s", MakeWideString(where), MakeWideString(text), MakeWideString(g_strerror(err)));
  } else {
    LOG_TRACE(u"libasound: %s %s", MakeWideString(where), MakeWideString(text));
  }
}

}  // namespace

void RouteAlsaMessagesToLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    TLibraryHandle library = nullptr;
    if (!LoadDynamicLibrary(library, u"libasound.so.2")) return;
    auto set = reinterpret_cast<TSetAlsaErrorHandler>(GetLibrarySymbol(library, u"snd_lib_error_set_handler"));
    if (set == nullptr) return;
    g_strerror = reinterpret_cast<TAlsaStrError>(GetLibrarySymbol(library, u"snd_strerror"));
    set(&LogAlsaMessage);
  });
}
