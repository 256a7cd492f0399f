// seeds.h - PIC pictures for the fuzz target's seed corpus and for the
// robustness suites: hand-composed pictures for every opcode and the block
// edges, and random pictures of every opcode across several blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rorar::fuzz {

using NameAndBytes = std::pair<std::string, std::vector<uint8_t>>;

// The pictures, by name.
std::vector<NameAndBytes> SeedPictures();

// The control bytes put in front of every picture in the corpus.
std::vector<NameAndBytes> SeedControls();

} // namespace rorar::fuzz
