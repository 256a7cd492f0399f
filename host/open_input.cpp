/*
 * Opens a path or the standard input and chooses by file type how it will be read. Regular files
 * and folders go to PosixFile with their descriptor; anything else is drained by Hold() into a
 * HeldFile, after which the descriptor is closed.
 */
#include "open_input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "heldfile.h"
#include "posixfile.h"

namespace rorar::host {

namespace {

// Reads `fd` to its end into memory, at most `cap` bytes.
std::unique_ptr<InputFile> Hold(int fd, size_t cap, std::string *error) {
  std::vector<uint8_t> bytes;
  size_t chunk = 1 << 16;
  for (;;) {
    // Checked after each read, so an input of exactly `cap` bytes passes, and a larger one is
    // refused after at most one chunk too many.
    if (bytes.size() > cap) {
      std::string most = cap % (1 << 20) == 0
                             ? std::to_string(cap >> 20) + " MiB"
                             : std::to_string(cap) + " bytes";
      *error = "more than " + most +
               ", the most that is held of an input that cannot be read at "
               "random (a pipe or FIFO); give it as a file";
      return nullptr;
    }
    size_t have = bytes.size();
    bytes.resize(have + chunk);
    ssize_t n = read(fd, bytes.data() + have, chunk);
    if (n < 0 && errno == EINTR) {
      // Drops the space added for the interrupted read, or its zeros would count as data.
      bytes.resize(have);
      continue;
    }
    if (n < 0) {
      *error = std::strerror(errno);
      return nullptr;
    }
    bytes.resize(have + static_cast<size_t>(n));
    if (n == 0) {
      break;
    }
    // Doubles from 64 KiB and stays at 8 MiB.
    chunk = chunk < (8u << 20) ? chunk * 2 : chunk;
  }
  bytes.shrink_to_fit();
  return std::make_unique<HeldFile>(std::move(bytes));
}

} // namespace

std::unique_ptr<InputFile> OpenInput(const std::string &path, size_t heldCap,
                                     std::string *error) {
  // A duplicate is used so that closing it leaves the program's own standard input open.
  int fd = path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                       : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    return PosixFile::adopt(fd, path, error);
  }
  std::unique_ptr<InputFile> held = Hold(fd, heldCap, error);
  close(fd);
  return held;
}

} // namespace rorar::host
