// Sources that change under a run, thousands of small files at once, and
// cancellation at any moment: nothing lost, duplicated, reported twice, or
// left half-written.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "batch/support/fault_fixtures.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using batch::ConvertParams;
using batch::ScaleParams;
using batch::SourceMode;

// Damages half of the 40 sources while the run is going. Ten are removed and ten are truncated,
// and the report has to name those twenty while the output folder holds only the other twenty.
TEST(FaultsSources, SourcesDeletedOrCutShortMidRunAreNamedAndWriteNothing) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    const PictureKind& kind = kPictureKinds[i % 5];
    // Sources cycle through five picture kinds but each has its own stem, so after conversion to
    // .png no two outputs share a name.
    paths.push_back(dir.write("in/p" + std::to_string(i) + kind.extension, IndexedPicture(i, kind.format, 40, 30)));
  }
  const std::string out = Folder(dir, "out");
  WatchingObserver observer;
  std::atomic<bool> changed{false};
  observer.onFinished = [&](std::size_t done) {
    // Acts when the fourth picture finishes; the exchange lets the damage happen at most once. The
    // test counts on no worker having reached index 20 by then, since a source already read would
    // convert normally.
    if (done != 4 || changed.exchange(true)) return;
    for (int i = 20; i < 30; ++i) fs::remove(paths[i]);
    for (int i = 30; i < 40; ++i) fs::resize_file(paths[i], fs::file_size(paths[i]) / 2);
  };
  const auto report =
      batch::RunBatch(MakeRequest(SourceMode::Files, paths, out, ConvertParams{.targetExtension = ".png"}, 2), &observer);
  // Had the callback never acted, the checks below would say nothing about changed sources, so the
  // test stops here.
  ASSERT_TRUE(changed);
  ExpectEachPictureReportedOnce(report, observer);
  EXPECT_EQ(report.written, 20u);
  ASSERT_EQ(report.failures.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    const auto& failure = report.failures[static_cast<std::size_t>(i)];
    // Failures must come in the order of the request, not of discovery: entry 0 is paths[20],
    // entry 19 is paths[39]. The first ten are the deleted files, whose reason has a fixed
    // wording; a truncated file only needs some reason.
    EXPECT_EQ(failure.source, paths[static_cast<std::size_t>(i) + 20]);
    if (i < 10) EXPECT_NE(failure.reason.find("无法读取"), std::string::npos) << failure.reason;
    EXPECT_FALSE(failure.reason.empty());
  }
  std::set<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    expected.insert("p" + std::to_string(i) + ".png");
    EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/p" + std::to_string(i) + ".png"), i, 40, 30)) << i;
  }
  const auto names = FileNames(out);
  // Comparing the whole set of names also catches an empty or partial file left behind for a
  // failed source.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
}

TEST(FaultsSources, TwoThousandSmallFilesAtFullParallelismAreEachWrittenOnce) {
  TempDir dir;
  std::vector<std::string> folders;
  for (int f = 0; f < 4; ++f) folders.push_back(Folder(dir, "in" + std::to_string(f)));
  // The number runs on across the four folders, p0 in in0 and p5 in in1, so 500 files from each
  // can share one output folder without colliding.
  for (int i = 0; i < 2000; ++i)
    dir.write("in" + std::to_string(i % 4) + "/p" + std::to_string(i) + ".bmp", IndexedPicture(i, imaging::Format::Bmp, 4, 4));
  const std::string out = Folder(dir, "out");
  WatchingObserver observer;
  const auto report = batch::RunBatch(
      MakeRequest(SourceMode::Folders, folders, out, ConvertParams{.sourceExtension = ".bmp", .targetExtension = ".png"}, 0),
      &observer);
  EXPECT_EQ(report.total, 2000u);
  EXPECT_EQ(report.written, 2000u);
  EXPECT_TRUE(report.failures.empty());
  ExpectEachPictureReportedOnce(report, observer);
  const auto names = FileNames(out);
  ASSERT_EQ(names.size(), 2000u);
  for (int i = 0; i < 2000; ++i)
    ASSERT_TRUE(IsIndexedPicture(ReadFile(out + "/p" + std::to_string(i) + ".png"), i, 4, 4)) << i;
}

// Cancelling after a random number of pictures, or from another thread after
// a random moment, mid-write included.
TEST(FaultsSources, CancellingAtRandomPointsLeavesOnlyWholeResults) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) paths.push_back(dir.write("in/p" + std::to_string(i) + ".png", IndexedPicture(i, imaging::Format::Png, 16, 16)));
  // A fixed seed repeats the same draws from run to run. Both values are drawn on each attempt,
  // though only one is used.
  std::mt19937 random(20240611);
  int stoppedMidway = 0;  // runs that wrote some pictures and left others
  for (int attempt = 0; attempt < 16; ++attempt) {
    const bool fromThread = attempt % 2 == 1;
    const std::size_t after = std::uniform_int_distribution<std::size_t>(0, 299)(random);
    const int micros = std::uniform_int_distribution<int>(0, 30000)(random);
    SCOPED_TRACE(fromThread ? "after " + std::to_string(micros) + " us" : "after " + std::to_string(after) + " pictures");
    const std::string out = Folder(dir, "out" + std::to_string(attempt));
    // A draw of 0 means cancelled before the run begins, which a callback after a finished picture
    // could not bring about.
    std::atomic<bool> cancel{!fromThread && after == 0};
    WatchingObserver observer;
    if (!fromThread) observer.onFinished = [&](std::size_t done) { if (done == after) cancel = true; };
    // The thread is started on even attempts too, where it returns at once, so the join below
    // needs no condition.
    std::thread canceller([&] {
      if (!fromThread) return;
      std::this_thread::sleep_for(std::chrono::microseconds(micros));
      cancel = true;
    });
    const auto report = batch::RunBatch(MakeRequest(SourceMode::Files, paths, out, ScaleParams{.percent = 300}, 0),
                                        &observer, &cancel);
    // The run may end while the canceller still sleeps. It must be joined before cancel goes out
    // of scope, as it writes to it by reference.
    canceller.join();
    ExpectEachPictureReportedOnce(report, observer);
    EXPECT_TRUE(report.failures.empty());
    // A cancel that arrives when no picture is left to start does not count: with notStarted at 0
    // the report must say the run was not cancelled.
    EXPECT_EQ(report.cancelled, report.notStarted > 0);
    // More than the drawn number may be written, because pictures already under way on other
    // workers can still finish.
    if (!fromThread) EXPECT_GE(report.written, after);
    EXPECT_EQ(TemporaryFiles(out), std::vector<std::string>{});
    const auto names = FileNames(out);
    EXPECT_EQ(names.size(), report.written);
    // For p17.png, stoi reads "17.png" and stops at the dot, giving 17. The 16 x 16 sources at 300
    // percent become 48 x 48.
    for (const std::string& name : names)
      EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/" + name), std::stoi(name.substr(1)), 48, 48)) << name;
    if (report.written > 0 && report.notStarted > 0) ++stoppedMidway;
  }
  // Guards against a hollow pass: a run cancelled before its first result or after its last proves
  // little, so half of the 16 must stop in between.
  EXPECT_GE(stoppedMidway, 8) << "too few runs were really cut short";
}

}  // namespace
}  // namespace vantrel::testing
