// Project files and XML savegames from a file object, and project text from
// the clipboard: the bytes are collected (joining compressed chunks), parsed
// once into a process-wide document and walked into the registry.
//
// A game load runs pass 0 (reads the file, the game element and the loading
// screens) and then pass 1 (every other table, over the same parsed document,
// which it then releases); a savegame runs pass 2 (all in one). Between pass
// 0 and pass 1 nothing else may load. Main thread only.
#pragma once

#include "base/WString.h"

class EventHandler;
class TCedFile;
class TCorvantine;
class TPaintControl;

bool LoadProjectXml(TCorvantine& registry, TCedFile& file, const WString& password, int rootId, int passKind,
                    unsigned* versionOut, TPaintControl* signalReceiver, EventHandler* progressTarget);
bool LoadClipboardXml(TCorvantine& registry, const WString& text);

// The same from bytes in memory (the fuzz targets and tests): chunked or
// plain, scrambled or not, as the flags say.
bool LoadProjectXmlBytes(TCorvantine& registry, const uint8_t* data, uint64_t size, bool chunked, bool scrambled,
                         const WString& password, bool savegame, int rootId, int passKind, unsigned* versionOut);
