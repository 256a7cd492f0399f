// qimage_check - charts and other files read as any Qt program reads
// images, through QImageReader and the plugins Qt finds (QT_PLUGIN_PATH
// adds folders): one line for each FILE, with the format and size that Qt
// knows before reading, how the reading went, the image's size, the time
// it took, the title the plugin gives, and the MIME type that Qt's MIME
// database gives the file (as KDE's programs type it); the image as
// OUTDIR/NAME.png.
//
//   qimage_check [--size WxH] [--by path|device|content] OUTDIR FILE...
//
// --by path (default): QImageReader(path), as QImage(path) reads, which
// asks the plugins of the file's extension first; device: a QFile handed
// over, content alone; content: the path with setDecideFormatFromContent,
// as KDE's thumbnailer reads.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringList>
#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QSize scaled;
  QString by = QStringLiteral("path");
  while (args.size() >= 2 && args.front().startsWith(QStringLiteral("--"))) {
    QString option = args.takeFirst();
    QString value = args.takeFirst();
    if (option == QStringLiteral("--size")) {
      QStringList wh = value.split(QLatin1Char('x'));
      scaled = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    } else if (option == QStringLiteral("--by")) {
      by = value;
    }
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: qimage_check [--size WxH] [--by path|device|"
                         "content] OUTDIR FILE...\n");
    return 4;
  }
  QString out = args.takeFirst();
  for (const QString &path : args) {
    QFile file(path);
    std::unique_ptr<QImageReader> reader;
    if (by == QStringLiteral("device")) {
      if (!file.open(QIODevice::ReadOnly)) {
        std::printf("%s unreadable\n", qPrintable(QFileInfo(path).fileName()));
        continue;
      }
      reader = std::make_unique<QImageReader>(&file);
    } else {
      reader = std::make_unique<QImageReader>(path);
      reader->setDecideFormatFromContent(by == QStringLiteral("content"));
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray format = reader->format();
    QSize size = reader->size();
    QString title = reader->text(QStringLiteral("Title"));
    if (scaled.isValid()) {
      reader->setScaledSize(scaled);
    }
    QImage image;
    bool read = reader->read(&image);
    qint64 ms = timer.elapsed();
    QString name = QFileInfo(path).fileName();
    if (read) {
      image.save(out + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
    }
    QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    std::printf("%s format=%s size=%dx%d read=%s image=%dx%d title=%s mime=%s "
                "ms=%lld\n",
                qPrintable(name), format.isEmpty() ? "-" : format.constData(),
                size.width(), size.height(), read ? "ok" : "failed",
                image.width(), image.height(),
                title.isEmpty() ? "-" : qPrintable(title.replace(' ', '_')),
                qPrintable(mime), static_cast<long long>(ms));
    std::fflush(stdout);
  }
  return 0;
}
