/* pixbuf_check - asks gdk-pixbuf, as an application does, for PIC files:
 *
 *   pixbuf_check same PIC PNG        gdk_pixbuf_new_from_file and a loader fed
 *                                    in chunks of 1, 7 and 4096 bytes give
 *                                    PNG's pixels, through the PIC loader
 *   pixbuf_check sized PIC W PNG     the same at W pixels wide and PNG's
 *                                    height, asked through the size callback
 *   pixbuf_check refused FILE        no PIC loader for FILE
 *   pixbuf_check error FILE          the PIC loader, asked by name, gives a
 *                                    GError for FILE
 *   pixbuf_check after FIRST W H PIC PNG
 *                                    FIRST is drawn at W by H, then PIC
 *                                    gives PNG's pixels, in one process
 *   pixbuf_check verdict FILE...     for each FILE through the PIC loader,
 *                                    asked by name, a line "FILE<TAB>0" for
 *                                    an image, else "FILE<TAB>1<TAB>" and
 *                                    the GError's message without the
 *                                    "Lotus PIC: " in front
 *
 * The loaders are those of GDK_PIXBUF_MODULE_FILE. Exits 0 when all holds. */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures;

static void fail(const char *what, const char *file, const char *why) {
  fprintf(stderr, "FAIL: %s: %s%s%s\n", file, what, why ? ": " : "",
          why ? why : "");
  failures++;
}

/* Whether two images have the same size and the same opaque colours. */
static int same_pixels(GdkPixbuf *a, GdkPixbuf *b, char *why, size_t n) {
  int w = gdk_pixbuf_get_width(a), h = gdk_pixbuf_get_height(a);
  if (w != gdk_pixbuf_get_width(b) || h != gdk_pixbuf_get_height(b)) {
    snprintf(why, n, "%dx%d, not %dx%d", w, h, gdk_pixbuf_get_width(b),
             gdk_pixbuf_get_height(b));
    return 0;
  }
  int ca = gdk_pixbuf_get_n_channels(a), cb = gdk_pixbuf_get_n_channels(b);
  const guchar *pa = gdk_pixbuf_read_pixels(a), *pb = gdk_pixbuf_read_pixels(b);
  int sa = gdk_pixbuf_get_rowstride(a), sb = gdk_pixbuf_get_rowstride(b);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const guchar *qa = pa + (size_t)y * (size_t)sa + (size_t)(x * ca);
      const guchar *qb = pb + (size_t)y * (size_t)sb + (size_t)(x * cb);
      if (memcmp(qa, qb, 3) != 0 || (ca == 4 && qa[3] != 255) ||
          (cb == 4 && qb[3] != 255)) {
        snprintf(why, n, "pixel %d,%d is %02x%02x%02x, not %02x%02x%02x", x, y,
                 qa[0], qa[1], qa[2], qb[0], qb[1], qb[2]);
        return 0;
      }
    }
  }
  return 1;
}

static void expect_same(const char *what, const char *file, GdkPixbuf *got,
                        GdkPixbuf *want) {
  char why[128];
  if (got != NULL && !same_pixels(got, want, why, sizeof why)) {
    fail(what, file, why);
  }
}

static int read_all(const char *path, gchar **bytes, gsize *size) {
  GError *error = NULL;
  if (!g_file_get_contents(path, bytes, size, &error)) {
    fail("cannot read", path, error->message);
    g_error_free(error);
    return 0;
  }
  return 1;
}

/* Whether `format` is the PIC loader's. */
static int is_pic(GdkPixbufFormat *format) {
  if (format == NULL) {
    return 0;
  }
  gchar *name = gdk_pixbuf_format_get_name(format);
  int pic = strcmp(name, "pic") == 0;
  g_free(name);
  return pic;
}

/* The image a loader makes of `bytes` fed `chunk` at a time, at `w` by `h`
 * when w > 0; null with the error in `error`. Whether the PIC loader read it
 * goes to `pic`. */
