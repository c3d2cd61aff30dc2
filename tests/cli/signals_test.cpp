// vantrel-batch stopped by a signal at random points while it scales a folder
// into itself: TERM, HUP and INT cancel cleanly (exit 128 + the signal, no
// temporary file); after KILL at most one temporary file per worker remains,
// no later run takes it for a picture, and the next run into the folder
// removes it. In every case each source is its original or its whole result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "batch/support/fault_fixtures.h"
#include "cli/support/run_program.h"
#include "platform/files/atomic_write.h"

namespace vantrel::testing {
namespace {

constexpr int kPictures = 30;
constexpr int kJobs = 3;
constexpr int kWidth = 200, kHeight = 150;

struct Tally {
  int lostOrDamaged = 0;
  int straysTaken = 0;
};

// Starts vantrel-batch with the arguments, its stdout into a file (or thrown
// away), its stderr thrown away.
pid_t start(const std::vector<std::string>& arguments, const std::string& out = "/dev/null") {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
  ::dup2(null, 2);
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(kProgram.c_str(), argv.data());
  ::_exit(127);
}

int waitFor(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

std::vector<Bytes> writeSources(const TempDir& dir) {
  std::vector<Bytes> sources;
  for (int i = 0; i < kPictures; ++i) {
    sources.push_back(IndexedPicture(i, imaging::Format::Png, kWidth, kHeight));
    dir.write("pics/p" + std::to_string(i) + ".png", sources.back());
  }
  return sources;
}

// Each source is as it was or wholly scaled; returns how many were scaled.
int checkSources(const TempDir& dir, const std::vector<Bytes>& sources, Tally& tally) {
  int scaled = 0;
  for (int i = 0; i < kPictures; ++i) {
    const Bytes now = ReadFile(dir.path() + "/pics/p" + std::to_string(i) + ".png");
    if (now == sources[i]) continue;
    ++scaled;
    const auto whole = IsIndexedPicture(now, i, 2 * kWidth, 2 * kHeight);
    EXPECT_TRUE(whole) << "p" << i;
    if (!whole) ++tally.lostOrDamaged;
  }
  return scaled;
}

std::vector<std::string> scaleInPlace(const TempDir& dir) {
  const std::string pics = dir.path() + "/pics";
  return {"scale", "--percent", "200", "--overwrite-sources", "-j", std::to_string(kJobs), "-o", pics, pics};
}

// Waits until the run has begun writing into folder (its first temporary file
// changes the folder), or until the program has ended.
void waitUntilWriting(const std::string& folder, pid_t child) {
  struct stat before {};
  ::stat(folder.c_str(), &before);
  for (int i = 0; i < 100000; ++i) {
    struct stat now {};
    ::stat(folder.c_str(), &now);
    if (now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec) return;
    siginfo_t ended {};
    if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) return;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// How long an uninterrupted run writes here, from its first temporary file on,
// so that signals fall inside a run.
std::chrono::microseconds wholeRunTime() {
  TempDir dir;
  writeSources(dir);
  const pid_t child = start(scaleInPlace(dir));
  waitUntilWriting(dir.path() + "/pics", child);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(waitFor(child), 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
}

TEST(Signals, TermHupAndIntCancelCleanlyAtRandomPoints) {
  const auto runTime = wholeRunTime();
  std::mt19937 random(7);
  Tally tally;
  int cutShort = 0;
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  for (int round = 0; round < 12; ++round) {
    const int signal = signals[round % 3];
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(0, runTime.count() * 3 / 4)(random));
    SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay.count()) + " us");
    TempDir dir;
    const auto sources = writeSources(dir);
    const std::string summary = dir.file("stdout.txt");
    const pid_t child = start(scaleInPlace(dir), summary);
    waitUntilWriting(dir.path() + "/pics", child);
    std::this_thread::sleep_for(delay);
    ::kill(child, signal);
    const int status = waitFor(child);
    const Bytes printed = ReadFile(summary);
    const std::string text(printed.begin(), printed.end());
    const int scaled = checkSources(dir, sources, tally);
    if (status == 0) {
      EXPECT_EQ(scaled, kPictures) << "finished before the signal";
    } else if (status == -signal) {
      EXPECT_EQ(scaled, 0) << "only a program still loading its libraries may die of the signal";
    } else {
      EXPECT_EQ(status, 128 + signal);
      EXPECT_EQ(text.find("处理完毕"), std::string::npos) << "a cancelled run prints no completion text: " << text;
      EXPECT_EQ(text.rfind("已取消", 0), 0u) << text;
      if (scaled < kPictures) ++cutShort;
    }
    EXPECT_EQ(TemporaryFiles(dir.path() + "/pics"), std::vector<std::string>{});
  }
  std::printf("signals: files lost or damaged %d, runs cut short %d of 12\n", tally.lostOrDamaged, cutShort);
  EXPECT_EQ(tally.lostOrDamaged, 0);
  EXPECT_GE(cutShort, 3) << "too few runs were really cut short";
}

TEST(Signals, AfterKillAtMostOneTemporaryFilePerWorkerStaysAndNoRunTakesIt) {
  const auto runTime = wholeRunTime();
  std::mt19937 random(11);
  Tally tally;
  int strays = 0;
  for (int round = 0; round < 10; ++round) {
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(0, runTime.count() * 3 / 4)(random));
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
    TempDir dir;
    const auto sources = writeSources(dir);
    const std::string pics = dir.path() + "/pics";
    const pid_t child = start(scaleInPlace(dir));
    waitUntilWriting(pics, child);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    waitFor(child);
    checkSources(dir, sources, tally);
    auto left = TemporaryFiles(pics);
    // The killed run's marker stays with them, for the next run to find.
    const bool marked = std::erase(left, pics + "/" + files::kRunMarkerName) == 1;
    EXPECT_TRUE(left.empty() || marked) << "temporary files left without the run's marker";
    EXPECT_LE(left.size(), static_cast<std::size_t>(kJobs));
    strays += static_cast<int>(left.size());

    // A walk over the folder takes the pictures only.
    const std::string out = dir.path() + "/cut";
    EXPECT_EQ(waitFor(start({"crop", "--rect", "0", "0", "4", "4", "-q", "-o", out, pics})), 0);
    const std::size_t taken = FileNames(out).size();
    EXPECT_EQ(taken, static_cast<std::size_t>(kPictures));
    if (taken > static_cast<std::size_t>(kPictures)) tally.straysTaken += static_cast<int>(taken - kPictures);
    // The next run into the folder clears what the killed one left.
    const std::string extra = dir.write("extra/extra.png", IndexedPicture(99, imaging::Format::Png));
    EXPECT_EQ(waitFor(start({"convert", "--to", "bmp", "-q", "-o", pics, extra})), 0);
    EXPECT_EQ(TemporaryFiles(pics), std::vector<std::string>{});
  }
  std::printf("kill: files lost or damaged %d, stray temporary files picked up %d (left by killed runs: %d)\n",
              tally.lostOrDamaged, tally.straysTaken, strays);
  EXPECT_EQ(tally.lostOrDamaged, 0);
  EXPECT_EQ(tally.straysTaken, 0);
}

}  // namespace
}  // namespace vantrel::testing
