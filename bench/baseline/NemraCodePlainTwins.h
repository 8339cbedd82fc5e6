/* The programs of NemraCodePrograms.nr and NemraCodeShapes.nr as a C
   programmer writes them (NemraCodePlainTwins.c), with the data they run on
   made the way such a program makes its own. */
#ifndef CORV_BENCH_NEMRA_CODE_PLAIN_TWINS_H
#define CORV_BENCH_NEMRA_CODE_PLAIN_TWINS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct plain_body {
  double x, y, z, vx, vy, vz, mass;
};

/* A shape starts with the table of its kind's functions. */
struct plain_shape;
struct plain_shape_table {
  double (*area)(const struct plain_shape* shape);
};
struct plain_shape {
  const struct plain_shape_table* table;
};

int32_t plain_sieve(int32_t n);
void plain_matmul(const double* a, const double* b, double* c, int32_t n);
void plain_advance(struct plain_body** bodies, int32_t n, int32_t steps, double dt);
double plain_total(struct plain_shape* const* shapes, int32_t count, int32_t rounds);
int32_t plain_trees(int32_t minDepth, int32_t maxDepth);
int32_t plain_fib(int32_t n);
int32_t plain_sieve_local(int32_t size);
double plain_body_arrays(int32_t steps, double dt);
int32_t plain_scan(const int32_t* values, int32_t count, int32_t rounds);
int32_t plain_text(int32_t count);

/* The data, as the Nemra programs' MakeBodies, MakeShapes and MakeValues
   make theirs; released by the matching plain_free_. */
struct plain_body** plain_make_bodies(int32_t count);
void plain_free_bodies(struct plain_body** bodies, int32_t count);
struct plain_shape** plain_make_shapes(int32_t count);
void plain_free_shapes(struct plain_shape** shapes, int32_t count);
int32_t* plain_make_values(int32_t count);

#ifdef __cplusplus
}
#endif

#endif
