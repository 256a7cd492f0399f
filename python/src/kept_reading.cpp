/*
 * Reads a PIC file once into a KeptReading and draws documents from it afterwards. ReadKept feeds
 * the filter's calls to a PictureMaker and a list of text lines at the same time, then adds the
 * hash and the info line; the drawing functions take the finished reading as const. The filter and
 * the character sets are shared by the whole process and are made on first use.
 */
#include "kept_reading.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <new>
#include <unistd.h>

#include "cairo_render.h"
#include "chart_collector.h"
#include "chart_json.h"
#include "chart_words.h"
#include "filter_facts.h"
#include "heldfile.h"
#include "posixfile.h"
#include "sha256.h"
#include "sizing.h"
#include "svg.h"

#ifndef LOTUSPIC_VERSION
#define LOTUSPIC_VERSION "0"
#endif
// The filter's file, by the name that tells its version, beside the module.
#ifndef LOTUSPIC_FILTER_BESIDE
#define LOTUSPIC_FILTER_BESIDE "librorar_udi.so.1"
#endif

namespace lotuspic {

using namespace rorar::host;

namespace {

// A function of this module, whose file's folder is where the filter lies
// beside it.
void Anchor() {}

// Either `filter` is set and `facts` describes it, or `filter` is null and `facts` has no meaning.
struct Loaded {
  std::unique_ptr<LoadedFilter> filter;
  FilterFacts facts;
  std::string error;
};

const Loaded &TheFilter() {
  // The static is initialised once even when threads arrive together, and the outcome is kept:
  // after a failure, later calls get the same error without another attempt.
  static const Loaded loaded = [] {
    Loaded l;
    std::vector<std::string> tried;
    if (const char *given = std::getenv("LOTUSPIC_FILTER"); given && *given) {
      // A path given in the environment is the sole candidate, so a bad one is reported and does
      // not fall back to another library.
      tried.push_back(given);
    } else {
      std::string here = FolderOf(reinterpret_cast<const void *>(&Anchor));
      if (!here.empty()) {
        tried.push_back(here + "/" LOTUSPIC_FILTER_BESIDE);
      }
#ifdef LOTUSPIC_FILTER_INSTALLED
      tried.push_back(LOTUSPIC_FILTER_INSTALLED);
#endif
    }
    for (const std::string &path : tried) {
      std::string error;
      // A file that is not there is passed over; one that is there and does
      // not load is the answer.
      if (tried.size() > 1 && access(path.c_str(), R_OK) != 0) {
        l.error = path + ": not found";
        continue;
      }
      l.filter = LoadedFilter::open(path, &error);
      if (l.filter) {
        l.facts = FactsOf(*l.filter);
        l.error.clear();
        return l;
      }
      l.error = error;
      break;
    }
    return l;
  }();
  return loaded;
}

// The character sets asked for, each made once and shared by every thread.
const TextDecoder *DecoderFor(const std::string &name, std::string *error) {
  if (name.empty()) {
    return &TextDecoder::Latin1();
  }
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TextDecoder>> decoders;
  // The lock also covers opening, so two threads cannot make the same decoder twice. Entries are
  // not removed, which keeps the returned pointer valid after the lock is released. A name that
  // fails is not stored and is tried again next time.
  std::lock_guard<std::mutex> held(lock);
  auto it = decoders.find(name);
  if (it == decoders.end()) {
    std::unique_ptr<TextDecoder> d = TextDecoder::open(name, error);
    if (!d) {
      return nullptr;
    }
    it = decoders.emplace(name, std::move(d)).first;
  }
  return it->second.get();
}

} // namespace

const LoadedFilter *Filter(std::string *error) {
  const Loaded &l = TheFilter();
  if (!l.filter) {
    *error = "cannot load the filter: " + l.error;
  }
  return l.filter.get();
}

std::shared_ptr<const KeptReading>
ReadKept(const LoadedFilter &f, const std::string *path,
         std::vector<uint8_t> held, bool force, const std::string &encoding,
         std::string *error) {
  const TextDecoder *decoder = DecoderFor(encoding, error);
  if (decoder == nullptr) {
    return nullptr;
  }
  auto k = std::make_shared<KeptReading>();
  std::unique_ptr<InputFile> in;
  if (path != nullptr) {
    in = OpenForReading(*path, &k->result);
  } else {
    in = std::make_unique<HeldFile>(std::move(held));
  }
  // When the file cannot be opened, `in` is null and `result` already holds the reason; the info
  // line is still made from it.
  if (in) {
    PictureMaker maker(*decoder);
    ReadRequest request;
    request.force = force;
    std::string line;
    // The callback captures locals by reference, so it may run only while ReadFile is working in
    // this block.
    request.observe = [&](int routine, int32_t code, const uint8_t *bytes,
                          size_t size) {
      maker.add(routine, code, bytes, size);
      if (TextLineOf(routine, code, bytes, size, *decoder, &line)) {
        k->texts.push_back(line);
      }
    };
    try {
      k->result = ReadFile(f.api(), *in, request);
      if (k->result.ok()) {
        k->picture = maker.take();
      } else {
        // Lines gathered before the failure are dropped and the picture stays empty, so a failed
        // reading offers no partial contents.
        k->texts.clear();
      }
    } catch (const std::bad_alloc &) {
      // The drawing model took more memory than there is: as pictool says.
      k->result.status = ReadStatus::NoMemory;
      k->result.message = "not enough memory to convert it";
      k->picture = Picture();
      k->texts.clear();
    }
    // A file that was read but is no PIC still gets its hash; an unreadable one leaves it empty.
    if (k->result.status != ReadStatus::Unreadable) {
      k->sha256 = Sha256Of(*in);
    }
  }
  // The facts come from TheFilter(), so `f` should be the filter that Filter() returned.
  k->infoJson = InfoLineOf(k->result, path, k->sha256, TheFilter().facts,
                           LOTUSPIC_VERSION);
  return k;
}

std::string SvgOfKept(const KeptReading &k) { return SvgOf(k.picture); }

std::string PngOfKept(const KeptReading &k, int width, double dpi,
                      std::string *error) {
  Sizing sizing;
  sizing.dpi = dpi;
  sizing.width = width;
  const PixelSize px = PixelsOf(k.picture.frame, sizing);
  return PngOf(k.picture, px.width, px.height, error);
}

std::string PdfOfKept(const KeptReading &k, const std::string &created,
                      std::string *error) {
  return PdfOf(k.picture, created, error);
}

bool ChartOfKept(const KeptReading &k, std::string *json, std::string *csv,
                 std::string *why) {
  // The chart is worked out again on each call by replaying the shapes in drawing order, after the
  // collector has been given the frame. On failure `json` and `csv` stay untouched.
  ChartCollector collector;
  collector.begin(k.picture.frame);
  for (const Shape &s : k.picture.shapes) {
    collector.shape(s);
  }
  std::optional<ChartData> c = collector.chart(why);
  if (!c) {
    *why = "no chart data: " + *why;
    return false;
  }
  *json = ChartJson(*c, nullptr, DescribeChart(*c)) + "\n";
  *csv = ChartCsv(*c);
  return true;
}

} // namespace lotuspic
