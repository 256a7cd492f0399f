/*
 * Serves a chart as a one-page document. Loading checks that the Qt plugin accepts the data, then
 * keeps the raw bytes, the natural size and the title, but no drawn image. Screen and print
 * requests both go through draw(), which decodes the kept bytes afresh at the size wanted, so they
 * need a successful load first. Closing drops all three.
 */
#include "generator.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <okular/core/page.h>

OKULAR_EXPORT_PLUGIN(PicGenerator, "okular_lotus_pic.json")

namespace {

// The format's name that the Qt image plugin gives charts.
constexpr const char *kFormat = "pic";
// The most bytes read: the plugin's own bound.
constexpr qint64 kMaxBytes = qint64{64} << 20;

} // namespace

PicGenerator::PicGenerator(QObject *parent, const QVariantList &args)
    : Okular::Generator(parent, args) {
  setFeature(PrintNative);
  setFeature(PrintToFile);
}

bool PicGenerator::loadDocument(const QString &fileName,
                                QVector<Okular::Page *> &pages) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Q_EMIT error(file.errorString(), -1);
    return false;
  }
  // The extra byte keeps a file over the bound recognisable as too long; cut at exactly kMaxBytes
  // it would look complete.
  return loadDocumentFromData(file.read(kMaxBytes + 1), pages);
}

bool PicGenerator::loadDocumentFromData(const QByteArray &data,
                                        QVector<Okular::Page *> &pages) {
  bytes_ = data;
  QBuffer buffer(&bytes_);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, kFormat);
  natural_ = reader.canRead() ? reader.size() : QSize();
  if (!natural_.isValid()) {
    qWarning("Lotus PIC: not a chart (%s)", qPrintable(reader.errorString()));
    Q_EMIT error(QStringLiteral("Not a Lotus 1-2-3 chart"), -1);
    bytes_.clear();
    return false;
  }
  // For this the plugin reads the whole chart without drawing it. If that fails the title stays
  // empty and the document still opens.
  title_ = reader.text(QStringLiteral("Title"));
  pages.resize(1);
  pages[0] = new Okular::Page(0, natural_.width(), natural_.height(),
                              Okular::Rotation0);
  return true;
}

bool PicGenerator::doCloseDocument() {
  bytes_.clear();
  natural_ = QSize();
  title_.clear();
  return true;
}

QImage PicGenerator::draw(const QSize &size) const {
  // QBuffer needs a non-const array, which this const method cannot take from bytes_. Implicit
  // sharing keeps the copy cheap.
  QByteArray bytes = bytes_;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, kFormat);
  reader.setScaledSize(size);
  return reader.read();
}

void PicGenerator::generatePixmap(Okular::PixmapRequest *request) {
  QImage drawn = draw(QSize(request->width(), request->height()));
  if (drawn.isNull()) {
    // Past the budget or damaged: a white page rather than none.
    drawn = QImage(request->width(), request->height(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
  }
  request->page()->setPixmap(request->observer(),
                             new QPixmap(QPixmap::fromImage(drawn)));
  // Okular must be told that the request is done, also when the page stayed white.
  signalPixmapRequestDone(request);
}

Okular::DocumentInfo PicGenerator::generateDocumentInfo(
    const QSet<Okular::DocumentInfo::Key> &keys) const {
  Okular::DocumentInfo info;
  if (keys.contains(Okular::DocumentInfo::MimeType)) {
    info.set(Okular::DocumentInfo::MimeType,
             QStringLiteral("image/x-lotus-pic"));
  }
  if (keys.contains(Okular::DocumentInfo::Title) && !title_.isEmpty()) {
    info.set(Okular::DocumentInfo::Title, title_);
  }
  return info;
}

Okular::Document::PrintError PicGenerator::print(QPrinter &printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    return Okular::Document::UnknownPrintError;
  }
  // The chart fitted into the page, its aspect kept, drawn at the
  // printer's resolution.
  QSize size = natural_.scaled(painter.viewport().size(), Qt::KeepAspectRatio);
  // A 600 by 400 chart on a 4800 by 6800 viewport is drawn at 4800 by 3200.
  QImage drawn = draw(size);
  // Unlike on screen, a failed drawing is reported, not replaced by a blank page.
  if (drawn.isNull()) {
    painter.end();
    return Okular::Document::UnknownPrintError;
  }
  painter.drawImage(QRect(QPoint(0, 0), size), drawn);
  painter.end();
  return Okular::Document::NoPrintError;
}

#include "generator.moc"
