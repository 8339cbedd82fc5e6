// The player's command-line table and how each entry given reaches the
// start-up settings, with a warning for a bad value.
#include "entry/CommandLine.h"

#include <cctype>

#include "base/Paths.h"
#include "files/TStandardPaths.h"

namespace {

// Carries the command line into the start-up settings in two steps: ParseCommandLine gives the
// parser the table and the arguments, then ApplyCommandLine queries the same parser by short name
// and writes what it finds. Options that were not given leave their settings as they were. Several
// options also set a "given" flag, which MakeConfigTargets checks so that "config.ini" does not
// override them. The two value parsers report failure by their result and leave warnings and
// fallbacks to the caller.
constexpr int kSwitch = 0;
constexpr int kOption = 1;
constexpr int kParameter = 2;
constexpr int kEnd = 4;
constexpr int kText = 0;
constexpr int kNumber = 1;

// Ignores case, so "DESKTOP" and "desktop" select the same mode.
bool Is(const WString& value, const char16_t* word) {
  return WStringCompareNoCase(value, WString(word)) == 0;
}

// Takes the long name from the table, so a bad "-r" is reported as "resolution"; the refused value
// itself is not logged.
void WarnInvalid(const char16_t* parameter) {
  LOG_WARN(u"Invalid value for command line parameter '%s'.", parameter);
}

}  // namespace

// The short names must match the strings ApplyCommandLine asks for. A new row goes before the end
// entry, and the array size changes here and in the header. "s" is the one entry typed as a
// number, matching the int it is read into.
const TCmdLineEntry kCommandLineTable[24] = {
    {kSwitch, "w", "window", "no full screen", kText, 0},
    {kSwitch, "re", "resizeable", "window is resizeable", kText, 0},
    {kSwitch, "tc", "compression", "texture compression", kText, 0},
    {kSwitch, "ns", "nosounds", "disable sounds", kText, 0},
    {kSwitch, "nv", "novideos", "disable videos", kText, 0},
    {kOption, "prof", "profile", "profiling mode", kText, 0},
    {kOption, "r", "resolution",
     "resolution of full screen mode (game|auto|desktop) or window size in windowed mode (e.g. 640x480 for a game "
     "with resolution 320x240)",
     kText, 0},
    {kOption, "ll", "loglevel", "log level for log messages (error|warning|info)", kText, 0},
    {kOption, "lf", "logfile",
     "optional path and filename for log file. this can be useful to create a log file before the input file is "
     "loaded. Otherwise the log file is created after the input file was loaded.",
     kText, 0},
    {kOption, "s", "savegame", "load savegame", kNumber, 0},
    {kOption, "g", "graphics", "graphics interface", kText, 0},
    {kOption, "l", "language", "game language", kText, 0},
    {kOption, "uld", "uselocaldir",
     "use local directory (default) for savegames, otherwise a common directory will be used (true|false)", kText, 0},
    {kOption, "dbo", "depthbufferopt", "", kText, 0},
    {kOption, "dev", "device", "graphics device: dx11 | dx9 | gl", kText, 0},
    {kOption, "p", "password", "", kText, 0},
    {kOption, "sc", "scene", "name of start scene", kText, 0},
    {kOption, "deb", "debugger", "debugger adress", kText, 0},
    {kOption, "dec", "decode", "decode  savegame", kText, 0},
    {kSwitch, "net", "network", "network files", kText, 0},
    {kOption, "sp", "savepath", "override save path", kText, 0},
    {kSwitch, "doc", "gendoc", "gendoc", kText, 0},
    {kParameter, nullptr, nullptr, "input file", kText, 0},
    {kEnd, nullptr, nullptr, nullptr, kText, 0},
};

bool ParseCommandLine(int argc, char** argv, TCmdLineParser& parser) {
  if (argc < 2) return true;
  parser.SetCmdLine(argc, argv);
  parser.SetDesc(kCommandLineTable);
  return parser.Parse() == 0;
}

// Both halves are checked before either output is written. "640x480" splits at index 3 into 640
// and 480; "640X480" has no lower-case cross, and "640x480x2" fails on the second "x" among the
// digits.
bool ParseWindowSize(const WString& text, int* width, int* height) {
  // Digits, a lower-case "x", digits; nothing around them.
  size_t cross = text.find(u'x');
  if (cross == WString::npos || cross == 0 || cross + 1 >= text.size()) return false;
  long values[2] = {0, 0};
  const WString parts[2] = {text.substr(0, cross), text.substr(cross + 1)};
  for (int i = 0; i < 2; ++i) {
    // Five digits are enough for 32767 and keep the conversion far from overflow; leading zeros
    // count too, so "000640" is refused.
    if (parts[i].size() > 5) return false;
    for (char16_t c : parts[i]) {
      if (c < u'0' || c > u'9') return false;
    }
    WStringToLong(parts[i], &values[i]);
    // A window must have a size; 0 or a size beyond any display is refused.
    if (values[i] < 1 || values[i] > 32767) return false;
  }
  *width = (int)values[0];
  *height = (int)values[1];
  return true;
}

// The index in kNames is the level itself, so the order of the names matters: "warning" gives 1.
bool ParseLogLevelName(const WString& text, int* level) {
  static const char16_t* const kNames[] = {u"Error", u"Warning", u"Info", u"Max"};
  for (int i = 0; i < 4; ++i) {
    if (Is(text, kNames[i])) {
      *level = i;
      return true;
    }
  }
  return false;
}

