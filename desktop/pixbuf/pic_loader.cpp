#include "pic_loader.h"

#include <cairo.h>
#include <cstring>
#include <new>
#include <vector>

#include "cairo_render.h"
#include "heldfile.h"
#include "pic_format.h"
#include "picture.h"
#include "viewer.h"

namespace rorar::pixbuf {

using namespace rorar::host;

namespace {

struct Context {
  GdkPixbufModuleSizeFunc size = nullptr;
  GdkPixbufModulePreparedFunc prepared = nullptr;
  GdkPixbufModuleUpdatedFunc updated = nullptr;
  gpointer data = nullptr;
  std::vector<uint8_t> bytes;
};

void Fail(GError **error, GdkPixbufError code, const std::string &why) {
  g_set_error(error, GDK_PIXBUF_ERROR, code, "Lotus PIC: %s", why.c_str());
}

// Whether the bytes so far agree with the signature, as far as they go.
bool SignatureSoFar(const std::vector<uint8_t> &bytes) {
  size_t n =
      bytes.size() < sizeof kPicHeader ? bytes.size() : sizeof kPicHeader;
  return std::memcmp(bytes.data(), kPicHeader, n) == 0;
}

struct PngBytes {
  const std::string &bytes;
  size_t at = 0;
};

cairo_status_t ReadPngBytes(void *closure, unsigned char *dst, unsigned int n) {
  auto *in = static_cast<PngBytes *>(closure);
  if (in->bytes.size() - in->at < n) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(dst, in->bytes.data() + in->at, n);
  in->at += n;
  return CAIRO_STATUS_SUCCESS;
}

// The writer's PNG as the pixels of an RGB pixbuf of the same size; null,
// with the reason in `why`, when they cannot be had.
GdkPixbuf *PixbufOf(const std::string &png, std::string *why) {
  PngBytes in{png};
  cairo_surface_t *s =
      cairo_image_surface_create_from_png_stream(&ReadPngBytes, &in);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    *why = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s);
  int h = cairo_image_surface_get_height(s);
  GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  if (pixbuf == nullptr) {
    *why = "not enough memory for the image";
    cairo_surface_destroy(s);
    return nullptr;
  }
  const unsigned char *src = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  guchar *dst = gdk_pixbuf_get_pixels(pixbuf);
  int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < h; y++) {
    const auto *row = reinterpret_cast<const uint32_t *>(
        src + static_cast<size_t>(y) * static_cast<size_t>(stride));
    guchar *out = dst + static_cast<size_t>(y) * static_cast<size_t>(rowstride);
    for (int x = 0; x < w; x++) {
      // Opaque cairo pixels: 0xXXRRGGBB in the machine's order.
      uint32_t p = row[x];
      *out++ = static_cast<guchar>(p >> 16);
      *out++ = static_cast<guchar>(p >> 8);
      *out++ = static_cast<guchar>(p);
    }
  }
  cairo_surface_destroy(s);
  return pixbuf;
}

