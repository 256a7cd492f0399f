/*
 * Reads a file once through the filter, feeding the chart collector during that same reading when
 * a chart is wanted, then hashes the file that the reading hands back.
 */
#include "survey.h"

#include "chart_collector.h"
#include "chart_words.h"
#include "sha256.h"

namespace pictool {

using namespace rorar::host;

int Survey::verdict() const {
  // Tested first, so that an unreadable file gets its own status and not kFailed.
  if (read.status == ReadStatus::Unreadable) {
    return kUnreadable;
  }
  return read.complete() ? kOk : kFailed;
}

Survey SurveyOf(const LoadedFilter &filter, const Options &o,
                const std::string &path, bool chart) {
  Survey s;
  s.path = path;
  std::unique_ptr<InputFile> file;
  // Declared before maker, which is given it as its sink, so that it outlives maker.
  ChartCollector shapes;
  PictureMaker maker(shapes, o.decoder());
  ReadRequest request;
  if (chart) {
    request.observe = maker.observer();
  }
  s.read = ReadInput(filter, o, path, std::move(request), &file);
  if (chart && s.read.ok()) {
    maker.finish();
    if (std::optional<ChartData> c = shapes.chart(nullptr)) {
      s.chart = DescribeChart(*c);
    }
  }
  s.outcome = OutcomeOf(s.read);
  // info and validate tell how the picture ended in what they write.
  s.outcome.warning.clear();
  if (file && s.read.status != ReadStatus::Unreadable) {
    s.sha256 = Sha256Of(*file);
  }
  return s;
}

} // namespace pictool
