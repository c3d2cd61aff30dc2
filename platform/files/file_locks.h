#pragma once
#include <fcntl.h>
#include <sys/stat.h>

namespace vantrel::files {

// Open-file-description locks on a whole file: held by this descriptor alone,
// released when it is closed or the process dies, and seen by other hosts on
// NFS; exclusive (write) or shared (read), false at once where another
// holder is in the way. Taking one replaces the descriptor's earlier lock.
inline bool LockWhole(int fd, bool exclusive = true) {
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace vantrel::files
