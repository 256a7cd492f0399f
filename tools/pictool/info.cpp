// pictool info: what the filter and a reading of each file tell of it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "output.h"
#include "pic_format.h"
#include "survey.h"
#include "walk.h"

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif

namespace pictool {

using namespace rorar::host;

namespace {

// What pictool and the filter say of themselves.
std::string FilterText(const FilterFacts &f) {
  std::string text = std::string("pictool version: ") + RORAR_VERSION + "\n";
  text += "filter: " + f.path + "\n";
  if (!f.version.empty()) {
    text += "filter version: " + f.version + "\n";
  }
  if (!f.built.empty()) {
    text +=
        "filter build date and time, as the filter reports them: " + f.built +
        "\n";
  }
  return text;
}

// The facts of the JSON form (docs/archives.md), a line each, with the
// filter's file identifier and kind; what is not known is left out.
std::string TextOf(const Survey &s, const FilterFacts &f) {
  std::string text = "file: " + s.path + "\n";
  text += std::string("verdict: ") + VerdictName(s.read) + "\n";
  const ReadResult &r = s.read;
  const PictureFacts &p = r.facts;
  const bool read = r.status != ReadStatus::Unreadable;
  if (read) {
    text += "size: " + std::to_string(r.size) + " bytes\n";
    if (!s.sha256.empty()) {
      text += "sha256: " + s.sha256 + "\n";
    }
    text += std::string("signature: ") + (r.signature ? "yes" : "no") + "\n";
  }
  if (r.signature) {
    // The name that info --json gives; the filter's identity table calls
    // the format "Lotus PIC".
    text += std::string("format: ") + kPicFormatName + " (PRONOM " + kPicPronom;
    if (!f.format.empty()) {
      text += "; the filter's file identifier " + std::to_string(f.fileId) +
              ", kind " + std::to_string(f.kind);
    }
    text += ")\n";
  }
  if (read) {
    text += "lines: " + std::to_string(p.lines) + "\n";
    text += "polygons: " + std::to_string(p.polygons) + "\n";
    text += "texts: " + std::to_string(p.texts) + "\n";
    text += "colour changes: " + std::to_string(p.colourChanges) + "\n";
    if (p.bounds) {
      text += "bounds: left " + std::to_string(p.bounds->left) + ", bottom " +
              std::to_string(p.bounds->bottom) + ", right " +
              std::to_string(p.bounds->right) + ", top " +
              std::to_string(p.bounds->top) + "\n";
    }
    // A file refused for its header was not read: it did not end.
    if (r.status != ReadStatus::NotPic) {
      text += "ended: " + DescribeEnding(p.ending) + "\n";
    }
    if (!s.chart.empty()) {
      text += "chart: " + s.chart + "\n";
    }
  }
  if (!r.ok()) {
    text += "error: " + r.message + "\n";
  }
  return text + FilterText(f);
}

} // namespace

int Info(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  int status = kOk;
  FilterFacts facts = FactsOf(*filter);
  bool described = false; // a blank line goes between two descriptions
  for (const std::string &path : InputsOf(o)) {
    Survey s = SurveyOf(*filter, o, path, !o.json);
    std::string out;
    if (o.json) {
      out = JsonOf(s, facts) + "\n";
    } else {
      out = (described ? "\n" : "") + TextOf(s, facts);
      described = true;
    }
    Report(s.path, s.outcome);
    status = s.outcome.status > status ? s.outcome.status : status;
    if (!WriteStdout(out)) {
      std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
      return kNoOutput;
    }
  }
  return status;
}

} // namespace pictool
