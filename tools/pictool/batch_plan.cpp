#include "batch_plan.h"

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

bool IsPicName(const fs::path &p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(tolower(c)); });
  return ext == ".pic";
}

// Every .pic file under `root` (links to folders not followed), in the order
// of their names, as jobs whose output is still the folder below `root`.
void Walk(const std::string &root, std::vector<Job> *jobs) {
  std::error_code ec;
  std::vector<fs::path> found;
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind) && IsPicName(it->path())) {
      found.push_back(it->path());
    }
  }
  if (ec) {
    Job failed;
    failed.input = root;
    failed.outcome = {
        kUnreadable, "cannot read the folder: " + ec.message(), {}};
    jobs->push_back(std::move(failed));
  }
  std::sort(found.begin(), found.end());
  for (const fs::path &p : found) {
    Job j;
    j.input = p.string();
    j.output = p.parent_path().lexically_relative(root).string();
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
