// Savegame and bookmark files: names, writing through a temporary file
// beside the target, reading back what a menu shows, the snapshot, listing
// and deleting.
//
// [SECTION] The folder and names   [SECTION] TMSavegame
// [SECTION] Writing                [SECTION] Reading and drawing
// [SECTION] Listing and deleting

#include "scene/savegames/TMSavegame.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/TCorvantine.h"
#include "data/TXMLWriter.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TStandardPaths.h"
#include "graphicslib/Matrix.h"
#include "media/fonts/TFontManager.h"
#include "platforms/TGameClientSDK.h"
#include "render/TRenderer.h"
#include "scene/TGScene.h"
#include "world/WorldDevices.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

// [SECTION] The folder and names
namespace {

WString g_savegameFolder;

// The file-name part of a path: after the last "\", or without one after
// the last "/".
WString FileNamePart(const WString& path) {
  size_t at = path.rfind(u'\\');
  if (at == WString::npos) at = path.rfind(u'/');
  return at == WString::npos ? path : path.substr(at + 1);
}

// The numbered name: "0" in front of numbers below 10 (also negative ones).
WString NumberedName(const char16_t* prefix, int number) {
  return WString(prefix) + (number < 10 ? u"0" : u"") + FormatWString(u"%ld", static_cast<long>(number)) + u".dat";
}

bool ListNumbers(const char16_t* pattern, std::vector<int>& numbers) {
  numbers.clear();
  const WString& folder = GetSavegameFolder();
  TDirectory directory;
  if (!DirectoryExists(folder) || !directory.Open(folder)) return false;
  WString name;
  for (bool more = directory.GetFirst(name, pattern, TDirectory::kFiles); more; more = directory.GetNext(name)) {
    // Behind the eight-letter prefix, up to the first ".".
    if (name.size() <= 8) continue;
    WString text = name.substr(8);
    const size_t dot = text.find(u'.');
    if (dot != WString::npos) text.resize(dot);
    if (text.empty()) continue;
    long value = 0;
    WStringToLong(text, &value);
    numbers.push_back(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
  }
  std::sort(numbers.begin(), numbers.end());
  return !numbers.empty();
}

TFontManager* Fonts() { return GetWorldDevices() ? GetWorldDevices()->GetFontManager() : nullptr; }

TCorObjRef CurrentSavegameFont() {
  TGScene* scene = GetWorldScene() ? GetWorldScene()->GetCurrentScene() : nullptr;
  return scene ? scene->GetLink(F::SceneSavegameFont) : TCorObjRef();
}

}  // namespace

void InitSavegameFolder() { g_savegameFolder = TStandardPaths().GetSavegameDir(); }

const WString& GetSavegameFolder() {
  if (g_savegameFolder.empty()) InitSavegameFolder();
  return g_savegameFolder;
}

WString MakeSavegameName(const TCorObjRef& scene, std::time_t when) {
  WString caption = GetTextInCurrentLanguage(scene.GetLink(F::SceneName));
  std::tm local{};
  if (!localtime_r(&when, &local)) return caption;
  caption += FormatWString(u" %ld.%ld.%04ld, %ld:%02ldh", static_cast<long>(local.tm_mday),
                           static_cast<long>(local.tm_mon + 1), static_cast<long>(local.tm_year + 1900),
                           static_cast<long>(local.tm_hour), static_cast<long>(local.tm_min));
  return caption;
}

WString MakeSavegameName(const TCorObjRef& scene) { return MakeSavegameName(scene, std::time(nullptr)); }

// [SECTION] TMSavegame
TMSavegame::TMSavegame(bool bookmark, int number, int snapshotWidth, int snapshotHeight, TCorvantine* registry)
    : m_number(number),
      m_snapshotWidth(snapshotWidth),
      m_snapshotHeight(snapshotHeight),
      m_registry(registry),
      m_bookmark(bookmark) {
  m_snapshot.SetPath(TUtf8Buffer(SnapshotKey()));
}

TMSavegame::~TMSavegame() { DropSnapshotCacheEntry(); }

WString TMSavegame::GetFilePath() const {
  return GetSavegameFolder() + NumberedName(m_bookmark ? u"/bookmark" : u"/savegame", m_number);
}

WString TMSavegame::SnapshotKey() const {
  return FormatWString(u"ctp_savepic%ld.webp#g#-01#00001#", static_cast<long>(m_number));
}

WString TMSavegame::DataKey() const {
  return FormatWString(u"ctp_savedata%ld.xml#g#-01#00000#", static_cast<long>(m_number));
}

void TMSavegame::DropSnapshotCacheEntry() {
  if (g_renderer) g_renderer->UncacheTexture(m_snapshot.GetCacheKey());
}

bool TMSavegame::OpenContainer(const WString& password) const {
  return OpenSavegameContainer(MakeCanonicalPath(GetFilePath()), password);
}

bool TMSavegame::Exists() const { return FileExists(GetFilePath()); }

// [SECTION] Writing
namespace {

// The renderer's kept screenshot scaled to the slot and written as WebP to
// path; the scaled pixels are the picture's own. They keep the screenshot's
// row order (the window is read bottom row first), so the snapshot says
// which row is its top as the screenshot does.
bool WriteSnapshot(const WString& path, int width, int height) {
  TScreenPicture* screen = g_renderer ? g_renderer->GetScreenshotPicture() : nullptr;
  const auto* source = dynamic_cast<const TPictureIO*>(screen);
  if (!source || source->GetWidth() < 1 || source->GetHeight() < 1 || !source->GetPixels()) return false;
  TPictureIO snapshot;
  if (!snapshot.ScaleFrom(*source, TPoint(std::max(width, 1), std::max(height, 1)), source->IsBottomUp())) {
    return false;
  }
  return snapshot.SaveToFile(path, true);
}

// Beside the target, with a name the listings never match.
WString TemporaryPathFor(const WString& target) {
  const WString folder = GetDirectory(target);
  return folder + u"." + FileNamePart(target) + u".tmp";
}

}  // namespace

bool TMSavegame::Write(TBufferedProjectFileWriter& writer) {
  WString snapshotPath;
  if (!m_bookmark) {
    snapshotPath = MakeTempFilePath(FormatWString(u"ctp_savepic%ld", static_cast<long>(m_number)), u"webp");
    if (snapshotPath.empty() || !WriteSnapshot(snapshotPath, m_snapshotWidth, m_snapshotHeight)) {
      LOG_WARN(u"SaveGame: Saving snapshot failed");
      if (!snapshotPath.empty()) DeleteTemporaryFile(snapshotPath);
      return false;
    }
  }
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerSavegame, true);
  WString name = writer.GetFileName();
  if (name.empty()) name = kSavegameDataEntryName;
  WString key;
  bool added = builder.AddBuffer(&writer.GetBuffer(), name, key, 0);
  if (added && !m_bookmark) {
    TPathKeyMap scratch(16);
    added = builder.AddFile(snapshotPath, key, &scratch, 0);
  }
  const WString& folder = GetSavegameFolder();
  if (!DirectoryExists(folder)) MakeDirectories(folder, 0777);
  // A failed build leaves the previous file as it was: the container is
  // built beside it and renamed over it only when complete.
  const WString target = MakeCanonicalPath(GetFilePath());
  const WString temporary = TemporaryPathFor(target);
  bool written = added && builder.Write(true, temporary, GetSavegamePassword(), nullptr, nullptr, nullptr);
  if (written) written = RenameFile(temporary, target);
  if (!written) {
    if (FileExists(temporary)) RemoveFile(temporary);
    LOG_WARN(u"SaveGame: Write to disk failed");
    if (!snapshotPath.empty()) DeleteTemporaryFile(snapshotPath);
    return false;
  }
  // Only the snapshot goes: other temporary files (movies and files taken
  // out of the containers) may still be in use.
  if (!snapshotPath.empty()) DeleteTemporaryFile(snapshotPath);
  DropSnapshotCacheEntry();
  SetLoaded(false);
  SetLoaded(true);
  return true;
}

