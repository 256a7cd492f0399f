// module.cpp - the loader module gdk-pixbuf opens: its two entry points and
// the filter it reads with. The filter is loaded with dlopen from the path
// RORAR_PIXBUF_FILTER_RELATIVE to the module's own file (links resolved),
// which is where an install puts librorar_udi.so.1 and where the build tree
// mirrors it; the search path of the dynamic linker is not asked, so no
// other library of that name is taken.

#include <libintl.h>

#include "loader.h"
#include "pic_loader.h"

#ifndef RORAR_PIXBUF_FILTER_RELATIVE
#define RORAR_PIXBUF_FILTER_RELATIVE "../../../librorar_udi.so.1"
#endif
// Where the translations are installed (share/locale), from the module's
// folder.
#ifndef RORAR_PIXBUF_LOCALE_RELATIVE
#define RORAR_PIXBUF_LOCALE_RELATIVE "../../../../share/locale"
#endif

extern "C" {
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule *module);
G_MODULE_EXPORT void fill_info(GdkPixbufFormat *info);
}

void fill_vtable(GdkPixbufModule *module) { rorar::pixbuf::FillVtable(module); }

void fill_info(GdkPixbufFormat *info) { rorar::pixbuf::FillInfo(info); }

namespace rorar::pixbuf {

const host::FilterApi *Filter(std::string *error) {
  return host::FilterBeside(reinterpret_cast<const void *>(&fill_vtable),
                            RORAR_PIXBUF_FILTER_RELATIVE, error);
}

const char *Translated(const char *msgid) {
  static constexpr const char *kDomain = "rorar-udi";
  // The catalogues are bound once, by whichever thread comes first.
  static const bool bound = [] {
    std::string dir =
        host::FolderOf(reinterpret_cast<const void *>(&fill_vtable));
    return !dir.empty() &&
           bindtextdomain(kDomain,
                          (dir + "/" RORAR_PIXBUF_LOCALE_RELATIVE).c_str()) !=
               nullptr &&
           bind_textdomain_codeset(kDomain, "UTF-8") != nullptr;
  }();
  return bound ? dgettext(kDomain, msgid) : msgid;
}

} // namespace rorar::pixbuf
