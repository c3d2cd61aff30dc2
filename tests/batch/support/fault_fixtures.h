#pragma once
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "batch/run.h"
#include "batch/support/operation_fixtures.h"
#include "imaging/formats/codec.h"
#include "support/temp_dir.h"

// Real pictures and a watching observer for runs that meet a failing disk.
namespace vantrel::testing {

// The five formats and the extensions the run writes them under.
struct PictureKind {
  imaging::Format format;
  const char* extension;
};
inline constexpr PictureKind kPictureKinds[] = {{imaging::Format::Bmp, ".bmp"},
                                                {imaging::Format::Png, ".png"},
                                                {imaging::Format::Jpeg, ".jpg"},
                                                {imaging::Format::Gif, ".gif"},
                                                {imaging::Format::Tiff, ".tiff"}};

inline batch::RunRequest MakeRequest(batch::SourceMode mode, std::vector<std::string> entries, std::string destination,
                                     batch::OperationParams operation, int jobs) {
  batch::RunRequest r;
  r.mode = mode;
  r.entries = std::move(entries);
  r.destination = std::move(destination);
  r.operation = std::move(operation);
  r.jobs = jobs;
  return r;
}

// A colour that only this index (below 2048) has, so that mixed-up results show.
inline Colour IndexedColour(int index) {
  return {static_cast<std::uint8_t>(index & 255), static_cast<std::uint8_t>((index >> 8) * 30 + 10), 99};
}

inline Bytes IndexedPicture(int index, imaging::Format format, int width = 12, int height = 8) {
  return Encoded(Painted(width, height, [&](int, int) { return IndexedColour(index); }), format);
}

// Whether bytes are a whole picture of the size, in the colour of index.
inline ::testing::AssertionResult IsIndexedPicture(const Bytes& bytes, int index, int width, int height) {
  auto picture = imaging::DecodePicture(bytes);
  if (!picture) return ::testing::AssertionFailure() << "does not decode: " << picture.error();
  if (picture->width() != width || picture->height() != height)
    return ::testing::AssertionFailure() << picture->width() << "x" << picture->height();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}})
    if (!Near(PixelOf(picture.value(), x, y), IndexedColour(index)))
      return ::testing::AssertionFailure() << "colour of another picture at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// The files an interrupted atomic write would leave behind.
inline std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename().string().find(".vantrel-") != std::string::npos) left.push_back(entry.path().string());
  return left;
}

// Calls onFinished(done) after each picture and keeps every report it gets.
class WatchingObserver final : public batch::RunObserver {
 public:
  void pictureFinished(std::size_t done, std::size_t) override {
    {
      std::lock_guard lock(mutex);
      finished.push_back(done);
    }
    if (onFinished) onFinished(done);
  }
  void pictureFailed(const batch::PictureFailure& failure) override {
    std::lock_guard lock(mutex);
    failed.push_back(failure.source);
  }

  std::function<void(std::size_t)> onFinished;
  std::mutex mutex;
  std::vector<std::size_t> finished;
  std::vector<std::string> failed;
};

// Every picture was counted once: done went 1, 2, ... total, and no failure was named twice.
inline void ExpectEachPictureReportedOnce(const batch::RunReport& report, const WatchingObserver& observer) {
  std::vector<std::size_t> done = observer.finished;
  std::sort(done.begin(), done.end());
  std::vector<std::size_t> expected(report.total - report.notStarted);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
  EXPECT_EQ(done, expected);
  EXPECT_EQ(report.written + report.failures.size() + report.notStarted, report.total);
  const std::set<std::string> unique(observer.failed.begin(), observer.failed.end());
  EXPECT_EQ(unique.size(), observer.failed.size()) << "a failure was reported twice";
  EXPECT_EQ(observer.failed.size(), report.failures.size());
}

// A tmpfs of the given size mounted on a new folder, where the system lets us mount.
class SmallDisk {
 public:
  SmallDisk(const TempDir& dir, std::size_t bytes) : path_(dir.file("disk")) {
    std::filesystem::create_directories(path_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace vantrel::testing
