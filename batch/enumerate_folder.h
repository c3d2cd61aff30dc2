#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::batch {

// Appends the full path of every file of folder whose name matches pattern
// (wildcards, letter case ignored) and returns how many paths list then holds.
// Subfolders are neither listed nor searched, and our own temporary files
// (results being written) are never taken. unmatched, when given, grows by
// the number of other files that did not match.
std::size_t EnumerateFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& list,
                            std::size_t* unmatched = nullptr);

}  // namespace vantrel::batch
