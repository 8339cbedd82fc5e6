/* C twins of the Nemra programs of bench/NemraCodeBench.cpp, line by line
   with the same memory layouts (the object header, arrays with their length
   at 16 and elements from 24), the null and range checks as calls of
   no-return routines, the counts kept inline and released through a
   routine, allocation and stores of references through routines, as the
   generated code does. Built at -O2 whatever the build type; the bench also
   compiles copies of this file with gcc -O2 -c. */
#include <stdint.h>
#include <string.h>

extern void twin_nullcheck_fail(void) __attribute__((noreturn));
extern void twin_rangecheck_fail(void) __attribute__((noreturn));
extern void* twin_operator_new(int64_t size);
extern void twin_release(void* object);
extern void twin_object_assign(void* slot, void* reference);
extern uint8_t twin_equality(const void* a, const void* b);
extern double twin_sqrt(double value);
/* The tables of the twins' objects (the bench fills them). */
extern void* twin_bool_array_table;
extern void* twin_node_table;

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
#define TWIN_FIELD(T, o, offset) (*(T*)((char*)(o) + (offset)))

/* The inline strong increment of the generated code: the complete object
   through the locator before the table, then the count word. */
static inline void twin_incref(void* o) {
  if (!o) return;
  char* table = *(char**)o;
  char* locator = *(char**)(table - 8);
  char* complete = (char*)o - *(int64_t*)(locator + 4);
  *(uint64_t*)(complete + 8) += 1;
}

/* [SECTION] Sieve */
int32_t twin_sieve(int32_t n) {
  int32_t length = n + 1;
  if (length < 0) twin_rangecheck_fail();
  int64_t size = (int64_t)length * 4 + 24;
  void* flags = twin_operator_new(size);
  memset(flags, 0, (size_t)size);
  *(void**)flags = twin_bool_array_table;
  *(uint64_t*)((char*)flags + 8) = 1;
  *(int64_t*)((char*)flags + 16) = length;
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

/* [SECTION] Matrix multiply */
void twin_matmul(void* a, void* b, void* c, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      double s = 0.0;
      for (int32_t k = 0; k < n; k++) {
        int32_t ai = i * n + k;
        TWIN_CHECK(a, ai);
        int32_t bi = k * n + j;
        TWIN_CHECK(b, bi);
        s += TWIN_ELEMENT(double, a, ai) * TWIN_ELEMENT(double, b, bi);
      }
      int32_t ci = i * n + j;
      TWIN_CHECK(c, ci);
      TWIN_ELEMENT(double, c, ci) = s;
    }
  }
}

/* [SECTION] N-body: the body's fields at 16, 24, ... (x y z vx vy vz mass) */
#define X(o) TWIN_FIELD(double, o, 16)
#define Y(o) TWIN_FIELD(double, o, 24)
#define Z(o) TWIN_FIELD(double, o, 32)
#define VX(o) TWIN_FIELD(double, o, 40)
#define VY(o) TWIN_FIELD(double, o, 48)
#define VZ(o) TWIN_FIELD(double, o, 56)
#define MASS(o) TWIN_FIELD(double, o, 64)

void twin_advance(void* bodies, int32_t steps, double dt) {
  TWIN_NULL(bodies);
  int32_t n = (int32_t)TWIN_COUNT(bodies);
  for (int32_t s = 0; s < steps; s++) {
    for (int32_t i = 0; i < n; i++) {
      TWIN_CHECK(bodies, i);
      void* bi = TWIN_ELEMENT(void*, bodies, i);
      twin_incref(bi);
      for (int32_t j = i + 1; j < n; j++) {
        TWIN_CHECK(bodies, j);
        void* bj = TWIN_ELEMENT(void*, bodies, j);
        twin_incref(bj);
        TWIN_NULL(bi);
        TWIN_NULL(bj);
        double dx = X(bi) - X(bj);
        TWIN_NULL(bi);
        TWIN_NULL(bj);
        double dy = Y(bi) - Y(bj);
        TWIN_NULL(bi);
        TWIN_NULL(bj);
        double dz = Z(bi) - Z(bj);
        double d2 = dx * dx + dy * dy + dz * dz;
        double distance = twin_sqrt(d2);
        double magnitude = dt / (d2 * distance);
        TWIN_NULL(bj);
        double mj = MASS(bj) * magnitude;
        TWIN_NULL(bi);
        double mi = MASS(bi) * magnitude;
        TWIN_NULL(bi);
        VX(bi) -= dx * mj;
        TWIN_NULL(bi);
        VY(bi) -= dy * mj;
        TWIN_NULL(bi);
        VZ(bi) -= dz * mj;
        TWIN_NULL(bj);
        VX(bj) += dx * mi;
        TWIN_NULL(bj);
        VY(bj) += dy * mi;
        TWIN_NULL(bj);
        VZ(bj) += dz * mi;
        twin_release(bj);
      }
      twin_release(bi);
    }
    for (int32_t i = 0; i < n; i++) {
      TWIN_CHECK(bodies, i);
      void* b = TWIN_ELEMENT(void*, bodies, i);
      twin_incref(b);
      TWIN_NULL(b);
      X(b) += dt * VX(b);
      TWIN_NULL(b);
      Y(b) += dt * VY(b);
      TWIN_NULL(b);
      Z(b) += dt * VZ(b);
      twin_release(b);
    }
  }
}

