// pictool - converts Lotus PIC files to SVG, PNG and PDF, prints the calls
// that the filter makes, and describes a file. The filter library is loaded
// with dlopen and reached only through the table that VwGetRtns fills, the
// way a viewer reaches it.
//
// Installed under other names it acts as one command: pic2svg, pic2png and
// pic2pdf as `pictool convert --format ...`, pic2raw as `pictool trace`.

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "cairo_render.h"
#include "loader.h"
#include "picbuild.h"
#include "picture.h"
#include "posixfile.h"
#include "svg.h"
#include "trace_json.h"
#include "viewer.h"

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif
#ifndef RORAR_FILTER_RELATIVE
#define RORAR_FILTER_RELATIVE "../lib/librorar_udi.so.1"
#endif

using namespace rorar::host;

namespace {

enum Status {
  kOk = 0,
  kFailed = 1,     // a conversion failed or a file was refused
  kUnreadable = 2, // the input could not be read
  kNoOutput = 3,   // the output could not be written
  kUsage = 4
};

enum class Format { Svg, Png, Pdf };

const char *kProgram = "pictool";

const char *kHelp =
    "Usage: pictool convert [OPTIONS] IN.pic OUT.svg|OUT.png|OUT.pdf|-\n"
    "       pictool convert --out-dir DIR [OPTIONS] FILES...\n"
    "       pictool trace [--raw] [OPTIONS] IN.pic\n"
    "       pictool info [OPTIONS] IN.pic\n"
    "\n"
    "Converts Lotus PIC charts to SVG, PNG or PDF, prints the filter's calls\n"
    "as JSON lines (one object per call), or describes a file.\n"
    "\n"
    "Options:\n"
    "  --format svg|png|pdf  output format (default: from OUT's extension;\n"
    "                        svg for OUT '-' and for --out-dir)\n"
    "  --dpi N               PNG resolution (default 96)\n"
    "  --width N             PNG width in pixels (height in proportion)\n"
    "  --out-dir DIR         convert every FILE into DIR, named after it\n"
    "  -j, --jobs N          files converted at once (default: the cores)\n"
    "  --raw                 trace: add each record's bytes in hex\n"
    "  --pause-every N       pause the reading every N drawing objects and\n"
    "                        take a checkpoint (default 256, 0 never)\n"
    "  --force               read a file whose header is not a PIC header\n"
    "  --filter PATH         the filter library to load (default: the one\n"
    "                        installed beside this program)\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 success, 1 a conversion failed or a file was refused,\n"
    "2 unreadable input, 3 output could not be written, 4 bad usage.\n"
    "Also installed as pic2svg, pic2png, pic2pdf (convert) and pic2raw "
    "(trace).\n";

struct Options {
  std::string command;
  std::vector<std::string> args;
  std::string filterPath;
  uint64_t pauseEvery = 256;
  bool force = false;
  std::optional<Format> format;
  double dpi = 96;
  int width = 0;
  std::string outDir;
  bool outDirGiven = false;
  unsigned jobs = 0;
  bool raw = false;
};

struct UsageError {
  std::string what;
};

// What became of one file.
struct Outcome {
  int status = kOk;
  std::string message; // why it failed
  std::string warning; // the picture ended early
};

mode_t gFileMode = 0644; // new files: 0666 less the umask, set in main

std::string BaseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Lower(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

std::optional<Format> FormatNamed(const std::string &name) {
  std::string n = Lower(name);
  if (n == "svg") {
    return Format::Svg;
  }
  if (n == "png") {
    return Format::Png;
  }
  if (n == "pdf") {
    return Format::Pdf;
  }
  return std::nullopt;
}

const char *Extension(Format f) {
  return f == Format::Svg ? "svg" : f == Format::Png ? "png" : "pdf";
}

std::optional<Format> FormatOfPath(const std::string &path) {
  std::string base = BaseName(path);
  size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) {
    return std::nullopt;
  }
  return FormatNamed(base.substr(dot + 1));
}

uint64_t Number(const std::string &option, const std::string &text,
                uint64_t low, uint64_t high) {
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || v < low ||
      v > high) {
    throw UsageError{option + " wants a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'"};
  }
  return v;
}

