#include "cli/command_line.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "batch/files_from.h"
#include "batch/json_report.h"
#include "batch/prepare_run.h"
#include "batch/run.h"
#include "cli/dry_run.h"
#include "cli/help_text.h"
#include "cli/shape_options.h"
#include "cli/arguments.h"
#include "cli/picture_options.h"
#include "cli/summary.h"
#include "cli/terminal_observer.h"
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

// The one message, and where the usage is; the whole usage would bury it.
int usageError(const std::string& message) {
  std::fprintf(stderr, "vantrel-batch: %s\n%s\n", message.c_str(), Tr("使用 --help 查看用法"));
  return 2;
}

// Renders or loads the watermark picture of a watermark step; the failure, if any.
std::optional<std::string> prepareWatermark(batch::OperationParams& params,
                                            const std::optional<text::WatermarkText>& text,
                                            const std::optional<std::string>& imagePath) {
  auto* watermark = std::get_if<batch::WatermarkParams>(&params);
  if (!watermark) return std::nullopt;
  // A blended text watermark is drawn on transparency, with its edges in the alpha.
  const bool blended = watermark->blend.has_value();
  auto image = imagePath ? LoadWatermarkPicture(*imagePath) : RenderTextWatermark(*text, blended);
  if (!image) return image.error();
  watermark->watermarkImage = std::move(image).value();
  return std::nullopt;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  // From the start: a signal during the checks or the font set-up cancels too.
  catchCancellingSignals();
  auto parsed = ParseArguments(argc, argv);
  if (!parsed) return usageError(parsed.error());
  Command& command = parsed.value();
  if (command.help) {
    std::fputs(HelpText(command.helpVerb).c_str(), stdout);
    return 0;
  }
  if (command.version) {
    std::printf("vantrel-batch %s\n", VANTREL_VERSION);
    return 0;
  }

  if (auto failed = prepareWatermark(command.request.operation, command.watermarkText, command.watermarkImagePath))
    return usageError(*failed);
  std::vector<batch::OperationParams> steps;
  for (Command::Step& step : command.steps) {
    if (auto failed = prepareWatermark(step.params, step.watermarkText, step.watermarkImagePath))
      return usageError(*failed);
    steps.push_back(std::move(step.params));
  }
  if (command.shapeOptions.filesFrom) {
    auto listed = batch::ReadFileList(*command.shapeOptions.filesFrom, command.shapeOptions.nulSeparated);
    if (!listed) return usageError(listed.error());
    for (std::string& path : listed.value()) command.request.entries.push_back(std::move(path));
    if (command.request.entries.empty()) return usageError(Tr("缺少 SOURCE (图片文件或文件夹)"));
  }
  command.request.shape = command.shapeOptions.shape;
  if (!command.steps.empty()) command.request.steps = batch::RunSteps{std::move(steps), command.runExtension};
  const auto start = std::chrono::steady_clock::now();
  auto prepared = batch::PrepareRun(std::move(command.request));
  if (!prepared) {
    std::fprintf(stderr, "vantrel-batch: %s\n", prepared.error().c_str());
    return 2;
  }
  if (command.shapeOptions.dryRun) return PrintPlan(prepared->plan);
  const std::string& destination = prepared->request.destination;

  // A script names the folder it wants; make it, as other batch tools do.
  std::error_code folderError;
  std::filesystem::create_directories(destination, folderError);
  if (folderError) {
    std::fprintf(stderr, Tr("vantrel-batch: 无法创建目标文件夹 %s: %s\n"), destination.c_str(),
                 folderError.message().c_str());
    return 2;
  }

  const bool barShown = !command.quiet && ::isatty(STDERR_FILENO);
  TerminalObserver terminal({stdout, stderr, barShown, command.verbose, barShown && ::isatty(STDOUT_FILENO)});
  batch::RunObserver* observer = &terminal;
  std::unique_ptr<batch::JsonLinesReport> machineReport;
  if (command.shapeOptions.reportPath) {
    auto opened = batch::JsonLinesReport::open(*command.shapeOptions.reportPath, &terminal);
    if (!opened) return usageError(opened.error());
    machineReport = std::move(opened).value();
    observer = machineReport.get();
  }
  batch::RunReport report = batch::RunBatch(std::move(prepared).value(), observer, &interrupted);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  terminal.finish();
  // Read once: the summary and the exit status tell the same story, even when
  // a signal comes while the summary is being printed.
  const bool stopped = interrupted.load();
  report.cancelled = report.cancelled || stopped;
  PrintSummary(report, seconds, command.quiet);
  if (stopped) return 128 + interruptingSignal;
  return report.failures.empty() && report.total > 0 ? 0 : 1;
}

}  // namespace vantrel::cli
