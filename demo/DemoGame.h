// The demo game as the builder (tools/MakeDemoGame.cpp) puts it together:
// which files go into its container and how its game data is made. The
// pictures come from the SVG files in demo/art/, the sounds from the note
// lists below, the font is DejaVu Sans, the start-up script demo/scripts/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TCorvantineGame;

// The game's size in pixels; every picture of the hall is drawn for it.
inline constexpr int kDemoWidth = 640;
inline constexpr int kDemoHeight = 480;

// A picture of the game: the SVG file (below demo/) rendered at its own
// size into a PNG stored as the container entry (a path with '/'; the game
// data names it with '\').
struct TDemoPicture {
  const char* svg;
  const char* entry;
};
const std::vector<TDemoPicture>& DemoPictures();
// The hero's pictures (demo/Hero.cpp), stored after those.
const std::vector<TDemoPicture>& DemoHeroPictures();

// One note of a generated sound: a sine with a short attack and an
// exponential decay, mixed into the others.
struct TDemoNote {
  double startSeconds;
  double seconds;
  double frequency;
  double amplitude;  // 0..1 of full scale
};
// A sound of the game, written as 16-bit mono WAVE at kDemoSampleRate.
struct TDemoSound {
  const char* entry;
  double seconds;
  std::vector<TDemoNote> notes;
};
inline constexpr int kDemoSampleRate = 44100;
const std::vector<TDemoSound>& DemoSounds();
// The sound's notes mixed into one channel at the rate, each sample within
// -1..1 (demo/Notes.cpp).
std::vector<double> MixDemoNotes(const TDemoSound& sound, int sampleRate);
// The Butler's pictures and the speech of the spoken lines (demo/Talk.cpp).
const std::vector<TDemoPicture>& DemoTalkPictures();
const std::vector<TDemoSound>& DemoTalkSounds();

// The skeletons' files (demo/Lamp.cpp): their atlas pages, SVG rendered
// like any picture but stored premultiplied by alpha, as skeleton drawing
// takes them; their JSON and atlas texts, stored as they are.
const std::vector<TDemoPicture>& DemoSkeletonPictures();
struct TDemoTextFile {
  const char* entry;
  const char* text;
};
const std::vector<TDemoTextFile>& DemoSkeletonFiles();
// The 3D model (demo/Globe.cpp): its texture, an SVG rendered like any
// picture; its glTF text, written by the builder.
const std::vector<TDemoPicture>& DemoModelPictures();
const std::vector<TDemoTextFile>& DemoModelFiles();

// A movie of the game: frames drawn by code (demo/MovieFrames.cpp) and
// encoded as H.264 in MP4 with its sound track, a tune of notes encoded as
// AAC, stored as the container entry.
struct TDemoMovie {
  const char* entry;
  int width;
  int height;
  int framesPerSecond;
  int frames;
  TDemoSound soundTrack;  // its entry is not used
};
inline constexpr int kDemoMovieSampleRate = 48000;
const std::vector<TDemoMovie>& DemoMovies();
// Draws and encodes the movie into MP4 bytes; false (with a line on
// stderr) when FFmpeg has no libx264 or AAC encoder or a step fails.
bool RenderDemoMovie(const TDemoMovie& movie, std::vector<uint8_t>& mp4);

// The font file's entry in the container (the builder copies DejaVu Sans
// from the system's fonts-dejavu-core there) and the start-up script's
// source below demo/.
inline constexpr const char* kDemoFontEntry = "fonts/DejaVuSans.ttf";
inline constexpr const char* kDemoStartupScript = "scripts/startup.lua";
// The Nemra class of demo/scripts/hall.nr, the game's behaviour.
inline constexpr const char* kDemoHallBehaviour = "Hall";

// Extra objects in the hall, for the games of the scale benchmark only
// (demo/Crowd.cpp): count candles of 32 x 32 pixels, and every
// animateEvery-th of them (0: none) shows a looping animation of two
// pictures, 250 ms each, in place of its picture.
struct TDemoCrowd {
  int count = 0;
  int animateEvery = 0;
};
// The crowd's pictures, stored only in a game that has a crowd.
const std::vector<TDemoPicture>& DemoCrowdPictures();

// Creates the game's objects in an empty game registry, through its
// creation hooks, and sets their fields. startupScript is the text of the
// Lua start-up script, hallModule the module text the build compiled
// demo/scripts/hall.nr into (tools/MakeNemraLibrary.cpp --script); the
// crowd's objects come last.
void BuildDemoGame(TCorvantineGame& registry, const std::string& startupScript, const std::string& hallModule,
                   const TDemoCrowd& crowd = TDemoCrowd());
