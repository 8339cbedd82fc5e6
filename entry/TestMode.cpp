// The player's test mode: the script's steps at their frames, the values
// read back from the game data and Lua, the injected SDL events, the
// screenshots and the results file. See TestMode.h for the script and the
// results.
//
// [SECTION] Scripts
// [SECTION] Values
// [SECTION] Steps
// [SECTION] The mode
#include "entry/TestMode.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/Clock.h"
#include "base/CompilerWarnings.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Mutex.h"
#include "base/Paths.h"
#include "data/TCorvantineObject.h"
#include "data/TFieldKind.h"
#include "data/TTable.h"
#include "data/hooks/LuaState.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/NameDictionary.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entry/platform/X11TestInput.h"
#include "files/TFile.h"
#include "game/GameControl.h"
#include "game/LoopState.h"
#include "game/PlayerState.h"
#include "media/pictures/TPictureIO.h"
#include "render/ParticleCurve.h"
#include "render/TParticles.h"
#include "render/TRenderer.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/TGScene.h"
#include "sound/al/Mixer.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// ---------------------------------------------------------------------------
// [SECTION] Scripts
// ---------------------------------------------------------------------------

namespace {

struct TStepShape {
  const char* kind;
  size_t words;
};
constexpr TStepShape kStepShapes[] = {{"value", 2}, {"lua", 1},        {"file", 1}, {"click", 2},
                                      {"key", 1},   {"screenshot", 1}, {"quit", 0},
                                      // The effects a player sees: a key held, particles, light, highlight.
                                      {"keydown", 1}, {"keyup", 1}, {"particles", 1}, {"light", 1}, {"highlight", 0},
                                      // A character's current animation, and where it stands.
                                      {"animation", 1}, {"character", 1},
                                      // What a player hears and the full-screen movie.
                                      {"sound", 1}, {"movie", 0},
                                      // The mouse moved without a click, the action text it shows; the
                                      // audio output's position and a real-time wait for it.
                                      {"move", 2}, {"actiontext", 0}, {"audio", 0}, {"wait", 1},
                                      // Typed text.
                                      {"text", 1},
                                      // A quit that waits for real time as well as for its frame.
                                      {"quitafter", 1}};


bool IsNumber(const std::string& word) {
  if (word.empty()) return false;
  for (size_t i = word[0] == '-' ? 1 : 0; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
  }
  return word != "-";
}

}  // namespace

