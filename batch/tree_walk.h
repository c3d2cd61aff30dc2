#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::batch {

// A file found by a walk. path.substr(relativeAt) is its path below the
// folder walked ("a/b/photo.jpg"); the folder part of it is what a mirrored
// tree recreates under the destination.
struct FoundFile {
  std::string path;
  std::uint32_t relativeAt = 0;
  // The file's device and inode when the walk knew them without a stat (a
  // regular file, not a link); inode 0 when not.
  dev_t device = 0;
  ino_t inode = 0;
};

using FolderId = std::pair<dev_t, ino_t>;

// Lists the files of folder whose names match pattern (wildcards, case
// ignored), and those of all its subfolders, each folder in byte order and its
// files before its subfolders. Symbolic links to folders are followed, but no
// folder is walked twice, so a link loop ends. The subfolder skipped, when
// given, is not entered (a destination inside the tree: its results are not
// sources).
// Our temporary files are never taken; unmatched grows by the other files.
void WalkTree(const std::string& folder, const std::string& pattern, std::vector<FoundFile>& found,
              std::size_t* unmatched = nullptr, std::optional<FolderId> skipped = std::nullopt);

// The folder part of a found file's relative path: "a/b" for "a/b/photo.jpg",
// empty for a file at the top.
std::string RelativeFolderOf(const std::string& path, std::uint32_t relativeAt);

}  // namespace vantrel::batch
