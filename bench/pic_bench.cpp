// pic_bench.cpp - how fast the filter decodes, against the least that the
// host interface makes any decoder do; checkpoint costs; memory per open
// file and allocations while reading; pictool's parallel conversion;
// pictool thumbnail against convert to PNG.
//
// Run with no arguments for the full set (pictures of 32 MiB), or see
// BENCHMARKS.md. RORAR_BENCH_PICTURE_KIB and RORAR_BENCH_PICTOOL_FILES make
// the pictures and the pictool file set smaller.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "alloc_count.h"
#include "lean_file.h"
#include "random_picture.h"
#include "rorar_udi.h"

extern char **environ;

namespace rorar::bench {
namespace {

using test::Mix;
using test::MixName;
using test::RandomPicture;

constexpr Mix kPictures[] = {Mix::Lines, Mix::Polygons, Mix::Texts, Mix::Chart};

size_t EnvNumber(const char *name, size_t fallback) {
  const char *value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return fallback;
  }
  return static_cast<size_t>(std::strtoull(value, nullptr, 10));
}

size_t PictureBytes() {
  return EnvNumber("RORAR_BENCH_PICTURE_KIB", 32 * 1024) * 1024;
}

const std::vector<uint8_t> &PictureData(Mix picture) {
  static std::map<Mix, std::vector<uint8_t>> cache;
  auto found = cache.find(picture);
  if (found == cache.end()) {
    found =
        cache.emplace(picture, RandomPicture(picture, PictureBytes())).first;
  }
  return found->second;
}

// ---------------------------------------------------------------------------
// Output routines: the no-op ones that the timed runs use, and counting ones
// that learn, once, what the decoder sends for a picture.

int32_t NoBreak(int32_t, int32_t, VwUser, VwUser) { return 0; }
void NoSectionType(int32_t, VwUser, VwUser) {}
void NoHeader(const VectorHeader *, VwUser, VwUser) {}
void NoRecord(int32_t, int32_t, const void *, VwUser, VwUser) {}

// A call with a record, as the baseline replays it.
struct RecordCall {
  int32_t code;
  int32_t size;
};

struct Calls {
  uint64_t attributes = 0, objects = 0, breaks = 0;
  uint64_t sectionTypes = 0, headers = 0;
  uint64_t drawn = 0; // break code 10: one for every drawing object
  std::vector<RecordCall> attributeTable, objectTable;
  // Which routine each call went to, in order: two bits a call.
  std::vector<uint8_t> order;
  uint64_t ordered = 0;
  void note(uint8_t kind) {
    if (ordered % 4 == 0) {
      order.push_back(0);
    }
    order.back() |= static_cast<uint8_t>(kind << (ordered % 4 * 2));
    ordered++;
  }
};

// The routines of the recorded order.
enum : uint8_t { kAttribute = 0, kObject = 1, kBreak = 2 };

constexpr size_t kTableSize = 256; // a power of two

Calls *CallsOf(VwUser user) { return reinterpret_cast<Calls *>(user); }

int32_t CountBreak(int32_t code, int32_t, VwUser user, VwUser) {
  CallsOf(user)->breaks++;
  CallsOf(user)->drawn += code == SO_BREAK_OBJECT;
  CallsOf(user)->note(kBreak);
  return 0;
}
void CountSectionType(int32_t, VwUser user, VwUser) {
  CallsOf(user)->sectionTypes++;
}
void CountHeader(const VectorHeader *, VwUser user, VwUser) {
  CallsOf(user)->headers++;
}
void CountAttribute(int32_t code, int32_t size, const void *, VwUser user,
                    VwUser) {
  Calls *c = CallsOf(user);
  c->attributes++;
  c->note(kAttribute);
  if (c->attributeTable.size() < kTableSize) {
    c->attributeTable.push_back({code, size});
  }
}
void CountObject(int32_t code, int32_t size, const void *, VwUser user,
                 VwUser) {
  Calls *c = CallsOf(user);
  c->objects++;
  c->note(kObject);
  if (c->objectTable.size() < kTableSize) {
    c->objectTable.push_back({code, size});
  }
}

struct Routines {
  BreakRtn brk;
  SectionTypeRtn sectionType;
  HeaderRtn header;
  AttributeRtn attribute;
  ObjectRtn object;
};

constexpr Routines kNoOps = {&NoBreak, &NoSectionType, &NoHeader, &NoRecord,
                             &NoRecord};
constexpr Routines kCounting = {&CountBreak, &CountSectionType, &CountHeader,
                                &CountAttribute, &CountObject};

// One instance bound to a memory file, as a viewer keeps it.
class Reader {
public:
  Reader(const std::vector<uint8_t> &bytes, const Routines &r, VwUser user = 0)
      : file_(bytes) {
    proc_ = VwAllocProc();
    VwLocalUp(file_.file(), &handle_, proc_);
    VwSetSoRtn(SO_BREAK, reinterpret_cast<SoRtn>(r.brk), proc_);
    VwSetSoRtn(SO_SECTIONTYPE, reinterpret_cast<SoRtn>(r.sectionType), proc_);
    VwSetSoRtn(SO_VECTORHEADER, reinterpret_cast<SoRtn>(r.header), proc_);
    VwSetSoRtn(SO_VECTORATTR, reinterpret_cast<SoRtn>(r.attribute), proc_);
    VwSetSoRtn(SO_VECTOROBJECT, reinterpret_cast<SoRtn>(r.object), proc_);
    VwSetUser(user, 0, proc_);
  }
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;
  ~Reader() {
    BlockFile *back = nullptr;
    VwLocalDown(handle_, &back, proc_);
    VwFreeProc(proc_);
  }

