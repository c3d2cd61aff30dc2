#include "batch/run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/operation.h"
#include "batch/run_plan.h"
#include "batch/run_progress.h"
#include "imaging/pixels/abandon.h"
#include "imaging/pixels/buffer_reuse.h"
#include "platform/files/whole_file.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

constexpr const char* kNoDestination = translation::TrLater("请先选择保存目录!");
constexpr std::chrono::milliseconds kTickInterval{50};

Status writeResult(const PlannedPicture& picture, Result<Bytes>& result) {
  if (!result) return Status::failure(result.error());
  Status written = files::WriteFileAtomically(picture.output, result.value());
  imaging::GiveBuffer(std::move(result).value());
  return written;
}

// Source and result buffers go back to the worker's kept buffers for the
// next picture.
Status processPicture(const Operation& operation, const PlannedPicture& picture, imaging::MetadataNotes& notes) {
  if (auto partly = operation.transformPartly(picture.source, notes)) return writeResult(picture, *partly);
  auto source = files::ReadWholeFile(picture.source, files::kMaxWholeFile, imaging::TakeBuffer);
  if (!source) return Status::failure(source.error());
  auto result = operation.transform(picture.source, source.value(), notes);
  imaging::GiveBuffer(std::move(source).value());
  return writeResult(picture, result);
}

int workerCount(int requested, std::size_t work) {
  int count = requested > 0 ? requested : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), std::max<std::size_t>(work, 1)));
}

}  // namespace

std::optional<std::string> CheckRequest(const RunRequest& request) {
  const auto operation = MakeOperation(request.operation, request.encode);
  if (auto message = operation->check()) return message;
  if (request.destination.empty()) return std::string(Tr(kNoDestination));
  return std::nullopt;
}

RunReport RunBatch(const RunRequest& request, RunObserver* observer, const std::atomic<bool>* cancel) {
  const auto operation = MakeOperation(request.operation, request.encode);
  return RunOperation(request, *operation, observer, cancel);
}

RunReport RunOperation(const RunRequest& request, const Operation& operation, RunObserver* observer,
                       const std::atomic<bool>* cancel) {
  RunReport report;
  auto refusal = operation.check();
  if (!refusal && request.destination.empty()) refusal = Tr(kNoDestination);
  if (refusal) {
    report.refusal = std::move(refusal);
    return report;
  }
  report.completionText = operation.completionText();

  RunPlan plan = PlanRun(request, operation);
  const std::vector<PlannedPicture>& pictures = plan.pictures;
  report.total = pictures.size();
  report.skipped = plan.skipped;
  if (observer) observer->runStarted(report.total);
  // Results a killed run left half-written there would otherwise stay for good.
  files::RemoveStaleTemporaryFiles(request.destination);

  RunProgress progress(observer, report.total);
  for (auto& [index, note] : plan.notes) progress.noted(index, std::move(note));
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].refusal) {
      progress.finished(i, pictures[i].source, Status::failure(*pictures[i].refusal), {});
    } else {
      work.push_back(i);
    }
  }

  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    const imaging::BufferReuse reuse;
    imaging::AbandonWatch watch(cancel);
    std::vector<std::size_t> written;
    for (std::size_t w; (w = next.fetch_add(1)) < work.size();) {
      const std::size_t index = work[w];
      if (cancel && cancel->load()) {
        progress.skipped();
        continue;
      }
      progress.started(index, ExpectedPictureSeconds(pictures[index].source, pictures[index].output));
      Status status;
      imaging::MetadataNotes notes;
      try {
        status = processPicture(operation, pictures[index], notes);
      } catch (const std::bad_alloc&) {
        status = Status::failure(Tr("内存不足"));
      } catch (const std::exception& e) {
        status = Status::failure(e.what());
      }
      // A picture given up part way leaves no file and counts as not done.
      if (watch.takeAbandoned()) {
        progress.abandoned(index);
        continue;
      }
      if (status) written.push_back(index);
      progress.finished(index, pictures[index].source, status, std::move(notes));
    }
    // New results were only started on their way to the disk; wait for them
    // once, at the end, rather than after every picture.
    for (std::size_t index : written) {
      if (Status flushed = files::FlushFile(pictures[index].output); !flushed)
        progress.lost(index, pictures[index].source, flushed.error());
    }
  };

  const int workers = workerCount(request.jobs, work.size());
  {
    std::optional<ProgressTicker> ticker;
    if (observer) ticker.emplace(progress, kTickInterval);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(worker);
    worker();
    for (auto& thread : threads) thread.join();
  }
  if (progress.anyWritten()) {
    if (Status flushed = files::FlushFolder(request.destination); !flushed) progress.allLost(flushed.error());
  }

  progress.fill(report);
  report.cancelled = cancel && cancel->load() && report.notStarted > 0;
  return report;
}

}  // namespace vantrel::batch
