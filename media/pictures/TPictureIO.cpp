// Pictures: loading through one decoder, textures shared through the
// sprite cache, load states shared with the preloader threads, the list of
// loaded pictures, hit tests and saving.
//
// [SECTION] Locks and the list of loaded pictures
// [SECTION] Construction and load states
// [SECTION] Loading
// [SECTION] Textures
// [SECTION] Screenshots
// [SECTION] Preloader steps
// [SECTION] Hit tests and saving
#include "media/pictures/TPictureIO.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "devtools/profiler/Profiler.h"
#include "files/MemoryFile.h"
#include "files/Stopwatch.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "media/pictures/TPictureFormat.h"
#include "media/pictures/TPicturePNG.h"
#include "media/pictures/TPicturePreloader.h"
#include "media/pictures/TPictureWebP.h"
#include "render/TRenderer.h"

// ---------------------------------------------------------------------------
// [SECTION] Locks and the list of loaded pictures
// ---------------------------------------------------------------------------
namespace {

// A picture that shows only part of itself is named once, and so is each
// thing its decoder took that looks damaged.
void WarnIfCutShort(const TPictureFormat& format, const WString& path) {
  for (const WString& remark : format.Remarks()) {
    if (!IsFirstLogOf("picture remark " + WStringToUtf8(path) + " " + WStringToUtf8(remark))) continue;
    LOG_WARN(u"Picture %s: %s", ShownPath(path), remark);
  }
  if (!format.WasCutShort() || !IsFirstLogOf("picture cut short " + WStringToUtf8(path))) return;
  LOG_WARN(u"Picture %s is cut short or damaged; it shows what could be read", ShownPath(path));
}

// ": <why>", or nothing without a reason.
WString Reason(const WString& why) { return why.empty() ? WString() : u": " + why; }

// Made on first use and never destroyed, so pictures that live in statics
// can still take them while the program ends.
std::vector<TPictureIO*>& LoadedPictures() {
  static auto* list = new std::vector<TPictureIO*>();
  return *list;
}

TPictureLoadQueue* GetQueue() { return g_renderer != nullptr ? &g_renderer->GetLoadQueue() : nullptr; }

}  // namespace

void InstallPictureHandlers() {
  SetAvailableAgainHandler([] { TPictureIO::ResetLoadedPictures(); });
  InstallPicturePreloaders();
  SetScreenPictureFactory([]() -> TScreenPicture* { return new TPictureIO(); });
}

TMutex& GetPictureLock() {
  static auto* lock = new TMutex();
  return *lock;
}

TMutex& GetPictureListLock() {
  static auto* lock = new TMutex();
  return *lock;
}

void TPictureIO::EnterLoadedList() {
  TMutexLocker lock(GetPictureListLock());
  if (m_listed) return;
  LoadedPictures().push_back(this);
  m_listed = true;
}

void TPictureIO::ResetLoadedPictures() {
  TMutexLocker lock(GetPictureListLock());
  TPictureLoadQueue* queue = GetQueue();
  for (TPictureIO* picture : LoadedPictures()) {
    picture->m_loadFailed = false;
    picture->m_listed = false;
    if (queue == nullptr || queue->GetThreadCount() > 0) {
      if (picture->GetLoadState() == kLoadStateFinished) {
        picture->SetLoadState(kLoadStateNone);
        picture->SetPreloader(nullptr);
      }
    }
  }
  LoadedPictures().clear();
}

int TPictureIO::GetLoadedPictureCount() {
  TMutexLocker lock(GetPictureListLock());
  return static_cast<int>(LoadedPictures().size());
}

// ---------------------------------------------------------------------------
// [SECTION] Construction and load states
// ---------------------------------------------------------------------------
TPictureIO::TPictureIO(const TSprite& sprite, bool hitMask) : m_hitMask(hitMask) { Assign(sprite); }

TPictureIO::~TPictureIO() {
  {
    TMutexLocker lock(GetPictureListLock());
    if (m_listed) {
      auto& list = LoadedPictures();
      list.erase(std::find(list.begin(), list.end(), this));
      m_listed = false;
    }
  }
  Unload();
}

void TPictureIO::Assign(const TSprite& sprite) {
  if (Equals(sprite)) return;
  Unload();
  TSprite::Assign(sprite);
}

int TPictureIO::GetLoadState() const {
  if (g_renderer != nullptr && g_renderer->GetLoadQueue().GetThreadCount() == 0) return kLoadStateNone;
  TMutexLocker lock(GetPictureLock());
  return m_loadState;
}

