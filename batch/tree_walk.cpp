/*
 * Walks a folder tree depth first and collects the regular files whose names match a pattern.
 * WalkTree sets up a Walk, whose run takes folders off a stack while listOne reads each one,
 * appends its matches to found and hands back its subfolders. RelativeFolderOf later cuts a found
 * path at the offset stored with it.
 */
#include "batch/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/files/atomic_write.h"
#include "platform/files/folder_listing.h"

namespace vantrel::batch {
namespace {

struct Walk {
  const std::string& pattern;
  std::vector<FoundFile>& found;
  std::size_t* unmatched;
  std::optional<FolderId> skipped;
  std::uint32_t relativeAt;
  // Symbolic links to folders are followed, so this set is what ends a link cycle and keeps a
  // folder reached by two paths from being listed twice.
  std::set<FolderId> visited;

  // Folders go one at a time from an explicit stack: a deep tree costs no
  // call stack.
  void run(const std::string& top) {
    std::vector<std::string> pending{top};
    for (bool first = true; !pending.empty(); first = false) {
      const std::string folder = std::move(pending.back());
      pending.pop_back();
      std::vector<std::string> subfolders = listOne(folder, first);
      // Pushed in reverse so that they pop in name order: with a and b, a and everything below it
      // come before b.
      for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(std::move(*it));
    }
  }

  // Takes the files of one folder; returns its subfolders not yet walked.
  std::vector<std::string> listOne(const std::string& folder, bool top) {
    std::vector<std::string> subfolders;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened adds nothing, and the walk goes on.
    if (fd < 0) return subfolders;
    struct stat self {};
    // The skipped folder is still listed when it is the top one.
    if (::fstat(fd, &self) != 0 || !visited.insert({self.st_dev, self.st_ino}).second ||
        (!top && skipped && *skipped == FolderId{self.st_dev, self.st_ino})) {
      ::close(fd);
      return subfolders;
    }
    // On success the stream owns fd and closedir closes it; only the failure path closes it
    // directly.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return subfolders;
    }
    std::vector<std::pair<std::string, ino_t>> files;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      // For a link d_ino is the link's own inode, not its target's, so it stays 0 unless the entry
      // is known to be a regular file.
      ino_t inode = type == DT_REG ? entry->d_ino : 0;
      if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st {};
        // Follows links; a dangling one fails here and is passed over.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) {
        subfolders.push_back(name);
      } else if (type == DT_REG) {
        files.push_back({name, inode});
      }
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::sort(subfolders.begin(), subfolders.end());
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const auto& [name, inode] : files) {
      if (files::IsTemporaryFileName(name)) continue;
      if (files::MatchesWildcard(name, pattern)) {
        found.push_back({prefix + name, relativeAt, self.st_dev, inode});
      } else if (unmatched) {
        ++*unmatched;
      }
    }
    for (std::string& name : subfolders) name = prefix + name;
    return subfolders;
  }
};

}  // namespace

void WalkTree(const std::string& folder, const std::string& pattern, std::vector<FoundFile>& found,
              std::size_t* unmatched, std::optional<FolderId> skipped) {
  if (folder.empty()) return;
  const auto relativeAt = static_cast<std::uint32_t>(folder.back() == '/' ? folder.size() : folder.size() + 1);
  Walk walk{pattern, found, unmatched, skipped, relativeAt, {}};
  walk.run(folder);
}

std::string RelativeFolderOf(const std::string& path, std::uint32_t relativeAt) {
  const auto slash = path.find_last_of('/');
  // For top folder "/t" the offset is 3: "/t/s/x.png" gives "s", while "/t/x.png" has its last
  // slash at 2 and gives an empty string.
  if (slash == std::string::npos || slash < relativeAt) return {};
  return path.substr(relativeAt, slash - relativeAt);
}

}  // namespace vantrel::batch
