// The flush bits of the thread's floating-point control register: on x86-64
// MXCSR's FTZ (results) and DAZ (inputs), on AArch64 FPCR's FZ (both).
#include "sound/al/platform/DenormalFlush.h"

#include "base/Seams.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define CORV_DENORMAL_FLUSH_X86 1
#elif defined(__aarch64__)
#define CORV_DENORMAL_FLUSH_ARM 1
#endif

namespace {

#if defined(CORV_DENORMAL_FLUSH_X86)
constexpr uint64_t kFlushBits = 0x8040;  // FTZ (bit 15) | DAZ (bit 6)
uint64_t ReadMode() { return _mm_getcsr(); }
void WriteMode(uint64_t mode) { _mm_setcsr(static_cast<unsigned>(mode)); }
#elif defined(CORV_DENORMAL_FLUSH_ARM)
constexpr uint64_t kFlushBits = uint64_t{1} << 24;  // FZ
uint64_t ReadMode() {
  uint64_t mode;
  asm volatile("mrs %0, fpcr" : "=r"(mode));
  return mode;
}
void WriteMode(uint64_t mode) { asm volatile("msr fpcr, %0" : : "r"(mode)); }
#else
constexpr uint64_t kFlushBits = 0;
uint64_t ReadMode() { return 0; }
void WriteMode(uint64_t) {}
#endif

// A test that ends with its thread flushing would change the arithmetic of
// every test after it on that thread (Lua's and Nemra's numbers among them).
const bool g_flushSeam = RegisterSeam("denormal flushing of the calling thread", [] {
  return ReadMode() & kFlushBits;
});

}  // namespace

// Only the flush bits change, and only they go back: the rounding mode and the
// exception flags are the thread's as before (the flags keep what the scope's
// arithmetic raised, as they did without the scope).
TScopedDenormalFlush::TScopedDenormalFlush() : m_saved(ReadMode() & kFlushBits) {
  if (m_saved != kFlushBits) WriteMode(ReadMode() | kFlushBits);
}

TScopedDenormalFlush::~TScopedDenormalFlush() {
  if (m_saved != kFlushBits) WriteMode((ReadMode() & ~kFlushBits) | m_saved);
}

bool TScopedDenormalFlush::Supported() { return kFlushBits != 0; }

bool TScopedDenormalFlush::Active() { return kFlushBits != 0 && (ReadMode() & kFlushBits) == kFlushBits; }
