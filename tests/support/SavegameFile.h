// Test helper: a savegame file as the savegame writer stores it, the
// registry's savegame form in the data entry of a savegame container.
#pragma once

#include "base/WString.h"
#include "data/TCorvantine.h"
#include "data/TXMLWriter.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"

// Writes the registry's savegame data to path, under the built-in savegame
// password; key receives the data entry's key.
inline bool WriteSavegameFile(TCorvantine& registry, const WString& path, WString& key) {
  TXMLStringWriter data;
  if (!registry.SaveToWriter(data)) return false;
  TComposedFile archive;
  archive.Reset(kUnnumberedContainer, kContainerSavegame, true);
  // The binary data compresses itself: the entry is stored as it is.
  if (!archive.AddBuffer(&data.GetBuffer(), kSavegameDataEntryName, key, 0)) return false;
  return archive.Write(true, path, GetSavegamePassword(), nullptr, nullptr, nullptr);
}