  void open() {
    file_.rewind();
    FilterInfo info{};
    if (VwStreamOpen(handle_, VW_FILEID_LOTUS_PIC, nullptr, &info, proc_) !=
        VW_OK) {
      std::fprintf(stderr, "VwStreamOpen failed\n");
      std::abort();
    }
    VwStreamSection(handle_, proc_);
  }
  void read() { VwStreamRead(handle_, proc_); }
  void close() { VwStreamClose(handle_, proc_); }

  LeanFile &file() { return file_; }
  VwProc *proc() { return proc_; }
  CharFile *handle() { return handle_; }

private:
  LeanFile file_;
  VwProc *proc_ = nullptr;
  CharFile *handle_ = nullptr;
};

struct Transcript {
  Calls calls;
  uint64_t reads = 0, seeks = 0;
};

// What the decoder sends for a picture, and how it reads it.
const Transcript &Learn(Mix picture) {
  static std::map<Mix, Transcript> cache;
  auto found = cache.find(picture);
  if (found == cache.end()) {
    Transcript learned;
    Reader reader(PictureData(picture), kCounting,
                  reinterpret_cast<VwUser>(&learned.calls));
    reader.open();
    reader.read();
    reader.close();
    // The baseline picks its records with a mask, not a division: the
    // tables are made whole by repeating the calls that were seen.
    for (std::vector<RecordCall> *table :
         {&learned.calls.attributeTable, &learned.calls.objectTable}) {
      if (table->empty()) {
        table->push_back({0, 0});
      }
      for (size_t i = 0; table->size() < kTableSize; i++) {
        table->push_back((*table)[i]);
      }
    }
    learned.reads = reader.file().reads;
    learned.seeks = reader.file().seeks;
    found = cache.emplace(picture, std::move(learned)).first;
  }
  return found->second;
}

// ---------------------------------------------------------------------------
// Decoding.

void BM_Decode(benchmark::State &state, Mix picture) {
  const std::vector<uint8_t> &bytes = PictureData(picture);
  const Transcript &learned = Learn(picture);
  Reader reader(bytes, kNoOps);
  uint64_t mostAllocs = 0;
  for (auto _ : state) {
    reader.open();
    AllocCounts before = CurrentAllocs();
    reader.read();
    AllocCounts after = CurrentAllocs();
    reader.close();
    mostAllocs = std::max<uint64_t>(mostAllocs, after.calls - before.calls);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * learned.calls.drawn));
  state.counters["allocs_reading"] = static_cast<double>(mostAllocs);
  if (mostAllocs != 0) {
    state.SkipWithError("the decoder allocated while reading");
  }
}

