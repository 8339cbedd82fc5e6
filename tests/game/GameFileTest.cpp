// Tests of the game file and the game data through the game control: the
// formats by their first bytes, relative paths, the loading screen, the two
// reads, the language, the failures and the replacement of a running game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/TextLanguageHooks.h"
#include "entry/ConfigIni.h"
#include "files/MemoryFile.h"
#include "files/TStandardPaths.h"
#include "game/TLoadingControl.h"
#include "media/FontTestSupport.h"
#include "media/PictureTestSupport.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPictureMEM.h"
#include "runtime/PluginActionParts.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextLanguages.h"
#include "scene/SceneScroll.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/manager/ManagerTestSupport.h"
#include "sound/manager/TSoundInterface.h"
#include "support/ContainerBytes.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

using GameFileTest = GameControlTest;

bool EndsWith(const WString& text, const WString& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(GameFileTest, EveryFormatIsRecognisedByItsFirstBytesAndLoads) {
  TTestGame game;
  ASSERT_TRUE(game.SaveCor5(m_temp.Native("cor5.ceb")));
  ASSERT_TRUE(game.SaveCor3(m_temp.Native("cor3.ceb"), 12));
  ASSERT_TRUE(game.Save(m_temp.Native("bare.ceb")));
  ASSERT_TRUE(game.Save(m_temp.Native("game.xml")));
  struct TCase {
    const char* file;
    WString name;  // what the loaders get, or its end for a container entry
    bool composed;
  };
  const TCase cases[] = {
      {"cor5.ceb", u"game.ceb", true},
      {"cor3.ceb", u"#p#-01#00012#", true},  // 12 fillers, then the data: index 12
      {"bare.ceb", m_temp.Engine("bare.ceb"), false},
      {"game.xml", m_temp.Engine("game.xml"), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    UnmountAllContainers();
    DeleteControl();
    m_control = std::make_unique<TGameControl>();
    WString name = m_temp.Path(c.file);
    WString password;
    ASSERT_TRUE(m_control->OpenGameFile(name, password, true));
    EXPECT_TRUE(EndsWith(name, c.name)) << WStringToUtf8(name);
    EXPECT_EQ(AreContainersMounted(), c.composed);
    EXPECT_EQ(password.empty(), !c.composed);
    EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine(c.file));
    EXPECT_EQ(GetCurrentDirectoryString(), m_temp.Engine());
    ASSERT_TRUE(m_control->LoadGameData(name, password, WString(), false, TCreateRendererFunction()));
    ASSERT_EQ(m_control->GetCharacters().size(), 1u);
    EXPECT_EQ(m_control->GetCurrentCharacter(), m_control->GetCharacters()[0]);
    EXPECT_EQ(m_control->GetCurrentCharacter()->GetName(), u"Hero");
    int width = 0, height = 0;
    m_control->GetGameSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
  }
}

// A short file or an unknown magic goes to the loaders under its own name,
// with no container mounted; a missing file fails at once.
TEST_F(GameFileTest, ShortFilesAndOtherMagicsGoToTheLoadersByName) {
  m_temp.WriteFile("short.ceb", "COR");
  m_temp.WriteFile("other.ceb", "ZZZZ and more");
  m_temp.WriteFile("empty.ceb", "");
  for (const char* file : {"short.ceb", "other.ceb", "empty.ceb"}) {
    SCOPED_TRACE(file);
    TLogCapture log;
    WString name = m_temp.Path(file);
    WString password = u"left over";
    EXPECT_FALSE(m_control->OpenGameFile(name, password, true));
    EXPECT_EQ(name, m_temp.Path(file));
    EXPECT_TRUE(password.empty());
    EXPECT_FALSE(AreContainersMounted());
  }
  WString missing = m_temp.Path("missing.ceb");
  WString password;
  EXPECT_FALSE(m_control->OpenGameFile(missing, password, true));
  WString none;
  EXPECT_FALSE(m_control->OpenGameFile(none, password, true));
}

// An empty COR3 container names entry 0; it holds no game data.
TEST_F(GameFileTest, EmptyCor3ContainerNamesEntryZero) {
  ASSERT_TRUE(WriteBytes(m_temp.Native("empty.cor"), MakeCor3({}, GetGamePassword())));
  TLogCapture log;
  WString name = m_temp.Path("empty.cor");
  WString password;
  EXPECT_FALSE(m_control->OpenGameFile(name, password, true));
  EXPECT_TRUE(EndsWith(name, u"#p#-01#00000#")) << WStringToUtf8(name);
}

// A relative game path names the file in the working folder when it is
// there, else the one in the program folder.
TEST_F(GameFileTest, RelativePathsLookInTheWorkingFolderThenTheProgramFolder) {
  TTestGame game;
  ASSERT_TRUE(game.Save(m_temp.Native("here.ceb")));
  TLogCapture log;
  WString name = u"here.ceb";
  WString password;
  ASSERT_TRUE(m_control->OpenGameFile(name, password, true));
  EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine("here.ceb"));

  WString elsewhere = u"nowhere.ceb";
  EXPECT_FALSE(m_control->OpenGameFile(elsewhere, password, true));
  const WString programFolder = MakeCanonicalPath(TStandardPaths().GetDataDir(false) + u"/nowhere.ceb");
  EXPECT_EQ(m_control->GetGamePath(), programFolder);
  EXPECT_TRUE(log.Contains("m_gamePath: " + SystemPathOf(programFolder))) << log.Text();
}