Options Parse(std::vector<std::string> argv) {
  Options o;
  bool options = true;
  std::set<std::string> seen;
  for (size_t i = 0; i < argv.size(); i++) {
    std::string a = argv[i];
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      if (o.command.empty()) {
        o.command = a;
      } else {
        o.args.push_back(a);
      }
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      hasValue = true;
    } else if (a.rfind("-j", 0) == 0 && a.size() > 2) {
      value = a.substr(2);
      a = "-j";
      hasValue = true;
    }
    auto takeValue = [&]() {
      if (!hasValue) {
        if (i + 1 >= argv.size()) {
          throw UsageError{a + " needs a value"};
        }
        value = argv[++i];
      }
      return value;
    };
    if (a == "--help" || a == "-h") {
      o.command = "help";
      return o;
    }
    if (a == "--version") {
      o.command = "version";
      return o;
    }
    if (a == "--force" || a == "--raw") {
      if (hasValue) {
        throw UsageError{a + " takes no value"};
      }
      (a == "--force" ? o.force : o.raw) = true;
    } else if (a == "--filter") {
      o.filterPath = takeValue();
    } else if (a == "--pause-every") {
      o.pauseEvery = Number(a, takeValue(), 0, UINT32_MAX);
    } else if (a == "--format") {
      o.format = FormatNamed(takeValue());
      if (!o.format) {
        throw UsageError{"unknown format '" + value + "' (svg, png or pdf)"};
      }
    } else if (a == "--dpi") {
      o.dpi = static_cast<double>(Number(a, takeValue(), 1, 6000));
    } else if (a == "--width") {
      o.width = static_cast<int>(Number(a, takeValue(), 1, 32767));
    } else if (a == "--out-dir") {
      o.outDir = takeValue();
      o.outDirGiven = true;
    } else if (a == "-j" || a == "--jobs") {
      o.jobs = static_cast<unsigned>(Number(a, takeValue(), 1, 1024));
    } else {
      throw UsageError{"unknown option '" + a + "'"};
    }
    seen.insert(a);
  }
  auto only = [&](const char *option, const std::string &command) {
    if (seen.count(option) != 0 && o.command != command) {
      throw UsageError{std::string(option) + " belongs to '" + command + "'"};
    }
  };
  for (const char *c : {"--format", "--dpi", "--width", "--out-dir", "-j"}) {
    only(c, "convert");
  }
  if (seen.count("--jobs") != 0) {
    only("--jobs", "convert");
  }
  only("--raw", "trace");
  return o;
}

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

// Writes `bytes` to `path` so that `path` is either its old self or wholly
// the new one: a new file as above, otherwise through a temporary file in
// the same folder and a rename.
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

std::string Hex2(int b) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", b);
  return s;
}

std::string DescribeEnding(const Ending &e) {
  switch (e.kind) {
  case Ending::EndOpcode:
    return "end-of-data opcode " + Hex2(e.opcode) + " at offset " +
           std::to_string(e.offset);
  case Ending::OtherOpcode:
    return "opcode " + Hex2(e.opcode) + " at offset " +
           std::to_string(e.offset) + " before the end of the file";
  case Ending::EndOfFile:
    break;
  }
  return "the end of the file";
}

// An opened, checked and read input.
struct Input {
  std::unique_ptr<PosixFile> file;
  Reading reading;
  Ending ending;
};

// Opens, checks the header of and reads one file; with `observe`, the calls
// go to it as they are made and are not kept. False with `out` filled when
// that fails.
bool ReadInput(const LoadedFilter &filter, const Options &o,
               const std::string &path, CallObserver observe, Input *in,
               Outcome *out) {
  std::string error;
  in->file = PosixFile::open(path, &error);
  if (!in->file) {
    *out = {kUnreadable, "cannot read: " + error, {}};
    return false;
  }
  uint8_t head[sizeof kPicHeader] = {};
  int64_t got = in->file->readAt(0, head, sizeof head);
  if (got < 0) {
    *out = {
        kUnreadable, std::string("cannot read: ") + std::strerror(errno), {}};
    return false;
  }
  if (!o.force && (got != static_cast<int64_t>(sizeof head) ||
                   std::memcmp(head, kPicHeader, sizeof head) != 0)) {
    *out = {
        kFailed, "not a Lotus PIC file (use --force to read it anyway)", {}};
    return false;
  }
  ReadOptions ro;
  ro.pauseEvery = o.pauseEvery;
  ro.record = !observe;
  ro.observe = std::move(observe);
  // Every drawing object takes at least one byte of the file.
  ro.maxReadCalls = static_cast<uint64_t>(in->file->size()) + 16;
  in->reading = ReadPicture(filter.api(), in->file->file(), ro);
  if (!in->reading.ok()) {
    *out = {kFailed,
            "the filter refused it (VwStreamOpen gave " +
                std::to_string(in->reading.openResult) + ")",
            {}};
    return false;
  }
  if (!in->reading.ended) {
    *out = {kFailed, "the picture did not end", {}};
    return false;
  }
  const PosixFile &f = *in->file;
  in->ending = EndingOf(in->reading.endPosition, f.size(),
                        [&f](int64_t at) { return f.byteAt(at); });
  return true;
}

