/*
 * Checks how RunOperation handles a list of sources, whatever is done to each picture.
 * CopyOperation stands in for real image work, so the expected files can be written as plain text,
 * and its hook lets a test act in the middle of a run. RecordingObserver notes the progress and
 * failure calls made during the run. Most tests lay out sources in a temporary folder, run, and
 * then compare the report with the files in the destination. The last test covers the path helpers
 * alone.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "batch/operation.h"
#include "batch/run.h"
#include "batch/source_names.h"
#include "support/bmp_files.h"
#include "support/temp_dir.h"

namespace vantrel::batch {
namespace {

using testing::FileNames;
using testing::ReadFile;
using testing::TempDir;

// Copies each source, prefixed with "out:", under base name + ".out"; refuses sources
// whose content starts with "bad".
class CopyOperation final : public Operation {
 public:
  std::string folderPattern() const override { return pattern; }
  std::optional<std::string> outputExtension() const override { return ".out"; }
  Result<Bytes> transform(const std::string&, imaging::Format, imaging::KeptBuffer kept,
                          imaging::MetadataNotes&) const override {
    // kept is passed by value, so what this refers to lives until the function returns.
    const Bytes& source = kept.bytes();
    // The size is tested first because sources such as "x" and "ok" are shorter than three bytes,
    // and begin() + 3 would go past their end.
    if (source.size() >= 3 && std::string(source.begin(), source.begin() + 3) == "bad")
      return Result<Bytes>::failure("不是可识别的图片");
    Bytes out = {'o', 'u', 't', ':'};
    out.insert(out.end(), source.begin(), source.end());
    // Comes after the refusal above, so a hook that counts sees only the sources that are copied.
    if (onTransform) onTransform();
    return out;
  }
  std::string completionText() const override { return "完成"; }

  // Decides which files of a folder entry are sources; tests that name their files directly leave
  // it alone.
  std::string pattern = "*.*";
  // Empty unless a test sets it. It is called on the run's workers, possibly several at once, so a
  // hook that shares state in a parallel run needs its own lock.
  std::function<void()> onTransform;
};

// Workers may report at the same time, so both vectors are filled under the mutex. Tests read them
// only after RunOperation has returned.
class RecordingObserver final : public RunObserver {
 public:
  void runStarted(std::size_t total) override { started = total; }
  void pictureFinished(std::size_t done, std::size_t total) override {
    std::lock_guard lock(mutex);
    steps.emplace_back(done, total);
  }
  void pictureFailed(const PictureFailure& failure) override {
    std::lock_guard lock(mutex);
    failed.push_back(failure.source);
  }
  std::mutex mutex;
  std::size_t started = 0;
  std::vector<std::pair<std::size_t, std::size_t>> steps;
  std::vector<std::string> failed;
};

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Leaves the operation out of the request, since these tests hand their own to RunOperation.
RunRequest makeRequest(SourceMode mode, std::vector<std::string> entries, std::string destination, int jobs = 0) {
  RunRequest request;
  request.mode = mode;
  request.entries = std::move(entries);
  request.destination = std::move(destination);
  request.jobs = jobs;
  return request;
}

// Five files match: 3.JPG counts because the pattern ignores case, skip.png does not match, and
// sub.jpg is a folder. The total has to be 5 from the first call, which is possible only if both
// folders are listed before any work starts.
TEST(RunFrame, FoldersAreListedFirstSoProgressOnlyMovesForwardAndEndsFull) {
  TempDir dir;
  for (const char* name : {"a/1.jpg", "a/2.jpg", "a/3.JPG", "b/4.jpg", "b/5.jpg", "b/skip.png"}) dir.write(name, "x");
  std::filesystem::create_directories(dir.path() + "/a/sub.jpg");  // folders are not pictures
  CopyOperation operation;
  operation.pattern = "*.jpg";
  std::filesystem::create_directories(dir.path() + "/out");
  RunRequest request = makeRequest(SourceMode::Folders, {dir.path() + "/a", dir.path() + "/b"}, dir.path() + "/out", 4);
  RecordingObserver observer;
  const RunReport report = RunOperation(request, operation, &observer);

  EXPECT_EQ(observer.started, 5u);
  ASSERT_EQ(observer.steps.size(), 5u);
  // With four workers the calls must still arrive as 1 of 5, 2 of 5 and so on; a count that is
  // skipped, repeated or out of order fails.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(observer.steps[i], std::make_pair(i + 1, std::size_t{5}));
  EXPECT_EQ(report.written, 5u);
  EXPECT_EQ(report.completionText, "完成");
  EXPECT_EQ(FileNames(request.destination), (std::vector<std::string>{"1.out", "2.out", "3.out", "4.out", "5.out"}));
}

// All 40 sources would become same.out. The last one listed must win for any number of workers, so
// the winner cannot depend on which worker finishes last.
TEST(RunFrame, LaterSourceWinsAClashAndTheEarlierAreNamedFailures) {
  for (int jobs : {1, 2, 8}) {
    TempDir dir;
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(dir.write("src" + std::to_string(i) + "/same.pic", std::to_string(i)));
    CopyOperation operation;
    RunRequest request = makeRequest(SourceMode::Files, entries, dir.path(), jobs);
    const RunReport report = RunOperation(request, operation);
    EXPECT_EQ(report.written, 1u);
    ASSERT_EQ(report.failures.size(), 39u);
    for (std::size_t i = 0; i < 39; ++i) {
      EXPECT_EQ(report.failures[i].source, entries[i]);
      // Every loser names the final winner, entries[39], and not merely the next source in the
      // list.
      EXPECT_NE(report.failures[i].reason.find(entries[39]), std::string::npos) << report.failures[i].reason;
    }
    EXPECT_EQ(text(ReadFile(dir.path() + "/same.out")), "out:39") << jobs << " workers";
  }
}

// The good source stands between the two bad ones, so a failure must neither stop the run nor
// change the order of the report.
TEST(RunFrame, FailuresAreReportedInSourceOrderWithReasons) {
  TempDir dir;
  const std::string good = dir.write("good.pic", "ok");
  const std::string bad = dir.write("bad.pic", "bad data");
  const std::string missing = dir.path() + "/missing.pic";
  CopyOperation operation;
  std::filesystem::create_directories(dir.path() + "/out");
  RunRequest request = makeRequest(SourceMode::Files, {missing, good, bad}, dir.path() + "/out");
  RecordingObserver observer;
  const RunReport report = RunOperation(request, operation, &observer);

  EXPECT_EQ(report.written, 1u);
  ASSERT_EQ(report.failures.size(), 2u);
  EXPECT_EQ(report.failures[0].source, missing);
  EXPECT_NE(report.failures[0].reason.find("无法读取"), std::string::npos);
  EXPECT_EQ(report.failures[1].source, bad);
  EXPECT_EQ(report.failures[1].reason, "不是可识别的图片");
  // Only the number of calls is compared for the observer; the order is checked on the report.
  EXPECT_EQ(observer.failed.size(), 2u);
  EXPECT_EQ(FileNames(request.destination), std::vector<std::string>{"good.out"});  // nothing for the failures
}

TEST(RunFrame, RefusesAnEmptyDestinationBeforeTouchingAnything) {
  TempDir dir;
  CopyOperation operation;
  std::size_t transforms = 0;
  operation.onTransform = [&] { ++transforms; };
  RunRequest request = makeRequest(SourceMode::Files, {dir.write("a.pic", "x")}, "");
  const RunReport report = RunOperation(request, operation);
  // Stops before the optional is read, which is allowed only when it holds a value.
  ASSERT_TRUE(report.refusal.has_value());
  EXPECT_EQ(*report.refusal, "请先选择保存目录!");
  EXPECT_EQ(transforms, 0u);
}

// With one worker the numbers are exact: the tenth transform sets the flag, that picture is still
// written, and the other 40 never start. More workers could have further pictures under way at
// that moment.
TEST(RunFrame, CancelledRunLeavesPicturesUnstartedAndNoTemporaryFiles) {
  TempDir dir;
  std::vector<std::string> entries;
  for (int i = 0; i < 50; ++i) entries.push_back(dir.write("in/" + std::to_string(i) + ".pic", "x"));
  std::atomic<bool> cancel{false};
  std::atomic<int> transforms{0};
  CopyOperation operation;
  operation.onTransform = [&] {
    if (++transforms == 10) cancel = true;
  };
  std::filesystem::create_directories(dir.path() + "/out");
  RunRequest request = makeRequest(SourceMode::Files, entries, dir.path() + "/out", 1);
  const RunReport report = RunOperation(request, operation, nullptr, &cancel);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.written, 10u);
  EXPECT_EQ(report.notStarted, 40u);
  EXPECT_EQ(FileNames(request.destination).size(), 10u);  // results only, no temporary files
}

// The default pattern lists a.out, whose result is a.out again. One "out:" before the old text
// shows that the source was read in full before it was replaced, and that the result was not
// picked up as a new source.
TEST(RunFrame, ReplacingTheSourceItselfWorks) {
  TempDir dir;
  const std::string source = dir.write("a.out", "old");
  CopyOperation operation;
  RunRequest request = makeRequest(SourceMode::Folders, {dir.path()}, dir.path());
  const RunReport report = RunOperation(request, operation);
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(text(ReadFile(source)), "out:old");
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"a.out"});
}

// A failed write must leave the file it would have replaced as it was. Root
// writes anywhere, so the run happens in a child that gives its rights up.
TEST(RunFrame, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string source = dir.write("in/a.pic", "new");
  const std::string out = dir.path() + "/out";
  const std::string old = dir.write("out/a.out", "old contents");
  // The child may run as another user, so the folders on the way and the source are opened to
  // everyone; otherwise the run would fail on reading and not on writing.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir.path() + "/in", std::filesystem::perms::all);
  std::filesystem::permissions(source, std::filesystem::perms::all);
  // Without write permission on the folder no file can be created or renamed in it, while reading
  // stays possible for the checks at the end.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // Giving up root cannot be undone in a process, so only the child does it and the parent goes on
  // with the other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 3 tells a failed change of user from code 1, a run that did not behave as
    // expected.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
    CopyOperation operation;
    RunRequest request = makeRequest(SourceMode::Files, {source}, out);
    const RunReport report = RunOperation(request, operation);
    const bool named = report.failures.size() == 1 && report.failures[0].reason.find("无法写入") != std::string::npos;
    // The result travels as an exit code because expectations in the child would not reach the
    // parent. _exit skips the destructors, so the child's copy of dir does not clean up the folder
    // the parent still has to look at.
    _exit(report.written == 0 && named ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit status to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(text(ReadFile(old)), "old contents");
  EXPECT_EQ(FileNames(out), std::vector<std::string>{"a.out"});
}

// 100 x 100 BMPs, written back as BMP: 150 kB each on a worker.
// With room for two, no more than two are worked on at once; without a limit,
// more are.
TEST(RunFrame, PicturesAreWorkedOnAtOnceOnlyAsFarAsTheirMemoryFits) {
  // Two pictures of 150 kB take 300,000 of the 310,000 bytes and a third would need 450,000. Zero
  // stands for no limit.
  for (const std::uint64_t memory : {std::uint64_t{310'000}, std::uint64_t{0}}) {
    SCOPED_TRACE(memory);
    TempDir dir;
    std::vector<std::string> entries;
    for (int i = 0; i < 6; ++i)
      entries.push_back(dir.write("in/" + std::to_string(i) + ".bmp", testing::BmpWith({.width = 100, .height = 100}, Bytes(100 * 100 * 3))));
    std::mutex mutex;
    std::condition_variable changed;
    int now = 0, most = 0;
    CopyOperation operation;
    // Each waits a while for a third to join it.
    operation.onTransform = [&] {
      std::unique_lock lock(mutex);
      // now counts the transforms under way and most keeps their peak; both are touched only under
      // the mutex.
      most = std::max(most, ++now);
      changed.notify_all();
      // Waiting releases the mutex, so others can enter and be counted. Under the limit no third
      // ever comes, and each wait runs out after half a second instead of hanging.
      changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return now >= 3; });
      --now;
    };
    std::filesystem::create_directories(dir.path() + "/out");
    // Six workers for six pictures, so memory is the only thing that can hold any of them back.
    RunRequest request = makeRequest(SourceMode::Files, entries, dir.path() + "/out", 6);
    request.memory = memory;
    const RunReport report = RunOperation(request, operation);
    EXPECT_EQ(report.written, 6u);
    // Exactly two, since one at a time would also stay within the limit but leave room unused.
    if (memory > 0) EXPECT_EQ(most, 2);
    else EXPECT_GE(most, 3);
  }
}

// The name is split at its last dot, the extension comes back without the dot and in its own case,
// and a name that starts with its only dot has an empty base.
TEST(SourceNames, BaseNamesAndExtensions) {
  struct Case {
    const char* path;
    const char* base;
    const char* extension;
  } cases[] = {
      {"/pics/holiday.2019.JPG", "holiday.2019", "JPG"},
      {"/pics/a.b.jpg", "a.b", "jpg"},
      {"/my.pics/photo", "photo", ""},  // a dot in the folder is not an extension
      {"photo.png", "photo", "png"},
      {"/pics/.hidden", "", "hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(OutputPathFor("/out", "a.png"), "/out/a.png");
  // The root folder already ends in a slash, so a second one must not be added.
  EXPECT_EQ(OutputPathFor("/", "a.png"), "/a.png");
}

}  // namespace
}  // namespace vantrel::batch
