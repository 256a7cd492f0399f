#include "pic_handler.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>
#include <QtGlobal>
#include <cstring>
#include <new>
#include <vector>

#include "cairo_render.h"
#include "heldfile.h"
#include "image_budget.h"
#include "pic_format.h"
#include "picture.h"
#include "read_file.h"
#include "sizing.h"

namespace rorar::qt {

using namespace rorar::host;

namespace {

// Qt's handlers have no error of their own: QImageReader says "Unable to
// read image data". The reason goes to Qt's log, as Qt's plugins do it.
void Warn(const std::string &why) { qWarning("Lotus PIC: %s", why.c_str()); }

// The bytes of the device, at most kImageMaxBytes of them; false when
// there are more, or memory runs out.
bool ReadDevice(QIODevice *device, std::vector<uint8_t> *bytes) {
  if (device == nullptr) {
    return false;
  }
  try {
    char piece[65536];
    for (;;) {
      qint64 n = device->read(piece, sizeof piece);
      if (n <= 0) {
        return true;
      }
      if (static_cast<size_t>(n) > kImageMaxBytes - bytes->size()) {
        Warn(ImageTooLargeMessage());
        return false;
      }
      bytes->insert(bytes->end(), piece, piece + n);
    }
  } catch (const std::bad_alloc &) {
    Warn("not enough memory to read it");
    return false;
  }
}

// Hands every shape to `next` (when there is one) and keeps the texts.
class TextKeeper : public ShapeSink {
public:
  explicit TextKeeper(ShapeSink *next) : next_(next) {}
  void begin(const Frame &frame) override {
    if (next_ != nullptr) {
      next_->begin(frame);
    }
  }
  void shape(const Shape &shape) override {
    if (next_ != nullptr) {
      next_->shape(shape);
    }
    if (shape.kind == Shape::Text) {
      texts.push_back(QString::fromUtf8(shape.text.data(),
                                        static_cast<int>(shape.text.size()))
                          .simplified());
    }
  }
  QStringList texts;

private:
  ShapeSink *next_;
};

// Reads `bytes` within the budget, the shapes to `sink`; false, with the
// reason logged, when it failed or the budget cut it.
bool ReadWithin(std::vector<uint8_t> bytes, ShapeSink &sink) {
  std::string why;
  const FilterApi *api = Filter(&why);
  if (api == nullptr) {
    Warn("cannot load the filter: " + why);
    return false;
  }
  HeldFile file(std::move(bytes));
  PictureMaker maker(sink);
  ReadResult r = ReadFile(*api, file, ImageReadRequest(maker.observer()));
  if (!r.ok()) {
    Warn(r.message);
    return false;
  }
  if (r.cut) {
    Warn(ImageTooLargeMessage());
    return false;
  }
  maker.finish();
  return true;
}

} // namespace

bool PicHandler::CanRead(QIODevice *device) {
  if (device == nullptr) {
    return false;
  }
  char head[sizeof kPicHeader];
  return device->peek(head, sizeof head) == sizeof head &&
         std::memcmp(head, kPicHeader, sizeof head) == 0;
}

bool PicHandler::canRead() const {
  if (!CanRead(device())) {
    return false;
  }
  setFormat(kFormatName);
  return true;
}

QSize PicHandler::naturalSize() const {
  if (natural_.isValid() || !CanRead(device())) {
    return natural_;
  }
  std::string why;
  const FilterApi *api = Filter(&why);
  if (api == nullptr) {
    Warn("cannot load the filter: " + why);
    return natural_;
  }
  // The header alone: the section's vector header gives the frame.
  QByteArray head = device()->peek(sizeof kPicHeader);
  HeldFile file(std::vector<uint8_t>(head.begin(), head.end()));
  PictureMaker maker;
  ReadRequest request;
  request.sectionOnly = true;
  request.observe = maker.observer();
  if (ReadFile(*api, file, request).ok()) {
    PixelSize natural = PixelsOf(maker.take().frame, Sizing{});
    natural_ = QSize(natural.width, natural.height);
  }
  return natural_;
}

bool PicHandler::read(QImage *image) {
  if (refused_) {
    return false;
  }
  QSize size =
      scaled_.isValid() && !scaled_.isEmpty() ? scaled_ : naturalSize();
  if (!size.isValid() || size.isEmpty()) {
    Warn(kNotPicMessage);
    return false;
  }
  if (size.width() > kMaxPngSide || size.height() > kMaxPngSide) {
    Warn("the image would be too large");
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadDevice(device(), &bytes)) {
    return false;
  }
  try {
    // Drawn as the shapes come: nothing of the picture is kept.
    ImageWriter drawing(Sizing::Exactly(size.width(), size.height()));
    TextKeeper keeper(&drawing);
    if (!ReadWithin(std::move(bytes), keeper)) {
      return false;
    }
    std::string why;
    if (!drawing.finish(&why)) {
      Warn(why);
      return false;
    }
    cairo_surface_t *drawn = drawing.take();
    int w = cairo_image_surface_get_width(drawn);
    int h = cairo_image_surface_get_height(drawn);
    int stride = cairo_image_surface_get_stride(drawn);
    const unsigned char *pixels = cairo_image_surface_get_data(drawn);
    QImage out(w, h, QImage::Format_RGB32);
    if (out.isNull()) {
      cairo_surface_destroy(drawn);
      Warn("not enough memory for the image");
      return false;
    }
    // cairo's RGB24 and Qt's RGB32 are both 0xffRRGGBB words in the
    // machine's order; cairo leaves the unused byte undefined.
    for (int y = 0; y < h; y++) {
      const auto *src = reinterpret_cast<const uint32_t *>(
          pixels + static_cast<size_t>(y) * static_cast<size_t>(stride));
      auto *dst = reinterpret_cast<uint32_t *>(out.scanLine(y));
      for (int x = 0; x < w; x++) {
        dst[x] = src[x] | 0xff000000u;
      }
    }
    cairo_surface_destroy(drawn);
    keepTexts(keeper.texts);
    *image = out;
  } catch (const std::bad_alloc &) {
    Warn("not enough memory to draw it");
    return false;
  }
  if (!title_.isEmpty()) {
    image->setText(QStringLiteral("Title"), title_);
  }
  return true;
}

void PicHandler::readTexts() const {
  if (textsRead_) {
    return;
  }
  textsRead_ = true;
  // The device is read once: Description asked before read() reads it
  // without drawing, and read() finds nothing left. Only a device that can
  // go back is read for it.
  QIODevice *d = device();
  if (d == nullptr || d->isSequential() || !CanRead(d)) {
    return;
  }
  qint64 at = d->pos();
  std::vector<uint8_t> bytes;
  bool got = ReadDevice(d, &bytes);
  d->seek(at);
  // A chart refused here is not read again by read().
  refused_ = true;
  if (!got) {
    return;
  }
  TextKeeper keeper(nullptr);
  try {
    if (ReadWithin(std::move(bytes), keeper)) {
      keepTexts(keeper.texts);
      refused_ = false;
    }
  } catch (const std::bad_alloc &) {
    Warn("not enough memory to read it");
  }
}

void PicHandler::keepTexts(const QStringList &texts) const {
  texts_ = texts;
  textsRead_ = true;
  // 1-2-3 draws the chart's first title first.
  for (const QString &text : texts_) {
    if (!text.isEmpty()) {
      title_ = text;
      break;
    }
  }
}

QString PicHandler::description() const {
  readTexts();
  QStringList shown;
  for (const QString &text : texts_) {
    if (!text.isEmpty()) {
      shown << text;
    }
  }
  if (shown.isEmpty()) {
    return QString();
  }
  // QImageReader::text() splits pairs at blank lines and keys at ": ".
  return QStringLiteral("Title: ") + title_ +
         QStringLiteral("\n\nDescription: ") + shown.join(QStringLiteral("; "));
}

QVariant PicHandler::option(ImageOption option) const {
  switch (option) {
  case Size:
    return naturalSize();
  case ScaledSize:
    return scaled_;
  case ImageFormat:
    return QImage::Format_RGB32;
  case Description:
    return description();
  default:
    return QVariant();
  }
}

void PicHandler::setOption(ImageOption option, const QVariant &value) {
  if (option == ScaledSize) {
    scaled_ = value.toSize();
  }
}

bool PicHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ScaledSize || option == ImageFormat ||
         option == Description;
}

} // namespace rorar::qt
