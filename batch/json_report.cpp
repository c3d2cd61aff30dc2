/*
 * Turns each picture's record into one line of JSON, writes it to a file held open for the
 * object's lifetime, and then hands the same record to the next observer, if there is one. The
 * other observer calls leave the file alone and go straight through. The mutex guards only the
 * file, so the next observer is called without it and must do its own locking when records come
 * from several threads.
 */
#include "batch/json_report.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

const char* statusName(PictureRecord::Outcome outcome) {
  switch (outcome) {
    case PictureRecord::Outcome::Written: return "written";
    case PictureRecord::Outcome::Failed: return "failed";
    case PictureRecord::Outcome::Kept: return "skipped";
    case PictureRecord::Outcome::NotStarted: return "not-started";
  }
  return "failed";
}

}  // namespace

Result<std::unique_ptr<JsonLinesReport>> JsonLinesReport::open(const std::string& path, RunObserver* next) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
    return Result<std::unique_ptr<JsonLinesReport>>::failure(Tr("无法写入报告 ") + path + ": " + std::strerror(errno));
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  return std::unique_ptr<JsonLinesReport>(new JsonLinesReport(file, next));
}

JsonLinesReport::~JsonLinesReport() { std::fclose(file_); }

std::string JsonLinesReport::lineFor(const PictureRecord& record) {
  // ordered_json keeps keys in the order they are assigned, so the assignments below fix the order
  // in the file.
  nlohmann::ordered_json line;
  line["source"] = record.source;
  line["result"] = record.result;
  line["status"] = statusName(record.outcome);
  line["reason"] = record.reason;
  line["notes"] = record.notes;
  line["bytes"] = record.bytes;
  line["milliseconds"] = record.milliseconds;
  // A file name need not be UTF-8; its other bytes become U+FFFD rather than
  // losing the line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesReport::pictureRecorded(const PictureRecord& record) {
  // The line is built outside the lock and includes its newline, so one locked write puts out a
  // whole line and two threads cannot mix theirs.
  const std::string line = lineFor(record) + "\n";
  {
    const std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
  }
  if (next_) next_->pictureRecorded(record);
}

void JsonLinesReport::runStarted(std::size_t total) {
  if (next_) next_->runStarted(total);
}
void JsonLinesReport::pictureFinished(std::size_t done, std::size_t total) {
  if (next_) next_->pictureFinished(done, total);
}
void JsonLinesReport::pictureFailed(const PictureFailure& failure) {
  if (next_) next_->pictureFailed(failure);
}
void JsonLinesReport::workDone(double pictures, std::size_t total) {
  if (next_) next_->workDone(pictures, total);
}

}  // namespace vantrel::batch
