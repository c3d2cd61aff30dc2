#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/picture_probe.h"
#include "batch/run.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::batch {

// What a run has done so far, told to the observer as it happens, and kept for
// the report. Workers call it at once; the observer hears one call at a time.
class RunProgress {
 public:
  using Clock = std::chrono::steady_clock;

  RunProgress(RunObserver* observer, std::size_t total) : observer_(observer), total_(total) {}

  // expectedSeconds: what the picture should cost on one idle core
  // (ExpectedPictureSeconds); the estimate learns from finished pictures how
  // this machine compares.
  void started(std::size_t index, double expectedSeconds = 1.0);
  void finished(std::size_t index, const std::string& source, const Status& status, imaging::MetadataNotes notes);
  void skipped();
  // A picture whose result was already there and stays: done, not written.
  void kept(std::size_t index);
  // A note about a source that is not a result's (a file reached twice).
  void noted(std::size_t index, PictureNote note);
  // A written result that did not reach the disk after all.
  void lost(std::size_t index, const std::string& source, const std::string& reason);
  void allLost(const std::string& reason);
  bool anyWritten();
  // A picture given up part way when the run was stopped: left out, like one
  // never started.
  void abandoned(std::size_t index);
  // Tells the observer the work done so far, pictures being worked on counted
  // by the time they have taken against the time finished ones took.
  void tick();
  void fill(RunReport& report);

 private:
  double estimateLocked(Clock::time_point now) const;
  void lostLocked(std::size_t index, const std::string& source, const std::string& reason);
  void reportWorkLocked(double pictures);

  std::mutex mutex_;
  RunObserver* observer_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::vector<std::pair<std::size_t, std::string>> written_;  // index, source
  std::size_t notStarted_ = 0;
  struct Working {
    Clock::time_point start;
    double expectedSeconds;
  };
  std::unordered_map<std::size_t, Working> working_;
  double finishedSeconds_ = 0;
  double finishedExpected_ = 0;
  std::size_t kept_ = 0;
  double reported_ = 0;
  std::vector<std::pair<std::size_t, PictureFailure>> failures_;
  std::vector<std::pair<std::size_t, PictureNote>> notes_;
};

// What turning source into a result in format to should cost on one idle
// core, in seconds: the decoder of the source's format and the encoder of to, each
// by its measured cost per megapixel, plus the pixel work. The size comes
// from the source's header; 1 s when it cannot be read (not a regular file,
// not a picture).
double ExpectedPictureSeconds(const std::string& source, imaging::Format to);
// The same for a source whose header was read already.
double ExpectedPictureSeconds(const ProbedPicture& picture, imaging::Format to);

// Calls progress.tick() every interval on a thread of its own, from
// construction to destruction.
class ProgressTicker {
 public:
  ProgressTicker(RunProgress& progress, std::chrono::milliseconds interval);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vantrel::batch
