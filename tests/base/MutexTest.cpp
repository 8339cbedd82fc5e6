// Tests of the SDL-backed recursive mutex, its scope locker, the semaphore
// and the condition.
#include "base/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>

#include "base/Thread.h"

namespace {

// Probes the locks from a second thread, because a recursive mutex lets its holder in again and so
// cannot show there that it is held. This helper runs a callable on a fresh thread and joins it
// before returning, so results captured by reference can be read right after the call. The
// counting, semaphore and condition tests start their threads directly, since both sides have to
// run at once.
template <class F>
void RunOnThread(F f) {
  TFunctionThread<F> t(f);
  t.Create();
  ASSERT_NE(t.Run(), nullptr);
  t.Wait();
}

TEST(TMutexTest, RecursiveLockIsReleasedAfterAsManyUnlocks) {
  TMutex m;
  m.Lock();
  m.Lock();
  // Starts as the wrong answer, so a probe that never ran fails the check.
  bool takenWhileHeld = true;
  RunOnThread([&] {
    takenWhileHeld = m.TryLock();
    if (takenWhileHeld) {
      m.Unlock();
    }
  });
  EXPECT_FALSE(takenWhileHeld);

  m.Unlock();
  RunOnThread([&] {
    takenWhileHeld = m.TryLock();
    if (takenWhileHeld) {
      m.Unlock();
    }
  });
  EXPECT_FALSE(takenWhileHeld) << "one unlock of two must keep the lock";

  m.Unlock();
  bool takenAfter = false;
  RunOnThread([&] {
    takenAfter = m.TryLock();
    if (takenAfter) {
      m.Unlock();
    }
  });
  EXPECT_TRUE(takenAfter);
}

TEST(TMutexTest, LockerHoldsForItsScope) {
  TMutex m;
  bool taken = true;
  {
    TMutexLocker lock(m);
    TMutexLocker again(m);  // recursive on the same thread
    RunOnThread([&] {
      taken = m.TryLock();
      if (taken) {
        m.Unlock();
      }
    });
  }
  EXPECT_FALSE(taken);
  RunOnThread([&] {
    taken = m.TryLock();
    if (taken) {
      m.Unlock();
    }
  });
  EXPECT_TRUE(taken);
}

TEST(TMutexTest, SerialisesCounting) {
  TMutex m;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      TMutexLocker lock(m);
      ++counter;
    }
  };
  TFunctionThread<decltype(work)> a(work), b(work);
  ASSERT_NE(a.Run(), nullptr);
  ASSERT_NE(b.Run(), nullptr);
  // The test's own thread is the third worker: 3 * 20000 = 60000.
  work();
  a.Wait();
  b.Wait();
  EXPECT_EQ(counter, 60000);
}

TEST(TSemaphoreTest, StartsAtZeroAndCountsPosts) {
  TSemaphore s;
  EXPECT_EQ(s.GetValue(), 0u);
  EXPECT_FALSE(s.TryWait());
  EXPECT_FALSE(s.WaitTimeout(0));
  s.Post();
  s.Post();
  EXPECT_EQ(s.GetValue(), 2u);
  EXPECT_TRUE(s.TryWait());
  s.Wait();
  EXPECT_FALSE(s.TryWait());
}

TEST(TSemaphoreTest, WakesAnotherThread) {
  TSemaphore go, done;
  std::atomic<int> seen{0};
  auto body = [&] {
    go.Wait();
    seen = 1;
    done.Post();
  };
  TFunctionThread<decltype(body)> t(body);
  ASSERT_NE(t.Run(), nullptr);
  go.Post();
  done.Wait();
  EXPECT_EQ(seen.load(), 1);
  t.Wait();
}

TEST(TConditionTest, WaitReleasesTheMutexUntilSignalled) {
  TMutex m;
  TCondition c;
  bool ready = false;
  auto body = [&] {
    TMutexLocker lock(m);
    ready = true;
    c.Signal();
  };
  TFunctionThread<decltype(body)> t(body);
  {
    TMutexLocker lock(m);
    // Started while m is held, so the body cannot set ready until the wait below lets go of m.
    ASSERT_NE(t.Run(), nullptr);
    // A condition may wake without a signal, so ready, read under m, decides.
    while (!ready) {
      c.Wait(m);
    }
  }
  t.Wait();
  EXPECT_TRUE(ready);
  TMutexLocker lock(m);
  // Nothing signals any more, so a zero timeout has to report false.
  EXPECT_FALSE(c.WaitTimeout(m, 0));
}

}  // namespace
