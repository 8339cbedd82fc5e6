// What the renderer's picture load queue needs of a picture and of a
// preloader thread. The picture code implements both (TPictureIO and
// TPicturePreloader) and installs the factory that makes its preloaders, so
// the queue works on pictures without depending on the code that decodes them.
#pragma once

#include <cstdint>

#include "base/Thread.h"

class TPictureLoadQueue;
class TPreloaderThread;

// Load states of a picture.
constexpr int kLoadStateNone = 0;      // not with the preloaders
constexpr int kLoadStatePending = 1;   // queued, waiting for a thread
constexpr int kLoadStateDecoding = 2;  // taken by a preloader
constexpr int kLoadStateDecoded = 3;   // in the decoded queue
constexpr int kLoadStateTaken = 4;     // handed to the main thread for upload
constexpr int kLoadStateFinished = 5;  // uploaded, dropped or withdrawn

// Load priorities: smaller values are taken first.
constexpr int32_t kPriorityUrgent = -2;
constexpr int32_t kPriorityPlain = -1;
constexpr int32_t kPriorityBulk = 999;

class TLoadablePicture {
 public:
  // The queue deletes a picture whose owner let go of it while it was decoded.
  virtual ~TLoadablePicture() = default;

  // Read and written under the global picture lock, from any thread.
  virtual int GetLoadState() const = 0;
  virtual void SetLoadState(int state) = 0;
  // Main thread, and preloaders only while the picture is theirs.
  virtual int32_t GetPriority() const = 0;
  virtual void SetPriority(int32_t priority) = 0;
  // Asks the preloader that works on the picture to drop it.
  virtual void SetAbort(bool abort) = 0;
  virtual bool GetAbort() const = 0;
  // The preloader that works on the picture (null when none).
  virtual TPreloaderThread* GetPreloaderThread() const = 0;
  // Adopts a texture the sprite cache holds for the picture; true when found.
  virtual bool TryCachedTexture() = 0;
  // Makes the texture from the decoded pixels (main thread).
  virtual bool UploadTexture(bool keepPixels) = 0;
};

// A thread that decodes queued pictures into its own pixel block.
class TPreloaderThread : public wxThread {
 public:
  // The loop ends the next time the thread looks; the work list is emptied.
  virtual void Stop() = 0;
  // Takes the picture out of the work list of decoded, not yet finished ones.
  virtual void Remove(TLoadablePicture* picture) = 0;
};

// Makes one preloader for `queue` with a pixel block of `blockSize` bytes.
using TPreloaderFactory = TPreloaderThread* (*)(TPictureLoadQueue& queue, int blockSize, int lane);
// The picture code installs its preloaders; without a factory no thread starts.
void SetPreloaderFactory(TPreloaderFactory factory);
TPreloaderFactory GetPreloaderFactory();
