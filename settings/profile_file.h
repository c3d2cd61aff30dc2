#pragma once
#include <map>
#include <string>
#include <vector>

#include "common/result.h"

namespace vantrel::settings {

// An INI file in the Windows profile-string format ([section], key=value),
// stored as GBK text and held here as UTF-8. Reads once; every write goes
// through to the file at once.
class ProfileFile {
 public:
  ProfileFile() = default;
  // Loads path; a missing or unreadable file gives an empty profile.
  static ProfileFile load(const std::string& path);

  const std::string& path() const { return path_; }
  // The value of key in section, or fallback when either is missing.
  std::string read(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
  // Sets key in section and rewrites the file.
  Status write(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
};

}  // namespace vantrel::settings
