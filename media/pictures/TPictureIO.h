// The engine's picture: a sprite that loads its file (from the game's
// containers or from disk) through one decoder, holds decoded pixels and a
// renderer texture shared through the sprite cache by a key of its path and
// flags, and goes through the load states that it shares with the preloader
// threads. Everything runs on the main thread except the preloader's steps
// (ReadHeaderForPreload, ReadData, CloseDecoder), which run on a preloader
// while the picture is in state 2.
//
// Load states (render/LoadablePicture.h) are read and written only under the
// global picture lock; the list of loaded pictures under the list lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/Mutex.h"
#include "media/pictures/TPictureMEM.h"
#include "render/LoadablePicture.h"
#include "render/ScreenPicture.h"

class TFile;
class TFramebuffer;
class TPictureFormat;
class TPicturePreloader;
class TRenderTexture;
class TShader;
struct TMatrix3;

// How LoadFile and EnsureTexture load.
enum class TPictureLoadMode : int {
  kCachedTexture = 0,      // use the sprite cache, make the texture
  kTextureKeepPixels = 1,  // make the texture and keep the pixels
  kDecodeOnly = 2,         // decode only: pixels, no texture
};

// The global picture lock (load states) and the list lock (loaded pictures),
// both recursive.
TMutex& GetPictureLock();
TMutex& GetPictureListLock();

// What start-up installs before the renderer exists: the container layer's
// available-again handler (ResetLoadedPictures), the preloader factory of
// the renderer's load queue and the renderer's screenshot pictures.
void InstallPictureHandlers();

class TPictureIO : public TPictureMEM, public TLoadablePicture, public TScreenPicture {
 public:
  TPictureIO() = default;
  // TPictureIOFromSprite: hitMask set, then Assign from the sprite.
  TPictureIO(const TSprite& sprite, bool hitMask);
  ~TPictureIO() override;
  TPictureIO(const TPictureIO&) = delete;
  TPictureIO& operator=(const TPictureIO& other) = delete;
  TPictureIO& operator=(const TSprite& sprite) {
    Assign(sprite);
    return *this;
  }

  // A different sprite unloads the picture first, then takes its path,
  // position, flags, pause and name.
  void Assign(const TSprite& sprite) override;

  // --- loading ---
  bool LoadFile(const WString& path, TPictureLoadMode mode);
  // keepBorders set, then LoadFile of the widened, canonical path (mode 0).
  bool LoadFileKeepingBorders(const char* utf8Path);
  // Makes sure the texture exists (waits for a preloader that has the
  // picture); true when it does afterwards.
  bool EnsureTexture(TPictureLoadMode mode);
  // Texture from the decoded pixels, cached under GetCacheKey when the
  // picture has a path (one from memory is never looked up nor cached).
  bool UploadTexture(bool keepPixels) override;
  // Reads only the header while the size is still 0. Always true.
  bool ReadSize();
  // Reads the header of `other`'s path into this picture; on success other
  // gets the size.
  bool ReadSizeInto(TPictureMEM& other);
  WString GetCacheKey() const;
  bool TryCachedTexture() override;
  // Back to an empty picture that keeps its path.
  void Unload() override;
  // Decodes without premultiplying or making a texture, copies the pixels
  // out as RGBA rows from the top (3-byte pictures with alpha 255), unloads.
  bool DecodeRgba(const WString& path, std::vector<uint8_t>& rgba, int& width, int& height) override;
  // Drops the texture only.
  void ReleaseTexture();
  // A texture from pixels the caller keeps owning. Always true.
  bool UploadExternalPixels(uint8_t* pixels, int width, int height, int bytesPerPixel);
  // An empty texture of that size (no pixels, no hit mask).
  void CreateEmptyTexture(int width, int height, int bytesPerPixel);
  // The render target's colour texture becomes the picture's texture, with
  // the target's size and 4 bytes a pixel; the target must outlive it. Null
  // leaves the picture without texture.
  void AttachGpuTexture(TFramebuffer* target);

  // --- screenshots ---
  // Shows RGB pixels (rows bottom first) that lie in the renderer's block.
  void ShowBlockPixels(uint8_t* pixels, int width, int height, TMemoryBlock* block) override;
  // A picture showing pixels of `block` takes a copy of its own.
  void LeaveBlock(const TMemoryBlock* block) override;

