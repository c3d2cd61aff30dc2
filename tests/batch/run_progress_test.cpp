/*
 * Drives runs with an operation that sleeps over each picture and with observers that record what
 * they are told, so that progress during a run can be checked against pictures finished. The
 * operation samples the process's thread count from inside its work, and a test compares that with
 * a count taken before the run. Results are read from the observers only after RunOperation has
 * returned. The last test leaves runs aside and checks the estimate of how long one picture takes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>

#include "batch/operation.h"
#include "batch/run.h"
#include "batch/source_names.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::TempDir;

// Linux lists one directory per live thread under /proc/self/task, so counting the entries counts
// the threads.
std::size_t threadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Takes a while over each picture, like a real one, and counts the process's
// threads while it works.
class SlowOperation final : public Operation {
 public:
  explicit SlowOperation(int milliseconds = 300) : milliseconds_(milliseconds) {}
  std::optional<std::string> outputExtension() const override { return ".out"; }
  Result<Bytes> transform(const std::string&, imaging::Format, imaging::KeptBuffer source,
                          imaging::MetadataNotes&) const override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds_));
    // Sampled after the sleep, so a helper thread started with the run has had time to appear in
    // the count.
    threadsWhileWorking = threadsOfThisProcess();
    return std::move(source).release();
  }
  std::string completionText() const override { return "完成"; }
  mutable std::atomic<std::size_t> threadsWhileWorking{0};

 private:
  int milliseconds_;
};

class WorkObserver final : public RunObserver {
 public:
  void pictureFinished(std::size_t done, std::size_t) override {
    std::lock_guard lock(mutex);
    finished = done;
  }
  void workDone(double pictures, std::size_t total) override {
    // Both callbacks take the lock because they share finished and may arrive on different
    // threads.
    std::lock_guard lock(mutex);
    // One worker: never more than the pictures finished and the one under way.
    if (pictures > static_cast<double>(finished) + 1) aheadOfWork = true;
    reports.push_back(pictures);
    this->total = total;
  }
  std::mutex mutex;
  std::size_t finished = 0;
  std::size_t total = 0;
  bool aheadOfWork = false;
  std::vector<double> reports;
};

TEST(RunProgress, WorkDoneMovesBetweenPicturesNeverBackAndEndsAtTheTotal) {
  TempDir dir;
  RunRequest request;
  request.mode = SourceMode::Files;
  request.destination = dir.path();
  // With one worker at most one picture is under way, which the bound in workDone relies on.
  request.jobs = 1;
  for (const char* name : {"a", "b", "c", "d"}) request.entries.push_back(dir.write(std::string(name) + ".pic", "x"));
  WorkObserver observer;
  const RunReport report = RunOperation(request, SlowOperation(), &observer);
  ASSERT_EQ(report.written, 4u);

  ASSERT_FALSE(observer.reports.empty());
  EXPECT_EQ(observer.total, 4u);
  EXPECT_DOUBLE_EQ(observer.reports.back(), 4.0);
  EXPECT_FALSE(observer.aheadOfWork);
  bool between = false;
  for (std::size_t i = 0; i < observer.reports.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(observer.reports[i], observer.reports[i - 1]) << "report " << i;
    }
    const double whole = std::floor(observer.reports[i]);
    // A report of 2.4 is above its floor of 2 and below 4, so it counts as between pictures; 3.0
    // does not.
    if (observer.reports[i] > whole && observer.reports[i] < 4) between = true;
  }
  // 1.2 s of work, a tick every 50 ms: the figure moved while pictures were under way.
  EXPECT_TRUE(between);
  // 1200 ms at 50 ms a tick gives about 24 reports, so 8 leaves room for a slow machine.
  EXPECT_GT(observer.reports.size(), 8u);
}

TEST(RunProgress, NoObserverNoTicker) {
  TempDir dir;
  RunRequest request;
  request.mode = SourceMode::Files;
  request.destination = dir.path();
  request.entries.push_back(dir.write("a.pic", "x"));
  EXPECT_EQ(RunOperation(request, SlowOperation()).written, 1u);
}

// Like the command line's: draws from finished pictures only.
class FinishedOnlyObserver final : public RunObserver {
 public:
  // Keeps the calling thread's id without a lock, since the test expects each call on the thread
  // that started the run.
  void workDone(double, std::size_t) override { callers.push_back(std::this_thread::get_id()); }
  bool followsWork() const override { return false; }
  std::vector<std::thread::id> callers;
};

TEST(RunProgress, ARunOfOnePictureForAnObserverThatIgnoresTicksStartsNoThread) {
  TempDir dir;
  RunRequest request;
  request.mode = SourceMode::Files;
  request.destination = dir.path();
  request.entries.push_back(dir.write("a.pic", "x"));
  const std::size_t before = threadsOfThisProcess();
  // Named rather than temporary, because its thread count is read after the run.
  SlowOperation operation(200);
  FinishedOnlyObserver observer;
  EXPECT_EQ(RunOperation(request, operation, &observer).written, 1u);
  EXPECT_EQ(operation.threadsWhileWorking.load(), before);
  ASSERT_FALSE(observer.callers.empty());
  for (const auto& caller : observer.callers) EXPECT_EQ(caller, std::this_thread::get_id());
}

}  // namespace
}  // namespace vantrel::batch

#include <sys/stat.h>

#include "batch/run_progress.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::batch {
namespace {

TEST(ExpectedPictureSeconds, WeighsThePictureByItsSizeAndTheEncoderOfItsOutput) {
  TempDir dir;
  const auto photo = [&](const char* name, std::int32_t width, std::int32_t height) {
    const imaging::Bitmap picture = imaging::Bitmap::create(width, height).value();
    return dir.write(name, imaging::EncodeJpeg(picture, {}).value());
  };
  const std::string big = photo("big.jpg", 1200, 1000);
  const std::string small = photo("small.jpg", 300, 250);
  const double toJpeg = ExpectedPictureSeconds(big, imaging::Format::Jpeg);
  const double toGif = ExpectedPictureSeconds(big, imaging::Format::Gif);
  EXPECT_GT(toJpeg, 0);
  EXPECT_GT(toGif, 10 * toJpeg) << "quantising to 256 colours costs most";
  // 1200 x 1000 is 1,200,000 pixels and 300 x 250 is 75,000, a ratio of exactly 16.
  EXPECT_NEAR(ExpectedPictureSeconds(small, imaging::Format::Gif) * 16, toGif, toGif * 1e-9) << "by the pixels";

  // Nothing to measure: the same guess for all.
  const std::string fifo = dir.file("held.jpg");
  // Opening a FIFO for reading normally blocks until a writer comes, so an estimate that did so
  // would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Named like a JPEG but holding text, so the extension alone must not be enough for an estimate.
  const std::string text = dir.write("说明.jpg", std::string("not a picture"));
  for (const std::string& source : {fifo, text, dir.file("missing.jpg")})
    EXPECT_EQ(ExpectedPictureSeconds(source, imaging::Format::Gif), 1.0) << source;
}

}  // namespace
}  // namespace vantrel::batch
