// What the system table, the script callbacks, the script movies and the
// text scroll panes reach of the game above the Lua host: running actions
// and animations, texts, cutscenes and the full-screen movie, the dialog
// box, the cursor, the savegame menu, the characters, the game controllers,
// the store wrappers, the game control's tween and timer lists, its font
// manager, the movies of scene objects and its list of shown panes. The game
// control installs its implementation (game/LuaSystemServices.cpp) while it
// exists; until then nothing runs, nothing is shown and every operation does
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TFontManager;
class TGameClientSDK;
class TMoviePlayer;
enum class TMoviePlayFlags : uint8_t;  // sound/movie/TMoviePlayer.h
class TextScrollPane;

// An open game controller as the system table describes it.
struct TControllerInfo {
  int32_t instanceId = -1;     // its joystick's instance id
  std::string guid;            // 32 hexadecimal digits
  std::string joystickName;    // "" when SDL gives none
  std::string controllerName;  // "" when SDL gives none
};

class TSystemRuntimeHooks {
 public:
  virtual ~TSystemRuntimeHooks() = default;

  // ---- running actions and animations ---------------------------------------
  // Every running action (animation) gets the paused flag; those started
  // later are not paused.
  virtual void SetAllActionsPaused(bool paused);
  virtual void SetAllAnimationsPaused(bool paused);
  // The running actions whose active copy is the ActiveActions row.
  virtual void SetActionPaused(const TCorObjRef& activeAction, bool paused);
  // The running animations whose data object equals the ActiveAnimations row.
  virtual void SetAnimationPaused(const TCorObjRef& activeAnimation, bool paused);

  // ---- texts, cutscenes and the full-screen movie ----------------------------
  virtual void SkipCurrentText();
  virtual void SkipCurrentCutscene();
  virtual bool IsMoviePlaying();
  // Close, pause or resume the full-screen movie while one plays.
  virtual void SkipMovie();
  virtual void PauseMovie();
  virtual void ResumeMovie();

  // ---- the dialog choice box --------------------------------------------------
  virtual int32_t GetDialogScrollPosition();
  virtual void SetDialogScrollPosition(int32_t position);
  // -1 for none.
  virtual int32_t GetDialogActiveOption();
  virtual void SetDialogActiveOption(int32_t option);
  // Makes the active choice active again and runs it.
  virtual void SelectDialogOption();

  // ---- cursor, savegame menu, characters ------------------------------------
  // The data object of the current cursor entry; empty without one.
  virtual TCorObjRef GetCurrentCursor();
  virtual void SwitchCursor(const TCorObjRef& cursor);
  // The current scene's savegame count, its selected index (stored
  // unchecked; -1 for none) and its scroll position; 0 (-1) without a
  // scene.
  virtual int32_t GetSavegameCount();
  virtual int32_t GetSelectedSavegame();
  virtual void SetSelectedSavegame(int32_t index);
  virtual int32_t GetSavegameScrollPosition();
  // The character of the row (the current one for an empty row or a row
  // that is no character) says a random comment for the command.
  virtual void SayRandomComment(const TCorObjRef& character, const TCorObjRef& command);

  // ---- controllers and stores -------------------------------------------------
  // The open game controllers in their opening order.
  virtual std::vector<TControllerInfo> GetOpenControllers();
  // The store wrappers; null without a game control.
  virtual TGameClientSDK* GetGameClientSDK();

  // ---- tweens and timers --------------------------------------------------------
  // The game control's lists take over the registry reference; false when
  // there is no game control (the caller keeps the reference).
  virtual bool AddLuaFunctionTween(const TTween& tween, int luaRef);
  virtual bool AddLuaCodeTimer(double milliseconds, const std::string& code);
  virtual bool AddLuaFunctionTimer(double milliseconds, int luaRef);

  // ---- movies and fonts -----------------------------------------------------------
  virtual TFontManager* GetFontManager();
  // Plays the movie on the entity of the scene object (any movie it had is
  // closed); the entity's player, null when the object has no entity or no
  // movie started.
  virtual TMoviePlayer* PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale,
                                        const TPoint& offset, TMoviePlayFlags flags);

  // ---- text scroll panes ------------------------------------------------------------
  // Appends the pane to the shown panes and binds it to the entities of the
  // interface elements that show its button; false (nothing changes) when
  // it is listed already.
  virtual bool ShowTextScrollPane(TextScrollPane* pane);
  // Takes the pane out of the list (the others keep their order) and off
  // every entity whose pane component is this pane.
  virtual void RemoveTextScrollPane(TextScrollPane* pane);
};

// Installs the hooks (not owned), null the do-nothing ones; returns the
// previous hooks (null for the do-nothing ones).
TSystemRuntimeHooks* InstallSystemRuntimeHooks(TSystemRuntimeHooks* hooks);
TSystemRuntimeHooks& GetSystemRuntimeHooks();
