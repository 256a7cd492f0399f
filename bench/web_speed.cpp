// web_speed.cpp - decoding speed of one build, for the comparison of the
// WebAssembly build with the native one: the same source is built natively
// (bench/) and with Emscripten (web/), and run on the same generated
// pictures of the test kit (the mixes of the benchmark). Two measures per
// picture, each the best of several runs:
//  - decode: VwStreamOpen, VwStreamSection, one VwStreamRead that reads the
//    whole picture, VwStreamClose, into output routines that do nothing
//    (the Decode benchmark of pic_bench);
//  - svg: the page's work, the picture read through the viewer's driver,
//    drawn and written as SVG.
// Prints one line per picture and measure: "NAME MEASURE MIB_PER_S".
//
//   web_speed [MIB [RUNS]]   (defaults 8 and 5)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lean_file.h"
#include "picture.h"
#include "random_picture.h"
#include "reading.h"
#include "rorar_udi.h"
#include "svg.h"

using namespace rorar;

namespace {

int32_t NoBreak(int32_t, int32_t, VwUser, VwUser) { return 0; }
void NoSectionType(int32_t, VwUser, VwUser) {}
void NoHeader(const VectorHeader *, VwUser, VwUser) {}
void NoRecord(int32_t, int32_t, const void *, VwUser, VwUser) {}

// Seconds taken by the quickest of `runs` calls of `work`.
template <typename Work> double Best(int runs, Work work) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto start = std::chrono::steady_clock::now();
    work();
    std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    best = took.count() < best ? took.count() : best;
  }
  return best;
}

void Decode(const std::vector<uint8_t> &bytes) {
  bench::LeanFile file(bytes);
  VwProc *proc = VwAllocProc();
  CharFile *handle = nullptr;
  VwLocalUp(file.file(), &handle, proc);
  VwSetSoRtn(SO_BREAK, reinterpret_cast<SoRtn>(&NoBreak), proc);
  VwSetSoRtn(SO_SECTIONTYPE, reinterpret_cast<SoRtn>(&NoSectionType), proc);
  VwSetSoRtn(SO_VECTORHEADER, reinterpret_cast<SoRtn>(&NoHeader), proc);
  VwSetSoRtn(SO_VECTORATTR, reinterpret_cast<SoRtn>(&NoRecord), proc);
  VwSetSoRtn(SO_VECTOROBJECT, reinterpret_cast<SoRtn>(&NoRecord), proc);
  FilterInfo info{};
  if (VwStreamOpen(handle, VW_FILEID_LOTUS_PIC, nullptr, &info, proc) ==
      VW_OK) {
    VwStreamSection(handle, proc);
    VwStreamRead(handle, proc);
    VwStreamClose(handle, proc);
  }
  BlockFile *back = nullptr;
  VwLocalDown(handle, &back, proc);
  VwFreeProc(proc);
}

size_t Svg(const std::vector<uint8_t> &bytes) {
  bench::LeanFile file(bytes);
  host::PictureMaker maker;
  test::ReadOptions ro;
  ro.record = false;
  ro.observe = [&maker](int routine, int32_t code, const uint8_t *record,
                        size_t n) { maker.add(routine, code, record, n); };
  test::ReadPicture(host::FilterApi::fromGetRtns(&VwGetRtns), file.file(), ro);
  return host::SvgOf(maker.take()).size();
}

} // namespace

int main(int argc, char **argv) {
  size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  for (test::Mix p : {test::Mix::Lines, test::Mix::Polygons, test::Mix::Texts,
                      test::Mix::Chart}) {
    std::vector<uint8_t> bytes = test::RandomPicture(p, mib << 20);
    double size = static_cast<double>(bytes.size()) / (1 << 20);
    std::printf("%s decode %.1f\n", test::MixName(p),
                size / Best(runs, [&] { Decode(bytes); }));
    size_t svg = 0;
    std::printf("%s svg %.1f\n", test::MixName(p),
                size / Best(runs, [&] { svg = Svg(bytes); }));
    if (svg == 0) {
      std::fprintf(stderr, "%s: no SVG\n", test::MixName(p));
      return 1;
    }
  }
  return 0;
}
