/* The programs of NemraCodePrograms.nr and NemraCodeShapes.nr as a C
   programmer writes them: the same algorithms on the same element sizes (a
   Nemra bool is four bytes, so the sieves' flags are too; references are
   pointers), giving the same results, but with no null or range checks and
   no counts, arrays from calloc and malloc, objects as structs, sqrt from
   <math.h>. int arithmetic that may wrap is unsigned. Built at -O2 whatever
   the build type; the bench also compiles copies of this file with gcc -O2
   -c (each copy from the first program on, every program renamed). */
#include "NemraCodePlainTwins.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Declared ahead because plain_make_shapes takes the addresses of both tables, while their
   definitions have to wait for the area functions they hold. */
extern const struct plain_shape_table plain_rect_table;
extern const struct plain_shape_table plain_circle_table;

/* base has to stay the first member: a pointer to it is then also a pointer to the whole struct,
   which the casts in the area functions and the free in plain_free_shapes depend on. */
struct plain_rect {
  struct plain_shape base;
  double w, h;
};
struct plain_circle {
  struct plain_shape base;
  double r;
};
/* Both children are set or both are null; plain_check tests only left and relies on this. */
struct plain_node {
  struct plain_node* left;
  struct plain_node* right;
};

/* Returns zeroed memory or aborts, so callers never test the result, and they leave out the fields
   that start at zero. */
static void* plain_alloc(size_t count, size_t size) {
  void* memory = calloc(count, size);
  if (!memory) abort();
  return memory;
}

/* [SECTION] Data */
struct plain_body** plain_make_bodies(int32_t count) {
  struct plain_body** list = plain_alloc((size_t)count, sizeof *list);
  double at = 0.0;
  for (int32_t i = 0; i < count; i++) {
    /* vx and vz are not set and stay 0 from calloc. Body 2, for example, gets x 3.0, y 1.0, z
       -0.5, vy 0.02 and mass 1.2. */
    struct plain_body* made = plain_alloc(1, sizeof *made);
    made->x = 1.0 + at;
    made->y = 0.5 * at;
    made->z = -0.25 * at;
    made->vy = 0.01 * at;
    made->mass = 1.0 + 0.1 * at;
    list[i] = made;
    at += 1.0;
  }
  return list;
}

/* The bodies go first, since their addresses are read from the list. */
void plain_free_bodies(struct plain_body** bodies, int32_t count) {
  for (int32_t i = 0; i < count; i++) free(bodies[i]);
  free(bodies);
}

/* Even indices get rectangles of area 1.0 and odd ones circles of area 0.75, so four shapes add
   3.5 to plain_total in each round. */
struct plain_shape** plain_make_shapes(int32_t count) {
  struct plain_shape** list = plain_alloc((size_t)count, sizeof *list);
  for (int32_t i = 0; i < count; i++) {
    if (i % 2 == 0) {
      struct plain_rect* rect = plain_alloc(1, sizeof *rect);
      rect->base.table = &plain_rect_table;
      rect->w = 2.0;
      rect->h = 0.5;
      list[i] = &rect->base;
    } else {
      struct plain_circle* circle = plain_alloc(1, sizeof *circle);
      circle->base.table = &plain_circle_table;
      circle->r = 0.5;
      list[i] = &circle->base;
    }
  }
  return list;
}

void plain_free_shapes(struct plain_shape** shapes, int32_t count) {
  /* The stored pointer to base is the address calloc returned, so one free fits both kinds. */
  for (int32_t i = 0; i < count; i++) free(shapes[i]);
  free(shapes);
}

/* Values run 0, 7, 14 and so on within 0 to 999; index 143 gives 1001 % 1000 = 1. The product fits
   an int up to index 306783378. The result is one block for free. */
int32_t* plain_make_values(int32_t count) {
  int32_t* values = plain_alloc((size_t)count, sizeof *values);
  for (int32_t i = 0; i < count; i++) values[i] = i * 7 % 1000;
  return values;
}

/* [SECTION] Sieve */
int32_t plain_sieve(int32_t n) {
  /* One element more than n makes flags[n] valid, and the cast comes before the addition so that
     it is not done in int. A zero flag means not crossed out, so calloc's memory needs no filling
     pass. */
  int32_t* flags = plain_alloc((size_t)n + 1, sizeof *flags);
  int32_t count = 0;
  for (int32_t i = 2; i <= n; i++) {
    if (!flags[i]) {
      count++;
      /* For n = 10, 2 crosses out 4, 6, 8 and 10, 3 crosses out 6 and 9, 5 crosses out 10, and 2,
         3, 5 and 7 are counted. */
      for (int32_t j = i + i; j <= n; j += i) flags[j] = 1;
    }
  }
  free(flags);
  return count;
}

