#pragma once
#include <string>
#include <utility>

#include "support/temp_dir.h"

namespace vantrel::testing {

inline const std::string kProgram = std::string(VANTREL_BINARY_DIR) + "/cli/vantrel-batch";

// Runs vantrel-batch with the arguments (after an optional environment
// prefix such as "env -u NAME"); returns its exit status and its stderr.
std::pair<int, std::string> RunProgram(const std::string& arguments, const TempDir& dir,
                                       const std::string& environment = "");

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string errors;
};
// The same, keeping stdout too.
ProgramRun RunProgramKeepingOutput(const std::string& arguments, const TempDir& dir);

}  // namespace vantrel::testing
