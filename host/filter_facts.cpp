/*
 * Collects what a loaded filter tells about itself and writes the full JSON line for one reading.
 * FactsOf gathers from three sources: the library's file name, its identity table and its own
 * information calls. A source that yields nothing leaves its fields at their defaults, and
 * InfoLineOf then writes an empty version or build as null.
 */
#include "filter_facts.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "info_json.h"

namespace rorar::host {

namespace {

std::string BaseNameOf(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names and paths are bytes; they are read as UTF-8, and a byte that is not
// UTF-8 becomes U+FFFD.
const TextDecoder &Utf8() { return TextDecoder::Utf8(); }

std::string StringOrNull(const std::string &s) {
  return s.empty() ? "null" : JsonString(s, Utf8());
}

} // namespace

FilterFacts FactsOf(const LoadedFilter &filter) {
  FilterFacts f;
  f.path = filter.path();
  char resolved[PATH_MAX];
  // Links are resolved first, so a plain librorar_udi.so pointing to librorar_udi.so.1.2.3 still
  // yields "1.2.3".
  if (realpath(filter.path().c_str(), resolved) != nullptr) {
    std::string name = BaseNameOf(resolved);
    const std::string stem = "librorar_udi.so.";
    if (name.rfind(stem, 0) == 0) {
      f.version = name.substr(stem.size());
    }
  }
  if (const PicIdRecord *id = filter.picId()) {
    // The length is bounded because the name may fill its array with no terminating zero.
    f.format = std::string(id->name, strnlen(id->name, sizeof id->name));
    f.fileId = id->id;
    f.kind = id->kind;
  }
  char date[16] = {}, time[16] = {};
  // Date and time are taken together or not at all.
  if (filter.api().getInfo(date, VWINFO_DATE, nullptr) == 1 &&
      filter.api().getInfo(time, VWINFO_TIME, nullptr) == 1) {
    f.built = std::string(date, strnlen(date, sizeof date)) + " " +
              std::string(time, strnlen(time, sizeof time));
  }
  return f;
}

std::string InfoLineOf(const ReadResult &r, const std::string *path,
                       const std::string &sha256, const FilterFacts &filter,
                       const std::string &version) {
  const TextDecoder &utf8 = Utf8();
  JsonObject j(utf8);
  // The reading's members go in first, as the output order follows the calls.
  AddInfoJson(&j, r, path, sha256);
  j.raw("pictool", JsonObject().str("version", version).done());
  j.raw("filter", JsonObject(utf8)
                      .text("path", filter.path)
                      .raw("version", StringOrNull(filter.version))
                      .raw("reportedBuild", StringOrNull(filter.built))
                      .done());
  return j.done();
}

} // namespace rorar::host
