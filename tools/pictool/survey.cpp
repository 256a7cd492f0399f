#include "survey.h"

#include "sha256.h"

namespace pictool {

using namespace rorar::host;

int Survey::verdict() const {
  if (read.status == ReadStatus::Unreadable) {
    return kUnreadable;
  }
  return read.complete() ? kOk : kFailed;
}

Survey SurveyOf(const LoadedFilter &filter, const Options &o,
                const std::string &path) {
  Survey s;
  s.path = path;
  std::unique_ptr<InputFile> file;
  s.read = ReadInput(filter, o, path, {}, &file);
  s.outcome = OutcomeOf(s.read);
  // info and validate tell how the picture ended in what they write.
  s.outcome.warning.clear();
  if (file && s.read.status != ReadStatus::Unreadable) {
    s.sha256 = Sha256Of(*file);
  }
  return s;
}

} // namespace pictool
