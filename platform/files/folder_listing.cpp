/*
 * Lists a folder's regular files and matches names against wildcard patterns; the matching works
 * on the strings alone.
 */
#include "platform/files/folder_listing.h"

#include <algorithm>
#include <filesystem>

namespace vantrel::files {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> ListFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  // An error part way ends the loop, and the names gathered so far are still returned.
  for (; !error && it != end; it.increment(error)) {
    // Kept apart from error, so an entry whose type cannot be read is skipped without ending the
    // listing.
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*") return true;  // every name, with or without a dot
  // Iterative match with single-star backtracking: linear in practice, no recursion.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      // Lets the last star take one more character and retries what follows it. With "*.jpg" on
      // "a.jpg.jpg", the pattern runs out at n = 5; retries from n = 2 onward then reach the
      // second ".jpg" and match.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vantrel::files
