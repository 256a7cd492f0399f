// The JSON form of a survey, written with nlohmann-json. The fields and
// their order are the schema of docs/archives.md: add, never rename.
#include "survey.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef RORAR_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif

namespace pictool {

using namespace rorar::host;

FilterFacts FactsOf(const LoadedFilter &filter) {
  FilterFacts f;
  f.path = filter.path();
  char resolved[PATH_MAX];
  if (realpath(filter.path().c_str(), resolved) != nullptr) {
    std::string name = BaseName(resolved);
    const std::string stem = "librorar_udi.so.";
    if (name.rfind(stem, 0) == 0) {
      f.version = name.substr(stem.size());
    }
  }
  if (const PicIdRecord *id = filter.picId()) {
    f.format = std::string(id->name, strnlen(id->name, sizeof id->name));
    f.fileId = id->id;
    f.kind = id->kind;
  }
  char date[16] = {}, time[16] = {};
  if (filter.api().getInfo(date, VWINFO_DATE, nullptr) == 1 &&
      filter.api().getInfo(time, VWINFO_TIME, nullptr) == 1) {
    f.built = std::string(date, strnlen(date, sizeof date)) + " " +
              std::string(time, strnlen(time, sizeof time));
  }
  return f;
}

std::unique_ptr<LoadedFilter> LoadForSurvey(const Options &o, int *status) {
#ifndef RORAR_HAVE_JSON
  if (o.json) {
    std::fprintf(stderr,
                 "%s: built without JSON output; build with "
                 "nlohmann-json3-dev installed\n",
                 gProgram);
    *status = kUsage;
    return nullptr;
  }
#endif
  std::unique_ptr<LoadedFilter> filter = Load(o);
  *status = filter ? kOk : kFailed;
  return filter;
}

#ifdef RORAR_HAVE_JSON

namespace {

using Json = nlohmann::ordered_json;

// Paths are bytes; the JSON holds them as UTF-8 where they are, and a byte
// that is not UTF-8 becomes U+FFFD.
std::string Dump(const Json &j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json OrNull(const std::string &s) { return s.empty() ? Json() : Json(s); }

} // namespace

std::string JsonOf(const Survey &s, const FilterFacts &filter) {
  Json j;
  j["schema"] = "pictool-info/1";
  j["path"] = s.path;
  j["verdict"] = VerdictName(s);
  const bool read = s.outcome.status != kUnreadable;
  j["size"] = read ? Json(s.size) : Json();
  j["sha256"] = read ? OrNull(s.sha256) : Json();
  j["signature"] = read ? Json(s.signature) : Json();
  j["format"] = s.signature ? Json("Lotus 1-2-3 Chart") : Json();
  j["pronom"] = s.signature ? Json("x-fmt/82") : Json();
  Json counts;
  counts["lines"] = s.lines;
  counts["polygons"] = s.polygons;
  counts["texts"] = s.texts;
  counts["colourChanges"] = s.colourChanges;
  j["counts"] = read ? counts : Json();
  if (read && s.bounds) {
    j["bounds"] = {{"left", s.bounds->left},
                   {"bottom", s.bounds->bottom},
                   {"right", s.bounds->right},
                   {"top", s.bounds->top}};
  } else {
    j["bounds"] = nullptr;
  }
  if (read) {
    Json ending;
    ending["kind"] = EndedName(s.ended);
    ending["offset"] = s.offset;
    ending["opcode"] =
        s.ended == Ended::EndOpcode || s.ended == Ended::UnknownOpcode
            ? Json(s.opcode)
            : Json();
    j["ending"] = ending;
  } else {
    j["ending"] = nullptr;
  }
  j["error"] = s.outcome.status != kOk ? Json(s.outcome.message) : Json();
  j["pictool"] = {{"version", RORAR_VERSION}};
  j["filter"] = {{"path", filter.path},
                 {"version", OrNull(filter.version)},
                 {"reportedBuild", OrNull(filter.built)}};
  return Dump(j);
}

#else

std::string JsonOf(const Survey &, const FilterFacts &) { return {}; }

#endif

} // namespace pictool
