// How long a stopped run takes to end: converts the given files to GIF into
// OUTDIR (quantising one 12-megapixel photograph takes seconds), presses stop
// DELAY milliseconds after the run started, the way the window's stop button
// does, and prints the seconds from the press to the end of the run, the
// pictures written, those left out, and the files found in OUTDIR.
//   vantrel_stop_probe OUTDIR DELAY FILE...
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "batch/run.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTDIR DELAY FILE...\n", argv[0]);
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  vantrel::batch::RunRequest request;
  request.mode = vantrel::batch::SourceMode::Files;
  request.destination = argv[1];
  const auto delay = std::chrono::milliseconds(std::atoi(argv[2]));
  request.entries.assign(argv + 3, argv + argc);
  request.operation = vantrel::batch::ConvertParams{std::nullopt, ".gif"};
  std::filesystem::create_directories(request.destination);

  std::atomic<bool> stop{false};
  vantrel::batch::RunReport report;
  Clock::time_point ended;
  std::thread run([&] {
    report = vantrel::batch::RunBatch(request, nullptr, &stop);
    ended = Clock::now();
  });
  std::this_thread::sleep_for(delay);
  const Clock::time_point pressed = Clock::now();
  stop = true;
  run.join();

  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(request.destination)) ++files;
  std::printf("press to end %.3f s, written %zu, left out %zu, failed %zu, files %zu\n",
              std::chrono::duration<double>(ended - pressed).count(), report.written, report.notStarted,
              report.failures.size(), files);
  return 0;
}
