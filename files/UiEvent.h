// The least of the widget toolkit's event machinery that loaders and the
// container builder need: the polymorphic Event record, the receiver
// interface, and the process-wide queue of pending events. QueueEvent may be
// called from any thread; only the main loop drains the queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/WString.h"

class Component;  // the toolkit's widget; events only carry the pointer

class Event {
 public:
  explicit Event(int32_t kind = 0, Component* subject = nullptr) : kind(kind), subject(subject) {}
  virtual ~Event() = default;
  // A heap copy of the same class with all fields; the queue stores these.
  virtual Event* Clone() const { return new Event(*this); }

  int32_t kind;
  bool reserved = false;
  bool control = false, shift = false, alt = false, system = false;
  int32_t x = 0, y = 0;
  int32_t wheel = 0;
  bool left_down = false, middle_down = false, right_down = false, button4_down = false, button5_down = false;
  int32_t key = 0;
  Component* subject;
  const WString* text = nullptr;
  int32_t extra = 0;

 protected:
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
};

// Receives events. Destroying a handler drops its queued events.
class EventHandler {
 public:
  virtual ~EventHandler();
  virtual bool HandleEvent(Event* event) = 0;
};

// Appends {clone of event, target} to the pending queue. The caller keeps
// its own event.
void QueueEvent(EventHandler* target, const Event& event);

// Delivers every queued event in order to its target (a null target only
// drops it), deletes the clones and empties the queue. Main thread only.
void DrainPendingEvents();

size_t GetPendingEventCount();
