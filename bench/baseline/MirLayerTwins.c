/* C twins of the code generator's shapes in tests/nemra/mir/MirShapes.h, line
   by line, with the null and range checks as calls of no-return routines:
   the baseline of bench/MirLayerBench.cpp, built at -O2 whatever the build
   type. The bench also compiles copies of this file with gcc -O2 -c. */
#include <stdint.h>

extern void twin_nullcheck_fail(void) __attribute__((noreturn));
extern void twin_rangecheck_fail(void) __attribute__((noreturn));

/* The runtime's arrays: the element count at byte 16, the elements from 24. */
#define TWIN_COUNT(a) (*(const uint64_t*)((const char*)(a) + 16))
#define TWIN_ELEMENT(T, a, i) (*(T*)((char*)(a) + 24 + (int64_t)(i) * (int64_t)sizeof(T)))
#define TWIN_CHECK(a, i)                                            \
  do {                                                              \
    if (!(a)) twin_nullcheck_fail();                                \
    if (!((uint64_t)(int64_t)(i) < TWIN_COUNT(a))) twin_rangecheck_fail(); \
  } while (0)

int32_t twin_sieve(void* flags, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 0; i <= n; i++) {
    TWIN_CHECK(flags, i);
    TWIN_ELEMENT(int32_t, flags, i) = 1;
  }
  for (int32_t i = 2; i <= n; i++) {
    TWIN_CHECK(flags, i);
    int8_t element = (int8_t)TWIN_ELEMENT(int32_t, flags, i);
    if (element) {
      count++;
      int32_t sum = i + i;
      for (int32_t k = sum; k <= n; k += i) {
        TWIN_CHECK(flags, k);
        TWIN_ELEMENT(int32_t, flags, k) = 0;
      }
    }
  }
  return count;
}

void twin_matmul(void* a, void* b, void* c, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      double s = 0.0;
      for (int32_t k = 0; k < n; k++) {
        int32_t ai = i * n + k;
        TWIN_CHECK(a, ai);
        double av = TWIN_ELEMENT(double, a, ai);
        int32_t bi = k * n + j;
        TWIN_CHECK(b, bi);
        double bv = TWIN_ELEMENT(double, b, bi);
        s += av * bv;
      }
      int32_t ci = i * n + j;
      TWIN_CHECK(c, ci);
      TWIN_ELEMENT(double, c, ci) = s;
    }
  }
}

int32_t twin_fib(int32_t n) {
  if (n < 2) return n;
  return twin_fib(n - 1) + twin_fib(n - 2);
}
