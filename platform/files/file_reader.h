#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace vantrel::files {

// A regular file opened for reading parts of it by offset.
class FileReader {
 public:
  static Result<FileReader> open(const std::string& path);
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  std::uint64_t size() const { return size_; }
  // Fills bytes from offset on; false when reading fails or the file ends
  // first.
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

 private:
  FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace vantrel::files