bool ParseTestScript(const std::string& text, std::vector<TTestStep>& steps, std::string& error) {
  steps.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.resize(comment);
    std::istringstream words(line);
    std::string frame;
    if (!(words >> frame)) continue;
    TTestStep step;
    words >> step.kind;
    for (std::string word; words >> word;) step.words.push_back(word);
    const TStepShape* shape = nullptr;
    for (const TStepShape& known : kStepShapes) {
      if (step.kind == known.kind) shape = &known;
    }
    // Frames stay below a day of 16 ms frames, so the number always fits.
    const bool frameOk = IsNumber(frame) && frame[0] != '-' && frame.size() <= 7;
    const bool pointer = step.kind == "click" || step.kind == "move";
    const bool clickOk = !pointer || (step.words.size() == 2 && IsNumber(step.words[0]) && IsNumber(step.words[1]) &&
                                      step.words[0].size() <= 6 && step.words[1].size() <= 6);
    // A wait is a few seconds at most, so a run stays within its time.
    const bool waitOk = step.kind != "wait" || (step.words.size() == 1 && IsNumber(step.words[0]) &&
                                                step.words[0][0] != '-' && step.words[0].size() <= 4);
    // A late quit comes within the two minutes a run is given.
    const bool lateQuitOk = step.kind != "quitafter" || (step.words.size() == 1 && IsNumber(step.words[0]) &&
                                                         step.words[0][0] != '-' && step.words[0].size() <= 5);
    if (!frameOk || shape == nullptr || step.words.size() != shape->words || !clickOk || !waitOk || !lateQuitOk) {
      error = "line " + std::to_string(number) + ": " + line;
      return false;
    }
    step.frame = std::atoi(frame.c_str());
    steps.push_back(step);
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Values
// ---------------------------------------------------------------------------

namespace {

int FieldIdOfName(const std::string& name) {
  for (const TSchemaName& entry : SchemaNames()) {
    if (name == entry.name) return entry.id;
  }
  return -1;
}

bool FindRow(const std::string& row, TCorObjRef& out) {
  if (g_gameControl == nullptr) return false;
  TCorvantineGame* registry = g_gameControl->GetGameRegistry();
  if (registry == nullptr) return false;
  if (row == "Game") {
    out = registry->GetGameObjectRef();
    return !out.IsEmpty();
  }
  const size_t colon = row.find(':');
  if (colon == std::string::npos) return false;
  // Tables go by their plural name; the registry knows them as "e" + plural.
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  const WString table = u"e" + Utf8StdStringToWString(row.substr(0, colon));
  CORV_IGNORE_STRING_OVERLAP_END
  for (TTable* candidate : registry->GetTablesInOrder()) {
    if (candidate->GetEnumName() != table) continue;
    return registry->FindObjectByName(candidate->GetIndex(), Utf8StdStringToWString(row.substr(colon + 1)), out) &&
           !out.IsEmpty();
  }
  return false;
}

std::string NameOf(const TCorObjRef& object) { return object.IsEmpty() ? "-" : WStringToUtf8(object.GetName()); }

}  // namespace

bool TestValueText(const std::string& row, const std::string& field, std::string& text) {
  const int id = FieldIdOfName(field);
  TCorObjRef object;
  if (id < 0 || !FindRow(row, object)) return false;
  switch (object.GetFieldKind(id)) {
    case FK_BOOL: text = object.GetBool(id) ? "true" : "false"; return true;
    case FK_INT: text = std::to_string(object.GetInt(id)); return true;
    case FK_FLOAT: text = std::to_string(object.GetFloat(id)); return true;
    case FK_STRING:
    case FK_PATH: text = WStringToUtf8(object.GetStringW(id)); return true;
    case FK_POINT: {
      const TPoint point = object.GetPoint(id);
      text = "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
      return true;
    }
    case FK_LINK: text = NameOf(object.GetLink(id)); return true;
    case FK_LINKLIST: {
      std::vector<TCorObjRef> links;
      object.GetLinks(id, TLinkOrder::Stored, links);
      text.clear();
      for (const TCorObjRef& link : links) text += (text.empty() ? "" : ",") + NameOf(link);
      return true;
    }
    default: return false;
  }
}

bool TestAnimationText(const std::string& row, std::string& text) {
  TCorObjRef object;
  if (!FindRow(row, object) || object.GetKey().tableIndex != T::Characters) return false;
  const TGCharacter* character = g_gameControl->FindCharacter(object);
  if (character == nullptr) return false;
  const TCorObjRef animation = character->GetCurrentAnimationObject();
  if (animation.IsEmpty()) {
    text = "-";
    return true;
  }
  const char* list = "character";
  switch (animation.GetParentField()) {
    case F::OutfitStandingAnimations: list = "stand"; break;
    case F::OutfitWalkAnimations: list = "walk"; break;
    case F::OutfitTalkAnimations: list = "talk"; break;
    case F::OutfitRandomAnimations: list = "random"; break;
    case F::OutfitTurnAnimations: list = "turn"; break;
    default: break;
  }
  text = NameOf(animation) + " " + list + " " + std::to_string(animation.GetInt(F::AnimationDirection));
  return true;
}

bool TestCharacterText(const std::string& row, std::string& text) {
  TCorObjRef object;
  if (!FindRow(row, object) || object.GetKey().tableIndex != T::Characters) return false;
  TGCharacter* character = g_gameControl->FindCharacter(object);
  if (character == nullptr) return false;
  const auto point = [](const TPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; };
  TEntityRegistry& registry = GetEntityRegistry();
  const uint32_t entity = character->GetEntity();
  const EWalkPosition* walk = registry.TryGet<EWalkPosition>(entity);
  const EParent* parent = registry.TryGet<EParent>(entity);
  const TRect shown = character->GetAnimationRect();
  text = "at " + point(character->GetPosition()) + " walk " + (walk != nullptr ? point(walk->position) : "-") +
         " sort " + (parent != nullptr ? std::to_string(static_cast<int>(parent->sortKey)) : "-") + " shown (" +
         std::to_string(shown.x) + "," + std::to_string(shown.y) + "," + std::to_string(shown.width) + "," +
         std::to_string(shown.height) + ") facing " + std::to_string(character->GetDrawDirection()) + " state " +
         std::to_string(static_cast<int>(character->GetState())) + " active " +
         (registry.Has<EActive>(entity) ? "true" : "false");
  return true;
}

namespace {

// A global read raw from the globals table, so no metamethod runs.
std::string LuaGlobalText(const std::string& name) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return "(no Lua state)";
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  std::string text;
  switch (lua_type(L, -1)) {
    case LUA_TNIL: text = "nil"; break;
    case LUA_TBOOLEAN: text = lua_toboolean(L, -1) ? "true" : "false"; break;
    case LUA_TNUMBER:
    case LUA_TSTRING: {
      size_t length = 0;
      const char* chars = lua_tolstring(L, -1, &length);  // a copy: the value stays a number
      text.assign(chars, length);
      break;
    }
    default: text = std::string("(") + luaL_typename(L, -1) + ")"; break;
  }
  lua_settop(L, top);
  return text;
}

// A sound as the sound manager has it: playing, paused (a paused sound is
// found as the background music only) or stopped, and its mixer.
std::string SoundText(const std::string& path) {
  TSoundInterface* sound = GetSoundInterface();
  if (sound == nullptr) return "stopped (no sound manager)";
  const WString file = Utf8StdStringToWString(path);
  int32_t id = sound->GetSoundIdByFile(file);
  if (id == -1 && CutSoundFileName(sound->GetMusicName()) == CutSoundFileName(file)) id = sound->GetMusicId();
  const char* state = sound->IsSoundPaused(id) ? "paused" : sound->IsSoundPlaying(id) ? "playing" : nullptr;
  if (id == -1 || state == nullptr) return "stopped";
  const std::string mixer = sound->GetSoundMixerName(id);
  return std::string(state) + " on " + (mixer.empty() ? "-" : mixer);
}

}  // namespace

