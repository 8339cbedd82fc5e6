// The hand-over between the main thread and the picture preloader threads.
// The main thread queues pictures with a priority; a preloader takes one at
// a time (TakeNext), decodes it and hands it back (PushDecoded); once a frame
// the main loop takes every decoded picture (TakeDecoded) and uploads it.
// An owner may withdraw its picture at any stage, also while it is decoded.
//
// Load states (read and written only through the picture, under the global
// picture lock): 1 pending -> 2 decoding -> 3 decoded -> 4 taken -> 5 finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/Mutex.h"
#include "render/LoadablePicture.h"

class TPictureLoadQueue {
 public:
  using TPictureList = std::deque<TLoadablePicture*>;

  // Paused, without threads.
  TPictureLoadQueue() = default;
  // Stops every preloader, wakes it, waits for it and deletes it. Pictures
  // still queued are not deleted.
  ~TPictureLoadQueue();
  TPictureLoadQueue(const TPictureLoadQueue&) = delete;
  TPictureLoadQueue& operator=(const TPictureLoadQueue&) = delete;

  // --- main thread ---
  // Makes `count` preloaders (lanes count - 1 down to 0) through the
  // installed factory and starts them.
  void StartThreads(int count, int blockSize);
  // While paused no picture is handed to a thread.
  void Pause();
  void Resume();
  bool IsPaused() const { return m_paused.load(); }
  int GetThreadCount() const { return m_threadCount.load(); }

  // Unless the sprite cache serves it: state 1, queued, a thread woken.
  void Enqueue(TLoadablePicture* picture);
  // The same with the bulk priority for each picture; the list is taken over.
  void EnqueueMany(std::vector<TLoadablePicture*>& pictures);
  // A pending picture becomes urgent and moves to the front.
  void Prioritise(TLoadablePicture* picture);
  // Sets a picture's priority under the queue's lock, where the preloaders
  // read it when they pick the next picture.
  void SetPriority(TLoadablePicture* picture, int32_t priority);
  // Every decoded picture in decoding order, each in state 4; pictures
  // whose owner let go of them while they were decoded are deleted instead.
  TPictureList TakeDecoded();
  // After the picture's texture was made: out of its preloader's work, state 5.
  void FinishUpload(TLoadablePicture* picture);
  // Withdraws the picture at whatever stage it is; waits while a thread
  // decodes it.
  void Remove(TLoadablePicture* picture);
  // Withdraws the pictures of a list that is about to be deleted: pictures
  // being decoded leave the list and are deleted once their thread hands
  // them back; the caller deletes what remains.
  void RemoveMany(std::vector<TLoadablePicture*>& pictures);
  // Takes a pending picture out without changing its state.
  bool RemoveFromPending(TLoadablePicture* picture);

  // --- preloader threads ---
  void WaitForWork();
  // The next picture (state 2), or null while paused or when none is pending.
  TLoadablePicture* TakeNext();
  void PushDecoded(TLoadablePicture* picture);

 private:
  TPictureList m_pending;
  TPictureList m_decoded;
  TPictureList m_orphans;  // main thread only
  TMutex m_pendingLock;
  TMutex m_decodedLock;
  std::vector<TPreloaderThread*> m_threads;
  std::atomic<int> m_threadCount{0};
  std::atomic<bool> m_paused{true};
  TSemaphore m_work;
};
