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
#include "image_budget.h"

namespace rorar::pixbuf {

// The filter's routines, or null with the reason in `error`. The module
// takes them from the library installed with it; the fuzz target from the
// filter linked into it.
const host::FilterApi *Filter(std::string *error);

// The message `msgid` in the user's language where the loader's catalogue
// (the gettext domain "rorar-udi") has it, else itself. The module reads
// the catalogues installed with it; the fuzz target has none.
const char *Translated(const char *msgid);

// The budget of a program that opens images (image_budget.h).
constexpr size_t kMaxBytes = host::kImageMaxBytes;

// gdk-pixbuf's table of the loader's routines, and its description of the
// format: name, MIME type, extension and the 17-byte signature.
void FillVtable(GdkPixbufModule *module);
void FillInfo(GdkPixbufFormat *info);

} // namespace rorar::pixbuf