// A value that the compiler must take as unknown: a pointer through it is
// called as the pointer, not as the routine it happens to hold.
template <typename T> T Opaque(T value) {
  asm volatile("" : "+r"(value));
  return value;
}

// The least that the interface asks of any decoder for the same file: the
// same seeks and block reads through the same file object, one pass over
// the bytes, and as many calls of each output routine, through pointers the
// compiler cannot see through, with records from a table. No decoding.
//
// Grouped, the calls of each block go to one routine after another, every
// branch predicted. In order, they follow the order that the decoder made
// them in, from the recorded order: the host interface wants them in the
// file's order, and which routine comes next depends on the data. A decoder
// pays for that as well; the grouped calls do not.
enum class CallOrder { Grouped, InOrder };

void BM_LeastWork(benchmark::State &state, Mix picture, CallOrder order) {
  const std::vector<uint8_t> &bytes = PictureData(picture);
  const Transcript &learned = Learn(picture);
  const Calls &calls = learned.calls;
  LeanFile file(bytes);
  std::vector<uint8_t> buffer(4106);
  std::array<uint8_t, 520> record{};
  const uint64_t blocks = std::max<uint64_t>(learned.reads, 1);
  const uint8_t *kinds = calls.order.data();

  for (auto _ : state) {
    Routines r = {Opaque(kNoOps.brk), Opaque(kNoOps.sectionType),
                  Opaque(kNoOps.header), Opaque(kNoOps.attribute),
                  Opaque(kNoOps.object)};
    BlockFile *f = Opaque(file.file());
    file.rewind();
    r.sectionType(SO_SECTION_VECTOR, 0, 0);
    r.header(reinterpret_cast<const VectorHeader *>(record.data()), 0, 0);
    uint64_t attributes = 0, objects = 0, breaks = 0, call = 0;
    auto attribute = [&] {
      const RecordCall &c = calls.attributeTable[attributes++ % kTableSize];
      r.attribute(c.code, c.size, record.data(), 0, 0);
    };
    auto object = [&] {
      const RecordCall &c = calls.objectTable[objects++ % kTableSize];
      r.object(c.code, c.size, record.data(), 0, 0);
    };
    auto pause = [&] {
      breaks++;
      if (r.brk(SO_BREAK_OBJECT, 0, 0, 0) != 0) {
        state.SkipWithError("break routine answered");
      }
    };
    uint32_t sum = 0;
    int32_t start = 0;
    for (uint64_t block = 1; block <= blocks; block++) {
      uint32_t got = 0;
      f->SeekRtn(f, VwSeekSet, start);
      f->ReadRtn(f, buffer.data(), 4096, &got);
      for (uint32_t i = 0; i < got; i++) {
        sum += buffer[i];
      }
      // Each block's share of the calls is worked out once: the routines are
      // opaque, so a bound left in a loop's test is divided again per call.
      if (order == CallOrder::Grouped) {
        const uint64_t attributeEnd = calls.attributes * block / blocks,
                       objectEnd = calls.objects * block / blocks,
                       breakEnd = calls.breaks * block / blocks;
        while (attributes < attributeEnd) {
          attribute();
        }
        while (objects < objectEnd) {
          object();
        }
        while (breaks < breakEnd) {
          pause();
        }
      } else {
        const uint64_t callEnd = calls.ordered * block / blocks;
        for (; call < callEnd; call++) {
          uint8_t kind = (kinds[call / 4] >> (call % 4 * 2)) & 3;
          if (kind == kObject) {
            object();
          } else if (kind == kBreak) {
            pause();
          } else {
            attribute();
          }
        }
      }
      start += 4096;
    }
    benchmark::DoNotOptimize(sum);
  }
  if (file.reads != learned.reads * static_cast<uint64_t>(state.iterations()) ||
      file.seeks < learned.reads * static_cast<uint64_t>(state.iterations())) {
    state.SkipWithError("baseline reads differ from the decoder's");
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * calls.drawn));
}

