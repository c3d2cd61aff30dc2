#include "cli/support/run_program.h"

#include <sys/wait.h>

#include <cstdlib>

namespace vantrel::testing {

std::pair<int, std::string> RunProgram(const std::string& arguments, const TempDir& dir,
                                       const std::string& environment) {
  const std::string errors = dir.file("stderr.txt");
  const std::string command = environment + " " + kProgram + " " + arguments + " >/dev/null 2>" + errors;
  const int status = std::system(command.c_str());
  const Bytes text = ReadFile(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

}  // namespace vantrel::testing
