#pragma once
#include <optional>
#include <string>

#include "batch/run_request.h"
#include "cli/shape_options.h"
#include "common/result.h"
#include "text/watermark_text.h"

namespace vantrel::cli {

// One call of vantrel-batch, as parsed from its arguments.
struct Command {
  bool help = false;
  std::string helpVerb;  // the verb whose help was asked for; empty: every verb
  bool version = false;
  bool quiet = false;
  bool verbose = false;  // a line for each picture as it is written, failed or skipped
  batch::RunRequest request;
  // watermark only: the text to render, or the picture to stamp.
  std::optional<text::WatermarkText> watermarkText;
  std::optional<std::string> watermarkImagePath;
  // Trees, names, existing results, lists, shards, the report, the preview.
  ShapeOptions shapeOptions;
  // run only: its steps in order, and the format it writes.
  struct Step {
    batch::OperationParams params;
    std::optional<text::WatermarkText> watermarkText;
    std::optional<std::string> watermarkImagePath;
  };
  std::vector<Step> steps;
  std::optional<std::string> runExtension;
};

// Parses argv[1..]; the failure names what is wrong with the arguments.
Result<Command> ParseArguments(int argc, const char* const* argv);

// "jpg", ".JPG", "HEIF" ... -> ".jpg", ".heif": any extension of a format,
// lower case with its dot; nullopt for one that names no format.
std::optional<std::string> NormalizeExtension(const std::string& text);
// The same for a format to write: its listed extension ("jpeg" -> ".jpg");
// nullopt for a format that is only read (HEIF).
std::optional<std::string> NormalizeTargetExtension(const std::string& text);

extern const char* const kUsage;

}  // namespace vantrel::cli
