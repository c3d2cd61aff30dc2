// Every file that once broke a fuzz harness, and the picture suites, fed
// through the same harness: each must keep every property it checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/support/harness.h"
#include "support/temp_dir.h"

namespace vantrel::fuzz {
namespace {

namespace fs = std::filesystem;

// Runs target over every file below folder; returns how many it saw.
int replayFolder(const std::string& target, const fs::path& folder) {
  int seen = 0;
  if (!fs::exists(folder)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    ++seen;
    const Bytes input = testing::ReadFile(entry.path().string());
    EXPECT_EQ(RunTarget(target, input), "") << target << " on " << entry.path();
  }
  return seen;
}

TEST(FuzzReplay, FilesThatOnceBrokeAHarnessStayFixed) {
  const fs::path root = fs::path(VANTREL_TESTDATA) / "regressions";
  for (const std::string& target : TargetNames()) replayFolder(target, root / target);
}

TEST(FuzzReplay, PictureSuitesKeepEveryProperty) {
  const fs::path data(VANTREL_TESTDATA);
  EXPECT_GT(replayFolder("bmp", data / "bmpsuite"), 0);
  EXPECT_GT(replayFolder("png", data / "pngsuite" / "png"), 0);
  EXPECT_GT(replayFolder("metadata", data / "metadata"), 0);
}

}  // namespace
}  // namespace vantrel::fuzz