/* [SECTION] Matrix multiply */
void plain_matmul(const double* a, const double* b, double* c, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    for (int32_t j = 0; j < n; j++) {
      double s = 0.0;
      /* Matrices are stored row by row. c must not overlap a or b, as its elements are written
         while later sums still read both. */
      for (int32_t k = 0; k < n; k++) s += a[i * n + k] * b[k * n + j];
      c[i * n + j] = s;
    }
  }
}

/* [SECTION] N-body */
void plain_advance(struct plain_body** bodies, int32_t n, int32_t steps, double dt) {
  for (int32_t s = 0; s < steps; s++) {
    for (int32_t i = 0; i < n; i++) {
      struct plain_body* bi = bodies[i];
      /* Starting at i + 1 meets each pair once; both bodies are updated in that one visit. */
      for (int32_t j = i + 1; j < n; j++) {
        struct plain_body* bj = bodies[j];
        double dx = bi->x - bj->x;
        double dy = bi->y - bj->y;
        double dz = bi->z - bj->z;
        double d2 = dx * dx + dy * dy + dz * dz;
        double distance = sqrt(d2);
        /* dx, dy and dz are not normalised, so dividing by the cube of the distance leaves an
           inverse square pull: at distance 2 the divisor is 8, and 2 / 8 is 1 / 4. Two bodies at
           the same point would divide by zero. */
        double magnitude = dt / (d2 * distance);
        double mj = bj->mass * magnitude;
        double mi = bi->mass * magnitude;
        bi->vx -= dx * mj;
        bi->vy -= dy * mj;
        bi->vz -= dz * mj;
        bj->vx += dx * mi;
        bj->vy += dy * mi;
        bj->vz += dz * mi;
      }
    }
    /* Positions move only after all pairs are done, otherwise later pairs would see bodies already
       moved. */
    for (int32_t k = 0; k < n; k++) {
      struct plain_body* b = bodies[k];
      b->x += dt * b->vx;
      b->y += dt * b->vy;
      b->z += dt * b->vz;
    }
  }
}

/* [SECTION] Virtual calls */
double plain_rect_area(const struct plain_shape* shape) {
  const struct plain_rect* rect = (const struct plain_rect*)shape;
  return rect->w * rect->h;
}

double plain_circle_area(const struct plain_shape* shape) {
  const struct plain_circle* circle = (const struct plain_circle*)shape;
  return circle->r * circle->r * 3.0;
}

const struct plain_shape_table plain_rect_table = {plain_rect_area};
const struct plain_shape_table plain_circle_table = {plain_circle_area};

double plain_total(struct plain_shape* const* shapes, int32_t count, int32_t rounds) {
  double total = 0.0;
  for (int32_t r = 0; r < rounds; r++) {
    /* The function comes from each shape's own table, so the loop needs no test of the kind. */
    for (int32_t i = 0; i < count; i++) total += shapes[i]->table->area(shapes[i]);
  }
  return total;
}

/* [SECTION] Binary trees */
static struct plain_node* plain_make(int32_t depth) {
  /* A depth of 0 or less gives a single leaf; depth d gives 2^(d+1) - 1 nodes, 7 for depth 2. */
  struct plain_node* node = plain_alloc(1, sizeof *node);
  if (depth > 0) {
    node->left = plain_make(depth - 1);
    node->right = plain_make(depth - 1);
  }
  return node;
}

/* Counts the nodes; the root must not be null. */
static int32_t plain_check(const struct plain_node* node) {
  if (!node->left) return 1;
  return 1 + plain_check(node->left) + plain_check(node->right);
}

static void plain_free_tree(struct plain_node* node) {
  if (!node) return;
  /* Children are released before the node that holds their pointers. */
  plain_free_tree(node->left);
  plain_free_tree(node->right);
  free(node);
}

/* Only one tree is alive at a time. Depths 1 to 2 give 3 + 7 = 10, and an empty range gives 0. */
int32_t plain_trees(int32_t minDepth, int32_t maxDepth) {
  int32_t total = 0;
  for (int32_t depth = minDepth; depth <= maxDepth; depth++) {
    struct plain_node* tree = plain_make(depth);
    total += plain_check(tree);
    plain_free_tree(tree);
  }
  return total;
}

/* [SECTION] Fib */
int32_t plain_fib(int32_t n) {
  if (n < 2) return n;
  return plain_fib(n - 1) + plain_fib(n - 2);
}

