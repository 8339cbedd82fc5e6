// SDL's mutex results are not checked: a mutex that SDL could not create is
// null, and SDL's calls on a null mutex do nothing.
#include "base/Mutex.h"

#include <SDL.h>

TMutex::TMutex() : mMutex(SDL_CreateMutex()) {}
TMutex::~TMutex() { SDL_DestroyMutex(mMutex); }
void TMutex::Lock() { SDL_LockMutex(mMutex); }
void TMutex::Unlock() { SDL_UnlockMutex(mMutex); }
bool TMutex::TryLock() { return SDL_TryLockMutex(mMutex) == 0; }

TSemaphore::TSemaphore() : mSemaphore(SDL_CreateSemaphore(0)) {}
TSemaphore::~TSemaphore() { SDL_DestroySemaphore(mSemaphore); }
void TSemaphore::Post() { SDL_SemPost(mSemaphore); }
void TSemaphore::Wait() { SDL_SemWait(mSemaphore); }
bool TSemaphore::TryWait() { return SDL_SemTryWait(mSemaphore) == 0; }
bool TSemaphore::WaitTimeout(uint32_t milliseconds) { return SDL_SemWaitTimeout(mSemaphore, milliseconds) == 0; }
uint32_t TSemaphore::GetValue() const { return SDL_SemValue(mSemaphore); }

TCondition::TCondition() : mCondition(SDL_CreateCond()) {}
TCondition::~TCondition() { SDL_DestroyCond(mCondition); }
void TCondition::Signal() { SDL_CondSignal(mCondition); }
void TCondition::Broadcast() { SDL_CondBroadcast(mCondition); }
void TCondition::Wait(TMutex& mutex) { SDL_CondWait(mCondition, mutex.GetHandle()); }
bool TCondition::WaitTimeout(TMutex& mutex, uint32_t milliseconds) {
  return SDL_CondWaitTimeout(mCondition, mutex.GetHandle(), milliseconds) == 0;
}
