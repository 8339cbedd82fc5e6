// The least of the widget toolkit's event machinery that loaders and the
// container builder need: the polymorphic Event record with its fixed kind
// numbers, the receiver interface, and the process-wide queue of pending
// events. QueueEvent may be called from any thread; only the main loop
// drains the queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/WString.h"

class Component;  // the toolkit's widget; events only carry the pointer

// The event kinds (Event::kind), as the host makes them from SDL input and
// the widget tree sends them to itself. The numbers are fixed: loaders queue
// kinds 29 and 38, and the host's translation table is written in them.
inline constexpr int32_t kEventFocusGained = 0;    // subject: the component taking the focus
inline constexpr int32_t kEventFocusLost = 1;
inline constexpr int32_t kEventKeyDown = 2;        // key, modifiers
inline constexpr int32_t kEventKeyRouted = 3;      // routed like 2 and 4; the host does not make it
inline constexpr int32_t kEventKeyUp = 4;
inline constexpr int32_t kEventLeftDown = 5;       // x, y, modifiers, buttons
inline constexpr int32_t kEventLeftUp = 6;
inline constexpr int32_t kEventMiddleDown = 7;
inline constexpr int32_t kEventMiddleUp = 8;
inline constexpr int32_t kEventRightDown = 9;
inline constexpr int32_t kEventRightUp = 10;
inline constexpr int32_t kEventUnrouted11 = 11;    // never made; containers do not route it
inline constexpr int32_t kEventDoubleClick = 12;   // replaces a left button release
inline constexpr int32_t kEventMouseMove = 13;
inline constexpr int32_t kEventMouseEnter = 14;
inline constexpr int32_t kEventMouseLeave = 15;
inline constexpr int32_t kEventWheelAway = 16;     // wheel 1 or more; x = y = 0
inline constexpr int32_t kEventWheelToward = 17;   // wheel 0 or less; x = y = 0
inline constexpr int32_t kEventLayout = 18;        // layout done, or the window was resized
inline constexpr int32_t kEventCharacter = 22;     // key: one UTF-16 code unit
inline constexpr int32_t kEventCapture = 23;       // subject: the component capturing the mouse
inline constexpr int32_t kEventRelease = 24;       // subject: the component releasing it
inline constexpr int32_t kEventRoutedLikeWheel25 = 25;  // never made; routed like the wheel
inline constexpr int32_t kEventRoutedLikeWheel26 = 26;
inline constexpr int32_t kEventFileDrop = 28;      // text: the dropped file's path
// A composed-file build's progress (BuildProgressEvent, queued); the host
// also sends it for a press of a mouse button other than left, middle, right.
inline constexpr int32_t kEventBuildProgress = 29;
// A list box's selection changed (sent to the list box itself; no data).
inline constexpr int32_t kEventSelectionChanged = 30;
inline constexpr int32_t kEventLoadSaveProgress = 38;  // LoadSaveProgressEvent, queued

class Event {
 public:
  explicit Event(int32_t kind = 0, Component* subject = nullptr) : kind(kind), subject(subject) {}
  virtual ~Event() = default;
  // A heap copy of the same class with all fields; the queue stores these.
  virtual Event* Clone() const { return new Event(*this); }

  // --- kind tests (the kind alone, except IsDragMove) ---
  bool IsButtonDown() const { return kind == kEventLeftDown || kind == kEventMiddleDown || kind == kEventRightDown; }
  bool IsButtonUp() const { return kind == kEventLeftUp || kind == kEventMiddleUp || kind == kEventRightUp; }
  // Presses, releases, kind 11 and double clicks.
  bool IsMouseButtonEvent() const { return kind >= kEventLeftDown && kind <= kEventDoubleClick; }
  bool IsKeyboardEvent() const {
    return kind == kEventKeyDown || kind == kEventKeyRouted || kind == kEventKeyUp || kind == kEventCharacter;
  }
  // Buttons, moves, enter, leave and the wheel.
  bool IsMouseEvent() const { return kind >= kEventLeftDown && kind <= kEventWheelToward; }
  bool IsKeyDown() const { return kind == kEventKeyDown; }
  bool IsLeftDown() const { return kind == kEventLeftDown; }
  bool IsLeftUp() const { return kind == kEventLeftUp; }
  bool IsRightDown() const { return kind == kEventRightDown; }
  bool IsDoubleClick() const { return kind == kEventDoubleClick; }
  bool IsMouseMove() const { return kind == kEventMouseMove; }
  bool IsMouseEnter() const { return kind == kEventMouseEnter; }
  bool IsMouseLeave() const { return kind == kEventMouseLeave; }
  bool IsKind11() const { return kind == kEventUnrouted11; }
  // A move with a button held.
  bool IsDragMove() const { return kind == kEventMouseMove && (left_down || middle_down || right_down); }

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
