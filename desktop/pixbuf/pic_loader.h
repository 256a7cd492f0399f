// pic_loader.h - the gdk-pixbuf loader of Lotus PIC charts: the incremental
// routines gdk-pixbuf drives (begin, increments of any size, stop) and the
// format's description. The bytes are held as they come. As soon as the
// signature is in, the section's vector header gives the frame and the
// application's size callback is told the natural size (96 dpi) and may
// ask for another; at the stop the host's one reading (read_file.h) reads
// the bytes and the cairo writer draws the picture into an image whose
// pixels become the pixbuf's.
#pragma once

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <cstdint>
#include <string>

#include "filter_api.h"

namespace rorar::pixbuf {

// The filter's routines, or null with the reason in `error`. The module
// takes them from the library installed with it; the fuzz target from the
// filter linked into it.
const host::FilterApi *Filter(std::string *error);

// The loader runs inside every program that opens images, and inside
// thumbnail daemons: a file may hold none of them for long. The most bytes
// a picture may have, refused as they come; and the budget of its reading
// and drawing, objects (a polygon counting one more for each corner) and
// time. A chart past either is refused with a word on pictool, which
// converts it whole. Charts as 1-2-3 wrote them hold some hundreds of
// objects.
constexpr size_t kMaxBytes = size_t{64} << 20;
constexpr uint64_t kMaxObjects = 100000;
constexpr int kMaxMilliseconds = 1000;

// gdk-pixbuf's table of the loader's routines, and its description of the
// format: name, MIME type, extension and the 17-byte signature.
void FillVtable(GdkPixbufModule *module);
void FillInfo(GdkPixbufFormat *info);

} // namespace rorar::pixbuf
