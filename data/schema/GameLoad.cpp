// The whole-registry loads: a game file with progress events and the
// upgrade, and a savegame over the game's data.
#include "data/schema/GameLoad.h"

#include <cstdint>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/DataFormat.h"
#include "data/TCorvantine.h"
#include "data/schema/SavegameUpgrade.h"
#include "data/schema/UpgradeLoadedGame.h"
#include "files/LoadSaveProgressEvent.h"

namespace {

void SendProgress(EventHandler* target, const char16_t* step) {
  if (target) QueueEvent(target, LoadSaveProgressEvent(step, -1, 0));
}

// The text after the last "\", or after the last "/" when there is none,
// with "/" turned into "\" and doubled separators collapsed.
WString BareFileName(const WString& path) {
  size_t cut = path.rfind(u'\\');
  if (cut == WString::npos) cut = path.rfind(u'/');
  WString name = cut == WString::npos ? path : path.substr(cut + 1);
  NormalizePathSeparators(name);
  return name;
}

// A version the reader reported, as the signed number the files carry.
int SignedVersion(unsigned version) {
  return static_cast<int>(static_cast<int32_t>(version));
}

void WarnIfNewer(const WString& name, int version) {
  if (version > kDataFormatVersion) {
    LOG_WARN(u"%s has data-format version %d, newer than %d: values this program does not know are left out", name,
             version, kDataFormatVersion);
  }
}

// The structures of the current version again, and the values that only
// the loaded version had released.
void BackToCurrentSchema(TCorvantine& registry) {
  if (registry.GetSchemaVersion() == kDataFormatVersion) return;
  registry.SetupSchema(kDataFormatVersion);
  registry.ReleaseExtraBlocks();
}

}  // namespace

bool LoadGameWithProgress(TCorvantine& registry, const WString& path, TLoadPass pass, bool changeDirectory,
                          TPaintControl* progressReceiver, EventHandler* eventTarget) {
  if (changeDirectory) {
    if (!FileExists(path)) {
      LOG_ERR(u"Game file %s not found", ShownPath(path));
      return false;
    }
    if (!SetCurrentDirectoryToFolderOf(path, true)) {
      LOG_ERR(u"Could not change to the folder of %s", ShownPath(path));
      return false;
    }
  }
  const WString name = BareFileName(path);
  SendProgress(eventTarget, kProgressLoad);
  unsigned readVersion = 0;
  if (!registry.LoadFile(name, WString(), TDataFileKind::Project, pass, &readVersion, progressReceiver, eventTarget)) {
    // What was read stays for the caller to discard; only the structures go
    // back to the current version.
    BackToCurrentSchema(registry);
    return false;
  }
  const int version = SignedVersion(readVersion);
  WarnIfNewer(name, version);
  SendProgress(eventTarget, kProgressUpdateVersion);
  const bool upgraded = UpgradeLoadedGame(registry, version, pass == TLoadPass::All);
  SendProgress(eventTarget, kProgressLoadFinalizing);
  if (version != kDataFormatVersion) {
    registry.SetupSchema(kDataFormatVersion);
    registry.ReleaseExtraBlocks();
  }
  registry.SetModified(false);
  return upgraded;
}

bool LoadAndUpgrade(TCorvantine& registry, const WString& path) {
  unsigned readVersion = 0;
  if (!registry.LoadFile(path, WString(), TDataFileKind::Savegame, TLoadPass::All, &readVersion, nullptr, nullptr)) {
    return false;
  }
  const int version = SignedVersion(readVersion);
  WarnIfNewer(path, version);
  return UpgradeOldVersionData(registry, version);
}
