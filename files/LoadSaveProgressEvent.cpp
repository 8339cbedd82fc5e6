#include "files/LoadSaveProgressEvent.h"

void QueueProgressEvent(EventHandler* target, const LoadSaveProgressEvent& event) {
  if (target != nullptr) QueueEvent(target, event);
}
