#pragma once
#include <filesystem>
#include <string>

#include "common/bytes.h"

namespace vantrel::testing {

// A fresh folder under the system temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path()/name, with the folders leading to it created.
  std::string file(const std::string& name) const;
  std::string write(const std::string& name, const Bytes& bytes) const;
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

Bytes ReadFile(const std::string& path);
// Names in folder (recursively none), sorted.
std::vector<std::string> FileNames(const std::string& folder);

}  // namespace vantrel::testing
