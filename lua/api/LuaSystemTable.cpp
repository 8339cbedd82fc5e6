// The global "system": an empty table whose metatable "Corvantine.TSystem"
// serves the engine-wide services (pausing and resuming actions, animations,
// sounds and the movie, skipping, files, display modes, controllers, the
// machine, action-part hooks, comments, dialog choices) and the engine's
// fields (resolutions, dialog state, cursor, memory and frame figures, the
// savegame menu, the version, the four pause switches).
//
// [SECTION] Directory and display modes
// [SECTION] Fields (__index, __newindex)
// [SECTION] Functions
// [SECTION] Registration
//
// Lua errors long-jump over C++ frames: every function reads and checks its
// arguments before it makes an object with a destructor.

#include "lua/api/LuaSystemTable.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "base/platform/SystemName.h"
#include "data/TCorvantine.h"
#include "data/hooks/LuaState.h"
#include "data/schema/ConditionEvaluation.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/FrameStatistics.h"
#include "files/MemoryFile.h"

#include "graphicslib/GraphicsSubSystem.h"
#include "lua/api/LuaStoreTables.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/api/SystemFlags.h"
#include "lua/api/platform/MachineInfo.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaObject.h"
#include "render/TRenderer.h"
#include "render/TexturePages.h"
#include "runtime/ActionPartHookMap.h"
#include "runtime/ActionParts.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGameController.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/Serving.h"
#include "world/WorldDevices.h"
#include "world/WorldScene.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

constexpr char kSystemTypeName[] = "Corvantine.TSystem";
constexpr char kEngineVersion[] = "5.2";
constexpr lua_Integer kEngineBuild = 1234;
// The sound kinds that pauseAllSounds and resumeAllSounds name, in order:
// effects, speech, walk sounds and kind 5 (music and movie sound go on).
constexpr int32_t kScriptSoundKinds[] = {kSoundKindEffect, kSoundKindSpeech, kSoundKindWalk, 5};

// ---------------------------------------------------------------------------
// [SECTION] Directory and display modes
// ---------------------------------------------------------------------------

TDisplayModeSource g_sdlDisplayModes;
TDisplayModeSource* g_displayModes = &g_sdlDisplayModes;

void PushPoint(lua_State* L, const TPoint& point) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, point.x);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, point.y);
  lua_setfield(L, -2, "y");
}

// The key of a metamethod call: a string (by type, so numbers do not count).
const char* StringKey(lua_State* L, int index, size_t& length) {
  if (lua_type(L, index) != LUA_TSTRING) return nullptr;
  return lua_tolstring(L, index, &length);
}

bool KeyIs(const char* key, size_t length, const char* name) {
  return length == std::strlen(name) && std::memcmp(key, name, length) == 0;
}

TCorObjRef GameObject() {
  TCorvantine* registry = GetGameData();
  return registry != nullptr ? registry->GetGameObjectRef() : TCorObjRef();
}

std::string SpriteCacheText() {
  std::string text;
  if (g_renderer == nullptr) return text;
  std::vector<WString> lines;
  g_renderer->ReportSpriteCache(lines);
  for (const WString& line : lines) text += WStringToUtf8(line) + "\n";
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] The game's services
// ---------------------------------------------------------------------------
// Each asks the game control that serves the scripts; without one (before it
// exists, during its teardown) nothing runs, nothing is shown and every
// question gets the empty answer.

// An open game controller as the system table describes it.
struct TControllerInfo {
  int32_t instanceId = -1;     // its joystick's instance id
  std::string guid;            // 32 hexadecimal digits
  std::string joystickName;    // "" when SDL gives none
  std::string controllerName;  // "" when SDL gives none
};

