/*
 * Serves one descriptor in two ways: the filter's read, seek and tell share the descriptor's own
 * offset, while readAt uses pread and leaves that offset alone. Both open and the filter's Open
 * callback end in adopt, which checks the descriptor and takes the size once. The ownedByFilter_
 * flag then decides whether close deletes the object or just shuts its descriptor.
 */
#include "posixfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace rorar::host {

std::string FolderOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // A slash at index 0 is itself the folder: "/a.pic" gives "/", where substr would give an empty
  // string; "dir/a.pic" gives "dir".
  return slash == 0 ? "/" : path.substr(0, slash);
}

PosixFile::PosixFile(int fd, std::string path, int64_t size)
    : fd_(fd), path_(std::move(path)), size_(size) {}

std::unique_ptr<PosixFile> PosixFile::open(const std::string &path,
                                           std::string *error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return adopt(fd, path, error);
}

std::unique_ptr<PosixFile> PosixFile::adopt(int fd, const std::string &path,
                                            std::string *error) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // A read-only open succeeds on a directory, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) {
    *error = std::strerror(EISDIR);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<PosixFile>(
      new PosixFile(fd, path, static_cast<int64_t>(st.st_size)));
}

PosixFile::~PosixFile() {
  // close() leaves -1 behind, so a descriptor already shut is not closed again, when its number
  // may belong to another file.
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

PosixFile *PosixFile::from(BlockFile *file) {
  return BlockFileObject<PosixFile>::ownerOf(file);
}

int64_t PosixFile::readAt(int64_t offset, void *dst, size_t n) const {
  if (fd_ < 0 || offset < 0) {
    return -1;
  }
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd_, static_cast<uint8_t *>(dst) + got, n - got,
                      static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r < 0) {
      return -1;
    }
    // End of file gives a short count, not an error: 20 bytes asked at offset 90 of a 100-byte
    // file return 10.
    if (r == 0) {
      break;
    }
    got += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(got);
}

int32_t PosixFile::close() {
  // The object is gone after this, so nothing may touch it or its BlockFile once close returns.
  if (ownedByFilter_) {
    delete this;
    return 0;
  }
  // The caller still owns this object, so only the descriptor goes; path and size stay readable.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  return 0;
}

int32_t PosixFile::read(void *dst, uint32_t wanted, uint32_t *delivered) {
  uint32_t got = 0;
  int32_t result = 0;
  // Loops because one read may deliver less than asked. End of file returns 0 with fewer bytes
  // delivered; an error returns -1, and the bytes got before it are still reported.
  while (got < wanted) {
    ssize_t r = ::read(fd_, static_cast<uint8_t *>(dst) + got, wanted - got);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r < 0) {
      result = -1;
      break;
    }
    if (r == 0) {
      break;
    }
    got += static_cast<uint32_t>(r);
  }
  *delivered = got;
  return result;
}

int32_t PosixFile::seek(uint32_t origin, int32_t offset) {
  int whence = origin == VwSeekEnd   ? SEEK_END
               : origin == VwSeekCur ? SEEK_CUR
                                     : SEEK_SET;
  off_t to = lseek(fd_, static_cast<off_t>(offset), whence);
  // Positions travel as int32_t, so one that tell could not report is refused.
  if (to < 0 || to > INT32_MAX) {
    return -1;
  }
  return 0;
}

int32_t PosixFile::tell(int32_t *position) {
  off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || at > INT32_MAX) {
    return -1;
  }
  *position = static_cast<int32_t>(at);
  return 0;
}

// Called from the filter's C code, which nothing may be thrown through:
// memory running out for the path is a file that cannot be opened.
int32_t PosixFile::Open(BlockFile **result, int32_t kind, const void *what,
                        int32_t one) {
  try {
    return OpenOrThrow(result, kind, what, one);
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int32_t PosixFile::OpenOrThrow(BlockFile **result, int32_t kind,
                               const void *what, int32_t one) {
  (void)one;
  std::string path;
  if (kind == OpenByName) {
    path = static_cast<const char *>(what);
  } else if (kind == OpenRelated) {
    const RelatedFileRecord *record =
        static_cast<const RelatedFileRecord *>(what);
    // The record's name field holds at most 255 bytes and a NUL.
    std::string base(record->baseName,
                     strnlen(record->baseName, sizeof record->baseName));
    // A base name names a file in the folder, nothing above or below it.
    if (record->file == nullptr || base.empty() || base == "." ||
        base == ".." || base.find('/') != std::string::npos) {
      return -1;
    }
    // Asked through "/pics/a.pic", the base name "b.pic" opens "/pics/b.pic". The cast in from()
    // needs record->file to belong to a PosixFile.
    path = FolderOf(from(record->file)->path_) + "/" + base;
  } else {
    return -1;
  }
  std::string error;
  std::unique_ptr<PosixFile> opened = PosixFile::open(path, &error);
  if (!opened) {
    return -1;
  }
  // Set before release() gives up the pointer: from there the filter's close is what frees the
  // object.
  opened->ownedByFilter_ = true;
  *result = opened.release()->file();
  return 0;
}

} // namespace rorar::host
