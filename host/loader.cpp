/*
 * Loads a filter library and resolves its routines, giving up at the first step that fails. The
 * object owns the library handle, so keep it alive for as long as its routines or identity record
 * are in use.
 */
#include "loader.h"

#include <dlfcn.h>

namespace rorar::host {

std::unique_ptr<LoadedFilter> LoadedFilter::open(const std::string &path,
                                                 std::string *error) {
  // RTLD_LOCAL: the library's names stay out of the program's namespace, as
  // in a viewer that loads many filters.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read once into a variable: dlerror clears its message, so a second call would return null.
    const char *why = dlerror();
    *error = why != nullptr ? why : "cannot load " + path;
    return nullptr;
  }
  std::unique_ptr<LoadedFilter> filter(new LoadedFilter);
  // Stored before the remaining checks, so that each later failure return closes the library
  // through the destructor.
  filter->handle_ = handle;
  filter->path_ = path;
  void *getRtns = dlsym(handle, "VwGetRtns");
  if (getRtns == nullptr) {
    *error = path + ": no VwGetRtns";
    return nullptr;
  }
  filter->api_ = FilterApi::fromGetRtns(reinterpret_cast<VwGetRtnsFn>(getRtns));
  const FilterApi &a = filter->api_;
  if (a.streamOpen == nullptr || a.streamSection == nullptr ||
      a.streamRead == nullptr || a.streamTell == nullptr ||
      a.streamSeek == nullptr || a.getInfo == nullptr || a.getData == nullptr ||
      a.setData == nullptr || a.localUp == nullptr || a.localDown == nullptr ||
      a.allocProc == nullptr || a.freeProc == nullptr || a.setUser == nullptr ||
      a.setSoRtn == nullptr || a.streamClose == nullptr) {
    *error = path + ": VwGetRtns left an entry routine empty";
    return nullptr;
  }
  // May be null without failing the load, so callers of picId() must test it.
  filter->picId_ = static_cast<const PicIdRecord *>(dlsym(handle, "PicId"));
  return filter;
}

LoadedFilter::~LoadedFilter() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

} // namespace rorar::host