// The description of an open SDL game controller; an empty one (instance
// id -1) for null.
TControllerInfo DescribeGameController(SDL_GameController* controller) {
  TControllerInfo info;
  SDL_Joystick* joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
  if (joystick == nullptr) return info;
  info.instanceId = SDL_JoystickInstanceID(joystick);
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  info.guid = guid;
  const char* joystickName = SDL_JoystickName(joystick);
  const char* controllerName = SDL_GameControllerName(controller);
  info.joystickName = joystickName != nullptr ? joystickName : "";
  info.controllerName = controllerName != nullptr ? controllerName : "";
  return info;
}

// Every running action (animation) gets the paused flag; those started
// later are not paused.
void SetAllActionsPaused(bool paused) {
  if (!IsServed(TServed::Scripts)) return;
  for (TGAction* action : GetRunningActionList()) action->SetPaused(paused);
}

void SetAllAnimationsPaused(bool paused) {
  if (!IsServed(TServed::Scripts)) return;
  for (TGAnimation* animation : GetRunningAnimationList()) animation->SetPaused(paused);
}

// The running actions whose active copy is the ActiveActions row.
void SetActionPaused(const TCorObjRef& activeAction, bool paused) {
  if (!IsServed(TServed::Scripts)) return;
  for (TGAction* action : GetRunningActionList()) {
    if (action->IsActiveObject(activeAction)) action->SetPaused(paused);
  }
}

// The running animations whose data object equals the ActiveAnimations row.
void SetAnimationPaused(const TCorObjRef& activeAnimation, bool paused) {
  if (!IsServed(TServed::Scripts)) return;
  for (TGAnimation* animation : GetRunningAnimationList()) {
    if (animation->GetActiveCopy().Equals(activeAnimation)) animation->SetPaused(paused);
  }
}

// The control's text control; null without a serving control.
TTextControl* ServingTexts() {
  return Served(TServed::Scripts, GetTextControl);
}

// The control's full-screen movie; null without a serving control.
TFullScreenMovie* ServingMovie() {
  return Served(TServed::Scripts, GetFullScreenMovie);
}

// The current scene of the serving control; null without either.
TGScene* ServingScene() {
  TWorldScene* world = Served(TServed::Scripts, GetWorldScene);
  return world != nullptr ? world->GetCurrentScene() : nullptr;
}

bool IsMoviePlaying() {
  TFullScreenMovie* movie = ServingMovie();
  return movie != nullptr && movie->IsMoviePlaying();
}

int32_t GetDialogScrollPosition() {
  TTextControl* texts = ServingTexts();
  return texts != nullptr ? texts->GetDialogBox().GetScrollPosition() : 0;
}

void SetDialogScrollPosition(int32_t position) {
  if (TTextControl* texts = ServingTexts()) texts->GetDialogBox().SetScrollPosition(position);
}

// -1 for none.
int32_t GetDialogActiveOption() {
  TTextControl* texts = ServingTexts();
  return texts != nullptr ? texts->GetDialogBox().GetActiveOption() : -1;
}

void SetDialogActiveOption(int32_t option) {
  if (TTextControl* texts = ServingTexts()) texts->GetDialogBox().SetActiveOption(option);
}

// Makes the active choice active again and runs it.
void SelectDialogOption() {
  TTextControl* texts = ServingTexts();
  if (texts == nullptr) return;
  TDialogBox& box = texts->GetDialogBox();
  box.SetActiveOption(box.GetActiveOption());
  box.SelectPart();
}

// The data object of the current cursor entry; empty without one.
TCorObjRef GetCurrentCursor() {
  TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
  TCursorControl* cursor = devices != nullptr ? devices->GetCursorControl() : nullptr;
  return cursor != nullptr ? cursor->GetCurrentCursorRef() : TCorObjRef();
}

void SwitchCursor(const TCorObjRef& cursor) {
  TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
  if (TCursorControl* cursors = devices != nullptr ? devices->GetCursorControl() : nullptr) {
    cursors->SwitchCursor(cursor);
  }
}

