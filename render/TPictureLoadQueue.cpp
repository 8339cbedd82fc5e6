// The picture load queue: pending and decoded queues under their own locks,
// a semaphore that wakes the preloaders, and the withdrawal of pictures at
// every stage. No operation holds both queue locks at once.
#include "render/TPictureLoadQueue.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Carries pictures from request to upload, with the load state marking how far each has come.
// Enqueue makes a picture pending, TakeNext marks it decoding, PushDecoded hands it back,
// TakeDecoded gives it to the caller and FinishUpload closes the cycle. The factory has to be set
// before StartThreads, which otherwise starts nothing.
TPreloaderFactory g_preloaderFactory = nullptr;

// The result tells the caller whether it was the one that removed the picture, so two parties
// reaching for the same entry cannot both claim it. Callers hold the lock that guards the list.
bool TakeOut(TPictureLoadQueue::TPictureList& list, TLoadablePicture* picture) {
  auto it = std::find(list.begin(), list.end(), picture);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

void LeavePreloader(TLoadablePicture* picture) {
  if (TPreloaderThread* thread = picture->GetPreloaderThread()) thread->Remove(picture);
}

}  // namespace

void SetPreloaderFactory(TPreloaderFactory factory) { g_preloaderFactory = factory; }

TPreloaderFactory GetPreloaderFactory() { return g_preloaderFactory; }

// Every thread is told to stop before the semaphore is posted, because any sleeper may consume any
// post. With one post per thread, each can wake before it is waited for and deleted.
TPictureLoadQueue::~TPictureLoadQueue() {
  for (TPreloaderThread* thread : m_threads) thread->Stop();
  for (size_t i = 0; i < m_threads.size(); ++i) m_work.Post();
  for (TPreloaderThread* thread : m_threads) {
    thread->Wait();
    delete thread;
  }
  m_threads.clear();
  m_threadCount = 0;
}

void TPictureLoadQueue::StartThreads(int count, int blockSize) {
  if (g_preloaderFactory == nullptr) return;
  // Lanes are created from the highest down: a count of 3 gives 2, 1, 0. A lane for which the
  // factory returns null is skipped.
  for (int lane = count - 1; lane >= 0; --lane) {
    TPreloaderThread* thread = g_preloaderFactory(*this, blockSize, lane);
    if (thread == nullptr) continue;
    m_threads.push_back(thread);
    m_threadCount = static_cast<int>(m_threads.size());
    thread->Create();
    thread->Run();
  }
}

void TPictureLoadQueue::Pause() { m_paused = true; }

void TPictureLoadQueue::Resume() {
  m_paused = false;
  // Threads that woke while the queue was paused found nothing and went
  // back to sleep: wake one for every picture still pending.
  TMutexLocker lock(m_pendingLock);
  for (size_t i = 0; i < m_pending.size(); ++i) m_work.Post();
}

void TPictureLoadQueue::Enqueue(TLoadablePicture* picture) {
  if (picture == nullptr || picture->TryCachedTexture()) return;
  TMutexLocker lock(m_pendingLock);
  picture->SetLoadState(kLoadStatePending);
  m_pending.push_back(picture);
  m_work.Post();
}

void TPictureLoadQueue::EnqueueMany(std::vector<TLoadablePicture*>& pictures) {
  {
    TMutexLocker lock(m_pendingLock);
    for (TLoadablePicture* picture : pictures) {
      if (picture == nullptr || picture->TryCachedTexture()) continue;
      picture->SetPriority(kPriorityBulk);
      picture->SetLoadState(kLoadStatePending);
      m_pending.push_back(picture);
      m_work.Post();
    }
  }
  // Swapping with an empty vector clears the caller's list and releases its storage, including
  // entries that were skipped.
  std::vector<TLoadablePicture*>().swap(pictures);
}

// Only a picture still pending is moved. The front position matters, because TakeNext looks at the
// front entry's priority to choose how it searches. The extra post may wake a thread for nothing,
// which TakeNext answers with null.
void TPictureLoadQueue::Prioritise(TLoadablePicture* picture) {
  TMutexLocker lock(m_pendingLock);
  if (!TakeOut(m_pending, picture)) return;
  picture->SetPriority(kPriorityUrgent);
  m_pending.push_front(picture);
  m_work.Post();
}

// Changes the number but not the place in the queue, so it has no effect on the choice while a
// kPriorityPlain picture is at the front.
void TPictureLoadQueue::SetPriority(TLoadablePicture* picture, int32_t priority) {
  if (picture == nullptr) return;
  TMutexLocker lock(m_pendingLock);
  picture->SetPriority(priority);
}

