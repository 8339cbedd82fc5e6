// Reading "config.ini" into the start-up settings and writing the volume
// lines back byte for byte through a checked temporary file.
#include "entry/ConfigIni.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/TStandardPaths.h"
#include "entry/CommandLine.h"
#include "lua/host/LuaLimits.h"

namespace {

const char16_t* const kVolumeKeys[kVolumeCount] = {u"MusicVolume", u"SoundVolume", u"SpeechVolume", u"MovieVolume",
                                                   u"GlobalVolume"};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

bool Is(const WString& value, const char16_t* word) {
  return WStringCompareNoCase(value, WString(word)) == 0;
}

// A decimal number read like atoi on the leading part ("loud" reads as 0);
// negative numbers and numbers above the maximum are refused.
bool ParsePercent(const WString& value, int* out) {
  std::string text = WStringToUtf8(value);
  errno = 0;
  long number = strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE || number < 0 || number > 100) return false;
  *out = (int)number;
  return true;
}

// A line or key that begins with the name of a secret setting in any case
// may carry the secret itself ("Password:secret" is all key); it is logged
// as the setting's name and stars.
WString Loggable(const WString& text) {
  WString lower = text;
  WStringMakeLower(lower);
  if (WStringStartsWith(lower, WString(u"password"))) return u"Password ***";
  if (WStringStartsWith(lower, WString(u"eosencryptionkey"))) return u"EosEncryptionKey ***";
  return text;
}

bool IsEncryptionKey(const WString& value) {
  if (value.size() != 64) return false;
  for (char16_t c : value) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// "LuaMemoryLimit" in mebibytes: at least what the scripts' state starts
// with room to spare, at most 1 TiB.
constexpr int kMinLuaMemoryLimitMiB = static_cast<int>(kMinLuaMemoryLimit >> 20);
constexpr long kMaxLuaMemoryLimitMiB = 1L << 20;

void WarnConfig(const char16_t* parameter) {
  LOG_WARN(u"Invalid value for parameter %s in config file.", parameter);
}

// Applies one key; false when the key is unknown.
bool ApplySetting(const WString& key, const WString& value, const WString& line, const TConfigTargets& t) {
  if (Is(key, u"File")) {
    if (t.gameFile) {
      size_t open = line.find(u'"');
      if (open == WString::npos) {
        *t.gameFile = value;
      } else {
        size_t close = line.find(u'"', open + 1);
        *t.gameFile = line.substr(open + 1, close == WString::npos ? WString::npos : close - open - 1);
      }
    }
    return true;
  }
  if (Is(key, u"Password")) {
    if (t.password) *t.password = value;
    return true;
  }
  if (Is(key, u"EosEncryptionKey")) {
    const bool valid = IsEncryptionKey(value);
    if (!valid) WarnConfig(u"EosEncryptionKey");
    if (t.eosEncryptionKey) *t.eosEncryptionKey = valid ? WStringToUtf8(value) : kDefaultEosEncryptionKey;
    return true;
  }
  if (Is(key, u"Language")) {
    if (t.language) *t.language = value;
    return true;
  }
  for (int i = 0; i < kVolumeCount; ++i) {
    if (Is(key, kVolumeKeys[i])) {
      int number = 0;
      if (t.volumes[i] && ParsePercent(value, &number)) *t.volumes[i] = number;
      return true;
    }
  }
  if (Is(key, u"Brightness")) {
    int number = 0;
    if (!ParsePercent(value, &number)) {
      WarnConfig(u"Brightness");
    } else if (t.brightness) {
      *t.brightness = number;
    }
    return true;
  }
  struct TFlagKey {
    const char16_t* key;
    bool* target;
    const char16_t* on;
    const char16_t* off;
  };
  const TFlagKey flags[] = {{u"Fullscreen", t.fullScreen, u"Yes", u"No"},
                            {u"Resizeable", t.resizeable, u"Yes", u"No"},
                            {u"Intro", t.intro, u"Yes", u"No"},
                            {u"UseTextureCompression", t.textureCompression, u"Enabled", u"Disabled"},
                            {u"LockCursor", t.lockCursor, u"Enabled", u"Disabled"}};
  for (const TFlagKey& flag : flags) {
    if (Is(key, flag.key)) {
      if (flag.target && Is(value, flag.on)) *flag.target = true;
      if (flag.target && Is(value, flag.off)) *flag.target = false;
      return true;
    }
  }
  if (Is(key, u"Resolution")) {
    int mode = -1;
    int size[2] = {0, 0};
    if (Is(value, u"Desktop")) {
      mode = kResolutionDesktop;
    } else if (Is(value, u"Game")) {
      mode = kResolutionGame;
    } else if (Is(value, u"Auto")) {
      mode = kResolutionAuto;
    } else if (ParseWindowSize(value, &size[0], &size[1])) {
      mode = kResolutionExplicit;
    }
    if (mode < 0) {
      WarnConfig(u"Resolution");
    } else {
      if (t.resolutionMode) *t.resolutionMode = mode;
      if (mode == kResolutionExplicit && t.windowSize) {
        t.windowSize[0] = size[0];
        t.windowSize[1] = size[1];
      }
    }
    return true;
  }
  if (Is(key, u"LuaMemoryLimit")) {
    // Mebibytes; below the least the scripts' state needs to start, the
    // least.
    std::string text = WStringToUtf8(value);
    char* end = nullptr;
    errno = 0;
    const long number = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno == ERANGE || number < 1 || number > kMaxLuaMemoryLimitMiB) {
      WarnConfig(u"LuaMemoryLimit");
    } else if (t.luaMemoryLimitMiB) {
      if (number < kMinLuaMemoryLimitMiB) {
        LOG_WARN(u"LuaMemoryLimit %d in config file is below %d; %d is taken", static_cast<int>(number),
                 kMinLuaMemoryLimitMiB, kMinLuaMemoryLimitMiB);
      }
      *t.luaMemoryLimitMiB = std::max(static_cast<int>(number), kMinLuaMemoryLimitMiB);
    }
    return true;
  }
  if (Is(key, u"LogLevel")) {
    int level = 0;
    if (!ParseLogLevelName(value, &level)) {
      WarnConfig(u"LogLevel");
    } else if (t.logLevel) {
      *t.logLevel = level;
    }
    return true;
  }
  if (Is(key, u"Device")) {
    struct TDeviceName {
      const char16_t* name;
      int device;
    };
    const TDeviceName devices[] = {{u"DX9", kDeviceDX9}, {u"DX11", kDeviceDX11}, {u"OGL", kDeviceOpenGL},
                                   {u"Metal", kDeviceMetal}};
    for (const TDeviceName& d : devices) {
      if (t.device && Is(value, d.name)) *t.device = d.device;
    }
    return true;
  }
  return false;
}

