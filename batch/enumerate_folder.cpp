/*
 * Lists the files of a folder by wildcard, appending to the caller's list so that several folders
 * can be gathered in one.
 */
#include "batch/enumerate_folder.h"

#include "platform/files/atomic_write.h"
#include "platform/files/folder_listing.h"

namespace vantrel::batch {

std::size_t EnumerateFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& list,
                            std::size_t* unmatched) {
  const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
  for (const std::string& name : files::ListFileNames(folder)) {
    // Tested ahead of the pattern, so a result still being written counts neither as a match nor
    // as unmatched.
    if (files::IsTemporaryFileName(name)) continue;
    if (files::MatchesWildcard(name, pattern)) {
      list.push_back(prefix + name);
    } else if (unmatched) {
      ++*unmatched;
    }
  }
  return list.size();
}

}  // namespace vantrel::batch
