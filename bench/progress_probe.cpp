// How often a run reports progress: runs a JPEG -> PNG conversion of the given
// files into OUTDIR with an observer that notes when reports come, the way the
// window gets them. For finished pictures, and for the work-done estimate that
// also counts pictures being worked on, it prints the longest wait between two
// reports (from the start of the run on) and the share of 100 ms intervals in
// which at least one report moved the figure.
//   vantrel_progress_probe [-j WORKERS] OUTDIR FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "batch/run.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times of the reports that changed the figure shown.
class Recorder final : public vantrel::batch::RunObserver {
 public:
  void runStarted(std::size_t) override { start_ = Clock::now(); }
  void pictureFinished(std::size_t, std::size_t) override { pictures_.push_back(now()); }
  void workDone(double pictures, std::size_t) override {
    if (pictures <= lastWork_) return;
    lastWork_ = pictures;
    work_.push_back(now());
  }
  std::vector<double> pictures_, work_;

 private:
  double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  Clock::time_point start_;
  double lastWork_ = 0;
};

void summarise(const std::vector<double>& times, double seconds) {
  double longest = 0, previous = 0;
  std::vector<bool> covered(static_cast<std::size_t>(seconds * 10) + 1, false);
  for (double t : times) {
    longest = std::max(longest, t - previous);
    previous = t;
    covered[std::min(covered.size() - 1, static_cast<std::size_t>(t * 10))] = true;
  }
  const auto withReport = std::count(covered.begin(), covered.end(), true);
  std::printf(" %.3f %.0f", longest, 100.0 * static_cast<double>(withReport) / static_cast<double>(covered.size()));
}

}  // namespace

int main(int argc, char** argv) {
  vantrel::batch::RunRequest request;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-j") == 0) {
    request.jobs = std::atoi(argv[2]);
    first = 3;
  }
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: %s [-j WORKERS] OUTDIR FILE...\n", argv[0]);
    return 2;
  }
  request.mode = vantrel::batch::SourceMode::Files;
  request.destination = argv[first];
  request.entries.assign(argv + first + 1, argv + argc);
  request.operation = vantrel::batch::ConvertParams{std::nullopt, ".png"};
  Recorder recorder;
  const auto report = vantrel::batch::RunBatch(request, &recorder);
  if (!report.failures.empty()) {
    std::fprintf(stderr, "%zu pictures failed: %s\n", report.failures.size(), report.failures[0].reason.c_str());
    return 1;
  }
  const double seconds = recorder.pictures_.empty() ? 0 : recorder.pictures_.back();
  std::printf("%.2f", seconds);
  summarise(recorder.pictures_, seconds);
  summarise(recorder.work_, seconds);
  std::printf("\n");
  return 0;
}
