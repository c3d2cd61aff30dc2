// A destination that refuses, vanishes or fills up during a run: every picture
// is reported once, no half-written or temporary file stays behind, and no
// file the run did not replace in full is changed.
#include <optional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "batch/support/fault_fixtures.h"
#include "support/unwritable.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;
using batch::ConvertParams;
using batch::RunRequest;
using batch::ScaleParams;
using batch::SourceMode;


struct Source {
  std::string path;
  Bytes bytes;
};

// count pictures p0, p1, ... in folder, cycling through the five formats unless one is given.
std::vector<Source> writeSources(const TempDir& dir, const std::string& folder, int count, int width, int height,
                                 std::optional<imaging::Format> onlyFormat = std::nullopt) {
  std::vector<Source> sources;
  for (int i = 0; i < count; ++i) {
    PictureKind kind = kPictureKinds[i % 5];
    for (const PictureKind& k : kPictureKinds)
      if (k.format == onlyFormat) kind = k;
    Bytes bytes = IndexedPicture(i, kind.format, width, height);
    sources.push_back({dir.write(folder + "/p" + std::to_string(i) + kind.extension, bytes), bytes});
  }
  return sources;
}

std::vector<std::string> pathsOf(const std::vector<Source>& sources) {
  std::vector<std::string> paths;
  for (const Source& s : sources) paths.push_back(s.path);
  return paths;
}

RunRequest request(SourceMode mode, std::vector<std::string> entries, std::string destination,
                   batch::OperationParams operation) {
  return MakeRequest(mode, std::move(entries), std::move(destination), std::move(operation), 4);
}

void expectEveryFailureNames(const batch::RunReport& report, const std::string& words) {
  for (const auto& failure : report.failures)
    EXPECT_NE(failure.reason.find(words), std::string::npos) << failure.source << ": " << failure.reason;
}

int indexOf(const std::string& name) { return std::stoi(name.substr(1, name.find('.') - 1)); }

TEST(FaultsDestination, ReadOnlyDestinationRefusesEveryWriteAndKeepsItsFiles) {
  TempDir dir;
  const auto sources = writeSources(dir, "in", 10, 12, 8);
  const std::string out = Folder(dir, "out");
  const std::string oldText = "old contents";
  const std::string kept = dir.write("out/p3.gif", oldText);
  Unwritable readOnly(out);
  if (!readOnly.made()) GTEST_SKIP() << "cannot make a folder read-only here";

  WatchingObserver observer;
  const auto report = batch::RunBatch(request(SourceMode::Files, pathsOf(sources), out, ScaleParams{.percent = 200}),
                                      &observer);
  EXPECT_EQ(report.written, 0u);
  EXPECT_EQ(report.failures.size(), 10u);
  expectEveryFailureNames(report, "无法写入");
  ExpectEachPictureReportedOnce(report, observer);
  EXPECT_EQ(FileNames(out), std::vector<std::string>{"p3.gif"});
  EXPECT_EQ(ReadFile(kept), Bytes(oldText.begin(), oldText.end()));
  for (const Source& s : sources) EXPECT_EQ(ReadFile(s.path), s.bytes) << s.path;
}

TEST(FaultsDestination, DestinationVanishingMidRunFailsTheRestByName) {
  TempDir dir;
  const auto sources = writeSources(dir, "in", 40, 24, 16);
  const std::string out = Folder(dir, "out");
  WatchingObserver observer;
  std::atomic<bool> removed{false};
  observer.onFinished = [&](std::size_t done) {
    if (done != 10 || removed.exchange(true)) return;
    // Workers keep writing meanwhile: remove until nothing is left.
    std::error_code error;
    while (fs::exists(out, error)) fs::remove_all(out, error);
  };
  const auto report = batch::RunBatch(
      request(SourceMode::Files, pathsOf(sources), out, ConvertParams{.targetExtension = ".png"}), &observer);
  ASSERT_TRUE(removed);
  ExpectEachPictureReportedOnce(report, observer);
  EXPECT_GE(report.written, 10u);
  EXPECT_GT(report.failures.size(), 0u);
  expectEveryFailureNames(report, "无法写入");
  EXPECT_FALSE(fs::exists(out)) << "the run must not make the folder again";
  for (const Source& s : sources) EXPECT_EQ(ReadFile(s.path), s.bytes) << s.path;
}

// What is in folder after a fault: whole results of the right picture, the
// kept file as it was or wholly replaced, and nothing else.
void expectWholeResults(const std::string& folder, int width, int height, const std::string& keptName,
                        const Bytes& keptBytes, std::size_t written) {
  EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
  std::size_t results = 0;
  for (const std::string& name : FileNames(folder)) {
    const Bytes bytes = ReadFile(folder + "/" + name);
    if (name == keptName && bytes == keptBytes) continue;
    ++results;
    EXPECT_TRUE(IsIndexedPicture(bytes, indexOf(name), width, height)) << name;
  }
  EXPECT_EQ(results, written);
}