// ---------------------------------------------------------------------------
// Checkpoint and restore: VwStreamTell + VwGetData, then VwSetData +
// VwStreamSeek, to a position in the buffered block or in another block.

void BM_Checkpoint(benchmark::State &state, bool otherBlock) {
  static const std::vector<uint8_t> bytes =
      RandomPicture(Mix::Lines, 64 * 1024);
  Reader reader(bytes, kNoOps);
  reader.open();
  std::array<uint8_t, sizeof(PicSave)> areas[2], taken;
  VwStreamTell(reader.handle(), reader.proc());
  VwGetData(areas[0].data(), reader.proc());
  areas[1] = areas[0];
  PicSave save;
  std::memcpy(&save, areas[1].data(), sizeof save);
  save.position += otherBlock ? 4096 : 1000;
  std::memcpy(areas[1].data(), &save, sizeof save);
  VwSetData(areas[1].data(), reader.proc());
  VwStreamSeek(reader.handle(), reader.proc());

  uint64_t reads = reader.file().reads;
  size_t next = 0;
  for (auto _ : state) {
    VwStreamTell(reader.handle(), reader.proc());
    VwGetData(taken.data(), reader.proc());
    benchmark::DoNotOptimize(taken);
    VwSetData(areas[next].data(), reader.proc());
    VwStreamSeek(reader.handle(), reader.proc());
    next ^= 1;
  }
  uint64_t expected = otherBlock ? state.iterations() : 0;
  state.counters["reads_per_restore"] =
      static_cast<double>(reader.file().reads - reads) /
      static_cast<double>(state.iterations());
  if (reader.file().reads - reads != expected) {
    state.SkipWithError(otherBlock ? "a restore to another block read other "
                                     "than one block"
                                   : "a restore inside the block read");
  }
  reader.close();
}

// ---------------------------------------------------------------------------
// Memory: what one open file takes (instance, handle, read buffer).

void BM_OpenFile(benchmark::State &state) {
  static const std::vector<uint8_t> bytes = RandomPicture(Mix::Chart, 8192);
  LeanFile file(bytes);
  AllocCounts per{};
  uint64_t instance = 0, handleBytes = 0, buffer = 0;
  for (auto _ : state) {
    file.rewind();
    AllocCounts before = CurrentAllocs();
    VwProc *proc = VwAllocProc();
    AllocCounts afterProc = CurrentAllocs();
    CharFile *handle = nullptr;
    VwLocalUp(file.file(), &handle, proc);
    AllocCounts afterHandle = CurrentAllocs();
    FilterInfo info{};
    VwStreamOpen(handle, VW_FILEID_LOTUS_PIC, nullptr, &info, proc);
    AllocCounts after = CurrentAllocs();
    VwStreamClose(handle, proc);
    BlockFile *back = nullptr;
    VwLocalDown(handle, &back, proc);
    VwFreeProc(proc);
    per = {after.calls - before.calls, after.bytes - before.bytes};
    instance = afterProc.bytes - before.bytes;
    handleBytes = afterHandle.bytes - afterProc.bytes;
    buffer = after.bytes - afterHandle.bytes;
  }
  state.counters["instance"] = static_cast<double>(instance);
  state.counters["handle"] = static_cast<double>(handleBytes);
  state.counters["buffer"] = static_cast<double>(buffer);
  state.counters["allocs"] = static_cast<double>(per.calls);
  state.counters["bytes"] = static_cast<double>(per.bytes);
  if (per.calls != 3) { // instance, character handle, read buffer
    state.SkipWithError("an open file took other than three allocations");
  }
}

// ---------------------------------------------------------------------------
// pictool convert -j N over many small files.