// The current scene's savegame count, its selected index (stored
// unchecked; -1 for none) and its scroll position; 0 (-1) without a scene.
int32_t GetSavegameCount() {
  TGScene* scene = ServingScene();
  return scene != nullptr ? (int32_t)scene->GetSavegames().size() : 0;
}

int32_t GetSelectedSavegame() {
  TGScene* scene = ServingScene();
  return scene != nullptr ? scene->GetSelectedSavegameIndex() : -1;
}

void SetSelectedSavegame(int32_t index) {
  if (TGScene* scene = ServingScene()) scene->SetSelectedSavegame(index);
}

int32_t GetSavegameScrollPosition() {
  TGScene* scene = ServingScene();
  return scene != nullptr ? scene->GetFirstVisibleSavegame() : 0;
}

// The character of the row (the current one for an empty row or a row that
// is no character) says a random comment for the command.
void SayRandomComment(const TCorObjRef& character, const TCorObjRef& command) {
  TWorldScene* world = Served(TServed::Scripts, GetWorldScene);
  if (world == nullptr) return;
  if (TGCharacter* speaker = world->FindCharacterOrCurrent(character)) speaker->SayRandomComment(command);
}

// The open game controllers in their opening order.
std::vector<TControllerInfo> GetOpenControllers() {
  std::vector<TControllerInfo> controllers;
  TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
  if (TGameController* control = devices != nullptr ? devices->GetGameController() : nullptr) {
    for (SDL_GameController* controller : control->GetOpenControllers()) {
      if (controller != nullptr) controllers.push_back(DescribeGameController(controller));
    }
  }
  return controllers;
}

// ---------------------------------------------------------------------------
// [SECTION] Fields (__index, __newindex)
// ---------------------------------------------------------------------------

// Pushes the field's value; false for a name that is no readable field.
bool PushField(lua_State* L, const char* key, size_t length) {
  if (KeyIs(key, length, "screenResolution")) {
    PushPoint(L, g_renderer != nullptr ? g_renderer->GetScreenSize() : TPoint());
  } else if (KeyIs(key, length, "windowResolution")) {
    PushPoint(L, g_renderer != nullptr ? g_renderer->GetWindowSize() : TPoint());
  } else if (KeyIs(key, length, "dialogScrollPosition")) {
    lua_pushinteger(L, GetDialogScrollPosition());
  } else if (KeyIs(key, length, "dialogActiveOption")) {
    lua_pushinteger(L, GetDialogActiveOption());
  } else if (KeyIs(key, length, "isVideoPlaying")) {
    lua_pushboolean(L, IsMoviePlaying());
  } else if (KeyIs(key, length, "cursor")) {
    PushObjectRef(L, GetCurrentCursor());
  } else if (KeyIs(key, length, "vramUsed")) {
    lua_pushinteger(L, EstimateVideoMemoryUsed(TexturePageMemoryEntries()) >> 20);
  } else if (KeyIs(key, length, "memoryUsed")) {
    lua_pushinteger(L, GetProcessPrivateBytes() >> 20);
  } else if (KeyIs(key, length, "lastFrameTime")) {
    lua_pushinteger(L, GetLastFrameTime());
  } else if (KeyIs(key, length, "frameTime")) {
    lua_pushinteger(L, (lua_Integer)GetMeanFrameTime());
  } else if (KeyIs(key, length, "cacheContents")) {
    const std::string text = SpriteCacheText();
    lua_pushlstring(L, text.data(), text.size());
  } else if (KeyIs(key, length, "savegamesCount")) {
    lua_pushinteger(L, GetSavegameCount());
  } else if (KeyIs(key, length, "selectedSavegame")) {
    lua_pushinteger(L, GetSelectedSavegame());
  } else if (KeyIs(key, length, "savegamesScrollPos")) {
    lua_pushinteger(L, GetSavegameScrollPosition());
  } else if (KeyIs(key, length, "version")) {
    lua_pushstring(L, kEngineVersion);
  } else if (KeyIs(key, length, "build")) {
    lua_pushinteger(L, kEngineBuild);
  } else {
    return false;
  }
  return true;
}

