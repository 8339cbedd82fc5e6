// The game control's system services for the Lua API.

#include "game/LuaSystemServices.h"

#include <SDL.h>

#include <algorithm>

#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "game/TCursorControl.h"
#include "game/TGameController.h"
#include "lua/api/TextScrollPane.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TDialogBox.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGCharacter.h"
#include "runtime/TGInterface.h"
#include "scene/ObjectMovies.h"
#include "scene/TGScene.h"

TControllerInfo DescribeGameController(SDL_GameController* controller) {
  TControllerInfo info;
  SDL_Joystick* joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
  // Covers both a null controller and one without a joystick; either way the caller gets the
  // untouched default description.
  if (joystick == nullptr) return info;
  info.instanceId = SDL_JoystickInstanceID(joystick);
  // SDL writes the GUID as 32 hexadecimal digits, and the last byte holds the terminator.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  info.guid = guid;
  const char* joystickName = SDL_JoystickName(joystick);
  const char* controllerName = SDL_GameControllerName(controller);
  // SDL may return null for either name, and a std::string must not be assigned from null.
  info.joystickName = joystickName != nullptr ? joystickName : "";
  info.controllerName = controllerName != nullptr ? controllerName : "";
  return info;
}

// Reaches the actions that are in the running list now; one added later is not touched by this
// call.
void TLuaSystemServices::SetAllActionsPaused(bool paused) {
  for (TGAction* action : GetRunningActionList()) action->SetPaused(paused);
}

void TLuaSystemServices::SetAllAnimationsPaused(bool paused) {
  for (TGAnimation* animation : GetRunningAnimationList()) animation->SetPaused(paused);
}

// Goes through the whole list without stopping at a match, and does nothing when no running action
// belongs to the object.
void TLuaSystemServices::SetActionPaused(const TCorObjRef& activeAction, bool paused) {
  for (TGAction* action : GetRunningActionList()) {
    if (action->IsActiveObject(activeAction)) action->SetPaused(paused);
  }
}

void TLuaSystemServices::SetAnimationPaused(const TCorObjRef& activeAnimation, bool paused) {
  for (TGAnimation* animation : GetRunningAnimationList()) {
    // The comparison is with the animation's active copy, so the caller has to pass that object.
    if (animation->GetActiveCopy().Equals(activeAnimation)) animation->SetPaused(paused);
  }
}

void TLuaSystemServices::SkipCurrentText() { m_control.SkipCurrentText(); }

// The leading :: picks the free function. Without it the method would call itself without end.
void TLuaSystemServices::SkipCurrentCutscene() { ::SkipCurrentCutscene(); }

bool TLuaSystemServices::IsMoviePlaying() { return m_control.IsMoviePlaying(); }

// The movie player is used only after IsMoviePlaying says there is a movie, so the call does
// nothing otherwise. Pause and resume below keep the same rule.
void TLuaSystemServices::SkipMovie() {
  if (m_control.IsMoviePlaying()) m_control.GetMoviePlayer()->Close();
}

void TLuaSystemServices::PauseMovie() {
  if (m_control.IsMoviePlaying()) m_control.GetMoviePlayer()->Pause();
}

void TLuaSystemServices::ResumeMovie() {
  if (m_control.IsMoviePlaying()) m_control.GetMoviePlayer()->Resume();
}

int32_t TLuaSystemServices::GetDialogScrollPosition() { return m_control.GetDialogBox().GetScrollPosition(); }

void TLuaSystemServices::SetDialogScrollPosition(int32_t position) {
  m_control.GetDialogBox().SetScrollPosition(position);
}

int32_t TLuaSystemServices::GetDialogActiveOption() { return m_control.GetDialogBox().GetActiveOption(); }

void TLuaSystemServices::SetDialogActiveOption(int32_t option) { m_control.GetDialogBox().SetActiveOption(option); }

void TLuaSystemServices::SelectDialogOption() {
  TDialogBox& box = m_control.GetDialogBox();
  // SelectPart takes no argument and works from the box's own state, so the active option is set
  // first. A left click on a shown dialog box ends in the same SelectPart call.
  box.SetActiveOption(box.GetActiveOption());
  box.SelectPart();
}

