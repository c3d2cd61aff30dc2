#pragma once
#include <optional>
#include <string>

#include "batch/run_shape.h"
#include "cli/argument_reader.h"

namespace vantrel::cli {

// How a run finds its sources, names and places its results, and reports:
// options common to every verb.
struct ShapeOptions {
  batch::RunShape shape;
  std::optional<std::string> filesFrom;  // a list of sources; "-" standard input
  bool nulSeparated = false;             // -0: that list is NUL-separated
  std::optional<std::string> reportPath;  // --report: JSON Lines
  bool dryRun = false;
};

// Takes arg (and its values) when it is one of these options; false when it
// is not. A value that does not parse leaves the reason in the reader.
bool TakeShapeOption(const std::string& arg, ArgumentReader& in, ShapeOptions& options, bool& ok);

// The usage lines of these options.
extern const char* const kShapeUsage;

}  // namespace vantrel::cli