int SystemIndex(lua_State* L) {
  size_t length = 0;
  const char* key = StringKey(L, 2, length);
  if (key == nullptr) return 0;
  if (const lua_CFunction* function = GetSystemFunctionDirectory().FindSlot(std::string_view(key, length))) {
    lua_pushcfunction(L, *function);
    return 1;
  }
  return PushField(L, key, length) ? 1 : 0;
}

void SetFlag(const char* key, size_t length, bool value) {
  if (KeyIs(key, length, "moviePauseAllowed")) {
    SetMoviePauseAllowed(value);
  } else if (KeyIs(key, length, "pauseOnFocusLost")) {
    g_pauseOnFocusLost = value;
  } else if (KeyIs(key, length, "pauseMainLoops")) {
    g_pauseMainLoops = value;
  } else if (KeyIs(key, length, "pauseEngineUpdate")) {
    // The object under the cursor is forgotten whatever the new value.
    GameObject().ClearLink(F::GameCurrentObject, true);
    g_pauseEngineUpdate = value;
  }
}

void SetNumber(const char* key, size_t length, int32_t value) {
  if (KeyIs(key, length, "dialogScrollPosition")) {
    SetDialogScrollPosition(value);
  } else if (KeyIs(key, length, "dialogActiveOption")) {
    SetDialogActiveOption(value);
  } else if (KeyIs(key, length, "selectedSavegame")) {
    SetSelectedSavegame(value);
  }
}

