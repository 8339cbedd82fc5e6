// The player's operations on playing movies: seeking, pausing, looping, the
// duration, closing, the full-screen movie's input, the choice of streams
// by language, subtitles reaching the font manager, unreadable inputs and
// movies in protected part containers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "media/fonts/TFontManager.h"
#include "sound/MovieTestSupport.h"
#include "support/ContainerBytes.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"

namespace {

// The threads of this process whose names start with "ffmpeg" (the
// movie's own, and FFmpeg's codec threads, which inherit the name).
int MovieThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name.rfind("ffmpeg", 0) == 0) ++count;
    }
    closedir(tasks);
  }
  return count;
}

// A font manager that records the subtitles it is asked to draw.
class TRecordingFontManager : public TFontManager {
 public:
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override {
    reply.code = 0;
    if (message.code != kSignalDrawSubtitle) return;
    reply.code = kSignalDrawSubtitle;
    TMutexLocker lock(m_mutex);
    m_texts.push_back(WStringToUtf8(message.text));
    m_x = message.value1;
    m_y = message.value2;
    m_font = message.value3;
  }
  std::vector<std::string> Texts() {
    TMutexLocker lock(m_mutex);
    return m_texts;
  }

  TMutex m_mutex;
  std::vector<std::string> m_texts;
  int m_x = 0, m_y = 0, m_font = 0;
};

