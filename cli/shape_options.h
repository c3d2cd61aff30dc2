#pragma once
#include <optional>
#include <string>

#include "batch/run_shape.h"
#include "cli/given_options.h"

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

// These options as given, before they are read.
struct ShapeArguments {
  Given recursive, name, onExists, filesFrom, nulSeparated, shard, report, dryRun;
};

void AddShapeOptions(CLI::App& app, ShapeArguments& given);
// A value that does not parse leaves the reason in values.
void ReadShapeOptions(const ShapeArguments& given, OptionValues& values, ShapeOptions& options);

// The usage lines of these options.
extern const char* const kShapeUsage;

}  // namespace vantrel::cli
