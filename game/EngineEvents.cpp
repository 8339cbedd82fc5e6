// The one engine-event queue, its mutex and its drain.

#include "game/EngineEvents.h"

#include <cstddef>

#include "base/Mutex.h"

namespace {

struct TEngineEventQueue {
  TMutex mutex;
  std::vector<TEngineEventEntry> entries;
};

// Made on first use and kept to the end of the process: containers may fail
// to open, and threads may push, before and after any game control exists.
TEngineEventQueue& Queue() {
  static TEngineEventQueue* queue = new TEngineEventQueue();
  return *queue;
}

}  // namespace

void PushEngineEvent(const std::string& name, const std::string& data) {
  TEngineEventQueue& queue = Queue();
  TMutexLocker lock(queue.mutex);
  queue.entries.push_back(TEngineEventEntry{name, data});
}

void DrainEngineEvents(const std::function<void(const TEngineEventEntry&)>& deliver) {
  TEngineEventQueue& queue = Queue();
  TMutexLocker lock(queue.mutex);
  const size_t count = queue.entries.size();
  for (size_t i = 0; i < count; ++i) {
    // A handler's push may move the vector's storage: deliver a copy.
    const TEngineEventEntry entry = queue.entries[i];
    deliver(entry);
  }
  queue.entries.erase(queue.entries.begin(), queue.entries.begin() + static_cast<ptrdiff_t>(count));
}

std::vector<TEngineEventEntry> PeekEngineEvents() {
  TEngineEventQueue& queue = Queue();
  TMutexLocker lock(queue.mutex);
  return queue.entries;
}

void ClearEngineEvents() {
  TEngineEventQueue& queue = Queue();
  TMutexLocker lock(queue.mutex);
  queue.entries.clear();
}
