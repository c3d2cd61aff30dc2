#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::files {

// Reads a whole file into memory. Refuses files above maxBytes.
Result<Bytes> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = 2ULL << 30);

// Writes bytes as the whole content of path: first into a temporary file in the
// same folder, flushed, then renamed over path. A failure at any point leaves no
// partial file behind and leaves an existing file at path as it was.
Status WriteFileAtomically(const std::string& path, ByteView bytes);

}  // namespace vantrel::files
