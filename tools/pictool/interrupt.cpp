#include "interrupt.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pictool {

namespace {

// The temporary files in progress. A file is added in the same hold of the
// lock as it is made, so that no signal comes between; it is taken out after
// its rename, when a removal by its old name finds nothing.
// Both are never destroyed, so that the signal's thread can use them while
// the program returns from main.
std::mutex &gLock = *new std::mutex;
std::set<std::string> &gTemporaries = *new std::set<std::string>;

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void Interrupted(int signal) {
  gLock.lock(); // never given back: no file is made or renamed from now on
  for (const std::string &path : gTemporaries) {
    unlink(path.c_str());
  }
  _exit(128 + signal);
}

} // namespace

void HandleInterrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) {
    struct sigaction now;
    if (sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
      sigaddset(&set, s);
    }
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set]() {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    Interrupted(signal);
  }).detach();
}

int MakeTemporary(std::string *path) {
  std::vector<char> name(path->begin(), path->end());
  name.push_back('\0');
  std::lock_guard<std::mutex> hold(gLock);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    path->assign(name.data());
    gTemporaries.insert(*path);
  }
  return fd;
}

void ForgetTemporary(const std::string &path) {
  std::lock_guard<std::mutex> hold(gLock);
  gTemporaries.erase(path);
}

} // namespace pictool