TPictureLoadQueue::TPictureList TPictureLoadQueue::TakeDecoded() {
  TPictureList result;
  std::vector<TLoadablePicture*> dropped;
  {
    TMutexLocker lock(m_decodedLock);
    for (TLoadablePicture* picture : m_decoded) {
      picture->SetLoadState(kLoadStateTaken);
      // An orphan was given up by RemoveMany during its decoding, so no caller expects it. It is
      // only collected here and is deleted after the lock is released.
      if (TakeOut(m_orphans, picture)) {
        dropped.push_back(picture);
      } else {
        result.push_back(picture);
      }
    }
    m_decoded.clear();
  }
  for (TLoadablePicture* picture : dropped) {
    LeavePreloader(picture);
    picture->SetLoadState(kLoadStateFinished);
    delete picture;
  }
  return result;
}

void TPictureLoadQueue::FinishUpload(TLoadablePicture* picture) {
  if (picture == nullptr) return;
  LeavePreloader(picture);
  picture->SetLoadState(kLoadStateFinished);
}

void TPictureLoadQueue::Remove(TLoadablePicture* picture) {
  if (picture == nullptr) return;
  const int state = picture->GetLoadState();
  if (state == kLoadStateNone || state == kLoadStateTaken || state == kLoadStateFinished) return;
  if (state == kLoadStatePending) {
    TMutexLocker lock(m_pendingLock);
    if (TakeOut(m_pending, picture)) picture->SetLoadState(kLoadStateFinished);
    return;
  }
  // Decoding: ask the thread to drop it and wait until it has handed the
  // picture back or dropped it. No queue lock is held while waiting.
  if (picture->GetLoadState() == kLoadStateDecoding) {
    picture->SetAbort(true);
    while (picture->GetLoadState() == kLoadStateDecoding) SDL_Delay(5);
    // The thread is done with it: a later load starts without the request.
    picture->SetAbort(false);
  }
  bool taken = false;
  {
    TMutexLocker lock(m_decodedLock);
    // The state is checked again under the lock, since TakeDecoded may have claimed the picture
    // after the wait ended; in that case it is left to that caller.
    if (picture->GetLoadState() == kLoadStateDecoded) taken = TakeOut(m_decoded, picture);
  }
  if (taken) {
    LeavePreloader(picture);
    picture->SetLoadState(kLoadStateFinished);
  }
}

void TPictureLoadQueue::RemoveMany(std::vector<TLoadablePicture*>& pictures) {
  {
    TMutexLocker lock(m_pendingLock);
    bool any = false;
    for (TLoadablePicture* picture : pictures) {
      const int state = picture->GetLoadState();
      if (state == kLoadStatePending || state == kLoadStateDecoding || state == kLoadStateDecoded) any = true;
    }
    if (!any) return;
    for (TLoadablePicture* picture : pictures) {
      if (picture->GetLoadState() == kLoadStatePending && TakeOut(m_pending, picture)) {
        picture->SetLoadState(kLoadStateFinished);
      }
    }
  }
  // A picture in decoding cannot be deleted yet, so it becomes an orphan that TakeDecoded deletes
  // later. It is also erased from the caller's list, so the caller must not use or free it
  // afterwards.
  auto decoding = [](TLoadablePicture* picture) { return picture->GetLoadState() == kLoadStateDecoding; };
  for (TLoadablePicture* picture : pictures) {
    if (decoding(picture)) m_orphans.push_back(picture);
  }
  pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                [this](TLoadablePicture* picture) {
                                  return std::find(m_orphans.begin(), m_orphans.end(), picture) != m_orphans.end();
                                }),
                 pictures.end());
}

bool TPictureLoadQueue::RemoveFromPending(TLoadablePicture* picture) {
  TMutexLocker lock(m_pendingLock);
  return TakeOut(m_pending, picture);
}

void TPictureLoadQueue::WaitForWork() { m_work.Wait(); }

TLoadablePicture* TPictureLoadQueue::TakeNext() {
  if (m_paused.load()) return nullptr;
  TMutexLocker lock(m_pendingLock);
  if (m_pending.empty()) return nullptr;
  TLoadablePicture* picture = nullptr;
  // A plain picture at the front is taken in arrival order without a search. Otherwise the lowest
  // number wins and the earliest entry wins a tie: priorities 7, 3, 3 yield the first 3.
  if (m_pending.front()->GetPriority() == kPriorityPlain) {
    picture = m_pending.front();
    m_pending.pop_front();
  } else {
    auto best = m_pending.end();
    int32_t lowest = 9999999;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      if ((*it)->GetPriority() < lowest) {
        lowest = (*it)->GetPriority();
        best = it;
      }
    }
    // If no priority is below the starting limit, the front picture is taken, so erase never
    // receives end().
    if (best == m_pending.end()) best = m_pending.begin();
    picture = *best;
    m_pending.erase(best);
  }
  picture->SetLoadState(kLoadStateDecoding);
  return picture;
}

void TPictureLoadQueue::PushDecoded(TLoadablePicture* picture) {
  TMutexLocker lock(m_decodedLock);
  // State and list change under one lock. Remove may see the decoded state before the push, but it
  // then waits for this lock and finds the picture in the list.
  picture->SetLoadState(kLoadStateDecoded);
  m_decoded.push_back(picture);
}
