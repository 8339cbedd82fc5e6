// The fixed names of the game schema: every table, element and field name
// with its id 100..929. The ids are part of the file formats and of the
// script interface, so the table is constant data and never renumbered.
// Ids 1..99 are the generic names of the project formats and live with the
// XML-name registry of files/.
#pragma once

#include <span>

struct TSchemaName {
  int id;
  const char* name;  // ASCII
};

inline constexpr int kFirstSchemaNameId = 100;  // "CorvantineAdventure", the root element
inline constexpr int kLastSchemaNameId = 929;   // "CorvantineAdventureMax", closes the list
inline constexpr int kSchemaNameCount = kLastSchemaNameId - kFirstSchemaNameId + 1;

// All names in id order; entry i has the id kFirstSchemaNameId + i.
std::span<const TSchemaName> SchemaNames();
// The name of a schema id, or null outside 100..929.
const char* SchemaNameOf(int id);