TEST_F(GameFileTest, TheLoadingScreenIsReadWhenAsked) {
  TTestGame game;
  TCorObjRef first = game.Add(T::Loadings, game.Game(), F::GameLoading, "first");
  TSprite background(u"loading\\back.png");
  TSprite status(u"loading\\bar.png");
  status.SetPosition(TPoint(12, 400));
  first.SetSprite(F::LoadingSprite, background);
  first.SetSprite(F::LoadingStatusSprite, status);
  first.SetBool(F::LoadingStatusCover, true);
  first.SetPath(F::LoadingMusic, u"music\\wait.ogg");
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));

  WString name = m_temp.Path("game.ceb");
  WString password;
  ASSERT_TRUE(m_control->OpenGameFile(name, password, false));
  EXPECT_TRUE(m_control->GetLoadingScreenInfo().music.empty());
  ASSERT_TRUE(m_control->OpenGameFile(name, password, true));
  const TLoadingScreenInfo& info = m_control->GetLoadingScreenInfo();
  EXPECT_EQ(info.background.GetPath(), background.GetPath());
  EXPECT_EQ(info.status.GetPath(), status.GetPath());
  EXPECT_EQ(info.statusOffset, TPoint(12, 400));
  EXPECT_FALSE(info.reveal);
  EXPECT_EQ(info.music, MakeCanonicalPath(u"music\\wait.ogg"));
}

