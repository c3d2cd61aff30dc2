#include "platform/files/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/file_locks.h"
#include "translation/catalogue.h"

namespace vantrel::files {

using translation::Tr;
namespace {

// A fixed, short name: an output name of up to 255 bytes still has room.
constexpr char kTemporaryPrefix[] = ".vantrel-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr std::size_t kTemporaryNameLength = sizeof(kTemporaryPrefix) - 1 + 6 + sizeof(kTemporarySuffix) - 1;
// Older versions named it "." + output name + ".vantrel-XXXXXX".
constexpr std::size_t kOldSuffixLength = sizeof(kTemporaryPrefix) - 1 + 6;
constexpr int kCreateAttempts = 8;

std::string systemReason(int error) { return std::strerror(error); }

mode_t newFileMode() {
  static mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool writeAll(int fd, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}


// Creates and locks a temporary file in folder. A cleaner that took the name
// between creation and locking has removed it: then try another name.
int createLockedTemporary(const std::string& folder, std::string& temp) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    temp = folder + "/" + kTemporaryPrefix + "XXXXXX" + kTemporarySuffix;
    const int fd = ::mkostemps(temp.data(), static_cast<int>(sizeof(kTemporarySuffix) - 1), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (LockWhole(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

// A new file without a name (O_TMPFILE): no cleaner can see it, and a killed
// run leaves nothing of it. -1 where the file system has no such files.
int createUnnamed(const std::string& folder) {
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives an unnamed file a name; fails with EEXIST when the name is taken. One
// change to the folder rather than a create and a rename: writers sharing a
// folder queue on its lock half as often.
bool nameUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The mode, owner and group a replaced file had; the new file's mode otherwise.
void takeOverAttributes(int fd, const struct stat* replaced) {
  if (!replaced) {
    ::fchmod(fd, newFileMode());
    return;
  }
  // Owner first: changing it may clear set-id bits that the mode then restores.
  if (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) {
    if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
  }
  ::fchmod(fd, replaced->st_mode & 07777);
}

Status failed(const std::string& path, int error) {
  return Status::failure(Tr("无法写入 ") + path + ": " + systemReason(error));
}

enum class NewFile { Written, Failed, NotDone };

// Writes bytes into an unnamed file and gives it a name with name(fd), which
// fails with EEXIST when the names it tries are taken. NotDone, leaving
// nothing behind, when no name was given or unnamed files are not to be had:
// the caller then goes through a named temporary file.
template <typename Name>
NewFile writeNewFile(const std::string& path, ByteView bytes, int& error, Name name) {
  const int fd = createUnnamed(folderOf(path));
  if (fd < 0) return NewFile::NotDone;
  takeOverAttributes(fd, nullptr);
  if (!writeAll(fd, bytes)) {
    error = errno;
    ::close(fd);
    return NewFile::Failed;
  }
  if (!name(fd)) {
    ::close(fd);  // never named: the file system frees it
    return NewFile::NotDone;
  }
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // FlushFile waits for it
  if (::close(fd) != 0) {
    error = errno;
    return NewFile::Failed;
  }
  return NewFile::Written;
}

}  // namespace

Status WriteFileAtomically(const std::string& path, ByteView bytes, bool* dataOnDisk) {
  if (dataOnDisk) *dataOnDisk = false;
  // A new file is named in one step; replacing one takes the named temporary.
  // Looked at first, so that a replacement is not written twice.
  struct stat existing {};
  bool taken = ::lstat(path.c_str(), &existing) == 0;
  if (!taken) {
    int newError = 0;
    switch (writeNewFile(path, bytes, newError, [&](int fd) { return nameUnnamed(fd, path); })) {
      case NewFile::Written: return {};
      case NewFile::Failed: return failed(path, newError);
      case NewFile::NotDone: break;
    }
    // Named meanwhile by someone else, or no unnamed files here.
    taken = ::lstat(path.c_str(), &existing) == 0;
  }
  const bool replacing = taken && S_ISREG(existing.st_mode);
  std::string temp;
  const int fd = createLockedTemporary(folderOf(path), temp);
  if (fd < 0) return failed(path, errno);
  takeOverAttributes(fd, replacing ? &existing : nullptr);
  bool ok = writeAll(fd, bytes);
  if (ok && replacing) {
    // The old content stays until the new one is safe.
    ok = ::fdatasync(fd) == 0;
  } else if (ok) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // FlushFile waits for it
  }
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  const int error = errno;
  if (!ok) ::unlink(temp.c_str());
  // Closing releases the lock only now, after the rename.
  if (::close(fd) != 0 && ok) {
    return failed(path, errno);
  }
  if (dataOnDisk) *dataOnDisk = ok && replacing;
  return ok ? Status{} : failed(path, error);
}

namespace {

constexpr int kFreeNameAttempts = 10000;

std::string numberedName(const std::string& path, int number) {
  if (number == 1) return path;
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string suffix = " (" + std::to_string(number) + ")";
  return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

// Gives temp the name unless a file holds it: renameat2 where the file system
// has it, a hard link otherwise. EEXIST when the name is taken.
bool claimName(const std::string& temp, const std::string& name) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(temp.c_str(), name.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
}

}  // namespace

Result<std::string> WriteFileUnderFreeName(const std::string& path, ByteView bytes) {
  std::string claimed;
  int newError = 0;
  const auto claimFree = [&](int fd) {
    for (int number = 1; number <= kFreeNameAttempts; ++number) {
      const std::string name = numberedName(path, number);
      if (nameUnnamed(fd, name)) {
        claimed = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  };
  switch (writeNewFile(path, bytes, newError, claimFree)) {
    case NewFile::Written: return claimed;
    case NewFile::Failed: return Result<std::string>::failure(failed(claimed.empty() ? path : claimed, newError).error());
    case NewFile::NotDone: break;
  }
  std::string temp;
  const int fd = createLockedTemporary(folderOf(path), temp);
  if (fd < 0) return Result<std::string>::failure(failed(path, errno).error());
  takeOverAttributes(fd, nullptr);
  bool ok = writeAll(fd, bytes);
  if (ok) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // FlushFile waits for it
  std::string written;
  int error = errno;
  for (int number = 1; ok && written.empty() && number <= kFreeNameAttempts; ++number) {
    const std::string name = numberedName(path, number);
    if (claimName(temp, name)) {
      written = name;
    } else if (errno != EEXIST) {
      ok = false;
    }
    error = errno;
  }
  if (ok && written.empty()) error = EEXIST;
  if (written.empty()) ::unlink(temp.c_str());
  if (::close(fd) != 0 && !written.empty()) return Result<std::string>::failure(failed(written, errno).error());
  if (written.empty()) return Result<std::string>::failure(failed(path, error).error());
  return written;
}

bool IsTemporaryFileName(const std::string& name) {
  if (name == kRunMarkerName) return true;
  const std::size_t prefix = sizeof(kTemporaryPrefix) - 1;
  if (name.size() == kTemporaryNameLength && name.compare(0, prefix, kTemporaryPrefix) == 0 &&
      name.compare(name.size() - (sizeof(kTemporarySuffix) - 1), std::string::npos, kTemporarySuffix) == 0)
    return true;
  return name.size() > kOldSuffixLength + 1 && name[0] == '.' &&
         name.compare(name.size() - kOldSuffixLength, prefix, kTemporaryPrefix) == 0;
}

std::size_t RemoveStaleTemporaryFiles(const std::string& folder) {
  // Read raw, not through ListFileNames: a run of one picture into a folder
  // of many thousands of results must not pay for sorting and typing every
  // name, only for the few hidden ones of our length.
  std::vector<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing))
      if (entry->d_name[0] == '.' && std::strlen(entry->d_name) == kTemporaryNameLength &&
          IsTemporaryFileName(entry->d_name))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
  }
  std::size_t removed = 0;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat held {}, named {};
    // Locked by us: no writer has it. Still under that name: not renamed into place meanwhile.
    if (LockWhole(fd) && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named) &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

Status FlushFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? Status{} : Status::failure(Tr("无法写入磁盘: ") + systemReason(errno));
  const bool ok = ::fdatasync(fd) == 0;
  const int error = errno;
  ::close(fd);
  return ok ? Status{} : Status::failure(Tr("无法写入磁盘: ") + systemReason(error));
}

Status FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return {};  // removed: nothing of it to keep
  if (fd < 0) return Status::failure(Tr("无法写入磁盘 ") + folder + ": " + systemReason(errno));
  const bool ok = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  return ok ? Status{} : Status::failure(Tr("无法写入磁盘 ") + folder + ": " + systemReason(error));
}

}  // namespace vantrel::files
