// The picture load queue: priorities, pausing, withdrawal at every stage,
// orphans deleted after their thread hands them back, and the preloader
// threads it starts and stops. Pictures and threads here are small fakes of
// the queue's two interfaces.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "render/TPictureLoadQueue.h"

namespace {

// Plays both sides of the picture load queue: most tests call TakeNext and PushDecoded themselves,
// as a thread would, so each state is reached in a known order. A picture goes from pending
// through decoding to taken, and ends as finished after FinishUpload or a withdrawal. Two tests
// start real threads instead; these come from MakeFake, which the fixture installs as the factory,
// and g_made lets the tests reach them. Picture state, stop flag and work list are shared between
// threads, so they are locked or atomic.
class TFakePicture : public TLoadablePicture {
 public:
  explicit TFakePicture(int32_t priority = kPriorityPlain, std::atomic<int>* deleted = nullptr)
      : m_priority(priority), m_deleted(deleted) {}
  ~TFakePicture() override {
    // The counter is bumped per destruction, so a double delete or a leak shows as a wrong total;
    // stack pictures pass null and are not counted.
    if (m_deleted != nullptr) ++*m_deleted;
  }
  int GetLoadState() const override {
    // The test polls the state while a preloader thread moves the picture on, hence the lock; the
    // mutex is mutable because this getter is const.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
  }
  void SetLoadState(int state) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
  }
  int32_t GetPriority() const override { return m_priority; }
  void SetPriority(int32_t priority) override { m_priority = priority; }
  void SetAbort(bool abort) override { m_abort = abort; }
  bool GetAbort() const override { return m_abort; }
  TPreloaderThread* GetPreloaderThread() const override { return m_thread; }
  bool TryCachedTexture() override { return m_cached; }
  bool UploadTexture(bool) override {
    ++uploads;
    return true;
  }

  // Set by hand in the test that withdraws a picture during decoding; elsewhere it stays null,
  // even where threads run.
  TPreloaderThread* m_thread = nullptr;
  bool m_cached = false;
  int uploads = 0;

 private:
  mutable std::mutex m_mutex;
  int m_state = kLoadStateNone;
  int32_t m_priority;
  std::atomic<bool> m_abort{false};
  std::atomic<int>* m_deleted;
};

// A preloader that "decodes" by waiting a little and counting.
class TFakePreloader : public TPreloaderThread {
 public:
  TFakePreloader(TPictureLoadQueue& queue, int lane) : m_lane(lane), m_queue(queue) {}
  void* Entry() override {
    while (!m_stop) {
      m_queue.WaitForWork();
      if (m_stop) break;
      // Null means paused or empty. With several threads, another one may have taken the last
      // picture after this one woke, so null is no error and the loop tries again.
      TLoadablePicture* picture = m_queue.TakeNext();
      if (picture == nullptr) {
        SDL_Delay(2);
        continue;
      }
      SDL_Delay(decodeMs);
      while (hold && !m_stop) SDL_Delay(1);
      {
        // Listing the picture and handing it over happen under one lock, so Remove never sees one
        // without the other. The queue must therefore not call Remove or Stop while holding a lock
        // that PushDecoded needs.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.push_back(picture);
        m_queue.PushDecoded(picture);
      }
      ++decoded;
    }
    return nullptr;
  }
  void Stop() override {
    // The flag also ends the hold loop in Entry, so a thread told to hold its picture can still be
    // stopped.
    m_stop = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work.clear();
  }
  void Remove(TLoadablePicture* picture) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A picture this thread never decoded is simply not found. The list holds bare pointers, so
    // erasing deletes nothing.
    auto it = std::find(m_work.begin(), m_work.end(), picture);
    if (it != m_work.end()) m_work.erase(it);
  }
  size_t WorkCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_work.size();
  }

  std::atomic<int> decoded{0};
  int decodeMs = 1;
  // While set, a taken picture stays in its decoding state.
  std::atomic<bool> hold{false};
  int m_lane;

 private:
  TPictureLoadQueue& m_queue;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<TLoadablePicture*> m_work;
};

// In order of creation. Nothing here deletes the threads, so use an entry only while the queue
// that asked for it exists.
std::vector<TFakePreloader*> g_made;

TPreloaderThread* MakeFake(TPictureLoadQueue& queue, int /*blockSize*/, int lane) {
  auto* thread = new TFakePreloader(queue, lane);
  g_made.push_back(thread);
  return thread;
}

class TPictureLoadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_made.clear();
    SetPreloaderFactory(&MakeFake);
  }
  // The factory is set through a free function and would outlast the test, so it is reset for
  // whatever runs next.
  void TearDown() override { SetPreloaderFactory(nullptr); }
};

}  // namespace

TEST_F(TPictureLoadQueueTest, PrioritiesDecideTheOrder) {
  TPictureLoadQueue queue;
  // A new queue starts paused; without this call TakeNext would return null throughout.
  queue.Resume();
  TFakePicture a(kPriorityPlain), b(kPriorityPlain), c(kPriorityPlain);
  queue.Enqueue(&a);
  std::vector<TLoadablePicture*> bulk = {&b};
  queue.EnqueueMany(bulk);
  // EnqueueMany empties the caller's list and overwrites the plain priority b was built with. That
  // is why c, queued after b, is handed out before it, while a and c keep their order of arrival.
  EXPECT_TRUE(bulk.empty());
  EXPECT_EQ(b.GetPriority(), kPriorityBulk);
  queue.Enqueue(&c);
  EXPECT_EQ(a.GetLoadState(), kLoadStatePending);
  EXPECT_EQ(queue.TakeNext(), &a);
  EXPECT_EQ(queue.TakeNext(), &c);
  EXPECT_EQ(queue.TakeNext(), &b);
  EXPECT_EQ(queue.TakeNext(), nullptr);
  EXPECT_EQ(b.GetLoadState(), kLoadStateDecoding);

  // A bulk picture at the front waits for a plain one behind it; an urgent
  // one goes before both.
  TFakePicture d(kPriorityBulk), e(kPriorityPlain), f(kPriorityPlain);
  queue.Enqueue(&d);
  queue.Enqueue(&e);
  queue.Enqueue(&f);
  // Arrival order is d, e, f; with f raised to urgent and d at bulk, they come out exactly
  // reversed.
  queue.Prioritise(&f);
  EXPECT_EQ(f.GetPriority(), kPriorityUrgent);
  EXPECT_EQ(queue.TakeNext(), &f);
  EXPECT_EQ(queue.TakeNext(), &e);
  EXPECT_EQ(queue.TakeNext(), &d);
  // Not pending: nothing changes.
  queue.Prioritise(&f);
  EXPECT_EQ(f.GetLoadState(), kLoadStateDecoding);
}

TEST_F(TPictureLoadQueueTest, PausedAndCachedPicturesAreNotHandedOut) {
  TPictureLoadQueue queue;
  TFakePicture a, cached;
  cached.m_cached = true;
  queue.Enqueue(&cached);
  EXPECT_EQ(cached.GetLoadState(), kLoadStateNone) << "the sprite cache served it";
  queue.Enqueue(&a);
  EXPECT_TRUE(queue.IsPaused());
  EXPECT_EQ(queue.TakeNext(), nullptr);
  queue.Resume();
  // The cached picture was enqueued first with the same priority, so getting a here shows that the
  // other never entered the list.
  EXPECT_EQ(queue.TakeNext(), &a);
}

TEST_F(TPictureLoadQueueTest, WithdrawalAtEveryStage) {
  TPictureLoadQueue queue;
  queue.Resume();
  TFakePicture pending, decoded, taken;
  queue.Enqueue(&pending);
  queue.Remove(&pending);
  EXPECT_EQ(pending.GetLoadState(), kLoadStateFinished);
  EXPECT_EQ(queue.TakeNext(), nullptr);

  queue.Enqueue(&decoded);
  ASSERT_EQ(queue.TakeNext(), &decoded);
  // The test acts as the thread here: the picture is decoded but not yet collected, and Remove
  // must also take it out of the decoded list.
  queue.PushDecoded(&decoded);
  queue.Remove(&decoded);
  EXPECT_EQ(decoded.GetLoadState(), kLoadStateFinished);
  EXPECT_TRUE(queue.TakeDecoded().empty());

  queue.Enqueue(&taken);
  EXPECT_TRUE(queue.RemoveFromPending(&taken));
  EXPECT_EQ(taken.GetLoadState(), kLoadStatePending) << "the state is the caller's to change";
  // The result tells whether the picture was still listed, so the second call returns false
  // although the state still reads pending.
  EXPECT_FALSE(queue.RemoveFromPending(&taken));
  TFakePicture none;
  queue.Remove(&none);
  queue.Remove(nullptr);
  EXPECT_EQ(none.GetLoadState(), kLoadStateNone);
}

