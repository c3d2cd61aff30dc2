#include "batch/run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "batch/enumerate_folder.h"
#include "batch/operation.h"
#include "batch/run_progress.h"
#include "batch/source_names.h"
#include "imaging/pixels/buffer_reuse.h"
#include "platform/files/whole_file.h"

namespace vantrel::batch {
namespace {

constexpr const char* kNoDestination = "请先选择保存目录!";
constexpr std::chrono::milliseconds kTickInterval{50};

struct Picture {
  std::string source;
  std::string output;
};

std::vector<Picture> listPictures(const RunRequest& request, const Operation& operation) {
  std::vector<Picture> pictures;
  auto add = [&](const std::string& source) {
    pictures.push_back({source, OutputPathFor(request.destination, operation.outputFileName(source))});
  };
  for (const std::string& entry : request.entries) {
    std::error_code error;
    const bool folder = request.mode == SourceMode::Folders ||
                        (request.mode == SourceMode::Auto && std::filesystem::is_directory(entry, error));
    if (!folder) {
      add(entry);
      continue;
    }
    std::vector<std::string> found;
    EnumerateFolder(entry, operation.folderPattern(), found);
    for (const std::string& path : found) {
      if (operation.acceptsFolderFile(path)) add(path);
    }
  }
  return pictures;
}

// Pictures that land on the same output path form one chain, processed in list
// order by one worker, so the later source still wins.
std::vector<std::vector<std::size_t>> chainsByOutput(const std::vector<Picture>& pictures) {
  std::vector<std::vector<std::size_t>> chains;
  std::unordered_map<std::string, std::size_t> chainOf;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    auto [it, inserted] = chainOf.try_emplace(pictures[i].output, chains.size());
    if (inserted) chains.emplace_back();
    chains[it->second].push_back(i);
  }
  return chains;
}

Status writeResult(const Picture& picture, Result<Bytes>& result) {
  if (!result) return Status::failure(result.error());
  Status written = files::WriteFileAtomically(picture.output, result.value());
  imaging::GiveBuffer(std::move(result).value());
  return written;
}

// Source and result buffers go back to the worker's kept buffers for the
// next picture.
Status processPicture(const Operation& operation, const Picture& picture, SourceMode mode,
                      imaging::MetadataNotes& notes) {
  if (auto partly = operation.transformPartly(picture.source, notes)) return writeResult(picture, *partly);
  auto source = files::ReadWholeFile(picture.source, files::kMaxWholeFile, imaging::TakeBuffer);
  if (!source) return Status::failure(source.error());
  auto result = operation.transform(picture.source, source.value(), mode, notes);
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
  if (request.destination.empty()) return std::string(kNoDestination);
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
  if (!refusal && request.destination.empty()) refusal = kNoDestination;
  if (refusal) {
    report.refusal = std::move(refusal);
    return report;
  }
  report.completionText = operation.completionText();

  const std::vector<Picture> pictures = listPictures(request, operation);
  const auto chains = chainsByOutput(pictures);
  report.total = pictures.size();
  if (observer) observer->runStarted(report.total);

  RunProgress progress(observer, report.total);
  std::atomic<std::size_t> nextChain{0};
  auto work = [&] {
    const imaging::BufferReuse reuse;
    for (std::size_t c; (c = nextChain.fetch_add(1)) < chains.size();) {
      for (std::size_t index : chains[c]) {
        if (cancel && cancel->load()) {
          progress.skipped();
          continue;
        }
        progress.started(index);
        Status status;
        imaging::MetadataNotes notes;
        try {
          status = processPicture(operation, pictures[index], request.mode, notes);
        } catch (const std::bad_alloc&) {
          status = Status::failure("内存不足");
        } catch (const std::exception& e) {
          status = Status::failure(e.what());
        }
        progress.finished(index, pictures[index].source, status, std::move(notes));
      }
    }
  };

  const int workers = workerCount(request.jobs, chains.size());
  {
    std::optional<ProgressTicker> ticker;
    if (observer) ticker.emplace(progress, kTickInterval);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (auto& thread : threads) thread.join();
  }

  progress.fill(report);
  report.cancelled = cancel && cancel->load() && report.notStarted > 0;
  return report;
}

}  // namespace vantrel::batch
