// posixfile.h - a BlockFile over a file of the local file system (POSIX
// descriptors). OpenByName opens a name as given; OpenRelated opens the base
// name in the folder of the file that the open was asked through. Files made
// by OpenRtn belong to the filter and free themselves in their CloseRtn; the
// file made by open() belongs to its caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "blockfile_object.h"
#include "inputfile.h"
#include "vwfile.h"

namespace rorar::host {

class PosixFile : public InputFile {
public:
  // Opens `path` for reading. Null, with errno's meaning in `error`, when it
  // cannot be opened or is a directory.
  static std::unique_ptr<PosixFile> open(const std::string &path,
                                         std::string *error);
  // The same for the open descriptor `fd`, which it takes over (closing it
  // on failure); `path` is its name for related files.
  static std::unique_ptr<PosixFile> adopt(int fd, const std::string &path,
                                          std::string *error);
  PosixFile(const PosixFile &) = delete;
  PosixFile &operator=(const PosixFile &) = delete;
  ~PosixFile();

  BlockFile *file() override { return &object_.base; }
  // The PosixFile behind a BlockFile that one of them made.
  static PosixFile *from(BlockFile *file);

  const std::string &path() const { return path_; }
  int64_t size() const override { return size_; }
  int64_t readAt(int64_t offset, void *dst, size_t n) const override;
  bool closed() const { return fd_ < 0; }

private:
  PosixFile(int fd, std::string path, int64_t size);
  friend struct BlockFileObject<PosixFile>;
  int32_t close();
  int32_t read(void *dst, uint32_t wanted, uint32_t *delivered);
  int32_t seek(uint32_t origin, int32_t offset);
  int32_t tell(int32_t *position);
  static int32_t Open(BlockFile **result, int32_t kind, const void *what,
                      int32_t one);
  static int32_t OpenOrThrow(BlockFile **result, int32_t kind, const void *what,
                             int32_t one); // Open, but throws std::bad_alloc

  BlockFileObject<PosixFile> object_{this, &Open};
  int fd_;
  std::string path_;
  int64_t size_;
  bool ownedByFilter_ = false;
};

// The folder part of `path` ("." when it has none).
std::string FolderOf(const std::string &path);

} // namespace rorar::host