TEST_F(TPictureLoadQueueTest, RemoveWaitsForTheDecodingThread) {
  TPictureLoadQueue queue;
  queue.StartThreads(1, 100000);
  ASSERT_EQ(g_made.size(), 1u);
  // The queue is still paused, so the thread cannot take a picture before the hold is in place.
  g_made[0]->hold = true;
  queue.Resume();
  TFakePicture picture;
  picture.m_thread = g_made[0];
  queue.Enqueue(&picture);
  // The picture stays in decoding until the thread is let go, so the test
  // sees that state however slow the machine is.
  for (int waited = 0; picture.GetLoadState() != kLoadStateDecoding; ++waited) {
    // Gives up after roughly ten seconds of one-millisecond waits.
    ASSERT_LT(waited, 10000) << "the thread never took the picture";
    SDL_Delay(1);
  }
  // Remove blocks the test thread until the picture is handed back, so another thread has to lift
  // the hold; the delay gives Remove time to start waiting.
  std::thread release([&] {
    SDL_Delay(30);
    g_made[0]->hold = false;
  });
  queue.Remove(&picture);
  release.join();
  EXPECT_EQ(picture.GetLoadState(), kLoadStateFinished);
  EXPECT_FALSE(picture.GetAbort()) << "a later load starts without the request";
  EXPECT_EQ(g_made[0]->WorkCount(), 0u);
  EXPECT_TRUE(queue.TakeDecoded().empty());
}

TEST_F(TPictureLoadQueueTest, OrphansAreDeletedWhenHandedBack) {
  // Declared before the queue so that it outlives it, should a picture be deleted while the queue
  // is torn down.
  std::atomic<int> deleted{0};
  TPictureLoadQueue queue;
  queue.Resume();
  auto* pending = new TFakePicture(kPriorityPlain, &deleted);
  auto* decoding = new TFakePicture(kPriorityPlain, &deleted);
  auto* idle = new TFakePicture(kPriorityPlain, &deleted);
  // Taken before the second picture is queued, so TakeNext can return no other.
  queue.Enqueue(decoding);
  ASSERT_EQ(queue.TakeNext(), decoding);
  queue.Enqueue(pending);
  std::vector<TLoadablePicture*> frames = {pending, decoding, idle};
  queue.RemoveMany(frames);
  EXPECT_EQ(pending->GetLoadState(), kLoadStateFinished);
  // Ownership splits here: the caller deletes the pending and the idle picture, the queue the one
  // in decoding. Were that one still listed, the loop below would delete it and PushDecoded would
  // get a dead pointer.
  ASSERT_EQ(frames.size(), 2u) << "the picture being decoded left the list";
  for (TLoadablePicture* p : frames) delete p;
  EXPECT_EQ(deleted, 2);
  queue.PushDecoded(decoding);
  EXPECT_TRUE(queue.TakeDecoded().empty()) << "never uploaded";
  EXPECT_EQ(deleted, 3);
}

TEST_F(TPictureLoadQueueTest, ThreadsDecodeInTheBackgroundAndStop) {
  // Built at full size because a picture holds a mutex and cannot be moved, and outside the block
  // so that the pictures outlive the queue and its threads.
  std::vector<TFakePicture> pictures(40);
  {
    TPictureLoadQueue queue;
    queue.StartThreads(3, 100000);
    ASSERT_EQ(queue.GetThreadCount(), 3);
    // Lanes count down: of three threads the first made gets lane 2 and the last lane 0.
    EXPECT_EQ(g_made[0]->m_lane, 2);
    EXPECT_EQ(g_made[2]->m_lane, 0);
    for (auto& p : pictures) queue.Enqueue(&p);
    queue.Resume();  // the pictures queued while paused are handed out now
    int finished = 0;
    // The bound of 5000 rounds, at least five seconds, turns a stuck thread into a failed count
    // instead of an endless test.
    for (int round = 0; round < 5000 && finished < 40; ++round) {
      for (TLoadablePicture* p : queue.TakeDecoded()) {
        EXPECT_EQ(p->GetLoadState(), kLoadStateTaken);
        p->UploadTexture(false);
        queue.FinishUpload(p);
        ++finished;
      }
      SDL_Delay(1);
    }
    EXPECT_EQ(finished, 40);
  }
  for (auto& p : pictures) {
    EXPECT_EQ(p.GetLoadState(), kLoadStateFinished);
    EXPECT_EQ(p.uploads, 1);
  }
}