static GdkPixbuf *load_chunks(GdkPixbufLoader *loader, const gchar *bytes,
                              gsize size, gsize chunk, int w, int h, int *pic,
                              GError **error) {
  if (w > 0) {
    gdk_pixbuf_loader_set_size(loader, w, h);
  }
  gboolean ok = TRUE;
  for (gsize at = 0; ok && at < size; at += chunk) {
    gsize n = size - at < chunk ? size - at : chunk;
    ok = gdk_pixbuf_loader_write(loader, (const guchar *)bytes + at, n, error);
  }
  if (ok) {
    ok = gdk_pixbuf_loader_close(loader, error);
  } else {
    gdk_pixbuf_loader_close(loader, NULL);
  }
  *pic = is_pic(gdk_pixbuf_loader_get_format(loader));
  GdkPixbuf *pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : NULL;
  if (pixbuf != NULL) {
    g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

static void on_size(GdkPixbufLoader *loader, int w, int h, gpointer data) {
  (void)loader;
  int *seen = data;
  seen[0] = w;
  seen[1] = h;
}

/* The size comes with the header, before the picture is drawn: the first 17
 * bytes bring "size-prepared" with the image's size. */
static void check_size_from_header(const char *pic, const gchar *bytes,
                                   gsize size, GdkPixbuf *want) {
  GError *error = NULL;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type("pic", &error);
  if (loader == NULL) {
    fail("no loader named pic", pic, error->message);
    g_error_free(error);
    return;
  }
  int seen[2] = {0, 0};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size), seen);
  if (size < 17 ||
      !gdk_pixbuf_loader_write(loader, (const guchar *)bytes, 17, &error)) {
    fail("the header alone", pic, error != NULL ? error->message : "short");
    g_clear_error(&error);
  } else if (seen[0] != gdk_pixbuf_get_width(want) ||
             seen[1] != gdk_pixbuf_get_height(want)) {
    fail("the header alone gives no size or another", pic, NULL);
  }
  gdk_pixbuf_loader_close(loader, NULL);
  g_object_unref(loader);
}

static void check_loaded(const char *pic, const char *png, int w) {
  GError *error = NULL;
  GdkPixbuf *want = gdk_pixbuf_new_from_file(png, &error);
  if (want == NULL) {
    fail("cannot read the PNG", png, error->message);
    g_error_free(error);
    return;
  }
  int h = w > 0 ? gdk_pixbuf_get_height(want) : 0;
  GdkPixbuf *got =
      w > 0 ? gdk_pixbuf_new_from_file_at_scale(pic, w, h, FALSE, &error)
            : gdk_pixbuf_new_from_file(pic, &error);
  if (got == NULL) {
    fail("gdk_pixbuf_new_from_file", pic, error->message);
    g_clear_error(&error);
  }
  expect_same("gdk_pixbuf_new_from_file", pic, got, want);
  g_clear_object(&got);
  int wd = 0, ht = 0;
  if (!is_pic(gdk_pixbuf_get_file_info(pic, &wd, &ht))) {
    fail("not taken for a PIC file", pic, NULL);
  } else if (w == 0 && (wd != gdk_pixbuf_get_width(want) ||
                        ht != gdk_pixbuf_get_height(want))) {
    fail("gdk_pixbuf_get_file_info gives another size", pic, NULL);
  }

  gchar *bytes = NULL;
  gsize size = 0;
  if (!read_all(pic, &bytes, &size)) {
    g_object_unref(want);
    return;
  }
  if (w == 0) {
    check_size_from_header(pic, bytes, size, want);
  }
  static const gsize chunks[] = {1, 7, 4096};
  for (size_t i = 0; i < sizeof chunks / sizeof chunks[0]; i++) {
    char what[64];
    snprintf(what, sizeof what, "loader fed %zu bytes at a time", chunks[i]);
    int by_pic = 0;
    got = load_chunks(gdk_pixbuf_loader_new(), bytes, size, chunks[i], w, h,
                      &by_pic, &error);
    if (got == NULL) {
      fail(what, pic, error ? error->message : "no image");
      g_clear_error(&error);
    } else if (!by_pic) {
      fail(what, pic, "another loader took it");
    }
    expect_same(what, pic, got, want);
    g_clear_object(&got);
  }
  g_free(bytes);
  g_object_unref(want);
}

