// The engine's locks: thin owners of SDL's synchronisation objects. SDL
// mutexes are recursive: the thread that holds one may lock it again and must
// unlock it as often. TMutexLocker is the only scoped form.
#pragma once

#include <cstdint>

struct SDL_mutex;
struct SDL_cond;
struct SDL_semaphore;

class TMutex {
 public:
  TMutex();
  ~TMutex();
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  void Lock();
  void Unlock();
  // True when the lock was taken without waiting.
  bool TryLock();
  SDL_mutex* GetHandle() const { return m_mutex; }

 private:
  SDL_mutex* m_mutex;
};

class TMutexLocker {
 public:
  explicit TMutexLocker(TMutex& mutex) : m_mutex(&mutex) { m_mutex->Lock(); }
  ~TMutexLocker() { m_mutex->Unlock(); }
  TMutexLocker(const TMutexLocker&) = delete;
  TMutexLocker& operator=(const TMutexLocker&) = delete;

 private:
  TMutex* m_mutex;
};

// A counting semaphore, created with the count 0.
class TSemaphore {
 public:
  TSemaphore();
  ~TSemaphore();
  TSemaphore(const TSemaphore&) = delete;
  TSemaphore& operator=(const TSemaphore&) = delete;

  void Post();
  // Blocks until the count is above 0, then takes one.
  void Wait();
  // Takes one when the count is above 0; never blocks.
  bool TryWait();
  // False when the time ran out first.
  bool WaitTimeout(uint32_t milliseconds);
  uint32_t GetValue() const;

 private:
  SDL_semaphore* m_semaphore;
};

// A condition variable used with a TMutex that the caller holds.
class TCondition {
 public:
  TCondition();
  ~TCondition();
  TCondition(const TCondition&) = delete;
  TCondition& operator=(const TCondition&) = delete;

  void Signal();
  void Broadcast();
  // Releases the mutex (held once) while waiting; may wake spuriously, so
  // callers test their own predicate in a loop.
  void Wait(TMutex& mutex);
  // False when the time ran out first.
  bool WaitTimeout(TMutex& mutex, uint32_t milliseconds);

 private:
  SDL_cond* m_condition;
};
