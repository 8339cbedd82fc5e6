// The process-wide queue of pending UI events: queued copies from any
// thread, drained in order on the main loop.
#include "files/UiEvent.h"

#include "base/Mutex.h"

#include <vector>

namespace {

struct TPendingEvent {
  Event* event;
  EventHandler* target;
};

// The queue and its recursive SDL mutex: a handler run by the drain may
// queue again on the main thread without blocking.
struct TEventQueue {
  TMutex mutex;
  std::vector<TPendingEvent> entries;
  bool draining = false;  // entries are then only cleared, never erased
  ~TEventQueue() {
    for (auto& e : entries) delete e.event;
  }
};

TEventQueue& Queue() {
  static TEventQueue queue;
  return queue;
}

}  // namespace

EventHandler::~EventHandler() {
  TEventQueue& q = Queue();
  TMutexLocker lock(q.mutex);
  for (auto& e : q.entries) {
    if (e.target == this) {
      delete e.event;
      e.event = nullptr;
      e.target = nullptr;
    }
  }
  if (!q.draining) std::erase_if(q.entries, [](const TPendingEvent& e) { return e.event == nullptr; });
}

void QueueEvent(EventHandler* target, const Event& event) {
  Event* clone = event.Clone();
  TEventQueue& q = Queue();
  TMutexLocker lock(q.mutex);
  q.entries.push_back({clone, target});
}

void DrainPendingEvents() {
  TEventQueue& q = Queue();
  TMutexLocker lock(q.mutex);
  // Handlers may queue new events (recursive lock): deliver by index and
  // keep going until the queue is empty.
  if (q.draining) return;  // a handler drained again: the outer drain goes on
  q.draining = true;
  for (size_t i = 0; i < q.entries.size(); ++i) {
    Event* event = q.entries[i].event;
    if (event == nullptr) continue;
    if (q.entries[i].target != nullptr) q.entries[i].target->HandleEvent(event);
    // The handler may have destroyed its target, which clears the slot.
    if (q.entries[i].event != nullptr) {
      delete q.entries[i].event;
      q.entries[i].event = nullptr;
    }
  }
  q.entries.clear();
  q.draining = false;
}

size_t GetPendingEventCount() {
  TEventQueue& q = Queue();
  TMutexLocker lock(q.mutex);
  return q.entries.size();
}
