#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "options.h"
#include "posixfile.h"

namespace pictool {

using rorar::host::FolderOf;

namespace {

mode_t gFileMode = 0644; // 0666 less the umask, once FixNewFileMode has run

// Writes all of `bytes` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes a new file at `path` as a nameless file in its folder that gets
// its name once it is whole: one change to the folder, where a temporary
// name and a rename take two, which many writers into one folder wait for.
// Returns 1 when written, 0 when it cannot be done this way (`path` exists
// already, the file system cannot make nameless files, linking is refused;
// nothing is left behind), -1 on an error (errno set).
int WriteNew(const std::string &path, const std::string &bytes) {
#ifdef O_TMPFILE
  int fd =
      open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, gFileMode);
  if (fd < 0) {
    return 0; /* no nameless files here; the other way tells what failed */
  }
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int result = 1;
  if (fchmod(fd, gFileMode) != 0 || !WriteAll(fd, bytes)) {
    result = -1;
  } else if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                    AT_SYMLINK_FOLLOW) != 0) {
    result = 0; /* `path` exists, no /proc, or linking is refused */
  }
  int saved = errno;
  if (close(fd) != 0 && result == 1) {
    saved = errno;
    unlink(path.c_str());
    result = -1;
  }
  errno = saved;
  return result;
#else
  (void)path;
  (void)bytes;
  return 0;
#endif
}

} // namespace

void FixNewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  gFileMode = 0666 & ~mask;
}

// A new file is written as in WriteNew, otherwise through a temporary file
// in the same folder and a rename.
bool WriteAtomically(const std::string &path, const std::string &bytes,
                     std::string *error) {
  int fresh = WriteNew(path, bytes);
  if (fresh != 0) {
    if (fresh < 0) {
      *error = std::strerror(errno);
    }
    return fresh > 0;
  }
  std::string temp = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  bool ok = fchmod(fd, gFileMode) == 0 && WriteAll(fd, bytes);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(name.data(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(name.data());
    *error = std::strerror(saved);
  }
  return ok;
}

bool WriteStdout(const std::string &bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

bool IsSameFile(const std::string &input, const std::string &output) {
  struct stat in, out;
  bool read = input == "-" ? fstat(STDIN_FILENO, &in) == 0
                           : stat(input.c_str(), &in) == 0;
  return read && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

} // namespace pictool