int SystemNewIndex(lua_State* L) {
  // Any userdata must be a game object, whatever the key.
  TCorvantineObject* object = lua_type(L, 3) == LUA_TUSERDATA ? *CheckObjectArg(L, 3, false) : nullptr;
  size_t length = 0;
  const char* key = StringKey(L, 2, length);
  if (key == nullptr) return 0;
  switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
      SetFlag(key, length, lua_toboolean(L, 3) != 0);
      break;
    case LUA_TNUMBER: {
      int isInteger = 0;
      const lua_Integer value = lua_tointegerx(L, 3, &isInteger);
      // A number without an int value (2.5, 1e300) is dropped.
      if (isInteger && value >= INT32_MIN && value <= INT32_MAX) SetNumber(key, length, (int32_t)value);
      break;
    }
    case LUA_TUSERDATA:
      if (KeyIs(key, length, "cursor")) SwitchCursor(TCorObjRef(object));
      break;
    default:
      break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Functions
// ---------------------------------------------------------------------------

int SystemGetCondition(lua_State* L) {
  // Only an object value holding an object counts; another userdata's block
  // is not read as one.
  auto** block = static_cast<TCorvantineObject**>(luaL_testudata(L, 1, kObjectTypeName));
  const bool truth = block != nullptr && *block != nullptr && EvaluateConditionQuiet(TCorObjRef(*block));
  lua_pushboolean(L, truth);
  return 1;
}

int SystemGetDisplayModes(lua_State* L) {
  lua_newtable(L);
  int lastWidth = -1;
  int lastHeight = -1;
  lua_Integer key = 1;
  for (int i = 0; i < g_displayModes->GetModeCount(); ++i) {
    SDL_DisplayMode mode{};
    if (!g_displayModes->GetMode(i, mode)) continue;
    switch (mode.format) {
      case SDL_PIXELFORMAT_XRGB8888:
      case SDL_PIXELFORMAT_RGBX8888:
      case SDL_PIXELFORMAT_XBGR8888:
      case SDL_PIXELFORMAT_BGRX8888:
      case SDL_PIXELFORMAT_ARGB8888:
      case SDL_PIXELFORMAT_RGBA8888:
      case SDL_PIXELFORMAT_ABGR8888:
      case SDL_PIXELFORMAT_BGRA8888:
        break;
      default:
        continue;
    }
    if (mode.w == lastWidth && mode.h == lastHeight) continue;
    lastWidth = mode.w;
    lastHeight = mode.h;
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", mode.w, mode.h);
    lua_pushstring(L, text);
    lua_rawseti(L, -2, key++);
  }
  return 1;
}

// The open controller whose joystick has the instance id; false when none.
bool FindController(lua_Integer instanceId, TControllerInfo& out) {
  for (const TControllerInfo& info : GetOpenControllers()) {
    if (info.instanceId == instanceId) {
      out = info;
      return true;
    }
  }
  return false;
}

int SystemControllerGuid(lua_State* L) {
  const lua_Integer id = luaL_checkinteger(L, 1);
  TControllerInfo info;
  if (!FindController(id, info)) return 0;
  lua_pushlstring(L, info.guid.data(), info.guid.size());
  return 1;
}

int SystemControllerName(lua_State* L) {
  const lua_Integer id = luaL_checkinteger(L, 1);
  TControllerInfo info;
  if (!FindController(id, info)) return 0;
  lua_pushlstring(L, info.joystickName.data(), info.joystickName.size());
  lua_pushlstring(L, info.controllerName.data(), info.controllerName.size());
  return 2;
}

int SystemControllerCount(lua_State* L) {
  lua_Integer count = 0;
  for (const TControllerInfo& info : GetOpenControllers()) {
    count = std::max<lua_Integer>(count, (lua_Integer)info.instanceId + 1);
  }
  lua_pushinteger(L, count);
  return 1;
}

int SystemJoystickCount(lua_State* L) {
  lua_pushinteger(L, SDL_NumJoysticks());
  return 1;
}

int SystemJoystickIsController(lua_State* L) {
  const lua_Integer index = luaL_checkinteger(L, 1);
  lua_pushboolean(L, index >= INT32_MIN && index <= INT32_MAX && SDL_IsGameController((int)index));
  return 1;
}

int SystemPauseCurrentActions(lua_State*) {
  SetAllActionsPaused(true);
  return 0;
}
int SystemResumeAllActions(lua_State*) {
  SetAllActionsPaused(false);
  return 0;
}
int SystemPauseCurrentAnimations(lua_State*) {
  SetAllAnimationsPaused(true);
  return 0;
}
int SystemResumeAllAnimations(lua_State*) {
  SetAllAnimationsPaused(false);
  return 0;
}

// The sound calls mark what they pause as paused by the system and resume
// those too (every flag true).
int SystemPauseBackgroundMusic(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->PauseSoundsOfType(kSoundKindMusic, true);
  return 0;
}
int SystemPauseAllSounds(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) {
    for (int32_t kind : kScriptSoundKinds) sound->PauseSoundsOfType(kind, true);
  }
  return 0;
}
int SystemPauseAudio(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->PauseAll(true);
  return 0;
}
int SystemResumeAudio(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->ResumeAll(true);
  return 0;
}
int SystemPauseAudiobusses(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->PauseAudioBusses(true);
  return 0;
}
int SystemResumeAudiobusses(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->ResumeAudioBusses(true);
  return 0;
}
int SystemResumeBackgroundMusic(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) sound->ResumeSoundsOfType(kSoundKindMusic, true);
  return 0;
}
int SystemResumeAllSounds(lua_State*) {
  if (TSoundInterface* sound = GetSoundInterface()) {
    for (int32_t kind : kScriptSoundKinds) sound->ResumeSoundsOfType(kind, true);
  }
  return 0;
}

void SetStringField(lua_State* L, const char* name, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, name);
}

void SetIntegerField(lua_State* L, const char* name, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, name);
}

