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
#include "cli/watermark_source.h"

namespace vantrel::cli {
namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

// A progress bar on stderr when it is a terminal; failures as they happen.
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
  std::fprintf(stderr, "vantrel-batch: %s\n\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  auto parsed = ParseArguments(argc, argv);
  if (!parsed) return usageError(parsed.error());
  Command& command = parsed.value();
  if (command.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  if (auto* watermark = std::get_if<batch::WatermarkParams>(&command.request.operation)) {
    auto image = command.watermarkImagePath ? LoadWatermarkPicture(*command.watermarkImagePath)
                                            : RenderTextWatermark(*command.watermarkText);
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
    std::fprintf(stderr, "vantrel-batch: 无法创建目标文件夹 %s: %s\n", command.request.destination.c_str(),
                 folderError.message().c_str());
    return 2;
  }

  std::signal(SIGINT, onInterrupt);
  TerminalObserver observer(!command.quiet && ::isatty(STDERR_FILENO));
  const auto start = std::chrono::steady_clock::now();
  const batch::RunReport report = batch::RunBatch(command.request, &observer, &interrupted);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::signal(SIGINT, SIG_DFL);

  if (!command.quiet) {
    std::printf("%s: 写入 %zu 个, 失败 %zu 个, 用时 %.2f 秒\n", report.completionText.c_str(), report.written,
                report.failures.size(), seconds);
  }
  if (report.cancelled) std::printf("已取消: %zu 个未处理\n", report.notStarted);
  for (const auto& failure : report.failures)
    std::fprintf(stderr, "失败: %s: %s\n", failure.source.c_str(), failure.reason.c_str());
  for (const auto& note : report.notes)
    std::fprintf(stderr, "注意: %s: %s\n", note.source.c_str(), note.text.c_str());
  return report.failures.empty() && !report.cancelled ? 0 : 1;
}

}  // namespace vantrel::cli
