#include "batch/idle_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "batch/operation.h"
#include "batch/run.h"
#include "imaging/codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/lent_workers.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::TempDir;
constexpr auto kPatience = std::chrono::seconds(20);

// The threads the calling picture's codec would get now: 1 and what it can borrow.
int threadsNow() {
  const imaging::LentWorkers* lent = imaging::CurrentLentWorkers();
  if (!lent) return 0;
  const int extra = lent->borrow(lent->run, 1000);
  lent->giveBack(lent->run, extra);
  return 1 + extra;
}

// Each picture asks threadsNow() as it starts; pictures wait for each other
// in rounds of `round`, so that every worker is on a picture when they ask.
// The last picture then waits until the others are done and asks again.
class BudgetOperation final : public Operation {
 public:
  BudgetOperation(std::size_t pictures, std::size_t round) : pictures_(pictures), round_(round) {}
  std::string folderPattern() const override { return "*.*"; }
  std::optional<std::string> outputExtension() const override { return ".out"; }
  std::string completionText() const override { return "完成"; }
  Result<Bytes> transform(const std::string&, imaging::Format, imaging::KeptBuffer, imaging::MetadataNotes&) const override {
    const int threads = threadsNow();
    std::unique_lock lock(mutex_);
    atStart.push_back(threads);
    const std::size_t n = atStart.size();
    changed_.notify_all();
    const std::size_t roundEnd = std::min(pictures_, (n + round_ - 1) / round_ * round_);
    if (!changed_.wait_for(lock, kPatience, [&] { return atStart.size() >= roundEnd; }))
      return Result<Bytes>::failure("the round never filled");
    if (n == pictures_) {
      lock.unlock();
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      int last = threadsNow();
      while (last < wantedAtTail && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        last = threadsNow();
      }
      lock.lock();
      atTail = last;
    }
    return Bytes{'o', 'k'};
  }

  int wantedAtTail = 0;
  mutable std::vector<int> atStart;
  mutable int atTail = 0;

 private:
  std::size_t pictures_, round_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

TEST(IdleWorkers, APictureGetsTheThreadsOfTheWorkersThatHaveNoPictureLeft) {
  struct Case {
    std::size_t pictures;
    int jobs;
    std::vector<int> atStart;  // in the order the pictures asked
    int atTail;                // the last picture, once the others are done
  };
  const Case cases[] = {
      {1, 4, {4}, 4},                         // one picture: every thread of the run
      {2, 4, {2, 2}, 4},                      // fewer pictures than workers: shared evenly
      {8, 4, {1, 1, 1, 1, 1, 1, 1, 1}, 4},   // one thread a picture until the last round
      {3, 1, {1, 1, 1}, 1},                   // one worker has nobody to lend
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < c.pictures; ++i) entries.push_back(dir.write(std::to_string(i) + ".pic", "x"));
    BudgetOperation operation(c.pictures, std::min<std::size_t>(c.pictures, static_cast<std::size_t>(c.jobs)));
    operation.wantedAtTail = c.atTail;
    RunRequest request;
    request.mode = SourceMode::Files;
    request.entries = entries;
    request.destination = dir.file("out");
    request.jobs = c.jobs;
    std::filesystem::create_directories(request.destination);
    const RunReport report = RunOperation(request, operation);
    EXPECT_EQ(report.written, c.pictures) << c.pictures << " pictures at " << c.jobs;
    EXPECT_EQ(operation.atStart, c.atStart) << c.pictures << " pictures at " << c.jobs;
    EXPECT_EQ(operation.atTail, c.atTail) << c.pictures << " pictures at " << c.jobs;
  }
}