int SystemSystemInfo(lua_State* L) {
  const TMachineInfo machine = ReadMachineInfo();
  const std::string gpu = gGraphicsSubSystem != nullptr ? gGraphicsSubSystem->GetDeviceInfo() : std::string();
  const std::string os = GetOperatingSystemName();
  lua_newtable(L);
  if (machine.hasCpu) {
    SetStringField(L, "cpuModel", machine.cpuModel);
    SetIntegerField(L, "cpuFreq", machine.cpuFreqMHz);
  }
  SetStringField(L, "gpu", gpu);
  SetStringField(L, "os", os);
  SetIntegerField(L, "pagefileFree", machine.pagefileFreeMiB);
  SetIntegerField(L, "ramFree", machine.ramFreeMiB);
  SetIntegerField(L, "pagefile", machine.pagefileMiB);
  SetIntegerField(L, "ram", machine.ramMiB);
  SetIntegerField(L, "cpuCores", SDL_GetCPUCount());
  return 1;
}

int SystemSetPaused(lua_State* L) {
  const bool paused = lua_toboolean(L, 2) != 0;
  if (lua_type(L, 1) == LUA_TUSERDATA) {
    TCorvantineObject* object = *CheckObjectArg(L, 1, true);
    const TCorObjRef target(object);
    switch (target.GetKey().tableIndex) {
      case T::ActiveActions: SetActionPaused(target, paused); break;
      case T::ActiveAnimations: SetAnimationPaused(target, paused); break;
      default: LOG_ERR(u"setPaused: can't use object"); break;
    }
  } else if (lua_type(L, 1) == LUA_TNUMBER) {
    const int32_t id = (int32_t)lua_tointegerx(L, 1, nullptr);
    if (TSoundInterface* sound = GetSoundInterface()) {
      if (paused) {
        sound->PauseSound(id, true);
      } else {
        sound->ResumeSound(id, true);
      }
    }
  } else {
    LOG_ERR(u"setPaused: unknown type");
  }
  return 0;
}

int SystemSkipText(lua_State*) {
  if (TTextControl* texts = ServingTexts()) texts->SkipCurrentText();
  return 0;
}
int SystemSkipCutscene(lua_State*) {
  if (IsServed(TServed::Scripts)) SkipCurrentCutscene();
  return 0;
}
int SystemSkipVideo(lua_State*) {
  if (TFullScreenMovie* movie = ServingMovie()) movie->StopFullScreenMovie();
  return 0;
}
int SystemPauseVideo(lua_State*) {
  if (TFullScreenMovie* movie = ServingMovie()) movie->PauseMovie();
  return 0;
}
int SystemResumeVideo(lua_State*) {
  if (TFullScreenMovie* movie = ServingMovie()) movie->ResumeMovie();
  return 0;
}

int SystemRegisterActionPartHook(lua_State* L) {
  const lua_Integer command = luaL_checkinteger(L, 1);
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  SetLuaActionPartHook((uint32_t)command, std::string(name, length));
  return 0;
}

int SystemReadFile(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  WString path = StripCorPathPrefix(Utf8StdStringToWString(std::string(text, length)));
  NormalizePathSeparators(path);
  TMemoryFile file;
  // The loader logs why a file cannot be had.
  if (!LoadMemoryFile(file, path)) return 0;
  lua_pushlstring(L, reinterpret_cast<const char*>(file.GetBuffer()), (size_t)file.GetSize());
  return 1;
}

int SystemShowComment(lua_State* L) {
  // Only an object value names the speaker; anything else means the
  // current character.
  auto** block = static_cast<TCorvantineObject**>(luaL_testudata(L, 1, kObjectTypeName));
  const TCorObjRef speaker(block != nullptr ? *block : nullptr);
  SayRandomComment(speaker, GameObject().GetLink(F::GameActiveCommand));
  return 0;
}

int SystemDialogSelect(lua_State*) {
  SelectDialogOption();
  return 0;
}

