// wxThread on SDL threads: Run starts the body through a static entry
// function, Wait joins it exactly once.
#include "base/Thread.h"

#include <SDL.h>

#include <cassert>

wxThread::~wxThread() = default;

int wxThread::ThreadFunction(void* self) {
  static_cast<wxThread*>(self)->Entry();
  return 0;
}

SDL_Thread* wxThread::Run(const char* name) {
  assert(m_handle == nullptr && "wxThread::Run called twice without Wait");
  m_handle = SDL_CreateThread(&wxThread::ThreadFunction, name, this);
  return m_handle;
}

void wxThread::Wait() {
  // SDL_WaitThread ignores a null thread. The handle is cleared so that a
  // second Wait cannot touch a released record.
  SDL_Thread* handle = m_handle;
  m_handle = nullptr;
  SDL_WaitThread(handle, nullptr);
}
