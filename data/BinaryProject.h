// The binary project format "CBIN": a registry's header values, the game
// object and every table's objects with their fields, described by a tag
// tree at the payload's start that lists, per table, the field ids in the
// order their values follow. Game data and savegames share it.
//
// The reader checks every read against the payload: data that ends early, a
// tag tree out of range, an unknown table or a column whose field the
// table's structure does not know fail the load (a section's length is not
// recorded, so nothing can be skipped). What was read before stays.
//
// Passes: All reads everything at once. First reads the file, the header,
// the game object and the loading screens (table 21) when theirs is the
// first table section, and keeps the payload; Rest reads every table from
// that kept payload and frees it. Main thread only: the payload buffer is
// process-wide.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "data/LoadPass.h"
#include "files/BinaryStream.h"

class EventHandler;
class TCedFile;
class TCorvantine;
class TPaintControl;
class TProjectFileWriter;

constexpr int kLoadingsTableIndex = 21;

bool WriteBinaryProject(TCorvantine& registry, const WString& path, EventHandler* progressTarget, bool savegame,
                        TProjectFileWriter* writer);
bool ReadBinaryProject(TCorvantine& registry, TCedFile& file, TLoadPass pass, TPaintControl* paintHook,
                       unsigned* versionOut, EventHandler* progressTarget);
// The same from the bytes of a whole file in memory (tests and fuzzing).
bool ReadBinaryProjectBytes(TCorvantine& registry, const uint8_t* data, uint64_t size, bool savegame, TLoadPass pass,
                            unsigned* versionOut);

// One value of a field kind at the cursor. storage may be null: the value is
// then read and dropped. fieldId becomes the field id of links read.
bool ReadBinaryFieldValue(TBinaryReader& reader, void* storage, int kind, int fieldId);
// A null storage writes the kind's initial value.
void WriteBinaryFieldValue(TBinaryWriter& writer, void* storage, int kind);
