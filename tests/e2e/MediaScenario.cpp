// What the player hears and the painting's movie (tests/e2e/media.script):
// the hall's music plays through the bus graph's Music mixer, looking at the
// painting plays its movie full screen (the music paused meanwhile) until
// Escape skips it and the look's action goes on, and walking onto the
// floorboard in front of the rug plays its creak on the Sounds mixer and
// runs the area's action once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

// The steps sampled every other frame, and the frames of the input.
constexpr int kMovieFirstSample = 12;
constexpr int kMovieLastSample = 90;
constexpr int kEscapeFrame = 92;
constexpr int kScreenshotFrame = 86;
constexpr int kCreakFirstSample = 120;
constexpr int kCreakLastSample = 280;

// The gilt frame round the movie's picture (demo/MovieFrames.cpp, #B8892E)
// at the left edge of the screen, half-way down, and how far the decoded,
// scaled picture may lie from it.
constexpr int kFrameX = 6;
constexpr int kFrameY = 200;
constexpr int kGilt[3] = {0xB8, 0x89, 0x2E};
constexpr int kMovieTolerance = 24;

std::string At(const TDemoRun& run, int frame, const std::string& step) {
  return run.Last("frame " + std::to_string(frame) + " " + step);
}

void CheckMusic(const TDemoRun& run) {
  Check(run.Has("frame 0 value Game GameDefaultMusicBus = Music"), "the game's default music bus is the Music mixer");
  Check(run.Has("frame 0 value Game GameDefaultSoundBus = Sounds"), "the game's default sound bus is the Sounds mixer");
  const std::string music = At(run, 2, "sound music\\hall.wav = ");
  Check(music == "playing on Music", "the hall's music plays on the Music mixer", music);
  Check(run.Has("frame 0 file movies\\painting.mp4 found"), "the game's files hold the painting's movie");
}

// The movie starts once the hero stands below the painting and plays on
// every sampled frame until Escape; meanwhile the music is paused and the
// look's action waits (the painting is not seen yet).
void CheckMovie(const TDemoRun& run, const std::string& shot) {
  Check(run.Has("frame 0 movie = none"), "no movie plays when the game starts");
  int first = -1;
  std::string gaps;
  std::string music;
  std::string early;
  for (int frame = kMovieFirstSample; frame <= kMovieLastSample; frame += 2) {
    const bool playing = At(run, frame, "movie = ") == "playing";
    if (playing && first < 0) first = frame;
    if (first < 0) continue;
    if (!playing) gaps += " " + std::to_string(frame);
    const std::string state = At(run, frame, "sound music\\hall.wav = ");
    if (playing && state != "paused on Music") music += " frame " + std::to_string(frame) + ": " + state;
    if (playing && At(run, frame, "value Conditions:PaintingSeen ConditionValue = ") != "false") {
      early += " " + std::to_string(frame);
    }
  }
  Check(first > kMovieFirstSample && first <= kScreenshotFrame,
        "looking at the painting walks the hero below it and starts its movie", "first frame " + std::to_string(first));
  Check(first > 0 && gaps.empty(), "the movie plays on every frame until it is skipped",
        gaps.empty() ? std::string() : "not playing at" + gaps);
  Check(first > 0 && music.empty(), "the music pauses while the movie plays", music);
  Check(first > 0 && early.empty(), "the look's action waits for the movie",
        early.empty() ? std::string() : "painting seen at" + early);

  // The frame shown while it plays is the movie's picture: its gilt frame
  // where the hall has its wall.
  uint32_t rgb = 0;
  const bool read = ReadPixel(shot, kFrameX, kFrameY, rgb);
  int worst = 0;
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int((rgb >> (16 - 8 * c)) & 0xFF) - kGilt[c]));
  char detail[96];
  std::snprintf(detail, sizeof(detail), "pixel (%d,%d) = #%06X", kFrameX, kFrameY, static_cast<unsigned>(rgb));
  Check(read && worst <= kMovieTolerance, "the screen shows the movie's picture while it plays", detail);

  Check(run.Has("frame " + std::to_string(kEscapeFrame) + " key Escape"), "Escape is pressed during the movie");
  Check(run.Has("frame 94 movie = none"), "Escape skips the movie");
  Check(run.Has("frame 94 value Conditions:PaintingSeen ConditionValue = true"),
        "after the movie the look's action goes on: the painting is seen");
  const std::string after = At(run, 96, "sound music\\hall.wav = ");
  Check(after == "playing on Music", "the music plays on after the movie", after);
}

// The creak starts on the frame the count of creaks goes up, on the Sounds
// mixer; before it nothing creaked, and the board counts one step.
void CheckCreak(const TDemoRun& run) {
  int entered = -1;
  int creaking = -1;
  std::string mixers;
  for (int frame = kCreakFirstSample; frame <= kCreakLastSample; frame += 2) {
    const std::string creaks = At(run, frame, "value Values:Creaks ValueInt = ");
    if (entered < 0 && creaks == "1") entered = frame;
    const std::string creak = At(run, frame, "sound sounds\\creak.wav = ");
    if (creak != "stopped" && creaking < 0) creaking = frame;
    if (creak != "stopped" && creak != "playing on Sounds") mixers += " frame " + std::to_string(frame) + ": " + creak;
  }
  Check(run.Has("frame 0 value Values:Creaks ValueInt = 0") && entered > kCreakFirstSample,
        "walking onto the floorboard runs its action", "count of creaks 1 from frame " + std::to_string(entered));
  Check(creaking > 0 && creaking == entered, "the floorboard creaks as the hero steps onto it",
        "creak from frame " + std::to_string(creaking));
  Check(creaking > 0 && mixers.empty(), "the creak plays on the Sounds mixer", mixers);
  const std::string last = At(run, kCreakLastSample, "value Values:Creaks ValueInt = ");
  Check(last == "1", "standing on the board creaks once", "count " + last);
  const std::string position = At(run, 282, "value Characters:Hero CharacterPosition = ");
  Check(position == "(570,410)", "the hero stands on the board where he was sent", position);
}

void PlayMedia() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "media.script");
  const std::string shot = sandbox.WorkDir() + "/media-movie.png";
  CheckMusic(run);
  CheckMovie(run, shot);
  CheckCreak(run);
  // A Release player says it too: the start-up benchmark waits for this line.
  Check(Contains(run.log, "First frame of the game shown"), "the log tells when the first frame of the game was shown");
  CheckRunEnded(run, "music, creak and movie");
}

const bool g_registered = RegisterDemoScenario(45, "music, creak and movie", &PlayMedia);

}  // namespace