/* [SECTION] Sieve with a local bound */
int32_t plain_sieve_local(int32_t size) {
  int32_t n = size;
  int32_t* flags = plain_alloc((size_t)n + 1, sizeof *flags);
  int32_t count = 0;
  for (int32_t i = 2; i <= n; i++) {
    if (!flags[i]) {
      count++;
      for (int32_t j = i + i; j <= n; j += i) flags[j] = 1;
    }
  }
  free(flags);
  return count;
}

/* [SECTION] Bodies in parallel double arrays */
double plain_body_arrays(int32_t steps, double dt) {
  int32_t n = 5;
  double* x = plain_alloc((size_t)n, sizeof *x);
  double* y = plain_alloc((size_t)n, sizeof *y);
  double* z = plain_alloc((size_t)n, sizeof *z);
  double* vx = plain_alloc((size_t)n, sizeof *vx);
  double* vy = plain_alloc((size_t)n, sizeof *vy);
  double* vz = plain_alloc((size_t)n, sizeof *vz);
  double* mass = plain_alloc((size_t)n, sizeof *mass);
  double at = 0.0;
  /* The same starting values as plain_make_bodies, one array per field. */
  for (int32_t i = 0; i < n; i++) {
    x[i] = 1.0 + at;
    y[i] = 0.5 * at;
    z[i] = -0.25 * at;
    vy[i] = 0.01 * at;
    mass[i] = 1.0 + 0.1 * at;
    at += 1.0;
  }
  for (int32_t s = 0; s < steps; s++) {
    for (int32_t i = 0; i < n; i++) {
      for (int32_t j = i + 1; j < n; j++) {
        double dx = x[i] - x[j];
        double dy = y[i] - y[j];
        double dz = z[i] - z[j];
        double d2 = dx * dx + dy * dy + dz * dz;
        double distance = sqrt(d2);
        double magnitude = dt / (d2 * distance);
        double mj = mass[j] * magnitude;
        double mi = mass[i] * magnitude;
        vx[i] -= dx * mj;
        vy[i] -= dy * mj;
        vz[i] -= dz * mj;
        vx[j] += dx * mi;
        vy[j] += dy * mi;
        vz[j] += dz * mi;
      }
    }
    /* As in plain_advance, this waits until every pair has updated the velocities. */
    for (int32_t k = 0; k < n; k++) {
      x[k] += dt * vx[k];
      y[k] += dt * vy[k];
      z[k] += dt * vz[k];
    }
  }
  /* Read before x is freed. */
  double first = x[0];
  free(mass);
  free(vz);
  free(vy);
  free(vx);
  free(z);
  free(y);
  free(x);
  return first;
}

/* [SECTION] Foreach over the indices and over the elements */
int32_t plain_scan(const int32_t* values, int32_t count, int32_t rounds) {
  /* Unsigned, so products and sums wrap instead of overflowing a signed int. */
  uint32_t total = 0;
  for (int32_t r = 0; r < rounds; r++) {
    for (int32_t i = 0; i < count; i++) total += (uint32_t)values[i] * (uint32_t)r;
    /* A separate pass, because the additions and the exclusive ors on total do not commute. Values
       0 and 7 over two rounds give 7 after round 0, then 7 + 7 = 14 and 14 ^ 7 = 9. */
    for (int32_t i = 0; i < count; i++) {
      int32_t v = values[i];
      if (v > r) total ^= (uint32_t)v;
    }
  }
  return (int32_t)total;
}

/* [SECTION] A text built by pieces: each formatted by snprintf, then
   appended to a buffer that doubles */
int32_t plain_text(int32_t count) {
  char* text = malloc(32);
  if (!text) abort();
  /* length leaves out the terminating zero, hence the + 1 in the capacity tests. */
  int64_t length = 0, capacity = 32;
  text[0] = '\0';
  for (int32_t i = 0; i < count; i++) {
    char piece[16];
    /* The longest piece, ten digits, a comma and the zero, takes 12 of the 16 bytes. */
    int pieceLength = snprintf(piece, sizeof piece, "%d,", i);
    /* The first growth comes at i = 13: 29 + 3 + 1 = 33 exceeds 32, so the capacity becomes 64. */
    if (length + pieceLength + 1 > capacity) {
      while (length + pieceLength + 1 > capacity) capacity *= 2;
      text = realloc(text, (size_t)capacity);
      if (!text) abort();
    }
    /* Copies the terminating zero too; the next piece overwrites it. */
    memcpy(text + length, piece, (size_t)pieceLength + 1);
    length += pieceLength;
  }
  free(text);
  return (int32_t)length;
}