void TPictureIO::SetLoadState(int state) {
  TMutexLocker lock(GetPictureLock());
  m_loadState = state;
}

TPreloaderThread* TPictureIO::GetPreloaderThread() const { return m_preloader.load(); }

// ---------------------------------------------------------------------------
// [SECTION] Loading
// ---------------------------------------------------------------------------
bool TPictureIO::OpenAndReadHeader(TFile& file, TPictureFormat*& format, WString& problem) {
  format = nullptr;
  problem.clear();
  const WString path = GetPath();
  if (!file.OpenFromContainers(path)) {
    problem = u"the file cannot be opened";
    return false;
  }
  const size_t dot = path.rfind(u'.');
  const WString extension = dot == WString::npos ? WString() : path.substr(dot + 1);
  format = ChoosePictureFormat(file, extension);
  if (format == nullptr) {
    problem = u"neither its first bytes nor its extension name a picture format";
    return false;
  }
  int width = 0;
  int height = 0;
  if (!format->ReadHeader(file, width, height)) {
    problem = format->Problem();
    return false;
  }
  SetFlags(GetFlags() | kHasAlpha);
  if (format->GetKind() == kPictureKindSvg && m_scale != 1.0f) {
    // A file's size of up to 1e9 times the scale can pass the int range:
    // it saturates, and the pixel allocation refuses it.
    width = SaturatingFloatToInt(width * m_scale);
    height = SaturatingFloatToInt(height * m_scale);
  }
  SetSize(width, height);
  return true;
}

bool TPictureIO::ReadHeaderAndData(bool quiet) {
  const WString path = GetPath();
  // Quietly: no line for a missing file, a vector picture, a size that
  // AllocatePixels would refuse or a picture cut short; they fail instead.
  if (quiet && !FileExistsInGame(path)) return false;
  TFile file;
  if (!quiet && !path.empty()) LOG_TRACE(u"loading image '%s'", ShownPath(path));
  TPictureFormat* format = nullptr;
  WString problem;
  bool ok = OpenAndReadHeader(file, format, problem);
  if (!ok) {
    if (!quiet) LOG_WARN(u"Error reading header from image %s%s", ShownPath(path), Reason(problem));
  } else if (quiet && (format->GetKind() == kPictureKindSvg || GetWidth() <= 0 || GetWidth() > kMaxPictureSide ||
                       GetHeight() <= 0 || GetHeight() > kMaxPictureSide ||
                       PictureByteCount(GetWidth(), GetHeight(), 4) > GetPictureMemoryLimit())) {
    ok = false;
  } else if (!AllocatePixels(true)) {
    ok = false;
  } else if (!format->Decode(file, *this)) {
    format->Release();
    if (!quiet) LOG_WARN(u"Error reading data from image %s%s", ShownPath(path), Reason(format->Problem()));
    ok = false;
  } else if (quiet) {
    ok = !format->WasCutShort();
  } else {
    WarnIfCutShort(*format, path);
  }
  if (format != nullptr) {
    format->Release();
    delete format;
  }
  file.Close();
  if (quiet && !ok) FreePixels();
  return ok;
}

bool TPictureIO::LoadFile(const WString& path, TPictureLoadMode mode) {
  TStopwatch watch;
  SetPath(TUtf8Buffer(path));
  if (m_loadFailed || path.empty()) return false;
  if (GetExternalBlock() == nullptr && g_renderer != nullptr) {
    // Synchronous loads reuse the renderer's block instead of a buffer each.
    SetExternalBlock(g_renderer->GetTextureMemoryBlock());
  }
  if (mode == TPictureLoadMode::kCachedTexture && TryCachedTexture()) return true;
  bool result = TakeDecodedAhead() || ReadHeaderAndData(false);
  int32_t readTime = 0;
  if (result && mode != TPictureLoadMode::kDecodeOnly) {
    readTime = watch.ElapsedMs();
    watch.Restart();
    result = UploadTexture(mode == TPictureLoadMode::kTextureKeepPixels);
  } else if (!result) {
    FreePixels();
  }
  LOG_TRACE(u"%dms for %s %dms to read", watch.ElapsedMs(), ShownPath(GetPath()), readTime);
  m_loadFailed = !result;
  EnterLoadedList();
  return result;
}