// The system function table, in its order.
const luaL_Reg kSystemFunctions[] = {
    {"__index", SystemIndex},
    {"__newindex", SystemNewIndex},
    {"__gc", LuaNoOpFinaliser},
    {"getCondition", SystemGetCondition},
    {"getDisplayModes", SystemGetDisplayModes},
    {"controllerGuid", SystemControllerGuid},
    {"controllerName", SystemControllerName},
    {"controllerCount", SystemControllerCount},
    {"joystickCount", SystemJoystickCount},
    {"joystickIsController", SystemJoystickIsController},
    {"pauseCurrentActions", SystemPauseCurrentActions},
    {"resumeAllActions", SystemResumeAllActions},
    {"pauseCurrentAnimations", SystemPauseCurrentAnimations},
    {"resumeAllAnimations", SystemResumeAllAnimations},
    {"pauseBackgroundMusic", SystemPauseBackgroundMusic},
    {"pauseAllSounds", SystemPauseAllSounds},
    {"pauseAudio", SystemPauseAudio},
    {"resumeAudio", SystemResumeAudio},
    {"pauseAudiobusses", SystemPauseAudiobusses},
    {"resumeAudiobusses", SystemResumeAudiobusses},
    {"resumeBackgroundMusic", SystemResumeBackgroundMusic},
    {"resumeAllSounds", SystemResumeAllSounds},
    {"systemInfo", SystemSystemInfo},
    {"setPaused", SystemSetPaused},
    {"skipText", SystemSkipText},
    {"skipCutscene", SystemSkipCutscene},
    {"skipVideo", SystemSkipVideo},
    {"pauseVideo", SystemPauseVideo},
    {"resumeVideo", SystemResumeVideo},
    {"registerActionPartHook", SystemRegisterActionPartHook},
    {"readFile", SystemReadFile},
    {"showComment", SystemShowComment},
    {"dialogSelect", SystemDialogSelect},
    {nullptr, nullptr},
};

}  // namespace

TNameHashMap<lua_CFunction>& GetSystemFunctionDirectory() {
  static TNameHashMap<lua_CFunction> directory(1024);
  return directory;
}

int LuaNoOpFinaliser(lua_State*) { return 0; }

int TDisplayModeSource::GetModeCount() { return SDL_GetNumDisplayModes(0); }

bool TDisplayModeSource::GetMode(int index, SDL_DisplayMode& mode) { return SDL_GetDisplayMode(0, index, &mode) == 0; }

TDisplayModeSource* SetDisplayModeSource(TDisplayModeSource* source) {
  TDisplayModeSource* previous = g_displayModes == &g_sdlDisplayModes ? nullptr : g_displayModes;
  g_displayModes = source != nullptr ? source : &g_sdlDisplayModes;
  return previous;
}

std::string GetLuaTraceback() { return GetLuaTraceback(GetLuaState()); }

std::string GetLuaTraceback(lua_State* L) {
  if (L == nullptr) return std::string();
  std::string text;
  const int top = lua_gettop(L);
  if (lua_getglobal(L, "debug") == LUA_TTABLE && lua_getfield(L, -1, "traceback") == LUA_TFUNCTION &&
      lua_pcall(L, 0, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    text.assign(bytes, length);
  }
  lua_settop(L, top);
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] Registration
// ---------------------------------------------------------------------------

void RegisterSystemLuaTables(lua_State* L) {
  luaL_newmetatable(L, kSystemTypeName);
  luaL_setfuncs(L, kSystemFunctions, 0);
  lua_pop(L, 1);
  TNameHashMap<lua_CFunction>& directory = GetSystemFunctionDirectory();
  for (const luaL_Reg* entry = kSystemFunctions; entry->name != nullptr; ++entry) {
    directory.GetOrAdd(entry->name) = entry->func;
  }
  lua_newtable(L);
  luaL_setmetatable(L, kSystemTypeName);
  lua_setglobal(L, "system");
  RegisterStoreLuaTables(L);
}
