// The game control's answers to the Lua API's system services (the system
// table, delays and callback tweens, script movies, text scroll panes): the
// running actions and animations, texts, cutscenes, the full-screen movie,
// the dialog box, cursor, savegame menu, characters, controllers, store
// wrappers, tween and timer lists, fonts, object movies and the shown panes.
// The game control installs it while it lives.
#pragma once

#include <SDL.h>

#include "lua/api/SystemRuntimeHooks.h"

class TGameControl;

class TLuaSystemServices final : public TSystemRuntimeHooks {
 public:
  explicit TLuaSystemServices(TGameControl& control) : m_control(control) {}

  void SetAllActionsPaused(bool paused) override;
  void SetAllAnimationsPaused(bool paused) override;
  void SetActionPaused(const TCorObjRef& activeAction, bool paused) override;
  void SetAnimationPaused(const TCorObjRef& activeAnimation, bool paused) override;
  void SkipCurrentText() override;
  void SkipCurrentCutscene() override;
  bool IsMoviePlaying() override;
  void SkipMovie() override;
  void PauseMovie() override;
  void ResumeMovie() override;
  int32_t GetDialogScrollPosition() override;
  void SetDialogScrollPosition(int32_t position) override;
  int32_t GetDialogActiveOption() override;
  void SetDialogActiveOption(int32_t option) override;
  void SelectDialogOption() override;
  TCorObjRef GetCurrentCursor() override;
  void SwitchCursor(const TCorObjRef& cursor) override;
  int32_t GetSavegameCount() override;
  int32_t GetSelectedSavegame() override;
  void SetSelectedSavegame(int32_t index) override;
  int32_t GetSavegameScrollPosition() override;
  void SayRandomComment(const TCorObjRef& character, const TCorObjRef& command) override;
  std::vector<TControllerInfo> GetOpenControllers() override;
  TGameClientSDK* GetGameClientSDK() override;
  bool AddLuaFunctionTween(const TTween& tween, int luaRef) override;
  bool AddLuaCodeTimer(double milliseconds, const std::string& code) override;
  bool AddLuaFunctionTimer(double milliseconds, int luaRef) override;
  TFontManager* GetFontManager() override;
  TMoviePlayer* PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale, const TPoint& offset,
                                TMoviePlayFlags flags) override;
  bool ShowTextScrollPane(TextScrollPane* pane) override;
  void RemoveTextScrollPane(TextScrollPane* pane) override;

 private:
  TGameControl& m_control;
};

// The description of an open SDL game controller; an empty one (instance
// id -1) for null.
TControllerInfo DescribeGameController(SDL_GameController* controller);
