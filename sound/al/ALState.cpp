// The layer's global state and the AL lock.
#include "sound/al/ALState.h"

extern "C" {
#include <libswresample/swresample.h>
}

// Holds the layer's single state object and master gain; TAlLock raises a per-thread count with
// each mutex lock, and HeldByThisThread reads it.
std::atomic<float> g_masterGain{1.0f};

namespace {

thread_local int g_alLockDepth = 0;

}  // namespace

AudioSource::~AudioSource() { swr_free(&converter); }

TAlState& AlState() {
  static TAlState* state = new TAlState();
  return *state;
}

TAlLock::TAlLock() {
  AlState().mutex.Lock();
  ++g_alLockDepth;
}

TAlLock::~TAlLock() {
  --g_alLockDepth;
  AlState().mutex.Unlock();
}

bool TAlLock::HeldByThisThread() { return g_alLockDepth > 0; }
