// pic_loader.h - the gdk-pixbuf loader of Lotus PIC charts: the incremental
// routines gdk-pixbuf drives (begin, increments of any size, stop) and the
// format's description. The bytes are held as they come; at the stop the
// filter reads them as a viewer does and the cairo writer draws the picture
// at its natural size (96 dpi), or at the size the application's size
// callback asks for.
#pragma once

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include <string>

#include "filter_api.h"

namespace rorar::pixbuf {

// The filter's routines, or null with the reason in `error`. The module
// takes them from the library installed with it; the fuzz target from the
// filter linked into it.
const host::FilterApi *Filter(std::string *error);

// The most bytes a picture may have; more is refused as it comes.
constexpr size_t kMaxBytes = size_t{256} << 20;
// The widest and highest image drawn, as for pictool's PNG.
constexpr int kMaxSide = 32767;

// gdk-pixbuf's table of the loader's routines, and its description of the
// format: name, MIME type, extension and the 17-byte signature.
void FillVtable(GdkPixbufModule *module);
void FillInfo(GdkPixbufFormat *info);

} // namespace rorar::pixbuf
