// The progress report that loads and saves queue for the UI: a text key for
// the progress display, the table being read or written (-1 for the game
// object) and whether it is one of a save's per-table events.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "files/UiEvent.h"

class LoadSaveProgressEvent : public Event {
 public:
  static constexpr int32_t kType = kEventLoadSaveProgress;

  explicit LoadSaveProgressEvent(const WString& text = WString(), int tableIndex = -1, uint8_t perTable = 0)
      : Event(kType), text(text), tableIndex(tableIndex), perTable(perTable) {}
  ~LoadSaveProgressEvent() override = default;
  Event* Clone() const override { return new LoadSaveProgressEvent(*this); }

  WString text;
  int tableIndex;
  uint8_t perTable;

 protected:
  LoadSaveProgressEvent(const LoadSaveProgressEvent&) = default;
};

// Queues a copy of event for target; nothing without a target.
void QueueProgressEvent(EventHandler* target, const LoadSaveProgressEvent& event);
