// shape_list.h - a picture as a compact shape list: the drawing of a
// picture in a few flat arrays, for a front end that draws it itself (the
// web page's canvas) instead of reading a document back. It carries the
// geometry as the SVG and cairo writers place it (page coordinates, Y down,
// the frame's units; texts as text_geometry.h places them: their point,
// size, turn and baseline), so that a drawer applies no rule of its own.
//
// The bytes, all little-endian, each section starting at a multiple of 4:
//
//   header   16 x uint32: magic "LPSL" (0x4C53504C), version 1, shapes N,
//            coordinates C, polygons P, texts T, text bytes B, fonts F,
//            font bytes FB, background 0x00BBGGRR, then as float32 the
//            page's width and height in frame units and in inches, and 0, 0
//   ops      uint8[N]: bits 0-1 the kind (0 line, 1 polygon, 2 text); a
//            polygon's bit 2 fills even-odd (else non-zero); a text's bits
//            3-4 tell where its point is on its advance (0 at the start,
//            1 at the end, 2 in the middle)
//   pens     uint32[N]: the outline's, or the text's, colour
//   brushes  uint32[P]: each polygon's fill
//   corners  uint32[P]: each polygon's number of points
//   coords   float32[C]: x, y pairs: a line's two ends, a polygon's
//            corners, a text's point
//   sizes    float32[T]: each text's em in frame units
//   turns    float32[T]: each text's clockwise turn on the page, degrees
//   baselines float32[T]: from each text's point to its baseline, along the
//            turned text's Y axis (down the page when it is not turned)
//   fonts    uint32[T]: each text's font: index << 2 | italic << 1 | bold
//   ends     uint32[T]: where each text ends in the texts decoded as one
//            string (UTF-16 code units): text i runs from ends[i-1] (0)
//   text     uint8[B]: the texts' UTF-8, one after another
//   families uint8[FB]: the fonts' CSS family lists, each ended by a NUL
//
// Colours are 0x00BBGGRR as everywhere in the host side.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "picture.h"

namespace rorar::host {

constexpr uint32_t kShapeListMagic = 0x4C53504C; // "LPSL" little-endian
constexpr uint32_t kShapeListVersion = 1;

class ShapeListWriter final : public ShapeSink {
public:
  void begin(const Frame &frame) override;
  void shape(const Shape &shape) override;
  // The list's bytes (the frame alone when no shape came).
  std::string bytes() const;
  uint64_t shapes() const { return ops_.size(); }

private:
  Frame frame_;
  std::vector<uint8_t> ops_;
  std::vector<uint32_t> pens_, brushes_, corners_;
  std::vector<float> coords_, sizes_, turns_, baselines_;
  std::vector<uint32_t> fonts_, ends_;
  std::string text_;
  uint32_t units_ = 0; // UTF-16 code units of text_
  std::string families_;
  std::unordered_map<std::string, uint32_t> familyIndex_;
};

// The shape list of a kept picture.
std::string ShapeListOf(const Picture &picture);

} // namespace rorar::host
