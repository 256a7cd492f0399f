// pic_mutants - writes hostile inputs for the programs that open PIC files
// from anywhere (the thumbnailer): large pictures of every mix, and COUNT
// damaged files made from the pictures named on the command line and from
// small random pictures. The same arguments give the same files, byte for
// byte, on every machine.
//
//   pic_mutants [-s KIB] OUTDIR COUNT [PICFILE...]
//
// OUTDIR/large-MIX.pic is a picture of 8 MiB (or KIB KiB) of each mix;
// OUTDIR/mNNNNN.pic the damaged files. Most keep the 17-byte header, so that
// a reader goes on past it; some have it damaged too.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "random_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using rorar::test::Mix;

// splitmix64: small, fast and the same everywhere.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n == 0 ? 0 : next() % n; }
};

constexpr size_t kHeader = 17;

// One damage to `b` past the header: bytes changed, cut, put in, a run
// repeated or moved, a large count written where a small one stands.
void Damage(Bytes *b, Random *r) {
  size_t body = b->size() > kHeader ? b->size() - kHeader : 0;
  size_t at = std::min(kHeader, b->size()) + r->below(body + 1);
  switch (r->below(7)) {
  case 0: // a few bytes changed at random
    for (size_t n = 1 + r->below(8); n > 0 && body > 0; n--) {
      (*b)[kHeader + r->below(body)] = static_cast<uint8_t>(r->next());
    }
    break;
  case 1: // cut short
    b->resize(at);
    break;
  case 2: // random bytes put in
    for (size_t n = 1 + r->below(32); n > 0; n--) {
      b->insert(b->begin() + static_cast<long>(at),
                static_cast<uint8_t>(r->next()));
    }
    break;
  case 3: { // a run repeated many times: long pictures, long polygons
    size_t len = 1 + r->below(std::min<size_t>(body + 1, 64));
    if (at + len > b->size()) {
      break;
    }
    Bytes run(b->begin() + static_cast<long>(at),
              b->begin() + static_cast<long>(at + len));
    for (size_t n = 1 + r->below(200); n > 0; n--) {
      b->insert(b->begin() + static_cast<long>(at), run.begin(), run.end());
    }
    break;
  }
  case 4: // a run taken out
    if (at < b->size()) {
      size_t len = 1 + r->below(b->size() - at);
      b->erase(b->begin() + static_cast<long>(at),
               b->begin() + static_cast<long>(at + len));
    }
    break;
  case 5: // the largest or a negative 16-bit value
    if (at + 2 <= b->size()) {
      uint16_t v = r->below(2) ? 0xFFFF : static_cast<uint16_t>(0x8000);
      (*b)[at] = static_cast<uint8_t>(v >> 8);
      (*b)[at + 1] = static_cast<uint8_t>(v);
    }
    break;
  default: // a byte of the opcode range
    if (body > 0) {
      (*b)[kHeader + r->below(body)] =
          static_cast<uint8_t>(0x20 + r->below(0xA0));
    }
    break;
  }
}

bool Write(const std::string &path, const Bytes &b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(b.data()),
            static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
  size_t large = size_t{8} << 20;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "-s") {
    large = static_cast<size_t>(std::atol(argv[2])) << 10;
    first = 3;
  }
  if (argc - first < 2 || large == 0) {
    std::fprintf(stderr, "usage: %s [-s KIB] OUTDIR COUNT [PICFILE...]\n",
                 argv[0]);
    return 4;
  }
  std::string dir = argv[first];
  long count = std::atol(argv[first + 1]);
  const Mix mixes[] = {Mix::Lines, Mix::Polygons, Mix::Texts, Mix::Chart,
                       Mix::Every};
  std::vector<Bytes> bases;
  for (int i = first + 2; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 2;
    }
    bases.emplace_back(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
  }
  uint64_t seed = 1;
  for (Mix m : mixes) {
    bases.push_back(rorar::test::RandomPicture(m, 2048, seed++));
    if (!Write(dir + "/large-" + rorar::test::MixName(m) + ".pic",
               rorar::test::RandomPicture(m, large, seed++))) {
      std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], dir.c_str());
      return 3;
    }
  }
  Random r{0x5EC0};
  for (long i = 0; i < count; i++) {
    Bytes b = bases[static_cast<size_t>(i) % bases.size()];
    for (size_t n = 1 + r.below(4); n > 0; n--) {
      Damage(&b, &r);
    }
    // One in sixteen has its header damaged as well.
    if (r.below(16) == 0 && !b.empty()) {
      b[r.below(std::min(b.size(), kHeader))] ^=
          static_cast<uint8_t>(1 + r.below(255));
    }
    char name[32];
    std::snprintf(name, sizeof name, "/m%05ld.pic", i);
    if (!Write(dir + name, b)) {
      std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], dir.c_str());
      return 3;
    }
  }
  std::printf("%zu large pictures and %ld damaged files in %s\n",
              std::size(mixes), count, dir.c_str());
  return 0;
}