  // --- textures and hit tests ---
  TRenderTexture* GetTexture() const { return m_texture; }
  TRenderTexture* GetRenderTexture() const override { return m_texture; }
  int GetTextureMemorySize() const;
  // True where the hit mask marks the point's 4 x 4 block transparent; false
  // without texture or mask and outside the picture. A mirrored picture
  // tests the mirrored column.
  bool IsTransparentAt(const TPoint& point) const;

  // --- drawing ---
  // Makes sure the texture exists, then draws the picture at its own
  // position and size through the transform: scale, alpha, a colour
  // 0x00BBGGRR (white for all bits set) and a custom shader or null.
  // Nothing without a texture or a renderer.
  void DrawTransformed(const TMatrix3& transform, float alpha, uint32_t colour, float scale, TShader* shader);
  // Makes sure the texture exists, then draws the whole picture into the
  // rectangle (render pixels, untransformed). Nothing without a texture or
  // a renderer.
  void DrawStretched(const TRect& rectangle, float alpha);

  // --- saving ---
  // PNG, or lossy WebP when webp is set.
  bool SaveToFile(const WString& path, bool webp);
  bool SaveWith(TPictureFormat& format, const WString& path);

  // --- flags ---
  bool HasLoadFailed() const { return m_loadFailed; }
  bool GetHitMaskFlag() const { return m_hitMask; }
  bool GetKeepBorders() const { return m_keepBorders; }
  void SetKeepBorders(bool keepBorders) { m_keepBorders = keepBorders; }
  bool GetBlend() const { return m_blend; }
  void SetBlend(bool blend) { m_blend = blend; }
  float GetScale() const { return m_scale; }
  void SetScale(float scale) { m_scale = scale; }

  // --- load states and the preloader ---
  // 0 whenever the renderer's queue has no preloader thread.
  int GetLoadState() const override;
  void SetLoadState(int state) override;
  int32_t GetPriority() const override { return m_priority; }
  void SetPriority(int32_t priority) override { m_priority = priority; }
  void SetAbort(bool abort) override { m_abort = abort; }
  bool GetAbort() const override { return m_abort.load(); }
  TPicturePreloader* GetPreloader() const { return m_preloader.load(); }
  void SetPreloader(TPicturePreloader* preloader) { m_preloader = preloader; }
  TPreloaderThread* GetPreloaderThread() const override;

  // Preloader steps. Opens the file and reads the header, keeping file and
  // decoder open; (-1, -1) when the picture failed before, has no path, or
  // opening or the header fails (then it is marked failed and listed).
  TPoint ReadHeaderForPreload();
  // Decodes into the picture's block, then closes decoder and file.
  void ReadData(int lane);
  void CloseDecoder();

  // After a container was loaded: failed pictures may load again, and
  // finished pictures without a preloader go back to state 0.
  static void ResetLoadedPictures();
  static int GetLoadedPictureCount();

  // --- decoding ahead ---
  // Decodes each file on a thread of its own (a scene's background and light
  // map while the game's scripts start, before the scene is entered); the
  // next LoadFile of the same path at scale 1 that asks for the same layout
  // (premultiplied, channel order, row direction) waits for its decode and
  // takes its pixels instead of decoding. A decode that fails, is cut short or is
  // of a vector picture is dropped without a warning: the load then decodes
  // as it would have, with its own lines.
  static void DecodeAhead(const std::vector<WString>& paths);
  // Waits for the decodes no load took and frees their pixels.
  static void DropDecodedAhead();
  // Decodes started and not taken or dropped yet.
  static int GetDecodedAheadCount();

 private:
  // False with the reason in `problem` (empty when there is none to give).
  bool OpenAndReadHeader(TFile& file, TPictureFormat*& format, WString& problem);
  // Into the picture's pixels; quiet for a thread of DecodeAhead (no log
  // lines, nothing shared).
  bool ReadHeaderAndData(bool quiet);
  // The pixels of a finished decode ahead of this picture's path.
  bool TakeDecodedAhead();
  void EnterLoadedList();
  void DropTexture();

  TFile* m_file = nullptr;
  TPictureFormat* m_format = nullptr;
  TRenderTexture* m_texture = nullptr;
  bool m_loadFailed = false;
  bool m_hitMask = false;
  int32_t m_priority = kPriorityPlain;
  int32_t m_loadState = kLoadStateNone;  // under the picture lock
  std::atomic<TPicturePreloader*> m_preloader{nullptr};
  bool m_keepBorders = false;
  std::atomic<bool> m_abort{false};
  bool m_blend = false;
  float m_scale = 1.0f;
  bool m_listed = false;  // under the list lock
};
