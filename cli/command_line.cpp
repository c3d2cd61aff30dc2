#include "cli/command_line.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "batch/run.h"
#include "cli/arguments.h"
#include "cli/picture_options.h"
#include "cli/summary.h"
#include "cli/watermark_source.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;
namespace {

std::atomic<bool> interrupted{false};
volatile std::sig_atomic_t interruptingSignal = 0;

extern "C" void onInterrupt(int signal) {
  if (interruptingSignal == 0) interruptingSignal = signal;
  interrupted.store(true);
}

constexpr int kCancellingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Pictures under way finish, the rest are left out, and no temporary file stays.
// Caught until the program ends, so that it always ends the same way.
void catchCancellingSignals() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal : kCancellingSignals) ::sigaction(signal, &action, nullptr);
}

// A progress bar on stderr when it is a terminal; the failures come with the
// summary at the end.
class TerminalObserver final : public batch::RunObserver {
 public:
  explicit TerminalObserver(bool showBar) : showBar_(showBar) {}

  void pictureFinished(std::size_t done, std::size_t total) override {
    if (!showBar_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    constexpr int kWidth = 40;
    const int filled = total ? static_cast<int>(done * kWidth / total) : kWidth;
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", filled, "########################################", kWidth - filled,
                 "", done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  bool showBar_;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "vantrel-batch: %s\n\n%s%s", message.c_str(), Tr(kUsage), Tr(kPictureUsage));
  return 2;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // From the start: a signal during the checks or the font set-up cancels too.
  catchCancellingSignals();
  auto parsed = ParseArguments(argc, argv);
  if (!parsed) return usageError(parsed.error());
  Command& command = parsed.value();
  if (command.help) {
    std::fputs(Tr(kUsage), stdout);
    std::fputs(Tr(kPictureUsage), stdout);
    return 0;
  }

  if (auto* watermark = std::get_if<batch::WatermarkParams>(&command.request.operation)) {
    // A blended text watermark is drawn on transparency, with its edges in the alpha.
    const bool blended = watermark->blend.has_value();
    auto image = command.watermarkImagePath ? LoadWatermarkPicture(*command.watermarkImagePath)
                                            : RenderTextWatermark(*command.watermarkText, blended);
    if (!image) return usageError(image.error());
    watermark->watermarkImage = std::move(image).value();
  }
  if (auto refusal = batch::CheckRequest(command.request)) {
    std::fprintf(stderr, "vantrel-batch: %s\n", refusal->c_str());
    return 2;
  }

  // A script names the folder it wants; make it, as other batch tools do.
  std::error_code folderError;
  std::filesystem::create_directories(command.request.destination, folderError);
  if (folderError) {
    std::fprintf(stderr, Tr("vantrel-batch: 无法创建目标文件夹 %s: %s\n"), command.request.destination.c_str(),
                 folderError.message().c_str());
    return 2;
  }

  TerminalObserver observer(!command.quiet && ::isatty(STDERR_FILENO));
  const auto start = std::chrono::steady_clock::now();
  batch::RunReport report = batch::RunBatch(command.request, &observer, &interrupted);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  report.cancelled = report.cancelled || interrupted.load();
  PrintSummary(report, seconds, command.quiet);
  if (interrupted.load()) return 128 + interruptingSignal;
  return report.failures.empty() && report.total > 0 ? 0 : 1;
}

}  // namespace vantrel::cli