#ifdef RORAR_PICTOOL
struct PictoolFiles {
  std::filesystem::path dir;
  std::vector<std::string> files;
  PictoolFiles() {
    char name[] = "/tmp/rorar-bench-XXXXXX";
    dir = mkdtemp(name);
    size_t count = EnvNumber("RORAR_BENCH_PICTOOL_FILES", 2000);
    for (size_t i = 0; i < count; i++) {
      std::vector<uint8_t> bytes = RandomPicture(Mix::Chart, 4096, i + 1);
      std::string path = (dir / ("p" + std::to_string(i) + ".pic")).string();
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      files.push_back(path);
    }
  }
  ~PictoolFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// With `quiet` its warnings too.
int RunPictool(const std::vector<std::string> &args, bool quiet = false) {
  std::vector<char *> argv;
  for (const std::string &a : args) {
    argv.push_back(const_cast<char *>(a.c_str()));
  }
  argv.push_back(nullptr);
  // Its report of what it converted would break into the table.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                     O_WRONLY, 0);
  }
  pid_t pid = 0;
  int spawned =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Pictool(benchmark::State &state) {
  static PictoolFiles input;
  std::filesystem::path out = input.dir / "out";
  std::vector<std::string> args = {
      RORAR_PICTOOL, "convert", "--out-dir",
      out.string(),  "-j",      std::to_string(state.range(0))};
  args.insert(args.end(), input.files.begin(), input.files.end());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    state.ResumeTiming();
    if (RunPictool(args) != 0) {
      state.SkipWithError("pictool convert failed");
      break;
    }
  }
  state.SetItemsProcessed(
      static_cast<int64_t>(state.iterations() * input.files.size()));
}

// ---------------------------------------------------------------------------
// pictool thumbnail against pictool convert to PNG, one file a run, as a file
// manager starts it: a sample chart, and a large picture that the
// thumbnail's budget cuts short while the conversion draws all of it; and
// the thumbnail alone of a large picture of every other mix (lines,
// polygons, texts, every opcode), which must each come within 0.25 s.

// A picture of `mix` of the benchmarks' picture size, at most 8 MiB (the
// conversion draws all of it), in a folder of its own.
struct LargePicture {
  std::filesystem::path dir, path;
  explicit LargePicture(Mix mix) {
    char name[] = "/tmp/rorar-bench-XXXXXX";
    dir = mkdtemp(name);
    path = dir / "large.pic";
    std::vector<uint8_t> bytes =
        RandomPicture(mix, std::min(PictureBytes(), size_t{8} << 20), 7);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ~LargePicture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// The mixes of the large pictures of the thumbnail alone; the chart mix is
// "large".
constexpr Mix kThumbnailMixes[] = {Mix::Lines, Mix::Polygons, Mix::Texts,
                                   Mix::Every};

std::string ThumbnailInput(const std::string &name) {
  if (name == "large") {
    static LargePicture large(Mix::Chart);
    return large.path.string();
  }
  for (Mix m : kThumbnailMixes) {
    if (name == std::string("large-") + MixName(m)) {
      static std::map<std::string, LargePicture> pictures;
      return pictures.try_emplace(name, m).first->second.path.string();
    }
  }
  return std::string(RORAR_SAMPLES) + "/" + name + ".pic";
}

void BM_OnePicture(benchmark::State &state, bool thumbnail,
                   const std::string &name) {
  std::string in = ThumbnailInput(name);
  std::string out = (std::filesystem::temp_directory_path() /
                     ("rorar-bench-" + std::to_string(getpid()) + ".png"))
                        .string();
  std::vector<std::string> args = {
      RORAR_PICTOOL, thumbnail ? "thumbnail" : "convert", in, out};
  for (auto _ : state) {
    if (RunPictool(args, true) != 0) {
      state.SkipWithError("pictool failed");
      break;
    }
  }
  std::filesystem::remove(out);
}

// ---------------------------------------------------------------------------
// The machine's own ceiling for running things side by side: N threads that
// share nothing, each busy with the same integer work for a fixed count,
// against one. Where cores share their execution units or slow down when
// all are busy, no parallel program gets N times faster.

void BM_Machine(benchmark::State &state) {
  const int threads = static_cast<int>(state.range(0));
  auto busy = [] {
    uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    for (uint64_t i = 0; i < 150000000; i++) {
      a += i;
      b ^= a;
      c += b >> 1;
      d ^= c;
      e += d;
      f ^= e >> 3;
      benchmark::DoNotOptimize(f);
    }
    benchmark::DoNotOptimize(a + b + c + d + e + f);
  };
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
      workers.emplace_back(busy);
    }
    for (std::thread &w : workers) {
      w.join();
    }
  }
}

