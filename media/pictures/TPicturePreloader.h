// A background thread that opens and decodes queued pictures ahead of their
// use, each into its own pixel block, one picture after another; the main
// thread makes the textures. The block is reused from its start only when
// every picture decoded into it has been finished (its work list is empty).
#pragma once

#include <atomic>
#include <vector>

#include "base/Mutex.h"
#include "render/LoadablePicture.h"
#include "render/TRenderer.h"

class TPictureIO;

class TPicturePreloader : public TPreloaderThread {
 public:
  TPicturePreloader(TPictureLoadQueue& queue, int blockSize, int lane);
  ~TPicturePreloader() override;

  void* Entry() override;
  void Stop() override;
  // Under the lock, the first entry equal to the picture leaves the work list.
  void Remove(TLoadablePicture* picture) override;

  int GetLane() const { return m_lane; }
  const TMemoryBlock& GetBlock() const { return m_block; }
  int GetWorkCount();

 private:
  // Waits until the block has room for `bytes`, or the picture is dropped
  // (false) because its owner withdrew it.
  bool WaitForRoom(TPictureIO& picture, int64_t bytes);
  void HandBack(TPictureIO& picture);
  // A picture that leaves this thread leaves its block.
  void LeaveBlock(TPictureIO& picture);

  int m_lane;
  TPictureLoadQueue& m_queue;
  std::atomic<bool> m_stop{false};
  int m_blockSize;
  TMemoryBlock m_block;
  TMutex m_mutex;
  std::vector<TPictureIO*> m_inWork;  // under m_mutex
};

// Installs the factory through which the renderer's load queue makes its
// preloaders; start-up calls it before the renderer exists.
void InstallPicturePreloaders();