Outcome ConvertOne(const LoadedFilter &filter, const Options &o,
                   const std::string &inPath, const std::string &outPath,
                   Format format) {
  Outcome out;
  Input in;
  // The picture is drawn as the filter calls, with no list of its calls.
  PictureMaker maker;
  auto draw = [&maker](int routine, int32_t code, const uint8_t *bytes,
                       size_t size) { maker.add(routine, code, bytes, size); };
  if (!ReadInput(filter, o, inPath, draw, &in, &out)) {
    return out;
  }
  if (in.ending.early()) {
    out.warning = "the picture ends early, at " + DescribeEnding(in.ending) +
                  (in.ending.kind == Ending::EndOfFile
                       ? " (offset " + std::to_string(in.ending.offset) +
                             ") with no end-of-data opcode"
                       : "") +
                  "; converted what was drawn";
  }
  Picture picture = maker.take();
  std::string bytes, error;
  if (format == Format::Svg) {
    bytes = SvgOf(picture);
  } else if (format == Format::Png) {
    int w = 0, h = 0;
    PngSize(picture.frame, o.dpi, o.width, &w, &h);
    if (w > 32767 || h > 32767) {
      return {kFailed, "the image would be too large", out.warning};
    }
    bytes = PngOf(picture, w, h, &error);
  } else {
    bytes = PdfOf(picture, &error);
  }
  if (bytes.empty()) {
    return {kFailed, "cannot render: " + error, out.warning};
  }
  if (outPath == "-") {
    if (!WriteStdout(bytes)) {
      return {kNoOutput, "cannot write the standard output", out.warning};
    }
  } else if (!WriteAtomically(outPath, bytes, &error)) {
    return {kNoOutput, "cannot write " + outPath + ": " + error, out.warning};
  }
  return out;
}

void Report(const std::string &file, const Outcome &r) {
  if (!r.warning.empty()) {
    std::fprintf(stderr, "%s: %s: warning: %s\n", kProgram, file.c_str(),
                 r.warning.c_str());
  }
  if (r.status != kOk) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, file.c_str(),
                 r.message.c_str());
  }
}

std::string DefaultFilterPath() {
  std::vector<std::string> candidates;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::string dir = FolderOf(exe);
    candidates.push_back(dir + "/" RORAR_FILTER_RELATIVE);
    candidates.push_back(dir + "/../lib/librorar_udi.so.1");
  }
#ifdef RORAR_FILTER_BUILD_PATH
  candidates.push_back(RORAR_FILTER_BUILD_PATH);
#endif
  for (const std::string &c : candidates) {
    if (access(c.c_str(), R_OK) == 0) {
      return c;
    }
  }
  return candidates.empty() ? "librorar_udi.so.1" : candidates.front();
}

std::unique_ptr<LoadedFilter> Load(const Options &o) {
  std::string path = o.filterPath.empty() ? DefaultFilterPath() : o.filterPath;
  std::string error;
  std::unique_ptr<LoadedFilter> filter = LoadedFilter::open(path, &error);
  if (!filter) {
    std::fprintf(stderr, "%s: cannot load the filter: %s\n", kProgram,
                 error.c_str());
  }
  return filter;
}

