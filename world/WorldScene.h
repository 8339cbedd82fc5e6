// The current scene and the characters of the running game: the scene
// shown, the scene changes, the runtime characters and their look-ups.
#pragma once

#include <vector>

class TCorObjRef;
class TGCharacter;
class TGScene;
class TSceneControl;

class TWorldScene {
 public:
  // Null before a scene was entered.
  virtual TGScene* GetCurrentScene() const = 0;
  // The scene changes and transitions of the game.
  virtual TSceneControl* GetSceneControl() = 0;
  // The scene painter; null until a game was initialised.
  virtual TSceneControl* GetSceneControlView() const = 0;
  virtual const std::vector<TGCharacter*>& GetCharacters() const = 0;
  // Null for an empty reference and for an object that is no runtime
  // character.
  virtual TGCharacter* FindCharacter(const TCorObjRef& character) const = 0;
  // As FindCharacter, but the current character instead of null.
  virtual TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character) const = 0;
  // The runtime character the player controls; null without one.
  virtual TGCharacter* GetCurrentCharacter() const = 0;
  // The data object of the current character (GameCurrentCharacter); empty
  // without one.
  virtual TCorObjRef GetCurrentCharacterObject() const = 0;
  // Makes the character current and shows the scene (its CharacterScene
  // when the scene reference is empty).
  virtual void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene) = 0;
  // Every walking character arrives at once.
  virtual void FinishAllWalks() = 0;

 protected:
  ~TWorldScene() = default;
};

// Null while no game is running.
TWorldScene* GetWorldScene();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldScene* InstallWorldScene(TWorldScene* scene);
// Takes the interface out when it is the one installed.
void UninstallWorldScene(const TWorldScene* scene);
