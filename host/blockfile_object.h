// blockfile_object.h - a BlockFile served by a host object: the seven slots
// first, then the object they belong to, so that the filter's BlockFile
// pointer leads back to it. The slots' routines are declared here, once:
// each hands the call to the owner's member of the same name,
//   int32_t close();
//   int32_t read(void *dst, uint32_t wanted, uint32_t *delivered);
//   int32_t seek(uint32_t origin, int32_t offset);
//   int32_t tell(int32_t *position);
// with the results of the BlockFile operations (vwfile.h); the owner may
// keep them private and befriend this struct. OpenRtn is not given the
// object it came from: an owner that opens other files passes its own
// routine, and otherwise nothing is opened.
#pragma once

#include "vwfile.h"

namespace rorar::host {

template <typename Owner> struct BlockFileObject {
  using OpenFn = int32_t (*)(BlockFile **result, int32_t kind, const void *what,
                             int32_t one);

  BlockFile base; // first: a pointer to it is the object
  Owner *owner;

  explicit BlockFileObject(Owner *of, OpenFn open = &OpenNothing)
      : base(), owner(of) {
    base.CloseRtn = &Close;
    base.ReadRtn = &Read;
    base.SeekRtn = &Seek;
    base.TellRtn = &Tell;
    base.OpenRtn = open;
  }

  static Owner *ownerOf(BlockFile *file) {
    return reinterpret_cast<BlockFileObject *>(file)->owner;
  }

private:
  static int32_t Close(BlockFile *self) { return ownerOf(self)->close(); }
  static int32_t Read(BlockFile *self, void *dst, uint32_t wanted,
                      uint32_t *delivered) {
    return ownerOf(self)->read(dst, wanted, delivered);
  }
  static int32_t Seek(BlockFile *self, uint32_t origin, int32_t offset) {
    return ownerOf(self)->seek(origin, offset);
  }
  static int32_t Tell(BlockFile *self, int32_t *position) {
    return ownerOf(self)->tell(position);
  }
  static int32_t OpenNothing(BlockFile **result, int32_t kind, const void *what,
                             int32_t one) {
    (void)result;
    (void)kind;
    (void)what;
    (void)one;
    return -1;
  }
};

} // namespace rorar::host