// A batch takes and frees the same few large buffers (the drawing, the
// document) for every file. By default the C library gives freed memory at
// the top of a heap back to the system at once, and with threads each time
// costs a system call and a TLB flush on every core the process runs on;
// kept, it is simply taken again for the next file. The memory that a batch
// holds stays what its largest file needed.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Fixing the trim threshold also fixes the size from which blocks are
  // mapped one by one, which otherwise grows to the largest block freed.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

// The batch: many files into one folder, on worker threads, one instance per
// file.
int ConvertMany(const LoadedFilter &filter, const Options &o) {
  KeepFreedMemory();
  Format format = o.format.value_or(Format::Svg);
  const std::vector<std::string> &files = o.args;
  if (mkdir(o.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "%s: cannot make %s: %s\n", kProgram, o.outDir.c_str(),
                 std::strerror(errno));
    return kNoOutput;
  }
  // Output names: the file's name with the format's extension in place of
  // its own. Two inputs of the same name would write one output; the later
  // ones fail rather than replace the first.
  std::vector<std::string> outputs(files.size());
  std::vector<Outcome> outcomes(files.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < files.size(); i++) {
    std::string base = BaseName(files[i]);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
      base = base.substr(0, dot);
    }
    outputs[i] = o.outDir + "/" + base + "." + Extension(format);
    if (!taken.insert(outputs[i]).second) {
      outcomes[i] = {kFailed, "another input already writes " + outputs[i], {}};
      outputs[i].clear();
    }
  }

  unsigned jobs = o.jobs != 0 ? o.jobs : std::thread::hardware_concurrency();
  jobs = jobs == 0 ? 1 : jobs;
  if (jobs > files.size()) {
    jobs = static_cast<unsigned>(files.size());
  }
  const bool bar = isatty(STDERR_FILENO) != 0;
  std::atomic<size_t> next{0};
  std::mutex progress; // guards `done` and stderr
  size_t done = 0;
  auto drawBar = [&]() {
    const int cells = 30;
    int full = static_cast<int>(done * cells / files.size());
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", full,
                 "##############################", cells - full, "", done,
                 files.size());
    std::fflush(stderr);
  };
  auto work = [&]() {
    for (size_t i = next++; i < files.size(); i = next++) {
      if (!outputs[i].empty()) {
        outcomes[i] = ConvertOne(filter, o, files[i], outputs[i], format);
      }
      std::lock_guard<std::mutex> lock(progress);
      done++;
      if (outcomes[i].status != kOk || !outcomes[i].warning.empty()) {
        if (bar) {
          std::fputs("\r\033[K", stderr);
        }
        Report(files[i], outcomes[i]);
      }
      if (bar) {
        drawBar();
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < jobs; t++) {
    workers.emplace_back(work);
  }
  work();
  for (std::thread &t : workers) {
    t.join();
  }
  if (bar) {
    std::fputs("\r\033[K", stderr);
  }
  size_t failed = 0;
  int status = kOk;
  for (const Outcome &r : outcomes) {
    if (r.status != kOk) {
      failed++;
      status = r.status > status ? r.status : status;
    }
  }
  std::printf("converted %zu, failed %zu\n", files.size() - failed, failed);
  std::fflush(stdout);
  return status;
}

int Convert(const Options &o) {
  if (o.outDirGiven) {
    if (o.args.empty()) {
      throw UsageError{"convert --out-dir needs at least one input file"};
    }
    if (o.outDir.empty()) {
      throw UsageError{"--out-dir needs a folder"};
    }
    std::unique_ptr<LoadedFilter> filter = Load(o);
    return filter ? ConvertMany(*filter, o) : kFailed;
  }
  if (o.args.size() != 2) {
    throw UsageError{
        "convert wants IN.pic and OUT (or --out-dir DIR FILES...)"};
  }
  const std::string &in = o.args[0], &out = o.args[1];
  std::optional<Format> format = o.format;
  if (!format) {
    format =
        out == "-" ? std::optional<Format>(Format::Svg) : FormatOfPath(out);
  }
  if (!format) {
    throw UsageError{"cannot tell the format of '" + out +
                     "': name it .svg, .png or .pdf, or use --format"};
  }
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  Outcome r = ConvertOne(*filter, o, in, out, *format);
  Report(in, r);
  return r.status;
}

// Loads the filter and reads the one input file that `command` wants; the
// exit status when that fails, else kOk.
int ReadSingle(const Options &o, const char *command,
               std::unique_ptr<LoadedFilter> *filter, Input *in) {
  if (o.args.size() != 1) {
    throw UsageError{std::string(command) + " wants one input file"};
  }
  *filter = Load(o);
  if (!*filter) {
    return kFailed;
  }
  Outcome r;
  if (!ReadInput(**filter, o, o.args[0], nullptr, in, &r)) {
    Report(o.args[0], r);
    return r.status;
  }
  return kOk;
}

int Trace(const Options &o) {
  std::unique_ptr<LoadedFilter> filter;
  Input in;
  if (int status = ReadSingle(o, "trace", &filter, &in); status != kOk) {
    return status;
  }
  std::string out;
  for (const Call &c : in.reading.calls) {
    out += JsonOf(c, o.raw);
    out += '\n';
  }
  if (!WriteStdout(out)) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", kProgram);
    return kNoOutput;
  }
  return kOk;
}

