/*
 * Decides whether an output path may be written, and words the refusal when it may not. The checks
 * of GuardOutput run in a fixed order: the standard output passes, the input itself is refused,
 * --overwrite or --force lets the rest through, and only then are the contents and the name of the
 * output looked at. What the contents show also steers the advice in the refusal.
 */
#include "guard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "option_table.h"
#include "output.h"
#include "pic_format.h"
#include "read_file.h"

namespace pictool {

namespace {

// A regular file (through any links) whose first bytes are the PIC header.
// A device or a FIFO is not read: its bytes would be taken from whoever
// writes them.
bool IsPicFile(const std::string &path) {
  struct stat st;
  // Tested before the open, since opening a FIFO for reading can wait for a writer. A path that
  // does not exist yet ends here too.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  uint8_t head[sizeof rorar::host::kPicHeader];
  size_t got = 0;
  // One read may return fewer bytes than asked, so it is repeated until the header is full, the
  // file ends or an error stops it.
  while (got < sizeof head) {
    ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == sizeof head && rorar::host::SignatureSoFar(head, got);
}

bool NamedPic(const std::string &path) {
  std::string base = BaseName(path);
  // For a name such as "a.c" the size() - 4 below would wrap round and substr would throw.
  if (base.size() < 4) {
    return false;
  }
  std::string ext = base.substr(base.size() - 4);
  for (char &c : ext) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return ext == ".pic";
}

// The command line that converts both charts, each to a picture of its own.
std::string BothCommand(const Options &o, const std::string &in,
                        const std::string &out) {
  std::string line = AliasNamed(o.program) != nullptr
                         ? o.program
                         : std::string("pictool convert --format ") +
                               Extension(o.format.value_or(Format::Svg));
  // The path taken as the output goes last, now as a second input.
  return line + " --out-dir DIR " + in + " " + out;
}

} // namespace

Outcome GuardOutput(const Options &o, const std::string &inPath,
                    const std::string &outPath) {
  if (outPath == "-") {
    return {};
  }
  // Stands before the test of --overwrite and --force, so neither of them lifts it.
  if (IsSameFile(inPath, outPath)) {
    return {kNoOutput,
            outPath + " is the input itself; it is not written over",
            {}};
  }
  if (o.overwrite || o.force) {
    return {};
  }
  const bool chart = IsPicFile(outPath);
  if (!chart && !NamedPic(outPath)) {
    return {};
  }
  std::string why =
      outPath +
      (chart ? " is a Lotus PIC file" : " is named as a Lotus PIC file") +
      "; it is not written over: ";
  if (o.command->bit == kThumbnailBit) {
    why += "name the thumbnail .png";
  } else if (o.outDirGiven) {
    why += "give another --out-dir";
  } else if (chart) {
    why += "to convert both charts, type '" + BothCommand(o, inPath, outPath) +
           "'";
    if (o.format == Format::Pdf) {
      why += " (or -o BOTH.pdf for one PDF of both)";
    }
  } else {
    why += std::string("name the output .") +
           Extension(o.format.value_or(Format::Svg));
  }
  return {kNoOutput, why + ", or add --overwrite to write over it", {}};
}

} // namespace pictool
