// Queues a copy of a load or save progress report for its target.
#include "files/LoadSaveProgressEvent.h"

void QueueProgressEvent(EventHandler* target, const LoadSaveProgressEvent& event) {
  if (target != nullptr) QueueEvent(target, event);
}
