#include "platform/files/folder_claim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/atomic_write.h"
#include "platform/files/file_locks.h"

namespace vantrel::files {
namespace {

constexpr int kClaimAttempts = 8;

// Whether fd still is the file named path: a run that ended may have removed
// the marker between our opening and our locking it.
bool stillNamed(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

// A marker's size says whether any run but the one that made it has held it:
// 0 for none, 1 after that. Setting it needs no room on the disk.
void markShared(int fd) { [[maybe_unused]] const int ignored = ::ftruncate(fd, 1); }

// Whether a lock just refused was refused for another holder's, not for
// want of locks where the folder lies.
bool heldByAnother() { return errno == EAGAIN || errno == EACCES; }

bool wasShared(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) != 0 || st.st_size > 0;
}

}  // namespace

FolderClaim FolderClaim::claim(const std::string& folder) {
  const std::string marker = folder + "/" + kRunMarkerName;
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      if (LockWhole(fd, false)) {
        if (stillNamed(fd, marker)) return FolderClaim(folder, marker, fd);
      } else if (!heldByAnother()) {
        // A file system without locks: the marker would only stay behind.
        ::unlink(marker.c_str());
        ::close(fd);
        break;
      }
    } else if (errno != EEXIST) {
      break;  // no such folder, or one that refuses writes
    } else if ((fd = ::open(marker.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)) < 0) {
      if (errno == ENOENT) continue;  // removed by a run that just ended
      break;
    } else if (LockWhole(fd, true)) {
      // Held by no one: left by a killed run, whose temporary files no one
      // holds either; or just made by a run about to lock it, which is
      // marked as sharing, to be safe.
      if (stillNamed(fd, marker)) {
        RemoveStaleTemporaryFiles(folder);
        markShared(fd);
        LockWhole(fd, false);
        return FolderClaim(folder, marker, fd);
      }
    } else if (!heldByAnother()) {
      ::close(fd);
      break;
    } else if (LockWhole(fd, false) && stillNamed(fd, marker)) {
      // Held by live runs: the last of them to end clears the folder.
      markShared(fd);
      return FolderClaim(folder, marker, fd);
    }
    // Held for a moment by a run ending, or removed: try again.
    ::close(fd);
    ::usleep(1000);
  }
  RemoveStaleTemporaryFiles(folder);
  return FolderClaim(folder, marker, -1);
}

FolderClaim::FolderClaim(FolderClaim&& other) noexcept
    : folder_(std::move(other.folder_)), marker_(std::move(other.marker_)), fd_(std::exchange(other.fd_, -1)) {}

FolderClaim::~FolderClaim() {
  if (fd_ < 0) return;
  // The last run to end: where others held the marker too, one of them may
  // have been killed, and its half-written results are cleared now.
  if (LockWhole(fd_, true) && stillNamed(fd_, marker_)) {
    if (wasShared(fd_)) RemoveStaleTemporaryFiles(folder_);
    ::unlink(marker_.c_str());
  }
  ::close(fd_);
}

}  // namespace vantrel::files
