// shape_list_of.cpp - a PIC file's shape list, as the page's module makes
// it, written by the native build: for the check that the page's drawing of
// it is pictool's PNG, which then needs no WebAssembly build.
//
//   shape_list_of IN.pic OUT
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "heldfile.h"
#include "picture.h"
#include "read_file.h"
#include "shape_list.h"

int main(int argc, char **argv) {
  using namespace rorar::host;
  if (argc != 3) {
    std::fprintf(stderr, "usage: shape_list_of IN.pic OUT\n");
    return 4;
  }
  std::string bytes;
  if (!rorar::test::FileBytes(argv[1], &bytes)) {
    std::fprintf(stderr, "%s: cannot read it\n", argv[1]);
    return 2;
  }
  HeldFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ShapeListWriter shapes;
  PictureMaker maker(shapes);
  ReadRequest request;
  request.observe = maker.observer();
  ReadResult read = ReadFile(FilterApi::fromGetRtns(&VwGetRtns), file, request);
  maker.finish();
  if (!read.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], read.message.c_str());
    return 1;
  }
  std::string out = shapes.bytes();
  std::FILE *f = std::fopen(argv[2], "wb");
  bool written =
      f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f == nullptr || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "%s: cannot write it\n", argv[2]);
    return 3;
  }
  return 0;
}