// What the game initialisation refuses, with the validation of the load
// passed (a game without scenes needs no first character there).
TEST_F(GameFileTest, GamesWithoutCharactersOrFirstCharacterFailToInitialise) {
  struct TCase {
    const char* name;
    bool withCharacter;
    const char* line;
  };
  const TCase cases[] = {
      {"no character", false, "There must be at least one character for a valid game."},
      {"no first character", true, "An active character must be defined for a valid game."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCorvantineGame registry;
    TCorObjRef game = registry.GetGameObjectRef();
    game.SetPoint(F::GameWindowResolution, TPoint(320, 200));
    if (c.withCharacter) registry.CreateObject(T::Characters, game, F::GameCharacterLinks, false);
    ASSERT_TRUE(registry.SaveToFile(m_temp.Path("game.ceb"), nullptr));
    DeleteControl();
    m_control = std::make_unique<TGameControl>();
    TLogCapture log;
    EXPECT_FALSE(OpenAndLoad(m_temp.Native("game.ceb")));
    EXPECT_TRUE(log.Contains(c.line)) << log.Text();
    EXPECT_TRUE(log.Contains("Failed to initialize game.")) << log.Text();
    EXPECT_FALSE(log.Contains("Error loading game data")) << log.Text();
  }
}

// The first read takes any version; the second refuses data older than 99.
TEST_F(GameFileTest, RefusedGameDataNamesTheGameFile) {
  m_temp.WriteFile("game.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<CorvantineAdventure projectType="-1" revision="-1" version="98">
  <Game name="" id="1" order="1" lastModified="-1"/>
</CorvantineAdventure>
)");
  TLogCapture log;
  EXPECT_FALSE(OpenAndLoad(m_temp.Native("game.xml")));
  EXPECT_TRUE(log.Contains("Error loading game data from file '" + m_temp.Native("game.xml") + "'"))
      << log.Text();
  EXPECT_FALSE(log.Contains("Failed to initialize game.")) << log.Text();
}

// The name of the text runtime's current language, "" for none.
WString CurrentLanguageName(TGameControl& control) {
  std::vector<TCorObjRef> languages;
  control.GetGameRegistry()->GetTableObjects(T::Languages, languages, false);
  for (const TCorObjRef& language : languages) {
    if (language.GetKey().objectId == GetCurrentLanguageId()) return language.GetName();
  }
  return WString();
}

TEST_F(GameFileTest, TheLanguageIsTheNamedOneOrTheStandardOneOrTheFirst) {
  TTestGame game;
  game.Add(T::Languages, game.Game(), F::GameLanguages, "English");
  game.Add(T::Languages, game.Game(), F::GameLanguages, "German");
  TCorObjRef french = game.Add(T::Languages, game.Game(), F::GameLanguages, "French");
  struct TCase {
    const char* name;
    WString asked;
    WString chosen;
  };
  const TCase cases[] = {
      {"asked for", u"German", u"German"},
      {"standard language", WString(), u"French"},
      // A new game's own standard language is the table's first row.
      {"no row matches", u"Klingon", u"Unnamed"},
  };
  game.Game().SetLink(F::GameStandardLanguage, french, false);
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteControl();
    ResetTextLanguages();
    m_control = std::make_unique<TGameControl>();
    EXPECT_TRUE(OpenAndLoad(m_temp.Native("game.ceb"), c.asked));
    EXPECT_EQ(CurrentLanguageName(*m_control), c.chosen);
  }
}

TEST_F(GameFileTest, ScrollSpeedIsPerMillisecond) {
  TTestGame game;
  game.Game().SetInt(F::GameScrollSpeed, 250);
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  EXPECT_FLOAT_EQ(m_control->Scroll().GetScrollSpeed(), 0.25f);
}

TEST_F(GameFileTest, ReplacingWithAMissingFileLeavesTheGameRunning) {
  TTestGame game;
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  TLogCapture log;
  EXPECT_FALSE(m_control->ReplaceGame(u"sequel.ceb", true));
  EXPECT_TRUE(log.Contains("game file does not exists " + m_temp.Native("sequel.ceb"))) << log.Text();
  EXPECT_EQ(m_control->GetCharacters().size(), 1u);
  EXPECT_NE(m_control->GetCurrentCharacter(), nullptr);
  EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine("game.ceb"));
}

// The replaced game's runtime objects go first: only the new game's
// characters and key actions remain, and its language is the old game's.
TEST_F(GameFileTest, ReplacingAGameDropsTheOldRuntimeAndKeepsTheLanguage) {
  TTestGame first;
  first.AddCharacter("Sidekick", first.door);
  first.AddAction("old key", 'x');
  TCorObjRef german = first.Add(T::Languages, first.Game(), F::GameLanguages, "German");
  first.Game().SetLink(F::GameStandardLanguage, german, false);
  ASSERT_TRUE(first.Save(m_temp.Native("first.ceb")));
  TTestGame sequel;
  sequel.Add(T::Languages, sequel.Game(), F::GameLanguages, "English");
  sequel.Add(T::Languages, sequel.Game(), F::GameLanguages, "German");
  ASSERT_TRUE(sequel.Save(m_temp.Native("sequel.ceb")));

  ASSERT_TRUE(OpenAndLoad(m_temp.Native("first.ceb")));
  ASSERT_EQ(m_control->GetCharacters().size(), 2u);
  ASSERT_EQ(m_control->GetKeyActions().size(), 1u);

  // An action part the first game's plug-in registered (0: no Lua
  // reference to release).
  g_luaActionPartFunctions.GetOrAdd(1000) = 0;

  ResetTextLanguages();
  ASSERT_TRUE(m_control->ReplaceGame(u"sequel.ceb", false));
  EXPECT_EQ(g_luaActionPartFunctions.Find(1000), nullptr) << "the sequel runs none of the first game's parts";
  EXPECT_EQ(m_control->GetGamePath(), m_temp.Engine("sequel.ceb"));
  ASSERT_EQ(m_control->GetCharacters().size(), 1u);
  EXPECT_EQ(m_control->GetCharacters()[0]->GetName(), u"Hero");
  EXPECT_EQ(m_control->GetCurrentCharacter(), m_control->GetCharacters()[0]);
  EXPECT_TRUE(m_control->GetKeyActions().empty());
  EXPECT_EQ(CurrentLanguageName(*m_control), u"German");
  EXPECT_EQ(m_control->FindCharacter(*m_control->GetCharacters()[0]), m_control->GetCharacters()[0]);
}