TEST(FaultsDestination, FullDiskFailsWritesWithoutLeavingPartialFiles) {
  TempDir dir;
  SmallDisk disk(dir, 256 << 10);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  // 20 results of 30 KB each cannot all fit on 256 KB.
  const auto sources = writeSources(dir, "in", 20, 100, 100, imaging::Format::Png);
  const Bytes old(5000, 'o');
  dir.write("disk/p19.bmp", old);
  WatchingObserver observer;
  const auto report = batch::RunBatch(
      request(SourceMode::Files, pathsOf(sources), disk.path(), ConvertParams{.targetExtension = ".bmp"}), &observer);
  ExpectEachPictureReportedOnce(report, observer);
  EXPECT_GT(report.written, 0u);
  EXPECT_GT(report.failures.size(), 0u);
  expectEveryFailureNames(report, "无法写入");
  expectWholeResults(disk.path(), 100, 100, "p19.bmp", old, report.written);
}

// Where nothing can be mounted, a file-size limit makes writes fail the same way.
TEST(FaultsDestination, FileSizeLimitFailsBigWritesWithoutLeavingPartialFiles) {
  TempDir dir;
  auto sources = writeSources(dir, "in", 10, 100, 100, imaging::Format::Png);  // 30 KB results: refused
  for (int i = 10; i < 15; ++i) {                                       // 1.3 KB results: written
    Bytes bytes = IndexedPicture(i, imaging::Format::Png, 20, 20);
    sources.push_back({dir.write("in/p" + std::to_string(i) + ".png", bytes), bytes});
  }
  const std::string out = Folder(dir, "out");
  const Bytes old(40000, 'o');
  dir.write("out/p0.bmp", old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20000, 20000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto report = batch::RunBatch(
        request(SourceMode::Files, pathsOf(sources), out, ConvertParams{.targetExtension = ".bmp"}));
    bool named = report.failures.size() == 10;
    for (const auto& failure : report.failures) named = named && failure.reason.find("无法写入") != std::string::npos;
    ::_exit(report.written == 5 && named ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not write the 5 small results and name the 10 big ones";
  EXPECT_EQ(ReadFile(out + "/p0.bmp"), old);
  EXPECT_EQ(TemporaryFiles(out), std::vector<std::string>{});
  EXPECT_EQ(FileNames(out).size(), 6u);
  for (int i = 10; i < 15; ++i) EXPECT_TRUE(IsIndexedPicture(ReadFile(out + "/p" + std::to_string(i) + ".bmp"), i, 20, 20));
}

// Scaling a folder into itself: when the writes start failing half way, each
// source is either untouched or wholly replaced by its scaled picture.
TEST(FaultsDestination, ScalingIntoTheSourceFolderFailingHalfWayKeepsEverySourceWhole) {
  for (const bool fillDisk : {false, true}) {
    SCOPED_TRACE(fillDisk ? "the disk fills up" : "the folder turns read-only");
    TempDir dir;
    SmallDisk disk(dir, 96 << 10);
    if (fillDisk && !disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string folder = fillDisk ? disk.path() : Folder(dir, "pics");
    const std::string name = fillDisk ? "disk" : "pics";
    // BMP sources of 2 KB grow to 7 KB when doubled: 20 cannot all grow on 96 KB.
    // Bigger pictures elsewhere, so that many are still to come when the folder turns read-only.
    const int width = fillDisk ? 30 : 120, height = fillDisk ? 20 : 80;
    const auto sources = writeSources(dir, name, 20, width, height, fillDisk ? std::optional(imaging::Format::Bmp) : std::nullopt);
    std::unique_ptr<Unwritable> readOnly;
    WatchingObserver observer;
    observer.onFinished = [&](std::size_t done) {
      if (!fillDisk && done == 5) readOnly = std::make_unique<Unwritable>(folder);
    };
    const auto report = batch::RunBatch(request(SourceMode::Folders, {folder}, folder, ScaleParams{.percent = 200}),
                                        &observer);
    if (!fillDisk && !(readOnly && readOnly->made())) GTEST_SKIP() << "cannot make a folder read-only here";
    readOnly.reset();
    ExpectEachPictureReportedOnce(report, observer);
    EXPECT_EQ(report.total, 20u);
    EXPECT_GE(report.written, fillDisk ? 1u : 5u);
    EXPECT_GT(report.failures.size(), 0u);
    // A write already under way when the folder turned read-only cannot remove
    // its temporary file any more; a full disk lets every one be removed.
    EXPECT_LE(TemporaryFiles(folder).size(), fillDisk ? 0u : 4u);
    std::size_t replaced = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Bytes now = ReadFile(sources[i].path);
      if (now == sources[i].bytes) continue;
      ++replaced;
      EXPECT_TRUE(IsIndexedPicture(now, static_cast<int>(i), 2 * width, 2 * height)) << sources[i].path;
    }
    EXPECT_EQ(replaced, report.written);
  }
}

}  // namespace
}  // namespace vantrel::testing