// Reads the held bytes and hands the drawn image to gdk-pixbuf. An early
// end (a cut file, an unknown opcode) keeps what was drawn before it.
gboolean Finish(Context *c, GError **error) {
  if (c->bytes.size() < sizeof kPicHeader || !SignatureSoFar(c->bytes)) {
    Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "not a Lotus PIC file");
    return FALSE;
  }
  std::string why;
  const FilterApi *api = Filter(&why);
  if (api == nullptr) {
    Fail(error, GDK_PIXBUF_ERROR_FAILED, "cannot load the filter: " + why);
    return FALSE;
  }
  uint64_t size = c->bytes.size();
  HeldFile file(std::move(c->bytes));
  PictureMaker maker;
  ReadOptions ro;
  ro.record = false;
  ro.observe = [&maker](int routine, int32_t code, const uint8_t *bytes,
                        size_t n) { maker.add(routine, code, bytes, n); };
  // Every drawing object takes at least one byte of the file.
  ro.maxReadCalls = size + 16;
  Reading reading = ReadPicture(*api, file.file(), ro);
  if (!reading.ok()) {
    Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "the filter refused it");
    return FALSE;
  }
  if (reading.failed) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
         "not enough memory to read it");
    return FALSE;
  }
  if (!reading.ended) {
    Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "the picture did not end");
    return FALSE;
  }
  Picture picture = maker.take();
  int w = 0, h = 0;
  PngSize(picture.frame, 96, 0, &w, &h);
  if (c->size != nullptr) {
    c->size(&w, &h, c->data);
    // Width or height 0: the application wanted the size alone.
    if (w <= 0 || h <= 0) {
      Fail(error, GDK_PIXBUF_ERROR_FAILED, "no image of zero width or height");
      return FALSE;
    }
  }
  if (w > kMaxSide || h > kMaxSide) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
         "the image would be too large");
    return FALSE;
  }
  std::string png = PngOf(picture, w, h, &why);
  GdkPixbuf *pixbuf = png.empty() ? nullptr : PixbufOf(png, &why);
  if (pixbuf == nullptr) {
    Fail(error, GDK_PIXBUF_ERROR_FAILED, "cannot render: " + why);
    return FALSE;
  }
  if (c->prepared != nullptr) {
    c->prepared(pixbuf, nullptr, c->data);
  }
  if (c->updated != nullptr) {
    c->updated(pixbuf, 0, 0, w, h, c->data);
  }
  g_object_unref(pixbuf);
  return TRUE;
}

// gdk-pixbuf's routines. Nothing may be thrown through its C code: memory
// running out fails the image.

gpointer BeginLoad(GdkPixbufModuleSizeFunc size,
                   GdkPixbufModulePreparedFunc prepared,
                   GdkPixbufModuleUpdatedFunc updated, gpointer data,
                   GError **error) {
  Context *c = new (std::nothrow) Context;
  if (c == nullptr) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory");
    return nullptr;
  }
  c->size = size;
  c->prepared = prepared;
  c->updated = updated;
  c->data = data;
  return c;
}

gboolean LoadIncrement(gpointer context, const guchar *buf, guint size,
                       GError **error) {
  auto *c = static_cast<Context *>(context);
  if (size > kMaxBytes - c->bytes.size()) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "the file is too large");
    return FALSE;
  }
  bool checked = c->bytes.size() >= sizeof kPicHeader;
  try {
    c->bytes.insert(c->bytes.end(), buf, buf + size);
  } catch (const std::bad_alloc &) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory");
    return FALSE;
  }
  if (!checked && !SignatureSoFar(c->bytes)) {
    Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "not a Lotus PIC file");
    return FALSE;
  }
  return TRUE;
}

gboolean StopLoad(gpointer context, GError **error) {
  auto *c = static_cast<Context *>(context);
  gboolean ok = FALSE;
  try {
    ok = Finish(c, error);
  } catch (const std::bad_alloc &) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
         "not enough memory to draw it");
  }
  delete c;
  return ok;
}

} // namespace

void FillVtable(GdkPixbufModule *module) {
  module->begin_load = &BeginLoad;
  module->stop_load = &StopLoad;
  module->load_increment = &LoadIncrement;
}

void FillInfo(GdkPixbufFormat *info) {
  // The signature's zero bytes cannot stand in a C string: each is held by
  // a placeholder that the mask's 'z' says must be zero.
  static GdkPixbufModulePattern signature[] = {
      {const_cast<char *>("\x01"
                          "___"
                          "\x01"
                          "_"
                          "\x08"
                          "_"
                          "D"
                          "____"
                          "\x0c\x7f\x09\x06"),
       const_cast<char *>(" zzz z z zzzz    "), 100},
      {nullptr, nullptr, 0}};
  static const gchar *mimeTypes[] = {"image/x-lotus-pic", nullptr};
  static const gchar *extensions[] = {"pic", nullptr};
  info->name = const_cast<gchar *>("pic");
  info->signature = signature;
  info->description = const_cast<gchar *>("Lotus 1-2-3 chart (PIC)");
  info->mime_types = const_cast<gchar **>(mimeTypes);
  info->extensions = const_cast<gchar **>(extensions);
  info->flags = GDK_PIXBUF_FORMAT_SCALABLE | GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar *>("LGPL");
}

} // namespace rorar::pixbuf
