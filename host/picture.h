// picture.h - the drawing model that the writers render: the frame of the
// vector header and the lines, polygons and texts in drawing order, each
// with the pen, brush and font in force when the filter sent it.
//
// How the records are read (the host's conventions):
//  - the header gives the frame, with Y growing upwards when top > bottom,
//    its units per inch for the physical size, and the background colour;
//  - colours are 0x00BBGGRR;
//  - the pen is a hairline of its colour (one device pixel, not scaled);
//  - a polygon is filled with the brush colour and outlined with the pen;
//    attribute 259 value 1 fills even-odd, 2 non-zero;
//  - a text stands at its reference point, its size by the font record's
//    height in frame units (text_geometry.h: a positive one is the
//    character cell, a negative one the em), turned by the escapement in tenths
//    of a degree clockwise as the page is seen (Y growing upwards): 900 reads
//    downwards, 1800 upside down, 2700 upwards, as 1-2-3 writes its Y-axis
//    titles. Its flags align it in its own turned frame: horizontal 0 left, 2
//    right, 6 centre of its advance; vertical 0 top, 8 bottom, the edges of the
//    character cell (the font's ascent above the baseline, its descent below
//    it), so that a text at the page's edge stays on the page; it is drawn in
//    the pen colour;
//  - the characters are read in the character set of the text decoder;
//  - the font is a CSS family list, the same for every writer, with no
//    quotes unless a face name needs them: the font's face name, if any, then
//    for the class of the pitch-and-family byte in the logical font record's
//    convention (16 roman, 32 swiss, 48 modern) a concrete family that
//    fonts-liberation brings, the families it has the metrics of, and the
//    generic family last; 64 script and 80 decorative have only their generic
//    family.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "output_routines.h"
#include "text_decoder.h"

namespace rorar::host {

struct Frame {
  int left = 0, top = 2311, right = 3200, bottom = 0;
  int unitsPerInchX = 600, unitsPerInchY = 600;
  uint32_t background = 0x00FFFFFF;
  // Nothing painted under the picture: a host's choice, never the file's.
  // The writers leave the page transparent (a PNG then has alpha).
  bool clearBackground = false;

  double width() const { return right > left ? right - left : left - right; }
  double height() const { return top > bottom ? top - bottom : bottom - top; }
  bool yUp() const { return top > bottom; }
  // Frame coordinates to a page whose origin is the top left corner, Y down.
  double pageX(double x) const { return right >= left ? x - left : left - x; }
  double pageY(double y) const { return yUp() ? top - y : y - top; }
  // The clockwise turn on the page, in degrees, of a text whose escapement
  // is `angle` degrees: the escapement turns from the frame's X axis
  // towards its Y axis pointing down.
  double pageTurn(double angle) const { return yUp() ? angle : -angle; }
  // Physical size in inches (units per inch 0 counts as 600).
  double inchesWide() const;
  double inchesHigh() const;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

enum class HAlign { Left, Right, Centre };
enum class VAlign { Top, Bottom };

struct Shape {
  enum Kind { Line, Polygon, Text } kind = Line;
  std::vector<Point> points; // a line's two ends, a polygon's corners
  uint32_t pen = 0;          // outline and text colour
  uint32_t brush = 0;        // polygon fill
  bool evenOdd = true;       // polygon fill rule
  // Text.
  Point at;
  std::string text; // the characters as UTF-8, each one that can be shown
  double size = 0;  // em height in frame units (EmOfHeight)
  double angle = 0; // the escapement in degrees (Frame::pageTurn)
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  std::string family; // a CSS font-family list
  bool bold = false, italic = false;
};

struct Picture {
  Frame frame;
  std::vector<Shape> shapes;
  uint64_t lines = 0, polygons = 0, texts = 0;
};

// What the writers are given while the picture is read: the frame once,
// before the first shape, then every shape in drawing order. A shape is
// valid only during the call. The default takes them and does nothing.
class ShapeSink {
public:
  virtual ~ShapeSink() = default;
  virtual void begin(const Frame &frame) { (void)frame; }
  virtual void shape(const Shape &shape) { (void)shape; }
};

// A sink that makes a document of the shapes.
class DocumentWriter : public ShapeSink {
public:
  // Ends the document and hands over what is left of it. False with the
  // reason in `error` when it could not be made or its sink refused it.
  virtual bool finish(std::string *error) = 0;
};

// Draws the picture from the filter's calls, one at a time as they come,
// and hands each shape on as soon as it is whole: a line or a text at its
// call, a polygon at its end. The frame goes first, at the first shape or
// at finish(); a header that comes after it changes nothing.
class PictureMaker {
public:
  // Keeps the shapes, for take().
  explicit PictureMaker(const TextDecoder &text = TextDecoder::Latin1());
  // Hands the shapes to `sink` and keeps none.
  explicit PictureMaker(ShapeSink &sink,
                        const TextDecoder &text = TextDecoder::Latin1());
  PictureMaker(const PictureMaker &) = delete;
  PictureMaker &operator=(const PictureMaker &) = delete;

  void add(int routine, int32_t code, const uint8_t *bytes, size_t size);
  // An observer of a reading that hands every call to add().
  CallObserver observer() {
    return [this](int routine, int32_t code, const uint8_t *bytes,
                  size_t size) { add(routine, code, bytes, size); };
  }
  // The frame to the sink if no shape has taken it there yet.
  void finish();
  // The picture as kept (finished first), with the counts.
  Picture take();
  uint64_t lines() const { return lines_; }
  uint64_t polygons() const { return polygons_; }
  uint64_t texts() const { return texts_; }
  // The frame of the header (the default frame before one came).
  const Frame &frame() const { return frame_; }

private:
  class Keeper;

  void header(const uint8_t *bytes, size_t size);
  void attribute(int32_t code, const uint8_t *bytes, size_t size);
  void object(int32_t code, const uint8_t *bytes, size_t size);
  void line(const uint8_t *bytes, size_t size);
  void beginPolygon();
  void points(const uint8_t *bytes, size_t size);
  void endPolygon();
  void text(const uint8_t *bytes, size_t size);
  void emit(const Shape &shape);

  const TextDecoder &text_;
  std::shared_ptr<Keeper> kept_; // with the first constructor
  ShapeSink &sink_;
  Frame frame_;
  bool begun_ = false;
  uint64_t lines_ = 0, polygons_ = 0, texts_ = 0;
  PenRecord pen_{};
  BrushRecord brush_{};
  FontRecord font_{};
  int16_t fillMode_ = 1;
  // The shapes being made, their storage reused from one to the next.
  Shape line_, textShape_;
  Shape polygon_; // gathered from its points calls
  bool inPolygon_ = false;
};

// The CSS family list for a logical font's face name (UTF-8, empty for
// none) and pitch-and-family byte.
std::string FamilyOf(const std::string &face, uint8_t pitchAndFamily);

// The characters of a call that sends a text, as a line of `pictool text`
// gives them: every byte after the text's head, shown (text_decoder.h).
// False for any other call, and for a text of no characters (1-2-3 writes
// its empty titles so).
bool TextLineOf(int routine, int32_t code, const uint8_t *bytes, size_t size,
                const TextDecoder &text, std::string *line);

// "#rrggbb" for a 0x00BBGGRR colour.
std::string CssColor(uint32_t color);

} // namespace rorar::host
