// Pictures drawn with cairo on many threads at once: eight threads each
// reading the same text-heavy picture through the filter and drawing it as
// it is read, twice, as PNG on half of them and as PDF on the others, as
// the threads of a batch do. cairo shares a scaled font
// between all who draw with the same face, and its glyph caches are not
// safe to share between threads: every thread must draw with faces of its
// own, and cairo's font work is done by one thread at a time, since cairo
// takes its own locks of scaled fonts in either order. Each document must
// be the one that the picture gives when it is drawn alone. The
// ThreadSanitizer build checks the host side's own part.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cairo_render.h"
#include "linked.h"
#include "memfile.h"
#include "random_picture.h"
#include "reading.h"

using namespace rorar;

namespace {

constexpr int kThreads = 8;
// Each thread draws in well under a second alone, even under
// AddressSanitizer. ThreadSanitizer watches every lock that cairo takes and
// makes it some thirty times slower: a smaller picture there.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kPictureBytes = 32 * 1024;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr size_t kPictureBytes = 32 * 1024;
#else
constexpr size_t kPictureBytes = 96 * 1024;
#endif
#else
constexpr size_t kPictureBytes = 96 * 1024;
#endif
constexpr int kSeconds = 60;

// The document of `pic`, drawn as the filter reads it; empty on a failure.
std::string Render(const std::vector<uint8_t> &pic, bool pdf) {
  host::StringSink out;
  host::PngWriter png(out, host::Sizing::Exactly(480, 347));
  host::PdfWriter doc(out, {});
  host::DocumentWriter &writer = pdf ? static_cast<host::DocumentWriter &>(doc)
                                     : static_cast<host::DocumentWriter &>(png);
  host::PictureMaker maker(writer);
  test::MemFile file(pic);
  test::ReadOptions o;
  o.record = false;
  o.observe = [&maker](int routine, int32_t code, const uint8_t *bytes,
                       size_t size) { maker.add(routine, code, bytes, size); };
  test::Reading r = test::ReadPicture(test::Api(), file.file(), o);
  maker.finish();
  std::string error;
  if (!r.ended || !writer.finish(&error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return std::move(out.text);
}

TEST(RenderThreads, EightThreadsDrawTextsAsOneThreadDoes) {
  std::vector<uint8_t> pic =
      test::RandomPicture(test::Mix::Texts, kPictureBytes, 7);
  std::string png = Render(pic, false), pdf = Render(pic, true);
  ASSERT_FALSE(png.empty() || pdf.empty());
  std::vector<std::string> got(kThreads * 2);
  std::vector<std::thread> threads;
  std::mutex m;
  std::condition_variable done;
  int running = kThreads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      bool asPdf = t % 2 == 1;
      got[2 * t] = Render(pic, asPdf);
      got[2 * t + 1] = Render(pic, asPdf);
      std::lock_guard<std::mutex> lock(m);
      running--;
      done.notify_one();
    });
  }
  {
    // Threads that wait on each other inside cairo never end: a deadlock
    // fails the suite at once, since they cannot be joined.
    std::unique_lock<std::mutex> lock(m);
    if (!done.wait_for(lock, std::chrono::seconds(kSeconds),
                       [&] { return running == 0; })) {
      std::fprintf(stderr,
                   "%d of %d drawing threads still running after %d s: "
                   "deadlocked\n",
                   running, kThreads, kSeconds);
      std::_Exit(1);
    }
  }
  for (std::thread &t : threads) {
    t.join();
  }
  for (int t = 0; t < kThreads; t++) {
    bool asPdf = t % 2 == 1;
    EXPECT_TRUE(got[2 * t] == (asPdf ? pdf : png)) << "thread " << t;
    EXPECT_TRUE(got[2 * t + 1] == (asPdf ? pdf : png)) << "thread " << t;
  }
}

} // namespace
