// svg.h - a picture as an SVG document that every renderer draws alike: the
// frame as the view box and the physical size in inches; lines one pixel
// wide at that natural size, in user units; texts as text elements with
// their baselines placed from the font's cell (text_geometry.h), or, with
// an outliner, as the outlines of their glyphs with their words kept in an
// aria-label; runs of shapes that share attributes in one group. The
// chart's title, the centred texts at the top of the page, is the
// document's <title>; a chart's description in words (chart_words.h) its
// <desc>. The document is written as the shapes come, in
// pieces of a bounded size, so that its memory does not grow with the
// picture.
#pragma once

#include <string>

#include "byte_sink.h"
#include "chart_collector.h"
#include "picture.h"
#include "sizing.h"
#include "text_geometry.h"

namespace rorar::host {

// Turns a placed text into the outline of its glyphs, as an SVG path's
// data in page units; empty when the text has no outline.
class TextOutliner {
public:
  virtual ~TextOutliner() = default;
  virtual std::string outline(const Shape &text,
                              const TextPlacement &placement) = 0;
};

class SvgWriter final : public DocumentWriter {
public:
  // With `outliner`, texts are written as glyph outlines.
  explicit SvgWriter(ByteSink &out, TextOutliner *outliner = nullptr)
      : out_(out), outliner_(outliner) {}

  // How the document states its size (the physical size unless told).
  void setSize(SvgSize kind, const Sizing &sizing = {}) {
    sizeKind_ = kind;
    sizing_ = sizing;
  }

  void begin(const Frame &frame) override;
  void shape(const Shape &shape) override;
  // Once the sink has refused a piece, nothing more goes to it.
  bool finish(std::string *error) override;

private:
  void line(const Shape &s);
  void polygon(const Shape &s);
  void text(const Shape &s);
  // Opens a group of `attributes` unless the open one has them.
  void group(const std::string &attributes);
  void metadata();
  void flushIfFull();

  ByteSink &out_;
  SvgSize sizeKind_ = SvgSize::Inches;
  Sizing sizing_;
  TextOutliner *outliner_;
  Frame frame_;
  double hairline_ = 1;
  std::string buffer_;
  std::string group_; // the attributes of the open group
  bool inGroup_ = false;
  std::string attributes_; // reused for each shape's group
  std::string title_;
  ChartCollector chart_; // for the description
  bool failed_ = false;
};

// The whole document of a kept picture.
std::string SvgOf(const Picture &picture, TextOutliner *outliner = nullptr);

} // namespace rorar::host
