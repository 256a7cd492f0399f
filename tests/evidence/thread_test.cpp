// Instances on many threads at once: 64 instances on 16 threads, each
// thread taking turns between its four, every one decoding its own file
// with its own random pauses, checkpoints and restores. Every trace must be
// the one that the same file gives when it is decoded alone. The
// ThreadSanitizer build proves most; the other builds check the traces.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "linked.h"
#include "memfile.h"
#include "random_picture.h"
#include "reading.h"
#include "session.h"

using namespace rorar;

namespace {

constexpr int kInstances = 64;
constexpr int kThreads = 16;

// One file being decoded, step by step, with its choices drawn from a seed
// of its own.
class Decoding {
public:
  explicit Decoding(uint32_t seed)
      : random_(seed),
        file_(test::RandomPicture(test::Mix::Every, 3000 + seed * 97, seed)),
        session_(test::Api(), file_.file(), rec_) {
    rec_.pauseAfter = [this](uint64_t) {
      return static_cast<int32_t>(next() % 3 == 0);
    };
    if (session_.ok() && session_.open() == VW_OK) {
      session_.section();
      ok_ = true;
    }
  }
  bool ok() const { return ok_; }
  bool ended() const { return ended_; }
  const std::vector<host::Call> &calls() const { return rec_.calls; }

  // One read call and what the host does at its pause.
  void step() {
    ended_ = session_.readOnce() || ++calls_ > 100000;
    if (ended_) {
      return;
    }
    uint32_t choice = next() % 8;
    if (choice == 0) {
      saved_.push_back(session_.checkpoint());
    } else if (choice == 1 && !saved_.empty() && rewinds_ < 3) {
      session_.restore(saved_[next() % saved_.size()]);
      rewinds_++;
    } else if (choice == 2) {
      session_.restore(session_.checkpoint());
    }
  }

private:
  uint32_t next() {
    random_ = random_ * 1103515245u + 12345u;
    return random_ >> 16;
  }

  uint32_t random_;
  test::MemFile file_;
  test::RecordingRoutines rec_;
  test::TestSession session_;
  std::vector<PicSave> saved_;
  int rewinds_ = 0;
  uint64_t calls_ = 0;
  bool ok_ = false;
  bool ended_ = false;
};

} // namespace

TEST(Threads, SixtyFourInstancesOnSixteenThreads) {
  std::vector<std::vector<host::Call>> alone(kInstances);
  for (int i = 0; i < kInstances; i++) {
    Decoding run(static_cast<uint32_t>(i + 1));
    ASSERT_TRUE(run.ok());
    while (!run.ended()) {
      run.step();
    }
    alone[i] = run.calls();
  }

  std::vector<std::unique_ptr<Decoding>> runs(kInstances);
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([t, &runs, &waiting] {
      std::vector<Decoding *> mine;
      for (int i = t; i < kInstances; i += kThreads) {
        runs[i] = std::make_unique<Decoding>(static_cast<uint32_t>(i + 1));
        mine.push_back(runs[i].get());
      }
      // All threads decode at the same time.
      waiting--;
      while (waiting.load() > 0) {
        std::this_thread::yield();
      }
      for (bool busy = true; busy;) {
        busy = false;
        for (Decoding *run : mine) {
          if (run->ok() && !run->ended()) {
            run->step();
            busy = true;
          }
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  for (int i = 0; i < kInstances; i++) {
    ASSERT_TRUE(runs[i]->ok()) << "instance " << i;
    EXPECT_TRUE(runs[i]->calls() == alone[i])
        << "instance " << i << ": " << runs[i]->calls().size() << " calls, "
        << alone[i].size() << " alone";
  }
}
