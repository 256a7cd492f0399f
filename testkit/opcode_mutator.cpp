#include "opcode_mutator.h"

#include <cstring>
#include <random>

#include "pic_format.h"

namespace rorar::fuzz {

namespace {

// The length of the opcode at `at`, operands included, as the filter reads
// it; at most what is left of the data.
size_t OpcodeLength(const uint8_t *data, size_t size, size_t at) {
  size_t n = 1;
  const uint8_t op = data[at];
  if (op == 0xA0 || op == 0xA2 || op == 0xAC) {
    n = 5; // two words
  } else if (op == 0xA7) {
    n = 2; // one byte skipped
  } else if (op == 0xA8) {
    n = 2; // the mode byte, then the characters up to a 0
    while (at + n < size && data[at + n] != 0) {
      n++;
    }
    n++;
  } else if (op == 0x30 || op == 0xD0) {
    n = at + 1 < size ? 2 + 4 * size_t{data[at + 1]} : 2;
  }
  return at + n < size ? n : size - at;
}

using Bytes = std::vector<uint8_t>;

// A word at an edge of its range, or any.
void Word(std::mt19937 &rng, Bytes *out) {
  static const uint16_t kEdges[] = {0, 1, 2311, 3200, 0x7FFF, 0x8000, 0xFFFF};
  const uint16_t w = rng() % 2 != 0
                         ? kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])]
                         : static_cast<uint16_t>(rng());
  out->push_back(static_cast<uint8_t>(w >> 8)); // big-endian
  out->push_back(static_cast<uint8_t>(w));
}

// A new opcode with its operands.
Bytes NewOpcode(std::mt19937 &rng) {
  static const uint8_t kWords[] = {0xA0, 0xA2, 0xAC};
  Bytes out;
  switch (rng() % 8) {
  case 0:
  case 1:
    out.push_back(kWords[rng() % 3]);
    Word(rng, &out);
    Word(rng, &out);
    break;
  case 2:
    out = {0xA7, static_cast<uint8_t>(rng())};
    break;
  case 3:
    out.push_back(static_cast<uint8_t>(0xB0 + rng() % 16));
    break;
  case 4: {
    // A text: any mode, up to past the 505 characters a record holds, now
    // and then without its 0.
    static const size_t kLengths[] = {0, 1, 504, 505, 506, 600};
    out = {0xA8, static_cast<uint8_t>(rng())};
    const size_t n = rng() % 2 != 0 ? kLengths[rng() % 6] : rng() % 40;
    for (size_t i = 0; i < n; i++) {
      out.push_back(static_cast<uint8_t>(1 + rng() % 255));
    }
    if (rng() % 8 != 0) {
      out.push_back(0);
    }
    break;
  }
  case 5: {
    // A polygon of up to 255 corners (more than a record's 128), now and
    // then with fewer than its count.
    const uint8_t count = static_cast<uint8_t>(
        rng() % 2 != 0 ? rng() % 4
                       : (rng() % 2 != 0 ? 128 + rng() % 2 : rng()));
    out = {static_cast<uint8_t>(rng() % 2 != 0 ? 0x30 : 0xD0), count};
    const size_t corners = rng() % 8 != 0 ? count : rng() % (count + 1u);
    for (size_t i = 0; i < corners; i++) {
      Word(rng, &out);
      Word(rng, &out);
    }
    break;
  }
  case 6:
    out.push_back(static_cast<uint8_t>(host::kPicEnd + rng() % 16));
    break;
  default:
    out.push_back(static_cast<uint8_t>(rng())); // any byte, known or not
    break;
  }
  return out;
}

} // namespace

std::vector<size_t> OpcodeStarts(const uint8_t *data, size_t size,
                                 size_t from) {
  std::vector<size_t> starts;
  for (size_t at = from; at < size; at += OpcodeLength(data, size, at)) {
    starts.push_back(at);
  }
  starts.push_back(size);
  return starts;
}

size_t MutateOpcodes(uint8_t *data, size_t size, size_t maxSize, size_t prefix,
                     uint32_t seed) {
  const size_t head = prefix + sizeof host::kPicHeader;
  if (size < head) {
    return 0;
  }
  std::mt19937 rng(seed);
  const std::vector<size_t> starts = OpcodeStarts(data, size, head);
  std::vector<Bytes> ops;
  for (size_t i = 0; i + 1 < starts.size(); i++) {
    ops.emplace_back(data + starts[i], data + starts[i + 1]);
  }
  const size_t n = ops.size();
  const size_t pick = n != 0 ? rng() % n : 0;
  switch (n != 0 ? rng() % 6 : 5) {
  case 0:
    ops.erase(ops.begin() + static_cast<long>(pick));
    break;
  case 1:
    ops.insert(ops.begin() + static_cast<long>(pick), ops[pick]);
    break;
  case 2:
    std::swap(ops[pick], ops[rng() % n]);
    break;
  case 3: {
    Bytes moved = ops[pick];
    ops.erase(ops.begin() + static_cast<long>(pick));
    ops.insert(ops.begin() + static_cast<long>(rng() % n), moved);
    break;
  }
  case 4: {
    // Other operands for the opcode: the same kind, made anew.
    Bytes fresh;
    for (int tries = 0;
         tries < 64 && (fresh.empty() || fresh[0] != ops[pick][0]); tries++) {
      fresh = NewOpcode(rng);
    }
    if (fresh.empty() || fresh[0] != ops[pick][0]) {
      return 0;
    }
    ops[pick] = fresh;
    break;
  }
  default:
    ops.insert(ops.begin() + static_cast<long>(n != 0 ? rng() % (n + 1) : 0),
               NewOpcode(rng));
    break;
  }
  Bytes out(data, data + head);
  for (const Bytes &op : ops) {
    out.insert(out.end(), op.begin(), op.end());
  }
  if (out.size() > maxSize) {
    return 0;
  }
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

} // namespace rorar::fuzz