static void check_refused(const char *path) {
  int w = 0, h = 0;
  if (is_pic(gdk_pixbuf_get_file_info(path, &w, &h))) {
    fail("taken for a PIC file", path, NULL);
  }
  gchar *bytes = NULL;
  gsize size = 0;
  if (!read_all(path, &bytes, &size)) {
    return;
  }
  GError *error = NULL;
  int by_pic = 0;
  GdkPixbuf *got = load_chunks(gdk_pixbuf_loader_new(), bytes, size, 4096, 0, 0,
                               &by_pic, &error);
  if (by_pic) {
    fail("the loader took it for a PIC file", path, NULL);
  }
  g_clear_error(&error);
  g_clear_object(&got);
  g_free(bytes);
}

static void check_error(const char *path) {
  gchar *bytes = NULL;
  gsize size = 0;
  if (!read_all(path, &bytes, &size)) {
    return;
  }
  static const gsize chunks[] = {1, 7, 4096};
  for (size_t i = 0; i < sizeof chunks / sizeof chunks[0]; i++) {
    GError *error = NULL;
    GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type("pic", &error);
    if (loader == NULL) {
      fail("no loader named pic", path, error->message);
      g_error_free(error);
      break;
    }
    int by_pic = 0;
    GdkPixbuf *got =
        load_chunks(loader, bytes, size, chunks[i], 0, 0, &by_pic, &error);
    if (got != NULL) {
      fail("made an image", path, NULL);
    } else if (error == NULL || error->domain != GDK_PIXBUF_ERROR) {
      fail("no gdk-pixbuf GError", path, error ? error->message : NULL);
    }
    g_clear_error(&error);
    g_clear_object(&got);
  }
  g_free(bytes);
}

static void tell_verdict(const char *path) {
  gchar *bytes = NULL;
  gsize size = 0;
  if (!read_all(path, &bytes, &size)) {
    return;
  }
  GError *error = NULL;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new_with_type("pic", &error);
  if (loader == NULL) {
    fail("no loader named pic", path, error->message);
    g_error_free(error);
    g_free(bytes);
    return;
  }
  int by_pic = 0;
  GdkPixbuf *got =
      load_chunks(loader, bytes, size, 4096, 0, 0, &by_pic, &error);
  if (got != NULL) {
    printf("%s\t0\n", path);
  } else {
    const char *why = error != NULL ? error->message : "no image and no error";
    const char *prefix = "Lotus PIC: ";
    if (strncmp(why, prefix, strlen(prefix)) == 0) {
      why += strlen(prefix);
    }
    printf("%s\t1\t%s\n", path, why);
  }
  g_clear_error(&error);
  g_clear_object(&got);
  g_free(bytes);
}

int main(int argc, char **argv) {
  /* The messages in the language of the environment, as in a program. */
  setlocale(LC_ALL, "");
  if (argc == 4 && strcmp(argv[1], "same") == 0) {
    check_loaded(argv[2], argv[3], 0);
  } else if (argc == 5 && strcmp(argv[1], "sized") == 0) {
    check_loaded(argv[2], argv[4], atoi(argv[3]));
  } else if (argc == 3 && strcmp(argv[1], "refused") == 0) {
    check_refused(argv[2]);
  } else if (argc == 3 && strcmp(argv[1], "error") == 0) {
    check_error(argv[2]);
  } else if (argc == 7 && strcmp(argv[1], "after") == 0) {
    GError *error = NULL;
    GdkPixbuf *first = gdk_pixbuf_new_from_file_at_scale(
        argv[2], atoi(argv[3]), atoi(argv[4]), FALSE, &error);
    if (first == NULL) {
      fail("gdk_pixbuf_new_from_file_at_scale", argv[2], error->message);
      g_clear_error(&error);
    }
    g_clear_object(&first);
    check_loaded(argv[5], argv[6], 0);
  } else if (argc >= 2 && strcmp(argv[1], "verdict") == 0) {
    for (int i = 2; i < argc; i++) {
      tell_verdict(argv[i]);
    }
  } else {
    fprintf(stderr,
            "usage: pixbuf_check same|sized|refused|error|after|verdict ...\n");
    return 2;
  }
  return failures == 0 ? 0 : 1;
}
