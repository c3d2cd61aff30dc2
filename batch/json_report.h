#pragma once
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "batch/run.h"
#include "common/result.h"

namespace vantrel::batch {

// The run report for machines: JSON Lines, one object per picture (source,
// result, status, reason, notes, bytes, milliseconds), each line written and
// flushed as soon as the picture's fate is known, so that the file is
// complete up to the last finished picture even when the run is killed.
// Passes every call on to the observer it wraps.
class JsonLinesReport final : public RunObserver {
 public:
  static Result<std::unique_ptr<JsonLinesReport>> open(const std::string& path, RunObserver* next);
  ~JsonLinesReport() override;
  JsonLinesReport(const JsonLinesReport&) = delete;
  JsonLinesReport& operator=(const JsonLinesReport&) = delete;

  void runStarted(std::size_t total) override;
  void pictureFinished(std::size_t done, std::size_t total) override;
  void pictureFailed(const PictureFailure& failure) override;
  void workDone(double pictures, std::size_t total) override;
  bool followsWork() const override { return next_ && next_->followsWork(); }
  void pictureRecorded(const PictureRecord& record) override;

  // The line for one record, without its newline.
  static std::string lineFor(const PictureRecord& record);

 private:
  JsonLinesReport(std::FILE* file, RunObserver* next) : file_(file), next_(next) {}
  std::mutex mutex_;
  std::FILE* file_;
  RunObserver* next_;
};

}  // namespace vantrel::batch
