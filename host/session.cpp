/*
 * Holds one filter instance from allocProc to freeProc and passes the host's steps on to it. The
 * destructor undoes the steps that were reached, in reverse order.
 */
#include "session.h"

namespace rorar::host {

Session::Session(const FilterApi &api, BlockFile *file,
                 OutputRoutines &routines)
    : api_(api), routines_(routines) {
  proc_ = api_.allocProc();
  if (proc_ == nullptr) {
    return;
  }
  api_.localUp(file, &handle_, proc_);
  routines_.install(proc_, api_.setSoRtn, api_.setUser);
}

Session::~Session() {
  if (proc_ == nullptr) {
    return;
  }
  // A refused open leaves this false, so only a stream that did open is closed.
  if (open_) {
    api_.streamClose(handle_, proc_);
  }
  if (handle_ != nullptr) {
    BlockFile *back = nullptr;
    api_.localDown(handle_, &back, proc_);
  }
  api_.freeProc(proc_);
}

int32_t Session::open(int16_t fileId) {
  int32_t result = api_.streamOpen(handle_, fileId, nullptr, &info_, proc_);
  open_ = result == VW_OK;
  return result;
}

void Session::section() { api_.streamSection(handle_, proc_); }

bool Session::readOnce() {
  // The picture's end shows as a rise in endBreaks during this call.
  uint64_t before = routines_.endBreaks;
  api_.streamRead(handle_, proc_);
  return routines_.endBreaks != before;
}

PicSave Session::checkpoint() {
  PicSave save{};
  // Must come before getData, which would otherwise copy out an older position.
  api_.streamTell(handle_, proc_);
  api_.getData(&save, proc_);
  return save;
}

} // namespace rorar::host