SDL_Event KeyUp(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYUP;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

class TMoviePlayerTest : public TMovieTest {
 protected:
  // The pts of the picture the refresh shows (called from the callback).
  static double ShownPts(TMoviePlayer& player) { return MovieFrameQueuePeek(player.GetState()->pictures)->pts; }

  // A two-language movie: video, German and English sound, SRT in German
  // and ASS in English.
  TFixtureMovie Languages() {
    TFixtureMovie movie;
    movie.container = "matroska";
    movie.video.encoder = "mjpeg";
    movie.video.format = AV_PIX_FMT_YUVJ420P;
    TFixtureAudio german, english;
    german.language = "ger";
    german.frequency = 500;
    english.language = "eng";
    english.frequency = 2000;
    movie.audio = {german, english};
    TFixtureSubtitles srt, ass;
    srt.codec = AV_CODEC_ID_SUBRIP;
    srt.language = "ger";
    srt.events = {{100, 900, "Hallo"}};
    ass.codec = AV_CODEC_ID_ASS;
    ass.language = "eng";
    ass.events = {{100, 900, "{\\an8}Hello\\NWorld"}};
    movie.subtitles = {srt, ass};
    return movie;
  }
};

TEST_F(TMoviePlayerTest, SeekRequestsWholeMillisecondsOnceAtATime) {
  TMoviePlayer player;
  ASSERT_TRUE(player.CreateState(false));
  TMovieState* state = player.GetState();
  player.Seek(2.5f);
  EXPECT_TRUE(state->seekRequest);
  EXPECT_EQ(state->seekTarget, 2500000);
  EXPECT_EQ(state->seekRelative, 0);
  EXPECT_EQ(state->seekFlags & AVSEEK_FLAG_BYTE, 0);
  player.Seek(1.0f);
  EXPECT_EQ(state->seekTarget, 2500000) << "a seek while one is pending is ignored";
  state->seekRequest = false;
  player.Seek(0.0015f);
  EXPECT_EQ(state->seekTarget, 1000) << "truncated to whole milliseconds";
  player.Close();
  player.Seek(1.0f);  // no state: nothing
  EXPECT_EQ(player.GetState(), nullptr);
}

TEST_F(TMoviePlayerTest, PauseResumeAndTheLock) {
  TMoviePlayer player;
  EXPECT_FALSE(player.IsPaused());
  player.Pause();  // no state: nothing
  ASSERT_TRUE(player.CreateState(false));
  player.Pause();
  EXPECT_TRUE(player.IsPaused());
  player.Pause();
  EXPECT_TRUE(player.IsPaused()) << "pausing a paused movie changes nothing";
  player.m_pauseLocked = true;
  player.Resume();
  EXPECT_TRUE(player.IsPaused()) << "locked";
  player.m_pauseLocked = false;
  player.Resume();
  EXPECT_FALSE(player.IsPaused());
  player.Resume();
  EXPECT_FALSE(player.IsPaused());
  player.Close();
}

// Paused, the same picture is shown on every frame; a seek shows one
// picture of the new place and the movie stays paused.
TEST_F(TMoviePlayerTest, SeekWhilePausedShowsOneNewPicture) {
  const WString path = Write("seek.mp4", H264Aac(2.0));
  TMoviePlayer player;
  std::vector<double> shown;
  player.m_pictureCallback = [&] { shown.push_back(ShownPts(player)); };
  OpenPlain(player, path);
  while (shown.size() < 5) ASSERT_TRUE(player.Update());
  player.Pause();
  shown.clear();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(player.Update());
  ASSERT_EQ(shown.size(), 5u) << "a paused movie is redrawn on every frame";
  for (double pts : shown) EXPECT_EQ(pts, shown[0]);
  const double pausedAt = shown[0];

  player.Seek(1.5f);
  shown.clear();
  const uint32_t start = SDL_GetTicks();
  while ((shown.empty() || shown.back() == pausedAt) && SDL_GetTicks() - start < 5000) ASSERT_TRUE(player.Update());
  ASSERT_FALSE(shown.empty());
  const double newPlace = shown.back();
  EXPECT_NEAR(newPlace, 1.5, 0.5);
  shown.clear();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(player.Update());
  EXPECT_TRUE(player.IsPaused());
  for (double pts : shown) EXPECT_EQ(pts, newPlace) << "still paused at the new place";
  player.Close();
}

TEST_F(TMoviePlayerTest, LoopingMovieRestartsWithoutEnding) {
  const WString path = Write("loop.mp4", H264Aac(1.0));
  TMoviePlayer player;
  std::vector<double> shown;
  player.m_pictureCallback = [&] { shown.push_back(ShownPts(player)); };
  PlayWithoutWaiting();
  OpenPlain(player, path);
  player.SetLoop(true);
  EXPECT_TRUE(player.GetLoop());
  const uint64_t start = MonotonicMs();
  while (MonotonicMs() - start < 2500) ASSERT_TRUE(player.Update()) << "a looping movie does not end";
  int restarts = 0;
  for (size_t i = 1; i < shown.size(); ++i) restarts += shown[i] < shown[i - 1] ? 1 : 0;
  EXPECT_GE(restarts, 1);
  EXPECT_GE(shown.size(), 50u);
  player.Close();
}

// The movie's threads: with sound the output thread runs from the audio
// stream's opening, and the duration is 0 once the input has ended.
TEST_F(TMoviePlayerTest, SoundPlaysWithoutPicturesAndTheDurationEnds) {
  TFixtureMovie movie;
  movie.container = "mp4";
  movie.withVideo = false;
  movie.audio.push_back(TFixtureAudio());
  const WString path = Write("sound.mp4", movie);
  TMoviePlayer player;
  OpenPlain(player, path);
  ASSERT_TRUE(WaitForStreams(player));
  EXPECT_NEAR(player.GetDuration(), 1.0f, 0.05f);
  EXPECT_EQ(player.GetTime(), 0.0f) << "no video stream";
  // No Update is needed for the sound to play out.
  const uint32_t start = SDL_GetTicks();
  while (!player.GetState()->eof && SDL_GetTicks() - start < 5000) SDL_Delay(10);
  EXPECT_TRUE(player.GetState()->eof);
  EXPECT_GE(SDL_GetTicks() - start, 700u);
  EXPECT_EQ(player.GetDuration(), 0.0f);
  EXPECT_FALSE(player.Update()) << "the ended movie closes at the next Update";
  EXPECT_EQ(player.GetState(), nullptr);
}

TEST_F(TMoviePlayerTest, CloseJoinsEveryThreadAndTwiceIsHarmless) {
  const WString path = Write("close.mp4", H264Aac(1.0));
  ASSERT_EQ(MovieThreadCount(), 0);
  TMoviePlayer player;
  OpenPlain(player, path);
  ASSERT_TRUE(WaitForStreams(player));
  EXPECT_GE(MovieThreadCount(), 4) << "read, two decoders and the audio output";
  for (int i = 0; i < 3; ++i) player.Update();
  EXPECT_EQ(GetOpenMoviePlayers().back(), &player);
  player.Close();
  EXPECT_EQ(MovieThreadCount(), 0);
  EXPECT_TRUE(GetOpenMoviePlayers().empty());
  player.Close();
  EXPECT_FALSE(player.Update());
  EXPECT_FALSE(player.DrawFrame(0, 0, -1, -1));
  EXPECT_EQ(player.GetWidth(), 0);
  EXPECT_EQ(player.GetDuration(), 0.0f);
}

TEST_F(TMoviePlayerTest, DrawFrameBeforeThePictureDrawsNothingAndGoesOn) {
  const WString path = Write("draw.mp4", H264Aac(1.0));
  TMoviePlayer player;
  int pictures = 0;
  player.m_pictureCallback = [&] { ++pictures; };
  ASSERT_TRUE(player.CreateState(false));
  player.Open(path, nullptr, nullptr, TPoint(-1, -1), WString(), WString(), TMovieOpenFlags::None, TPoint(320, 200),
              nullptr, 0, TCorObjRef());
  EXPECT_EQ(player.GetWidth(), 320) << "the initial size until the first picture";
  EXPECT_EQ(player.GetHeight(), 200);
  EXPECT_TRUE(player.DrawFrame(10, 20, 100, 50));
  EXPECT_TRUE(player.GetState()->externalDraw);
  const uint32_t start = SDL_GetTicks();
  while (pictures == 0 && SDL_GetTicks() - start < 3000) ASSERT_TRUE(player.DrawFrame(10, 20, 100, 50));
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(player.GetWidth(), 160);
  EXPECT_EQ(player.GetHeight(), 120);
  const int before = pictures;
  EXPECT_TRUE(player.DrawFrame(10, 20, 100, 50));
  EXPECT_LE(pictures, before + 1) << "one pass: a new picture when one is due, else the last one again";
  player.Close();
}

TEST_F(TMoviePlayerTest, FullScreenInput) {
  const WString path = Write("input.mp4", H264Aac(2.0));
  TMoviePlayer player;
  OpenPlain(player, path);
  ASSERT_TRUE(player.Update());

  EXPECT_FALSE(player.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
  EXPECT_TRUE(player.IsPaused());
  EXPECT_FALSE(player.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
  EXPECT_FALSE(player.IsPaused());

  EXPECT_TRUE(player.HandleEvent(KeyUp(SDLK_SPACE)));
  EXPECT_TRUE(player.IsPaused());
  EXPECT_TRUE(player.HandleEvent(KeyUp(SDLK_SPACE)));
  EXPECT_FALSE(player.IsPaused());
  SetMoviePauseAllowed(false);
  EXPECT_TRUE(player.HandleEvent(KeyUp(SDLK_SPACE))) << "still used";
  EXPECT_FALSE(player.IsPaused()) << "pausing is not allowed";
  SetMoviePauseAllowed(true);
  EXPECT_FALSE(player.HandleEvent(KeyUp(SDLK_a)));

  // A drag with the left button seeks, when the movie is drawn by its caller.
  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  drag.motion.state = SDL_BUTTON_LMASK;
  drag.motion.x = 80;
  EXPECT_FALSE(player.HandleEvent(drag)) << "a full-screen movie is not seeked";
  ASSERT_TRUE(player.DrawFrame(0, 0, -1, -1));
  {
    TLogCapture log;
    EXPECT_TRUE(player.HandleEvent(drag));
    EXPECT_TRUE(log.Contains("Seek to 50% ( 0:00:01) of total duration ( 0:00:02)")) << log.Text();
  }
  EXPECT_NEAR(static_cast<double>(player.GetState()->seekTarget), 1000000.0, 50000.0);
  drag.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
  EXPECT_FALSE(player.HandleEvent(drag));

  EXPECT_TRUE(player.HandleEvent(KeyUp(SDLK_ESCAPE)));
  EXPECT_EQ(MovieThreadCount(), 0) << "Escape closes the streams at once";
  EXPECT_FALSE(player.Update()) << "and the movie ends at the next Update";
  EXPECT_EQ(player.GetState(), nullptr);
}

TEST_F(TMoviePlayerTest, StreamsAreChosenByLanguage) {
  const WString path = Write("languages.mkv", Languages());
  struct Case {
    const char16_t* subtitles;
    const char16_t* audio;
    int subtitleStream, audioStream;
  } cases[] = {
      {u"de", u"", 3, 1},    // "de" finds the stream tagged "ger"; the best audio is the first
      {u"eng", u"en", 4, 2},  // ASS in English, English sound
      {u"", u"deu", -1, 1},   // no subtitle language: no subtitle stream
      {u"fr", u"fr", -1, 1},  // nothing in French: no subtitles, the best audio stream
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WStringToUtf8(WString(c.subtitles)) + "/" + WStringToUtf8(WString(c.audio)));
    TMoviePlayer player;
    OpenPlain(player, path, c.subtitles, c.audio);
    ASSERT_TRUE(WaitForStreams(player));
    EXPECT_EQ(player.GetState()->subtitleStream, c.subtitleStream);
    EXPECT_EQ(player.GetState()->audioStream, c.audioStream);
    EXPECT_EQ(player.GetState()->videoStream, 0);
    player.Close();
  }
}

TEST_F(TMoviePlayerTest, SubtitlesReachTheFontManager) {
  PlayWithoutWaiting();
  const WString path = Write("subtitles.mkv", Languages());
  struct Case {
    const char16_t* language;
    TPoint position;
    const char* text;
    int x, y;
  } cases[] = {
      {u"ger", TPoint(-1, -1), "Hallo", 320, 380},
      {u"en", TPoint(-1, -1), "Hello\nWorld", 320, 380},
      {u"de", TPoint(10, 20), "Hallo", 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TRecordingFontManager fonts;
    TMoviePlayer player;
    ASSERT_TRUE(player.CreateState(false));
    player.Open(path, nullptr, &fonts, c.position, c.language, WString(), TMovieOpenFlags::None, TPoint(0, 0), nullptr,
                77, TCorObjRef());
    // The render size the player saw last (no renderer draws here).
    player.GetState()->renderWidth = 640;
    player.GetState()->renderHeight = 480;
    PlayToEnd(player);
    const std::vector<std::string> texts = fonts.Texts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts) EXPECT_EQ(text, c.text);
    EXPECT_EQ(fonts.m_x, c.x);
    EXPECT_EQ(fonts.m_y, c.y);
    EXPECT_EQ(fonts.m_font, 77);
  }
}

TEST_F(TMoviePlayerTest, BitmapSubtitlesAreDropped) {
  PlayWithoutWaiting();
  TFixtureMovie movie = H264Aac(1.0);
  movie.container = "matroska";
  TFixtureSubtitles bitmap;
  bitmap.codec = AV_CODEC_ID_DVD_SUBTITLE;
  bitmap.language = "ger";
  bitmap.events = {{100, 900, ""}, {300, 700, ""}};
  movie.subtitles = {bitmap};
  const WString path = Write("bitmap.mkv", movie);
  TRecordingFontManager fonts;
  TMoviePlayer player;
  ASSERT_TRUE(player.CreateState(false));
  player.Open(path, nullptr, &fonts, TPoint(-1, -1), u"de", WString(), TMovieOpenFlags::None, TPoint(0, 0), nullptr, 1,
              TCorObjRef());
  ASSERT_TRUE(WaitForStreams(player));
  EXPECT_GE(player.GetState()->subtitleStream, 0) << "the stream opens";
  PlayToEnd(player);
  EXPECT_TRUE(fonts.Texts().empty());
}

TEST_F(TMoviePlayerTest, AnUnreadableInputEndsAtTheNextUpdate) {
  WriteBytes(m_folder.Native("garbage.mp4"), std::vector<uint8_t>(5000, 0x42));
  struct Case {
    std::string file;
    const char* line;
  } cases[] = {
      {"garbage.mp4", "Could not open video file '"},
      {"missing.mp4", "Could not open file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TLogCapture log;
    TMoviePlayer player;
    OpenPlain(player, Utf8StdStringToWString(m_folder.Native(c.file)));
    EXPECT_NE(player.GetState(), nullptr) << "Open itself succeeds";
    EXPECT_FALSE(player.Update());
    EXPECT_EQ(player.GetState(), nullptr);
    EXPECT_TRUE(log.Contains(c.line + m_folder.Native(c.file))) << log.Text();
  }
}

// Damaged movies end or play what they have, and each is named in one line
// with what was wrong: a movie cut in half whose header survives plays its
// first half, one whose pictures say they are 65535 x 65535 pixels shows
// none, and one cut before its index does not open. The whole movie says
// nothing.
TEST_F(TMoviePlayerTest, DamagedMoviesAreNamedWithWhatIsWrong) {
  PlayWithoutWaiting();
  TFixtureMovie mjpeg;
  mjpeg.container = "matroska";
  mjpeg.video.encoder = "mjpeg";
  mjpeg.video.format = AV_PIX_FMT_YUVJ420P;
  mjpeg.video.seconds = 2.0;
  TFixtureAudio sound;
  sound.seconds = 2.0;
  mjpeg.audio.push_back(sound);
  const std::vector<uint8_t> whole = ReadBytes(WStringToUtf8(Write("whole.mkv", mjpeg)));
  ASSERT_GT(whole.size(), 1000u);
  std::vector<uint8_t> huge = whole;
  int frames = 0;
  for (size_t i = 0; i + 9 < huge.size(); ++i) {
    if (huge[i] != 0xFF || huge[i + 1] != 0xC0) continue;  // a JPEG frame's SOF0: height, width after 3 bytes
    std::fill(huge.begin() + long(i) + 5, huge.begin() + long(i) + 9, uint8_t(0xFF));
    ++frames;
  }
  ASSERT_EQ(frames, 50);
  const std::vector<uint8_t> mp4 = ReadBytes(WStringToUtf8(Write("whole.mp4", H264Aac(2.0))));
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string said;  // after the quoted path; empty: nothing is said
  } cases[] = {
      {"whole.mkv", whole, ""},
      {"half.mkv", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)),
       "' is cut short or damaged: its data ends at 1.0"},
      {"huge.mkv", huge, "': its video stream has data the decoder refuses ("},
      {"half.mp4", std::vector<uint8_t>(mp4.begin(), mp4.begin() + long(mp4.size() / 2)), "': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(m_folder.Native(c.name), c.bytes);
    TLogCapture log(LOG_WARNING);
    TMoviePlayer player;
    OpenPlain(player, Utf8StdStringToWString(m_folder.Native(c.name)));
    PlayToEnd(player, 20000);
    if (c.said.empty()) {
      EXPECT_EQ(log.Text(), "");
      continue;
    }
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count("'" + m_folder.Native(c.name) + c.said), 1) << log.Text();
  }
}

