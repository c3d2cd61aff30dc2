// A stopped run gives up the pictures under way: the encoders' long stages
// notice the stop, the picture leaves no file and counts as left out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "batch/operation.h"
#include "batch/run.h"
#include "batch/source_names.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/pixels/abandon.h"
#include "imaging/pixels/bitmap.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::TempDir;

// Works until the stop reaches it, as a long encoder stage does.
class EndlessOperation final : public Operation {
 public:
  // Only has to name some extension: no output is expected to be written in these tests.
  std::optional<std::string> outputExtension() const override { return ".out"; }
  Result<Bytes> transform(const std::string&, imaging::Format, imaging::KeptBuffer, imaging::MetadataNotes&) const override {
    // Bounds the wait, so a stop that does not arrive fails the test after 20 seconds instead of
    // hanging it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      // This exact error marks a picture as given up. The test expects it to count as left out,
      // not to be listed as a failure.
      if (imaging::ShouldAbandon()) return Result<Bytes>::failure(imaging::kAbandoned);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Result<Bytes>::failure("the stop never arrived");
  }
  std::string completionText() const override { return "完成"; }
};

// Presses stop once the run reports pictures under way.
class StopWhenWorking final : public RunObserver {
 public:
  explicit StopWhenWorking(std::atomic<bool>& stop) : stop_(stop) {}
  void workDone(double pictures, std::size_t) override {
    // Sets the same flag the run polls, so the run's own progress report stops it. No picture can
    // finish before that, so progress above zero means work has begun.
    if (pictures > 0) stop_ = true;
  }

 private:
  // Held by reference: the flag has to outlive the observer, so the test declares it first.
  std::atomic<bool>& stop_;
};

TEST(Abandon, StopReachesPicturesUnderWayWhichLeaveNoFileAndCountAsLeftOut) {
  TempDir dir;
  RunRequest request;
  request.mode = SourceMode::Files;
  request.destination = dir.file("out/");
  std::filesystem::create_directories(request.destination);
  for (const char* name : {"a", "b", "c"}) request.entries.push_back(dir.write(name, std::string("x")));
  // One job for each picture, so that all three can be under way when the stop comes. With fewer,
  // some would be left out merely because they had not begun.
  request.jobs = 3;
  std::atomic<bool> stop{false};
  StopWhenWorking observer(stop);
  EndlessOperation operation;
  const RunReport report = RunOperation(request, operation, &observer, &stop);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.written, 0u);
  // The reason is read only when the expectation fails, so the index is not used on an empty list.
  EXPECT_TRUE(report.failures.empty()) << report.failures[0].reason;
  EXPECT_EQ(report.notStarted, 3u);
  EXPECT_TRUE(std::filesystem::is_empty(request.destination));
}

imaging::Bitmap NoisePicture(std::int32_t width, std::int32_t height) {
  imaging::Bitmap picture = imaging::Bitmap::create(width, height).value();
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = picture.row(y);
    // Three bytes a pixel: a width of 300 fills 900 bytes of each row.
    for (std::int32_t x = 0; x < width * 3; ++x) row[x] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

TEST(Abandon, EncodersGiveUpWhenTheirRunIsStopped) {
  const imaging::Bitmap picture = NoisePicture(300, 200);
  const struct {
    const char* format;
    Result<Bytes> (*encode)(const imaging::Bitmap&, const imaging::EncodeOptions&);
  } encoders[] = {// Through their rows: these codecs are modules, which ask the program's run.
                  {"GIF", imaging::FindFormat(imaging::Format::Gif)->encode},
                  {"PNG", imaging::EncodePng},
                  {"TIFF", imaging::FindFormat(imaging::Format::Tiff)->encode}};
  for (const auto& e : encoders) {
    SCOPED_TRACE(e.format);
    // Set before the encoder starts, so the result does not depend on timing.
    std::atomic<bool> stop{true};
    {
      // The inner block ends this watch before the next one is made.
      imaging::AbandonWatch watch(&stop);
      const Result<Bytes> given = e.encode(picture, {});
      ASSERT_FALSE(given.ok());
      EXPECT_EQ(given.error(), imaging::kAbandoned);
      EXPECT_TRUE(watch.takeAbandoned());
    }
    // The same picture and encoder now have to succeed, which shows that the stop alone caused the
    // failure.
    stop = false;
    imaging::AbandonWatch watch(&stop);
    EXPECT_TRUE(e.encode(picture, {}).ok()) << "a run that goes on encodes as before";
    EXPECT_FALSE(watch.takeAbandoned());
  }
}

}  // namespace
}  // namespace vantrel::batch
