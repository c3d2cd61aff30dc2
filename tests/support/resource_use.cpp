/*
 * Runs work in a forked child that measures itself and reports through a pipe. The child sends one
 * line with processor seconds and peak bytes, then the text of the work. The parent reads until
 * the pipe closes, reaps the child and only then parses the report, so the result keeps its
 * defaults unless the child exited with 0 and sent the whole first line.
 */
#include "support/resource_use.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace vantrel::testing {
namespace {

// A field of /proc/self/status, in bytes.
std::size_t statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  // The colon must follow the name directly, so a longer field that begins alike does not match.
  // The kernel counts in kB: "VmRSS:  2048 kB" gives 2048 * 1024 = 2097152. A missing field gives
  // 0.
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::stoull(line.substr(length + 1)) * 1024;
  return 0;
}

double cpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The sizes are unsigned, so a fall counts as 0 instead of wrapping round to a huge number.
std::size_t growth(std::size_t before, std::size_t after) { return after > before ? after - before : 0; }

// Leaves through _exit, so exit handlers and stdio buffers inherited from the parent are not run
// or flushed here.
[[noreturn]] void runChild(int fd, const std::function<std::string()>& work) {
  // The resident high-water mark starts again from what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::size_t resident = statusBytes("VmRSS");
  const std::size_t mapped = statusBytes("VmSize");
  const double start = cpuSeconds();
  std::string outcome;
  // A standard exception still counts as a finished run, with its message as the outcome.
  try {
    outcome = work();
  } catch (const std::exception& e) {
    outcome = std::string("exception: ") + e.what();
  }
  const double cpu = cpuSeconds() - start;
  const std::size_t peak = std::max(growth(resident, statusBytes("VmHWM")), growth(mapped, statusBytes("VmPeak")));
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%.6f %zu\n", cpu, peak);
  writeAll(fd, numbers + outcome);
  ::close(fd);
  ::_exit(0);
}

}  // namespace

ResourceUse MeasureInChild(const std::function<std::string()>& work) {
  ResourceUse use;
  int fds[2];
  if (::pipe(fds) != 0) return use;
  // Text still buffered would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    runChild(fds[1], work);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[4096];
  // Reading comes before waitpid: a pipe holds a limited amount, so a child with a long report
  // would block while the parent waited for it.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto newline = report.find('\n');
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos) return use;
  std::sscanf(report.c_str(), "%lf %zu", &use.cpuSeconds, &use.peakBytes);
  // The split is at the first line break, so the outcome may hold line breaks itself.
  use.outcome = report.substr(newline + 1);
  use.finished = true;
  return use;
}

}  // namespace vantrel::testing
