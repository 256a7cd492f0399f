// module.cpp - the loader module gdk-pixbuf opens: its two entry points and
// the filter it reads with. The filter is loaded with dlopen from the path
// RORAR_PIXBUF_FILTER_RELATIVE to the module's own file (links resolved),
// which is where an install puts librorar_udi.so.1 and where the build tree
// mirrors it; the search path of the dynamic linker is not asked, so no
// other library of that name is taken.
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

#include "loader.h"
#include "pic_loader.h"

#ifndef RORAR_PIXBUF_FILTER_RELATIVE
#define RORAR_PIXBUF_FILTER_RELATIVE "../../../librorar_udi.so.1"
#endif

extern "C" {
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule *module);
G_MODULE_EXPORT void fill_info(GdkPixbufFormat *info);
}

void fill_vtable(GdkPixbufModule *module) { rorar::pixbuf::FillVtable(module); }

void fill_info(GdkPixbufFormat *info) { rorar::pixbuf::FillInfo(info); }

namespace rorar::pixbuf {

namespace {

std::string FilterPath() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void *>(&fill_vtable), &self) == 0 ||
      self.dli_fname == nullptr) {
    return {};
  }
  char real[PATH_MAX];
  std::string module = realpath(self.dli_fname, real) != nullptr
                           ? std::string(real)
                           : std::string(self.dli_fname);
  size_t slash = module.rfind('/');
  std::string dir = slash == std::string::npos ? "." : module.substr(0, slash);
  return dir + "/" RORAR_PIXBUF_FILTER_RELATIVE;
}

struct FilterLoad {
  std::unique_ptr<host::LoadedFilter> filter;
  std::string error;
};

} // namespace

const host::FilterApi *Filter(std::string *error) {
  // Loaded once, by whichever thread comes first, and kept.
  static const FilterLoad loaded = [] {
    FilterLoad l;
    std::string path = FilterPath();
    if (path.empty()) {
      l.error = "the loader cannot find its own file";
    } else {
      l.filter = host::LoadedFilter::open(path, &l.error);
    }
    return l;
  }();
  if (!loaded.filter) {
    *error = loaded.error;
    return nullptr;
  }
  return &loaded.filter->api();
}

} // namespace rorar::pixbuf
