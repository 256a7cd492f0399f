// output.h - how pictool writes what it made: a file appears whole or not
// at all, with the permissions that the umask gives a new file.
#pragma once

#include <string>

namespace pictool {

// Reads the umask for the files to come. Call once, before any thread
// starts: the umask can only be read by changing it.
void FixNewFileMode();

// Writes `bytes` to `path` so that `path` is either its old self or wholly
// the new one, with the old one's mode, owner and group. A symbolic link
// stays one: the file that it leads to is replaced. False with `*error` set
// when it cannot.
bool WriteAtomically(const std::string &path, const std::string &bytes,
                     std::string *error);

bool WriteStdout(const std::string &bytes);

// True when writing `output` would write over the file `input` ("-": the
// standard input) itself: the same device and inode, whatever the names and
// links that lead there.
bool IsSameFile(const std::string &input, const std::string &output);

} // namespace pictool
