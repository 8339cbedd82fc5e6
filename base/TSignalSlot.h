// The receiver of engine signal messages: the game control, the sound manager
// and the font manager answer requests that reach them as one record. A
// receiver that understands a message sets the reply's code; otherwise the
// reply's code stays 0.
#pragma once

#include <cstdint>

#include "base/WString.h"

class TCorvantineObject;

// Both the message and the reply. Senders leave the texts empty, the four
// values at -1 and the object null except for what the request needs.
struct TSignalMessage {
  int32_t code = 0;
  WString text;
  WString file;
  int32_t value1 = -1;
  int32_t value2 = -1;
  int32_t value3 = -1;
  int32_t value4 = -1;
  TCorvantineObject* object = nullptr;  // not owned
};

class TSignalSlot {
 public:
  virtual ~TSignalSlot() = default;
  virtual void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) = 0;
};
