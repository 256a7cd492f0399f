/*
 * Drives the pixbuf loader's function table with one fuzz input and returns a description of a
 * broken promise, or an empty string. The leading control bytes choose the increment lengths and
 * the requested size; the rest is the file. A load runs through begin_load, the increments and
 * stop_load, while the callbacks note what they saw in one shared Observations, which is judged
 * after the load has ended.
 */
#include "pixbuf_drive.h"

#include <cstring>

#include "linked.h"
#include "pic_format.h"
#include "pic_loader.h"

namespace rorar::pixbuf {

const host::FilterApi *Filter(std::string *) { return &test::Api(); }

const char *Translated(const char *msgid) { return msgid; }

} // namespace rorar::pixbuf

namespace rorar::fuzz {

namespace {

// What the loader's callbacks saw of one image.
struct Observations {
  int askW = 0, askH = 0; // 0: the natural size
  int wantW = 0, wantH = 0;
  int prepared = 0;
  bool updatedWhole = false;
  std::string problem;
};

void Size(gint *w, gint *h, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  if (s->askW > 0) {
    *w = s->askW;
    *h = s->askH;
  }
  // Recorded after any override, so that Prepared compares the pixbuf with the size finally
  // settled on, natural or chosen.
  s->wantW = *w;
  s->wantH = *h;
}

void Prepared(GdkPixbuf *pixbuf, GdkPixbufAnimation *, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  s->prepared++;
  int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  if (w != s->wantW || h != s->wantH) {
    s->problem = std::to_string(w) + "x" + std::to_string(h) + ", not the " +
                 std::to_string(s->wantW) + "x" + std::to_string(s->wantH) +
                 " asked";
  }
}

void Updated(GdkPixbuf *pixbuf, int x, int y, int w, int h, gpointer data) {
  auto *s = static_cast<Observations *>(data);
  // Each call overwrites the flag, so the last update decides.
  s->updatedWhole = x == 0 && y == 0 && w == gdk_pixbuf_get_width(pixbuf) &&
                    h == gdk_pixbuf_get_height(pixbuf);
}

const GdkPixbufModule &Module() {
  static const GdkPixbufModule module = [] {
    GdkPixbufModule m{};
    pixbuf::FillVtable(&m);
    return m;
  }();
  return module;
}

// Feeds the file in increments of the lengths in turn; false with
// `problem` set when an increment broke a promise.
bool Feed(gpointer context, const uint8_t *file, size_t n,
          const size_t (&lengths)[3], bool *fed, std::string *problem) {
  GError *error = nullptr;
  *fed = true;
  for (size_t at = 0, i = 0; at < n; i++) {
    size_t len = lengths[i % 3] < n - at ? lengths[i % 3] : n - at;
    if (!Module().load_increment(context, file + at, static_cast<guint>(len),
                                 &error)) {
      *fed = false;
      break;
    }
    if (error != nullptr) {
      *problem = "an increment succeeded with an error";
      g_clear_error(&error);
      return false;
    }
    at += len;
  }
  // A refused increment is a legitimate outcome as long as it comes with an error; the caller
  // learns of it through `fed`, not through the return value.
  if (!*fed && error == nullptr) {
    *problem = "an increment failed without an error";
    return false;
  }
  g_clear_error(&error);
  return true;
}

} // namespace

std::string CheckPixbufInput(const uint8_t *data, size_t size) {
  if (size < kPixbufControlBytes) {
    return {};
  }
  // Adding 1 keeps the lengths within 1 to 256; a length of 0 would keep Feed's loop from
  // advancing. Bytes 0, 4 and 255 give increments of 1, 5 and 256, then 1 again.
  const size_t lengths[3] = {data[0] + 1u, data[1] + 1u, data[2] + 1u};
  Observations seen;
  if ((data[3] & 0x80) == 0) {
    // For 0x45, `askW` is 1 + 5 = 6 and `askH` is 1 + 6 * 3 / 4 = 5 in integer division. With the
    // top bit set both stay 0, and Size keeps the natural size.
    seen.askW = 1 + (data[3] & 0x1F);
    seen.askH = 1 + seen.askW * (1 + ((data[3] >> 5) & 3)) / 4;
  }
  const uint8_t *file = data + kPixbufControlBytes;
  const size_t n = size - kPixbufControlBytes;

  GError *error = nullptr;
  gpointer context =
      Module().begin_load(&Size, &Prepared, &Updated, &seen, &error);
  if (context == nullptr) {
    g_clear_error(&error);
    return "begin_load failed";
  }
  bool fed = true;
  std::string problem;
  if (!Feed(context, file, n, lengths, &fed, &problem)) {
    Module().stop_load(context, nullptr);
    return problem;
  }
  const bool ok = Module().stop_load(context, &error) != FALSE;
  // The outcome is kept in booleans because the error is freed before the returns below.
  const bool failedWithError = !ok && error != nullptr;
  const bool succeededWithError = ok && error != nullptr;
  g_clear_error(&error);
  const bool signature =
      n >= sizeof host::kPicHeader &&
      std::memcmp(file, host::kPicHeader, sizeof host::kPicHeader) == 0;
  if (!seen.problem.empty()) {
    return seen.problem;
  }
  if (succeededWithError || (ok && (!signature || !fed))) {
    return "an image of a file refused or without the signature";
  }
  if (!ok && !failedWithError) {
    return "stop_load failed without an error";
  }
  // Success needs exactly one Prepared call and a last update covering the whole image; a failed
  // load that handed over one image is reported as well.
  if (ok != (seen.prepared == 1) || (ok && !seen.updatedWhole)) {
    return "the image was not handed over exactly once, whole";
  }
  return {};
}

} // namespace rorar::fuzz
