#pragma once

namespace vantrel::cli {

// vantrel-batch: parses the arguments, runs one operation, prints the summary.
// Returns the exit status: 0 all written, 1 some failed, 2 bad arguments.
int RunCommandLine(int argc, char** argv);

}  // namespace vantrel::cli