// ---------------------------------------------------------------------------
// [SECTION] Decoding ahead
// ---------------------------------------------------------------------------
namespace {

struct TAheadDecode {
  WString path;
  TPictureIO picture;
  bool decoded = false;  // written by the thread before it ends
  std::thread thread;
};

// The decoders write the layout the picture asks for (they only read it): a
// load that asks for another one than the decode's picture decodes itself.
bool SameLayoutAsked(const TPictureIO& load, const TPictureIO& decode) {
  return load.IsPremultiplied() == decode.IsPremultiplied() && load.IsRgbOrder() == decode.IsRgbOrder() &&
         load.IsBottomUp() == decode.IsBottomUp();
}

std::mutex& AheadLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

// Never destroyed: a decode that still runs as the program ends keeps its
// entry.
std::vector<std::unique_ptr<TAheadDecode>>& AheadDecodes() {
  static auto* list = new std::vector<std::unique_ptr<TAheadDecode>>();
  return *list;
}

std::unique_ptr<TAheadDecode> TakeAheadDecode(const TPictureIO& load) {
  const WString path = load.GetPath();
  std::lock_guard<std::mutex> lock(AheadLock());
  auto& list = AheadDecodes();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->path != path || !SameLayoutAsked(load, (*it)->picture)) continue;
    std::unique_ptr<TAheadDecode> entry = std::move(*it);
    list.erase(it);
    return entry;
  }
  return nullptr;
}

}  // namespace

void TPictureIO::DecodeAhead(const std::vector<WString>& paths) {
  std::lock_guard<std::mutex> lock(AheadLock());
  auto& list = AheadDecodes();
  for (const WString& path : paths) {
    if (path.empty()) continue;
    auto entry = std::make_unique<TAheadDecode>();
    entry->picture.SetPath(TUtf8Buffer(path));
    entry->path = entry->picture.GetPath();  // as the load's picture will have it
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const std::unique_ptr<TAheadDecode>& e) { return e->path == entry->path; });
    if (listed) continue;
    TAheadDecode* decode = entry.get();
    try {
      entry->thread = std::thread([decode] { decode->decoded = decode->picture.ReadHeaderAndData(true); });
    } catch (const std::system_error&) {
      continue;  // no thread: the load decodes it
    }
    list.push_back(std::move(entry));
  }
}

void TPictureIO::DropDecodedAhead() {
  std::vector<std::unique_ptr<TAheadDecode>> dropped;
  {
    std::lock_guard<std::mutex> lock(AheadLock());
    dropped.swap(AheadDecodes());
  }
  for (const std::unique_ptr<TAheadDecode>& entry : dropped) entry->thread.join();
}

int TPictureIO::GetDecodedAheadCount() {
  std::lock_guard<std::mutex> lock(AheadLock());
  return static_cast<int>(AheadDecodes().size());
}

bool TPictureIO::TakeDecodedAhead() {
  if (m_scale != 1.0f) return false;
  std::unique_ptr<TAheadDecode> entry = TakeAheadDecode(*this);
  if (entry == nullptr) return false;
  entry->thread.join();
  if (!entry->decoded) return false;
  SetFlags(GetFlags() | kHasAlpha);
  SetSize(entry->picture.GetWidth(), entry->picture.GetHeight());
  return TakePixelsFrom(entry->picture);
}

bool TPictureIO::LoadFileKeepingBorders(const char* utf8Path) {
  m_keepBorders = true;
  return LoadFile(CanonicalizePath(MakeWideString(utf8Path)), TPictureLoadMode::kCachedTexture);
}

bool TPictureIO::EnsureTexture(TPictureLoadMode mode) {
  if (m_texture != nullptr) return true;
  TPictureLoadQueue* queue = GetQueue();
  const bool hasPath = GetPathBuffer().IsSet();
  if (queue != nullptr && GetLoadState() != kLoadStateNone && hasPath && !queue->RemoveFromPending(this)) {
    // A preloader has it: wait, uploading what the preloaders finish.
    const std::string section = "wait for thread:" + std::string(GetPathBuffer().CStr());
    ProfilerBegin(TProfilerKind::Pictures, section.c_str(), kMainThreadLane);
    queue->Prioritise(this);
    for (;;) {
      const int state = GetLoadState();
      if (state == kLoadStateFinished) break;
      if (state == kLoadStateTaken) {
        // Taken out by a batch that has not reached it yet: it is ours.
        UploadTexture(false);
        continue;
      }
      for (TLoadablePicture* decoded : queue->TakeDecoded()) decoded->UploadTexture(false);
      if (GetLoadState() != kLoadStateFinished) SDL_Delay(5);
    }
    ProfilerEnd(TProfilerKind::Pictures, kMainThreadLane);
  } else {
    // Taken back from the pending queue (or never queued): it is no longer
    // with the preloaders, also when it cannot load, so a later call does
    // not wait for a preloader that will never see it.
    SetLoadState(kLoadStateNone);
    if (m_loadFailed || !hasPath) return m_texture != nullptr;
    ProfilerBegin(TProfilerKind::Pictures, GetPathBuffer().CStr(), kMainThreadLane);
    LoadFile(GetPath(), mode);
    ProfilerEnd(TProfilerKind::Pictures, kMainThreadLane);
  }
  return m_texture != nullptr;
}

