// pictool validate: whether each file is a complete PIC picture, for the
// ingest of an archive. One line (or JSON object) for each file, in the
// order given, whatever the number of threads.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "commands.h"
#include "pic_format.h"
#include "progress.h"
#include "survey.h"
#include "walk.h"
#include "workers.h"

namespace pictool {

using namespace rorar::host;

namespace {

std::string LineOf(const Survey &s) {
  const ReadResult &r = s.read;
  std::string why;
  if (r.status == ReadStatus::Unreadable) {
    why = r.message;
  } else if (!r.signature && r.size < static_cast<int64_t>(sizeof kPicHeader)) {
    why = "only " + std::to_string(r.size) +
          " bytes, fewer than the 17 of the PIC signature";
  } else if (!r.signature) {
    why = "the 17 bytes at offset 0 are not the PIC signature";
  } else if (!r.ok()) {
    why = r.message;
  } else {
    why = DescribeEnding(r.facts.ending);
  }
  return s.path + ": " + VerdictName(r) + ": " + why + "\n";
}

} // namespace

int Validate(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  int status = kOk;
  const FilterFacts facts = FactsOf(*filter);
  const std::vector<std::string> inputs = InputsOf(o);
  const size_t count = inputs.size();
  std::vector<std::string> lines(count);
  std::vector<int> verdicts(count, kOk);
  std::vector<bool> done(count, false);
  size_t told = 0;  // the lines before it have been written
  std::mutex order; // guards done and told
  {
    Progress progress(count);
    OnWorkers(count, o.jobs, [&](size_t i) {
      Survey s = SurveyOf(*filter, o, inputs[i]);
      verdicts[i] = s.verdict();
      lines[i] = o.json ? JsonOf(s, facts) + "\n" : LineOf(s);
      std::lock_guard<std::mutex> hold(order);
      done[i] = true;
      std::string out;
      for (; told < count && done[told]; told++) {
        out += lines[told];
        lines[told].clear();
      }
      progress.finished(s.path, Outcome{}, out);
    });
  }
  for (int v : verdicts) {
    status = v > status ? v : status;
  }
  if (std::ferror(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return status;
}

} // namespace pictool