// [SECTION] Reading and drawing
bool SavegameHasDataMember(const WString& dataKey) {
  uint32_t flags = 0;
  return GetEntryFlags(dataKey, flags);
}

bool TMSavegame::ReadSavedData(bool withScene, TSavegameRead use) {
  const WString path = MakeCanonicalPath(GetFilePath());
  const auto warn = [&](const char16_t* what) {
    if (use == TSavegameRead::Slot && !IsFirstLogOf("savegame data " + WStringToUtf8(path))) return;
    LOG_WARN(u"Savegame %s: %s; %s", ShownPath(path), what,
             use == TSavegameRead::Slot ? u"its slot shows no caption" : u"the game goes on as it was");
  };
  if (!SavegameHasDataMember(DataKey())) {
    warn(u"it has no data (member 0)");
    return false;
  }
  auto saved = std::make_unique<TCorvantineGame>();
  if (!LoadAndUpgrade(*saved, DataKey())) {
    warn(u"its data (member 0) cannot be read");
    return false;
  }
  const TCorObjRef game = saved->GetGameObjectRef();
  m_caption = game.GetStringW(F::GameSaveGameName);
  m_gameFileName = FileNamePart(game.GetPath(F::GameComposedFile));
  if (withScene) m_scene = game.GetLink(F::GameCurrentScene).GetKey();
  return true;
}

