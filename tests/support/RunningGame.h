// A running game for the tests of scenes, runtime objects, commands, the
// script bindings and the developer tools: the game control, made and
// deleted out of line, with the parts of it those tests set up or look at.
// The code under test reaches the same game through the world interfaces
// and the services' accessors; a test including this header does not
// rebuild when the game control's header changes.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"

class EComponent;
class TCorObjRef;
class TCorvantineGame;
class TCursorControl;
class TFontManager;
class TFullScreenMovie;
class TGameClientSDK;
class TGameControl;
class TGameController;
class TGCharacter;
class TGScene;
class TInputRouter;
class TSceneActionAreas;
class TSceneControl;
class TSceneScroll;
class TScriptHandlerLists;
class TSoundInterface;
class TTextControl;
class TTweenScheduler;
class TextScrollPane;
struct TCommandState;

class TRunningGame {
 public:
  TRunningGame();
  ~TRunningGame();
  TRunningGame(const TRunningGame&) = delete;
  TRunningGame& operator=(const TRunningGame&) = delete;

  // ---- set-up ----------------------------------------------------------------
  // Works on the test's registry instead of its own (not owned).
  void SetGameRegistry(TCorvantineGame* registry);
  // A runtime character, owned by the game from then on.
  void AddCharacter(TGCharacter* character);
  // The characters of the registry's Characters rows; false without any.
  bool BuildCharacters();
  void SetMoviesEnabled(bool enabled);
  void SetGamePath(const WString& path);
  // A sound manager the game deletes with itself.
  void AdoptSoundManager(TSoundInterface* manager);
  void FinishAllWalks();
  // One frame painted, shown or into the current target.
  void Paint(bool present);
  // The cursor's game position, as the last mouse kind would leave it.
  void SetCursorPosition(const TPoint& position);

  // ---- what it holds ---------------------------------------------------------
  TCorvantineGame* GetGameRegistry() const;
  TGScene* GetCurrentScene() const;
  TSceneControl* GetSceneControl();
  const std::vector<TGCharacter*>& GetCharacters() const;
  TGCharacter* FindCharacter(const TCorObjRef& character) const;
  TCommandState* GetCommandState();
  TCursorControl* GetCursorControl() const;
  TFontManager* GetFontManager() const;
  TGameController* GetGameController() const;
  TGameClientSDK* GetGameClientSDK() const;
  EComponent* GetObjectUnderSetup() const;
  std::vector<TextScrollPane*>& GetTextScrollPanes();
  TTextControl& Texts();
  TTweenScheduler& Tweens();
  TInputRouter& Input();
  TScriptHandlerLists& HandlerLists();
  TSceneScroll& Scroll();
  TFullScreenMovie& FullScreenMovie();
  TSceneActionAreas& ActionAreas();

 private:
  std::unique_ptr<TGameControl> m_control;
};
