/*
 * Counts each malloc, calloc and realloc call and the bytes it requests, then forwards it by its
 * __libc_ name, since calling malloc by its own name here would recurse. Frees are not subtracted.
 */
#include "alloc_count.h"

#include <stdatomic.h>
#include <stdlib.h>

void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);

static atomic_uint_fast64_t gCalls;
static atomic_uint_fast64_t gBytes;

static void Count(size_t bytes) {
  atomic_fetch_add_explicit(&gCalls, 1, memory_order_relaxed);
  atomic_fetch_add_explicit(&gBytes, bytes, memory_order_relaxed);
}

void *malloc(size_t size) {
  Count(size);
  return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
  Count(count * size);
  return __libc_calloc(count, size);
}

void *realloc(void *block, size_t size) {
  /* Adds the whole new size, not the growth: going from 100 to 150 bytes adds 150. */
  Count(size);
  return __libc_realloc(block, size);
}

void free(void *block) { __libc_free(block); }

AllocCounts CurrentAllocs(void) {
  AllocCounts counts;
  counts.calls = atomic_load_explicit(&gCalls, memory_order_relaxed);
  counts.bytes = atomic_load_explicit(&gBytes, memory_order_relaxed);
  return counts;
}