#endif

// ---------------------------------------------------------------------------
// The summary: ratios computed from the runs of this process.

class Summary : public benchmark::ConsoleReporter {
public:
  Summary()
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.error_occurred) {
        failures_.push_back(run.benchmark_name() + ": " + run.error_message);
        continue;
      }
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
        continue;
      }
      std::string name = run.run_name.str();
      double seconds =
          run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [it, fresh] = best_.emplace(name, seconds);
      if (!fresh) {
        it->second = std::min(it->second, seconds);
      }
      for (const auto &[key, counter] : run.counters) {
        counters_[name + ":" + key] = counter.value;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    GetOutputStream() << std::flush; // the table first, then the summary
    std::printf("\nSummary (best time of each benchmark)\n");
    // The last column is the in-order least work's own ratio to the grouped
    // baseline: what making the calls in the file's order costs with no
    // decoding at all.
    std::printf("%-10s %13s %13s %12s %6s %7s  %-10s %13s %6s %9s\n", "picture",
                "decoder", "baseline", "objects", "ratio", "allocs",
                "target 0.8", "in order", "ratio", "its ratio");
    for (Mix p : kPictures) {
      std::string n = MixName(p);
      double decode = Best("Decode/" + n), base = Best("Baseline/" + n);
      if (decode <= 0 || base <= 0) {
        continue;
      }
      double mib = static_cast<double>(PictureData(p).size()) / (1 << 20);
      double objects = static_cast<double>(Learn(p).calls.drawn);
      double ratio = base / decode;
      double replay = Best("Baseline/" + n + "/in_order");
      std::printf("%-10s %7.0f MiB/s %7.0f MiB/s %7.1f M/s %6.2f %7.0f  %-10s",
                  n.c_str(), mib / decode, mib / base, objects / decode / 1e6,
                  ratio, Counter("Decode/" + n + ":allocs_reading"),
                  ratio >= 0.8 ? "met" : "not met");
      if (replay > 0) {
        std::printf(" %7.0f MiB/s %6.2f %9.2f", mib / replay, replay / decode,
                    base / replay);
      }
      std::printf("\n");
    }
    for (const char *where : {"in_block", "other_block"}) {
      std::string n = std::string("Checkpoint/") + where;
      if (Best(n) > 0) {
        std::printf("checkpoint + restore %-12s %7.1f ns, %.0f reads\n", where,
                    Best(n) * 1e9, Counter(n + ":reads_per_restore"));
      }
    }
    if (Best("OpenFile") > 0) {
      std::printf("per open file: %.0f bytes in %.0f allocations (instance "
                  "%.0f, character handle %.0f, read buffer %.0f)\n",
                  Counter("OpenFile:bytes"), Counter("OpenFile:allocs"),
                  Counter("OpenFile:instance"), Counter("OpenFile:handle"),
                  Counter("OpenFile:buffer"));
    }
    for (const char *name : {"bar", "text", "large"}) {
      double thumb = BestOf(std::string("Thumbnail/") + name),
             png = BestOf(std::string("ConvertPng/") + name);
      if (thumb > 0 && png > 0) {
        std::printf("pictool thumbnail of %-5s %8.1f ms, convert to PNG %8.1f "
                    "ms: %.2fx its time\n",
                    name, thumb * 1e3, png * 1e3, thumb / png);
      }
    }
    std::map<int, double> pictool = ByArgument("Pictool/jobs:"),
                          machine = ByArgument("Machine/threads:");
    for (const auto &[jobs, seconds] : pictool) {
      if (jobs == 1 || pictool.count(1) == 0) {
        continue;
      }
      double speedup = pictool[1] / seconds;
      std::printf("pictool -j %-3d %6.2fx the speed of -j 1 (target %.1fx): %s",
                  jobs, speedup, 0.8 * jobs,
                  speedup >= 0.8 * jobs ? "met" : "not met");
      if (machine.count(1) != 0 && machine.count(jobs) != 0) {
        std::printf("; %d threads that share nothing: %.2fx", jobs,
                    jobs * machine[1] / machine[jobs]);
      }
      std::printf("\n");
    }
  }

  // Failed checks that do not depend on timing: errors of the runs, an
  // allocation while reading, a restore that read what it should not.
  const std::vector<std::string> &failures() const { return failures_; }

