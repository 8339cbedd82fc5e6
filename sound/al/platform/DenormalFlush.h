// Subnormal floats flushed to zero on the calling thread for one scope. The
// mixer's feedback paths (the reverb's lines, echo, chorus, the filters)
// decay toward zero through the subnormal range, where a tail never reaches
// zero and x86 arithmetic costs many times a normal number's; flushed, a
// value below the smallest normal float becomes 0. The mode is the
// thread's own (MXCSR on x86-64, FPCR on AArch64) and comes back as it was
// at the end of the scope, so nothing else that thread runs sees a change.
#pragma once

#include <cstdint>

class TScopedDenormalFlush {
 public:
  TScopedDenormalFlush();
  ~TScopedDenormalFlush();
  TScopedDenormalFlush(const TScopedDenormalFlush&) = delete;
  TScopedDenormalFlush& operator=(const TScopedDenormalFlush&) = delete;

  // False on a processor whose mode is not in reach here: the scope then
  // changes nothing.
  static bool Supported();
  // Whether the calling thread flushes subnormal results and inputs now.
  static bool Active();

 private:
  uint64_t m_saved = 0;  // the flush bits as the scope found them
};
