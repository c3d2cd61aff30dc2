// The mark a run leaves in its destination while it writes: there while any
// run writes, gone when the last one ends, left behind by a killed one, and
// the only reason a run lists the folder for temporary files to remove.
#include "platform/files/folder_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/atomic_write.h"
#include "support/temp_dir.h"

namespace vantrel::files {
namespace {

constexpr char kStale[] = ".vantrel-Stale1.tmp";  // no writer holds it

// A run in another process that claims folder, starts a result there, and
// dies without ending its claim.
void dieWhileWriting(const std::string& folder) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    [[maybe_unused]] auto* claim = new FolderClaim(FolderClaim::claim(folder));
    const std::string temp = folder + "/" + kStale;
    if (FILE* f = std::fopen(temp.c_str(), "w")) std::fclose(f);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

TEST(FolderClaim, TheFolderIsMarkedWhileAnyRunHoldsItAndUnmarkedByTheLast) {
  testing::TempDir dir;
  const std::string marker = dir.path() + "/" + kRunMarkerName;
  std::optional<FolderClaim> first(FolderClaim::claim(dir.path()));
  EXPECT_TRUE(exists(marker));
  std::optional<FolderClaim> second(FolderClaim::claim(dir.path()));
  first.reset();
  EXPECT_TRUE(exists(marker)) << "another run still writes there";
  second.reset();
  EXPECT_FALSE(exists(marker));
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{});
}

// Without a marker no run was killed there since the last one ended: the
// folder is not listed, and a stray temporary file (put there by hand, here)
// stays. With a marker it goes.
TEST(FolderClaim, OnlyAMarkedFolderIsClearedOfTemporaryFiles) {
  testing::TempDir dir;
  dir.write(kStale, "half a picture");
  { const FolderClaim claim = FolderClaim::claim(dir.path()); }
  EXPECT_TRUE(exists(dir.path() + "/" + kStale));
  dir.write(kRunMarkerName, "");
  { const FolderClaim claim = FolderClaim::claim(dir.path()); }
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{});
}

TEST(FolderClaim, AKilledRunLeavesItsMarkerAndTheNextRunClearsWhatItLeft) {
  testing::TempDir dir;
  dieWhileWriting(dir.path());
  EXPECT_EQ(testing::FileNames(dir.path()), (std::vector<std::string>{kStale, kRunMarkerName}));
  { const FolderClaim claim = FolderClaim::claim(dir.path()); }
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{});
}

// Runs writing at once share the marker; one of them killed leaves its
// temporary file to the last of the others to end.
TEST(FolderClaim, AKilledRunAmongLiveOnesIsClearedByTheLastToEnd) {
  testing::TempDir dir;
  std::optional<FolderClaim> live(FolderClaim::claim(dir.path()));
  dieWhileWriting(dir.path());
  { const FolderClaim another = FolderClaim::claim(dir.path()); }
  EXPECT_TRUE(exists(dir.path() + "/" + kStale)) << "a run that is not the last leaves it";
  live.reset();
  EXPECT_EQ(testing::FileNames(dir.path()), std::vector<std::string>{});
}

// Where the marker cannot be made, the folder is listed as it always was.
TEST(FolderClaim, AFolderThatCannotBeMarkedIsClearedAnyway) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() + "/" + kRunMarkerName);
  dir.write(kStale, "half a picture");
  { const FolderClaim claim = FolderClaim::claim(dir.path()); }
  EXPECT_FALSE(exists(dir.path() + "/" + kStale));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/" + kRunMarkerName)) << "not ours to remove";
  { const FolderClaim claim = FolderClaim::claim(dir.path() + "/missing"); }
  EXPECT_FALSE(exists(dir.path() + "/missing"));
}

}  // namespace
}  // namespace vantrel::files
