// generator.h - the Okular backend of Lotus PIC charts. Okular picks a
// backend by the file's MIME type, and its image backend lists a fixed set
// of types: this one serves image/x-lotus-pic. Each page image is drawn at
// the size Okular shows it, through Qt's image reader and so the Qt image
// plugin of charts (ScaledSize), not scaled from one drawing: a chart is
// as sharp at 400% as at 100%, and has the pixels of pictool's PNG at
// every size. Printing draws it at the printer's resolution.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <okular/core/generator.h>

class PicGenerator : public Okular::Generator {
  Q_OBJECT
  // Okular takes its backends by this interface's name.
  Q_INTERFACES(Okular::Generator)

public:
  PicGenerator(QObject *parent, const QVariantList &args);

  bool loadDocument(const QString &fileName,
                    QVector<Okular::Page *> &pages) override;
  bool loadDocumentFromData(const QByteArray &data,
                            QVector<Okular::Page *> &pages) override;
  Okular::DocumentInfo generateDocumentInfo(
      const QSet<Okular::DocumentInfo::Key> &keys) const override;
  PageSizeMetric pagesSizeMetric() const override { return Pixels; }
  Okular::Document::PrintError print(QPrinter &printer) override;

protected:
  bool doCloseDocument() override;
  void generatePixmap(Okular::PixmapRequest *request) override;

private:
  // The chart drawn `size` pixels large; null when it cannot be.
  QImage draw(const QSize &size) const;

  QByteArray bytes_;
  QSize natural_;
  QString title_;
};
