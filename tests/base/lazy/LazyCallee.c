/* The library that base/LazyBindingTest binds at its first call: functions
   whose results depend on every argument register (six integer, eight
   vector), arguments on the stack and a variadic list, so that a binder
   that loses one gives a wrong result. Never linked into a test. */
#include <stdarg.h>

long corv_lazy_mix(long a, double x, long b, double y, long c, double z, long d, long e, long f, long g, long h) {
  return a + 2 * b + 3 * c + 5 * d + 7 * e + 11 * f + 13 * g + 17 * h + (long)(x * 100.0) + (long)(y * 1000.0) +
         (long)(z * 10000.0);
}

double corv_lazy_vectors(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a + 2 * b + 4 * c + 8 * d + 16 * e + 32 * f + 64 * g + 128 * h + 256 * i;
}

/* count doubles after count: al must hold the number of vector registers. */
double corv_lazy_sum(int count, ...) {
  va_list list;
  va_start(list, count);
  double sum = 0;
  for (int k = 0; k < count; ++k) sum += va_arg(list, double) * (k + 1);
  va_end(list);
  return sum;
}

long corv_lazy_square(long value) { return value * value; }

long corv_lazy_twice(long value) { return 2 * value; }
