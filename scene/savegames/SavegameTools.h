// Two developer tools run from the command line: the savegame decoder
// ("dec") writes a savegame's conditions and values, its global script
// variables and its whole data as text beside it; the field list ("doc")
// writes the schema of every table, one line per field.
#pragma once

#include "base/WString.h"

class TCorvantine;

// Writes <path>.cc.txt, <path>.lua and <path>.xml; reports nothing.
void DecodeSavegame(const WString& savegamePath);
// The field list of the registry's current schema as one text.
WString FormatFieldList(TCorvantine& registry);
// Writes the field list to the file (folders created); false on failure.
bool DumpFieldList(TCorvantine& registry, const WString& path);
// "doc": the field list of the registry's schema into "docs/fields.lst" under
// the folder.
bool WriteFieldListFile(TCorvantine& registry, const WString& folder);
