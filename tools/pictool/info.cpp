// pictool info: what the filter and a reading of each file tell of it.
#include <cstdio>
#include <string>

#include "commands.h"
#include "output.h"
#include "pic_format.h"
#include "survey.h"

namespace pictool {

using namespace rorar::host;

namespace {

std::string TextOf(const Survey &s, const FilterFacts &f) {
  std::string text = "file: " + s.path + "\n";
  // The name that info --json gives; the filter's identity table calls
  // the format "Lotus PIC".
  text += std::string("format: ") + kPicFormatName + " (PRONOM " + kPicPronom;
  if (!f.format.empty()) {
    text += "; the filter's file identifier " + std::to_string(f.fileId) +
            ", kind " + std::to_string(f.kind);
  }
  text += ")\n";
  if (!f.built.empty()) {
    text +=
        "filter build date and time, as the filter reports them: " + f.built +
        "\n";
  }
  text += "size: " + std::to_string(s.size) + " bytes\n";
  if (!s.sha256.empty()) {
    text += "sha256: " + s.sha256 + "\n";
  }
  text += "lines: " + std::to_string(s.lines) + "\n";
  text += "polygons: " + std::to_string(s.polygons) + "\n";
  text += "texts: " + std::to_string(s.texts) + "\n";
  text += "colour changes: " + std::to_string(s.colourChanges) + "\n";
  if (s.bounds) {
    text += "bounds: left " + std::to_string(s.bounds->left) + ", bottom " +
            std::to_string(s.bounds->bottom) + ", right " +
            std::to_string(s.bounds->right) + ", top " +
            std::to_string(s.bounds->top) + "\n";
  }
  text += "ended: " + DescribeEnded(s) + "\n";
  return text;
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
  for (const std::string &path : o.args) {
    Survey s = SurveyOf(*filter, o, path);
    std::string out;
    if (o.json) {
      out = JsonOf(s, facts) + "\n";
    } else if (s.outcome.status == kOk) {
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
