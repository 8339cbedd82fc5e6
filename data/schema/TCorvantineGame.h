// The game registry: the TCorvantine that knows the 44 tables of the game
// schema, builds their field schemas for a data-format version and holds the
// single game object. The game control owns the main one; the savegame code
// builds short-lived ones to read a single savegame.
#pragma once

#include "data/DataFormat.h"
#include "data/TCorvantine.h"

class TCorvantineGame : public TCorvantine {
 public:
  static constexpr int kFieldDirectorySize = 929;  // field ids 0..928

  // A complete, empty game: the dictionary filled, the tables registered,
  // the schema of kDataFormatVersion built and the game object holding the defaults
  // of a new game.
  TCorvantineGame();
  ~TCorvantineGame() override;

  // Rebuilds the structures of the game object and of every table for
  // reading or writing data of that version; nothing when it is already set.
  void SetupSchema(int version) override;
  // After an upgrade of older data: renumbers the walk, talk and standing
  // animations of every outfit by direction, and names each item's animation
  // after its item. Always true.
  bool PostLoad() override;

  // Empties the registry (creating the game object when there is none) and
  // gives the game object the defaults of a new game. Always true.
  bool ResetToNewGame();
};
