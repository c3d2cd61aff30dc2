#include "batch/run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "batch/idle_workers.h"
#include "batch/kept_heap.h"
#include "batch/operation.h"
#include "batch/picture_probe.h"
#include "batch/prepare_run.h"
#include "batch/run_memory.h"
#include "batch/run_plan.h"
#include "batch/run_progress.h"
#include "imaging/formats/lent_workers.h"
#include "imaging/pixels/abandon.h"
#include "imaging/pixels/buffer_reuse.h"
#include "platform/files/atomic_write.h"
#include "platform/files/folder_claim.h"
#include "platform/files/whole_file.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

constexpr std::chrono::milliseconds kTickInterval{50};
constexpr const char* kKeptExisting = translation::TrLater("结果已存在, 跳过");

// Where a result went and how big it was, for the record.
struct Written {
  std::string path;
  std::size_t bytes = 0;
  bool onDisk = false;  // synced before it took its name: nothing to wait for at the end
};

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The result's buffer goes back to the worker's kept buffers once written.
Status writeResult(const PlannedPicture& picture, const std::string& destination, Result<Bytes>& result,
                   Written& written) {
  if (!result) return Status::failure(result.error());
  const imaging::KeptBuffer bytes(std::move(result).value());
  // A mirrored tree or a name pattern may put the result in a folder of its own.
  const std::string folder = folderOf(picture.output);
  if (folder.size() > destination.size()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Status::failure(Tr("无法创建文件夹 ") + folder + ": " + error.message());
  }
  written.bytes = bytes.bytes().size();
  Status status;
  if (picture.claimFreeName) {
    auto claimed = files::WriteFileUnderFreeName(picture.output, bytes.bytes());
    if (claimed) written.path = std::move(claimed).value();
    else status = Status::failure(claimed.error());
  } else {
    status = files::WriteFileAtomically(picture.output, bytes.bytes(), &written.onDisk);
    written.path = picture.output;
  }
  return status;
}

// The source's buffer is the operation's: it goes back to the worker's kept
// buffers when the operation is done with it.
Status processPicture(const Operation& operation, const PlannedPicture& picture, const RunRequest& request,
                      imaging::MetadataNotes& notes, Written& written) {
  if (auto partly = operation.transformPartly(picture.source, picture.format, notes))
    return writeResult(picture, request.destination, *partly, written);
  auto source = files::ReadWholeFile(picture.source, files::kMaxWholeFile, imaging::TakeBuffer);
  if (!source) return Status::failure(source.error());
  auto result =
      operation.transform(picture.source, picture.format, imaging::KeptBuffer(std::move(source).value()), notes);
  return writeResult(picture, request.destination, result, written);
}

void record(RunObserver* observer, const PlannedPicture& picture, PictureRecord::Outcome outcome,
            std::string reason = {}) {
  if (!observer) return;
  PictureRecord entry{picture.source, picture.output, outcome, std::move(reason), {}, 0, 0};
  observer->pictureRecorded(entry);
}

int threadCount(int requested) {
  return requested > 0 ? requested : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int workerCount(int threads, std::size_t work) {
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), std::max<std::size_t>(work, 1)));
}

RunReport runOrRefuse(Result<PreparedRun> prepared, RunObserver* observer, const std::atomic<bool>* cancel) {
  if (prepared) return RunBatch(std::move(prepared).value(), observer, cancel);
  RunReport report;
  report.refusal = prepared.error();
  return report;
}

}  // namespace

RunReport RunBatch(const RunRequest& request, RunObserver* observer, const std::atomic<bool>* cancel) {
  return runOrRefuse(PrepareRun(request), observer, cancel);
}

RunReport RunOperation(const RunRequest& request, const Operation& operation, RunObserver* observer,
                       const std::atomic<bool>* cancel) {
  // Lent, not owned: the empty owner leaves it to the caller.
  return runOrRefuse(PrepareRun(request, std::shared_ptr<const Operation>(std::shared_ptr<void>(), &operation)),
                     observer, cancel);
}

