// pictool data: the numbers of each chart read back from its drawing, as
// JSON (docs/chart-data.md) or CSV, with its description in words.
#include <cstdio>
#include <string>

#include "chart_collector.h"
#include "chart_json.h"
#include "chart_words.h"
#include "commands.h"
#include "input.h"
#include "json_writer.h"
#include "output.h"

namespace pictool {

using namespace rorar::host;

namespace {

// Among several files, the line of one that gives no chart: why, in the
// words of `error` (without the hint at --force, as info --json words it).
std::string ErrorLine(const std::string &path, const std::string &error) {
  JsonObject j(TextDecoder::Utf8()); // the path read as UTF-8
  j.str("schema", kChartSchema).text("file", path).str("error", error);
  return j.done() + "\n";
}

// One file's chart as the command prints it; the status of the file.
int DataOf(const LoadedFilter &filter, const Options &o,
           const std::string &path, bool several, std::string *out) {
  ChartCollector chart;
  PictureMaker maker(chart, o.decoder());
  ReadRequest request;
  request.observe = maker.observer();
  const ReadResult read = ReadInput(filter, o, path, std::move(request));
  Outcome r = OutcomeOf(read);
  if (r.status != kOk) {
    Report(path, r);
    if (several) {
      *out = ErrorLine(path, read.message);
    }
    return r.status;
  }
  maker.finish();
  std::string why;
  std::optional<ChartData> c = chart.chart(&why);
  if (!c) {
    r.status = kFailed;
    r.message = "no chart data: " + why;
    Report(path, r);
    if (several) {
      *out = ErrorLine(path, r.message);
    }
    return kFailed;
  }
  Report(path, r); // a picture that ended early is read as far as it goes
  if (o.dataFormat == "csv") {
    *out = ChartCsv(*c);
  } else {
    *out = ChartJson(*c, several ? &path : nullptr, DescribeChart(*c)) + "\n";
  }
  return kOk;
}

} // namespace

int Data(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  int status = kOk;
  const bool several = o.args.size() > 1;
  for (const std::string &path : o.args) {
    std::string out;
    int s = DataOf(*filter, o, path, several, &out);
    status = s > status ? s : status;
    if (!WriteStdout(out)) {
      std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
      return kNoOutput;
    }
  }
  return status;
}

} // namespace pictool
