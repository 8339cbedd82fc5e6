// Game data of an older data-format version built in memory: a registry
// whose schema is set up for that version (the tables emptied and the game
// object given its legacy block, as a load leaves it), with named handles on
// the objects a test made.
#pragma once

#include <map>
#include <string>

#include "data/TCorObjRef.h"
#include "data/TTable.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"

namespace upgrade_test {

class TOldGame {
 public:
  explicit TOldGame(int version) : m_version(version) {
    // Emptied while the structures are those of 203, as a load does before
    // its reader sets up the schema of the file.
    m_game.ClearContents();
    m_game.SetupSchema(version);
    m_game.GetGameObject()->CreateExtraBlock();
  }
  ~TOldGame() { BackToCurrentVersion(); }

  // What a finished load does: legacy values go, the schema is 203 again.
  void BackToCurrentVersion() {
    if (m_game.GetSchemaVersion() == kDataFormatVersion) return;
    m_game.GetGameObject()->FreeExtraBlock();
    for (TTable* table : m_game.GetTablesInOrder()) table->FreeExtraBlocks();
    m_game.SetupSchema(kDataFormatVersion);
  }

  TCorvantineGame& Registry() { return m_game; }
  int Version() const { return m_version; }
  TCorObjRef Game() { return m_game.GetGameObjectRef(); }

  // A new object under parent in its list or link field (no parent: none),
  // remembered under key when one is given.
  TCorObjRef New(int table, const TCorObjRef& parent, int field, const char* key = nullptr) {
    TCorObjRef object = m_game.CreateObject(table, parent, field, false);
    if (key) m_named[key] = object;
    return object;
  }
  TCorObjRef& operator[](const std::string& key) { return m_named[key]; }

  std::vector<TCorObjRef> Objects(int table) {
    std::vector<TCorObjRef> objects;
    m_game.GetTableObjects(table, objects, false);
    return objects;
  }

  // A scene needs a first character, or the validation refuses the game.
  void AddFirstCharacter() {
    TCorObjRef character = New(SchemaTable::Characters, Game(), SchemaId::GameCharacterLinks, "first");
    Game().SetLink(SchemaId::GameFirstCharacter, character, false);
  }

 private:
  TCorvantineGame m_game;
  int m_version;
  std::map<std::string, TCorObjRef> m_named;
};

inline std::vector<TCorObjRef> Links(const TCorObjRef& object, int field, bool sorted = false) {
  std::vector<TCorObjRef> links;
  object.GetLinks(field, sorted ? TLinkOrder::ByOrder : TLinkOrder::Stored, links);
  return links;
}

inline std::string NameOf(const TCorObjRef& ref) { return ref.GetNameBuffer().CStr(); }

}  // namespace upgrade_test
