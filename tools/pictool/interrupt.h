// interrupt.h - what a signal that ends pictool leaves behind: nothing.
// On SIGINT, SIGTERM or SIGHUP every temporary file in progress is removed
// and the program exits with 128 + the signal. A signal that was ignored
// when the program started (nohup, a background job) stays ignored.
#pragma once

#include <string>

namespace pictool {

// Blocks the signals in this thread and every thread started after it, and
// waits for them on a thread of its own. Call once, before any other thread
// starts.
void HandleInterrupts();

// mkstemp on `path` (ending in XXXXXX, which it fills in), the file to be
// removed if a signal ends the program before ForgetTemporary. The
// descriptor, or -1 with errno set.
int MakeTemporary(std::string *path);

// The temporary file `path` is renamed or removed: a signal leaves it be.
void ForgetTemporary(const std::string &path);

} // namespace pictool