bool TPictureIO::ReadSize() {
  if (GetWidth() != 0 || !GetPathBuffer().IsSet() || m_loadFailed) return true;
  TStopwatch watch;
  TFile file;
  TPictureFormat* format = nullptr;
  WString problem;
  const bool read = OpenAndReadHeader(file, format, problem);
  if (format != nullptr) {
    format->Release();
    delete format;
  }
  file.Close();
  m_loadFailed = GetWidth() == 0;
  // The failure sticks (a later load gives up at once): it is named now.
  if (m_loadFailed) {
    if (read) problem = FormatWString(u"it is %d x %d pixels", GetWidth(), GetHeight());
    LOG_WARN(u"Error reading header from image %s%s", ShownPath(GetPath()), Reason(problem));
  }
  LOG_TRACE(u"size valid '%s', %dms", ShownPath(GetPath()), watch.ElapsedMs());
  return true;
}

bool TPictureIO::ReadSizeInto(TPictureMEM& other) {
  SetPath(other.GetPathBuffer());
  TFile file;
  TPictureFormat* format = nullptr;
  WString problem;
  const bool ok = OpenAndReadHeader(file, format, problem);
  if (format != nullptr) {
    format->Release();
    delete format;
  }
  file.Close();
  if (ok) other.SetSize(GetWidth(), GetHeight());
  return ok;
}

// ---------------------------------------------------------------------------
// [SECTION] Textures
// ---------------------------------------------------------------------------
WString TPictureIO::GetCacheKey() const {
  return FormatWString(u"%s_%d_%.2f_%d", GetPath(), m_keepBorders ? 1 : 0, static_cast<double>(m_scale),
                       m_hitMask ? 1 : 0);
}

void TPictureIO::DropTexture() {
  if (m_texture == nullptr) return;
  m_texture->Release();
  if (m_texture->GetRefCount() <= 0) {
    // Without a renderer there are no texture pages to give back.
    if (g_renderer != nullptr) {
      g_renderer->DestroyTexture(m_texture);
    } else {
      delete m_texture;
    }
  }
  m_texture = nullptr;
}

bool TPictureIO::TryCachedTexture() {
  if (g_renderer == nullptr) return false;
  TRenderTexture* cached = g_renderer->FindCachedTexture(GetCacheKey());
  if (cached == nullptr) return false;
  cached->AddRef();
  DropTexture();
  m_texture = cached;
  m_loadFailed = false;
  FreePixels();
  SetSize(cached->GetWidth(), cached->GetHeight());
  return true;
}

bool TPictureIO::UploadTexture(bool keepPixels) {
  bool result = false;
  // A picture without a file (pixels from memory) has no key of its own:
  // two of them would share the cache entry of the empty path.
  const bool cached = GetPathBuffer().IsSet();
  if (GetPixels() != nullptr) {
    if (!keepPixels && cached && TryCachedTexture()) {
      result = true;
    } else if (g_renderer != nullptr) {
      // A vector picture is rasterised at its scale already (TPictureSVG):
      // its pixels become the texture as they are, never scaled again.
      TRenderTexture* texture = nullptr;
      result = g_renderer->CreateTextureFromPixels(texture, GetPixels(), GetPixelWidth(), GetPixelHeight(),
                                                   GetBytesPerPixel(), GetStride(), m_keepBorders);
      // A texture without areas is kept all the same (it draws nothing),
      // but only a made one is cached.
      DropTexture();
      m_texture = texture;
      if (result && texture != nullptr) {
        uint8_t* mask = nullptr;
        int rowBytes = 0;
        if (m_hitMask && BuildHitMask(mask, rowBytes)) texture->SetHitMask(mask, rowBytes);
        if (cached) g_renderer->CacheTexture(GetCacheKey(), texture);
      }
    }
  }
  if (!keepPixels) {
    FreePixels();
    SetExternalBlock(nullptr);
  }
  if (GetLoadState() != kLoadStateNone) {
    if (TPictureLoadQueue* queue = GetQueue()) queue->FinishUpload(this);
  }
  return result;
}

