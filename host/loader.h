// loader.h - the filter library as a viewer loads it: opened with dlopen by
// path, every entry routine taken from the table that VwGetRtns fills, the
// identity table PicId found by name. Nothing is linked.
#pragma once

#include <memory>
#include <string>

#include "filter_api.h"

namespace rorar::host {

class LoadedFilter {
public:
  // Opens the library at `path`. Null, with the reason in `error`, when the
  // library cannot be loaded or lacks VwGetRtns or a needed entry.
  static std::unique_ptr<LoadedFilter> open(const std::string &path,
                                            std::string *error);
  LoadedFilter(const LoadedFilter &) = delete;
  LoadedFilter &operator=(const LoadedFilter &) = delete;
  ~LoadedFilter();

  const FilterApi &api() const { return api_; }
  // The exported identity table (one record), or null when it is missing.
  const PicIdRecord *picId() const { return picId_; }
  const std::string &path() const { return path_; }

private:
  LoadedFilter() = default;
  void *handle_ = nullptr;
  FilterApi api_;
  const PicIdRecord *picId_ = nullptr;
  std::string path_;
};

// The filter installed with a module that other programs load (the
// gdk-pixbuf loader, the Qt image plugin): the library at `relative` to the
// folder of the shared object that holds `anchor` (one of the module's own
// functions), links resolved, so that no search path is asked. Loaded once,
// by whichever thread comes first, and kept; null with the reason in
// `error` when it cannot be loaded.
const FilterApi *FilterBeside(const void *anchor, const char *relative,
                              std::string *error);

// The folder of the file that holds `anchor`, links resolved; empty when
// it cannot be told.
std::string FolderOf(const void *anchor);

} // namespace rorar::host
