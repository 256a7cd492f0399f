/*
 * Turns the arguments into the list of files to read, putting the sorted .pic files in place of a
 * folder only when its whole walk succeeds.
 */
#include "walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pictool {

namespace fs = std::filesystem;

namespace {

bool IsPicName(const fs::path &p) {
  std::string ext = p.extension().string();
  // tolower is undefined for a negative char, hence the unsigned parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(tolower(c)); });
  return ext == ".pic";
}

} // namespace

bool PicFilesUnder(const std::string &root, std::vector<std::string> *found,
                   std::string *error) {
  std::error_code ec;
  std::vector<fs::path> paths;
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending the
    // walk.
    std::error_code kind;
    if (it->is_regular_file(kind) && IsPicName(it->path())) {
      paths.push_back(it->path());
    }
  }
  // The iterator's order is unspecified. Paths compare by component: a/b.pic comes before a-b.pic.
  std::sort(paths.begin(), paths.end());
  for (const fs::path &p : paths) {
    found->push_back(p.string());
  }
  if (ec) {
    *error = ec.message();
    return false;
  }
  return true;
}

std::vector<std::string> InputsOf(const Options &o) {
  std::vector<std::string> inputs;
  for (const std::string &input : o.args) {
    std::error_code ec;
    std::vector<std::string> found;
    std::string error;
    if (o.recursive && input != "-" && fs::is_directory(input, ec) &&
        PicFilesUnder(input, &found, &error)) {
      inputs.insert(inputs.end(), found.begin(), found.end());
    } else {
      inputs.push_back(input);
    }
  }
  return inputs;
}

} // namespace pictool