void TPictureIO::ReleaseTexture() {
  if (TPictureLoadQueue* queue = GetQueue()) {
    queue->Remove(this);
    // Taken for upload but dropped before it: it must leave its preloader's
    // work list, or the preloader would wait for it forever.
    if (GetLoadState() == kLoadStateTaken) queue->FinishUpload(this);
  }
  if (m_texture != nullptr) {
    DropTexture();
    SetLoadState(kLoadStateNone);
  }
}

void TPictureIO::Unload() {
  ReleaseTexture();
  CloseDecoder();
  m_loadFailed = false;
  SetSize(0, 0);
  m_keepBorders = false;
  FreePixels();
}

bool TPictureIO::DecodeRgba(const WString& path, std::vector<uint8_t>& rgba, int& width, int& height) {
  const bool premultiply = IsPremultiplied();
  SetPremultiply(false);
  bool decoded = LoadFile(path, TPictureLoadMode::kDecodeOnly) && GetPixels() != nullptr;
  if (decoded) {
    const int w = GetPixelWidth();
    const int h = GetPixelHeight();
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    uint8_t* to = rgba.data();
    for (int y = 0; y < h; ++y) {
      const uint8_t* at = GetRow(y);
      for (int x = 0; x < w; ++x, to += 4) {
        to[3] = 255;
        at = ReadPixel(at, to[0], to[1], to[2], to[3]);
      }
    }
    width = w;
    height = h;
  }
  Unload();
  SetPremultiply(premultiply);
  return decoded;
}

bool TPictureIO::UploadExternalPixels(uint8_t* pixels, int width, int height, int bytesPerPixel) {
  SetSize(width, height);
  SetPixelLayout(pixels, width, height, bytesPerPixel, false);
  UploadTexture(true);
  SetPixelLayout(nullptr, width, height, 0, false);
  return true;
}

void TPictureIO::CreateEmptyTexture(int width, int height, int bytesPerPixel) {
  if (g_renderer == nullptr) return;
  TRenderTexture* texture = nullptr;
  const bool made =
      g_renderer->CreateTextureFromPixels(texture, nullptr, width, height, bytesPerPixel, width * bytesPerPixel, true);
  DropTexture();
  m_texture = texture;
  if (made) SetSize(width, height);
}

void TPictureIO::AttachGpuTexture(TFramebuffer* target) {
  DropTexture();
  if (target == nullptr) return;
  TRenderTile tile;
  tile.srcX1 = tile.pageX1 = target->m_width;
  tile.srcY1 = tile.pageY1 = target->m_height;
  tile.target = target;
  auto* texture = new TRenderTexture();
  texture->AddTile(tile);
  texture->SetSize(target->m_width, target->m_height);
  texture->SetByteSize(target->m_width * target->m_height * 4);
  m_texture = texture;
  m_loadFailed = false;
  SetSize(target->m_width, target->m_height);
}

int TPictureIO::GetTextureMemorySize() const { return m_texture != nullptr ? m_texture->GetByteSize() : 0; }

// ---------------------------------------------------------------------------
// [SECTION] Screenshots
// ---------------------------------------------------------------------------
void TPictureIO::ShowBlockPixels(uint8_t* pixels, int width, int height, TMemoryBlock* block) {
  AttachPixels(pixels, width, height, TPixelLayout::RgbOrder | TPixelLayout::BottomUp);
  SetExternalBlock(block);
}

void TPictureIO::LeaveBlock(const TMemoryBlock* block) {
  if (block == nullptr || GetExternalBlock() != block) return;
  SetExternalBlock(nullptr);
  if (GetPixels() == nullptr || OwnsPixels()) return;
  const int64_t bytes = PixelBytes();
  auto* copy = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
  if (copy == nullptr) {
    LOG_ERR(u"Could not keep the screenshot of %dx%d pixels", GetPixelWidth(), GetPixelHeight());
    FreePixels();
    return;
  }
  std::memcpy(copy, GetPixels(), size_t(bytes));
  const bool rgbOrder = IsRgbOrder();
  const bool bottomUp = IsBottomUp();
  SetPixelLayout(copy, GetPixelWidth(), GetPixelHeight(), GetBytesPerPixel(), true);
  SetRgbOrder(rgbOrder);
  SetBottomUp(bottomUp);
}

