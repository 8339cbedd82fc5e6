// Test helper: a small game built in memory through the game registry (its
// creation hooks give every new object its defaults) and written by the
// project's own writers, as "CBIN", as XML, or inside a composed container
// (a "COR5" with its hashed table, the data as the entry "game.ceb"; a
// "COR3", assembled byte by byte, with the data as its last entry).
//
// The game "Quest" of "Acme" at 640 x 480: a scene "Hall" (its first scene)
// with an object "Door" at (40, 30), and a character "Hero" who starts at
// the door and is the first character.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "support/ContainerBytes.h"
#include "support/FileHelpers.h"

class TTestGame {
 public:
  TTestGame() {
    TCorObjRef game = Game();
    game.SetString(SchemaId::GameGameName, u"Quest");
    game.SetString(SchemaId::GameCompanyName, u"Acme");
    game.SetPoint(SchemaId::GameWindowResolution, TPoint(640, 480));
    hall = Add(SchemaTable::Scenes, game, SchemaId::GameSceneLinks, "Hall");
    door = Add(SchemaTable::Objects, hall, SchemaId::SceneObjects, "Door");
    door.SetPoint(SchemaId::ObjectPosition, TPoint(40, 30));
    hero = AddCharacter("Hero", door);
    game.SetLink(SchemaId::GameFirstCharacter, hero, false);
    game.SetLink(SchemaId::GameFirstScene, hall, false);
  }

  TCorvantineGame registry;
  TCorObjRef hall;
  TCorObjRef door;
  TCorObjRef hero;

  TCorObjRef Game() { return registry.GetGameObjectRef(); }

  // A new row of the table, a child of parent in its link list.
  TCorObjRef Add(int table, const TCorObjRef& parent, int parentField, const char* name) {
    TCorObjRef row = registry.CreateObject(table, parent, parentField, false);
    if (name != nullptr) row.SetName(TUtf8Buffer(name));
    return row;
  }
  TCorObjRef AddCharacter(const char* name, const TCorObjRef& startObject) {
    TCorObjRef character = Add(SchemaTable::Characters, Game(), SchemaId::GameCharacterLinks, name);
    character.SetLink(SchemaId::CharacterStartObject, startObject, false);
    return character;
  }
  // An action of the game with that execution type and parts of the
  // commands given (each with ActionPartInt int).
  TCorObjRef AddAction(const char* name, int executionType, const std::vector<int>& partCommands = {},
                       int partInt = 0) {
    TCorObjRef action = Add(SchemaTable::Actions, Game(), SchemaId::GameActions, name);
    action.SetInt(SchemaId::ActionExecutionType, executionType);
    for (int command : partCommands) {
      TCorObjRef part = Add(SchemaTable::ActionParts, action, SchemaId::ActionActionParts, nullptr);
      part.SetInt(SchemaId::ActionPartCommand, command);
      part.SetInt(SchemaId::ActionPartInt, partInt);
    }
    return action;
  }

  // The game's start action ends the game at once (the action part "quit"):
  // the player runs one frame and shuts down.
  void QuitAtStart() {
    constexpr int kQuitPart = 55;
    const TCorObjRef quit = AddAction("Quit", 0, {kQuitPart});
    Game().SetLink(SchemaId::GameStartAction, quit, false);
  }

  // By the extension: ".ceb" is "CBIN", any other XML. The current folder
  // stays (an XML save would make the file's folder the current one).
  bool Save(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    const bool saved = registry.SaveToFile(Utf8StdStringToWString(path), nullptr);
    if (!ec) std::filesystem::current_path(folder, ec);
    return saved;
  }

  // The game data as the entry "game.ceb" of a "COR5" container at path,
  // with files (entry name, bytes) before it.
  bool SaveCor5(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files = {}) {
    std::vector<uint8_t> bytes;
    if (!DataBytes(path, bytes)) return false;
    TMemoryBuffer data;
    data.Append(bytes.data(), bytes.size());
    std::vector<TMemoryBuffer> buffers(files.size());
    TComposedFile container;
    container.Reset(kUnnumberedContainer, kContainerMain, true);
    WString key;
    for (size_t i = 0; i < files.size(); ++i) {
      buffers[i].Append(files[i].second.data(), files[i].second.size());
      if (!container.AddBuffer(&buffers[i], Utf8StdStringToWString(files[i].first), key, 0)) return false;
    }
    if (!container.AddBuffer(&data, u"game.ceb", key, 0)) return false;
    // The builder names the main container "*.cor"; the game file may be
    // called anything.
    const std::string written = (std::filesystem::path(path).parent_path() / "composed-for-test.cor").string();
    if (!container.Write(true, Utf8StdStringToWString(written), GetGamePassword(), nullptr, nullptr, nullptr)) {
      return false;
    }
    std::error_code ec;
    std::filesystem::rename(written, path, ec);
    return !ec;
  }

  // The game data as the last of fillers + 1 entries of a "COR3" container.
  bool SaveCor3(const std::string& path, int fillers) {
    std::vector<TRawEntry> entries(static_cast<size_t>(fillers) + 1);
    for (int i = 0; i < fillers; ++i) {
      const std::string text = "filler " + std::to_string(i);
      entries[i].bytes.assign(text.begin(), text.end());
    }
    if (!DataBytes(path, entries.back().bytes)) return false;
    return WriteBytes(path, MakeCor3(entries, GetGamePassword()));
  }

 private:
  // The game data as "CBIN" bytes (written beside path for the moment).
  bool DataBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const std::string data = (std::filesystem::path(path).parent_path() / "data-for-container.ceb").string();
    if (!Save(data)) return false;
    bytes = ReadBytes(data);
    std::error_code ec;
    std::filesystem::remove(data, ec);
    return !bytes.empty();
  }
};
