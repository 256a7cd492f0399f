/*
 * Counts each allocation that reaches the __wrap_ functions, decides whether it is to fail, and
 * hands the rest on to the __real_ ones. All of this shares one global state without locks, which
 * the AllocWatch constructor resets and switches on and the destructor clears. With no watch alive
 * the wrappers count and fail nothing, though malloc still fills its blocks.
 */
#include "alloc_fault.h"

#include <cstring>

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void __real_free(void *block);

namespace rorar::test {
namespace {

constexpr uint32_t kSizes = 16;
constexpr uint32_t kLive = 64;

struct State {
  bool active = false;
  uint32_t calls = 0;
  uint32_t failAt = 0;
  bool persist = false;
  uint32_t failed = 0;
  size_t sizes[kSizes] = {};
  void *live[kLive] = {};
  uint32_t liveCount = 0; // blocks given out and not back; may pass kLive
};
State state;

// Counts one allocation of `size` bytes; true when it is to fail.
bool Fails(size_t size) {
  if (!state.active) {
    return false;
  }
  uint32_t call = ++state.calls;
  // Later calls are still counted, but their sizes are dropped.
  if (call <= kSizes) {
    state.sizes[call - 1] = size;
  }
  bool fails = state.failAt != 0 &&
               (call == state.failAt || (state.persist && call > state.failAt));
  state.failed += fails;
  return fails;
}

void Track(void *block) {
  if (!state.active || block == nullptr) {
    return;
  }
  for (void *&slot : state.live) {
    if (slot == nullptr) {
      slot = block;
      break;
    }
  }
  state.liveCount++;
}

void GivenBack(void *block) {
  if (!state.active || block == nullptr) {
    return;
  }
  // A block taken before the watch began is not in the table, so freeing it leaves the count as it
  // is.
  for (void *&slot : state.live) {
    if (slot == block) {
      slot = nullptr;
      state.liveCount--;
      return;
    }
  }
}

} // namespace

AllocWatch::AllocWatch() {
  state = State{};
  state.active = true;
}
AllocWatch::~AllocWatch() { state = State{}; }

void AllocWatch::failNth(uint32_t n, bool persist) {
  // Counted from the calls already made: after 3 calls, failNth(2) sets 5, so the next call passes
  // and the one after it fails.
  state.failAt = n == 0 ? 0 : state.calls + n;
  state.persist = persist;
}

uint32_t AllocWatch::count() const { return state.calls; }
uint32_t AllocWatch::failed() const { return state.failed; }
uint32_t AllocWatch::live() const { return state.liveCount; }

size_t AllocWatch::size(uint32_t i) const {
  return i < kSizes ? state.sizes[i] : 0;
}

} // namespace rorar::test

using namespace rorar::test;

extern "C" void *__wrap_malloc(size_t size) {
  if (Fails(size)) {
    return nullptr;
  }
  void *block = __real_malloc(size);
  if (block != nullptr) {
    std::memset(block, 0xA5, size);
  }
  Track(block);
  return block;
}

extern "C" void *__wrap_calloc(size_t count, size_t size) {
  // A product that would overflow gives null before Fails, so it is neither counted nor recorded.
  if (count != 0 && size > SIZE_MAX / count) {
    return nullptr;
  }
  if (Fails(count * size)) {
    return nullptr;
  }
  void *block = __real_calloc(count, size);
  Track(block);
  return block;
}

extern "C" void __wrap_free(void *block) {
  // The slot is cleared while the pointer still names a live block.
  GivenBack(block);
  __real_free(block);
}
