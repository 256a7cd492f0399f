/*
 * Counts the malloc and calloc calls made while an AllocWatch lives, and makes chosen ones return
 * null. The linker's wrap option routes calls to the __wrap functions, which ask Fails first and
 * then go on to the real allocator. The counters are one global that a watch clears at both ends,
 * so watches must not overlap.
 */
#include "alloc_fault.h"

#include <cstring>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);

namespace rorar::test {
namespace {

struct State {
  bool active = false;
  uint32_t calls = 0;
  uint32_t failAt = 0;
  bool persist = false;
  size_t sizes[16] = {};
};
State state;

// Counts one allocation of `size` bytes; true when it is to fail.
bool Fails(size_t size) {
  if (!state.active) {
    return false;
  }
  uint32_t call = ++state.calls;
  if (call <= 16) {
    state.sizes[call - 1] = size;
  }
  return state.failAt != 0 &&
         (call == state.failAt || (state.persist && call > state.failAt));
}

} // namespace

AllocWatch::AllocWatch() {
  state = State{};
  state.active = true;
}
AllocWatch::~AllocWatch() { state = State{}; }

void AllocWatch::failNth(uint32_t n, bool persist) {
  // n counts from now: with 2 calls made, failNth(1) fails call 3.
  state.failAt = n == 0 ? 0 : state.calls + n;
  state.persist = persist;
}

uint32_t AllocWatch::count() const { return state.calls; }

size_t AllocWatch::size(uint32_t i) const {
  return i < 16 ? state.sizes[i] : 0;
}

} // namespace rorar::test

extern "C" void *__wrap_malloc(size_t size) {
  if (rorar::test::Fails(size)) {
    return nullptr;
  }
  void *block = __real_malloc(size);
  if (block != nullptr) {
    // Filled so that code counting on zeroed memory shows up.
    std::memset(block, 0xA5, size);
  }
  return block;
}

extern "C" void *__wrap_calloc(size_t count, size_t size) {
  if (rorar::test::Fails(count * size)) {
    return nullptr;
  }
  return __real_calloc(count, size);
}
