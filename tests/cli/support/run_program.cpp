/*
 * Runs the built program through a shell, sends its output into files in the caller's temporary
 * folder and reads them back together with the exit status.
 */
#include "cli/support/run_program.h"

#include <sys/wait.h>

#include <cstdlib>

namespace vantrel::testing {

std::pair<int, std::string> RunProgram(const std::string& arguments, const TempDir& dir,
                                       const std::string& environment) {
  // Each call writes the same stderr.txt, so runs that share a folder must follow one another.
  const std::string errors = dir.file("stderr.txt");
  const std::string command = environment + " " + kProgram + " " + arguments + " >/dev/null 2>" + errors;
  const int status = std::system(command.c_str());
  const Bytes text = ReadFile(errors);
  // std::system gives a wait status that has to be unpacked; -1 stands for a shell that did not
  // exit normally.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

ProgramRun RunProgramKeepingOutput(const std::string& arguments, const TempDir& dir) {
  const std::string out = dir.file("stdout.txt"), errors = dir.file("stderr.txt");
  const int status = std::system((kProgram + " " + arguments + " >" + out + " 2>" + errors).c_str());
  const Bytes outText = ReadFile(out), errorText = ReadFile(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(outText.begin(), outText.end()),
          std::string(errorText.begin(), errorText.end())};
}

}  // namespace vantrel::testing
