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
bool WriteAll(int fd, std::string_view bytes) {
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

// A nameless file in the folder of `path`, to get its name once it is
// whole: one change to the folder, where a temporary name and a rename take
// two, which many writers into one folder wait for. -1 when the file
// system cannot make one.
int OpenNameless(const std::string &path) {
#ifdef O_TMPFILE
  int fd =
      open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, gFileMode);
  if (fd >= 0 && fchmod(fd, gFileMode) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
#else
  (void)path;
  return -1;
#endif
}

// Names the nameless file `fd` `path`, which must not exist. False with
// errno set.
bool LinkNameless(int fd, const std::string &path) {
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                AT_SYMLINK_FOLLOW) == 0;
}

// A temporary file beside `path` that will replace it, with the mode,
// owner and group of `old`, the file that it replaces (the owner and group
// where the process may set them), or the mode of a new file without it.
// The descriptor with `*temp` named, or -1 with errno set.
int OpenTemporary(const std::string &path, const struct stat *old,
                  std::string *temp) {
  *temp = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  int fd = MakeTemporary(temp);
  if (fd < 0) {
    return -1;
  }
  if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
    (void)!fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  if (fchmod(fd, old ? old->st_mode & 07777 : gFileMode) != 0) {
    int saved = errno;
    close(fd);
    unlink(temp->c_str());
    ForgetTemporary(*temp);
    errno = saved;
    return -1;
  }
  return fd;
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

} // namespace

void FixNewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  gFileMode = 0666 & ~mask;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (kind_ == Temporary) {
    unlink(temp_.c_str());
    ForgetTemporary(temp_);
  }
  kind_ = Closed;
}

// A new file is made nameless where it can be, an existing one replaced,
// both through any symbolic links, so that a link stays a link to the new
// picture. A device or a FIFO is written into, never replaced.
bool OutputFile::open(const std::string &path, std::string *error) {
  discard();
  error_.clear();
  if (path == "-") {
    kind_ = Stdout;
    return true;
  }
  if (!FinalTarget(path, &path_)) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat old;
  bool exists = stat(path_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    *error = std::strerror(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    kind_ = Into;
  } else if (!exists && (fd_ = OpenNameless(path_)) >= 0) {
    kind_ = Nameless;
  } else {
    fd_ = OpenTemporary(path_, exists ? &old : nullptr, &temp_);
    kind_ = Temporary;
  }
  if (fd_ < 0) {
    // A new file is made in the folder, which is then what refuses it.
    *error = kind_ == Into ? std::strerror(errno)
                           : "cannot make a file in " + FolderOf(path_) + ": " +
                                 std::strerror(errno);
    kind_ = Closed;
    return false;
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  bool ok = kind_ == Stdout ? std::fwrite(bytes.data(), 1, bytes.size(),
                                          stdout) == bytes.size()
                            : fd_ >= 0 && WriteAll(fd_, bytes);
  if (!ok && error_.empty()) {
    error_ = std::strerror(errno);
  }
  return ok;
}

// Gives the nameless file `fd` the name `path`, which may have come to
// exist since it was opened (or linking may be refused): then through a
// temporary name and a rename. False with errno set.
bool NameNameless(int fd, const std::string &path) {
  if (LinkNameless(fd, path)) {
    return true;
  }
  std::string temp = FolderOf(path) + "/." + BaseName(path) + ".XXXXXX";
  int placeholder = MakeTemporary(&temp);
  if (placeholder < 0) {
    return false;
  }
  close(placeholder);
  bool ok = unlink(temp.c_str()) == 0 && LinkNameless(fd, temp) &&
            rename(temp.c_str(), path.c_str()) == 0;
  int saved = errno;
  if (!ok) {
    unlink(temp.c_str());
  }
  ForgetTemporary(temp);
  errno = saved;
  return ok;
}

bool OutputFile::commit(std::string *error) {
  bool ok = true;
  switch (kind_) {
  case Closed:
    errno = EBADF;
    ok = false;
    break;
  case Stdout:
    ok = std::fflush(stdout) == 0;
    break;
  case Into:
    ok = close(fd_) == 0;
    fd_ = -1;
    break;
  case Nameless:
    ok = NameNameless(fd_, path_);
    if (close(fd_) != 0 && ok) {
      int saved = errno;
      unlink(path_.c_str());
      errno = saved;
      ok = false;
    }
    fd_ = -1;
    break;
  case Temporary:
    ok = close(fd_) == 0;
    fd_ = -1;
    ok = ok && rename(temp_.c_str(), path_.c_str()) == 0;
    if (ok) {
      ForgetTemporary(temp_);
      kind_ = Closed;
    }
    break;
  }
  if (!ok) {
    *error = std::strerror(errno);
    discard();
    return false;
  }
  kind_ = Closed;
  return true;
}

bool WriteAtomically(const std::string &path, const std::string &bytes,
                     std::string *error) {
  OutputFile out;
  if (!out.open(path, error)) {
    return false;
  }
  if (!out.write(bytes)) {
    *error = out.error();
    return false;
  }
  return out.commit(error);
}

bool WriteInPlace(const std::string &path, const std::string &bytes,
                  std::string *error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      *error = n < 0 ? std::strerror(errno) : "nothing was written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  bool whole = done == bytes.size();
  if (::close(fd) != 0 && whole) {
    *error = std::strerror(errno);
    whole = false;
  }
  // Nothing of a part: a reader takes an empty file for a failure. Should
  // even that fail, the file's end is cut short and no PNG reads it.
  if (!whole && ::truncate(path.c_str(), 0) != 0) {
    return false;
  }
  return whole;
}

bool WriteStdout(const std::string &bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
         std::fflush(stdout) == 0;
}

void StdoutPieces::add(std::string_view text) {
  piece_ += text;
  if (piece_.size() >= (64u << 10)) {
    flush();
  }
}

void StdoutPieces::flush() {
  written_ = written_ && WriteStdout(piece_);
  piece_.clear();
}

bool StdoutPieces::finish() {
  flush();
  return written_;
}

bool IsSameFile(const std::string &input, const std::string &output) {
  struct stat in, out;
  bool read = input == "-" ? fstat(STDIN_FILENO, &in) == 0
                           : stat(input.c_str(), &in) == 0;
  return read && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

} // namespace pictool