// ---------------------------------------------------------------------------
// [SECTION] Preloader steps
// ---------------------------------------------------------------------------
TPoint TPictureIO::ReadHeaderForPreload() {
  if (m_file != nullptr) return TPoint(GetWidth(), GetHeight());
  if (m_loadFailed || !GetPathBuffer().IsSet()) return TPoint(-1, -1);
  m_file = new TFile();
  WString problem;
  if (!OpenAndReadHeader(*m_file, m_format, problem)) {
    LOG_WARN(u"Error reading header from image %s%s", ShownPath(GetPath()), Reason(problem));
    CloseDecoder();
    m_loadFailed = true;
    EnterLoadedList();
    return TPoint(-1, -1);
  }
  return TPoint(GetWidth(), GetHeight());
}

void TPictureIO::ReadData(int lane) {
  ProfilerBegin(TProfilerKind::Pictures, GetPathBuffer().CStr(), lane);
  if (m_format != nullptr && m_file != nullptr && AllocatePixels(true)) {
    if (!m_format->Decode(*m_file, *this)) {
      m_format->Release();
      LOG_WARN(u"Error reading data from image %s%s", ShownPath(GetPath()), Reason(m_format->Problem()));
      // The half-decoded pixels are not made into a texture.
      FreePixels();
      m_loadFailed = true;
    } else {
      WarnIfCutShort(*m_format, GetPath());
    }
  }
  ProfilerEnd(TProfilerKind::Pictures, lane);
  CloseDecoder();
}

void TPictureIO::CloseDecoder() {
  if (m_format != nullptr) {
    m_format->Release();
    delete m_format;
    m_format = nullptr;
  }
  if (m_file != nullptr) {
    m_file->Close();
    delete m_file;
    m_file = nullptr;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Hit tests and saving
// ---------------------------------------------------------------------------
bool TPictureIO::IsTransparentAt(const TPoint& point) const {
  if (m_texture == nullptr || m_texture->GetHitMask() == nullptr) return false;
  int x = point.x;
  if (IsMirrored()) x = m_texture->GetWidth() - x;
  if (x < 0 || point.y < 0 || x >= m_texture->GetWidth() || point.y >= m_texture->GetHeight()) return false;
  const uint8_t* row = m_texture->GetHitMask() + int64_t(point.y / 4) * m_texture->GetHitMaskStride();
  const int bx = x / 4;
  return (row[bx >> 3] & (1u << (bx & 7))) != 0;
}

void TPictureIO::DrawTransformed(const TMatrix3& transform, float alpha, uint32_t colour, float scale,
                                 TShader* shader) {
  if (!EnsureTexture(TPictureLoadMode::kCachedTexture) || g_renderer == nullptr) return;
  // 0x00BBGGRR: red, green, blue in byte order.
  const uint8_t bytes[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16), 0};
  g_renderer->DrawTextureTransformed(m_texture, transform, static_cast<float>(GetPosition().x),
                                     static_cast<float>(GetPosition().y), static_cast<float>(GetWidth()), scale, alpha,
                                     bytes, shader,
                                     FlagIf(IsMirrored(), TDrawFlags::Mirror) | FlagIf(m_blend, TDrawFlags::Additive));
}

void TPictureIO::DrawStretched(const TRect& rectangle, float alpha) {
  if (!EnsureTexture(TPictureLoadMode::kCachedTexture) || g_renderer == nullptr) return;
  const TMatrix3 identity;
  g_renderer->DrawTexture(m_texture, identity, TRect(0, 0, GetWidth(), GetHeight()),
                          TRectF(static_cast<float>(rectangle.x), static_cast<float>(rectangle.y),
                                 static_cast<float>(rectangle.width), static_cast<float>(rectangle.height)),
                          alpha, nullptr, nullptr,
                          FlagIf(IsMirrored(), TDrawFlags::Mirror) | FlagIf(m_blend, TDrawFlags::Additive));
}

bool TPictureIO::SaveToFile(const WString& path, bool webp) {
  TPictureFormat* format = webp ? static_cast<TPictureFormat*>(new TPictureWebP())
                                : static_cast<TPictureFormat*>(new TPicturePNG());
  const bool ok = format->Save(path, *this, GetPixelWidth(), GetPixelHeight(), GetBytesPerPixel(), HasAlpha());
  format->Release();
  delete format;
  return ok;
}

bool TPictureIO::SaveWith(TPictureFormat& format, const WString& path) {
  return format.Save(path, *this, GetPixelWidth(), GetPixelHeight(), GetBytesPerPixel(), HasAlpha());
}
