/*
 * Opens a filter library at run time and gives out its table of entry routines. open() stores the
 * handle, fills the table and checks it before a caller sees the object. FilterBeside() builds a
 * path with FolderOf(), passes it to open() and keeps the one result for later callers.
 */
#include "loader.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace rorar::host {

std::unique_ptr<LoadedFilter> LoadedFilter::open(const std::string &path,
                                                 std::string *error) {
  // RTLD_LOCAL: the library's names stay out of the program's namespace, as
  // in a viewer that loads many filters.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *why = dlerror();
    *error = why != nullptr ? why : "cannot load " + path;
    return nullptr;
  }
  // From here on the object owns the handle, so each early return below closes the library through
  // the destructor.
  std::unique_ptr<LoadedFilter> filter(new LoadedFilter);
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
  // A library without PicId still loads; picId() then answers null.
  filter->picId_ = static_cast<const PicIdRecord *>(dlsym(handle, "PicId"));
  return filter;
}

LoadedFilter::~LoadedFilter() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

std::string FolderOf(const void *anchor) {
  Dl_info self{};
  if (dladdr(anchor, &self) == 0 || self.dli_fname == nullptr) {
    return {};
  }
  char real[PATH_MAX];
  // When links cannot be resolved, the name the dynamic linker knows serves as it is; one without
  // a slash gives ".".
  std::string file = realpath(self.dli_fname, real) != nullptr
                         ? std::string(real)
                         : std::string(self.dli_fname);
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash);
}

const FilterApi *FilterBeside(const void *anchor, const char *relative,
                              std::string *error) {
  struct Load {
    std::unique_ptr<LoadedFilter> filter;
    std::string error;
  };
  // A local static is initialised once, with other threads waiting: the anchor and relative path
  // of the first call decide for all later ones, and a failure is kept and reported again, not
  // retried.
  static const Load loaded = [&] {
    Load l;
    std::string dir = FolderOf(anchor);
    if (dir.empty()) {
      l.error = "the module cannot find its own file";
      return l;
    }
    l.filter = LoadedFilter::open(dir + "/" + relative, &l.error);
    return l;
  }();
  if (!loaded.filter) {
    *error = loaded.error;
    return nullptr;
  }
  return &loaded.filter->api();
}

} // namespace rorar::host
