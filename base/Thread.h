// wxThread: the base of a thread with a virtual body, started through SDL.
// There is no stop flag, suspension or cancellation: a derived class keeps
// its own stop request and wakes its body by its own means, then calls Wait
// exactly once and deletes the object.
//
// Life: created -> Run -> running (Entry may start before Run returns) ->
// finished (Entry returned) -> Wait -> joined. Deleting is allowed only when
// the thread was never run or has been joined.
#pragma once

struct SDL_Thread;

class wxThread {
 public:
  wxThread() = default;
  // Neither stops, waits for nor detaches the thread.
  virtual ~wxThread();
  wxThread(const wxThread&) = delete;
  wxThread& operator=(const wxThread&) = delete;

  // The thread's body; its result is not used.
  virtual void* Entry() = 0;

  // Does nothing; callers call it before Run.
  void Create() {}
  // Starts the thread under the given name (what debuggers and profilers
  // show); null when SDL cannot create it.
  SDL_Thread* Run(const char* name = "wxThread");
  // Blocks until Entry has returned and releases SDL's thread record;
  // returns at once when Run failed or was never called.
  void Wait();

  SDL_Thread* GetHandle() const { return m_handle; }

 private:
  static int ThreadFunction(void* self);

  SDL_Thread* m_handle = nullptr;
};

// A thread whose body is one function (a lambda): for work handed off and
// joined by its caller.
template <class F>
class TFunctionThread : public wxThread {
 public:
  explicit TFunctionThread(F function) : m_function(function) {}
  void* Entry() override {
    m_function();
    return nullptr;
  }

 private:
  F m_function;
};
