/*
 * Reads a regular file into one buffer, refusing a file larger than the caller's limit. The size
 * is checked before the buffer is made, so an oversized file costs no allocation. Bytes appended
 * after that check are not read, and a file that shrinks gives a shorter result instead of a
 * failure.
 */
#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/system_reason.h"
#include "translation/catalogue.h"

namespace vantrel::files {

using translation::Tr;
namespace {

std::string systemReason(int error) { return SystemReason(error); }

}  // namespace

Result<Bytes> ReadWholeFile(const std::string& path, std::uint64_t maxBytes, Bytes (*makeBuffer)(std::size_t size)) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<Bytes>::failure(Tr("无法读取: ") + systemReason(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    return Result<Bytes>::failure(error ? Tr("无法读取: ") + systemReason(error) : Tr("无法读取: 不是普通文件"));
  }
  // A file of exactly maxBytes is still accepted.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Result<Bytes>::failure(Tr("无法读取: 文件过大"));
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // The read loop goes by the buffer's own size, so makeBuffer must return one holding size bytes.
  Bytes bytes = makeBuffer ? makeBuffer(size) : Bytes(size);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Result<Bytes>::failure(Tr("无法读取: ") + systemReason(error));
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Drops the unfilled tail: 1000 bytes expected and 600 read leave 600.
  bytes.resize(done);
  return bytes;
}

}  // namespace vantrel::files
