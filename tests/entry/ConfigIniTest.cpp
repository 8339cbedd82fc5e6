// Tests of "config.ini": every key, edge values, bad lines, and the volume
// write-back that keeps every other byte.
#include "entry/ConfigIni.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Gives each test its own temporary folder, since the framework builds a new fixture object per
// test. Read combines the two steps under test: MakeConfigTargets ties keys to settings, then
// ReadConfigIni fills them.
class ConfigIniTest : public ::testing::Test {
 protected:

  // Writes the text as config.ini and reads it into fresh settings.
  bool Read(const std::string& text, TStartupSettings& settings, WString* password = nullptr,
            bool programFolder = true) {
    // Tests call Read repeatedly, so the text must replace the file of the call before.
    WriteText(m_folder + "config.ini", text);
    // The targets depend on the given flags in settings, so a test must set those flags before it
    // calls Read. The result is false when a line has no "=" or an unknown key; a bad value alone
    // still gives true.
    return ReadConfigIni(Utf8StdStringToWString(m_folder + "config.ini"),
                         MakeConfigTargets(settings, password, programFolder));
  }
  WString Folder() const { return Utf8StdStringToWString(m_folder); }

  // Must stay above m_folder, because members are initialised in the order of their declaration
  // and m_folder is built from this one.
  TTempFolder m_temp{"corplayer-test"};
  const std::string m_folder = m_temp.Native() + "/";
};

TEST_F(ConfigIniTest, MissingFileIsReportedAndChangesNothing) {
  TLogCapture log;
  TStartupSettings settings;
  // "none.ini" is never written. The password target is null here, as in each test that does not
  // deal with passwords.
  EXPECT_FALSE(
      ReadConfigIni(Utf8StdStringToWString(m_folder + "none.ini"), MakeConfigTargets(settings, nullptr, true)));
  EXPECT_TRUE(log.Contains("No config.ini in " + m_folder + "none.ini")) << log.Text();
  EXPECT_EQ(settings.volumes[kMusicVolume], 100);
}

TEST_F(ConfigIniTest, ReadsEveryKey) {
  TLogCapture log;
  TStartupSettings s;
  WString password;
  // Besides the keys, the text covers both comment signs, an empty line, "=" without blanks, a key
  // in small letters and words in mixed case. The last line ends in "\r\n": the carriage return
  // must not become part of the value, or "OGL" would not be recognised.
  EXPECT_TRUE(Read("# comment\n' another\n\nFile = game2.ceb\nPassword = PW1\nLanguage = French\n"
                   "MusicVolume=50\nSoundVolume = 40\nSpeechVolume = 30\nMovieVolume = 20\nGlobalVolume = 10\n"
                   "Brightness = 80\nfullscreen = no\nResizeable = Yes\nIntro = NO\n"
                   "UseTextureCompression = Enabled\nLockCursor = enabled\nResolution = 1024x768\n"
                   "LogLevel = Warning\nDevice = OGL\r\n",
                   s, &password));
  EXPECT_TRUE(log.Contains("Loading from " + m_folder + "config.ini")) << log.Text();
  EXPECT_EQ(s.gameFile, u"game2.ceb");
  EXPECT_EQ(password, u"PW1");
  EXPECT_EQ(s.language, u"French");
  // Music, sound, speech, movie, global: the order of the volume indexes, which the write-back
  // tests use as well.
  const int volumes[] = {50, 40, 30, 20, 10};
  for (int i = 0; i < kVolumeCount; ++i) EXPECT_EQ(s.volumes[i], volumes[i]);
  EXPECT_EQ(s.brightness, 80);
  EXPECT_FALSE(s.fullScreen);
  EXPECT_TRUE(s.resizeable);
  EXPECT_FALSE(s.intro);
  EXPECT_TRUE(s.textureCompression);
  EXPECT_TRUE(s.lockCursor);
  EXPECT_EQ(s.resolutionMode, kResolutionExplicit);
  EXPECT_EQ(s.windowSize[0], 1024);
  EXPECT_EQ(s.windowSize[1], 768);
  EXPECT_EQ(s.logLevel, LOG_WARNING);
  EXPECT_EQ(s.device, kDeviceOpenGL);
}

