// write_pictures.cpp - the test kit's pictures as files, for the web checks
// (built for WebAssembly and run under Node, like the page's module):
//
//   node write_pictures.js seeds OUTDIR          every seed picture, NAME.pic
//   node write_pictures.js random SEED SIZE OUT [MIX]
//                                    a random picture of SIZE bytes, of every
//                                    opcode or of MIX: lines, polygons, texts
//                                    or chart
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "random_picture.h"
#include "seeds.h"

namespace {

bool Write(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
  using namespace rorar::fuzz;
  using rorar::test::Mix;
  using rorar::test::MixName;
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "seeds" && argc == 3) {
    for (const NameAndBytes &picture : SeedPictures()) {
      if (!Write(std::string(argv[2]) + "/" + picture.first + ".pic",
                 picture.second)) {
        std::fprintf(stderr, "cannot write %s\n", picture.first.c_str());
        return 3;
      }
    }
    return 0;
  }
  if (what == "random" && (argc == 5 || argc == 6)) {
    Mix mix = Mix::Every;
    for (Mix m : {Mix::Lines, Mix::Polygons, Mix::Texts, Mix::Chart}) {
      if (argc == 6 && std::string(argv[5]) == MixName(m)) {
        mix = m;
      }
    }
    std::vector<uint8_t> picture =
        rorar::test::RandomPicture(mix, std::strtoul(argv[3], nullptr, 10),
                                   std::strtoull(argv[2], nullptr, 10));
    return Write(argv[4], picture) ? 0 : 3;
  }
  std::fprintf(stderr, "usage: %s seeds OUTDIR | random SEED SIZE OUT [MIX]\n",
               argv[0]);
  return 4;
}
