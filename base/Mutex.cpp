// SDL's mutex results are not checked: a mutex that SDL could not create is
// null, and SDL's calls on a null mutex do nothing.
#include "base/Mutex.h"

#include <SDL.h>

TMutex::TMutex() : m_mutex(SDL_CreateMutex()) {}
TMutex::~TMutex() { SDL_DestroyMutex(m_mutex); }
void TMutex::Lock() { SDL_LockMutex(m_mutex); }
void TMutex::Unlock() { SDL_UnlockMutex(m_mutex); }
// SDL reports a mutex held by another thread and an outright error with different non-zero codes;
// both come out as false here.
bool TMutex::TryLock() { return SDL_TryLockMutex(m_mutex) == 0; }

TSemaphore::TSemaphore() : m_semaphore(SDL_CreateSemaphore(0)) {}
TSemaphore::~TSemaphore() { SDL_DestroySemaphore(m_semaphore); }
void TSemaphore::Post() { SDL_SemPost(m_semaphore); }
void TSemaphore::Wait() { SDL_SemWait(m_semaphore); }
bool TSemaphore::TryWait() { return SDL_SemTryWait(m_semaphore) == 0; }
// An SDL error also gives false, so false does not prove that the whole time has passed.
bool TSemaphore::WaitTimeout(uint32_t milliseconds) { return SDL_SemWaitTimeout(m_semaphore, milliseconds) == 0; }
uint32_t TSemaphore::GetValue() const { return SDL_SemValue(m_semaphore); }

TCondition::TCondition() : m_condition(SDL_CreateCond()) {}
TCondition::~TCondition() { SDL_DestroyCond(m_condition); }
void TCondition::Signal() { SDL_CondSignal(m_condition); }
void TCondition::Broadcast() { SDL_CondBroadcast(m_condition); }
// SDL locks the mutex again before the call returns, so the caller can test its predicate at once
// and still owes the Unlock.
void TCondition::Wait(TMutex& mutex) { SDL_CondWait(m_condition, mutex.GetHandle()); }
bool TCondition::WaitTimeout(TMutex& mutex, uint32_t milliseconds) {
  // The mutex is held again after a timeout too; the caller unlocks it whichever result it gets.
  return SDL_CondWaitTimeout(m_condition, mutex.GetHandle(), milliseconds) == 0;
}
