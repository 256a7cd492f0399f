// pixbuf_fuzzer.cpp - the libFuzzer target over the gdk-pixbuf loader: its
// routines driven as gdk-pixbuf drives them, with the filter linked in. The
// first four bytes of the input choose the increments' lengths (three
// lengths of 1 to 256 bytes, taken in turn) and the size that the size
// callback asks for; the rest is the file. A broken promise of the loader
// (success with an error, failure without one, an image of another size
// than asked, a file without the signature accepted) aborts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linked.h"
#include "pic_format.h"
#include "pic_loader.h"

namespace rorar::pixbuf {

const host::FilterApi *Filter(std::string *) { return &test::Api(); }

} // namespace rorar::pixbuf

namespace {

struct Observations {
  int askW = 0, askH = 0; // 0: the natural size
  int wantW = 0, wantH = 0;
  int prepared = 0;
  bool updatedWhole = false;
};

void Size(gint *w, gint *h, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  if (s->askW > 0) {
    *w = s->askW;
    *h = s->askH;
  }
  s->wantW = *w;
  s->wantH = *h;
}

void Prepared(GdkPixbuf *pixbuf, GdkPixbufAnimation *, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  s->prepared++;
  if (gdk_pixbuf_get_width(pixbuf) != s->wantW ||
      gdk_pixbuf_get_height(pixbuf) != s->wantH) {
    std::fprintf(stderr, "pixbuf_fuzzer: %dx%d, not the %dx%d asked\n",
                 gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                 s->wantW, s->wantH);
    std::abort();
  }
}

void Updated(GdkPixbuf *pixbuf, int x, int y, int w, int h, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  s->updatedWhole = x == 0 && y == 0 && w == gdk_pixbuf_get_width(pixbuf) &&
                    h == gdk_pixbuf_get_height(pixbuf);
}

[[noreturn]] void Broken(const char *what) {
  std::fprintf(stderr, "pixbuf_fuzzer: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4) {
    return 0;
  }
  static GdkPixbufModule module = [] {
    GdkPixbufModule m{};
    rorar::pixbuf::FillVtable(&m);
    return m;
  }();
  size_t lengths[3] = {data[0] + 1u, data[1] + 1u, data[2] + 1u};
  Observations seen;
  // Top bit clear: a small size, the height one of four shares of the
  // width; set: the natural size.
  if ((data[3] & 0x80) == 0) {
    seen.askW = 1 + (data[3] & 0x1F);
    seen.askH = 1 + seen.askW * (1 + ((data[3] >> 5) & 3)) / 4;
  }
  const uint8_t *file = data + 4;
  size_t n = size - 4;

  GError *error = nullptr;
  gpointer context =
      module.begin_load(&Size, &Prepared, &Updated, &seen, &error);
  if (context == nullptr) {
    Broken("begin_load failed");
  }
  bool fed = true;
  for (size_t at = 0, i = 0; at < n; i++) {
    size_t len = lengths[i % 3] < n - at ? lengths[i % 3] : n - at;
    if (!module.load_increment(context, file + at, static_cast<guint>(len),
                               &error)) {
      fed = false;
      break;
    }
    if (error != nullptr) {
      Broken("an increment succeeded with an error");
    }
    at += len;
  }
  if (!fed && error == nullptr) {
    Broken("an increment failed without an error");
  }
  g_clear_error(&error);
  bool ok = module.stop_load(context, &error) != FALSE;
  bool signature = n >= sizeof rorar::host::kPicHeader &&
                   std::memcmp(file, rorar::host::kPicHeader,
                               sizeof rorar::host::kPicHeader) == 0;
  if (ok && (error != nullptr || !signature || !fed)) {
    Broken("an image of a file refused or without the signature");
  }
  if (!ok && error == nullptr) {
    Broken("stop_load failed without an error");
  }
  if (ok != (seen.prepared == 1) || (ok && !seen.updatedWhole)) {
    Broken("the image was not handed over exactly once, whole");
  }
  g_clear_error(&error);
  return 0;
}