// A movie in a protected part container plays through the file layer, which
// undoes the scrambled head; the file on disk stays as it was.
TEST_F(TMoviePlayerTest, ProtectedMoviesPlayAndStayUntouched) {
  // Played by the test's clock: a loaded machine drops no picture then.
  PlayWithoutWaiting();
  const WString plain = Write("intro.mp4", H264Aac(1.0));
  const std::string part = m_folder.Native("game.cv001");
  {
    TFile out;
    ASSERT_TRUE(out.Create(Utf8StdStringToWString(part)));
    ASSERT_TRUE(out.AppendFile(plain, GetMoviePassword(), kEntryHeadScrambled, nullptr));
    ASSERT_TRUE(out.Close());
  }
  // The game's containers of the older, keyed form, where movies are named
  // by their part container's number.
  ASSERT_TRUE(WriteBytes(m_folder.Native("game.cor"), MakeCor3({{{'<', '/', '>'}}}, GetGamePassword())));
  ASSERT_TRUE(MountMainContainer(Utf8StdStringToWString(m_folder.Native("game.cor")), GetGamePassword()));
  TPartContainerCounts parts;
  parts.movieCount = 2;
  parts.moviePath = Utf8StdStringToWString(m_folder.Native("game.cv"));
  MountPartContainers(GetGamePassword(), parts);
  const std::vector<uint8_t> before = ReadBytes(part);
  ASSERT_NE(before, ReadBytes(m_folder.Native("intro.mp4"))) << "the head is scrambled on disk";

  TMoviePlayer player;
  int pictures = 0;
  player.m_pictureCallback = [&] { ++pictures; };
  ASSERT_TRUE(player.CreateState(false));
  player.Open(u"intro.mp4#m#001#00000#", nullptr, nullptr, TPoint(-1, -1), WString(), WString(),
              TMovieOpenFlags::Encrypted, TPoint(0, 0), nullptr, 0, TCorObjRef());
  EXPECT_EQ(player.GetOpenedFileName(), Utf8StdStringToWString(part));
  PlayToEnd(player);
  EXPECT_GE(pictures, 22);
  EXPECT_EQ(ReadBytes(part), before);
  UnmountAllContainers();
}

