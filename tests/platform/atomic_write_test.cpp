// Writing a result: names of any valid length, the replaced file's mode and
// owner, temporary files that a later run removes only when no writer holds
// them, even one in another process.
#include "platform/files/atomic_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/files/folder_listing.h"
#include "support/temp_dir.h"

namespace vantrel::files {
namespace {

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(AtomicWrite, NamesUpToTheLongestValidOneAreWritten) {
  testing::TempDir dir;
  // From 240 bytes on there is no room for a temporary name built around the target's: a leading
  // dot, ".vantrel-" and six characters add 16, and 240 + 16 = 256 passes the usual limit of 255.
  for (const std::size_t length : {5u, 200u, 240u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".jpg";
    const Status written = WriteFileAtomically(dir.path() + "/" + name, Bytes{7});
    EXPECT_TRUE(written) << length << ": " << written.error();
  }
  EXPECT_EQ(testing::FileNames(dir.path()).size(), 4u) << "no temporary file stays";
}

TEST(AtomicWrite, AReplacedFileKeepsItsModeAndOwnerANewOneFollowsTheUmask) {
  testing::TempDir dir;
  const std::string secret = dir.write("private.jpg", "old");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string shared = dir.write("shared.jpg", "old");
  ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
  const bool root = ::geteuid() == 0;
  // Giving a file to another user needs root, so the owner is set and checked only then.
  if (root) ASSERT_EQ(::chown(shared.c_str(), 1234, 2345), 0);

  ASSERT_TRUE(WriteFileAtomically(secret, Bytes{1}));
  ASSERT_TRUE(WriteFileAtomically(shared, Bytes{2}));
  // umask can be read only by setting it, so it is set to 0 and put back at once; a file created
  // between the two calls would get too wide a mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(WriteFileAtomically(dir.path() + "/new.jpg", Bytes{3}));

  // Under a umask of 022 a file created plainly would end as 0644, so 0600 and 0664 both show that
  // the old file's bits were carried over.
  EXPECT_EQ(statOf(secret).st_mode & 07777, 0600u);
  EXPECT_EQ(statOf(shared).st_mode & 07777, 0664u);
  EXPECT_EQ(statOf(dir.path() + "/new.jpg").st_mode & 07777, 0666u & ~mask);
  if (root) {
    EXPECT_EQ(statOf(shared).st_uid, 1234u);
    EXPECT_EQ(statOf(shared).st_gid, 2345u);
  }
  EXPECT_EQ(testing::ReadFile(secret), Bytes{1});
}

// New names are linked in one step, a taken one falls back to replacing it:
// with writers racing for one name, it ends holding one writer's bytes whole.
TEST(AtomicWrite, WritersAtOnceInOneFolderLeaveWholeFilesAndNoTemporaries) {
  testing::TempDir dir;
  constexpr int kWriters = 6, kEach = 40;
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        const Bytes own(1000 + i, static_cast<std::uint8_t>(w));
        if (!WriteFileAtomically(dir.path() + "/" + std::to_string(w) + "-" + std::to_string(i) + ".jpg", own))
          ++failures;
        // Length and fill value tell the writers apart: writer w writes 5000 + w bytes of value w,
        // so the final length names the byte the shared file must hold throughout, and a mix of
        // two writers shows. The later check for at least 5000 bytes also keeps the unsigned
        // subtraction from wrapping.
        if (!WriteFileAtomically(dir.path() + "/shared.jpg", Bytes(5000 + w, static_cast<std::uint8_t>(w))))
          ++failures;
      }
    });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(testing::FileNames(dir.path()).size(), static_cast<std::size_t>(kWriters * kEach + 1))
      << "no temporary file stays";
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i)
      ASSERT_EQ(testing::ReadFile(dir.path() + "/" + std::to_string(w) + "-" + std::to_string(i) + ".jpg"),
                Bytes(1000 + i, static_cast<std::uint8_t>(w)));
  const Bytes shared = testing::ReadFile(dir.path() + "/shared.jpg");
  ASSERT_GE(shared.size(), 5000u);
  EXPECT_EQ(shared, Bytes(shared.size(), static_cast<std::uint8_t>(shared.size() - 5000)));
}