/* [SECTION] Virtual calls: slot 1 of the table is Area */
typedef double (*twin_area_fn)(void* self);

double twin_rect_area(void* self) { return TWIN_FIELD(double, self, 16) * TWIN_FIELD(double, self, 24); }
double twin_circle_area(void* self) {
  return TWIN_FIELD(double, self, 16) * TWIN_FIELD(double, self, 16) * 3.0;
}

double twin_total(void* shapes, int32_t rounds) {
  double total = 0.0;
  for (int32_t r = 0; r < rounds; r++) {
    TWIN_NULL(shapes);
    int64_t upper = (int64_t)TWIN_COUNT(shapes);
    for (int64_t index = 0; index < upper; index++) {
      void* shape = TWIN_ELEMENT(void*, shapes, index);
      twin_incref(shape);
      TWIN_NULL(shape);
      twin_area_fn area = (twin_area_fn)((void**)*(void**)shape)[1];
      total += area(shape);
      twin_release(shape);
    }
  }
  return total;
}

/* [SECTION] Binary trees: left at 16, right at 24 */
__attribute__((noinline)) void* twin_node_construct(void* self) {
  *(void**)self = twin_node_table;
  *(uint64_t*)((char*)self + 8) = 1;
  TWIN_FIELD(void*, self, 16) = 0;
  TWIN_FIELD(void*, self, 24) = 0;
  return self;
}

/* Slot 0 of a node's table: the fields released, the memory kept. */
void twin_node_destroy(void* self, int32_t flag) {
  (void)flag;
  void* left = TWIN_FIELD(void*, self, 16);
  twin_release(left);
  void* right = TWIN_FIELD(void*, self, 24);
  twin_release(right);
}

void* twin_make(int32_t depth) {
  void* node = twin_node_construct(twin_operator_new(32));
  if (depth > 0) {
    TWIN_NULL(node);
    twin_object_assign((char*)node + 16, twin_make(depth - 1));
    /* the call's result, released when the statement ends */
    void* made = TWIN_FIELD(void*, node, 16);
    twin_release(made);
    TWIN_NULL(node);
    twin_object_assign((char*)node + 24, twin_make(depth - 1));
    made = TWIN_FIELD(void*, node, 24);
    twin_release(made);
  }
  twin_incref(node);
  twin_release(node);
  return node;
}

int32_t twin_check(void* node) {
  TWIN_NULL(node);
  void* left = TWIN_FIELD(void*, node, 16);
  if (twin_equality(left, 0)) return 1;
  TWIN_NULL(node);
  int32_t a = twin_check(TWIN_FIELD(void*, node, 16));
  TWIN_NULL(node);
  int32_t b = twin_check(TWIN_FIELD(void*, node, 24));
  return 1 + a + b;
}

int32_t twin_trees(int32_t minDepth, int32_t maxDepth) {
  int32_t total = 0;
  for (int32_t depth = minDepth; depth <= maxDepth; depth++) {
    void* tree = twin_make(depth);
    total += twin_check(tree);
    twin_release(tree);
  }
  return total;
}

/* [SECTION] Fib */
int32_t twin_fib(int32_t n) {
  if (n < 2) return n;
  return twin_fib(n - 1) + twin_fib(n - 2);
}
