// alloc_fault.h - the allocations of the code linked into a test program,
// watched and failed on demand. The program links rorar_alloc_watch, which
// wraps malloc, calloc and free (-Wl,--wrap=...), so every call of its own
// objects (the filter's archive among them) comes here first; the C++
// runtime's operator new, which the host side uses, does not. Both malloc
// and calloc are wrapped because the compiler may turn a malloc followed by
// clearing into calloc. Blocks from malloc are filled with 0xA5, so that a
// routine that promises cleared memory must clear it itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rorar::test {

// Counts the allocations made while it lives, fails the ones asked for, and
// keeps track of the blocks not given back yet. One watch at a time, on one
// thread.
class AllocWatch {
public:
  AllocWatch();
  ~AllocWatch();
  AllocWatch(const AllocWatch &) = delete;
  AllocWatch &operator=(const AllocWatch &) = delete;

  // The n-th allocation from now (1-based) gives null; with `persist` every
  // later one too. 0 fails none.
  void failNth(uint32_t n, bool persist = false);
  // Allocations asked for so far, failed ones included.
  uint32_t count() const;
  // Allocations that were made to fail.
  uint32_t failed() const;
  // The size asked for by the i-th of them (0-based; the first 16 only).
  size_t size(uint32_t i) const;
  // Blocks taken while watching and not given back yet.
  uint32_t live() const;
};

} // namespace rorar::test