TCorObjRef TLuaSystemServices::GetCurrentCursor() {
  TCursorControl* cursor = m_control.GetCursorControl();
  // Without a cursor control the answer is an empty reference, and SwitchCursor is then ignored.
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
  // -1 stands for no scene, since 0 would be the first savegame's index. The count and the scroll
  // position give 0 instead.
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
      // Null entries are left out, so the result can be shorter than the control's list and its
      // indices need not match.
      if (controller != nullptr) controllers.push_back(DescribeGameController(controller));
    }
  }
  return controllers;
}

TGameClientSDK* TLuaSystemServices::GetGameClientSDK() { return m_control.GetGameClientSDK(); }

// The result is true in every case, here and in the two timer methods below; it carries no news of
// a failure.
bool TLuaSystemServices::AddLuaFunctionTween(const TTween& tween, int luaRef) {
  m_control.AddLuaFunctionTween(tween, luaRef);
  return true;
}

bool TLuaSystemServices::AddLuaCodeTimer(double milliseconds, const std::string& code) {
  m_control.AddLuaCodeTimer(milliseconds, code);
  return true;
}

bool TLuaSystemServices::AddLuaFunctionTimer(double milliseconds, int luaRef) {
  m_control.AddLuaFunctionTimer(milliseconds, luaRef);
  return true;
}

TFontManager* TLuaSystemServices::GetFontManager() { return m_control.GetFontManager(); }

TMoviePlayer* TLuaSystemServices::PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale,
                                                  const TPoint& offset, TMoviePlayFlags flags) {
  ::PlayObjectMovie(object, path, scale, offset, flags);
  // The player is looked up after the movie has been started, because the free function's result
  // is not used here.
  return ObjectMovieNative(object);
}

// Puts the pane in the shown list and, when it has an owner, on the entities of the owner's
// buttons. Both keep the bare pointer, so RemoveTextScrollPane has to run before the pane is
// destroyed. A pane already listed gives false and changes nothing.
bool TLuaSystemServices::ShowTextScrollPane(TextScrollPane* pane) {
  std::vector<TextScrollPane*>& panes = m_control.GetTextScrollPanes();
  if (std::find(panes.begin(), panes.end(), pane) != panes.end()) return false;
  panes.push_back(pane);
  // A pane without an owner is only listed and gets no entity.
  if (pane->GetOwner().IsEmpty()) return true;
  TEntityRegistry& registry = GetEntityRegistry();
  // The search does not stop at the first hit: each interface that has a button for the owner gets
  // the pane on that button's entity.
  for (TGInterface* interface : m_control.GetInterfaceObjects()) {
    const uint32_t entity = interface->GetButtonEntity(pane->GetOwner());
    if (entity == kNoEntity) continue;
    registry.Emplace<TextScrollPane*>(entity, pane);
    // The tag is added only where it is absent, as the button may already be drawn.
    if (!registry.Has<ERenderable>(entity)) registry.AddTag<ERenderable>(entity);
  }
  return true;
}

void TLuaSystemServices::RemoveTextScrollPane(TextScrollPane* pane) {
  std::vector<TextScrollPane*>& panes = m_control.GetTextScrollPanes();
  // A pane that was not listed leaves the list as it is, and the entities are still searched.
  panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
  // Every entity that draws this pane lets it go, wherever its button is now.
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<TextScrollPane*>* storage = registry.FindStorage<TextScrollPane*>();
  // No storage means that no entity ever held a pane, so there is nothing to detach.
  if (storage == nullptr) return;
  // Remove changes the storage, so the loop walks a copy of the entity list.
  const std::vector<uint32_t> entities = storage->Entities();
  for (uint32_t entity : entities) {
    TextScrollPane** component = registry.TryGet<TextScrollPane*>(entity);
    // The pointers are compared so that entities drawing another pane keep theirs.
    if (component != nullptr && *component == pane) registry.Remove<TextScrollPane*>(entity);
  }
}
