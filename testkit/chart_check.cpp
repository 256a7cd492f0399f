// chart_check - the checks of where charts and texts are drawn, for the
// browser and real-chart tests:
//
//   chart_check sides DIR                  the text-side cases as DIR/NN.pic,
//                                          their names in DIR/cases.txt
//   chart_check sides-check DIR            checks DIR/NN.png of every case
//   chart_check margin PIC OUT.png WIDTH MARGIN
//                                          PIC drawn WIDTH pixels wide with
//                                          MARGIN pixels of marker around it
//   chart_check outside IMAGE.png MARGIN   the pixels drawn in the margin
//
// margin and outside print the number of pixels drawn outside the page.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "linked.h"
#include "margin_png.h"
#include "memfile.h"
#include "reading.h"
#include "text_sides.h"

using namespace rorar;

namespace {

bool Spill(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return out.good();
}

std::string CaseName(size_t i) {
  std::string n = std::to_string(i);
  return n.size() < 2 ? "0" + n : n;
}

int WriteSides(const std::string &dir) {
  std::vector<test::SideCase> cases = test::SideCases();
  std::string list;
  for (size_t i = 0; i < cases.size(); i++) {
    std::vector<uint8_t> pic = test::SidePicture(cases[i]);
    if (!Spill(dir + "/" + CaseName(i) + ".pic",
               std::string(pic.begin(), pic.end()))) {
      std::perror(dir.c_str());
      return 3;
    }
    list += CaseName(i) + "\t" + cases[i].name + "\n";
  }
  return Spill(dir + "/cases.txt", list) ? 0 : 3;
}

int CheckSides(const std::string &dir) {
  std::vector<test::SideCase> cases = test::SideCases();
  int failed = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    test::Image page;
    std::string path = dir + "/" + CaseName(i) + ".png";
    if (!test::ReadPngFile(path, &page)) {
      std::fprintf(stderr, "%s: not a PNG\n", path.c_str());
      return 2;
    }
    std::string wrong = test::CheckSides(cases[i], page);
    if (!wrong.empty()) {
      std::printf("FAIL %s: %s\n", cases[i].name.c_str(), wrong.c_str());
      failed++;
    }
  }
  std::printf("%zu text placements checked, %d wrong\n", cases.size(), failed);
  return failed == 0 ? 0 : 1;
}

int Margin(const std::string &pic, const std::string &out, int width,
           int margin) {
  std::string bytes;
  if (!test::FileBytes(pic, &bytes)) {
    std::perror(pic.c_str());
    return 2;
  }
  test::MemFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  test::Reading r = test::ReadPicture(test::Api(), file.file());
  if (!r.ok()) {
    std::fprintf(stderr, "%s: not read\n", pic.c_str());
    return 2;
  }
  host::Picture p = test::PictureOf(r.calls);
  host::StringSink png;
  test::MarginPngWriter writer(png, width, margin);
  writer.begin(p.frame);
  for (const host::Shape &s : p.shapes) {
    writer.shape(s);
  }
  std::string error;
  test::Image image;
  if (!writer.finish(&error) || !test::ReadPng(png.text, &image) ||
      !Spill(out, png.text)) {
    std::fprintf(stderr, "%s: %s\n", pic.c_str(), error.c_str());
    return 3;
  }
  std::printf("%ld\n", test::PaintedOutside(image, margin));
  return 0;
}

int Outside(const std::string &path, int margin) {
  test::Image image;
  if (!test::ReadPngFile(path, &image)) {
    std::fprintf(stderr, "%s: not a PNG\n", path.c_str());
    return 2;
  }
  std::printf("%ld\n", test::PaintedOutside(image, margin));
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "sides") {
    return WriteSides(a[1]);
  }
  if (a.size() == 2 && a[0] == "sides-check") {
    return CheckSides(a[1]);
  }
  if (a.size() == 5 && a[0] == "margin") {
    return Margin(a[1], a[2], std::atoi(a[3].c_str()), std::atoi(a[4].c_str()));
  }
  if (a.size() == 3 && a[0] == "outside") {
    return Outside(a[1], std::atoi(a[2].c_str()));
  }
  std::fprintf(stderr,
               "usage: chart_check sides DIR | sides-check DIR | "
               "margin PIC OUT.png WIDTH MARGIN | outside PNG MARGIN\n");
  return 4;
}