namespace {

// The effects of a row, read from its entity and the current scene: the
// records in use of its particle system, the light the scene's light map
// gives it where it stands ("#RRGGBB"), and the scene's object highlight.
std::string ParticleCountText(const std::string& row) {
  TCorObjRef object;
  if (g_gameControl == nullptr || !FindRow(row, object)) return "unknown";
  const uint32_t entity = g_gameControl->FindEntityId(object);
  const RParticles* particles = entity == kNoEntity ? nullptr : GetEntityRegistry().TryGet<RParticles>(entity);
  if (particles == nullptr || particles->particles == nullptr) return "none";
  return std::to_string(particles->particles->GetAliveCount());
}

std::string LightText(const std::string& row) {
  TCorObjRef object;
  TGScene* scene = g_gameControl != nullptr ? g_gameControl->GetCurrentScene() : nullptr;
  if (scene == nullptr || !FindRow(row, object)) return "unknown";
  const int position = object.GetKey().tableIndex == SchemaTable::Characters ? SchemaId::CharacterPosition
                                                                             : SchemaId::ObjectPosition;
  // The light's colour keeps red in its low byte.
  const uint32_t colour = scene->GetLightColor(object, object.GetPoint(position));
  char text[8];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

std::string HighlightText() {
  const TGScene* scene = g_gameControl != nullptr ? g_gameControl->GetCurrentScene() : nullptr;
  if (scene == nullptr) return "unknown";
  switch (scene->GetSnoopState()) {
    case kSnoopFadingIn: return "fading in";
    case kSnoopShown: return "shown";
    case kSnoopFadingOut: return "fading out";
    default: return "hidden";
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Steps
// ---------------------------------------------------------------------------

namespace {

struct TTestMode {
  bool on = false;
  std::vector<TTestStep> steps;
  // Per step: a "quitafter" step has come (it waits over several frames).
  std::vector<bool> lateQuitsDone;
  int frame = 0;
  WString resultsPath;
  WString resultsFolder;
  std::vector<std::string> results;
  // The screenshots of this frame have been taken (a pass may show more
  // than one frame; the first counts).
  bool screenshotsTaken = false;
  // Real time from the end of one pass to the end of the next, the longest
  // since the game started (what a hung frame shows).
  std::chrono::steady_clock::time_point passEnded;
  int64_t longestGapMs = 0;
};
TTestMode g_testMode;

// Error and warning lines come from any thread; they are kept apart until
// written.
TMutex g_logLinesMutex;
std::vector<std::string> g_logLines;

void RecordErrorLine(const std::string& line) {
  TMutexLocker lock(g_logLinesMutex);
  g_logLines.push_back("error " + line);
}

void RecordWarningLine(const std::string& line) {
  TMutexLocker lock(g_logLinesMutex);
  g_logLines.push_back("warning " + line);
}

// The watchdog: a run in which no pass begins and no frame is shown for
// kHangMs has hung (a driver spinning, a lock never freed). It says so in
// the log and ends the process, which the run's checks then see; the main
// thread, stuck, could do neither.
constexpr int64_t kHangMs = 10000;
std::atomic<int64_t> g_lastProgressMs{0};
std::atomic<int> g_progressFrame{0};
std::mutex g_watchdogMutex;
std::condition_variable g_watchdogWake;
bool g_watchdogStop = false;
std::thread g_watchdog;

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void NoteProgress() {
  g_lastProgressMs.store(SteadyMs());
  g_progressFrame.store(g_testMode.frame);
}

void WatchForHangs() {
  std::unique_lock<std::mutex> lock(g_watchdogMutex);
  while (!g_watchdogStop) {
    g_watchdogWake.wait_for(lock, std::chrono::milliseconds(250));
    const int64_t quietMs = SteadyMs() - g_lastProgressMs.load();
    if (g_watchdogStop || quietMs < kHangMs) continue;
    LOG_ERR(u"Test mode: no frame shown for %ld msec after frame %d; the player has hung and ends",
            static_cast<int32_t>(quietMs), g_progressFrame.load());
    std::fprintf(stderr, "corplayer test mode: hung after frame %d\n", g_progressFrame.load());
    std::fflush(stderr);
    std::_Exit(kTestModeHangExitCode);
  }
}

void StartWatchdog() {
  NoteProgress();
  g_watchdogStop = false;
  g_watchdog = std::thread(&WatchForHangs);
}

void StopWatchdog() {
  if (!g_watchdog.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(g_watchdogMutex);
    g_watchdogStop = true;
  }
  g_watchdogWake.notify_all();
  g_watchdog.join();
}

void WriteResults() {
  std::string text;
  for (const std::string& line : g_testMode.results) text += line + "\n";
  {
    TMutexLocker lock(g_logLinesMutex);
    for (const std::string& line : g_logLines) text += line + "\n";
  }
  wxFile file;
  if (!file.Open(g_testMode.resultsPath, wxFile::write)) return;
  file.Write(text.data(), static_cast<int32_t>(text.size()));
  file.Close();
}

// A game pixel as a window pixel, through the viewport the game picture
// has inside the window.
int GameToWindow(int value, int gameSize, int viewportSize, int viewportOffset) {
  if (gameSize <= 0) return value + viewportOffset;
  return static_cast<int>(static_cast<int64_t>(value) * viewportSize / gameSize) + viewportOffset;
}

// The mouse moved to a game pixel; a click adds the button's press and
// release there.
enum class TPointerEvents { Move, Click };

void PushPointer(int x, int y, TPointerEvents events) {
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  const uint32_t window = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
  const int windowX = GameToWindow(x, g_gameSize[0], g_viewport.width, g_viewport.x);
  const int windowY = GameToWindow(y, g_gameSize[1], g_viewport.height, g_viewport.y);
  if (IsX11TestInputOn()) {
    SendX11Pointer(windowX, windowY, events == TPointerEvents::Move ? TX11Pointer::Move : TX11Pointer::Click);
    return;
  }
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = window;
  event.motion.x = windowX;
  event.motion.y = windowY;
  SDL_PushEvent(&event);
  if (events == TPointerEvents::Move) return;
  for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.button.windowID = window;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = windowX;
    event.button.y = windowY;
    SDL_PushEvent(&event);
  }
}

// A key's press and release, or only one of them (a key held down between
// a "keydown" and a "keyup" step).
enum class TKeyEvents { PressAndRelease, Press, Release };

bool PushKey(const std::string& name, TKeyEvents which = TKeyEvents::PressAndRelease) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return false;
  if (IsX11TestInputOn()) {
    const TX11Key what = which == TKeyEvents::Press     ? TX11Key::Press
                         : which == TKeyEvents::Release ? TX11Key::Release
                                                        : TX11Key::PressAndRelease;
    return SendX11Key(key, what);
  }
  SDL_Event event;
  for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
    if ((type == SDL_KEYDOWN && which == TKeyEvents::Release) || (type == SDL_KEYUP && which == TKeyEvents::Press)) {
      continue;
    }
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.key.windowID = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
  }
  return true;
}

// One text-input event with the characters (at most SDL's 31 bytes).
void PushText(const std::string& text) {
  // Characters the X server's keyboard map may lack come as SDL's event.
  if (IsX11TestInputOn() && SendX11Text(text)) return;
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_TEXTINPUT;
  event.text.windowID = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
  SDL_strlcpy(event.text.text, text.c_str(), sizeof(event.text.text));
  SDL_PushEvent(&event);
}

// The frame as the window shows it, through the renderer's screenshot path.
bool SaveScreenshot(const WString& path) {
  if (g_renderer == nullptr) return false;
  TPictureIO picture;
  const bool webp = false;
  return g_renderer->ScreenshotToPicture(picture) && picture.SaveToFile(path, webp);
}

WString ResultPath(const std::string& name) {
  const WString given = Utf8StdStringToWString(name);
  return IsAbsolutePath(given) ? MakeCanonicalPath(given) : MakeCanonicalPath(g_testMode.resultsFolder + u"/" + given);
}

// Input steps run before their pass, so the pass handles the events;
// screenshots when the pass shows its frame (or after the pass, when it
// showed none); the others after the pass, on what it did.
enum class TStepTime { BeforePass, FrameShown, AfterPass };

TStepTime TimeOf(const TTestStep& step) {
  if (step.kind == "click" || step.kind == "move" || step.kind == "key" || step.kind == "keydown" ||
      step.kind == "keyup" || step.kind == "text" || step.kind == "quit" || step.kind == "quitafter") {
    return TStepTime::BeforePass;
  }
  if (step.kind == "screenshot") return TStepTime::FrameShown;
  return TStepTime::AfterPass;
}

// The quit event: in an X11 window the window's close through the server,
// else SDL's own event.
void PushQuit() {
  if (IsX11TestInputOn()) {
    SendX11Close();
    return;
  }
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// A "quitafter" step is due from its frame on, once its real time has passed
// since the game's first frame was shown; before that frame nothing is due.
bool LateQuitDue(const TTestStep& step) {
  if (step.frame > g_testMode.frame || g_firstGameFrameMs == 0) return false;
  return MonotonicMs() - g_firstGameFrameMs >= static_cast<uint64_t>(std::atoi(step.words[0].c_str()));
}

void RunSteps(TStepTime when) {
  const std::string prefix = "frame " + std::to_string(g_testMode.frame) + " ";
  bool ran = false;
  for (size_t index = 0; index < g_testMode.steps.size(); ++index) {
    const TTestStep& step = g_testMode.steps[index];
    if (TimeOf(step) != when) continue;
    if (step.kind == "quitafter") {
      if (g_testMode.lateQuitsDone[index] || !LateQuitDue(step)) continue;
      g_testMode.lateQuitsDone[index] = true;
    } else if (step.frame != g_testMode.frame) {
      continue;
    }
    ran = true;
    if (step.kind == "value") {
      std::string text;
      const bool known = TestValueText(step.words[0], step.words[1], text);
      g_testMode.results.push_back(prefix + "value " + step.words[0] + " " + step.words[1] +
                                   (known ? " = " + text : " unknown"));
    } else if (step.kind == "animation") {
      std::string text;
      const bool known = TestAnimationText(step.words[0], text);
      g_testMode.results.push_back(prefix + "animation " + step.words[0] + (known ? " = " + text : " unknown"));
    } else if (step.kind == "character") {
      std::string text;
      const bool known = TestCharacterText(step.words[0], text);
      g_testMode.results.push_back(prefix + "character " + step.words[0] + (known ? " = " + text : " unknown"));
    } else if (step.kind == "lua") {
      g_testMode.results.push_back(prefix + "lua " + step.words[0] + " = " + LuaGlobalText(step.words[0]));
    } else if (step.kind == "file") {
      // As the game's code opens its files: a container entry, else from disk.
      TFile file;
      const bool found = file.OpenFromContainers(Utf8StdStringToWString(step.words[0]));
      file.Close();
      g_testMode.results.push_back(prefix + "file " + step.words[0] + (found ? " found" : " missing"));
    } else if (step.kind == "sound") {
      g_testMode.results.push_back(prefix + "sound " + step.words[0] + " = " + SoundText(step.words[0]));
    } else if (step.kind == "movie") {
      const TFullScreenMovie* movie = GetFullScreenMovie();
      const bool playing = movie != nullptr && movie->IsMoviePlaying();
      g_testMode.results.push_back(prefix + "movie = " + (playing ? "playing" : "none"));
    } else if (step.kind == "screenshot") {
      const WString path = ResultPath(step.words[0]);
      const bool saved = SaveScreenshot(path);
      g_testMode.results.push_back(prefix + "screenshot " + (saved ? WStringToUtf8(path) : std::string("failed")));
    } else if (step.kind == "click") {
      PushPointer(std::atoi(step.words[0].c_str()), std::atoi(step.words[1].c_str()), TPointerEvents::Click);
      g_testMode.results.push_back(prefix + "click " + step.words[0] + " " + step.words[1]);
    } else if (step.kind == "move") {
      PushPointer(std::atoi(step.words[0].c_str()), std::atoi(step.words[1].c_str()), TPointerEvents::Move);
      g_testMode.results.push_back(prefix + "move " + step.words[0] + " " + step.words[1]);
    } else if (step.kind == "actiontext") {
      WString text;
      if (g_gameControl != nullptr) BuildActionText(*g_gameControl->GetCommandState(), text);
      g_testMode.results.push_back(prefix + "actiontext = " + WStringToUtf8(text));
    } else if (step.kind == "audio") {
      g_testMode.results.push_back(prefix + "audio = " + std::to_string(MixedFrameCount()));
    } else if (step.kind == "wait") {
      SDL_Delay(static_cast<uint32_t>(std::atoi(step.words[0].c_str())));
      NoteProgress();
      g_testMode.results.push_back(prefix + "wait " + step.words[0]);
    } else if (step.kind == "key") {
      const bool known = PushKey(step.words[0]);
      g_testMode.results.push_back(prefix + "key " + step.words[0] + (known ? "" : " unknown"));
    } else if (step.kind == "text") {
      PushText(step.words[0]);
      g_testMode.results.push_back(prefix + "text " + step.words[0]);
    } else if (step.kind == "keydown" || step.kind == "keyup") {
      const bool known = PushKey(step.words[0], step.kind == "keydown" ? TKeyEvents::Press : TKeyEvents::Release);
      g_testMode.results.push_back(prefix + step.kind + " " + step.words[0] + (known ? "" : " unknown"));
    } else if (step.kind == "particles") {
      g_testMode.results.push_back(prefix + "particles " + step.words[0] + " = " + ParticleCountText(step.words[0]));
    } else if (step.kind == "light") {
      g_testMode.results.push_back(prefix + "light " + step.words[0] + " = " + LightText(step.words[0]));
    } else if (step.kind == "highlight") {
      g_testMode.results.push_back(prefix + "highlight = " + HighlightText());
    } else if (step.kind == "quit") {
      PushQuit();
      g_testMode.results.push_back(prefix + "quit");
    } else if (step.kind == "quitafter") {
      PushQuit();
      g_testMode.results.push_back(prefix + "quitafter " + step.words[0]);
    }
  }
  if (ran) WriteResults();
}

void TakeScreenshotsOfFrame() {
  if (g_testMode.screenshotsTaken) return;
  g_testMode.screenshotsTaken = true;
  RunSteps(TStepTime::FrameShown);
}

// Frames shown while the game loads come before frame 0 and count for none.
void OnFrameShown() {
  if (g_testMode.on) NoteProgress();
  if (g_testMode.on && g_testMode.frame >= 1) TakeScreenshotsOfFrame();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The mode
// ---------------------------------------------------------------------------

bool StartTestMode(const WString& startFolder) {
  const char* script = getenv("CORPLAYER_TEST_SCRIPT");
  if (script == nullptr || *script == '\0') return false;
  const std::string text = ReadFileToString(script);
  std::string error;
  if (text.empty() || !ParseTestScript(text, g_testMode.steps, error)) {
    LOG_ERR(u"Test mode: the script '%s' cannot be used (%s).", MakeWideString(script),
            MakeWideString(text.empty() ? "missing or empty" : error.c_str()));
    g_testMode.steps.clear();
    return false;
  }
  const char* results = getenv("CORPLAYER_TEST_RESULTS");
  const WString given = Utf8StdStringToWString(results != nullptr && *results != '\0' ? results : "test-results.txt");
  g_testMode.resultsPath = IsAbsolutePath(given) ? MakeCanonicalPath(given) : MakeCanonicalPath(startFolder + u"/" + given);
  g_testMode.resultsFolder = g_testMode.resultsPath;
  ReplaceFileName(g_testMode.resultsFolder, WString());
  g_testMode.lateQuitsDone.assign(g_testMode.steps.size(), false);
  g_testMode.frame = -1;
  g_testMode.results.clear();
  g_testMode.on = true;
  {
    TMutexLocker lock(g_logLinesMutex);
    g_logLines.clear();
  }
  SetLogErrorObserver(&RecordErrorLine);
  SetLogWarningObserver(&RecordWarningLine);
  SetFrameShownHook(&OnFrameShown);
  EngineRandomSeed(kTestModeRandomSeed);
  SeedParticleRandom(kTestModeRandomSeed);
  // The fixed 16 ms frame time comes with the main loop's frame clock.
  LOG_INF(u"Test mode: %d steps from '%s', results in '%s'", static_cast<int>(g_testMode.steps.size()),
          MakeWideString(script), g_testMode.resultsPath);
  WriteResults();
  return true;
}

bool IsTestModeOn() { return g_testMode.on; }

// The time since the last pass (or the start) ended counts toward the
// longest gap.
void NotePassEnded() {
  const auto now = std::chrono::steady_clock::now();
  const int64_t gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - g_testMode.passEnded).count();
  if (g_testMode.frame >= 1) g_testMode.longestGapMs = std::max(g_testMode.longestGapMs, gap);
  g_testMode.passEnded = now;
}

void TestModeGameStarted() {
  if (!g_testMode.on) return;
  // A window of SDL's X11 driver takes its input from the X server.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) StartX11TestInput(g_window);
  StartWatchdog();
  g_testMode.frame = 0;
  g_testMode.passEnded = std::chrono::steady_clock::now();
  g_testMode.screenshotsTaken = false;
  TakeScreenshotsOfFrame();
  RunSteps(TStepTime::AfterPass);
  // Input of frame 0 is handled by the first pass.
  RunSteps(TStepTime::BeforePass);
}

void TestModeBeforePass() {
  if (!g_testMode.on) return;
  NoteProgress();
  ++g_testMode.frame;
  g_testMode.screenshotsTaken = false;
  RunSteps(TStepTime::BeforePass);
}

void TestModeAfterPass() {
  if (!g_testMode.on) return;
  NotePassEnded();
  TakeScreenshotsOfFrame();
  RunSteps(TStepTime::AfterPass);
}

void EndTestMode() {
  if (!g_testMode.on) return;
  StopWatchdog();
  StopX11TestInput();
  SetLogErrorObserver(nullptr);
  SetLogWarningObserver(nullptr);
  SetFrameShownHook(nullptr);
  g_testMode.results.push_back("longest frame gap = " + std::to_string(g_testMode.longestGapMs) + " ms");
  g_testMode.results.push_back("ended after frame " + std::to_string(g_testMode.frame));
  WriteResults();
  g_testMode.on = false;
}
