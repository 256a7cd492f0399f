/*
 * Hands out indexes to threads from one shared atomic counter, joining them all before that
 * counter goes out of scope.
 */
#include "workers.h"

#include <atomic>
#include <thread>
#include <vector>

namespace pictool {

void OnWorkers(size_t count, unsigned jobs,
               const std::function<void(size_t)> &work) {
  unsigned threads = jobs != 0 ? jobs : std::thread::hardware_concurrency();
  threads = threads == 0 ? 1 : threads;
  if (threads > count) {
    threads = static_cast<unsigned>(count);
  }
  std::atomic<size_t> next{0};
  auto take = [&]() {
    for (size_t i = next++; i < count; i = next++) {
      work(i);
    }
  };
  std::vector<std::thread> workers;
  // Starts at 1 as the caller takes work too: for 4 threads, 3 are started.
  for (unsigned t = 1; t < threads; t++) {
    workers.emplace_back(take);
  }
  take();
  for (std::thread &t : workers) {
    t.join();
  }
}

} // namespace pictool
