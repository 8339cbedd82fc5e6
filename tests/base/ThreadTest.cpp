// Tests of wxThread: the body runs on its own thread, and Wait after the
// end and without Run.
#include "base/Thread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "base/Mutex.h"

namespace {

// A body like the picture preloader's: loops until its own stop request,
// woken by a semaphore post.
class TWorker : public wxThread {
 public:
  void* Entry() override {
    threadId = SDL_ThreadID();
    started.Post();
    for (;;) {
      wake.Wait();
      TMutexLocker lock(mutex);
      if (stop) {
        break;
      }
      ++rounds;
    }
    return nullptr;
  }

  TSemaphore started, wake;
  TMutex mutex;
  bool stop = false;
  int rounds = 0;
  SDL_threadID threadId = 0;
};

TEST(wxThreadTest, RunsEntryOnItsOwnThreadUntilStopped) {
  auto* worker = new TWorker;
  worker->Create();
  ASSERT_NE(worker->Run(), nullptr);
  EXPECT_EQ(worker->GetHandle() != nullptr, true);
  worker->started.Wait();
  EXPECT_NE(worker->threadId, SDL_ThreadID());
  worker->wake.Post();
  worker->wake.Post();
  {
    TMutexLocker lock(worker->mutex);
    worker->stop = true;
  }
  worker->wake.Post();
  worker->Wait();
  EXPECT_LE(worker->rounds, 2);
  EXPECT_EQ(worker->GetHandle(), nullptr);
  delete static_cast<wxThread*>(worker);  // through the virtual destructor
}

class TQuick : public wxThread {
 public:
  void* Entry() override {
    ran = true;
    finished.Post();
    return nullptr;
  }
  bool ran = false;
  TSemaphore finished;
};

TEST(wxThreadTest, WaitAfterTheBodyFinishedReturns) {
  TQuick t;
  ASSERT_NE(t.Run(), nullptr);
  t.finished.Wait();
  t.Wait();
  EXPECT_TRUE(t.ran);
}

TEST(wxThreadTest, WaitWithoutRunReturnsAtOnce) {
  TQuick t;
  t.Wait();
  t.Wait();
  EXPECT_FALSE(t.ran);
}

}  // namespace
