// make_corpus.cpp - writes a fuzz target's seed corpus: every seed
// picture, and every file named on the command line, behind every choice of
// control bytes: those of pic_fuzzer, or with --host those of host_fuzzer.
//
//   pic_corpus [--host] OUTDIR [PICFILE...]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host_drive.h"
#include "seeds.h"

int main(int argc, char **argv) {
  using namespace rorar::fuzz;
  const bool host = argc > 1 && std::strcmp(argv[1], "--host") == 0;
  if (host) {
    argv[1] = argv[0];
    argv++;
    argc--;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--host] OUTDIR [PICFILE...]\n", argv[0]);
    return 4;
  }
  std::vector<NameAndBytes> pictures = SeedPictures();
  for (int i = 2; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
      return 2;
    }
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    pictures.emplace_back(
        "fixture-" + name,
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
  }
  int written = 0;
  for (const NameAndBytes &control :
       host ? HostSeedControls() : SeedControls()) {
    for (const NameAndBytes &picture : pictures) {
      std::string path =
          std::string(argv[1]) + "/" + picture.first + "." + control.first;
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char *>(control.second.data()),
                static_cast<std::streamsize>(control.second.size()));
      out.write(reinterpret_cast<const char *>(picture.second.data()),
                static_cast<std::streamsize>(picture.second.size()));
      if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 3;
      }
      written++;
    }
  }
  std::printf("%d seeds in %s\n", written, argv[1]);
  return 0;
}
