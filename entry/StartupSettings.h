// The start-up settings that the game load fixes from its defaults, the
// command line and the two "config.ini" files, before the game is opened.
#pragma once

#include <string>

#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/GraphicsBackEnds.h"  // TGraphicsDevice
#include "lua/host/LuaLimits.h"

enum TResolutionMode { kResolutionGame = 0, kResolutionAuto = 1, kResolutionDesktop = 2, kResolutionExplicit = 3 };
enum TVolumeIndex { kMusicVolume = 0, kSoundVolume, kSpeechVolume, kMovieVolume, kGlobalVolume, kVolumeCount };

// The EOS platform encryption key when "config.ini" names none (or a bad one).
inline constexpr const char* kDefaultEosEncryptionKey =
    "0000000000000000000000000000000000000000000000000000000000000000";

struct TStartupSettings {
  WString gameFile;
  bool fullScreen = true;
  bool resizeable = false;
  bool intro = true;
  bool textureCompression = false;
  bool lockCursor = false;
  int resolutionMode = kResolutionAuto;
  int windowSize[2] = {1280, 720};
  int logLevel = LOG_INFO;
  int device = kDeviceAuto;
  int volumes[kVolumeCount] = {100, 100, 100, 100, 100};
  int brightness = 100;
  // "LuaMemoryLimit": the mebibytes the game's scripts may hold together.
  int luaMemoryLimitMiB = static_cast<int>(kDefaultLuaMemoryLimit >> 20);
  int savegame = -1;
  WString language;
  bool useLocalDir = true;
  bool soundOff = false;
  bool moviesOff = false;
  bool networkFiles = false;
  bool fieldListDump = false;
  WString startScene;
  WString decodePath;          // "dec": the savegame to decode, empty for none
  WString savePathOverride;    // "sp", canonical
  bool debuggerGiven = false;  // "deb" holds a ':': the editor's link is wanted
  std::string debuggerHost;    // "deb", UTF-8; empty for no debugging link
  int debuggerPort = 0;        // parsed, not used: the link always takes 40001
  bool luaProfiling = false;
  bool frameProfiling = false;
  // "EosEncryptionKey" of "config.ini", for the EOS platform; a secret.
  std::string eosEncryptionKey = kDefaultEosEncryptionKey;

  // Which settings the command line fixed, so "config.ini" leaves them alone.
  bool givenInputFile = false;
  bool givenWindow = false;
  bool givenResizeable = false;
  bool givenResolution = false;
  bool givenLogLevel = false;
  bool givenLanguage = false;
  bool givenPassword = false;
  bool givenLogFile = false;
};
