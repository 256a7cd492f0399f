#include "output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "interrupt.h"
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

// The file that writing `path` changes: `path` itself or, when it is a
// symbolic link, the file where its chain of links ends (which may not exist
// yet). False for a chain that does not end.
bool FinalTarget(const std::string &path, std::string *target) {
  *target = path;
  for (int hops = 0; hops <= 40; hops++) {
    struct stat st;
    if (lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return true;
    }
    std::vector<char> to(PATH_MAX);
    ssize_t n = readlink(target->c_str(), to.data(), to.size());
    if (n < 0 || static_cast<size_t>(n) >= to.size()) {
      return true; // then it is written as a name that is taken
    }
    std::string link(to.data(), static_cast<size_t>(n));
    *target = link[0] == '/' ? link : FolderOf(*target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Writes `path` through a temporary file in the same folder and a rename.
// The new file keeps the mode, owner and group of `old`, the file that it
// replaces (the owner and group where the process may set them), or has
// the mode of a new file without it.
bool Replace(const std::string &path, const std::string &bytes,
             const struct stat *old, std::string *error) {
  std::string temp = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  int fd = MakeTemporary(&temp);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  bool ok = fchmod(fd, old ? old->st_mode & 07777 : gFileMode) == 0 &&
            WriteAll(fd, bytes);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    *error = std::strerror(saved);
  }
  ForgetTemporary(temp);
  return ok;
}

// Writes into `path`, a device or FIFO that takes the bytes as they come.
bool WriteInto(const std::string &path, const std::string &bytes,
               std::string *error) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && WriteAll(fd, bytes);
  int saved = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    *error = std::strerror(saved);
  }
  return ok;
}

} // namespace

void FixNewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  gFileMode = 0666 & ~mask;
}

// A new file is written as in WriteNew, an existing one replaced, both
// through any symbolic links, so that a link stays a link to the new
// picture. A device or a FIFO is written into, never replaced.
bool WriteAtomically(const std::string &path, const std::string &bytes,
                     std::string *error) {
  std::string target;
  if (!FinalTarget(path, &target)) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat old;
  if (stat(target.c_str(), &old) != 0) {
    int fresh = WriteNew(target, bytes);
    if (fresh < 0) {
      *error = std::strerror(errno);
    }
    if (fresh != 0) {
      return fresh > 0;
    }
    return Replace(target, bytes, nullptr, error);
  }
  if (S_ISDIR(old.st_mode)) {
    *error = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(old.st_mode)) {
    return WriteInto(target, bytes, error);
  }
  return Replace(target, bytes, &old, error);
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