// In a hashed game the protected movies are its numbered movie part files:
// one named by a key of kind "m" (the part file beside the game), and one
// the game's table names, stored in a part file mounted with the extra
// containers. Both play with their heads undone and stay as they were.
TEST_F(TMoviePlayerTest, ProtectedMoviesOfAHashedGamePlayFromTheirPartFiles) {
  PlayWithoutWaiting();
  const WString plain = Write("intro.mp4", H264Aac(1.0));
  const std::vector<uint8_t> movieBytes = ReadBytes(m_folder.Native("intro.mp4"));
  // The part file beside the game: the movie with its head scrambled.
  const std::string numbered = m_folder.Native("game.cv003");
  {
    TFile out;
    ASSERT_TRUE(out.Create(Utf8StdStringToWString(numbered)));
    ASSERT_TRUE(out.AppendFile(plain, GetMoviePassword(), kEntryHeadScrambled, nullptr));
    ASSERT_TRUE(out.Close());
  }
  // A part file of the game's table, holding the same movie scrambled alike.
  TMemoryBuffer scrambled;
  {
    TFile in;
    ASSERT_TRUE(in.Open(Utf8StdStringToWString(numbered)));
    in.ReadAll(scrambled, 0);
  }
  TComposedFile part;
  part.ResetExtra(1, Utf8StdStringToWString(m_folder.Native("game.cv007")), false, kContainerExtraMovie);
  WString key;
  ASSERT_TRUE(part.AddBuffer(&scrambled, u"videos/intro.mp4", key, 0));
  ASSERT_TRUE(part.Write(false, Utf8StdStringToWString(m_folder.Native("game.cv007")), GetGamePassword(), nullptr,
                         nullptr, nullptr));
  TMemoryBuffer project;
  project.AppendCString("<CorvantineAdventure/>");
  TComposedFile main;
  main.Reset(kUnnumberedContainer, kContainerMain, true);
  ASSERT_TRUE(main.AddBuffer(&project, u"game.ceb", key, 0));
  std::vector<TComposedFile*> all = {&main, &part};
  ASSERT_TRUE(main.Write(true, Utf8StdStringToWString(m_folder.Native("game.cor")), GetGamePassword(), nullptr,
                         nullptr, &all));
  ASSERT_TRUE(MountMainContainer(Utf8StdStringToWString(m_folder.Native("game.cor")), GetGamePassword()));
  MountExtraContainers(GetGamePassword(), {Utf8StdStringToWString(m_folder.Native("game.cv007")),
                                           Utf8StdStringToWString(m_folder.Native("game.cor"))});
  const std::vector<uint8_t> numberedBefore = ReadBytes(numbered);
  const std::vector<uint8_t> partBefore = ReadBytes(m_folder.Native("game.cv007"));
  ASSERT_NE(numberedBefore, movieBytes) << "the head is scrambled on disk";

  const struct {
    const char16_t* name;
    std::string file;
  } cases[] = {{u"intro.mp4#m#003#00000#", numbered}, {u"videos/intro.mp4", m_folder.Native("game.cv007")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WStringToUtf8(WString(c.name)));
    TMoviePlayer player;
    int pictures = 0;
    player.m_pictureCallback = [&] { ++pictures; };
    ASSERT_TRUE(player.CreateState(false));
    player.Open(c.name, nullptr, nullptr, TPoint(-1, -1), WString(), WString(), TMovieOpenFlags::Encrypted,
                TPoint(0, 0), nullptr, 0, TCorObjRef());
    EXPECT_EQ(player.GetOpenedFileName(), Utf8StdStringToWString(c.file));
    PlayToEnd(player);
    EXPECT_GE(pictures, 22);
  }
  EXPECT_EQ(ReadBytes(numbered), numberedBefore);
  EXPECT_EQ(ReadBytes(m_folder.Native("game.cv007")), partBefore);
  UnmountAllContainers();
}

}  // namespace
