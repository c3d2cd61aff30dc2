#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace vantrel::files {
namespace {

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

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

}  // namespace

Result<Bytes> ReadWholeFile(const std::string& path, std::uint64_t maxBytes, Bytes (*makeBuffer)(std::size_t size)) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<Bytes>::failure("无法读取: " + systemReason(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    return Result<Bytes>::failure(error ? "无法读取: " + systemReason(error) : "无法读取: 不是普通文件");
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Result<Bytes>::failure("无法读取: 文件过大");
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  Bytes bytes = makeBuffer ? makeBuffer(size) : Bytes(size);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Result<Bytes>::failure("无法读取: " + systemReason(error));
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

Status WriteFileAtomically(const std::string& path, ByteView bytes) {
  std::string temp = folderOf(path) + "/." + nameOf(path) + ".vantrel-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Status::failure("无法写入 " + path + ": " + systemReason(errno));
  ::fchmod(fd, newFileMode());
  const bool written = writeAll(fd, bytes);
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(temp.c_str());
    return Status::failure("无法写入 " + path + ": " + systemReason(error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Status::failure("无法写入 " + path + ": " + systemReason(error));
  }
  return {};
}

}  // namespace vantrel::files
