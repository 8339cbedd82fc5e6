// The creation and runtime-reset hooks of the game schema, one pair per table
// and one for the game object, and the builder that turns a table's generated
// field rows into its structure for a pair of versions.
//
// The creation hook gives a new object its defaults and the child objects it
// owns; the runtime-reset hook gives the runtime state its start values and
// runs after every object read from game data (never from a savegame, which
// carries that state).
#pragma once

class TCorvantineObject;
class TTableStructure;

using TSchemaObjectHook = void (*)(TCorvantineObject*);

struct TSchemaTableHooks {
  TSchemaObjectHook create;
  TSchemaObjectHook reset;
};

// Table index 0..43, or -1 for the game object; both hooks of any other index
// do nothing.
TSchemaTableHooks SchemaHooksOf(int tableIndex);

// Rebuilds the structure of the table (or -1, the game object) for reading or
// writing data of loadedVersion while currentVersion is the program's own.
void BuildTableSchema(TTableStructure& structure, int tableIndex, int loadedVersion, int currentVersion);
