// workers.h - the files of a batch shared out among threads.
#pragma once

#include <cstddef>
#include <functional>

namespace pictool {

// Calls `work` once for each index below `count`, on up to `jobs` threads
// at once (0: one per core), the calling thread among them; returns when
// every call has returned. Each thread takes the next index as it is free.
void OnWorkers(size_t count, unsigned jobs,
               const std::function<void(size_t)> &work);

} // namespace pictool
