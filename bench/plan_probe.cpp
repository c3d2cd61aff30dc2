// Listing and planning a very large run: CPU time and peak memory of PlanRun
// over N empty files on tmpfs, in a tree of folders, with and without a name
// pattern. vantrel_plan_probe [N] [folder on tmpfs]; the files are removed
// afterwards.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch/operation.h"
#include "batch/run_plan.h"

namespace {

// Counts user and system time of the whole process, all its threads included, so work handed to
// helper threads would still show in the difference.
double cpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls, so the figure
// printed for the second pattern also covers the first.
long peakKilobytes() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantrel;
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  // The probe's own subfolder is appended so that remove_all takes only this tree and leaves the
  // given folder's other contents alone.
  const std::string root = (argc > 2 ? std::string(argv[2]) : std::string("/dev/shm")) + "/vantrel-plan-probe";
  constexpr long kPerFolder = 1000;
  std::filesystem::remove_all(root);
  for (long i = 0; i < count; ++i) {
    const std::string folder = root + "/in/f" + std::to_string(i / kPerFolder);
    // Counting up from 0 makes each folder just before its first file: file 2000 creates f2, and
    // files 2001 to 2999 find it there.
    if (i % kPerFolder == 0) std::filesystem::create_directories(folder);
    const std::string path = folder + "/photo-" + std::to_string(i) + ".jpg";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return std::perror(path.c_str()), 1;
    ::close(fd);
  }
  std::filesystem::create_directories(root + "/out");
  // The folder count rounds up: 2500 files give (2500 + 999) / 1000 = 3.
  std::printf("%ld empty files in %ld folders; peak before planning %ld MB\n", count, (count + kPerFolder - 1) / kPerFolder,
              peakKilobytes() / 1024);

  for (const char* pattern : {"", "{dir}/{n:07}-{name}"}) {
    batch::RunRequest request;
    request.mode = batch::SourceMode::Auto;
    request.entries = {root + "/in"};
    request.destination = root + "/out";
    request.operation = batch::ConvertParams{.sourceExtension = std::nullopt, .targetExtension = ".png"};
    request.shape.recursive = true;
    if (*pattern) request.shape.namePattern = pattern;
    const auto operation = batch::MakeOperation(request.operation, request.encode);
    // The operation is built before this reading, so the difference holds PlanRun alone.
    const double before = cpuSeconds();
    const batch::RunPlan plan = batch::PlanRun(request, *operation);
    const double cpu = cpuSeconds() - before;
    std::printf("plan%s%s: %zu pictures, %.2f s CPU, peak %ld MB resident\n", *pattern ? " with --name " : "", pattern,
                plan.pictures.size(), cpu, peakKilobytes() / 1024);
  }
  std::filesystem::remove_all(root);
  return 0;
}
