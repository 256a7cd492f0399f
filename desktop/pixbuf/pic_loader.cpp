#include "pic_loader.h"

#include <new>
#include <vector>

#include "cairo_render.h"
#include "heldfile.h"
#include "pic_format.h"
#include "picture.h"
#include "read_file.h"

namespace rorar::pixbuf {

using namespace rorar::host;

namespace {

struct Context {
  GdkPixbufModuleSizeFunc size = nullptr;
  GdkPixbufModulePreparedFunc prepared = nullptr;
  GdkPixbufModuleUpdatedFunc updated = nullptr;
  gpointer data = nullptr;
  std::vector<uint8_t> bytes;
  // The image's size, decided once the frame is known.
  bool sized = false;
  int w = 0, h = 0;
};

// The GError of a failure, its words in the user's language.
void Fail(GError **error, GdkPixbufError code, const std::string &why) {
  g_set_error(error, GDK_PIXBUF_ERROR, code, "Lotus PIC: %s",
              Translated(why.c_str()));
}

// The GError code of a reading that failed.
GdkPixbufError CodeOf(ReadStatus status) {
  switch (status) {
  case ReadStatus::NoMemory:
    return GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
  case ReadStatus::NotPic:
  case ReadStatus::Refused:
  case ReadStatus::NoEnd:
    return GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
  default:
    return GDK_PIXBUF_ERROR_FAILED;
  }
}

// The filter's routines; null with `error` set when it cannot be loaded.
const FilterApi *FilterOr(GError **error) {
  std::string why;
  const FilterApi *api = Filter(&why);
  if (api == nullptr) {
    Fail(error, GDK_PIXBUF_ERROR_FAILED,
         std::string(Translated("cannot load the filter")) + ": " + why);
  }
  return api;
}

// The frame that the section's vector header gives, read from the header
// bytes alone; false with `error` set when the filter refuses them.
bool FrameOf(const std::vector<uint8_t> &bytes, Frame *frame, GError **error) {
  const FilterApi *api = FilterOr(error);
  if (api == nullptr) {
    return false;
  }
  HeldFile head(
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + sizeof kPicHeader));
  PictureMaker maker;
  ReadRequest request;
  request.sectionOnly = true;
  request.observe = maker.observer();
  ReadResult r = ReadFile(*api, head, request);
  if (!r.ok()) {
    Fail(error, CodeOf(r.status), r.message);
    return false;
  }
  *frame = maker.take().frame;
  return true;
}

// As soon as the frame is known: the natural size (ImageNaturalSizing), or
// the size that the application's size callback asks for.
bool Size(Context *c, GError **error) {
  Frame frame;
  if (!FrameOf(c->bytes, &frame, error)) {
    return false;
  }
  PixelSize natural = PixelsOf(frame, ImageNaturalSizing());
  c->w = natural.width;
  c->h = natural.height;
  if (c->size != nullptr) {
    c->size(&c->w, &c->h, c->data);
  }
  c->sized = true;
  return true;
}

// An RGB pixbuf of the pixels of a drawn image; null when memory runs out.
GdkPixbuf *PixbufOf(cairo_surface_t *image) {
  int w = cairo_image_surface_get_width(image);
  int h = cairo_image_surface_get_height(image);
  GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  if (pixbuf == nullptr) {
    return nullptr;
  }
  const unsigned char *src = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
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
  return pixbuf;
}

// Reads the held bytes and hands the drawn image to gdk-pixbuf. An early
// end (a cut file, an unknown opcode) keeps what was drawn before it, and so
// does a thumbnail that the budget cut; a larger image past the budget
// fails.
gboolean Finish(Context *c, GError **error) {
  if (c->sized && (c->w <= 0 || c->h <= 0)) {
    // The application wanted the size alone.
    Fail(error, GDK_PIXBUF_ERROR_FAILED, "no image of zero width or height");
    return FALSE;
  }
  if (c->w > kMaxPngSide || c->h > kMaxPngSide) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
         "the image would be too large");
    return FALSE;
  }
  const FilterApi *api = FilterOr(error);
  if (api == nullptr) {
    return FALSE;
  }
  HeldFile file(std::move(c->bytes));
  // Drawn as the shapes come: nothing of the picture is kept.
  ImageWriter drawing(Sizing::Exactly(c->w, c->h));
  PictureMaker maker(drawing);
  ReadResult r =
      ReadFile(*api, file, ImageReadRequest(maker.observer(), c->w, c->h));
  if (!r.ok()) {
    Fail(error, CodeOf(r.status), r.message);
    return FALSE;
  }
  if (r.cut && !IsThumbnailSize(c->w, c->h)) {
    Fail(error, GDK_PIXBUF_ERROR_FAILED, ImageTooLargeMessage());
    return FALSE;
  }
  maker.finish();
  std::string why;
  if (!drawing.finish(&why)) {
    Fail(error, GDK_PIXBUF_ERROR_FAILED, why);
    return FALSE;
  }
  cairo_surface_t *image = drawing.take();
  GdkPixbuf *pixbuf = PixbufOf(image);
  cairo_surface_destroy(image);
  if (pixbuf == nullptr) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
         "not enough memory for the image");
    return FALSE;
  }
  if (c->prepared != nullptr) {
    c->prepared(pixbuf, nullptr, c->data);
  }
  if (c->updated != nullptr) {
    c->updated(pixbuf, 0, 0, c->w, c->h, c->data);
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
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, ImageTooLargeMessage());
    return FALSE;
  }
  bool checked = c->bytes.size() >= sizeof kPicHeader;
  try {
    c->bytes.insert(c->bytes.end(), buf, buf + size);
    if (!checked && !SignatureSoFar(c->bytes.data(), c->bytes.size())) {
      Fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, kNotPicMessage);
      return FALSE;
    }
    if (!c->sized && c->bytes.size() >= sizeof kPicHeader) {
      return Size(c, error) ? TRUE : FALSE;
    }
  } catch (const std::bad_alloc &) {
    Fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "not enough memory");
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
  info->license = const_cast<gchar *>("MIT");
}

} // namespace rorar::pixbuf
