// Project files and XML savegames from a file object, and project text from
// the clipboard: the bytes are collected (joining compressed chunks), parsed
// once into a process-wide document and walked into the registry.
//
// A game load runs the First pass (reads the file, the game element and the
// loading screens) and then the Rest pass (every other table, over the same
// parsed document, which it then releases); a savegame runs All (all in
// one). Between the two passes nothing else may load. Main thread only.
#pragma once

#include "base/Flags.h"
#include "base/WString.h"
#include "data/LoadPass.h"

class EventHandler;
class TCedFile;
class TCorvantine;
class TPaintControl;

bool LoadProjectXml(TCorvantine& registry, TCedFile& file, const WString& password, int rootId, TLoadPass pass,
                    unsigned* versionOut, TPaintControl* signalReceiver, EventHandler* progressTarget);
bool LoadClipboardXml(TCorvantine& registry, const WString& text);

// How project text is stored: compressed chunks or plain, scrambled with the
// password or not.
enum class TProjectTextForm : uint8_t { Plain = 0, Chunked = 1, Scrambled = 2 };
CORV_FLAGS(TProjectTextForm)

// The same from bytes in memory (the fuzz targets and tests).
bool LoadProjectXmlBytes(TCorvantine& registry, const uint8_t* data, uint64_t size, TProjectTextForm form,
                         const WString& password, bool savegame, int rootId, TLoadPass pass, unsigned* versionOut);
