#pragma once
#include <string>
#include <vector>

namespace vantrel::batch {

// Appends the full path of every file of folder whose name matches pattern
// (wildcards, letter case ignored) and returns how many paths list then holds.
// Subfolders are neither listed nor searched.
std::size_t EnumerateFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& list);

}  // namespace vantrel::batch