RunReport RunBatch(PreparedRun run, RunObserver* observer, const std::atomic<bool>* cancel) {
  const RunRequest& request = run.request;
  const Operation& operation = *run.operation;
  RunPlan& plan = run.plan;
  RunReport report;
  report.completionText = operation.completionText();
  const std::vector<PlannedPicture>& pictures = plan.pictures;
  report.total = pictures.size();
  report.skipped = plan.skipped;
  if (observer) observer->runStarted(report.total);
  // Held to the end: a run killed part way leaves its mark, and the next run
  // then removes the results it left half-written, which would otherwise
  // stay for good.
  const files::FolderClaim claim = files::FolderClaim::claim(request.destination);

  RunProgress progress(observer, report.total);
  for (auto& [index, note] : plan.notes) progress.noted(index, std::move(note));
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].refusal) {
      progress.finished(i, pictures[i].source, Status::failure(*pictures[i].refusal), {});
      record(observer, pictures[i], PictureRecord::Outcome::Failed, *pictures[i].refusal);
    } else if (pictures[i].keepExisting) {
      progress.kept(i);
      record(observer, pictures[i], PictureRecord::Outcome::Kept, Tr(kKeptExisting));
    } else {
      work.push_back(i);
    }
  }

  const int threads = threadCount(request.jobs);
  const int workers = workerCount(threads, work.size());
  // Workers hold their picture's memory while they work on it, so that large
  // pictures to a hungry encoder (JPEG XL) are not all worked on at once. A
  // lone worker always goes ahead: it need not ask the system what is free.
  const std::uint64_t available = workers > 1 ? AvailableMemory().value_or(UINT64_MAX) : UINT64_MAX;
  MemoryBudget memory(request.memory > 0 ? request.memory : RunMemoryBudget(available));
  // What a worker's heap keeps between its pictures counts in the budget; once
  // that does not fit, the run gives the kept memory back and keeps none.
  KeptHeap heap;
  std::mutex foldersLock;
  std::set<std::string> writtenFolders;  // below the destination, with their parents
  std::atomic<std::size_t> next{0};
  IdleWorkers idle(threads, workers);
  auto worker = [&] {
    imaging::AbandonWatch watch(cancel);
    const imaging::LendWorkers lend(idle.lent());
    std::vector<std::pair<std::size_t, std::string>> written;
    // The kept buffers go as soon as this worker has no picture left: freed
    // while the others still work, not all at once when the last one ends
    // (fifteen workers' buffers took 80 ms to free one after the other).
    std::optional<imaging::BufferReuse> reuse(std::in_place);
    std::uint64_t kept = 0;  // the most this worker's pictures have needed
    for (std::size_t w; (w = next.fetch_add(1)) < work.size();) {
      const std::size_t index = work[w];
      if (cancel && cancel->load()) {
        progress.skipped();
        record(observer, pictures[index], PictureRecord::Outcome::NotStarted);
        continue;
      }
      const auto probed = ProbePicture(pictures[index].source);
      const std::uint64_t needed =
          probed ? PictureMemory(probed->size, operation.resultSize(probed->size).value_or(probed->size),
                                 pictures[index].format, request.encode)
                 : 0;
      std::uint64_t held = needed;
      if (heap.keeping()) {
        held = std::max(needed, kept);
        if (memory.tryTake(held)) {
          kept = held;
        } else {
          heap.stop();
          held = needed;
          memory.take(held);
        }
      } else {
        memory.take(held);
      }
      progress.started(index, probed ? ExpectedPictureSeconds(*probed, pictures[index].format) : 0);
      const auto start = std::chrono::steady_clock::now();
      Status status;
      imaging::MetadataNotes notes;
      Written result;
      try {
        status = processPicture(operation, pictures[index], request, notes, result);
      } catch (const std::bad_alloc&) {
        status = Status::failure(Tr("内存不足"));
      } catch (const std::exception& e) {
        status = Status::failure(e.what());
      }
      memory.giveBack(held);
      // A picture given up part way leaves no file and counts as not done.
      if (watch.takeAbandoned()) {
        progress.abandoned(index);
        record(observer, pictures[index], PictureRecord::Outcome::NotStarted);
        continue;
      }
      if (observer) {
        PictureRecord entry{pictures[index].source,
                            status ? result.path : pictures[index].output,
                            status ? PictureRecord::Outcome::Written : PictureRecord::Outcome::Failed,
                            status ? std::string() : status.error(),
                            notes,
                            status ? result.bytes : 0,
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
        observer->pictureRecorded(entry);
      }
      if (status) {
        std::string folder = folderOf(result.path);
        if (folder.size() > request.destination.size()) {
          const std::lock_guard lock(foldersLock);
          for (; folder.size() > request.destination.size(); folder = folderOf(folder))
            if (!writtenFolders.insert(folder).second) break;
        }
        if (!result.onDisk) written.push_back({index, std::move(result.path)});
      }
      progress.finished(index, pictures[index].source, status, std::move(notes));
    }
    reuse.reset();
    heap.giveBackFree();
    // New results were only started on their way to the disk; wait for them
    // once, at the end, rather than after every picture.
    for (const auto& [index, path] : written) {
      if (Status flushed = files::FlushFile(path); !flushed)
        progress.lost(index, pictures[index].source, flushed.error());
    }
    idle.serve();
  };

  {
    std::optional<ProgressTicker> ticker;
    if (observer && observer->followsWork()) ticker.emplace(progress, kTickInterval);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(worker);
    worker();
    for (auto& thread : threads) thread.join();
  }
  if (progress.anyWritten()) {
    Status flushed = files::FlushFolder(request.destination);
    for (auto it = writtenFolders.begin(); flushed && it != writtenFolders.end(); ++it)
      flushed = files::FlushFolder(*it);
    if (!flushed) progress.allLost(flushed.error());
  }

  progress.fill(report);
  report.cancelled = cancel && cancel->load() && report.notStarted > 0;
  return report;
}

}  // namespace vantrel::batch
