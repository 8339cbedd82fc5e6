// The current character of the running game and the switch to another:
// the new one becomes current with the game's links, the used item and
// hover go, its interfaces are shown and its command applied, and its
// scene is shown (with a fade when asked) or the interfaces arranged on the
// scene already shown. The game control owns it and hands it the world it
// works on.
#pragma once

class TCorObjRef;
class TGCharacter;
class TSceneScroll;
class TWorldCommands;
class TWorldInterfaces;
class TWorldPointer;
class TWorldRegistry;
class TWorldScene;

class TCharacterSwitch {
 public:
  struct TWorld {
    TWorldRegistry& registry;
    TWorldScene& scene;
    TWorldCommands& commands;
    TWorldInterfaces& interfaces;
    TWorldPointer& pointer;
    TSceneScroll& scroll;
  };

  explicit TCharacterSwitch(const TWorld& world) : m_world(world) {}
  TCharacterSwitch(const TCharacterSwitch&) = delete;
  TCharacterSwitch& operator=(const TCharacterSwitch&) = delete;

  // Null before a game made one current.
  TGCharacter* GetCurrent() const { return m_current; }
  // Sets the current character without the switch's steps: a game's first
  // character, the one a savegame names, none while the runtime is cleared.
  void SetCurrent(TGCharacter* character) { m_current = character; }

  // Makes the character current (an empty or unknown one keeps the current
  // one) and shows the scene: its CharacterScene when the scene reference is
  // empty; a scene other than the one shown is changed to, with a fade when
  // asked. Nothing without a game registry.
  void Switch(const TCorObjRef& character, bool fade, const TCorObjRef& scene);
  // The first interface of the current character with an active command
  // decides: the same command as the character's becomes the game's, another
  // becomes the character's.
  void ApplyCharacterCommand();

 private:
  TWorld m_world;
  TGCharacter* m_current = nullptr;
};