private:
  // The best times of the runs named `prefix` and a number, by the number.
  std::map<int, double> ByArgument(const std::string &prefix) const {
    std::map<int, double> found;
    for (const auto &[name, seconds] : best_) {
      if (name.rfind(prefix, 0) == 0) {
        found[std::atoi(name.c_str() + prefix.size())] = seconds;
      }
    }
    return found;
  }
  // The best time of the benchmark registered as `name`, whatever the
  // iterations and repetitions that its run's name goes on with.
  double BestOf(const std::string &name) const {
    double best = 0;
    for (const auto &[run, seconds] : best_) {
      if (run == name || run.rfind(name + "/", 0) == 0) {
        best = best > 0 ? std::min(best, seconds) : seconds;
      }
    }
    return best;
  }
  double Best(const std::string &name) const {
    auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }
  double Counter(const std::string &key) const {
    auto it = counters_.find(key);
    return it == counters_.end() ? -1 : it->second;
  }
  std::map<std::string, double> best_;
  std::map<std::string, double> counters_;
  std::vector<std::string> failures_;
};

void Register() {
  for (Mix p : kPictures) {
    std::string n = MixName(p);
    benchmark::RegisterBenchmark(("Decode/" + n).c_str(), BM_Decode, p)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Baseline/" + n).c_str(), BM_LeastWork, p,
                                 CallOrder::Grouped)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Baseline/" + n + "/in_order").c_str(),
                                 BM_LeastWork, p, CallOrder::InOrder)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Checkpoint/in_block", BM_Checkpoint, false);
  benchmark::RegisterBenchmark("Checkpoint/other_block", BM_Checkpoint, true);
  benchmark::RegisterBenchmark("OpenFile", BM_OpenFile);
#ifdef RORAR_PICTOOL
  auto *pictool = benchmark::RegisterBenchmark("Pictool", BM_Pictool)
                      ->ArgName("jobs")
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime()
                      ->Iterations(1)
                      ->Repetitions(3);
  auto *machine = benchmark::RegisterBenchmark("Machine", BM_Machine)
                      ->ArgName("threads")
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime()
                      ->Iterations(1)
                      ->Repetitions(3);
  int cores =
      static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int jobs = 1; jobs < cores; jobs *= 2) {
    pictool->Arg(jobs);
    machine->Arg(jobs);
  }
  pictool->Arg(cores);
  machine->Arg(cores);
  for (const char *name : {"bar", "text", "large"}) {
    for (bool thumbnail : {true, false}) {
      benchmark::RegisterBenchmark(
          (std::string(thumbnail ? "Thumbnail/" : "ConvertPng/") + name)
              .c_str(),
          BM_OnePicture, thumbnail, name)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(name == std::string("large") ? 1 : 20)
          ->Repetitions(3);
    }
  }
  for (Mix p : kThumbnailMixes) {
    std::string name = std::string("large-") + MixName(p);
    benchmark::RegisterBenchmark(("Thumbnail/" + name).c_str(), BM_OnePicture,
                                 true, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
  }
#endif
}

} // namespace
} // namespace rorar::bench

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  rorar::bench::Register();
  rorar::bench::Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  std::fflush(stdout);
  // Timing figures never fail the run; broken checks do.
  for (const std::string &failure : summary.failures()) {
    std::fprintf(stderr, "FAILED %s\n", failure.c_str());
  }
  return summary.failures().empty() ? 0 : 1;
}
