#pragma once
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/run_request.h"

namespace vantrel::batch {

struct PictureFailure {
  std::string source;
  std::string reason;
};

// Something the user should know about a picture: what a written picture lost
// on the way (a malformed EXIF block), a watermark that missed it, or a
// source reached twice and processed once.
struct PictureNote {
  std::string source;
  std::string text;
};

struct RunReport {
  // Set when the run was refused before it started (a failed check); then
  // nothing was read or written and the other fields are empty.
  std::optional<std::string> refusal;
  std::size_t total = 0;    // pictures the run was to process
  std::size_t written = 0;  // results written
  std::vector<PictureFailure> failures;  // in source order
  std::vector<PictureNote> notes;        // in source order
  bool cancelled = false;
  std::size_t notStarted = 0;  // pictures left out because the run was cancelled
  std::size_t skipped = 0;     // files of source folders that the operation does not take
  std::size_t kept = 0;        // pictures whose result was already there and was left as it was
  std::string completionText;
};

// What became of one picture, for a report that machines read.
struct PictureRecord {
  enum class Outcome { Written, Failed, Kept, NotStarted };
  std::string source;
  std::string result;  // the path written, or that would have been
  Outcome outcome = Outcome::Written;
  std::string reason;  // why it failed or was kept
  std::vector<std::string> notes;
  std::size_t bytes = 0;  // bytes written
  double milliseconds = 0;
};

// Watches a run. Calls come from worker threads, one at a time, never under a
// lock the observer could wait on.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void runStarted(std::size_t /*total*/) {}
  virtual void pictureFinished(std::size_t /*done*/, std::size_t /*total*/) {}
  virtual void pictureFailed(const PictureFailure& /*failure*/) {}
  // The work done so far in pictures, with those being worked on counted in
  // part by how long they have taken against the pictures finished: comes at
  // least 20 times a second during a run and with every finished picture,
  // never decreasing, so that a progress bar can move between pictures.
  virtual void workDone(double /*pictures*/, std::size_t /*total*/) {}
  // Whether workDone is listened to at all: for an observer that draws
  // nothing from it the run starts no thread to tell it.
  virtual bool followsWork() const { return true; }
  // Once per picture, as soon as its fate is known, from any worker: unlike
  // the calls above, these may come from several threads at once.
  virtual void pictureRecorded(const PictureRecord& /*record*/) {}
};

struct PreparedRun;

// Runs a prepared run (PrepareRun) to its end, or until cancel becomes true:
// every planned picture on a pool of workers. Never throws.
RunReport RunBatch(PreparedRun run, RunObserver* observer = nullptr, const std::atomic<bool>* cancel = nullptr);

// PrepareRun, then the run; a refusal comes back as the report's refusal.
RunReport RunBatch(const RunRequest& request, RunObserver* observer = nullptr,
                   const std::atomic<bool>* cancel = nullptr);

class Operation;
// The same for an operation made elsewhere (request.operation is not looked
// at), which must outlive the call.
RunReport RunOperation(const RunRequest& request, const Operation& operation, RunObserver* observer = nullptr,
                       const std::atomic<bool>* cancel = nullptr);

}  // namespace vantrel::batch
