#pragma once
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "common/result.h"

namespace vantrel::cli {

// vantrel-batch run [COMMON OPTIONS] STEP [--then STEP]... [--to EXT] -o DIR SOURCE...
// args: what follows "run". Each STEP is crop, scale or watermark with the
// options of its own command, read by that command's parser; the common
// options, -o and the sources hold for the whole run.
Result<Command> ParseRunArguments(const std::vector<std::string>& args);

}  // namespace vantrel::cli
