#include "batch/run_progress.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"

namespace vantrel::batch {
namespace {

// A picture being worked on counts for at most this much of a picture, so a
// slow one cannot run the estimate ahead of what finishing pictures show.
constexpr double kMostOfOnePicture = 0.9;
constexpr double kUnknownSeconds = 1.0;
// Seconds per megapixel on one core for 12-megapixel photographs: decoding a
// source of each format, and encoding a result (timed one picture at a time
// with vantrel-batch -j 1). Only their ratios matter: finished pictures set
// the pace of the machine. GIF's colour quantiser and the AVIF and JPEG XL
// encoders dwarf the rest. The decoders of the rarer formats are guesses.
struct Costs {
  imaging::Format format;
  double decode, encode;
};
constexpr std::array<Costs, 9> kCosts{{
    {imaging::Format::Bmp, 0.007, 0.014},
    {imaging::Format::Jpeg, 0.007, 0.007},
    {imaging::Format::Gif, 0.030, 0.470},
    {imaging::Format::Tiff, 0.030, 0.047},
    {imaging::Format::Png, 0.009, 0.022},
    {imaging::Format::Webp, 0.020, 0.087},
    {imaging::Format::Avif, 0.040, 0.420},
    {imaging::Format::Jxl, 0.040, 0.300},
    {imaging::Format::Heif, 0.050, 0.050},  // read only
}};
constexpr double kPixelWorkPerMegapixel = 0.005;

const Costs& CostsOf(imaging::Format format) {
  for (const Costs& costs : kCosts)
    if (costs.format == format) return costs;
  return kCosts[0];
}

}  // namespace

double ExpectedPictureSeconds(const ProbedPicture& picture, imaging::Format to) {
  const double megapixels = static_cast<double>(picture.size.width) * static_cast<double>(picture.size.height) / 1e6;
  return megapixels * (CostsOf(picture.format).decode + kPixelWorkPerMegapixel + CostsOf(to).encode);
}

double ExpectedPictureSeconds(const std::string& source, imaging::Format to) {
  const auto picture = ProbePicture(source);
  return picture ? ExpectedPictureSeconds(*picture, to) : kUnknownSeconds;
}

void RunProgress::started(std::size_t index, double expectedSeconds) {
  std::lock_guard lock(mutex_);
  working_[index] = {Clock::now(), expectedSeconds > 0 ? expectedSeconds : kUnknownSeconds};
}

void RunProgress::finished(std::size_t index, const std::string& source, const Status& status,
                           imaging::MetadataNotes notes) {
  std::lock_guard lock(mutex_);
  if (auto it = working_.find(index); it != working_.end()) {
    finishedSeconds_ += std::chrono::duration<double>(Clock::now() - it->second.start).count();
    finishedExpected_ += it->second.expectedSeconds;
    working_.erase(it);
  }
  ++done_;
  if (status.ok()) {
    written_.push_back({index, source});
    for (std::string& text : notes) notes_.push_back({index, {source, std::move(text)}});
  } else {
    failures_.push_back({index, {source, status.error()}});
    if (observer_) observer_->pictureFailed(failures_.back().second);
  }
  if (!observer_) return;
  observer_->pictureFinished(done_, total_);
  reportWorkLocked(static_cast<double>(done_));
}

void RunProgress::skipped() {
  std::lock_guard lock(mutex_);
  ++notStarted_;
}

void RunProgress::kept(std::size_t) {
  std::lock_guard lock(mutex_);
  ++done_;
  ++kept_;
  if (!observer_) return;
  observer_->pictureFinished(done_, total_);
  reportWorkLocked(static_cast<double>(done_));
}

void RunProgress::noted(std::size_t index, PictureNote note) {
  std::lock_guard lock(mutex_);
  notes_.push_back({index, std::move(note)});
}

void RunProgress::lost(std::size_t index, const std::string& source, const std::string& reason) {
  std::lock_guard lock(mutex_);
  lostLocked(index, source, reason);
}

void RunProgress::allLost(const std::string& reason) {
  std::lock_guard lock(mutex_);
  const auto written = written_;
  for (const auto& [index, source] : written) lostLocked(index, source, reason);
}

bool RunProgress::anyWritten() {
  std::lock_guard lock(mutex_);
  return !written_.empty();
}

void RunProgress::lostLocked(std::size_t index, const std::string& source, const std::string& reason) {
  const auto it = std::find_if(written_.begin(), written_.end(), [&](const auto& w) { return w.first == index; });
  if (it == written_.end()) return;
  written_.erase(it);
  failures_.push_back({index, {source, reason}});
  if (observer_) observer_->pictureFailed(failures_.back().second);
}

void RunProgress::abandoned(std::size_t index) {
  std::lock_guard lock(mutex_);
  working_.erase(index);
  ++notStarted_;
}

void RunProgress::tick() {
  std::lock_guard lock(mutex_);
  if (observer_) reportWorkLocked(estimateLocked(Clock::now()));
}

double RunProgress::estimateLocked(Clock::time_point now) const {
  // How this machine, with the other workers and programs on it, compares
  // with the costs above; until a picture has finished, as they say.
  const double pace = finishedExpected_ > 0 ? finishedSeconds_ / finishedExpected_ : 1.0;
  double working = 0;
  for (const auto& [index, picture] : working_) {
    const double share = std::chrono::duration<double>(now - picture.start).count() / (picture.expectedSeconds * pace);
    // Nears its cap without reaching it, so a picture slower than expected
    // still moves the bar a little and never runs it ahead.
    working += kMostOfOnePicture * (1 - std::exp(-share));
  }
  return static_cast<double>(done_) + working;
}

void RunProgress::reportWorkLocked(double pictures) {
  // Never backwards, never past the pictures finished or being worked on.
  reported_ = std::min(std::max(reported_, pictures), static_cast<double>(done_ + working_.size()));
  observer_->workDone(reported_, total_);
}

void RunProgress::fill(RunReport& report) {
  const auto bySource = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(failures_.begin(), failures_.end(), bySource);
  for (auto& failure : failures_) report.failures.push_back(std::move(failure.second));
  std::stable_sort(notes_.begin(), notes_.end(), bySource);
  for (auto& note : notes_) report.notes.push_back(std::move(note.second));
  report.written = written_.size();
  report.notStarted = notStarted_;
  report.kept = kept_;
}

ProgressTicker::ProgressTicker(RunProgress& progress, std::chrono::milliseconds interval)
    : thread_([this, &progress, interval] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
          lock.unlock();
          progress.tick();
          lock.lock();
        }
      }) {}

ProgressTicker::~ProgressTicker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

}  // namespace vantrel::batch
