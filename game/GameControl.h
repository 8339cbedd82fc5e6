// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. So far it holds the object-field and Lua-global
// tweens that scripts and action parts start, and advances them frame by
// frame, the one dialog choice box with the opening and closing of dialogs,
// the command state, the movie switch, and what runtime objects read of the
// game (its registry, size and current character). The other services that
// the running actions and runtime objects call (characters, the current
// scene, texts, movies, savegames by number, arranging interfaces, the
// hover, the quit request) come with the game load and the input services;
// until then they find nothing and do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "game/Tweens.h"
#include "scene/CommandState.h"

class EComponent;
class TCorvantineGame;
class TDialogBox;
class TCursorControl;
class TGCharacter;
class TGInterface;
class TGScene;
class TSceneControl;

class TGameControl {
 public:
  // The new object becomes g_gameControl and installs the text runtime's
  // language lookups; its end clears both.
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
  // The game registry (the game load sets it; null before); its Texts table
  // describes its rows in the current language from then on.
  void SetGameRegistry(TCorvantineGame* registry);
  TCorvantineGame* GetGameRegistry() { return m_registry; }
  const TCorvantineGame* GetGameRegistry() const { return m_registry; }
  // The data object of the current character (GameCurrentCharacter); empty
  // without one.
  TCorObjRef GetCurrentCharacterObject() const;
  // The game's width and height (GameWindowResolution); 0 x 0 without a game.
  TPoint GetGameSize() const;
  TCommandState* GetCommandState() { return &m_commandState; }

  // ---- services of the running actions --------------------------------
  TGScene* GetCurrentScene();
  TSceneControl* GetSceneControl();
  TCursorControl* GetCursorControl();
  // Every runtime character, in creation order.
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  // Takes the runtime character (appended); the game control deletes its
  // characters when it ends, or with DeleteCharacters.
  void AddCharacter(TGCharacter* character);
  void DeleteCharacters();
  // Null for an empty reference or a character without a runtime object.
  TGCharacter* FindCharacter(const TCorObjRef& character);
  // As FindCharacter, but the current character instead of null.
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character);
  // The runtime character of GameCurrentCharacter; null for none.
  TGCharacter* GetCurrentCharacter();
  // True while a savegame is loaded and while the game control ends.
  bool IsRestoring() const { return m_restoring; }
  void SetRestoring(bool restoring) { m_restoring = restoring; }
  // The runtime interfaces of the game (built with the game load).
  const std::vector<TGInterface*>& GetInterfaceObjects() const { return m_interfaceObjects; }
  // Tells the script handlers of action-area events ("ENTER" or "LEAVE",
  // the area, the character); waits for the event-handler registry.
  void ActionAreaEvent(bool entered, const TCorObjRef& area, const TCorObjRef& character);
  // Scrolls the scene after the character when it is the scroll character;
  // waits for the scrolling of the input services.
  void ScrollToCharacter(const TCorObjRef& character);
  // Shows the current character's interfaces instead of the shown ones;
  // waits for the interface services.
  void ShowCharacterInterfaces();
  TGCharacter* ResolveCharacterOrCurrent(const TCorObjRef& character) { return FindCharacterOrCurrent(character); }
  // The entity of the runtime object of a data object; kNoEntity for none.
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
  // Stops and deletes the running text of that text row.
  void RemoveText(const TCorObjRef& text);
  // Deletes the first background text of the owner.
  void DeleteObjectText(const TCorObjRef& owner);
  void SkipCurrentText();
  TDialogBox& GetDialogBox() { return *m_dialogBox; }
  // When no dialog is shown: GameDialog := the dialog (told), and the box is
  // built for it.
  void StartDialog(const TCorObjRef& dialog);
  // When a dialog is shown: the box closes and GameDialog is cleared (told).
  void EndDialog();

  // Makes the character current and shows the scene (its CharacterScene
  // when the scene reference is empty).
  void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene);
  // Every walking character arrives at once; the scroll jumps to
  // GameScrollToPoint.
  void FinishAllWalks();
  void ScrollToPointNow();
  void ResetCommandState();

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

  // ---- interfaces, hover, components --------------------------------------
  // Positions the shown interfaces and gives interfaces with item slots the
  // current character's items.
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed);
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  bool RefreshHover();
  // The runtime object whose components are being set up: looking up the
  // entity of its data object finds it before its owner lists it.
  void SetObjectUnderSetup(EComponent* object) { m_objectUnderSetup = object; }
  EComponent* GetObjectUnderSetup() const { return m_objectUnderSetup; }

  // Button and scene-object movies start only while it is on (on after
  // construction; the "nv" switch turns it off).
  void SetMoviePlayback(bool on) { m_moviePlayback = on; }
  bool IsMoviePlaybackOn() const { return m_moviePlayback; }

 private:
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);

  std::vector<TLuaGlobalTween> m_luaGlobalTweens;
  std::vector<TFieldTween> m_objectTweens;
  std::vector<TGCharacter*> m_characters;  // owned
  std::vector<TGInterface*> m_interfaceObjects;
  TCorvantineGame* m_registry = nullptr;
  std::unique_ptr<TDialogBox> m_dialogBox;
  TCommandState m_commandState;
  EComponent* m_objectUnderSetup = nullptr;
  bool m_moviePlayback = true;
  bool m_restoring = false;
};

extern TGameControl* g_gameControl;
