// The player's test mode for end-to-end runs: test builds only (corplayer
// calls it under CORPLAYER_TEST_HOOKS, which the CORV_TEST_MODE build switch
// defines, on for Debug builds), and only when the environment variable
// CORPLAYER_TEST_SCRIPT names a test script.
// A shipped player has no way into it. The run is made repeatable: the
// engine's and the particles' random numbers are seeded, input comes from
// the script as SDL events at fixed frames, pictures are taken through the
// renderer's own screenshot path, and what the game data holds is written
// out as results.
//
// In a window of SDL's X11 driver the clicks, moves, keys, typed letters and
// the quit (the window's close) go through the X server
// (entry/platform/X11TestInput.h) and reach the game as a user's would; in
// other windows they are SDL events of the test mode's own. From the game's
// start on a watchdog ends a run that shows no frame for 10 s, with an error
// line and kTestModeHangExitCode.
//
// A script has one step a line, "<frame> <step> [arguments]" ('#' starts a
// comment). Frame 0 is the game just started, before the first pass of the
// main loop (its input is handled by the first pass); frame N is the N-th
// pass: its input is queued before the pass, its screenshots are taken
// right before its frame is shown (the renderer's frame-shown hook), the
// rest runs after it. The frame time is fixed by the main loop's own switch,
// CORPLAYER_TEST_FRAME_MS, which the end-to-end run sets to 16.
//
//   N value Game <Field>            the game object's field
//   N value <Table>:<Name> <Field>  a named row's field (Scenes:Hall ...)
//   N lua <global>                  a Lua global
//   N file <path>                   whether the game's files hold it (a
//                                   missing file is also an error line)
//   N animation Characters:<Name>   the character's current animation: its
//                                   name, its outfit list and direction
//   N character Characters:<Name>   where the runtime character stands: its
//                                   place, walk position, sort key, the
//                                   rectangle its animation is drawn in, its
//                                   direction, state and active flag
//   N click <x> <y>                 left button down and up at a game pixel
//   N move <x> <y>                  the mouse moved to a game pixel
//   N actiontext                    the action text (verb, item, target)
//   N key <SDL key name>            a key pressed and released
//   N keydown <SDL key name>        a key pressed (held until its keyup)
//   N keyup <SDL key name>          a key released
//   N text <characters>             typed text (one text-input event)
//   N particles <Table>:<Name>      the particle records in use of the row's
//                                   system ("none" without one)
//   N light <Table>:<Name>          the colour the current scene's light map
//                                   gives the row where it stands, #RRGGBB
//   N highlight                     the current scene's object highlight:
//                                   hidden, fading in, shown, fading out
//   N screenshot <file.png>         the frame as painted, as PNG
//   N sound <path>                  a sound of the game's files: playing,
//                                   paused or stopped, and its mixer
//   N movie                         whether a full-screen movie plays
//   N audio                         how many frames the audio output has
//                                   mixed so far (where a recording of it,
//                                   SDL's disk driver, stands)
//   N wait <ms>                     the main loop waits that long in real
//                                   time (sounds and movies go on meanwhile)
//   N quit                          a quit event
//   N quitafter <ms>                a quit event in the first pass from
//                                   frame N on that begins at least <ms> of
//                                   real time after the game's first frame
//                                   was shown (the log's "First frame of the
//                                   game shown" line): a run's own end that
//                                   comes after what a test does by the
//                                   clock, however fast the frames run
//
// Results go to CORPLAYER_TEST_RESULTS (default "test-results.txt" in the
// folder the player started in), one line each:
//   "frame N value Game GameCurrentScene = Hall"
//   "frame N lua demoStartupRan = true"
//   "frame N particles Objects:Fireplace = 46", "frame N highlight = shown"
//   "frame N file pictures\hall.png found" (or "missing")
//   "frame N animation Characters:Hero = WalkRight walk 0" (a list of
//   stand, walk, talk, random, character or turn; "-" for none)
//   "frame N character Characters:Hero = at (320,410) walk (320,410) sort 410
//     shown (288,268,64,142) facing 270 state 2 active true"
//   "frame N screenshot <path>" or "frame N screenshot failed"
//   "frame N sound music\hall.wav = playing on Music" ("paused on ...",
//     "stopped")
//   "frame N movie = playing" (or "none")
//   "frame N actiontext = Look at key", "frame N audio = 48128"
//   "frame N quit", "frame N quitafter 8000" (N the frame it came at)
//   "error <log line>"  every line logged as an error while the mode was on
//   "warning <log line>"  every line logged as a warning
//   "longest frame gap = N ms"  the longest real time from the end of one
//                       pass to the end of the next, from frame 1 on
//   "ended after frame N"
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"

// The exit status of a run the test mode's watchdog ended: from the game's
// start on, no pass began and no frame was shown for 10 s.
inline constexpr int kTestModeHangExitCode = 3;

// The seed of the engine's random numbers in the test mode.
inline constexpr unsigned kTestModeRandomSeed = 20261219;

struct TTestStep {
  int frame = 0;
  std::string kind;                // "value", "lua", "file", "animation", "click", "key", "keydown", ..., "sound", "movie", "quit"
  std::vector<std::string> words;  // the arguments
};

// The steps of a script text; a line that is no step makes the script bad
// (false, with the line in error).
bool ParseTestScript(const std::string& text, std::vector<TTestStep>& steps, std::string& error);

// The value of a field as the results show it: a link as its target's name
// ("-" for none), a point as "(x,y)", a bool as "true"/"false", a list of
// links as their names joined by ",". False for a field name the schema
// does not know, a row that is missing or a kind without a text form.
bool TestValueText(const std::string& row, const std::string& field, std::string& text);
// The current animation of a character row as the results show it; false
// for a row that is no character of the running game.
bool TestAnimationText(const std::string& row, std::string& text);
// Where the runtime character of a row stands, as the results show it;
// false for a row that is no character of the running game.
bool TestCharacterText(const std::string& row, std::string& text);

// Reads CORPLAYER_TEST_SCRIPT; false (nothing changed) when it is not set.
// A script that cannot be read or parsed is an error line, and the mode is
// then off. Seeds the engine's random numbers and starts recording error
// lines. startFolder is where a relative results path lies.
bool StartTestMode(const WString& startFolder);
bool IsTestModeOn();
// Frame 0: after the game has loaded and started; steps of a later frame
// wait for the main loop's passes.
void TestModeGameStarted();
// Around each pass of the main loop: before, the pass's input events are
// queued; after, its values are taken (and its screenshots, when the pass
// showed no frame).
void TestModeBeforePass();
void TestModeAfterPass();
// Writes the results, the last frame and the error lines, and ends the mode.
void EndTestMode();
