// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. So far it holds the object-field and Lua-global
// tweens that scripts start, and advances them frame by frame, the one
// dialog choice box with the opening and closing of dialogs, the command
// state, the movie switch, and what runtime objects read of the game (its
// registry, size and current character). Arranging interfaces, the hover,
// background texts and the cursor come with the rest of the game control
// and the game load; until then they do nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Tween.h"
#include "data/TCorObjRef.h"
#include "game/Tweens.h"
#include "scene/CommandState.h"

class EComponent;
class TCorvantineGame;
class TDialogBox;
class TGInterface;

class TGameControl {
 public:
  // The new object becomes g_gameControl; its end clears it.
  TGameControl();
  ~TGameControl();
  TGameControl(const TGameControl&) = delete;
  TGameControl& operator=(const TGameControl&) = delete;

  // Ignored for an empty target; a running tween of the same object and
  // field is removed first (one tween per object field).
  void AddObjectTween(const TFieldTween& tween);
  // A running tween of the same name (exact bytes) is removed first.
  void AddLuaGlobalTween(const TTween& tween, const std::string& name);

  // One frame of the tweens, dt in milliseconds: the object tweens, then the
  // Lua-global tweens. Finished tweens and tweens whose object is gone or
  // whose field is no int, float or point field are dropped.
  void UpdateTweens(float dt);

  const std::vector<TFieldTween>& GetObjectTweens() const { return m_objectTweens; }
  const std::vector<TLuaGlobalTween>& GetLuaGlobalTweens() const { return m_luaGlobalTweens; }

  // ---- the game ------------------------------------------------------------
  // The game registry (the game load sets it; null before).
  void SetGameRegistry(TCorvantineGame* registry) { m_registry = registry; }
  TCorvantineGame* GetGameRegistry() const { return m_registry; }
  // The data object of the current character (GameCurrentCharacter); empty
  // without one.
  TCorObjRef GetCurrentCharacterObject() const;
  // The game's width and height (GameWindowResolution); 0 x 0 without a game.
  TPoint GetGameSize() const;

  // ---- dialogs ---------------------------------------------------------------
  TDialogBox& GetDialogBox() { return *m_dialogBox; }
  // When no dialog is shown: GameDialog := the dialog (told), and the box is
  // built for it.
  void StartDialog(const TCorObjRef& dialog);
  // When a dialog is shown: the box closes and GameDialog is cleared (told).
  void EndDialog();

  // ---- interfaces, hover, texts --------------------------------------------
  // Positions the shown interfaces and gives interfaces with item slots the
  // current character's items.
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed);
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  bool RefreshHover();
  // Replaces the owner's earlier background text by a new one.
  void AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int alignment, const TCorObjRef& font,
                         const TPoint& offset, bool sceneRelative);
  // The runtime object whose components are being set up: looking up the
  // entity of its data object finds it before its owner lists it.
  void SetObjectUnderSetup(EComponent* object) { m_objectUnderSetup = object; }
  EComponent* GetObjectUnderSetup() const { return m_objectUnderSetup; }

  TCommandState* GetCommandState() { return &m_commandState; }

  // Button and scene-object movies start only while it is on (on after
  // construction; the "nv" switch turns it off).
  void SetMoviePlayback(bool on) { m_moviePlayback = on; }
  bool IsMoviePlaybackOn() const { return m_moviePlayback; }

 private:
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);

  std::vector<TLuaGlobalTween> m_luaGlobalTweens;
  std::vector<TFieldTween> m_objectTweens;
  TCorvantineGame* m_registry = nullptr;
  std::unique_ptr<TDialogBox> m_dialogBox;
  TCommandState m_commandState;
  EComponent* m_objectUnderSetup = nullptr;
  bool m_moviePlayback = true;
};

extern TGameControl* g_gameControl;
