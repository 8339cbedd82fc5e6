// The one game control as the running actions and their parts reach it:
// characters, the current scene, texts, dialogs, movies, savegames by
// number, object tweens and the quit request. The object itself, its
// construction and the services' work come with the game control; until
// then no game control exists (g_gameControl is null) and every service
// here does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TCorvantineGame;
class TCursorControl;
class TGCharacter;
class TGInterface;
class TGScene;
class TSceneControl;
struct TCommandState;

// One tween of a field: x (or the value) and y, the target object and the
// field that the game control writes every frame (a point field from both
// tweens, a one-value field from the first).
struct TFieldTween {
  TTween x;
  TTween y;
  TCorObjRef target;
  int fieldId = -1;
};

class TGameControl {
 public:
  TCorvantineGame* GetGameRegistry();
  TGScene* GetCurrentScene();
  TSceneControl* GetSceneControl();
  TCursorControl* GetCursorControl();
  TCommandState* GetCommandState();
  // Every runtime character, in creation order.
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  // Null for an empty reference or a character without a runtime object.
  TGCharacter* FindCharacter(const TCorObjRef& character);
  // As FindCharacter, but the current character instead of null.
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character);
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
  // One tween per object field: a running tween of the same object and
  // field is replaced.
  void AddObjectTween(const TFieldTween& tween);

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
  std::vector<TGCharacter*> m_characters;
};

extern TGameControl* g_gameControl;
