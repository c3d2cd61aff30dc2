#include "batch/run_progress.h"

#include <algorithm>

namespace vantrel::batch {
namespace {

// Until a picture has finished there is nothing to go by.
constexpr std::chrono::milliseconds kFirstGuess{1000};
// A picture being worked on counts for at most this much of a picture, so a
// slow one cannot run the estimate ahead of what finishing pictures show.
constexpr double kMostOfOnePicture = 0.9;

}  // namespace

void RunProgress::started(std::size_t index) {
  std::lock_guard lock(mutex_);
  working_[index] = Clock::now();
}

void RunProgress::finished(std::size_t index, const std::string& source, const Status& status,
                           imaging::MetadataNotes notes) {
  std::lock_guard lock(mutex_);
  if (auto it = working_.find(index); it != working_.end()) {
    finishedTime_ += Clock::now() - it->second;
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
  const auto typical = done_ > 0 ? finishedTime_ / static_cast<long>(done_) : Clock::duration(kFirstGuess);
  double working = 0;
  for (const auto& [index, start] : working_)
    working += std::min(kMostOfOnePicture, std::chrono::duration<double>(now - start) / typical);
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
