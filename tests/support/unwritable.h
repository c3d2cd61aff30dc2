#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vantrel::testing {

// Makes path refuse writes until destroyed. Root passes permission bits, so as
// root the immutable flag does it; where that flag cannot be set, made() is false.
class Unwritable {
 public:
  explicit Unwritable(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
      struct stat st {};
      ::stat(path_.c_str(), &st);
      mode_ = st.st_mode & 07777;
      made_ = ::chmod(path_.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444) == 0;
    } else {
      made_ = setImmutable(true);
    }
  }
  ~Unwritable() {
    if (!made_) return;
    if (::geteuid() != 0) ::chmod(path_.c_str(), mode_);
    else setImmutable(false);
  }
  bool made() const { return made_; }

 private:
  bool setImmutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }

  std::string path_;
  mode_t mode_ = 0;
  bool made_ = false;
};

}  // namespace vantrel::testing
