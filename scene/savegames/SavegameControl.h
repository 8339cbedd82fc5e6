// The running game's savegames: which savegame a number means (bookmark
// files for numbers, the menu scene's selected slot for -1), loading one
// over the game (replacing the game first when another game file of the
// folder wrote it), rebuilding the runtime state from the loaded data,
// writing one (the script globals' rows emptied again after both), and
// asking whether one exists. The game control owns it, hands it the world
// it works on and installs it as the world's savegames.
#pragma once

#include "world/WorldSavegames.h"

class TCharacterSwitch;
class TMSavegame;
class TSceneScroll;
class TScriptHandlerLists;
class TTextControl;
class TWorldCommands;
class TWorldInterfaces;
class TWorldPointer;
class TWorldRegistry;
class TWorldScene;
class TWorldState;

class TSavegameControl final : public TWorldSavegames {
 public:
  struct TWorld {
    TWorldRegistry& registry;
    TWorldScene& scene;
    TWorldCommands& commands;
    TWorldInterfaces& interfaces;
    TWorldState& state;
    TWorldPointer& pointer;
    TCharacterSwitch& characters;
    TSceneScroll& scroll;
    TTextControl& texts;
    TScriptHandlerLists& handlerLists;
  };

  explicit TSavegameControl(const TWorld& world) : m_world(world) {}
  TSavegameControl(const TSavegameControl&) = delete;
  TSavegameControl& operator=(const TSavegameControl&) = delete;

  // Nothing happens (false) without a game registry. The load sends the
  // engine event "LoadingSavegameSuccess" or "LoadingSavegameFailed" with
  // the savegame's path.
  bool LoadSavegame(TMSavegame& savegame) override;
  void SaveSavegame(TMSavegame& savegame) override;
  bool LoadSavegameNumber(int n) override;
  void SaveSavegameNumber(int n) override;
  void DeleteSavegameSlot(int n) override;
  bool SavegameExists(int n) override;

  // While a savegame is read over the game and the runtime rebuilt from it
  // (LoadSavegameNumber, until RestoreAfterLoad has taken the handlers).
  bool IsRestoring() const { return m_restoring; }
  // The runtime rebuilt from loaded savegame data: texts cleared, the
  // current character, dialog, running actions and animations, every
  // character's place and state, the interfaces, saved object, shown
  // interfaces and handlers taken from it, its scene entered again at its
  // scroll position (the saved object taken again once it is entered).
  void RestoreAfterLoad();
  // Writes what runs into the game data before a savegame is written: the
  // savegame's name, scene and scroll, the dialog, the texts' times, the
  // running actions and animations, the characters' positions, the
  // handler lists and the Lua save functions' values.
  void StoreRuntimeState();

 private:
  TWorld m_world;
  bool m_restoring = false;
};