// A parallel loop of the only busy worker: every index once, on as many
// distinct threads as it was told, each below that count.
TEST(IdleWorkers, ALoopRunsEveryIndexOnceOnTheThreadsItWasGiven) {
  IdleWorkers idle(4, 1);
  const imaging::LentWorkers* lent = idle.lent();
  struct Seen {
    std::mutex mutex;
    std::condition_variable arrived;
    std::size_t threads = 0;
    std::set<std::size_t> ids;
    std::set<std::thread::id> systemThreads;
    std::vector<int> counts = std::vector<int>(100);
    bool allArrived = true;
  } seen;
  auto start = [](void* opaque, std::size_t threads) -> std::int32_t {
    static_cast<Seen*>(opaque)->threads = threads;
    return 0;
  };
  // The first indices wait until every thread has come, so that the loop
  // cannot end on the calling thread alone.
  auto work = [](void* opaque, std::uint32_t i, std::size_t thread) {
    auto& s = *static_cast<Seen*>(opaque);
    std::unique_lock lock(s.mutex);
    ++s.counts[i];
    s.ids.insert(thread);
    s.systemThreads.insert(std::this_thread::get_id());
    s.arrived.notify_all();
    if (!s.arrived.wait_for(lock, kPatience, [&] { return s.systemThreads.size() >= s.threads; })) s.allArrived = false;
  };
  EXPECT_EQ(lent->parallelFor(lent->run, &seen, start, work, 0, 100), 0);
  EXPECT_EQ(seen.threads, 4u);
  EXPECT_TRUE(seen.allArrived);
  EXPECT_EQ(seen.ids, (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(seen.systemThreads.size(), 4u);
  EXPECT_EQ(seen.counts, std::vector<int>(100, 1));

  // Threads borrowed by a codec are not lent to loops until they come back.
  EXPECT_EQ(lent->borrow(lent->run, 2), 2);
  EXPECT_EQ(lent->parallelFor(lent->run, &seen, start, [](void*, std::uint32_t, std::size_t) {}, 0, 100), 0);
  EXPECT_EQ(seen.threads, 2u);
  lent->giveBack(lent->run, 2);
  // A loop of one index needs no other thread; a failed start is handed back.
  EXPECT_EQ(lent->parallelFor(lent->run, &seen, start, [](void*, std::uint32_t, std::size_t) {}, 5, 6), 0);
  EXPECT_EQ(seen.threads, 1u);
  auto refuse = [](void*, std::size_t) -> std::int32_t { return -7; };
  EXPECT_EQ(lent->parallelFor(lent->run, &seen, refuse, [](void*, std::uint32_t, std::size_t) {}, 0, 10), -7);
  EXPECT_EQ(lent->borrow(lent->run, 10), 3);  // nothing was kept by the refused loop
  lent->giveBack(lent->run, 3);
  idle.serve();
}

// Passes a codec's loops and borrowing on to the run's idle workers, noting
// the widest loop and the most threads borrowed. Codecs run one loop at a time.
struct Watched {
  using Start = std::int32_t (*)(void*, std::size_t);
  using Work = void (*)(void*, std::uint32_t, std::size_t);
  const imaging::LentWorkers* real;
  std::size_t widest = 0;
  int borrowed = 0;
  void* opaque = nullptr;
  Start start = nullptr;
  Work work = nullptr;
  imaging::LentWorkers lent{this, &Watched::loop, &Watched::borrow, &Watched::giveBack};

  static std::int32_t loop(void* self, void* opaque, Start start, Work work, std::uint32_t begin, std::uint32_t end) {
    auto& w = *static_cast<Watched*>(self);
    w.opaque = opaque;
    w.start = start;
    w.work = work;
    return w.real->parallelFor(w.real->run, self, &Watched::started, &Watched::worked, begin, end);
  }
  static std::int32_t started(void* self, std::size_t threads) {
    auto& w = *static_cast<Watched*>(self);
    w.widest = std::max(w.widest, threads);
    return w.start(w.opaque, threads);
  }
  static void worked(void* self, std::uint32_t i, std::size_t thread) {
    auto& w = *static_cast<Watched*>(self);
    w.work(w.opaque, i, thread);
  }
  static int borrow(void* self, int wanted) {
    auto& w = *static_cast<Watched*>(self);
    const int given = w.real->borrow(w.real->run, wanted);
    w.borrowed = std::max(w.borrowed, given);
    return given;
  }
  static void giveBack(void* self, int count) {
    auto& w = *static_cast<Watched*>(self);
    w.real->giveBack(w.real->run, count);
  }
};

// The encoders that use the threads lent at the end of a run write the same
// bytes as on one thread (AVIF: aom without its row-based threads).
TEST(IdleWorkers, EncodersWriteTheSameBytesWhateverThreadsTheyAreLent) {
  struct Case {
    const char* name;
    imaging::Format format;
    int channels;
    bool lossless;
    int effort;
    int width;             // more than one group (JPEG XL: 256 x 256) either way
    std::size_t widest;    // the widest loop on the 6 threads
    int borrowed;          // threads borrowed besides the caller's
  };
  using imaging::Format;
  const Case cases[] = {
      {"JPEG XL q90 effort 7", Format::Jxl, 3, false, 0, 600, 6, 0},
      {"JPEG XL alpha", Format::Jxl, 4, false, 0, 600, 6, 0},
      {"JPEG XL lossless", Format::Jxl, 3, true, 0, 600, 6, 0},
      {"JPEG XL effort 9", Format::Jxl, 3, false, 9, 300, 6, 0},
      {"AVIF q60", Format::Avif, 3, false, 0, 600, 0, 3},
      {"AVIF alpha", Format::Avif, 4, false, 0, 600, 0, 3},
      {"AVIF lossless", Format::Avif, 3, true, 0, 300, 0, 3},
      {"WebP q80", Format::Webp, 3, false, 0, 600, 0, 1},
  };
  for (const Case& c : cases) {
    const imaging::Bitmap picture = imaging::testing::NaturalPicture(c.width, c.width - 40, c.channels);
    imaging::EncodeOptions options;
    options.lossless = c.lossless;
    options.effort = c.effort;
    auto alone = imaging::EncodePicture(picture, c.format, options);
    ASSERT_TRUE(alone) << c.name << ": " << alone.error();

    IdleWorkers idle(6, 1);
    Watched watched{idle.lent()};
    Result<Bytes> lent = Result<Bytes>::failure("not run");
    {
      const imaging::LendWorkers lend(&watched.lent);
      lent = imaging::EncodePicture(picture, c.format, options);
    }
    idle.serve();
    ASSERT_TRUE(lent) << c.name << ": " << lent.error();
    EXPECT_EQ(watched.widest, c.widest) << c.name;
    EXPECT_EQ(watched.borrowed, c.borrowed) << c.name;
    EXPECT_TRUE(lent.value() == alone.value()) << c.name << ": " << lent->size() << " bytes against " << alone->size();
  }
}

// The decoders, reached through their modules, take the lent workers too.
TEST(IdleWorkers, DecodersGiveTheSamePixelsWhateverThreadsTheyAreLent) {
  struct Case {
    imaging::Format format;
    int channels;
    std::size_t widest;  // the widest loop on the 6 threads
    int borrowed;        // threads borrowed besides the caller's
  };
  using imaging::Format;
  for (const Case& c : {Case{Format::Jxl, 3, 6, 0}, Case{Format::Jxl, 4, 6, 0}, Case{Format::Avif, 3, 0, 5},
                        Case{Format::Avif, 4, 0, 5}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.format) << ", " << c.channels << " channels");
    const imaging::Bitmap picture = imaging::testing::NaturalPicture(600, 560, c.channels);
    auto file = imaging::EncodePicture(picture, c.format);
    ASSERT_TRUE(file) << file.error();
    auto alone = imaging::DecodePicture(file.value());
    ASSERT_TRUE(alone) << alone.error();

    IdleWorkers idle(6, 1);
    Watched watched{idle.lent()};
    Result<imaging::Bitmap> lent = Result<imaging::Bitmap>::failure("not run");
    {
      const imaging::LendWorkers lend(&watched.lent);
      lent = imaging::DecodePicture(file.value());
    }
    idle.serve();
    ASSERT_TRUE(lent) << lent.error();
    EXPECT_EQ(watched.widest, c.widest);
    EXPECT_EQ(watched.borrowed, c.borrowed);
    ASSERT_EQ(lent->width(), alone->width());
    ASSERT_EQ(lent->height(), alone->height());
    ASSERT_EQ(lent->channels(), c.channels);
    const std::size_t rowBytes = static_cast<std::size_t>(alone->width()) * c.channels;
    for (int y = 0; y < alone->height(); ++y)
      ASSERT_EQ(std::memcmp(lent->row(y), alone->row(y), rowBytes), 0) << "row " << y;
  }
}

}  // namespace
}  // namespace vantrel::batch
