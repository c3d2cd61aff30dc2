#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "common/result.h"
#include "settings/profile_text.h"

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
  // The value of key in section, or fallback when either is missing or the
  // value cannot be read.
  std::string read(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
  // Sets key in section and rewrites the file: the file as it is on disk now,
  // with every other line kept. When the file cannot be written the value
  // here still changes, the failure says why, and the next write tries again.
  Status write(const std::string& section, const std::string& key, const std::string& value);
  // True when the key is in the file but its value could not be read.
  bool unreadable(const std::string& section, const std::string& key) const {
    return text_.unreadable(section, key);
  }

 private:
  Status store();

  std::string path_;
  ProfileText text_;
  // Edits not yet on disk, replayed onto the file's current text.
  std::vector<std::tuple<std::string, std::string, std::string>> unsaved_;
};

}  // namespace vantrel::settings