void ApplyCommandLine(TCmdLineParser& parser, int argc, TStartupSettings& settings, WString* password,
                      const std::function<void(const WString&)>& decode) {
  if (argc < 2) return;
  WString value;

  if (parser.GetParamCount() > 0) {
    settings.gameFile = parser.GetParam();
    settings.givenInputFile = true;
  }
  if (parser.GetOptionValue(u"dec", value)) {
    settings.decodePath = value;
    // An empty std::function would throw when called. The callback runs before the options below
    // are applied, including the save path from "sp".
    if (decode) decode(value);
  }
  if (parser.Found(u"w")) {
    settings.fullScreen = false;
    // Keeps a "Fullscreen" line in "config.ini" from undoing the switch.
    settings.givenWindow = true;
  }
  if (parser.Found(u"re")) {
    settings.resizeable = true;
    settings.givenResizeable = true;
  }
  if (parser.Found(u"tc")) settings.textureCompression = true;
  if (parser.Found(u"ns")) settings.soundOff = true;
  if (parser.Found(u"nv")) settings.moviesOff = true;
  if (parser.GetOptionValue(u"p", value)) {
    if (password) *password = value;
    // Set even when the caller passes no place for the password, so the one in "config.ini" is not
    // taken either way.
    settings.givenPassword = true;
  }
  if (parser.GetOptionValue(u"r", value)) {
    // Set before the value is checked: a refused value still shuts out the "Resolution" line of
    // "config.ini" and ends as auto.
    settings.givenResolution = true;
    if (Is(value, u"Desktop")) {
      settings.resolutionMode = kResolutionDesktop;
    } else if (Is(value, u"Game")) {
      settings.resolutionMode = kResolutionGame;
    } else if (Is(value, u"Auto")) {
      // Tried after the names; it writes the window size only on success, so a refused text leaves
      // the old size in place.
      settings.resolutionMode = kResolutionAuto;
    } else if (ParseWindowSize(value, &settings.windowSize[0], &settings.windowSize[1])) {
      settings.resolutionMode = kResolutionExplicit;
    } else {
      WarnInvalid(u"resolution");
      settings.resolutionMode = kResolutionAuto;
    }
  }
  if (parser.GetOptionValue(u"ll", value)) {
    // As with the resolution, a bad level counts as given: it becomes LOG_INFO and the "LogLevel"
    // line is not applied.
    settings.givenLogLevel = true;
    if (!ParseLogLevelName(value, &settings.logLevel)) {
      WarnInvalid(u"loglevel");
      settings.logLevel = LOG_INFO;
    }
  }
  int number = 0;
  if (parser.GetOptionValue(u"s", number)) settings.savegame = number;
  if (parser.GetOptionValue(u"l", value)) {
    settings.language = value;
    settings.givenLanguage = true;
  }
  if (parser.GetOptionValue(u"uld", value)) {
    if (Is(value, u"true")) {
      settings.useLocalDir = true;
    } else if (Is(value, u"false")) {
      settings.useLocalDir = false;
    } else {
      WarnInvalid(u"uselocaldir");
      // A refused value falls back to the local directory, the default the help text names.
      settings.useLocalDir = true;
    }
  }
  if (parser.GetOptionValue(u"dev", value)) {
    if (Is(value, u"dx9")) {
      settings.device = kDeviceDX9;
    } else if (Is(value, u"dx11")) {
      settings.device = kDeviceDX11;
    } else if (Is(value, u"gl")) {
      settings.device = kDeviceOpenGL;
    } else if (Is(value, u"metal")) {
      settings.device = kDeviceMetal;
    } else {
      WarnInvalid(u"device");
      // An unknown name drops any device set earlier and goes back to automatic.
      settings.device = kDeviceAuto;
    }
  }
  if (parser.GetOptionValue(u"deb", value)) {
    // Splits at the first colon: "localhost:8000" gives host "localhost" and port 8000. Without a
    // colon the debugger settings stay untouched.
    size_t colon = value.find(u':');
    if (colon != WString::npos) {
      settings.debuggerGiven = true;
      settings.debuggerHost = WStringToUtf8(value.substr(0, colon));
      long port = 0;
      WStringToLong(value.substr(colon + 1), &port);
      settings.debuggerPort = (int)port;
    }
  }
  if (parser.Found(u"net")) settings.networkFiles = true;
  if (parser.Found(u"doc")) settings.fieldListDump = true;
  if (parser.GetOptionValue(u"sp", value)) {
    // The settings and TStandardPaths get the same canonical path, so the two agree.
    settings.savePathOverride = MakeCanonicalPath(value);
    TStandardPaths::SetUserFolderOverride(settings.savePathOverride);
  }
  // Profiling counts only with a debugger host, so this must follow the "deb" block. Unlike the
  // other named values, these are compared with case: "Lua" selects nothing.
  if (!settings.debuggerHost.empty() && parser.GetOptionValue(u"prof", value)) {
    if (value == u"lua") settings.luaProfiling = true;
    if (value == u"frame") settings.frameProfiling = true;
  }
  if (parser.GetOptionValue(u"sc", value)) settings.startScene = value;
  // Records only that a log file was named; the path is not stored here.
  if (parser.Found(u"lf")) settings.givenLogFile = true;
}
