#pragma once
#include <string>
#include <vector>

namespace vantrel::files {

// Names of the regular files directly inside folder (no subfolders), sorted by
// byte value. Empty when the folder does not exist or cannot be listed.
std::vector<std::string> ListFileNames(const std::string& folder);

// Windows-style wildcard match: '*' any run of characters, '?' one character,
// ASCII letters compared without regard to case. "*.*" and "*" match every name.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

}  // namespace vantrel::files
