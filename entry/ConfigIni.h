// "config.ini": lines of key = value read at start-up (program folder, then
// the per-user configuration folder) and the volume lines written back into
// the per-user file at shutdown.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"
#include "entry/StartupSettings.h"

// One pointer per setting; a null target accepts its key and ignores it.
struct TConfigTargets {
  WString* gameFile = nullptr;
  bool* fullScreen = nullptr;
  bool* resizeable = nullptr;
  bool* intro = nullptr;
  int* resolutionMode = nullptr;
  int* windowSize = nullptr;  // two ints: width, height
  int* logLevel = nullptr;
  WString* language = nullptr;
  int* volumes[kVolumeCount] = {};
  int* brightness = nullptr;
  bool* textureCompression = nullptr;
  int* device = nullptr;
  bool* lockCursor = nullptr;
  int* luaMemoryLimitMiB = nullptr;
  WString* password = nullptr;
  // "EosEncryptionKey": 64 decimal digits; anything else warns and gives 64
  // zeros. Never logged.
  std::string* eosEncryptionKey = nullptr;
};

// The targets the game load hands the reader: a setting the command line
// fixed gets none, except that "UseTextureCompression" and "Device" always
// override "tc" and "dev". The per-user file names neither the game file nor
// its password.
TConfigTargets MakeConfigTargets(TStartupSettings& settings, WString* password, bool programFolder);

// True when the file was read and every line was understood. A missing file
// logs "No config.ini in %s" at info level.
bool ReadConfigIni(const WString& path, const TConfigTargets& targets);

// Rewrites the five volume lines of the per-user "config.ini", keeping every
// other line in place. Waits for the sound manager: Shutdown's write-back
// will call it with the current volumes.
void WriteConfigVolumes(int music, int sound, int speech, int movie, int global);
// The same for the "config.ini" in the given folder (ending in a separator).
// Every other line keeps its bytes (it need not be UTF-8).
// The new text goes to "config.tmp", is written to disk and read back, and
// only then replaces "config.ini" in one rename, so a failure at any step
// leaves the old file as it was. False on failure.
bool WriteConfigVolumesInFolder(const WString& folder, const int volumes[kVolumeCount]);
