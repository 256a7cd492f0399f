// svg.h - a picture as an SVG document: the frame as the view box and the
// physical size in inches, hairline strokes that do not scale, texts kept as
// text elements. The document is written as the shapes come, in pieces of a
// bounded size, so that its memory does not grow with the picture.
#pragma once

#include <string>

#include "byte_sink.h"
#include "picture.h"

namespace rorar::host {

class SvgWriter final : public DocumentWriter {
public:
  explicit SvgWriter(ByteSink &out) : out_(out) {}

  void begin(const Frame &frame) override;
  void shape(const Shape &shape) override;
  // Once the sink has refused a piece, nothing more goes to it.
  bool finish(std::string *error) override;

private:
  void line(const Shape &s);
  void polygon(const Shape &s);
  void text(const Shape &s);
  void flushIfFull();

  ByteSink &out_;
  Frame frame_;
  std::string buffer_;
  bool failed_ = false;
};

// The whole document of a kept picture.
std::string SvgOf(const Picture &picture);

} // namespace rorar::host
