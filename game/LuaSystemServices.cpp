// The game control's system services for the Lua API.

#include "game/LuaSystemServices.h"

#include <SDL.h>

#include "game/FullScreenMovies.h"
#include "game/GameControl.h"
#include "game/TCursorControl.h"
#include "game/TGameController.h"
#include "game/TextsAndDialogs.h"
#include "game/Tweens.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TDialogBox.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGCharacter.h"
#include "scene/ObjectMovies.h"
#include "scene/TGScene.h"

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

void TLuaSystemServices::SetAllActionsPaused(bool paused) {
  for (TGAction* action : GetRunningActionList()) action->SetPaused(paused);
}

void TLuaSystemServices::SetAllAnimationsPaused(bool paused) {
  for (TGAnimation* animation : GetRunningAnimationList()) animation->SetPaused(paused);
}

void TLuaSystemServices::SetActionPaused(const TCorObjRef& activeAction, bool paused) {
  for (TGAction* action : GetRunningActionList()) {
    if (action->IsActiveObject(activeAction)) action->SetPaused(paused);
  }
}

void TLuaSystemServices::SetAnimationPaused(const TCorObjRef& activeAnimation, bool paused) {
  for (TGAnimation* animation : GetRunningAnimationList()) {
    if (animation->GetActiveCopy().Equals(activeAnimation)) animation->SetPaused(paused);
  }
}

void TLuaSystemServices::SkipCurrentText() { m_control.Texts().SkipCurrentText(); }

void TLuaSystemServices::SkipCurrentCutscene() { ::SkipCurrentCutscene(); }

bool TLuaSystemServices::IsMoviePlaying() { return m_control.FullScreenMovie().IsMoviePlaying(); }

void TLuaSystemServices::SkipMovie() {
  m_control.FullScreenMovie().StopFullScreenMovie();
}

void TLuaSystemServices::PauseMovie() {
  m_control.FullScreenMovie().PauseMovie();
}

void TLuaSystemServices::ResumeMovie() {
  m_control.FullScreenMovie().ResumeMovie();
}

int32_t TLuaSystemServices::GetDialogScrollPosition() { return m_control.Texts().GetDialogBox().GetScrollPosition(); }

void TLuaSystemServices::SetDialogScrollPosition(int32_t position) {
  m_control.Texts().GetDialogBox().SetScrollPosition(position);
}

int32_t TLuaSystemServices::GetDialogActiveOption() { return m_control.Texts().GetDialogBox().GetActiveOption(); }

void TLuaSystemServices::SetDialogActiveOption(int32_t option) { m_control.Texts().GetDialogBox().SetActiveOption(option); }

void TLuaSystemServices::SelectDialogOption() {
  TDialogBox& box = m_control.Texts().GetDialogBox();
  box.SetActiveOption(box.GetActiveOption());
  box.SelectPart();
}

TCorObjRef TLuaSystemServices::GetCurrentCursor() {
  TCursorControl* cursor = m_control.GetCursorControl();
  return cursor != nullptr ? cursor->GetCurrentCursorRef() : TCorObjRef();
}

void TLuaSystemServices::SwitchCursor(const TCorObjRef& cursor) {
  if (TCursorControl* control = m_control.GetCursorControl()) control->SwitchCursor(cursor);
}

int32_t TLuaSystemServices::GetSavegameCount() {
  TGScene* scene = m_control.GetCurrentScene();
  return scene != nullptr ? (int32_t)scene->GetSavegames().size() : 0;
}

int32_t TLuaSystemServices::GetSelectedSavegame() {
  TGScene* scene = m_control.GetCurrentScene();
  return scene != nullptr ? scene->GetSelectedSavegameIndex() : -1;
}

void TLuaSystemServices::SetSelectedSavegame(int32_t index) {
  if (TGScene* scene = m_control.GetCurrentScene()) scene->SetSelectedSavegame(index);
}

int32_t TLuaSystemServices::GetSavegameScrollPosition() {
  TGScene* scene = m_control.GetCurrentScene();
  return scene != nullptr ? scene->GetFirstVisibleSavegame() : 0;
}

void TLuaSystemServices::SayRandomComment(const TCorObjRef& character, const TCorObjRef& command) {
  if (TGCharacter* speaker = m_control.FindCharacterOrCurrent(character)) speaker->SayRandomComment(command);
}

std::vector<TControllerInfo> TLuaSystemServices::GetOpenControllers() {
  std::vector<TControllerInfo> controllers;
  if (TGameController* control = m_control.GetGameController()) {
    for (SDL_GameController* controller : control->GetOpenControllers()) {
      if (controller != nullptr) controllers.push_back(DescribeGameController(controller));
    }
  }
  return controllers;
}

TGameClientSDK* TLuaSystemServices::GetGameClientSDK() { return m_control.GetGameClientSDK(); }

bool TLuaSystemServices::AddLuaFunctionTween(const TTween& tween, int luaRef) {
  m_control.Tweens().AddLuaFunctionTween(tween, luaRef);
  return true;
}

bool TLuaSystemServices::AddLuaCodeTimer(double milliseconds, const std::string& code) {
  m_control.Tweens().AddLuaCodeTimer(milliseconds, code);
  return true;
}

bool TLuaSystemServices::AddLuaFunctionTimer(double milliseconds, int luaRef) {
  m_control.Tweens().AddLuaFunctionTimer(milliseconds, luaRef);
  return true;
}

TFontManager* TLuaSystemServices::GetFontManager() { return m_control.GetFontManager(); }

TMoviePlayer* TLuaSystemServices::PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale,
                                                  const TPoint& offset, TMoviePlayFlags flags) {
  ::PlayObjectMovie(object, path, scale, offset, flags);
  return ObjectMovieNative(object);
}
