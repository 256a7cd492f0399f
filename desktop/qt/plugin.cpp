// plugin.cpp - the plugin Qt loads from its imageformats folder: it answers
// for files whose first 17 bytes are the signature, and makes their
// handlers. The filter is loaded with dlopen from the path
// RORAR_QT_FILTER_RELATIVE to the plugin's own file (links resolved), which
// is where an install puts librorar_udi.so.1 and where the build tree
// mirrors it; the search path of the dynamic linker is not asked, so no
// other library of that name is taken.
#include <QImageIOPlugin>

#include "loader.h"
#include "pic_handler.h"

#ifndef RORAR_QT_FILTER_RELATIVE
#define RORAR_QT_FILTER_RELATIVE "../../../librorar_udi.so.1"
#endif

namespace rorar::qt {

class PicPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE
                    "lotus-pic.json")

public:
  // Readable, never writable. Asked for the extension's format, a file
  // that is not a chart is left to the other plugins of that extension.
  Capabilities capabilities(QIODevice *device,
                            const QByteArray &format) const override {
    if (!format.isEmpty() && format != kFormatName) {
      return {};
    }
    if (device == nullptr) {
      return format.isEmpty() ? Capabilities() : Capabilities(CanRead);
    }
    return device->isReadable() && PicHandler::CanRead(device)
               ? Capabilities(CanRead)
               : Capabilities();
  }

  QImageIOHandler *create(QIODevice *device,
                          const QByteArray &format) const override {
    auto *handler = new PicHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray(kFormatName) : format);
    return handler;
  }
};

const host::FilterApi *Filter(std::string *error) {
  return host::FilterBeside(reinterpret_cast<const void *>(&Filter),
                            RORAR_QT_FILTER_RELATIVE, error);
}

} // namespace rorar::qt

#include "plugin.moc"
