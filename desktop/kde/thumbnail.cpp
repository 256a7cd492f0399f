// thumbnail.cpp - the thumbnailer of Lotus PIC charts for KDE's file
// manager (KIO's thumbnail worker, which Dolphin's previews use). KIO's own
// image thumbnailer reads any image that Qt reads, charts among them, but
// at its natural size, and scales that down: a chart's hairlines and texts
// came out grey and blurred. This one asks the Qt image plugin for the
// thumbnail's size itself (ScaledSize), fitted into the size KIO asks for,
// its aspect kept, so that the thumbnail is drawn, not scaled, and has the
// pixels of pictool's PNG at that size.
#include <KIO/ThumbnailCreator>
#include <KPluginFactory>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QUrl>

class PicThumbnailer : public KIO::ThumbnailCreator {
  Q_OBJECT

public:
  PicThumbnailer(QObject *parent, const QVariantList &args)
      : KIO::ThumbnailCreator(parent, args) {}

  KIO::ThumbnailResult create(const KIO::ThumbnailRequest &request) override {
    QFile file(request.url().toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
      return KIO::ThumbnailResult::fail();
    }
    // The format of the Qt image plugin of charts.
    QImageReader reader(&file, "pic");
    QSize natural = reader.size();
    if (!natural.isValid() || request.targetSize().isEmpty()) {
      return KIO::ThumbnailResult::fail();
    }
    QSize size = natural.scaled(request.targetSize(), Qt::KeepAspectRatio);
    reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    return image.isNull() ? KIO::ThumbnailResult::fail()
                          : KIO::ThumbnailResult::pass(image);
  }
};

K_PLUGIN_CLASS_WITH_JSON(PicThumbnailer, "lotus_pic_thumbnail.json")

#include "thumbnail.moc"