TEST(AtomicWrite, TemporaryNamesAreRecognisedAndShort) {
  EXPECT_TRUE(IsTemporaryFileName(".vantrel-a1B2c3.tmp"));
  EXPECT_TRUE(IsTemporaryFileName(".photo.bmp.vantrel-Xy12ab"));  // left by older versions
  EXPECT_TRUE(IsTemporaryFileName(kRunMarkerName));
  // The first four each miss one part: the leading dot, the .tmp ending, the leading dot of the
  // older form, or the characters between the prefix and .tmp. The last two are ordinary names.
  for (const char* name : {"vantrel-a1B2c3.tmp", ".vantrel-a1B2c3.png", "photo.vantrel-Xy12ab", ".vantrel-.tmp",
                           "a.jpg", ".hidden.jpg"})
    EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

// A writer in another process (or on another host sharing the folder) holds
// the lock that a live writer holds while it writes.
pid_t holdLockedInChild(const std::string& path, int ready[2], int release[2]) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  // Only the child gets here. A zeroed flock covers the whole file from its start, and an
  // F_OFD_SETLK lock lasts until the open file is closed, here when the child exits. The child
  // reports y or n, then blocks on the release pipe to keep the lock; _exit ends it there, so it
  // does not go on to run the rest of the test.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  const bool locked = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
  char byte = locked ? 'y' : 'n';
  (void)!::write(ready[1], &byte, 1);
  (void)!::read(release[0], &byte, 1);
  ::_exit(0);
}

TEST(AtomicWrite, StaleTemporaryFilesAreRemovedButNotOnesAWriterHolds) {
  testing::TempDir dir;
  const std::string held = dir.path() + "/.vantrel-HELD00.tmp";
  const std::string stale = dir.write(".vantrel-STALE0.tmp", "half a picture");
  const std::string old = dir.write(".a.bmp.vantrel-OLD000", "older version's");
  dir.write("a.bmp", "a picture");
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = holdLockedInChild(held, ready, release);
  ASSERT_GT(child, 0);
  char byte = 0;
  // Waiting for the child's byte makes sure the lock is taken before the first cleanup, which
  // could otherwise run before the held file exists.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');

  // Only the STALE0 file goes. The older form of name counts as temporary for IsTemporaryFileName,
  // yet it stays through both calls here.
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1u);
  EXPECT_EQ(testing::FileNames(dir.path()),
            (std::vector<std::string>{".a.bmp.vantrel-OLD000", ".vantrel-HELD00.tmp", "a.bmp"}));

  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // waitpid has to come first, because the lock ends only with the child's exit.
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1u) << "the writer is gone";
  EXPECT_EQ(testing::FileNames(dir.path()), (std::vector<std::string>{".a.bmp.vantrel-OLD000", "a.bmp"}));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(AtomicWrite, FlushingWaitsForWrittenFilesAndFolders) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/a.png";
  ASSERT_TRUE(WriteFileAtomically(path, Bytes(100000, 9)));
  EXPECT_TRUE(FlushFile(path));
  EXPECT_TRUE(FlushFolder(dir.path()));
  EXPECT_TRUE(FlushFile(dir.path() + "/gone.png")) << "nothing to wait for";
  // A missing file counts as flushed, but a folder path that runs through a regular file is a
  // failure.
  EXPECT_FALSE(FlushFolder(dir.path() + "/a.png/x"));
}

// The run waits at its end only for files whose data is not yet on disk: a
// replaced file's was synced before the rename, a new file's only started.
TEST(AtomicWrite, SaysWhetherTheDataIsOnDiskAlready) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/a.png";
  // Starts as true so that the first false must come from the call.
  bool onDisk = true;
  ASSERT_TRUE(WriteFileAtomically(path, Bytes(1000, 1), &onDisk));
  EXPECT_FALSE(onDisk) << "new";
  ASSERT_TRUE(WriteFileAtomically(path, Bytes(1000, 2), &onDisk));
  EXPECT_TRUE(onDisk) << "replaced";
  EXPECT_EQ(testing::ReadFile(path), Bytes(1000, 2));
  // onDisk is still true from the replacement, so this also shows that a failed write sets it to
  // false.
  EXPECT_FALSE(WriteFileAtomically(dir.path() + "/missing/b.png", Bytes(10, 3), &onDisk));
  EXPECT_FALSE(onDisk) << "failed";
}

}  // namespace
}  // namespace vantrel::files
