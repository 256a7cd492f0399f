// pic_handler.h - the Qt image handler of Lotus PIC charts, for Qt 5 and
// Qt 6 alike. It reads from the QIODevice that Qt gives it and never opens
// a path: canRead looks at the 17-byte signature alone, the size comes from
// the header before anything is drawn, and read() draws the chart through
// the host's one reading (read_file.h) and the cairo writer, at the size
// that ScaledSize asks for, into an image with the pixels of pictool's PNG
// at that size. The drawing has the gdk-pixbuf loader's budget: it runs
// inside every Qt program that opens images and inside KDE's thumbnailer.
#pragma once

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>

#include "filter_api.h"

namespace rorar::qt {

// The filter's routines, or null with the reason in `error`: the plugin
// takes them from the library installed with it, the tests from the filter
// linked into them.
const host::FilterApi *Filter(std::string *error);

// The format's name in Qt (QImageReader::format, the plugin's key). The key
// is the extension, as Qt's own plugins have it: Qt asks the plugins of a
// file's extension first, and ours says no to what is not a chart.
constexpr const char *kFormatName = "pic";

class PicHandler : public QImageIOHandler {
public:
  bool canRead() const override;
  bool read(QImage *image) override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant &value) override;
  bool supportsOption(ImageOption option) const override;

  // Whether the next bytes of `device` are the signature; reads nothing.
  static bool CanRead(QIODevice *device);

private:
  // The natural size (96 dpi) from the header; invalid when the filter
  // refuses it or it is no chart.
  QSize naturalSize() const;
  // The chart read without drawing, for its texts, when read() has not
  // read it yet.
  void readTexts() const;
  void keepTexts(const QStringList &texts) const;
  // "Title: …\n\nDescription: …" as QImageReader::text() parses it.
  QString description() const;

  QSize scaled_;
  mutable QSize natural_;
  mutable bool textsRead_ = false;
  mutable bool refused_ = false; // by the reading for the texts
  mutable QString title_;
  mutable QStringList texts_;
};

} // namespace rorar::qt
