// How often a run reports progress: runs a JPEG -> PNG conversion of the given
// files into OUTDIR with an observer that notes when each report comes, the
// way the window gets them. Prints the reports per second, the longest wait
// between two reports (from the start of the run on) and the share of 100 ms
// intervals in which at least one report came.
//   vantrel_progress_probe OUTDIR FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "batch/run.h"

namespace {

using Clock = std::chrono::steady_clock;

class Recorder final : public vantrel::batch::RunObserver {
 public:
  void runStarted(std::size_t) override { start_ = Clock::now(); }
  void pictureFinished(std::size_t, std::size_t) override {
    std::lock_guard lock(mutex_);
    times_.push_back(std::chrono::duration<double>(Clock::now() - start_).count());
  }
  std::vector<double> times() const { return times_; }

 private:
  Clock::time_point start_;
  std::mutex mutex_;
  std::vector<double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTDIR FILE...\n", argv[0]);
    return 2;
  }
  vantrel::batch::RunRequest request;
  request.mode = vantrel::batch::SourceMode::Files;
  request.destination = argv[1];
  request.entries.assign(argv + 2, argv + argc);
  request.operation = vantrel::batch::ConvertParams{std::nullopt, ".png"};
  Recorder recorder;
  const auto report = vantrel::batch::RunBatch(request, &recorder);
  if (!report.failures.empty()) {
    std::fprintf(stderr, "%zu pictures failed: %s\n", report.failures.size(), report.failures[0].reason.c_str());
    return 1;
  }
  const std::vector<double> times = recorder.times();
  const double seconds = times.empty() ? 0 : times.back();
  double longest = 0, previous = 0;
  std::vector<bool> covered(static_cast<std::size_t>(seconds * 10) + 1, false);
  for (double t : times) {
    longest = std::max(longest, t - previous);
    previous = t;
    covered[std::min(covered.size() - 1, static_cast<std::size_t>(t * 10))] = true;
  }
  const auto withReport = std::count(covered.begin(), covered.end(), true);
  std::printf("%.1f %.3f %.0f\n", seconds > 0 ? times.size() / seconds : 0.0, longest,
              100.0 * static_cast<double>(withReport) / static_cast<double>(covered.size()));
  return 0;
}
