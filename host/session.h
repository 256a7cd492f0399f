// session.h - one open PIC file driven through the filter as a viewer drives
// it: allocate, bind, register, open, section, read (with pauses and
// checkpoints), close, unbind, free.
#pragma once

#include <cstdint>

#include "filter_api.h"
#include "output_routines.h"

namespace rorar::host {

class Session {
public:
  // Allocates the instance, binds `file` and installs `routines`. Check
  // ok() before going on: the instance or the handle may be missing when
  // memory runs out.
  Session(const FilterApi &api, BlockFile *file, OutputRoutines &routines);
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;
  ~Session();

  bool ok() const { return proc_ != nullptr && handle_ != nullptr; }
  VwProc *proc() const { return proc_; }
  CharFile *handle() const { return handle_; }

  // VwStreamOpen; remembers whether the stream must be closed.
  int32_t open(int16_t fileId = VW_FILEID_LOTUS_PIC);
  FilterInfo &info() { return info_; }
  void section();
  // One VwStreamRead call. True when the picture ended in it.
  bool readOnce();
  // VwStreamTell then VwGetData: the save record.
  PicSave checkpoint();

protected:
  const FilterApi &api_;
  OutputRoutines &routines_;
  VwProc *proc_ = nullptr;
  CharFile *handle_ = nullptr;
  bool open_ = false;
  FilterInfo info_{};
};

} // namespace rorar::host