// The text of a game file as the game's names reach it (containers first),
// or "-" when it is not found.
std::string GameFileText(const WString& name) {
  TMemoryFile file;
  if (!LoadMemoryFile(file, name)) return "-";
  const char* text = reinterpret_cast<const char*>(file.GetBuffer());
  return std::string(text, strnlen(text, static_cast<size_t>(file.GetSize())));
}

// A replaced game's containers go with it: a name the new game shares with
// it finds the new game's file, and the names of containers that only the
// old game had find nothing.
TEST_F(GameFileTest, AReplacedGameLeavesNoContainerBehind) {
  // The first game's own entries, found by the hashes of their names.
  TTestGame hashed;
  ASSERT_TRUE(hashed.SaveCor5(m_temp.Native("hashed.ceb"), {{"notes.txt", "the first game's notes"}}));
  // The first game's part container and movies, found by entry keys.
  TTestGame parted;
  parted.Game().SetInt(F::GameGameComposedFiles, 1);
  parted.Game().SetString(F::GameGameComposedFile, u"parted.cog");
  parted.Game().SetInt(F::GameMovieComposedFiles, 1);
  parted.Game().SetString(F::GameMovieComposedFile, u"parted.cv");
  ASSERT_TRUE(parted.SaveCor3(m_temp.Native("parted.ceb"), 1));
  TRawEntry part;
  const std::string partText = "the first game's part";
  part.bytes.assign(partText.begin(), partText.end());
  ASSERT_TRUE(WriteBytes(m_temp.Native("parted.cog"), MakeCor3({part}, GetGamePassword())));
  // The sequel: a bare game file with its notes beside it.
  TTestGame sequel;
  ASSERT_TRUE(sequel.Save(m_temp.Native("sequel.ceb")));
  ASSERT_TRUE(m_temp.WriteFile("notes.txt", "the sequel's notes"));

  const WString partName = u"part.txt#o#-01#00000#";
  const WString movieName = u"intro.mp4#m#000#00000#";
  auto moviePath = [&] {
    WString path;
    GetContainerPath(movieName, path);
    return WStringToUtf8(path);
  };
  for (const char* first : {"hashed.ceb", "parted.ceb"}) {
    SCOPED_TRACE(first);
    UnmountAllContainers();
    DeleteControl();
    m_control = std::make_unique<TGameControl>();
    ASSERT_TRUE(OpenAndLoad(m_temp.Native(first)));
    if (std::string(first) == "hashed.ceb") {
      ASSERT_EQ(GameFileText(u"notes.txt"), "the first game's notes");
    } else {
      ASSERT_EQ(GameFileText(partName), partText);
      ASSERT_NE(moviePath().find("parted.cv000"), std::string::npos) << moviePath();
    }
    ASSERT_TRUE(m_control->ReplaceGame(u"sequel.ceb", false));
    EXPECT_FALSE(AreContainersMounted());
    EXPECT_EQ(GameFileText(u"notes.txt"), "the sequel's notes");
    TLogCapture quiet;
    EXPECT_EQ(GameFileText(partName), "-");
    EXPECT_EQ(moviePath().find("parted"), std::string::npos) << moviePath();
  }
}