// Reads the lines of a text file; false when it cannot be read.
bool ReadLines(const WString& path, std::vector<WString>& lines) {
  TTextFile file(path);
  if (!file.Exists()) return false;
  if (!file.Open()) {
    // The text-file class refuses an empty file; that is still a file.
    TStatRecord record;
    return StatPath(path, record) && record.size == 0;
  }
  for (int i = 0; i < file.GetLineCount(); ++i) lines.push_back(file.GetLine(i));
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += (size_t)n;
  }
  return true;
}

// The whole file through wxFile; false when it cannot be opened or reading
// stops before its end.
bool ReadAll(const WString& path, std::string& bytes) {
  wxFile file;
  if (!file.Open(path, wxFile::read)) return false;
  const int64_t length = file.Length();
  if (length < 0 || length > INT32_MAX) return false;
  bytes.resize(size_t(length));
  int64_t done = 0;
  while (done < length) {
    const int32_t n = file.Read(bytes.data() + done, length - done);
    if (n <= 0) break;
    done += n;
  }
  bytes.resize(size_t(done));
  return done == length;
}

// Writes the bytes to the temporary file, makes them durable and reads them
// back; only an identical copy may replace the target.
bool WriteCheckedFile(const WString& tmpPath, const std::string& bytes, mode_t mode) {
  int fd = open(SystemPathOf(tmpPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The file may hold the game password: keep the old file's permissions
  // rather than the umask's.
  fchmod(fd, mode);
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  std::string back;
  return ok && ReadAll(tmpPath, back) && back == bytes;
}

// The rewrite works on the file's bytes, not on decoded text: a line that is
// not valid UTF-8 (a path written in a legacy code page) or holds a zero byte
// must come back exactly as it was.
std::string ReplaceVolumeLineBytes(const std::string& old, const int volumes[kVolumeCount]) {
  static const char* const kLowerKeys[kVolumeCount] = {"musicvolume", "soundvolume", "speechvolume", "movievolume",
                                                       "globalvolume"};
  std::string result;
  size_t start = 0;
  while (start < old.size()) {
    size_t lf = old.find('\n', start);
    size_t end = lf == std::string::npos ? old.size() : lf;
    size_t stop = end;
    if (stop > start && old[stop - 1] == '\r') --stop;  // as the text-file class reads it
    std::string line = old.substr(start, stop - start);
    bool isVolume = false;
    for (const char* key : kLowerKeys) {
      size_t length = strlen(key);
      if (line.size() < length) continue;
      bool same = true;
      for (size_t i = 0; i < length && same; ++i) same = tolower((unsigned char)line[i]) == key[i];
      if (same) isVolume = true;
    }
    if (!isVolume) result += line + "\n";
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  for (int i = 0; i < kVolumeCount; ++i) {
    int volume = volumes[i] < 0 ? 0 : volumes[i] > 100 ? 100 : volumes[i];
    result += WStringToUtf8(FormatWString(u"%s = %d", kVolumeKeys[i], volume)) + "\n";
  }
  return result;
}

}  // namespace

TConfigTargets MakeConfigTargets(TStartupSettings& s, WString* password, bool programFolder) {
  TConfigTargets t;
  if (programFolder) {
    t.gameFile = &s.gameFile;
    if (!s.givenPassword) t.password = password;
  }
  if (!s.givenWindow) t.fullScreen = &s.fullScreen;
  if (!s.givenResizeable) t.resizeable = &s.resizeable;
  t.intro = &s.intro;
  if (!s.givenResolution) {
    t.resolutionMode = &s.resolutionMode;
    t.windowSize = s.windowSize;
  }
  if (!s.givenLogLevel) t.logLevel = &s.logLevel;
  if (!s.givenLanguage) t.language = &s.language;
  for (int i = 0; i < kVolumeCount; ++i) t.volumes[i] = &s.volumes[i];
  t.brightness = &s.brightness;
  t.textureCompression = &s.textureCompression;
  t.device = &s.device;
  t.lockCursor = &s.lockCursor;
  t.eosEncryptionKey = &s.eosEncryptionKey;
  t.luaMemoryLimitMiB = &s.luaMemoryLimitMiB;
  return t;
}

bool ReadConfigIni(const WString& path, const TConfigTargets& targets) {
  std::vector<WString> lines;
  if (!ReadLines(path, lines)) {
    LOG_INF(u"No config.ini in %s", ShownPath(path));
    return false;
  }
  LOG_INF(u"Loading from %s", ShownPath(path));
  bool ok = true;
  for (size_t n = 0; n < lines.size(); ++n) {
    WString line = lines[n];
    if (n == 0 && !line.empty() && line[0] == u'\xFEFF') line.erase(0, 1);  // a byte-order mark
    if (line.empty() || line[0] == u'\'' || line[0] == u'#') continue;
    size_t equals = line.find(u'=');
    size_t keyEnd = 0;
    while (keyEnd < line.size() && line[keyEnd] != u'=' && !IsBlank(line[keyEnd])) ++keyEnd;
    WString key = line.substr(0, keyEnd);
    if (equals == WString::npos) {
      // The line may be a password someone wrote without "=" (or with ":"):
      // never log it.
      LOG_ERR(u"config.ini: Missing =: %s", Loggable(line));
      ok = false;
      continue;
    }
    size_t valueStart = equals + 1;
    while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
    size_t valueEnd = valueStart;
    while (valueEnd < line.size() && !IsBlank(line[valueEnd])) ++valueEnd;
    WString value = line.substr(valueStart, valueEnd - valueStart);
    if (!ApplySetting(key, value, line, targets)) {
      LOG_ERR(u"config.ini: Unknown Field: %s", Loggable(key));
      ok = false;
    }
  }
  return ok;
}

bool WriteConfigVolumesInFolder(const WString& folder, const int volumes[kVolumeCount]) {
  WString file = MakeCanonicalPath(folder + u"/config.ini");
  WString tmp = MakeCanonicalPath(folder + u"/config.tmp");
  std::string file8 = SystemPathOf(file);
  std::string tmp8 = SystemPathOf(tmp);

  std::string old;
  mode_t mode = 0600;
  struct stat info;
  if (stat(file8.c_str(), &info) != 0) {
    if (!DirectoryExists(folder) && !MakeDirectories(folder, 511)) {
      LOG_ERR(u"cannot create directory (%s) for config", ShownPath(folder));
      return false;
    }
  } else {
    mode = info.st_mode & 07777;
    if (!ReadAll(file, old)) {
      LOG_ERR(u"Could not read %s; volumes not saved", ShownPath(file));
      return false;
    }
  }

  std::string bytes = ReplaceVolumeLineBytes(old, volumes);
  if (!WriteCheckedFile(tmp, bytes, mode)) {
    LOG_ERR(u"Could not write %s; config.ini left unchanged", ShownPath(tmp));
    unlink(tmp8.c_str());
    return false;
  }
  // One rename replaces the old file: there is no moment without config.ini.
  if (rename(tmp8.c_str(), file8.c_str()) != 0) {
    LOG_ERR(u"couldn't rename %s to %s", ShownPath(tmp), ShownPath(file));
    unlink(tmp8.c_str());
    return false;
  }
  int folderFd = open(SystemPathOf(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);  // makes the rename itself durable
    close(folderFd);
  }
  return true;
}

void WriteConfigVolumes(int music, int sound, int speech, int movie, int global) {
  const int volumes[kVolumeCount] = {music, sound, speech, movie, global};
  WriteConfigVolumesInFolder(TStandardPaths().GetUserConfigDir(), volumes);
}
