/*
 * Both savegame tools only log that they are unavailable, if the log level admits it, and touch no
 * file.
 */
#include "game/SavegameTools.h"

#include "base/Log.h"

bool WriteFieldListFile() {
  if (gLogLevel >= LOG_ERROR) LogMessage(LOG_ERROR, u"The field list needs the game registry, which this build lacks.");
  return false;
}

// With no result to test, a log level below LOG_WARNING makes the call pass silently.
void DecodeSavegame(const WString& savegamePath) {
  if (gLogLevel >= LOG_WARNING) {
    LogMessage(LOG_WARNING, u"Savegame decoding is not available in this build; '%s' was not decoded.",
               savegamePath);
  }
}
