#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "common/result.h"

namespace vantrel::batch {

// The paths listed in a file, one per line, or NUL-separated; "-" reads
// standard input. Empty entries are left out; paths are taken as given.
Result<std::vector<std::string>> ReadFileList(const std::string& listPath, bool nulSeparated);

// The same from an open stream.
Result<std::vector<std::string>> ReadFileList(std::FILE* stream, bool nulSeparated);

}  // namespace vantrel::batch
