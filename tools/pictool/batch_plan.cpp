#include "batch_plan.h"

#include "walk.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace pictool {

namespace fs = std::filesystem;

namespace {

// The input's name without its extension.
std::string Stem(const std::string &path) {
  std::string base = BaseName(path);
  size_t dot = base.find_last_of('.');
  return dot != std::string::npos && dot > 0 ? base.substr(0, dot) : base;
}

// Every .pic file under `root` as jobs whose output is still the folder
// below `root`.
void Walk(const std::string &root, std::vector<Job> *jobs) {
  std::vector<std::string> found;
  std::string error;
  if (!PicFilesUnder(root, &found, &error)) {
    Job failed;
    failed.input = root;
    failed.outcome = {kUnreadable, "cannot read the folder: " + error, {}};
    jobs->push_back(std::move(failed));
  }
  for (const std::string &p : found) {
    Job j;
    j.input = p;
    j.output = fs::path(p).parent_path().lexically_relative(root).string();
    jobs->push_back(std::move(j));
  }
}

bool MakeFolders(const std::string &path, std::string *error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  return true;
}

// The inputs of `o.args`, the folders among them walked under --recursive,
// each with the folder of its output below --out-dir ("." for --out-dir
// itself).
std::vector<Job> Inputs(const Options &o) {
  std::vector<Job> jobs;
  for (const std::string &input : o.args) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      if (o.recursive) {
        Walk(input, &jobs);
      } else {
        jobs.push_back({input,
                        {},
                        {kUnreadable,
                         "cannot read: it is a folder (--recursive converts "
                         "the charts in it)",
                         {}}});
      }
    } else {
      jobs.push_back({input, ".", {}});
    }
  }
  return jobs;
}

} // namespace

bool PlanBatch(const Options &o, Format format, BatchPlan *plan,
               std::string *error) {
  if (!MakeFolders(o.outDir, error)) {
    *error = "cannot make " + o.outDir + ": " + *error;
    return false;
  }
  plan->jobs = Inputs(o);
  std::vector<Job> &jobs = plan->jobs;
  std::map<std::string, size_t> group; // of each output
  // Each folder tried, and why it could not be made (empty: it was).
  std::map<std::string, std::string> folders;
  for (size_t i = 0; i < jobs.size(); i++) {
    Job &j = jobs[i];
    if (!j.output.empty()) {
      std::string folder =
          j.output == "." ? o.outDir : o.outDir + "/" + j.output;
      j.output = folder + "/" + Stem(j.input) + "." + Extension(format);
      if (folders.count(folder) == 0) {
        MakeFolders(folder, &folders[folder]);
      }
      if (!folders[folder].empty()) {
        j.outcome = {
            kNoOutput, "cannot make " + folder + ": " + folders[folder], {}};
        j.output.clear();
      }
    }
    auto taken = j.output.empty() ? group.end() : group.find(j.output);
    if (taken != group.end()) {
      plan->byOutput[taken->second].push_back(i);
      continue;
    }
    if (!j.output.empty()) {
      group[j.output] = plan->byOutput.size();
    }
    plan->byOutput.push_back({i});
  }
  return true;
}

} // namespace pictool