void TMSavegame::ReadInfo() {
  if (!OpenContainer(GetSavegamePassword())) return;
  ReadSavedData(false);
}

bool TMSavegame::ReadInfoFromOpenContainer(TSavegameRead use) { return ReadSavedData(false, use); }

void TMSavegame::SetLoaded(bool loaded) {
  if (m_bookmark || loaded == m_loaded) return;
  m_loaded = loaded;
  if (!loaded) {
    m_snapshot.ReleaseTexture();
    DropSnapshotCacheEntry();
    m_snapshot.SetPath(TUtf8Buffer(WString()));
    return;
  }
  const TCorObjRef font = CurrentSavegameFont();
  if (!OpenContainer(GetSavegamePassword()) || font.IsEmpty()) return;
  ReadSavedData(true);
  int width = 0;
  if (TFontManager* fonts = Fonts()) {
    fonts->SelectFont(font, true);
    TTextSize size;
    fonts->MeasureText(m_caption, size);
    width = size.width;
  }
  m_captionOffsetX = (m_snapshotWidth >> 1) - (width >> 1);
  m_snapshot.EnsureTexture(TPictureLoadMode::kCachedTexture);
}

void TMSavegame::DrawSnapshot(const TMatrix3& transform) {
  // Loaded only right after its own container was opened: a snapshot key
  // names its member by index, which any open savegame container would
  // answer with its own picture.
  if (!m_snapshot.GetTexture() && !m_snapshotLoadFailed) {
    const WString key = MakeCanonicalPath(SnapshotKey());
    bool loaded = OpenContainer(GetSavegamePassword()) && m_snapshot.LoadFile(key, TPictureLoadMode::kCachedTexture);
    if (!loaded) {
      // A file made with an empty password shows its snapshot too.
      m_snapshot.Unload();
      loaded = OpenContainer(WString()) && m_snapshot.LoadFile(key, TPictureLoadMode::kCachedTexture);
    }
    if (!loaded) m_snapshotLoadFailed = true;
  }
  if (m_snapshot.GetTexture()) m_snapshot.DrawTransformed(transform, 1.0f, 0xFFFFFF, 1.0f, nullptr);
}

void TMSavegame::DrawName(const TMatrix3& transform) {
  const TCorObjRef font = CurrentSavegameFont();
  TFontManager* fonts = Fonts();
  if (font.IsEmpty() || !fonts) return;
  fonts->SelectFont(font, true);
  constexpr bool kTransformInFont = false;
  fonts->DrawText(transform, m_caption, 0, m_captionPosition, 1.0f, kTransformInFont);
}

void TMSavegame::SetLayout(const TRect& area) {
  m_snapshot.SetPosition(area.GetPosition());
  const int offsetY = m_registry ? m_registry->GetGameObjectRef().GetInt(F::GameSaveNameOffsetY) : 0;
  m_captionPosition = TPoint(area.x + m_captionOffsetX, area.GetBottom() + offsetY);
}

// [SECTION] Listing and deleting
bool ListSavegameNumbers(std::vector<int>& numbers) { return ListNumbers(u"savegame*.*", numbers); }

bool ListBookmarkNumbers(std::vector<int>& numbers) { return ListNumbers(u"bookmark*.*", numbers); }

bool AnySavegameExists() {
  TDirectory directory;
  WString name;
  const WString& folder = GetSavegameFolder();
  return DirectoryExists(folder) && directory.Open(folder) &&
         directory.GetFirst(name, u"savegame*.*", TDirectory::kFiles);
}

bool TMSavegame::DeleteFile() {
  const WString path = GetFilePath();
  TGameClientSDK* platforms = GetWorldDevices() ? GetWorldDevices()->GetGameClientSDK() : nullptr;
  if (platforms && platforms->GetSteam().IsActive()) platforms->GetSteam().DeleteRemoteFile(path);
  return RemoveFile(path);
}