// A game file (COR5) holding a picture and a sound of its own under the names
// both games use.
bool SaveGameWithMedia(const std::string& path, int pictureWidth, int soundMs) {
  const std::vector<uint8_t> picture = picture_test::EncodeRgbaPng(pictureWidth, 1, std::vector<uint8_t>(size_t(pictureWidth) * 4, 0x80));
  const std::vector<uint8_t> sound = manager_test::SineWave(440.0, soundMs);
  TTestGame game;
  return game.SaveCor5(path, {{"pictures/sign.png", std::string(picture.begin(), picture.end())},
                              {"sounds/tick.wav", std::string(sound.begin(), sound.end())}});
}

// A replaced game reads its media from its own file: a picture and a sound
// the old game had shown and played under the same names (and left in the
// caches) are the new game's after the replacement. New game replaces the
// game by itself the same way.
TEST_F(GameFileTest, AReplacedGameReadsNoneOfTheOldGamesMedia) {
  TRecordingRenderer renderer;
  ASSERT_TRUE(SaveGameWithMedia(m_temp.Native("first.ceb"), 2, 200));
  ASSERT_TRUE(SaveGameWithMedia(m_temp.Native("sequel.ceb"), 5, 700));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("first.ceb")));
  TSoundInterface* sound = m_control->GetSoundManager();
  ASSERT_NE(sound, nullptr);
  const auto play = [&] {
    return sound->LoadAndPlaySound(u"sounds/tick.wav", TCorObjRef(), 0, 0, TSoundPlayFlags::None, 0,
                                   kSoundKindEffect, 0);
  };
  const auto shownWidth = [&] {
    TPictureIO picture;
    EXPECT_TRUE(picture.LoadFile(u"pictures/sign.png", TPictureLoadMode::kCachedTexture));
    return picture.GetWidth();
  };
  ASSERT_EQ(shownWidth(), 2);
  const int32_t first = play();
  ASSERT_NE(first, -1);
  EXPECT_EQ(sound->GetSoundDuration(first), 200);
  sound->StopSound(first);
  ASSERT_EQ(shownWidth(), 2) << "the first game's texture is kept by its name";

  ASSERT_TRUE(m_control->ReplaceGame(u"sequel.ceb", false));
  EXPECT_EQ(shownWidth(), 5);
  const int32_t second = play();
  ASSERT_NE(second, -1);
  EXPECT_EQ(sound->GetSoundDuration(second), 700);
  sound->StopSound(second);
  TMemoryFile* cached = soundengine::SoundFileCache::Acquire("sounds/tick.wav");
  ASSERT_NE(cached, nullptr);
  const std::vector<uint8_t> sequelSound = manager_test::SineWave(440.0, 700);
  ASSERT_GE(cached->GetSize(), static_cast<int>(sequelSound.size()));
  EXPECT_EQ(std::memcmp(cached->GetBuffer(), sequelSound.data(), sequelSound.size()), 0);
  soundengine::SoundFileCache::Release(cached);

  // New game: the game replaced by its own file; its media stay its own.
  ASSERT_TRUE(m_control->ReplaceGame(u"sequel.ceb", false));
  EXPECT_EQ(shownWidth(), 5);
  soundengine::SoundFileCache::Clear();
}

// A game file (COR5) with one FreeType font, whose file it holds under the
// name both games use.
bool SaveGameWithFont(const std::string& path, const char* fontFile) {
  TTestGame game;
  TCorObjRef font = game.Add(T::Fonts, game.Game(), F::GameFontLinks, "Text");
  font.SetBool(F::FontTrueTypeFont, true);
  font.SetPath(F::FontTrueTypeFontPath, u"fonts/text.ttf");
  font.SetFloat(F::FontSize, 30.0f);
  font.SetInt(F::FontLetterSpacing, 0);
  font.SetInt(F::VerticalLetterSpacing, 0);
  font.SetBool(F::FontBorder, false);
  font.SetBool(F::FontShadow, false);
  const std::string bytes = ReadText(fontFile);
  return !bytes.empty() && game.SaveCor5(path, {{"fonts/text.ttf", bytes}});
}

