#include "base/Thread.h"

#include <SDL.h>

#include <cassert>

wxThread::~wxThread() = default;

int wxThread::ThreadFunction(void* self) {
  static_cast<wxThread*>(self)->Entry();
  return 0;
}

SDL_Thread* wxThread::Run(const char* name) {
  assert(mHandle == nullptr && "wxThread::Run called twice without Wait");
  mHandle = SDL_CreateThread(&wxThread::ThreadFunction, name, this);
  return mHandle;
}

void wxThread::Wait() {
  // SDL_WaitThread ignores a null thread. The handle is cleared so that a
  // second Wait cannot touch a released record.
  SDL_Thread* handle = mHandle;
  mHandle = nullptr;
  SDL_WaitThread(handle, nullptr);
}
