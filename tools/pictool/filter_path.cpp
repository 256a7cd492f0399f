#include "filter_path.h"

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "posixfile.h"

#ifndef RORAR_FILTER_SONAME
#define RORAR_FILTER_SONAME "librorar_udi.so.1"
#endif
#ifndef RORAR_FILTER_RELATIVE
#define RORAR_FILTER_RELATIVE "../lib/" RORAR_FILTER_SONAME
#endif

namespace pictool {

namespace {

bool Readable(const std::string &path) {
  return access(path.c_str(), R_OK) == 0;
}

// The folders the dynamic linker searches for this program's own libraries,
// in its order, $ORIGIN resolved. The search is made here rather than left
// to dlopen, which follows the RUNPATH of its caller: under a sanitizer
// that is the sanitizer's runtime, not this program.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  void *self = dlopen(nullptr, RTLD_NOW);
  if (!self) {
    return folders;
  }
  Dl_serinfo size;
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
    std::vector<Dl_serinfo> info(size.dls_size / sizeof(Dl_serinfo) + 1);
    info[0] = size;
    if (dlinfo(self, RTLD_DI_SERINFO, info.data()) == 0) {
      for (unsigned i = 0; i < info[0].dls_cnt; i++) {
        folders.emplace_back(info[0].dls_serpath[i].dls_name);
      }
    }
  }
  dlclose(self);
  return folders;
}

} // namespace

std::string DefaultFilterPath() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    std::string dir = rorar::host::FolderOf(exe);
    for (const char *relative :
         {RORAR_FILTER_RELATIVE, "../lib/" RORAR_FILTER_SONAME}) {
      if (Readable(dir + "/" + relative)) {
        // The program's own folder is a real one (the kernel's name of
        // it), so its ".." is the folder above: "/usr/bin/../lib" is
        // "/usr/lib", the name that messages and info show.
        return std::filesystem::path(dir + "/" + relative)
            .lexically_normal()
            .string();
      }
    }
  }
  for (const std::string &folder : SearchFolders()) {
    if (Readable(folder + "/" RORAR_FILTER_SONAME)) {
      return folder + "/" RORAR_FILTER_SONAME;
    }
  }
  return RORAR_FILTER_SONAME;
}

} // namespace pictool