// A replaced game draws its text with the fonts of its own file: the old
// game's font of the same name and file name (DejaVu Sans) is gone, and
// the new game's (DejaVu Sans Mono) measures as FreeType measures that face.
// New game replaces the game by itself the same way.
TEST_F(GameFileTest, AReplacedGameDrawsNoneOfTheOldGamesFonts) {
  TRecordingRenderer renderer;
  ASSERT_TRUE(SaveGameWithFont(m_temp.Native("first.ceb"), font_test::kSansPath));
  ASSERT_TRUE(SaveGameWithFont(m_temp.Native("sequel.ceb"), font_test::kMonoPath));
  font_test::TReferenceFace sans(font_test::kSansPath, 30);
  font_test::TReferenceFace mono(font_test::kMonoPath, 30);
  ASSERT_NE(sans.Advance('i'), sans.Advance('W'));
  ASSERT_EQ(mono.Advance('i'), mono.Advance('W'));
  ASSERT_NE(sans.Advance('W'), mono.Advance('W'));

  // The width of the text in the game's font, and the fonts there are.
  const auto measure = [&](const char* text) {
    std::vector<TCorObjRef> fonts;
    m_control->GetGameRegistry()->GetTableObjects(T::Fonts, fonts, true);
    EXPECT_EQ(fonts.size(), 1u);
    TFontManager* manager = m_control->GetFontManager();
    if (fonts.empty() || manager == nullptr) return -1;
    manager->SelectFont(fonts[0], false);
    TTextSize size;
    manager->MeasureText(MakeWideString(text), size);
    return size.width;
  };
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("first.ceb")));
  ASSERT_EQ(measure("iii"), 3 * sans.Advance('i'));
  ASSERT_EQ(measure("WWW"), 3 * sans.Advance('W'));
  ASSERT_EQ(m_control->GetFontManager()->GetFontCount(), 1);

  for (const char* round : {"sequel", "new game"}) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(m_control->ReplaceGame(u"sequel.ceb", false));
    EXPECT_EQ(m_control->GetFontManager()->GetFontCount(), 1) << "the old game's fonts are gone";
    EXPECT_EQ(measure("iii"), 3 * mono.Advance('i'));
    EXPECT_EQ(measure("WWW"), 3 * mono.Advance('W'));
  }
}

// Log lines name files on disk as the system does, so that a user can paste
// them into a shell; names inside the game's containers stay as the game
// writes them.
TEST_F(GameFileTest, LogLinesNameFilesOnDiskInTheSystemsForm) {
  TLogCapture log;
  TStartupSettings settings;
  EXPECT_FALSE(ReadConfigIni(m_temp.Engine("none") + u"\\config.ini", MakeConfigTargets(settings, nullptr, true)));
  EXPECT_TRUE(log.Contains("No config.ini in " + m_temp.Native("none/config.ini") + "\n")) << log.Text();

  // 50000 x 50000 x 4 bytes are far above the pictures' memory limit.
  const struct {
    std::string path;   // as the game names the picture
    std::string shown;  // in the log line
  } pictures[] = {{WStringToUtf8(m_temp.Engine("pictures")) + "\\big.png", m_temp.Native("pictures/big.png")},
                  {"pictures\\inside.png", "pictures\\inside.png"}};
  for (const auto& picture : pictures) {
    TPictureMEM big;
    big.SetPath(TUtf8Buffer(picture.path.c_str()));
    big.SetSize(50000, 50000);
    EXPECT_FALSE(big.AllocatePixels(true));
    EXPECT_TRUE(log.Contains("Could not reserve memory (9765625 KB) for image '" + picture.shown + "'.")) << log.Text();
  }

  TTestGame game;
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  EXPECT_FALSE(m_control->ReplaceGame(u"sequel.ceb", true));
  EXPECT_TRUE(log.Contains("game file does not exists " + m_temp.Native("sequel.ceb") + "\n")) << log.Text();
}

}  // namespace
