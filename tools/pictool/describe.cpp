#include "commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input.h"
#include "output.h"
#include "picture.h"
#include "trace_json.h"

namespace pictool {

using namespace rorar::host;

namespace {

// Loads the filter and reads the one input file of trace and info; the
// exit status when that fails, else kOk.
int ReadSingle(const Options &o, std::unique_ptr<LoadedFilter> *filter,
               Input *in) {
  *filter = Load(o);
  if (!*filter) {
    return kFailed;
  }
  std::string error;
  int status = ReadInput(**filter, o, o.args[0], nullptr, in, &error);
  if (status != kOk) {
    Report(o.args[0], {status, error, {}});
  }
  return status;
}

} // namespace

int Trace(const Options &o) {
  std::unique_ptr<LoadedFilter> filter;
  Input in;
  if (int status = ReadSingle(o, &filter, &in); status != kOk) {
    return status;
  }
  std::string out;
  for (const Call &c : in.reading.calls) {
    out += JsonOf(c, o.raw, o.decoder());
    out += '\n';
  }
  if (!WriteStdout(out)) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return kOk;
}

int Info(const Options &o) {
  std::unique_ptr<LoadedFilter> filter;
  Input in;
  if (int status = ReadSingle(o, &filter, &in); status != kOk) {
    return status;
  }
  const FilterApi &api = filter->api();
  std::string text = "file: " + o.args[0] + "\n";
  if (const PicIdRecord *id = filter->picId()) {
    text +=
        "format: " + std::string(id->name, strnlen(id->name, sizeof id->name)) +
        " (file identifier " + std::to_string(id->id) + ", kind " +
        std::to_string(id->kind) + ")\n";
  }
  uint16_t count = 0;
  if (api.getInfo(&count, VWINFO_NUMFILEIDS, nullptr) == 1 && count > 0 &&
      count <= 64) {
    std::vector<uint16_t> ids(count);
    if (api.getInfo(ids.data(), VWINFO_FILEIDS, nullptr) == 1) {
      text += "filter file identifiers:";
      for (uint16_t v : ids) {
        text += " " + std::to_string(v);
      }
      text += "\n";
    }
  }
  char date[16] = {}, time[16] = {};
  if (api.getInfo(date, VWINFO_DATE, nullptr) == 1 &&
      api.getInfo(time, VWINFO_TIME, nullptr) == 1) {
    text += "filter built: " + std::string(date) + " " + time + "\n";
  }
  text +=
      "filter opened it as: " +
      std::string(in.reading.info.name,
                  strnlen(in.reading.info.name, sizeof in.reading.info.name)) +
      "\n";
  Picture picture = PictureOf(in.reading.calls);
  text += "size: " + std::to_string(in.file->size()) + " bytes\n";
  text += "lines: " + std::to_string(picture.lines) + "\n";
  text += "polygons: " + std::to_string(picture.polygons) + "\n";
  text += "texts: " + std::to_string(picture.texts) + "\n";
  text += "ended: " + DescribeEnding(in.ending) + "\n";
  if (!WriteStdout(text)) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return kOk;
}

} // namespace pictool