int Info(const Options &o) {
  std::unique_ptr<LoadedFilter> filter;
  Input in;
  if (int status = ReadSingle(o, "info", &filter, &in); status != kOk) {
    return status;
  }
  const FilterApi &api = filter->api();
  std::string text = "file: " + o.args[0] + "\n";
  if (const PicIdRecord *id = filter->picId()) {
    text +=
        "format: " + std::string(id->name, strnlen(id->name, sizeof id->name)) +
        " (file identifier " + std::to_string(id->id) + ", kind " +
        std::to_string(id->kind) + ")\n";
  }
  uint16_t count = 0;
  if (api.getInfo(&count, VWINFO_NUMFILEIDS, nullptr) == 1 && count > 0 &&
      count <= 64) {
    std::vector<uint16_t> ids(count);
    if (api.getInfo(ids.data(), VWINFO_FILEIDS, nullptr) == 1) {
      text += "filter file identifiers:";
      for (uint16_t v : ids) {
        text += " " + std::to_string(v);
      }
      text += "\n";
    }
  }
  char date[16] = {}, time[16] = {};
  if (api.getInfo(date, VWINFO_DATE, nullptr) == 1 &&
      api.getInfo(time, VWINFO_TIME, nullptr) == 1) {
    text += "filter built: " + std::string(date) + " " + time + "\n";
  }
  text +=
      "filter opened it as: " +
      std::string(in.reading.info.name,
                  strnlen(in.reading.info.name, sizeof in.reading.info.name)) +
      "\n";
  Picture picture = PictureOf(in.reading.calls);
  text += "size: " + std::to_string(in.file->size()) + " bytes\n";
  text += "lines: " + std::to_string(picture.lines) + "\n";
  text += "polygons: " + std::to_string(picture.polygons) + "\n";
  text += "texts: " + std::to_string(picture.texts) + "\n";
  text += "ended: " + DescribeEnding(in.ending) + "\n";
  if (!WriteStdout(text)) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", kProgram);
    return kNoOutput;
  }
  return kOk;
}

} // namespace

int main(int argc, char **argv) {
  mode_t mask = umask(0);
  umask(mask);
  gFileMode = 0666 & ~mask;

  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name = argc > 0 ? BaseName(argv[0]) : "pictool";
  if (name == "pic2svg" || name == "pic2png" || name == "pic2pdf") {
    args.insert(args.begin(), {"convert", "--format", name.substr(4)});
  } else if (name == "pic2raw") {
    args.insert(args.begin(), "trace");
  }
  static const std::string program = name;
  if (name.rfind("pic2", 0) == 0) {
    kProgram = program.c_str();
  }
  try {
    Options o = Parse(args);
    if (o.command == "help") {
      std::fputs(kHelp, stdout);
      return kOk;
    }
    if (o.command == "version") {
      std::printf("pictool (rorar_udi) %s\n", RORAR_VERSION);
      return kOk;
    }
    if (o.command == "convert") {
      return Convert(o);
    }
    if (o.command == "trace") {
      return Trace(o);
    }
    if (o.command == "info") {
      return Info(o);
    }
    throw UsageError{o.command.empty() ? "no command given"
                                       : "unknown command '" + o.command + "'"};
  } catch (const UsageError &e) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, e.what.c_str(),
                 kProgram);
    return kUsage;
  }
}