TEST_F(ConfigIniTest, ValueEdgeCases) {
  struct TCase {
    const char* text;
    int music;
    int brightness;
    const char* message;  // expected in the log, or null
  };
  // Volumes and brightness treat bad numbers differently. A volume of 150, -5 or one too large for
  // an int ends at 100, and a word gives 0. Brightness 101 is refused with a message and keeps its
  // default of 100. A null message means that the log is not checked, not that it must be empty.
  const TCase cases[] = {
      {"MusicVolume = 150\n", 100, 100, nullptr},
      {"MusicVolume = -5\n", 100, 100, nullptr},
      {"MusicVolume = loud\n", 0, 100, nullptr},
      {"MusicVolume = 99999999999999999999\n", 100, 100, nullptr},
      {"Brightness = 101\n", 100, 100, "Invalid value for parameter Brightness in config file."},
      {"Resolution = 1024 x 768\n", 100, 100, "Invalid value for parameter Resolution in config file."},
      {"LogLevel = loud\n", 100, 100, "Invalid value for parameter LogLevel in config file."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    TLogCapture log;
    TStartupSettings s;
    // A bad value does not make reading fail; only a line that is not understood does.
    EXPECT_TRUE(Read(c.text, s));
    EXPECT_EQ(s.volumes[kMusicVolume], c.music);
    EXPECT_EQ(s.brightness, c.brightness);
    EXPECT_EQ(s.resolutionMode, kResolutionAuto);
    if (c.message) {
      EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
  }
}

// "LuaMemoryLimit" in mebibytes: 1024 by default, at least 64.
TEST_F(ConfigIniTest, TheScriptMemoryLimitIsReadInMebibytes) {
  // Too small and invalid are different cases: 10 is raised to 64 with a message of its own, while
  // 0, a word or an overflowing number is refused and leaves 1024. The 4096 row shows that the
  // default is not an upper limit.
  const struct {
    const char* text;
    int mebibytes;
    const char* message;  // expected in the log, or null
  } cases[] = {
      {"", 1024, nullptr},
      {"LuaMemoryLimit = 512\n", 512, nullptr},
      {"LuaMemoryLimit = 4096\n", 4096, nullptr},
      {"LuaMemoryLimit = 10\n", 64, "LuaMemoryLimit 10 in config file is below 64; 64 is taken"},
      {"LuaMemoryLimit = 0\n", 1024, "Invalid value for parameter LuaMemoryLimit in config file."},
      {"LuaMemoryLimit = lots\n", 1024, "Invalid value for parameter LuaMemoryLimit in config file."},
      {"LuaMemoryLimit = 99999999999999999999\n", 1024, "Invalid value for parameter LuaMemoryLimit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TLogCapture log;
    TStartupSettings s;
    EXPECT_TRUE(Read(c.text, s));
    EXPECT_EQ(s.luaMemoryLimitMiB, c.mebibytes);
    if (c.message) { EXPECT_TRUE(log.Contains(c.message)) << log.Text(); }
  }
}

TEST_F(ConfigIniTest, QuotedFileKeepsBlanks) {
  TStartupSettings quoted;
  // The quotes are not part of the value. Without them, as below, the value ends at the first
  // blank and only "/games/my" is left.
  Read("File = \"/games/my game/game.ceb\"\n", quoted);
  EXPECT_EQ(quoted.gameFile, u"/games/my game/game.ceb");
  TStartupSettings plain;
  Read("File = /games/my game/game.ceb\n", plain);
  EXPECT_EQ(plain.gameFile, u"/games/my");
}

TEST_F(ConfigIniTest, BadLinesAreReportedAndReadingGoesOn) {
  TLogCapture log;
  TStartupSettings s;
  // The valid line comes last, so the volume of 7 proves that the three bad lines before it did
  // not stop the reading. The result is still false.
  EXPECT_FALSE(Read("Volume 5\nColour = red\nPassword hunter2\nMusicVolume = 7\n", s));
  EXPECT_TRUE(log.Contains("config.ini: Missing =: Volume 5")) << log.Text();
  EXPECT_TRUE(log.Contains("config.ini: Unknown Field: Colour")) << log.Text();
  EXPECT_FALSE(log.Contains("hunter2")) << log.Text();
  EXPECT_EQ(s.volumes[kMusicVolume], 7);

  // A password written with another separator is all key: still not logged.
  TStartupSettings other;
  // The first line has no "=", and the second has the unknown key "password:hunter4". Both must be
  // recognised by how they begin, in any case, so that the log shows "Password ***" instead of the
  // text.
  EXPECT_FALSE(Read("Password:hunter3\npassword:hunter4=x\n", other));
  EXPECT_FALSE(log.Contains("hunter3")) << log.Text();
  EXPECT_FALSE(log.Contains("hunter4")) << log.Text();
  EXPECT_TRUE(log.Contains("config.ini: Missing =: Password ***")) << log.Text();
  EXPECT_TRUE(log.Contains("config.ini: Unknown Field: Password ***")) << log.Text();
}

// "EosEncryptionKey": 64 decimal digits, else a warning and 64 zeros; the
// key is never logged, not even from a line that is not understood.
TEST_F(ConfigIniTest, TheEosEncryptionKeyIsSixtyFourDigits) {
  const std::string key = "9876543210987654321098765432109876543210987654321098765432109876";
  const std::string zeros(64, '0');
  // The refused values are one digit short, one digit too long, of the right length but with a
  // letter, and empty.
  const struct {
    std::string value;
    std::string expected;
  } cases[] = {
      {key, key},
      {key.substr(1), zeros},
      {key + "1", zeros},
      {key.substr(0, 63) + "a", zeros},
      {"", zeros},
  };
  for (const auto& c : cases) {
    TLogCapture log;
    TStartupSettings s;
    // Starts with a text that is neither expected result, so the check below shows that the reader
    // really wrote the field, even for a refused value.
    s.eosEncryptionKey = "unchanged";
    EXPECT_TRUE(Read("EosEncryptionKey = " + c.value + "\n", s)) << c.value;
    EXPECT_EQ(s.eosEncryptionKey, c.expected) << c.value;
    // Compares two truth values: the warning must appear for a refused key and must be absent for
    // a good one.
    EXPECT_EQ(log.Contains("Invalid value for parameter EosEncryptionKey in config file."), c.expected == zeros)
        << c.value;
    // An empty value has no digits to look for. For the others the first 20 characters are enough,
    // which also finds a key that was logged only in part.
    if (!c.value.empty()) {
      EXPECT_FALSE(log.Contains(c.value.substr(0, 20))) << log.Text();
    }
  }
  TStartupSettings none;
  EXPECT_EQ(none.eosEncryptionKey, zeros) << "the default";
  TLogCapture log;
  // In the first line the key follows the name with nothing between them; in the second the name
  // is in small letters and a colon comes before the "=". Both must be masked.
  EXPECT_FALSE(Read("EosEncryptionKey" + key + "\neosencryptionkey:" + key + "=x\n", none));
  EXPECT_FALSE(log.Contains(key.substr(0, 20))) << log.Text();
  EXPECT_TRUE(log.Contains("config.ini: Missing =: EosEncryptionKey ***")) << log.Text();
  EXPECT_TRUE(log.Contains("config.ini: Unknown Field: EosEncryptionKey ***")) << log.Text();
}

TEST_F(ConfigIniTest, CommandLineSettingsGetNoTarget) {
  TStartupSettings s;
  s.fullScreen = false;
  // The flags are set by hand here, as applying the command line would leave them. A flagged
  // setting gets no target, so its key in the file is read without effect.
  s.givenWindow = true;
  s.logLevel = LOG_MAX;
  s.givenLogLevel = true;
  s.language = u"German";
  s.givenLanguage = true;
  s.device = kDeviceOpenGL;  // "-dev gl": the key still overrides it
  s.givenPassword = true;
  WString password = u"FROMCMD";
  Read("Fullscreen = Yes\nLogLevel = Error\nLanguage = French\nDevice = DX11\nPassword = FROMINI\n", s, &password);
  EXPECT_FALSE(s.fullScreen);
  EXPECT_EQ(s.logLevel, LOG_MAX);
  EXPECT_EQ(s.language, u"German");
  EXPECT_EQ(s.device, kDeviceDX11);
  EXPECT_EQ(password, u"FROMCMD");
}

TEST_F(ConfigIniTest, PerUserFileNamesNeitherGameNorPassword) {
  TStartupSettings s;
  WString password = u"KEEP";
  // The last argument says that this is not the program folder's file. The password pointer is
  // still passed, so "KEEP" shows that it was left out on purpose and not for lack of a place to
  // store it.
  Read("File = other.ceb\nPassword = NEW\n", s, &password, false);
  EXPECT_TRUE(s.gameFile.empty());
  EXPECT_EQ(password, u"KEEP");
}

TEST_F(ConfigIniTest, VolumeWriteBackKeepsOtherLines) {
  WriteText(m_folder + "config.ini",
                 "# my settings\nFile = game.ceb\nMusicVolume = 10\n musicvolume = 3\nmusicvolume=20\nPassword = X\n");
  // Gives the old file a mode of its own, so that the check below can tell whether the rewritten
  // file takes it over.
  chmod((m_folder + "config.ini").c_str(), 0640);
  const int volumes[kVolumeCount] = {40, 50, 60, 70, 80};
  TLogCapture log;
  ASSERT_TRUE(WriteConfigVolumesInFolder(Folder(), volumes));
  // Old volume lines go whatever their case and blanks around "=", but the one with a leading
  // blank stays. The other lines keep their order, and the five new ones follow at the end in
  // index order.
  EXPECT_EQ(ReadText(m_folder + "config.ini"),
            "# my settings\nFile = game.ceb\n musicvolume = 3\nPassword = X\nMusicVolume = 40\nSoundVolume = 50\n"
            "SpeechVolume = 60\nMovieVolume = 70\nGlobalVolume = 80\n");
  EXPECT_FALSE(PathExists(m_folder + "config.tmp"));
  EXPECT_FALSE(PathExists(m_folder + "config.tmp2"));
  struct stat info;
  ASSERT_EQ(stat((m_folder + "config.ini").c_str(), &info), 0);
  // The mask removes the file type bits, which st_mode holds next to the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_FALSE(log.Contains("Password")) << log.Text();
}

TEST_F(ConfigIniTest, VolumeWriteBackKeepsBytesThatAreNotUtf8) {
  // A path in a legacy code page, a zero byte and a last line without its
  // line feed all come back byte for byte.
  static const char kOld[] = "File = C:\\Spiele\\\xDC" "ber.cor\n# a\0b\nSoundVolume = 9\nLanguage = x";
  // The length is given because the text contains a zero byte, at which a plain conversion to
  // std::string would stop. The 1 taken off is the literal's own closing zero.
  WriteText(m_folder + "config.ini", std::string(kOld, sizeof kOld - 1));
  const int volumes[kVolumeCount] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(WriteConfigVolumesInFolder(Folder(), volumes));
  // The literal is split after \xDC because a hex escape takes in all hex digits that follow, and
  // "b" and "e" are such digits. "Language = x" gains a line feed here, or "MusicVolume" would be
  // joined to it.
  static const char kNew[] = "File = C:\\Spiele\\\xDC" "ber.cor\n# a\0b\nLanguage = x\nMusicVolume = 1\n"
                             "SoundVolume = 2\nSpeechVolume = 3\nMovieVolume = 4\nGlobalVolume = 5\n";
  EXPECT_EQ(ReadText(m_folder + "config.ini"), std::string(kNew, sizeof kNew - 1));
}

TEST_F(ConfigIniTest, VolumeWriteBackCreatesFolderAndFile) {
  // Neither "a" nor "b" exists yet, so both levels must be created. With no old file to keep, the
  // result is just the five volume lines.
  std::string folder = m_folder + "a/b/";
  const int volumes[kVolumeCount] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(WriteConfigVolumesInFolder(Utf8StdStringToWString(folder), volumes));
  EXPECT_EQ(ReadText(folder + "config.ini"),
            "MusicVolume = 1\nSoundVolume = 2\nSpeechVolume = 3\nMovieVolume = 4\nGlobalVolume = 5\n");
}

TEST_F(ConfigIniTest, FailedWriteLeavesTheOldFile) {
  const std::string old = "File = game.ceb\nMusicVolume = 10\n";
  WriteText(m_folder + "config.ini", old);
  // A folder where the temporary file must go: it cannot be created.
  mkdir((m_folder + "config.tmp").c_str(), 0700);
  const int volumes[kVolumeCount] = {40, 50, 60, 70, 80};
  TLogCapture log;
  // The new text goes to config.tmp first, so a failure there must come before config.ini is
  // touched.
  EXPECT_FALSE(WriteConfigVolumesInFolder(Folder(), volumes));
  EXPECT_EQ(ReadText(m_folder + "config.ini"), old);
  EXPECT_TRUE(log.Contains("config.ini left unchanged")) << log.Text();
}

}  // namespace
