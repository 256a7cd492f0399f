// output.h - how pictool writes what it made: a file appears whole or not
// at all, with the permissions that the umask gives a new file.
#pragma once

#include <string>
#include <string_view>

#include "byte_sink.h"

namespace pictool {

// Reads the umask for the files to come. Call once, before any thread
// starts: the umask can only be read by changing it.
void FixNewFileMode();

// An output written piece by piece as it is made, that appears at its path
// whole or not at all: a new file is a nameless one in its folder until
// commit() names it; an existing one is replaced by a temporary file beside
// it, renamed over it by commit(), with the old one's mode, owner and group;
// a symbolic link stays one, the file it leads to replaced; a device or a
// FIFO is written into as the pieces come; "-" is the standard output.
// Without commit() (a failure, a signal) nothing is left behind.
class OutputFile final : public rorar::host::ByteSink {
public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  // Starts the output for `path`. False with `*error` set when it cannot.
  bool open(const std::string &path, std::string *error);
  // False when the bytes could not be written; error() tells why.
  bool write(std::string_view bytes) override;
  // Makes the output whole at its path. False with `*error` set.
  bool commit(std::string *error);
  // Why the last write failed; empty if none did.
  const std::string &error() const { return error_; }

private:
  enum Kind { Closed, Nameless, Temporary, Into, Stdout };
  void discard();

  Kind kind_ = Closed;
  int fd_ = -1;
  std::string path_; // where it appears: the end of any chain of links
  std::string temp_; // the temporary file's name
  std::string error_;
};

// Writes `bytes` to `path` so that `path` is either its old self or wholly
// the new one, with the old one's mode, owner and group. A symbolic link
// stays one: the file that it leads to is replaced. False with `*error` set
// when it cannot.
bool WriteAtomically(const std::string &path, const std::string &bytes,
                     std::string *error);

// Writes `bytes` into the file at `path` itself, made if it is not there:
// the same inode, which a program that opened it before (a thumbnailer's
// caller) reads back. On failure it is left empty. False with `*error` set
// when it cannot be written whole.
bool WriteInPlace(const std::string &path, const std::string &bytes,
                  std::string *error);

bool WriteStdout(const std::string &bytes);

// The standard output of a command that writes as the picture is read,
// gathered into pieces of about 64 KiB: nothing of the picture is kept.
class StdoutPieces {
public:
  void add(std::string_view text);
  // Writes what is left. False when a piece could not be written; nothing
  // more is written after that.
  bool finish();

private:
  void flush();
  std::string piece_;
  bool written_ = true;
};

// True when writing `output` would write over the file `input` ("-": the
// standard input) itself: the same device and inode, whatever the names and
// links that lead there.
bool IsSameFile(const std::string &input, const std::string &output);

} // namespace pictool
