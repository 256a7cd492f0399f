/*
 * alloc_count.h - counts every allocation made in this process: the
 * benchmark replaces malloc, calloc, realloc and free with versions that
 * count and then hand over to the C library's own allocator (glibc's
 * __libc_ entry points). The filter's shared library calls them like any
 * other part of the process.
 */
#ifndef RORAR_BENCH_ALLOC_COUNT_H
#define RORAR_BENCH_ALLOC_COUNT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AllocCounts {
  uint64_t calls; /* malloc, calloc and realloc calls */
  uint64_t bytes; /* bytes asked for by them */
} AllocCounts;

AllocCounts CurrentAllocs(void);

#ifdef __cplusplus
}
#endif

#endif
