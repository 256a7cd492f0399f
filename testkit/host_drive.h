// host_drive.h - the fuzz target over the host's shared reading: the input
// read as every front end reads a file (ReadFile of read_file.h, from
// memory as a pipe is held), its texts in one of many character sets, drawn
// by the SVG writer and, where cairo is built, into a small image; and the
// filter's information call asked for an item the input names.
//
// The first kHostControlBytes bytes choose: byte 0 the character set
// (HostEncodings()[byte % count]); byte 1 the budget, bits 0-3 (0: none,
// else at most 2^(n-1) objects), and the pauses, bits 4-7 (every n
// objects, 0: never); bytes 2 and 3 the VwGetInfo item, low byte first.
// The rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rorar::fuzz {

constexpr size_t kHostControlBytes = 4;

// The character sets the target reads texts in: the built-in ISO 8859-1,
// sets of one byte a character through iconv's table (some with bytes of
// no character), and sets of several bytes a character, some with shift
// states.
const std::vector<std::string> &HostEncodings();

// The control bytes put in front of every picture in the host target's
// corpus: every character set once, with budgets, pauses and information
// items among them.
std::vector<std::pair<std::string, std::vector<uint8_t>>> HostSeedControls();

// The whole target: empty when every check held, else what failed. Checks
// that the result is told consistently (a message exactly when it failed,
// a warning only when it was read), that every text and font name handed to
// the writers is UTF-8 of characters a writer can show, that the writers
// finish, that every call's trace line is one JSON object of printable
// ASCII, and that VwGetInfo answers exactly the items 1 to 12, each within
// its room, and leaves the answer area untouched for any other.
std::string CheckHostInput(const uint8_t *data, size_t size);

} // namespace rorar::fuzz
