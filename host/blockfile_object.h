// blockfile_object.h - a BlockFile whose operations are static members of a
// host class: the seven slots first, then the object they belong to, so
// that the filter's BlockFile pointer leads back to it.
#pragma once

#include "vwfile.h"

namespace rorar::host {

// Owner provides static Close, Read, Seek, Tell and Open with the types of
// the BlockFile slots (it may keep them private and befriend this struct).
template <typename Owner> struct BlockFileObject {
  BlockFile base; // first: a pointer to it is the object
  Owner *owner;

  explicit BlockFileObject(Owner *of) : base(), owner(of) {
    base.CloseRtn = &Owner::Close;
    base.ReadRtn = &Owner::Read;
    base.SeekRtn = &Owner::Seek;
    base.TellRtn = &Owner::Tell;
    base.OpenRtn = &Owner::Open;
  }

  static Owner *ownerOf(BlockFile *file) {
    return reinterpret_cast<BlockFileObject *>(file)->owner;
  }
};

} // namespace rorar::host
