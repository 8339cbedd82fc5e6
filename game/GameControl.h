// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. So far it holds the object-field and Lua-global
// tweens that scripts and action parts start, and advances them frame by
// frame; the game registry, the embedded scene control, cursor control and
// command state; the runtime characters it is given; the movie switch and
// the position of the last mouse event; and it finds the entity of a data
// object among the current scene, its objects and the characters. The other
// services that the running actions and the scene call (texts, dialogs,
// movies, savegames by number, interfaces, scrolling, the hover, the quit
// request) come with the game load and the input services; until then they
// find nothing and do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "game/TCursorControl.h"
#include "game/TSceneControl.h"
#include "game/Tweens.h"
#include "scene/CommandState.h"

class TCorvantineGame;
class TFontManager;
class TGCharacter;
class TGInterface;
class TGScene;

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
  TCorvantineGame* GetGameRegistry() { return m_registry; }
  // The game's width and height (GameWindowResolution); 0 x 0 without a game.
  TPoint GetGameSize() const;
  // The position of the last mouse event dispatched, in game coordinates.
  const TPoint& GetCursorPosition() const { return m_cursorPosition; }
  void SetCursorPosition(const TPoint& position) { m_cursorPosition = position; }
  // Button and scene-object movies start only while it is on (on after
  // construction; the "nv" switch turns it off).
  void SetMoviesEnabled(bool enabled) { m_moviesEnabled = enabled; }
  bool AreMoviesEnabled() const { return m_moviesEnabled; }
  // Null until the fonts exist.
  TFontManager* GetFontManager() const { return nullptr; }

  // ---- services of the running actions --------------------------------
  // The runtime scene of the scene control; null for none.
  TGScene* GetCurrentScene() { return m_sceneControl.GetCurrentScene(); }
  TSceneControl* GetSceneControl() { return &m_sceneControl; }
  TCursorControl* GetCursorControl() { return &m_cursorControl; }
  TCommandState* GetCommandState() { return &m_commandState; }
  // Every runtime character, in creation order.
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  // Appends a runtime character (the game load makes them; not owned here).
  void AddCharacter(TGCharacter* character) { m_characters.push_back(character); }
  void RemoveCharacter(TGCharacter* character);
  // Null for an empty reference or a character without a runtime object.
  TGCharacter* FindCharacter(const TCorObjRef& character);
  // As FindCharacter, but the current character instead of null.
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character);
  TGCharacter* ResolveCharacterOrCurrent(const TCorObjRef& character) { return FindCharacterOrCurrent(character); }
  // The runtime character of GameCurrentCharacter, null for none.
  TGCharacter* GetCurrentCharacter();
  // The entity of the runtime object of a data object: the current scene,
  // one of its scene objects, a runtime character, and last the object
  // under construction (its components are being set up); kNoEntity for
  // none. Interfaces, their buttons and the cursor join with them.
  uint32_t FindEntityId(const TCorObjRef& object);
  // A copy of the shown interfaces, in showing order.
  std::vector<TGInterface*> GetShownInterfaces();

  bool IsCharacterSpeaking(const TCorObjRef& character);
  // False while a modal text is shown or a dialog is open.
  bool IsFreeOfTextAndDialog();
  // The modal text is that text and is active.
  bool IsModalTextOf(const TCorObjRef& text);
  bool IsMoviePlaying();

  // value: the text alignment.
  void ShowCharacterText(const TCorObjRef& text, TGCharacter* character, int value, const TCorObjRef& font,
                         const TPoint& position);
  void AddCharacterText(const TCorObjRef& text, TGCharacter* character, int value, const TCorObjRef& font,
                        const TPoint& position);
  // Replaces the owner's earlier background text.
  void AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int value, const TCorObjRef& font,
                         const TPoint& position, bool sceneRelative);
  // Gives the first running text whose owner is an object of the current
  // scene to that object's entity.
  void AttachObjectTexts();
  // Stops and deletes the running text of that text row.
  void RemoveText(const TCorObjRef& text);
  // Deletes the first background text of the owner.
  void DeleteObjectText(const TCorObjRef& owner);
  void SkipCurrentText();
  void StartDialog(const TCorObjRef& dialog);
  void EndDialog();

  // Makes the character current and shows the scene (its CharacterScene
  // when the scene reference is empty).
  void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene);
  // Every walking character arrives at once; the scroll jumps to
  // GameScrollToPoint.
  void FinishAllWalks();
  void ScrollToPointNow();
  void ResetCommandState();
  // Scrolls the current scene to the current character when it stands on it.
  void ScrollToCurrentCharacter();
  // Positions the shown interfaces.
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed);
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  bool RefreshHover();

  // soundMode: 0 and 1 pause all sounds (1 resumes them after the movie),
  // 2 leaves them, 3 stops them. True when the movie opened.
  bool PlayMovie(const WString& path, int soundMode);
  void RequestQuit();

  // n >= 0: a bookmark number; -1 the selected slot of the menu scene;
  // SavegameExists also takes -2 (the slot under the cursor) and -3 (any).
  bool LoadSavegameNumber(int n);
  void SaveSavegameNumber(int n);
  void DeleteSavegameSlot(int n);
  bool SavegameExists(int n);

 private:
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);

  std::vector<TLuaGlobalTween> m_luaGlobalTweens;
  std::vector<TFieldTween> m_objectTweens;
  std::vector<TGCharacter*> m_characters;  // not owned
  TCorvantineGame* m_registry = nullptr;
  TSceneControl m_sceneControl;
  TCursorControl m_cursorControl;
  TCommandState m_commandState;
  TPoint m_cursorPosition;
  bool m_moviesEnabled = true;
};

extern TGameControl* g_gameControl;
