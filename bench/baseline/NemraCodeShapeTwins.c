/* C twins of the programs of NemraCodeShapes.nr, line by line as
   NemraCodeTwins.c writes its own: the same layouts (the object header,
   arrays with their length at 16 and elements from 24, bool elements of 4
   bytes), the null and range checks as calls of no-return routines, the
   arrays made and released through the same routines; int arithmetic wraps
   (unsigned). The text is built as a C program builds one: each piece
   formatted by snprintf, then appended to a buffer that doubles. Built at
   -O2 whatever the build type. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern void twin_nullcheck_fail(void) __attribute__((noreturn));
extern void twin_rangecheck_fail(void) __attribute__((noreturn));
extern void* twin_operator_new(int64_t size);
extern void twin_release(void* object);
extern double twin_sqrt(double value);
extern void* twin_bool_array_table;

#define TWIN_COUNT(a) (*(const uint64_t*)((const char*)(a) + 16))
#define TWIN_ELEMENT(T, a, i) (*(T*)((char*)(a) + 24 + (int64_t)(i) * (int64_t)sizeof(T)))
#define TWIN_NULL(o)                  \
  do {                                \
    if (!(o)) twin_nullcheck_fail();  \
  } while (0)
#define TWIN_CHECK(a, i)                                                   \
  do {                                                                     \
    TWIN_NULL(a);                                                          \
    if (!((uint64_t)(int64_t)(i) < TWIN_COUNT(a))) twin_rangecheck_fail(); \
  } while (0)

/* new T[](length) of 4- or 8-byte elements, zeroed, counted once. */
static void* twin_new_array(int32_t length, int32_t elementSize) {
  if (length < 0) twin_rangecheck_fail();
  int64_t size = (int64_t)length * elementSize + 24;
  void* array = twin_operator_new(size);
  memset(array, 0, (size_t)size);
  *(void**)array = twin_bool_array_table;
  *(uint64_t*)((char*)array + 8) = 1;
  *(int64_t*)((char*)array + 16) = length;
  return array;
}

/* [SECTION] Sieve with a local bound */
int32_t twin_sieve_local(int32_t size) {
  int32_t n = size;
  void* flags = twin_new_array(n + 1, 4);
  int32_t count = 0;
  for (int32_t i = 2; i <= n; i++) {
    TWIN_CHECK(flags, i);
    if (!(int8_t)TWIN_ELEMENT(int32_t, flags, i)) {
      count++;
      for (int32_t j = i + i; j <= n; j += i) {
        TWIN_CHECK(flags, j);
        TWIN_ELEMENT(int32_t, flags, j) = 1;
      }
    }
  }
  twin_release(flags);
  return count;
}

/* [SECTION] Bodies in parallel double arrays */
#define AT(a, i) TWIN_ELEMENT(double, a, i)
#define CHECKED(a, i) (*({                         \
  TWIN_CHECK(a, i);                                \
  &TWIN_ELEMENT(double, a, i);                     \
}))

double twin_body_arrays(int32_t steps, double dt) {
  int32_t n = 5;
  void* x = twin_new_array(n, 8);
  void* y = twin_new_array(n, 8);
  void* z = twin_new_array(n, 8);
  void* vx = twin_new_array(n, 8);
  void* vy = twin_new_array(n, 8);
  void* vz = twin_new_array(n, 8);
  void* mass = twin_new_array(n, 8);
  double at = 0.0;
  for (int32_t i = 0; i < n; i++) {
    CHECKED(x, i) = 1.0 + at;
    CHECKED(y, i) = 0.5 * at;
    CHECKED(z, i) = -0.25 * at;
    CHECKED(vy, i) = 0.01 * at;
    CHECKED(mass, i) = 1.0 + 0.1 * at;
    at += 1.0;
  }
  for (int32_t s = 0; s < steps; s++) {
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = i + 1; j < n; j++) {
        double dx = CHECKED(x, i) - CHECKED(x, j);
        double dy = CHECKED(y, i) - CHECKED(y, j);
        double dz = CHECKED(z, i) - CHECKED(z, j);
        double d2 = dx * dx + dy * dy + dz * dz;
        double distance = twin_sqrt(d2);
        double magnitude = dt / (d2 * distance);
        double mj = CHECKED(mass, j) * magnitude;
        double mi = CHECKED(mass, i) * magnitude;
        CHECKED(vx, i) -= dx * mj;
        CHECKED(vy, i) -= dy * mj;
        CHECKED(vz, i) -= dz * mj;
        CHECKED(vx, j) += dx * mi;
        CHECKED(vy, j) += dy * mi;
        CHECKED(vz, j) += dz * mi;
      }
    }
    for (int32_t k = 0; k < n; k++) {
      CHECKED(x, k) += dt * CHECKED(vx, k);
      CHECKED(y, k) += dt * CHECKED(vy, k);
      CHECKED(z, k) += dt * CHECKED(vz, k);
    }
  }
  double first = CHECKED(x, 0);
  twin_release(mass);
  twin_release(vz);
  twin_release(vy);
  twin_release(vx);
  twin_release(z);
  twin_release(y);
  twin_release(x);
  return first;
}

/* [SECTION] Foreach over the indices and over the elements */
int32_t twin_scan(void* values, int32_t rounds) {
  uint32_t total = 0;
  for (int32_t r = 0; r < rounds; r++) {
    TWIN_NULL(values);
    int32_t upper = (int32_t)TWIN_COUNT(values);
    for (int32_t i = 0; i < upper; i++) {
      TWIN_CHECK(values, i);
      total += (uint32_t)TWIN_ELEMENT(int32_t, values, i) * (uint32_t)r;
    }
    TWIN_NULL(values);
    int64_t count = (int64_t)TWIN_COUNT(values);
    for (int64_t index = 0; index < count; index++) {
      int32_t v = TWIN_ELEMENT(int32_t, values, index);
      if (v > r) total ^= (uint32_t)v;
    }
  }
  return (int32_t)total;
}

/* [SECTION] A text built by pieces */
int32_t twin_text(int32_t count) {
  char* text = malloc(32);
  if (!text) abort();
  int64_t length = 0, capacity = 32;
  text[0] = '\0';
  for (int32_t i = 0; i < count; i++) {
    char piece[16];
    int pieceLength = snprintf(piece, sizeof piece, "%d,", i);
    if (length + pieceLength + 1 > capacity) {
      while (length + pieceLength + 1 > capacity) capacity *= 2;
      text = realloc(text, (size_t)capacity);
      if (!text) abort();
    }
    memcpy(text + length, piece, (size_t)pieceLength + 1);
    length += pieceLength;
  }
  free(text);
  return (int32_t)length;
}
