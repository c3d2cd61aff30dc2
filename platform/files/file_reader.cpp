/*
 * Opens a regular file, notes its size at that moment and then serves reads at chosen offsets. The
 * descriptor has one owner at a time: a move leaves -1 behind, which the destructor and move
 * assignment take as nothing to close. Reads use pread, so they neither depend on nor move the
 * descriptor's file position.
 */
#include "platform/files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/system_reason.h"
#include "translation/catalogue.h"

namespace vantrel::files {

using translation::Tr;

Result<FileReader> FileReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<FileReader>::failure(std::string(Tr("无法读取: ")) + SystemReason(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    return Result<FileReader>::failure(error ? std::string(Tr("无法读取: ")) + SystemReason(error)
                                             : std::string(Tr("无法读取: 不是普通文件")));
  }
  return FileReader(fd, static_cast<std::uint64_t>(st.st_size));
}

FileReader::FileReader(FileReader&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

// pread may deliver less than asked, so the loop advances by what arrived: with 100 bytes wanted
// at offset 50 and 60 delivered, the next call asks for 40 at 110. An empty span succeeds without
// reading.
bool FileReader::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace vantrel::files
